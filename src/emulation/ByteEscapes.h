// The escape notation of bytes in text: \e \r \n \t \\ and \xHH. The replay tool
// reads its inline input (-e TEXT) in it, the recording callouts write the bytes
// of each call in it, and the case files give input and replies in it.
#pragma once

#include <string>
#include <string_view>

namespace pxterm {

// Decodes TEXT into bytes. On a malformed escape (an unknown letter, a trailing
// backslash, \x without two hex digits) returns false and describes it in *error.
bool DecodeEscapes(std::string_view text, std::string* bytes, std::string* error);

// The reverse: printable ASCII stays, backslash becomes \\, ESC \e, CR \r, LF \n,
// HT \t, every other byte \xHH with upper-case digits. DecodeEscapes(EncodeEscapes(b))
// == b.
std::string EncodeEscapes(std::string_view bytes);

}  // namespace pxterm
