// Reading and writing of the function-key files: fkeys.txt (seven groups) and the
// numbered default files fkeys<n>.txt (two groups), four comma-separated fields per
// entry, one entry per line, taken strictly in order.
#include "keyboard/FunctionKeys.h"

#include <cstdio>
#include <string_view>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/SettingsFiles.h"

namespace pxterm {

namespace {

// Reader buffer sizes: a field holds one character fewer.
constexpr int kNameBuffer = kKeyNameMaxChars + 1;
constexpr int kTextBuffer = kKeyTextMaxChars + 1;
constexpr int kLabelBuffer = kKeyLabelMaxChars + 1;
constexpr int kNumberBuffer = 20;

// One field of a saved line, in the form the reader takes back whole: narrowed
// (a comma or line end becomes a space) and cut to what the reader keeps.
void AppendNarrowField(std::string& line, const std::wstring& text, int maxChars) {
  line += NarrowField(text).substr(0, static_cast<std::size_t>(maxChars));
}

// Reads one field; false when the read did not end with a comma or a line end.
bool Next(File& file, char* buffer, int size) {
  return ReadField(buffer, file, size) != FieldEndOfFile;
}

// Reads the entries of one key. Each member is stored as soon as its field is read;
// a failed read ends the key. False when any read failed.
bool ReadKey(File& file, FunctionKeyEntry (&key)[kFunctionKeyEntries]) {
  char name[kNameBuffer];
  char text[kTextBuffer];
  char label[kLabelBuffer];
  char number[kNumberBuffer];
  for (FunctionKeyEntry& entry : key) {
    if (!Next(file, name, kNameBuffer)) return false;
    entry.name = WidenField(name);
    if (!Next(file, text, kTextBuffer)) return false;
    entry.text = WidenField(text);
    if (!Next(file, label, kLabelBuffer)) return false;
    entry.label = WidenField(label);
    if (!Next(file, number, kNumberBuffer)) return false;
    entry.number = ParseDecimal(number);
  }
  return true;
}

template <int Groups>
bool ReadGroups(File& file, FunctionKeyEntry (&groups)[Groups][kFunctionKeys][kFunctionKeyEntries]) {
  bool complete = true;
  for (auto& group : groups) {
    for (auto& key : group) {
      if (!ReadKey(file, key)) complete = false;
    }
  }
  return complete;
}

void ClearContents(FunctionKeyEntry& entry) {
  entry.text.clear();
  entry.label.clear();
  entry.number = 0;
}

const std::wstring kNoText;

bool InTable(int group, int key, int entry) {
  return group >= 0 && group < kFunctionKeyGroups && key >= 0 && key < kFunctionKeys &&
         entry >= 0 && entry < kFunctionKeyEntries;
}

}  // namespace

const std::wstring& FunctionKeyTable::KeyText(int group, int key, int entry) const {
  return InTable(group, key, entry) ? entries[group][key][entry].text : kNoText;
}

FunctionKeyEntry* FunctionKeyTable::Entry(int group, int key, int entry) {
  return InTable(group, key, entry) ? &entries[group][key][entry] : nullptr;
}

const FunctionKeyEntry* FunctionKeyTable::Entry(int group, int key, int entry) const {
  return InTable(group, key, entry) ? &entries[group][key][entry] : nullptr;
}

bool LoadFunctionKeys(const RootFolder& root, FunctionKeyTable& table) {
  File file = File::OpenRead(root, DataFile(kFunctionKeyFileName));
  return LoadFunctionKeys(file, table);
}

bool LoadDefaultKeys(const RootFolder& root, int n, DefaultKeyTable& table) {
  char fileName[32];
  std::snprintf(fileName, sizeof fileName, "fkeys%i.txt", n);
  File file = File::OpenRead(root, DataFile(fileName));
  return LoadDefaultKeys(file, table);
}

bool LoadFunctionKeys(File& file, FunctionKeyTable& table) {
  for (int group = 0; group < kFallbackKeyGroup; ++group) {
    for (auto& key : table.entries[group]) {
      for (FunctionKeyEntry& entry : key) ClearContents(entry);
    }
  }
  if (!file.IsOpen()) return false;
  return ReadGroups(file, table.entries);
}

bool LoadDefaultKeys(File& file, DefaultKeyTable& table) {
  if (!file.IsOpen()) return false;
  for (auto& group : table.entries) {
    for (auto& key : group) {
      for (FunctionKeyEntry& entry : key) ClearContents(entry);
    }
  }
  return ReadGroups(file, table.entries);
}

bool SaveFunctionKeys(const RootFolder& root, const FunctionKeyTable& table) {
  ReplacingFile file(root, DataFile(kFunctionKeyFileName));
  if (!file.IsOpen()) return false;
  std::string lines;
  for (const auto& group : table.entries) {
    for (const auto& key : group) {
      lines.clear();
      for (const FunctionKeyEntry& entry : key) {
        AppendNarrowField(lines, entry.name, kKeyNameMaxChars);
        lines.push_back(',');
        AppendNarrowField(lines, entry.text, kKeyTextMaxChars);
        lines.push_back(',');
        AppendNarrowField(lines, entry.label, kKeyLabelMaxChars);
        lines += ',' + std::to_string(entry.number) + "\r\n";
      }
      file.WriteText(lines);
    }
  }
  return file.Commit();
}

}  // namespace pxterm
