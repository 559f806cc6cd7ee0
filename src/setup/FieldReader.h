// ReadField: the one reader of every comma-separated configuration file.
// It reads the next field byte by byte into a caller's buffer of max bytes and
// tells how the field ended.
#pragma once

#include <cstdint>
#include <string>

namespace pxterm {

// The folder every configuration file lives in, as a panel path.
constexpr char kDataFolder[] = "\\HARD DISK\\PXTERM\\";

// The panel path of a configuration file: kDataFolder followed by fileName.
std::string DataFile(const char* fileName);

class File;

enum FieldEnd : int {
  FieldEndOfFile = 0,   // end of file, read error, or a field of max characters or more
  FieldEndComma = 1,    // ended by a comma
  FieldEndLine = 2,     // ended by CR LF, LF CR, a lone CR or a lone LF
};

// buffer must hold max bytes; it always ends with a zero byte afterwards, and a
// field holds at most max - 1 characters. A loader whose column allows fields of
// n characters passes n + 1.
int ReadField(char* buffer, File& file, int max);

// Text to integer as the C library converts it (leading white space, an optional
// sign, digits up to the first other character; no digits give 0), except that a
// value beyond the 32-bit range saturates instead of overflowing.
std::int32_t ParseDecimal(const char* text);
// The same in base 16, with an optional "0x" or "0X" after the sign.
std::int32_t ParseHex(const char* text);

}  // namespace pxterm
