// fuzz_update: the field update from a USB stick, whole: the script read and
// checked, then carried out, on a fresh root folder and stick for every input.
// Links on both point out of the tree (a payload, a folder, where G writes a log
// copy), and a folder beside them holds what must never change. After each run:
// nothing outside the root and the stick changed; a script refused before it was
// carried out changed nothing at all; no temporary file was left behind.
//
// Input: one byte of flags (bit 0: the check byte is set to the script's sum, so
// the fuzzer need not balance it), then the script's bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "platform/Files.h"
#include "update/FieldUpdate.h"
#include "update/UpdateScript.h"

namespace {

using namespace pxterm;
using fuzz::Check;
namespace fs = std::filesystem;

struct Places {
  fs::path base, root, stick, outside;
};

const Places& Folders() {
  static const Places places = [] {
    Places p;
    p.base = fs::path(fuzz::ScratchRoot().Dir()) / "update";
    p.root = p.base / "root";
    p.stick = p.base / "stick";
    p.outside = p.base / "outside";
    return p;
  }();
  return places;
}

void Write(const fs::path& path, const std::string& bytes) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below dir: files with their bytes, links with their targets, folders.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().string().substr(dir.string().size());
    if (it->is_symlink()) tree[name] = "-> " + fs::read_symlink(it->path(), error).string();
    else if (it->is_directory()) tree[name] = "<folder>";
    else tree[name] = Read(it->path());
  }
  return tree;
}

void MakeTree(const Places& p, const std::string& script, bool balanced) {
  std::error_code ignored;
  fs::remove_all(p.root, ignored);
  fs::remove_all(p.stick, ignored);
  const fs::path data = p.root / "HARD DISK" / "PXTERM";
  int sum = 0;
  for (unsigned char c : script) sum = (sum + c) % 256;
  char check[8];
  std::snprintf(check, sizeof check, "%02X\r\n", balanced ? sum : 0x5A);
  Write(data / "updcheck.txt", check);
  Write(data / "eiavals.txt", "settings\r\n");
  Write(data / "old.txt", "old\r\n");
  Write(data / "logs" / "R01011200.txt", "received");
  Write(data / "logs" / "W01011200.txt", "sent");
  fs::create_symlink(p.outside / "secret", data / "tolink.txt", ignored);
  fs::create_directory_symlink(p.outside, p.root / "HARD DISK" / "out", ignored);
  const fs::path update = p.stick / "PXTRMupd";
  Write(update / "PXTERM.upd", script);
  Write(update / "a.txt", "payload a\r\n");
  Write(update / "b.txt", "B");
  fs::create_directories(update / "dir", ignored);
  fs::create_symlink(p.outside / "secret", update / "link.txt", ignored);
  fs::create_symlink(p.outside / "secret", update / "W01011200.txt", ignored);
  fs::create_directory_symlink(p.outside, p.stick / "PXTRMlnk", ignored);
}

bool IsRefusal(const char* message) {
  for (const char* refusal : {UpdateMessage::NoScript, UpdateMessage::BadScriptSum,
                              UpdateMessage::BadDirectory, UpdateMessage::BadFile,
                              UpdateMessage::BadCommand}) {
    if (message != nullptr && std::strcmp(message, refusal) == 0) return true;
  }
  return false;
}

// ".NAME.tmp" and six letters: a copy or a save that was not finished.
bool HoldsTemporary(const std::map<std::string, std::string>& tree) {
  for (const auto& entry : tree) {
    const std::string name = fs::path(entry.first).filename().string();
    if (name.size() > 11 && name[0] == '.' && name.compare(name.size() - 10, 4, ".tmp") == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kLargestScript + 2) return 0;
  const Places& p = Folders();
  static const std::map<std::string, std::string> outside = [&p] {
    Write(p.outside / "secret", "secret\r\n");
    std::error_code ignored;
    fs::create_directories(p.outside / "keep", ignored);
    return Tree(p.outside);
  }();
  const std::string script(reinterpret_cast<const char*>(data + 1), size - 1);
  MakeTree(p, script, (data[0] & 1) != 0);
  const std::map<std::string, std::string> rootBefore = Tree(p.root), stickBefore = Tree(p.stick);

  RootFolder root(p.root.string());
  root.MapFolder(kUsbStorageFolder, p.stick.string());
  const FieldUpdateResult result = RunFieldUpdate(root);

  Check(Tree(p.outside) == outside, "something outside the root and the stick changed");
  const std::map<std::string, std::string> rootAfter = Tree(p.root), stickAfter = Tree(p.stick);
  if (IsRefusal(result.message)) {
    Check(!result.succeeded, "a refusal that succeeded");
    Check(rootAfter == rootBefore && stickAfter == stickBefore, "a refused script changed something");
  }
  Check(!HoldsTemporary(rootAfter) && !HoldsTemporary(stickAfter), "a temporary file was left");
  return 0;
}
