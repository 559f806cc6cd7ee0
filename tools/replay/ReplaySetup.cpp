// Staging of the settings and tab files in a temporary root, loading them with
// the terminal's loaders, and applying the command line's overrides.
#include "ReplaySetup.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>

#include "FactoryDefaults.h"
#include "ReplayInput.h"
#include "platform/Files.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace pxterm {
namespace {

namespace fs = std::filesystem;

// A folder of our own under the system's temporary folder, removed on destruction.
class TemporaryRoot {
 public:
  TemporaryRoot() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) return;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && dir_.empty(); ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, "pxterm-replay-%08x%08x", random(), random());
      fs::path candidate = base / name;
      if (fs::create_directory(candidate, error) && !error) dir_ = candidate;
    }
  }
  ~TemporaryRoot() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;

  bool Ok() const { return !dir_.empty(); }
  std::string Dir() const { return dir_.string(); }

  // Writes bytes as "\HARD DISK\PXTERM\<name>".
  bool Stage(const char* name, std::string_view bytes) {
    std::error_code error;
    fs::path folder = dir_ / "HARD DISK" / "PXTERM";
    fs::create_directories(folder, error);
    if (error) return false;
    std::FILE* file = std::fopen((folder / name).string().c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
  }

 private:
  fs::path dir_;
};

// The bytes of the file to stage: the named file, else the factory copy unless
// --zero asked for none. *use tells whether anything is staged at all.
bool ChooseFile(const std::string& path, bool zero, std::string_view factory,
                std::string* bytes, bool* use, std::string* error) {
  *use = true;
  if (!path.empty()) {
    if (ReadWholeFile(path, bytes)) return true;
    *error = "cannot read " + path;
    return false;
  }
  *use = !zero;
  bytes->assign(factory);
  return true;
}

void ApplyOverrides(const ReplayOptions& options, ParameterSet* parameters) {
  for (const ValueOverride& entry : options.values) parameters->Value(0, entry.number) = entry.value;
  for (const TextOverride& entry : options.texts) {
    std::wstring& text = parameters->Text(0, entry.number);
    text.clear();
    for (char c : entry.text) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  }
}

}  // namespace

bool PrepareReplaySettings(const ReplayOptions& options, ParameterSet* parameters,
                           TabStopTable* tabs, std::string* error) {
  std::string settingsBytes;
  std::string tabBytes;
  bool useSettings = false;
  bool useTabs = false;
  if (!ChooseFile(options.settingsPath, options.zero, FactorySettingsFile(), &settingsBytes,
                  &useSettings, error) ||
      !ChooseFile(options.tabsPath, options.zero, FactoryTabFile(), &tabBytes, &useTabs, error)) {
    return false;
  }
  TemporaryRoot temporary;
  if (!temporary.Ok() || (useSettings && !temporary.Stage("eiavals.txt", settingsBytes)) ||
      (useTabs && !temporary.Stage("termtabs.txt", tabBytes))) {
    *error = "cannot create a temporary folder for the settings files";
    return false;
  }
  // With nothing staged the loaders find no file and leave the cleared state:
  // every value 0 and every text " ", no tab stops.
  RootFolder root(temporary.Dir());
  LoadSettings(root, *parameters, "eiavals.txt", 0);
  LoadTabFile(root, *tabs);
  ApplyOverrides(options, parameters);
  return true;
}

}  // namespace pxterm
