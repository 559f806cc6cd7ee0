// Decoding and encoding of the byte escapes (see ByteEscapes.h).
#include "emulation/ByteEscapes.h"

namespace pxterm {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// On failure *bytes keeps what was decoded before the bad escape; on success *error is left as it
// was. The text must not view *bytes, which is cleared before reading.
bool DecodeEscapes(std::string_view text, std::string* bytes, std::string* error) {
  bytes->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      bytes->push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) {
      *error = "escape at the end of \"" + std::string(text) + "\" has no letter";
      return false;
    }
    char letter = text[++i];
    switch (letter) {
      case 'e': bytes->push_back('\x1b'); break;
      case 'r': bytes->push_back('\r'); break;
      case 'n': bytes->push_back('\n'); break;
      case 't': bytes->push_back('\t'); break;
      case '\\': bytes->push_back('\\'); break;
      case 'x': {
        // A digit missing at the end of the text counts as -1, like a wrong character, so both
        // give the same error.
        int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          *error = "escape \\x needs two hex digits in \"" + std::string(text) + "\"";
          return false;
        }
        // For \x1B this is 1 * 16 + 11 = 27. The index then rests on the second digit, and the
        // loop's own step moves past it.
        bytes->push_back(static_cast<char>(high * 16 + low));
        i += 2;
        break;
      }
      default:
        *error = std::string("unknown escape \\") + letter + " in \"" + std::string(text) + "\"";
        return false;
    }
  }
  return true;
}

std::string EncodeEscapes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    // Unsigned, because a negative char would give a negative index into kHex: 0xE9 must give 14
    // and 9.
    unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case 0x1b: text += "\\e"; break;
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      case '\\': text += "\\\\"; break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          text.push_back(c);
        } else {
          // Always two digits, so a following character stays apart: byte 0x01 and then 'A' become
          // \x01A, which decodes back to the same two bytes.
          text += "\\x";
          text.push_back(kHex[byte >> 4]);
          text.push_back(kHex[byte & 15]);
        }
    }
  }
  return text;
}

}  // namespace pxterm
