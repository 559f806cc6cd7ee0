// Loading and saving a parameter set. Every field goes through ReadField with its
// column's maximum, so an over-long or unterminated field ends the loading there
// and what was stored before it stays.
#include "setup/SettingsFiles.h"

#include <cerrno>
#include <cstdio>

#include "platform/Files.h"
#include "setup/FieldReader.h"

namespace pxterm {

std::string NarrowField(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L',' || c == L'\r' || c == L'\n') {
      narrow += ' ';
    } else if (c < 0 || c > 0xFF) {
      narrow += '?';
    } else {
      narrow += static_cast<char>(c);
    }
  }
  return narrow;
}

std::wstring WidenField(const char* text) {
  std::wstring wide;
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended where char is
  // signed: 0xE9 becomes 0x00E9, which NarrowField turns back into the same byte.
  for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

void LoadSettings(const RootFolder& root, ParameterSet& parameters, const char* fileName, int set) {
  File file = File::OpenRead(root, DataFile(fileName));
  LoadSettings(file, parameters, set);
  const std::string reason = WhySettingsUnreadable(root, fileName);
  // A folder or a FIFO in the file's place was said by the file layer already.
  if (reason.empty() || reason.compare(0, 6, "it is ") == 0) return;
  const std::string path = root.Resolve(DataFile(fileName));
  SayOnce(path, path + " cannot be read (" + reason + "): the settings of session " +
                    std::to_string(set + 1) +
                    " start cleared, and saving them will not replace the file");
}

// A settings file holds settings when its first line is a name, a value and a text,
// each ended as a field ends: the loader then reads at least that line, and every
// file the terminal writes is so.
std::string WhySettingsUnreadable(const RootFolder& root, const char* fileName) {
  const std::string path = root.Resolve(DataFile(fileName));
  const std::string what = WhatIsAt(path);
  if (what == "missing") return "";
  if (what != "a file") return "it is " + what;
  File file = File::OpenRead(root, DataFile(fileName));
  if (!file.IsOpen()) return ErrorText(errno != 0 ? errno : EACCES);
  if (file.AtEnd()) return "";
  char field[kSettingsTextMax + 1];
  const bool firstLine = ReadField(field, file, kSettingsNameMax + 1) != FieldEndOfFile &&
                         ReadField(field, file, kSettingsValueMax + 1) != FieldEndOfFile &&
                         ReadField(field, file, kSettingsTextMax + 1) != FieldEndOfFile;
  if (file.HasError()) return "a read failed";
  if (!firstLine) {
    return "it holds no settings: its first line is not a name, a value and a text";
  }
  return "";
}

void LoadSettings(File& file, ParameterSet& parameters, int set) {
  // Set() indexes without a check, so the range test has to come first.
  if (set < 0 || set >= kParameterSetCount) return;
  ParameterRecord* records = parameters.Set(set);
  for (int k = 0; k < kParameterCount; ++k) {
    records[k].value = 0;
    records[k].text = L" ";
  }
  if (!file.IsOpen()) return;
  // The reader keeps one character fewer than its max: each column gets one more.
  char field[kSettingsTextMax + 1];
  // Records are filled by position; the name read is stored but never compared. ReadField takes a
  // comma and a line end alike, so one extra comma in a line shifts every later field.
  for (int k = 0; k < kParameterCount; ++k) {
    if (ReadField(field, file, kSettingsNameMax + 1) == FieldEndOfFile) return;
    records[k].name = WidenField(field);
    // With a max of 5, "1000" still reaches its comma, while "10000" fills the buffer and ends the
    // loading with this record's name already replaced and its value still 0.
    if (ReadField(field, file, kSettingsValueMax + 1) == FieldEndOfFile) return;
    records[k].value = ParseDecimal(field);
    if (ReadField(field, file, kSettingsTextMax + 1) == FieldEndOfFile) return;
    records[k].text = WidenField(field);
  }
}

bool SaveSettings(const RootFolder& root, const ParameterSet& parameters, const char* fileName, int set) {
  if (set < 0 || set >= kParameterSetCount) return false;
  std::string content;
  const ParameterRecord* records = parameters.Set(set);
  for (int k = 0; k < kParameterCount; ++k) {
    content += NarrowField(records[k].name);
    content += ',';
    content += std::to_string(records[k].value);
    content += ',';
    content += NarrowField(records[k].text);
    content += "\r\n";
  }
  const std::string unreadable = WhySettingsUnreadable(root, fileName);
  if (!unreadable.empty()) {
    std::fprintf(stderr,
                 "pxterm: %s is not replaced by the settings being saved: it exists but cannot be "
                 "read (%s); move it away or mend it, then save again\n",
                 root.Resolve(DataFile(fileName)).c_str(), unreadable.c_str());
    return false;
  }
  ReplacingFile file(root, DataFile(fileName));
  file.WriteText(content);
  return file.Commit();
}

void LoadWorkingSettings(const RootFolder& root, ParameterSet& parameters) {
  for (int set = 0; set < kParameterSetCount; ++set) {
    LoadSettings(root, parameters, kWorkingSettingsFiles[set], set);
  }
}

bool SaveWorkingSettings(const RootFolder& root, const ParameterSet& parameters) {
  bool saved = true;
  for (int set = 0; set < kParameterSetCount; ++set) {
    // The call stands left of && so that set 1 is still written after set 0 has failed.
    saved = SaveSettings(root, parameters, kWorkingSettingsFiles[set], set) && saved;
  }
  return saved;
}

}  // namespace pxterm
