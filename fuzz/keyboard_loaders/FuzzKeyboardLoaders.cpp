// Fuzz target for the keyboard files: the input becomes keycodes.txt, fkeys.txt
// and fkeys1.txt in a temporary root and goes through every loader. A function-key
// table that was loaded must also come back unchanged from a save and a reload.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "keyboard/FunctionKeys.h"
#include "keyboard/KeyCodeTable.h"
#include "platform/Files.h"

namespace {

using namespace pxterm;

const std::string& RootDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/pxterm-fuzz-keyboard-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    std::string root(made);
    std::string data = root + "/HARD DISK";
    ::mkdir(data.c_str(), 0700);
    data += "/PXTERM";
    ::mkdir(data.c_str(), 0700);
    return root;
  }();
  return dir;
}

void WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::string path = RootDir() + "/HARD DISK/PXTERM/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

bool SameEntries(const FunctionKeyTable& a, const FunctionKeyTable& b) {
  for (int g = 0; g < kFunctionKeyGroups; ++g)
    for (int k = 0; k < kFunctionKeys; ++k)
      for (int e = 0; e < kFunctionKeyEntries; ++e) {
        const FunctionKeyEntry& x = a.entries[g][k][e];
        const FunctionKeyEntry& y = b.entries[g][k][e];
        if (x.name != y.name || x.text != y.text || x.label != y.label || x.number != y.number)
          return false;
      }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RootFolder root(RootDir());
  WriteInput("keycodes.txt", data, size);
  WriteInput("fkeys.txt", data, size);
  WriteInput("fkeys1.txt", data, size);

  static KeyCodeTable codes;
  LoadKeyCodes(root, codes);
  for (int code = -1; code <= 0x180; ++code) {
    int byte = LookupKeyChar(codes, code, code & 1, code & 2, code & 4, code & 8);
    if (byte < 0 || byte > 0xFF) std::abort();
  }

  static auto defaults = std::make_unique<DefaultKeyTable>();
  LoadDefaultKeys(root, 1, *defaults);

  static auto keys = std::make_unique<FunctionKeyTable>();
  static auto again = std::make_unique<FunctionKeyTable>();
  LoadFunctionKeys(root, *keys);
  if (!SaveFunctionKeys(root, *keys)) std::abort();
  if (!LoadFunctionKeys(root, *again)) std::abort();
  if (!SameEntries(*keys, *again)) std::abort();
  return 0;
}
