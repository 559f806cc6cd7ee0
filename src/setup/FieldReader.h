// ReadField: the one reader of every comma-separated configuration file.
// It reads the next field byte by byte into a caller's buffer of max bytes and
// tells how the field ended.
#pragma once

namespace pxterm {

class File;

enum FieldEnd : int {
  FieldEndOfFile = 0,   // end of file, read error, or a field of max characters or more
  FieldEndComma = 1,    // ended by a comma
  FieldEndLine = 2,     // ended by CR LF, a lone CR or a lone LF
};

// buffer must hold max bytes; it always ends with a zero byte afterwards, and a
// field holds at most max - 1 characters.
int ReadField(char* buffer, File& file, int max);

}  // namespace pxterm
