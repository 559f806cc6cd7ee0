// Reading the field update's script: fields, commands, the byte sum, and the check
// byte setting the sum is compared with (see UpdateScript.h).
#include "update/UpdateScript.h"

#include <cstring>

#include "platform/Files.h"
#include "setup/FieldReader.h"

namespace pxterm {

namespace {

constexpr int kCarriageReturn = 0x0D;
constexpr int kLineFeed = 0x0A;
constexpr int kComma = 0x2C;

bool IsLineEnd(int c) { return c == kCarriageReturn || c == kLineFeed; }

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; the two callers treat that -1
// differently.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ScriptFieldEnd ReadScriptField(File& file, int maxLength, char* buffer, bool* holdsNul) {
  int length = 0;
  buffer[0] = '\0';
  for (;;) {
    const int c = file.ReadByte();
    if (c < 0) return ScriptFieldEnd::EndOfFile;
    if (c == 0 && holdsNul != nullptr) *holdsNul = true;
    if (c == kComma) return ScriptFieldEnd::Delimiter;
    if (IsLineEnd(c)) {
      const int next = file.PeekByte();
      if (IsLineEnd(next) || next == kComma) file.ReadByte();
      return ScriptFieldEnd::Delimiter;
    }
    if (length == maxLength) return ScriptFieldEnd::TooLong;
    buffer[length++] = static_cast<char>(c);
    buffer[length] = '\0';
  }
}

void ReadUpdateCommands(File& file, UpdateScript* script) {
  script->count = 0;
  script->cutShort = false;
  file.Rewind();
  for (;;) {
    UpdateCommand command;
    char letter[kCommandFieldMax + 1];
    char check[kCheckFieldMax + 1];
    bool* nul = &command.holdsNul;
    ScriptFieldEnd end = ReadScriptField(file, kCommandFieldMax, letter, nul);
    if (end == ScriptFieldEnd::Delimiter) {
      end = ReadScriptField(file, kArgumentFieldMax, command.argument, nul);
    }
    if (end == ScriptFieldEnd::Delimiter) end = ReadScriptField(file, kCheckFieldMax, check, nul);
    if (end == ScriptFieldEnd::EndOfFile) return;
    if (end == ScriptFieldEnd::TooLong || script->count == kMaxUpdateCommands) {
      script->cutShort = true;
      return;
    }
    command.letter = letter[0];
    command.check = CheckFieldValue(check);
    script->commands[script->count++] = command;
  }
}

std::int64_t CheckFieldValue(const char* field) {
  std::int64_t value = 0;
  for (const char* c = field; *c != '\0'; ++c) {
    const int digit = HexDigit(*c);
    // "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + (digit >= 0 ? digit : static_cast<unsigned char>(*c) - '0');
  }
  return value;
}

bool SumOfBytes(File& file, std::uint8_t* sum) {
  std::uint8_t total = 0;
  unsigned char block[512];
  while (std::size_t count = file.Read(block, sizeof block)) {
    // The cast keeps the low 8 bits: 200 + 100 = 300 becomes 44.
    for (std::size_t i = 0; i < count; ++i) total = static_cast<std::uint8_t>(total + block[i]);
  }
  *sum = total;
  return !file.HasError();
}

int LoadUpdateCheckByte(const RootFolder& root) {
  File file = File::OpenRead(root, DataFile(kUpdateCheckFileName));
  if (!file.IsOpen()) return -1;
  char field[3];
  bool holdsNul = false;
  if (ReadScriptField(file, 2, field, &holdsNul) == ScriptFieldEnd::TooLong || holdsNul) return -1;
  const std::size_t length = std::strlen(field);
  if (length == 0) return -1;
  int value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int digit = HexDigit(field[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace pxterm
