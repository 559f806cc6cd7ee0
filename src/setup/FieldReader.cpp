// The field reader of the configuration files and the number conversions applied
// to its fields. A line may end with CR LF, LF CR, a lone CR or a lone LF; each is
// one line end, and none of them swallows a byte of the next line.
#include "setup/FieldReader.h"

#include "platform/Files.h"

namespace pxterm {

namespace {

constexpr int kCarriageReturn = 0x0D;
constexpr int kLineFeed = 0x0A;
constexpr int kComma = 0x2C;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Accumulates digits of the given base into a magnitude that stops growing past
// the largest one a 32-bit value can take, then applies the sign with saturation.
std::int32_t ParseInteger(const char* text, int base) {
  if (text == nullptr) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  if (base == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && DigitValue(text[2]) < 16) text += 2;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (int digit = DigitValue(*text); digit < base; digit = DigitValue(*++text)) {
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude >= kLimit ? kLimit - 1 : magnitude);
}

}  // namespace

std::string DataFile(const char* fileName) {
  std::string path(kDataFolder);
  if (fileName != nullptr) path += fileName;
  return path;
}

int ReadField(char* buffer, File& file, int max) {
  if (max <= 0) return FieldEndOfFile;
  buffer[0] = '\0';
  int i = 0;
  while (i < max) {
    int c = file.ReadByte();
    if (c < 0) {
      buffer[i] = '\0';
      return FieldEndOfFile;
    }
    if (c == kCarriageReturn || c == kLineFeed) {
      // The other one of the pair right after it belongs to the same line end.
      const int partner = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
      if (file.PeekByte() == partner) file.ReadByte();
      buffer[i] = '\0';
      return FieldEndLine;
    }
    if (c == kComma) {
      buffer[i] = '\0';
      return FieldEndComma;
    }
    buffer[i] = static_cast<char>(c);
    ++i;
    // A field that fills the buffer loses its last character to the terminator.
    buffer[i < max ? i : max - 1] = '\0';
  }
  return FieldEndOfFile;
}

std::int32_t ParseDecimal(const char* text) { return ParseInteger(text, 10); }

std::int32_t ParseHex(const char* text) { return ParseInteger(text, 16); }

}  // namespace pxterm
