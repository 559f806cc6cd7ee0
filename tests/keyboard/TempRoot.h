// A throw-away root folder for the keyboard tests: created empty under the
// system's temporary directory with its data folder, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Files.h"

namespace pxterm {

class TempRoot {
 public:
  TempRoot() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("pxterm-keyboard-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(DataDir());
  }
  ~TempRoot() { std::filesystem::remove_all(dir_); }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  RootFolder Root() const { return RootFolder(dir_.string()); }
  std::filesystem::path DataDir() const { return dir_ / "HARD DISK" / "PXTERM"; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(DataDir() / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(DataDir() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace pxterm
