// The field update (see FieldUpdate.h): the script read and checked as a whole,
// then carried out. P, D and G take plain file names and act only inside the
// folder of the last C, which must be a folder of the panel; copies replace their
// target only once the whole new file is on disk, and D removes regular files only.
#include "update/FieldUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "update/UpdateScript.h"

namespace pxterm {

namespace {

// The folder whose file names the G command copies.
constexpr char kLogPattern[] = "\\hard disk\\PXTERM\\logs\\*.*";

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

const char* CheckPayload(const RootFolder& root, const UpdateCommand& command) {
  if (!IsPlainFileName(command.argument)) return UpdateMessage::BadFile;
  // A link on the stick could make a copy read any file of the panel.
  if (KindOfPath(root, Payload(command.argument)) != PathKind::RegularFile) {
    return UpdateMessage::BadFile;
  }
  File file = File::OpenRead(root, Payload(command.argument));
  std::uint8_t sum = 0;
  if (!file.IsOpen() || !SumOfBytes(file, &sum)) return UpdateMessage::BadFile;
  return sum == command.check ? nullptr : UpdateMessage::BadFileSum;
}

// The first reason to refuse the script, in the order of its commands; nullptr
// when every command may be carried out.
const char* CheckCommands(const RootFolder& root, const UpdateScript& script) {
  bool haveTarget = false;
  for (int i = 0; i < script.count; ++i) {
    const UpdateCommand& command = script.commands[i];
    const char* argument = command.argument;
    const char* failure = nullptr;
    switch (command.letter) {
      case 'C':
        if (!IsPanelFolder(root, argument)) failure = UpdateMessage::BadDirectory;
        haveTarget = true;
        break;
      case 'P':
        failure = haveTarget ? CheckPayload(root, command) : UpdateMessage::BadDirectory;
        break;
      case 'D':
        if (!haveTarget) failure = UpdateMessage::BadDirectory;
        else if (!IsPlainFileName(argument)) failure = UpdateMessage::BadFile;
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

// The script opened, summed and read; nullptr, or why it is refused.
const char* ReadScript(const RootFolder& root, UpdateScript* script) {
  File file = File::OpenRead(root, kUpdateScriptPath);
  std::uint8_t sum = 0;
  if (!file.IsOpen() || !SumOfBytes(file, &sum)) return UpdateMessage::NoScript;
  if (sum != LoadUpdateCheckByte(root)) return UpdateMessage::BadScriptSum;
  ReadUpdateCommands(file, script);
  // A stick pulled out now must not pass for a script that simply ends early.
  if (file.HasError()) return UpdateMessage::NoScript;
  return nullptr;
}

bool CopyPayload(const RootFolder& root, const std::string& target, const std::string& name,
                 FieldUpdateResult* result) {
  const std::string path = InFolder(target, name);
  if (!CopyFile(root, Payload(name), path)) return false;
  result->changedFiles.push_back(root.Resolve(path));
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
    if ((entry.attributes & kAttributeDirectory) != 0) continue;
    allCopied = CopyFile(root, InFolder(target, entry.name), Payload(entry.name)) && allCopied;
  }
  return allCopied;
}

// Carries out the commands up to the first E (*reachedEnd then set); a failed copy
// or delete does not stop the others. False when any failed.
bool CarryOut(const RootFolder& root, const UpdateScript& script, FieldUpdateResult* result,
              bool* reachedEnd) {
  std::string target;
  bool allDone = true;
  for (int i = 0; i < script.count; ++i) {
    const UpdateCommand& command = script.commands[i];
    switch (command.letter) {
      case 'C': target = command.argument; break;
      case 'P': allDone = CopyPayload(root, target, command.argument, result) && allDone; break;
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
  const char* failure = ReadScript(root, &script);
  if (failure == nullptr) failure = CheckCommands(root, script);
  if (failure != nullptr) {
    result.message = failure;
    return result;
  }
  bool reachedEnd = false;
  result.succeeded = CarryOut(root, script, &result, &reachedEnd);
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

}  // namespace pxterm
