// Loading and lookup of the key-code table (keycodes.txt): nine comma-separated
// fields per record, read through the shared field reader, and the choice of
// field by the state of Num Lock, Ctrl, Shift and Caps Lock.
#include "keyboard/KeyCodeTable.h"

#include "platform/Files.h"
#include "setup/FieldReader.h"

namespace pxterm {

namespace {

constexpr int kNameMax = 15;   // buffer size: a key name holds at most 14 characters
constexpr int kFieldMax = 8;   // buffer size: a hexadecimal field holds at most 7

// Reads one record's nine fields; false when a read ended the file. Each number is
// stored as soon as it is read, so a record cut short keeps its leading fields.
bool ReadRecord(File& file, KeyCodeRecord& record) {
  char name[kNameMax];
  if (ReadField(name, file, kNameMax) == FieldEndOfFile) return false;
  for (int field = 0; field < kKeyCodeFields; ++field) {
    char text[kFieldMax];
    if (ReadField(text, file, kFieldMax) == FieldEndOfFile) return false;
    record.fields[field] = ParseHex(text);
  }
  return true;
}

}  // namespace

void LoadKeyCodes(const RootFolder& root, KeyCodeTable& table) {
  File file = File::OpenRead(root, DataFile("keycodes.txt"));
  LoadKeyCodes(file, table);
}

void LoadKeyCodes(File& file, KeyCodeTable& table) {
  table = KeyCodeTable{};
  if (!file.IsOpen()) return;
  for (int k = 0; k < kKeyCodeRecords; ++k) {
    if (!ReadRecord(file, table.records[k])) break;
  }
}

int KeyCodeRecordIndex(int code) {
  int index = code > 0x110 ? code - 0x80 : code;
  return (index >= 0 && index < kKeyCodeRecords) ? index : -1;
}

int LookupKeyChar(const KeyCodeTable& table, int code, bool numLockOn, bool capsLockOn,
                  bool shiftHeld, bool ctrlHeld) {
  int index = KeyCodeRecordIndex(code);
  if (index < 0) return 0;
  const std::int32_t* fields = table.records[index].fields;
  std::int32_t value;
  if (numLockOn && fields[KeyField::NumLock] != 0) {
    value = fields[KeyField::NumLock];
  } else if (ctrlHeld) {
    value = fields[KeyField::Ctrl];
  } else if (shiftHeld) {
    value = fields[capsLockOn ? KeyField::CapsShift : KeyField::Shift];
  } else {
    value = fields[capsLockOn ? KeyField::Caps : KeyField::Plain];
  }
  return value & 0xFF;
}

}  // namespace pxterm
