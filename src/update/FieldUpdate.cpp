// The field update (see FieldUpdate.h): the script read and checked as a whole,
// then carried out. P, D and G take plain file names and act only inside the
// folder of the last C, which must be a folder of the panel; nothing on the stick
// is read through a link; each payload is read once, while it is checked, into the
// file that replaces its target only once it is whole on disk; D removes regular
// files only.
#include "update/FieldUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The copies of the payloads, made while the script is checked, by command: each
// payload is read once, into a temporary file beside its target, and carrying the
// command out renames that file over the target. What is installed is then exactly
// what was summed, whatever happens on the stick in between.
struct StagedCopies {
  std::unique_ptr<ReplacingFile> copy[kMaxUpdateCommands];
};

// A payload is a regular file on the stick, reached without a link (a link could
// make the copy read any file of the panel). It is copied as it is summed; a copy
// that cannot be written fails when the command is carried out.
const char* CheckPayload(const RootFolder& root, const std::string& target,
                         const UpdateCommand& command, std::unique_ptr<ReplacingFile>* staged) {
  if (!IsPlainFileName(command.argument)) return UpdateMessage::BadFile;
  const std::string path = InFolder(target, command.argument);
  if (!TargetIsFileOrMissing(root, path)) return UpdateMessage::BadFile;
  File source = File::OpenReadWithoutLinks(root, Payload(command.argument));
  if (!source.IsOpen()) return UpdateMessage::BadFile;
  auto copy = std::make_unique<ReplacingFile>(root, path);
  std::uint8_t sum = 0;
  std::uint8_t block[8192];
  while (std::size_t count = source.Read(block, sizeof block)) {
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + block[i]);
    copy->Write(block, count);
  }
  if (source.HasError()) return UpdateMessage::BadFile;
  if (sum != command.check) return UpdateMessage::BadFileSum;  // the copy goes with it
  *staged = std::move(copy);
  return nullptr;
}

const char* CheckDelete(const RootFolder& root, const std::string& target, const char* name) {
  if (!IsPlainFileName(name) || !TargetIsFileOrMissing(root, InFolder(target, name))) {
    return UpdateMessage::BadFile;
  }
  return nullptr;
}

// The first reason to refuse the script, in the order of its commands; nullptr
// when every command may be carried out (its payloads then staged).
const char* CheckCommands(const RootFolder& root, const UpdateScript& script, StagedCopies* staged) {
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
        failure = haveTarget ? CheckPayload(root, target, command, &staged->copy[i])
                             : UpdateMessage::BadDirectory;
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

bool InstallPayload(const RootFolder& root, const std::string& target, const UpdateCommand& command,
                    std::unique_ptr<ReplacingFile>& staged, FieldUpdateResult* result) {
  if (staged == nullptr || !staged->Commit()) return false;
  result->changedFiles.push_back(root.Resolve(InFolder(target, command.argument)));
  return true;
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
    // A payload staged for a later P is no log.
    if ((entry.attributes & kAttributeDirectory) != 0 || IsTemporaryFileName(entry.name)) continue;
    allCopied = CopyFile(root, InFolder(target, entry.name), Payload(entry.name), kCopiedLogMode) &&
                allCopied;
  }
  return allCopied;
}

// Carries out the commands up to the first E (*reachedEnd then set); a failed copy
// or delete does not stop the others. False when any failed.
bool CarryOut(const RootFolder& root, const UpdateScript& script, StagedCopies& staged,
              FieldUpdateResult* result, bool* reachedEnd) {
  std::string target;
  bool allDone = true;
  for (int i = 0; i < script.count; ++i) {
    const UpdateCommand& command = script.commands[i];
    switch (command.letter) {
      case 'C': target = command.argument; break;
      case 'P':
        allDone = InstallPayload(root, target, command, staged.copy[i], result) && allDone;
        break;
      case 'D': allDone = DeleteInTarget(root, target, command.argument, result) && allDone; break;
      case 'G': allDone = CopyLogs(root, target) && allDone; break;
      case 'E': *reachedEnd = true; return allDone;
      default: break;  // Z
    }
  }
  return allDone;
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
  auto staged = std::make_unique<StagedCopies>();
  const char* failure = ReadScript(root, &script);
  if (failure == nullptr) failure = CheckCommands(root, script, staged.get());
  if (failure != nullptr) {
    result.message = failure;  // the staged copies go: nothing has changed
    return result;
  }
  bool reachedEnd = false;
  result.succeeded = CarryOut(root, script, *staged, &result, &reachedEnd);
  if (!result.succeeded) result.message = UpdateMessage::Incomplete;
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
