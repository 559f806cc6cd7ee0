// The field update (see FieldUpdate.h): the script read and checked as a whole,
// then carried out. P, D and G take plain file names and act only inside the
// folder of the last C, which must be a folder of the panel; nothing on the stick
// is read through a link; copies replace their target only once the whole new file
// is on disk (a payload only when the bytes copied have its sum), and D removes
// regular files only.
#include "update/FieldUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "update/UpdateScript.h"

namespace pxterm {

namespace {

// The folder whose file names the G command copies.
constexpr char kLogPattern[] = "\\hard disk\\PXTERM\\logs\\*.*";
// The traffic logs hold what operators typed: their copies on the stick are
// owner-only, as the logs are on the panel.
constexpr unsigned kCopiedLogMode = 0600;

// A name without a folder: no separator, no drive, not "." or "..".
bool IsPlainFileName(const char* name) {
  if (*name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

bool IsPanelFolder(const RootFolder& root, const char* path) {
  bool isDirectory = false;
  return *path != '\0' && PathAttributes(root, path, &isDirectory) && isDirectory &&
         root.Contains(path);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

std::string Payload(const std::string& name) { return kUpdateFolder + name; }

// A P or D acts on a file of the target folder, or on nothing there: a folder, a
// link or a device in its place is refused before anything changes.
bool TargetIsFileOrMissing(const RootFolder& root, const std::string& path) {
  const PathKind kind = KindOfPath(root, path);
  return kind == PathKind::Missing || kind == PathKind::RegularFile;
}

// A payload is a regular file on the stick, reached without a link: a link could
// make the copy read any file of the panel.
const char* CheckPayload(const RootFolder& root, const std::string& target,
                         const UpdateCommand& command) {
  if (!IsPlainFileName(command.argument)) return UpdateMessage::BadFile;
  if (!TargetIsFileOrMissing(root, InFolder(target, command.argument))) return UpdateMessage::BadFile;
  File file = File::OpenReadWithoutLinks(root, Payload(command.argument));
  std::uint8_t sum = 0;
  if (!file.IsOpen() || !SumOfBytes(file, &sum)) return UpdateMessage::BadFile;
  return sum == command.check ? nullptr : UpdateMessage::BadFileSum;
}

const char* CheckDelete(const RootFolder& root, const std::string& target, const char* name) {
  if (!IsPlainFileName(name) || !TargetIsFileOrMissing(root, InFolder(target, name))) {
    return UpdateMessage::BadFile;
  }
  return nullptr;
}

// The first reason to refuse the script, in the order of its commands; nullptr
// when every command may be carried out.
const char* CheckCommands(const RootFolder& root, const UpdateScript& script) {
  bool haveTarget = false;
  std::string target;
  for (int i = 0; i < script.count; ++i) {
    const UpdateCommand& command = script.commands[i];
    const char* argument = command.argument;
    const char* failure = nullptr;
    if (command.holdsNul) return UpdateMessage::BadCommand;
    switch (command.letter) {
      case 'C':
        if (!IsPanelFolder(root, argument)) failure = UpdateMessage::BadDirectory;
        haveTarget = true;
        target = argument;
        break;
      case 'P':
        failure = haveTarget ? CheckPayload(root, target, command) : UpdateMessage::BadDirectory;
        break;
      case 'D':
        failure = haveTarget ? CheckDelete(root, target, argument) : UpdateMessage::BadDirectory;
        break;
      case 'G':  // its argument is not used, but must not look like a path either
        if (!haveTarget) failure = UpdateMessage::BadDirectory;
        else if (*argument != '\0' && !IsPlainFileName(argument)) failure = UpdateMessage::BadFile;
        break;
      case 'E':
      case 'Z': break;
      default: failure = UpdateMessage::BadCommand;
    }
    if (failure != nullptr) return failure;
  }
  return script.cutShort ? UpdateMessage::BadCommand : nullptr;
}

// The script opened without following a link and without blocking, read whole
// (at most kLargestScript bytes), summed and parsed; nullptr, or why it is refused.
const char* ReadScript(const RootFolder& root, UpdateScript* script) {
  File file = File::OpenReadWithoutLinks(root, kUpdateScriptPath);
  if (!file.IsOpen()) return UpdateMessage::NoScript;
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[4096];
  while (bytes.size() <= kLargestScript) {
    const std::size_t got = file.Read(block, sizeof block);
    if (got == 0) break;
    bytes.insert(bytes.end(), block, block + got);
  }
  // A stick pulled out now must not pass for a script that simply ends early.
  if (file.HasError() || bytes.size() > kLargestScript) return UpdateMessage::NoScript;
  File content = File::OverMemory(bytes.data(), bytes.size());
  std::uint8_t sum = 0;
  SumOfBytes(content, &sum);
  if (sum != LoadUpdateCheckByte(root)) return UpdateMessage::BadScriptSum;
  ReadUpdateCommands(content, script);
  return nullptr;
}

// What carrying out the commands came to: every command done, a payload that was
// no longer what its check said (not installed), or another failure.
struct Outcome {
  bool payloadChanged = false;
  bool failed = false;
};

// The payload is opened once, as it was checked, and summed on the bytes copied
// into the temporary file; the copy replaces the target only when that sum is the
// check, so a file changed or swapped since it was checked is never installed.
void InstallPayload(const RootFolder& root, const std::string& target, const UpdateCommand& command,
                    FieldUpdateResult* result, Outcome* outcome) {
  const std::string path = InFolder(target, command.argument);
  File source = File::OpenReadWithoutLinks(root, Payload(command.argument));
  if (!source.IsOpen()) {
    outcome->payloadChanged = true;
    return;
  }
  ReplacingFile copy(root, path);
  std::uint8_t sum = 0;
  std::uint8_t block[8192];
  while (std::size_t count = source.Read(block, sizeof block)) {
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + block[i]);
    copy.Write(block, count);
  }
  if (source.HasError() || sum != command.check) {
    outcome->payloadChanged = true;  // the temporary file goes with copy
    return;
  }
  if (!copy.Commit()) {
    outcome->failed = true;
    return;
  }
  result->changedFiles.push_back(root.Resolve(path));
}

// A file that is not there is already as the script wants it.
bool DeleteInTarget(const RootFolder& root, const std::string& target, const std::string& name,
                    FieldUpdateResult* result) {
  const std::string path = InFolder(target, name);
  const PathKind kind = KindOfPath(root, path);
  if (kind == PathKind::Missing) return true;
  const std::string resolved = root.Resolve(path);
  if (kind != PathKind::RegularFile || !DeleteFile(root, path)) return false;
  result->changedFiles.push_back(resolved);
  return true;
}

bool CopyLogs(const RootFolder& root, const std::string& target) {
  bool allCopied = true;
  for (const DirectoryEntry& entry : ListDirectory(root, kLogPattern)) {
    if ((entry.attributes & kAttributeDirectory) != 0) continue;
    allCopied = CopyFile(root, InFolder(target, entry.name), Payload(entry.name), kCopiedLogMode) &&
                allCopied;
  }
  return allCopied;
}

// Carries out the commands up to the first E (*reachedEnd then set); a failed copy
// or delete does not stop the others.
Outcome CarryOut(const RootFolder& root, const UpdateScript& script, FieldUpdateResult* result,
                 bool* reachedEnd) {
  std::string target;
  Outcome outcome;
  for (int i = 0; i < script.count; ++i) {
    const UpdateCommand& command = script.commands[i];
    switch (command.letter) {
      case 'C': target = command.argument; break;
      case 'P': InstallPayload(root, target, command, result, &outcome); break;
      case 'D': outcome.failed |= !DeleteInTarget(root, target, command.argument, result); break;
      case 'G': outcome.failed |= !CopyLogs(root, target); break;
      case 'E': *reachedEnd = true; return outcome;
      default: break;  // Z
    }
  }
  return outcome;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

}  // namespace

FieldUpdateResult RunFieldUpdate(const RootFolder& root) {
  FieldUpdateResult result;
  UpdateScript script;
  const char* failure = ReadScript(root, &script);
  if (failure == nullptr) failure = CheckCommands(root, script);
  if (failure != nullptr) {
    result.message = failure;
    return result;
  }
  bool reachedEnd = false;
  const Outcome outcome = CarryOut(root, script, &result, &reachedEnd);
  result.succeeded = !outcome.payloadChanged && !outcome.failed;
  if (outcome.payloadChanged) result.message = UpdateMessage::BadFileSum;
  else if (outcome.failed) result.message = UpdateMessage::Incomplete;
  else if (reachedEnd) result.message = UpdateMessage::Done;
  return result;
}

bool UpdateChangedDataFile(const RootFolder& root, const FieldUpdateResult& result,
                           const char* fileName) {
  const std::string path = root.Resolve(DataFile(fileName));
  return std::any_of(result.changedFiles.begin(), result.changedFiles.end(),
                     [&path](const std::string& changed) { return SamePath(changed, path); });
}

bool RestoreDeletedDataFile(const RootFolder& root, const std::string& deliveredDir,
                            const FieldUpdateResult& result, const char* fileName) {
  if (deliveredDir.empty() || !UpdateChangedDataFile(root, result, fileName) ||
      KindOfPath(root, DataFile(fileName)) != PathKind::Missing) {
    return false;
  }
  const std::string delivered = RootFolder(deliveredDir).Resolve(DataFile(fileName));
  int error = 0;
  return KindOfPath(RootFolder(deliveredDir), DataFile(fileName)) == PathKind::RegularFile &&
         CopyFilePath(delivered, root.Resolve(DataFile(fileName)), &error);
}

}  // namespace pxterm
