// Function-key definitions: texts that F1 to F12 (and PrtSc on the setup page)
// send, six entries per key, in seven groups (live, saved, spare and fallback),
// with the loaders and the saver of fkeys.txt and the numbered default files.
#pragma once

#include <cstdint>
#include <string>

namespace pxterm {

class File;
class RootFolder;

constexpr int kFunctionKeyGroups = 7;
constexpr int kDefaultKeyGroups = 2;
constexpr int kFunctionKeys = 13;       // F1..F12, then PrtSc
constexpr int kFunctionKeyEntries = 6;  // none, Shift, Ctrl, Shift+Ctrl, and two spares
constexpr int kFallbackKeyGroup = 6;
constexpr char kFunctionKeyFileName[] = "fkeys.txt";

// Longest field the files keep: the reader takes at most this many characters.
constexpr int kKeyNameMaxChars = 49;
constexpr int kKeyTextMaxChars = 49;
constexpr int kKeyLabelMaxChars = 19;

struct FunctionKeyEntry {
  std::wstring name;    // carried through load, copy and save
  std::wstring text;    // what the key sends, in caret notation ("^[OP")
  std::wstring label;   // edited on the setup Prog page
  std::int32_t number = 0;
};

// Group 0: session 1 live, 1: session 2 live, 2 and 3: their saved copies,
// 4 and 5: carried only, 6: the fallback used when a live text is empty or
// begins with a space.
struct FunctionKeyTable {
  FunctionKeyEntry entries[kFunctionKeyGroups][kFunctionKeys][kFunctionKeyEntries];

  // The text of one entry; an empty text for indexes outside the table.
  const std::wstring& KeyText(int group, int key, int entry) const;
  // The entry, or nullptr for indexes outside the table.
  FunctionKeyEntry* Entry(int group, int key, int entry);
  const FunctionKeyEntry* Entry(int group, int key, int entry) const;
};

// Group 0 for session 1, group 1 for session 2.
struct DefaultKeyTable {
  FunctionKeyEntry entries[kDefaultKeyGroups][kFunctionKeys][kFunctionKeyEntries];
};

// Empties text, label and number of groups 0 to 5 (names and group 6 keep what they
// hold), then reads "fkeys.txt": one line per entry (name, text, label, number),
// group by group, key by key. A field that fails to read ends that key's entries;
// reading goes on with the next key. True when the file opened and every entry was
// read in full.
bool LoadFunctionKeys(const RootFolder& root, FunctionKeyTable& table);

// Reads "fkeys<n>.txt" into both groups of the default table the same way. When the
// file does not open the table is left as it was, so a load-defaults action that
// finds no file changes nothing. True when the file opened and was read in full.
bool LoadDefaultKeys(const RootFolder& root, int n, DefaultKeyTable& table);
// The same two from a file already open.
bool LoadFunctionKeys(File& file, FunctionKeyTable& table);
bool LoadDefaultKeys(File& file, DefaultKeyTable& table);

// Writes the whole table to "fkeys.txt" through a temporary file that replaces the
// old one only when it is complete. A field is written as the reader will take it
// back: commas and line ends become spaces and it is cut to the length the file
// keeps, so one odd entry never shifts the entries after it. True when written.
bool SaveFunctionKeys(const RootFolder& root, const FunctionKeyTable& table);

}  // namespace pxterm
