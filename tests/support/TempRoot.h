// Throw-away root folders for tests: a fresh empty one for each test (or a copy of
// a folder tree, such as the delivered data), removed with everything in it
// afterwards; whole files written and read relative to the root or its data
// folder. Also makes writes fail for real by lowering the file size limit.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace pxterm::testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pxterm-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  // A root holding a copy of the tree at source.
  explicit TempRoot(const std::filesystem::path& source) : TempRoot() {
    std::filesystem::copy(source, dir_, std::filesystem::copy_options::recursive);
  }
  ~TempRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& Dir() const { return dir_; }
  RootFolder Root() const { return RootFolder(dir_); }
  std::filesystem::path Path(const std::string& relative) const {
    return std::filesystem::path(dir_) / relative;
  }
  // "\HARD DISK\PXTERM\", where the configuration files live.
  std::filesystem::path DataDir() const { return Path("HARD DISK/PXTERM"); }

  void Write(const std::string& relative, const std::string& bytes) const {
    WriteFile(Path(relative), bytes);
  }
  std::string Read(const std::string& relative) const { return ReadFile(Path(relative)); }
  void WriteData(const std::string& name, const std::string& bytes) const {
    WriteFile(DataDir() / name, bytes);
  }
  std::string ReadData(const std::string& name) const { return ReadFile(DataDir() / name); }

  // Names in a folder, sorted, joined with '|'.
  std::string Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : "|") + name;
    return all;
  }

 private:
  std::string dir_;
};

#ifdef PXTERM_DELIVERED_DATA
// A root holding a copy of the data the terminal is delivered with.
class DeliveredRoot : public TempRoot {
 public:
  DeliveredRoot() : TempRoot(PXTERM_DELIVERED_DATA) {}
};
#endif

// While alive, no file of the process can grow beyond `bytes`: writes past it
// fail with EFBIG (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

}  // namespace pxterm::testing
