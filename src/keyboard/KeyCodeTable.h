// The key-code table: for each of 256 key records, the byte a character key sends
// in every state of Shift, Caps Lock, Ctrl and Num Lock. Loaded once from
// keycodes.txt in the data folder; the program has no keyboard layout of its own.
#pragma once

#include <cstdint>

namespace pxterm {

class File;
class RootFolder;

constexpr int kKeyCodeRecords = 256;
constexpr int kKeyCodeFields = 8;

// Field meanings of a record; only the low byte of fields 1 to 6 is used.
namespace KeyField {
constexpr int Number = 0;        // key number, carried only
constexpr int Plain = 1;         // no Shift, Caps Lock off
constexpr int Shift = 2;         // Shift, Caps Lock off
constexpr int Caps = 3;          // no Shift, Caps Lock on
constexpr int CapsShift = 4;     // Shift, Caps Lock on
constexpr int Ctrl = 5;          // Ctrl held
constexpr int NumLock = 6;       // Num Lock on; 0 = the key has no Num Lock meaning
constexpr int Spare = 7;         // carried only
}  // namespace KeyField

struct KeyCodeRecord {
  std::int32_t fields[kKeyCodeFields] = {};
};

struct KeyCodeTable {
  KeyCodeRecord records[kKeyCodeRecords];
};

// Clears the table, then fills it from "keycodes.txt": line k is record k, a key
// name followed by eight hexadecimal fields. Reading stops at the first field that
// does not end with a comma or a line end (end of file, or a field of 8 characters
// or more); what was stored before it stays. A missing file leaves every key silent.
void LoadKeyCodes(const RootFolder& root, KeyCodeTable& table);
// The same from a file already open.
void LoadKeyCodes(File& file, KeyCodeTable& table);

// The record index of a key code: the code itself, or code - 0x80 for the extended
// codes above 0x110 (0x111..0x17F use records 0x91..0xFF); -1 when outside the table.
int KeyCodeRecordIndex(int code);

// The byte a character key sends (the low byte of the chosen field). Num Lock's
// entry, when the record has one, wins over Ctrl and Shift; then Ctrl; then Shift
// and Caps Lock. Key translation sends the result only when it is 1 to 127.
int LookupKeyChar(const KeyCodeTable& table, int code, bool numLockOn, bool capsLockOn,
                  bool shiftHeld, bool ctrlHeld);

}  // namespace pxterm
