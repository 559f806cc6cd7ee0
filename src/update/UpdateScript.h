// The field update's script, "\USB Storage\PXTRMupd\PXTERM.upd": its fields, its
// commands (command, argument, check, one line each), the 8-bit sum that stands
// for the whole file, and the check byte that sum must equal, a setting of the
// data folder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxterm {

class File;
class RootFolder;

constexpr char kUpdateFolder[] = "\\USB Storage\\PXTRMupd\\";
constexpr char kUpdateScriptPath[] = "\\USB Storage\\PXTRMupd\\PXTERM.upd";
// The panel folder a USB stick appears as (mapped elsewhere by --usb).
constexpr char kUsbStorageFolder[] = "\\USB Storage";
constexpr char kUpdateCheckFileName[] = "updcheck.txt";

constexpr int kMaxUpdateCommands = 50;
// A script of 50 commands is under 6 KB; one larger than this is refused unread, so
// that a file without end (a link to a device) cannot hold the panel.
constexpr std::size_t kLargestScript = 64 * 1024;
constexpr int kCommandFieldMax = 4;    // only its first character counts
constexpr int kArgumentFieldMax = 98;  // a directory path for C, a file name for P and D
constexpr int kCheckFieldMax = 9;      // for P, the file's byte sum in hexadecimal

enum class ScriptFieldEnd {
  Delimiter,  // a comma or a line end
  TooLong,    // more characters than the field may hold
  EndOfFile,  // the file (or a read) ended inside the field
};

// Reads the next field into buffer (maxLength + 1 bytes, always zero-terminated).
// A field ends at a comma or at a line end: a pair of line-end bytes (CR or LF,
// then CR or LF), a CR or LF followed by a comma (taken with it), or a lone CR or
// LF, which ends the field without taking the byte after it, so that a file with
// LF-only or CR-only lines reads as one with CR LF. A NUL byte is kept in the field
// like any other (the text then ends there); *holdsNul, when given, tells.
ScriptFieldEnd ReadScriptField(File& file, int maxLength, char* buffer, bool* holdsNul = nullptr);

struct UpdateCommand {
  char letter = 0;  // first character of the command field; 0 when it was empty
  char argument[kArgumentFieldMax + 1] = {};
  std::int64_t check = 0;  // the check field's value; 9 digits cannot overflow it
  // A field held a NUL byte: its text would be cut there, so the command is refused.
  bool holdsNul = false;
};

struct UpdateScript {
  UpdateCommand commands[kMaxUpdateCommands];
  int count = 0;
  // The script went on past what may be read: a field longer than its maximum, or
  // a complete command after the 50th. Such a script is refused as a whole.
  bool cutShort = false;
};

// Reads the commands from the start of file. Reading stops at end of file inside
// a command: those last bytes count in the script's sum but form no command.
void ReadUpdateCommands(File& file, UpdateScript* script);

// The check field's value: each character adds one hexadecimal digit, "A" to "F"
// and "a" to "f" giving 10 to 15 and any other character its code minus that of
// "0" (so a stray character makes a value no byte sum equals).
std::int64_t CheckFieldValue(const char* field);

// The 8-bit sum of every byte from the file's current position to its end, added
// modulo 256. False when a read failed.
bool SumOfBytes(File& file, std::uint8_t* sum);

// The update check byte: the first field of "updcheck.txt" in the data folder, one
// or two hexadecimal digits. -1 when the file is missing or holds anything else;
// then no script is accepted.
int LoadUpdateCheckByte(const RootFolder& root);

}  // namespace pxterm
