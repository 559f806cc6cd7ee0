// The fuzz targets' failure report and scratch root folder.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "setup/FieldReader.h"

namespace pxterm::fuzz {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

const RootFolder& ScratchRoot() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const RootFolder* root = [] {
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/pxterm-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "scratch root");
    auto* made = new RootFolder(pattern);
    Check(MakeDirectory(*made, kDataFolder), "data folder");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchRoot().Dir(), ignored);
    });
    return made;
  }();
  return *root;
}

}  // namespace pxterm::fuzz
