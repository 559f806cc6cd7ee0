// Byte classes the parser's states and the replies share: the escape byte and
// the decimal digits of parameters.
#pragma once

#include <cstdint>

namespace pxterm {

constexpr std::uint8_t kEsc = 0x1B;

constexpr bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace pxterm
