// The escape notation of inline input (-e TEXT): \e \r \n \t \\ and \xHH. Shared
// by the replay tool's option parser and by anything that writes bytes back in
// the same notation (recordings of replies, test expectations).
#pragma once

#include <string>
#include <string_view>

namespace pxterm {

// Decodes TEXT into bytes. On a malformed escape (an unknown letter, a trailing
// backslash, \x without two hex digits) returns false and describes it in *error.
bool DecodeEscapes(std::string_view text, std::string* bytes, std::string* error);

// The reverse: printable ASCII stays, backslash becomes \\, ESC \e, CR \r, LF \n,
// HT \t, every other byte \xHH. DecodeEscapes(EncodeEscapes(b)) == b.
std::string EncodeEscapes(std::string_view bytes);

}  // namespace pxterm
