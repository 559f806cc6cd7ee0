// Settings files: one parameter set as 150 lines of name, value and text. The
// working, saved and default settings of both sessions all use this form.
#pragma once

#include <string>

#include "setup/ParameterSet.h"

namespace pxterm {

class File;
class RootFolder;

// Longest field of each column, in characters: a name of 29, a value of 4 (the
// saved -100 and 1000 among them) and a text of 39 load; one more ends the file.
constexpr int kSettingsNameMax = 29;
constexpr int kSettingsValueMax = 4;
constexpr int kSettingsTextMax = 39;

// The settings files of set 0 and set 1: the working values, the operator's saved
// copy, and the numbered defaults (%i is DefaultsNumber of set 0 plus one).
constexpr const char* kWorkingSettingsFiles[kParameterSetCount] = {"eiavals.txt", "auxvals.txt"};
constexpr const char* kSavedSettingsFiles[kParameterSetCount] = {"eiaterm.txt", "auxterm.txt"};
constexpr const char* kDefaultSettingsFiles[kParameterSetCount] = {"eiadef%i.txt", "auxdef%i.txt"};

// Clears the set (values 0, texts " ", names kept), then reads the data-folder file
// fileName into it up to the first field that does not end properly. A missing file
// leaves the set cleared. A set other than 0 or 1 is ignored. A file that exists but
// cannot be read (no permission, binary junk) is said once on standard error with
// the reason; the set stays cleared, and no save replaces that file (SaveSettings).
void LoadSettings(const RootFolder& root, ParameterSet& parameters, const char* fileName, int set);

// Why the data-folder settings file fileName, which exists, holds no settings that
// can be read: "permission denied", "it is a folder", "it holds no settings (…)".
// Empty when it can be read, is empty, or is missing: then nothing would be lost
// by replacing it.
std::string WhySettingsUnreadable(const RootFolder& root, const char* fileName);
// The same from a file already open; one that is not open leaves the set cleared.
void LoadSettings(File& file, ParameterSet& parameters, int set);

// Writes the set as "name,value,text" CR LF lines, replacing the data-folder file
// fileName only once the whole new file is safely on disk. True when it was; on any
// failure the old file stays as it was. A file there that cannot be read (see
// WhySettingsUnreadable) is never replaced: that is said on standard error instead.
bool SaveSettings(const RootFolder& root, const ParameterSet& parameters, const char* fileName, int set);

// Both sets from and to their working settings files.
void LoadWorkingSettings(const RootFolder& root, ParameterSet& parameters);
bool SaveWorkingSettings(const RootFolder& root, const ParameterSet& parameters);

// The narrow form of a wide text as the configuration files hold it: one byte per
// character; characters above 0xFF become '?', and a comma, CR or LF, which would
// split the field, becomes a space.
std::string NarrowField(const std::wstring& text);
// The wide form of a narrow field: each byte becomes the character of that code.
std::wstring WidenField(const char* text);

}  // namespace pxterm
