// Byte classes the parser's states and the replies share: the escape byte, the
// decimal digits of parameters and the characters the ground state writes.
#pragma once

#include <cstdint>

namespace pxterm {

constexpr std::uint8_t kEsc = 0x1B;

constexpr bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// A character the ground state writes as it stands: 0x20..0x7E.
constexpr bool IsPrintable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace pxterm
