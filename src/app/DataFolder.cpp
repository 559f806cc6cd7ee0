// Preparing the root folder from the delivered data (see DataFolder.h).

#include "app/DataFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "display/GlyphAtlas.h"
#include "platform/Files.h"

namespace pxterm {
namespace fs = std::filesystem;

namespace {

// The font the terminal registers at window creation, under the name it looks for.
constexpr char kFontPanelPath[] = "\\hard disk\\PXTERM\\lucon.ttf";
constexpr char kFontName[] = "HARD DISK/PXTERM/lucon.ttf";  // as the delivered files are named
constexpr char kLogsPanelPath[] = "\\Hard Disk\\PXTERM\\logs\\";
// Where earlier versions recorded the client size and drawing rule of the glyph
// atlases they wrote in the same folder (36 client-sized bitmaps: 50 MB at
// 800 x 600, 850 MB at 3840 x 2160).
constexpr char kAtlasSizePanelPath[] = "\\hard disk\\TTFONTS\\atlas-size.txt";
const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// "HARD DISK/PXTERM/eiavals.txt" -> "\HARD DISK\PXTERM\eiavals.txt"
std::string PanelPath(const fs::path& relative) {
  std::string panel;
  for (const fs::path& part : relative) {
    panel += '\\';
    panel += part.string();
  }
  return panel;
}

// Files of the delivered data, relative to its folder; placeholders that only keep
// an empty folder in the repository are left out.
std::vector<fs::path> DeliveredFiles(const std::string& deliveredData) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(deliveredData, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file() || it->path().filename() == ".gitkeep") continue;
    files.push_back(fs::relative(it->path(), deliveredData));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string FontSource() {
  for (const char* candidate : kFontCandidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

// Why the copy of a delivered file at target must be made again, or "" when it is
// in place: nothing there, something that is not a file (a FIFO, a device), an
// empty file, or one cut short, as a copy interrupted by a full disk leaves it
// (fewer bytes than the delivered file, all of them its first ones). A file that
// differs otherwise is the operator's own and stays; so does a folder, which no
// copy can replace (its readers take it as missing and say so).
std::string DamageOf(const std::string& target, const std::string& source) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return "missing";
  if (fs::is_directory(fs::status(target, error))) return "";
  if (!fs::is_regular_file(fs::status(target, error))) return WhatIsAt(target);
  const std::uintmax_t size = fs::file_size(target, error);
  const std::uintmax_t full = fs::file_size(source, error);
  if (error || size >= full) return "";
  if (size == 0) return "empty";
  std::ifstream copy(target, std::ios::binary), original(source, std::ios::binary);
  std::vector<char> a(size), b(size);
  copy.read(a.data(), static_cast<std::streamsize>(size));
  original.read(b.data(), static_cast<std::streamsize>(size));
  return copy && original && a == b ? "cut short" : "";
}

// Copies a delivered file into the root through a temporary file and a rename, so
// that a full disk leaves the old state rather than an empty or cut file.
bool CopyDelivered(const std::string& source, const std::string& target, const std::string& name,
                   const std::string& damage, PrepareResult* result) {
  int error = 0;
  if (!CopyFilePath(source, target, &error)) {
    result->ok = false;
    result->problems.push_back("cannot copy " + name + ": " + ErrorText(error));
    return false;
  }
  if (damage != "missing") {
    const bool notAFile = damage != "empty" && damage != "cut short";
    result->notes.push_back(target + " is " + damage + (notAFile ? ", not a file" : "") +
                            ": the delivered " + name + " is copied in its place");
  }
  return true;
}

bool OldAtlasesPresent(const RootFolder& root) {
  std::error_code error;
  return fs::exists(root.Resolve(kAtlasSizePanelPath), error);
}

// The atlas files of an earlier version and their record; the record goes last,
// so a removal cut short is taken up again at the next start.
void RemoveOldAtlases(const RootFolder& root, PrepareResult* result) {
  std::error_code error;
  for (char letter : {'A', 'B', 'C'}) {
    for (int k = 0; k < kAtlasCount; ++k) {
      char name[40];
      AtlasFileName(letter, k, name, sizeof name);
      const std::string path = root.Resolve(name);
      if (!path.empty()) fs::remove(path, error);
    }
  }
  if (fs::remove(root.Resolve(kAtlasSizePanelPath), error)) {
    result->removed.push_back(
        "hard disk/TTFONTS/bitA0.bmp … bitC11.bmp, the glyph atlases of an earlier version (the "
        "terminal now draws its glyphs as it needs them)");
  } else {
    result->ok = false;
    result->problems.push_back("cannot remove the glyph atlases of an earlier version: " +
                               error.message());
  }
}

}  // namespace

std::string FindDeliveredData(const std::string& programPath) {
  if (const char* fromEnvironment = std::getenv("PXTERM_DATA_DIR")) {
    return fromEnvironment;
  }
  std::error_code error;
  if (!programPath.empty()) {
    const fs::path program = fs::weakly_canonical(programPath, error);
    const fs::path above = program.parent_path().parent_path();
    // Installed: PREFIX/bin/pxterm with PREFIX/share/pxterm/data; built: the
    // build folder beside the source tree's data folder.
    for (const fs::path& beside : {above / PXTERM_INSTALLED_DATA_DIR, above / "data"}) {
      if (!error && fs::is_directory(beside / "HARD DISK", error)) return beside.string();
    }
  }
#ifdef PXTERM_SOURCE_DATA_DIR
  if (fs::is_directory(PXTERM_SOURCE_DATA_DIR, error)) return PXTERM_SOURCE_DATA_DIR;
#endif
  return {};
}

std::string DefaultRootFolder() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
    return (fs::path(dataHome) / "pxterm").string();
  }
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "pxterm").string();
}

bool FolderWritable(const std::string& folder, std::string* reason) {
  std::error_code error;
  fs::create_directories(folder, error);
  errno = 0;
  const std::string probe = (fs::path(folder) / ".pxterm-write-test").string();
  File file = error ? File() : File::CreatePath(probe);
  if (!file.IsOpen()) {
    *reason = ErrorText(error ? error.value() : (errno != 0 ? errno : EACCES));
    return false;
  }
  file.Close();
  fs::remove(probe, error);
  return true;
}

bool DataFolderComplete(const std::string& deliveredData, const std::string& rootDir) {
  RootFolder root(rootDir);
  if (OldAtlasesPresent(root)) return false;
  for (const fs::path& relative : DeliveredFiles(deliveredData)) {
    const std::string source = (fs::path(deliveredData) / relative).string();
    if (!DamageOf(root.Resolve(PanelPath(relative)), source).empty()) return false;
  }
  const std::string font = FontSource();
  std::error_code error;
  return (font.empty() ? fs::exists(root.Resolve(kFontPanelPath), error)
                       : DamageOf(root.Resolve(kFontPanelPath), font).empty()) &&
         fs::is_directory(root.Resolve(kLogsPanelPath), error);
}

PrepareResult PrepareDataFolder(const std::string& deliveredData, const std::string& rootDir) {
  PrepareResult result;
  std::error_code error;
  fs::create_directories(rootDir, error);
  if (error) {
    result.ok = false;
    result.problems.push_back("cannot create the root folder " + rootDir + ": " + error.message());
    return result;
  }
  RootFolder root(rootDir);
  for (const fs::path& relative : DeliveredFiles(deliveredData)) {
    const std::string panel = PanelPath(relative);
    const std::string source = (fs::path(deliveredData) / relative).string();
    const std::string damage = DamageOf(root.Resolve(panel), source);
    if (damage.empty()) continue;  // never overwrite what the operator has there
    MakeDirectory(root, PanelPath(relative.parent_path()));
    if (CopyDelivered(source, root.Resolve(panel), relative.string(), damage, &result)) {
      result.copied.push_back(relative.string());
    }
  }
  if (!MakeDirectory(root, kLogsPanelPath)) {
    result.ok = false;
    result.problems.push_back("cannot create the logs folder");
  }
  const std::string font = FontSource();
  const std::string fontDamage = font.empty() ? "" : DamageOf(root.Resolve(kFontPanelPath), font);
  if (font.empty() && !fs::exists(root.Resolve(kFontPanelPath), error)) {
    result.ok = false;
    result.problems.push_back("DejaVu Sans Mono is not installed (package fonts-dejavu-core)");
  } else if (!fontDamage.empty() &&
             CopyDelivered(font, root.Resolve(kFontPanelPath), kFontName, fontDamage, &result)) {
    result.copied.push_back(std::string(kFontName) + " (from " + font + ")");
  }
  if (OldAtlasesPresent(root)) RemoveOldAtlases(root, &result);
  return result;
}

}  // namespace pxterm
