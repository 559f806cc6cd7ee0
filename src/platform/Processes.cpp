// Process listing through /proc and detached command start through a double fork,
// so the started program is reparented and never becomes a zombie of the terminal.
#include "platform/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace pxterm {

namespace {

// The kernel keeps this many characters of a process's name.
constexpr std::size_t kKernelNameLength = 15;

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

// The executable's file name, empty when it cannot be read (kernel threads, other
// users' processes).
std::string ExecutableName(const std::string& procDir) {
  char target[4096];
  ssize_t length = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
  if (length <= 0) return std::string();
  target[length] = '\0';
  std::string path(target);
  const char deleted[] = " (deleted)";
  if (path.size() > sizeof deleted - 1 &&
      path.compare(path.size() - (sizeof deleted - 1), std::string::npos, deleted) == 0) {
    path.resize(path.size() - (sizeof deleted - 1));
  }
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The kernel's name of the process: the file name it was started from (for a script,
// the script's), cut to kKernelNameLength characters.
std::string KernelName(const std::string& procDir) {
  std::FILE* comm = std::fopen((procDir + "/comm").c_str(), "r");
  if (comm == nullptr) return std::string();
  char name[64] = {};
  if (std::fgets(name, sizeof name, comm) == nullptr) name[0] = '\0';
  std::fclose(comm);
  name[std::strcspn(name, "\n")] = '\0';
  return name;
}

// The /proc folders of the processes running now.
std::vector<std::string> ProcessFolders() {
  std::vector<std::string> folders;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return folders;
  while (dirent* entry = ::readdir(proc)) {
    if (IsNumber(entry->d_name)) folders.push_back(std::string("/proc/") + entry->d_name);
  }
  ::closedir(proc);
  return folders;
}

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string OwnProgramPath() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::vector<std::string> RunningProcessNames() {
  std::vector<std::string> names;
  for (const std::string& folder : ProcessFolders()) {
    std::string name = ExecutableName(folder);
    if (name.empty()) name = KernelName(folder);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool IsProcessRunning(std::string_view name) {
  if (name.empty()) return false;
  const std::string_view kernelName = name.substr(0, kKernelNameLength);
  for (const std::string& folder : ProcessFolders()) {
    if (EqualsIgnoringCase(ExecutableName(folder), name) ||
        EqualsIgnoringCase(KernelName(folder), kernelName)) {
      return true;
    }
  }
  return false;
}

std::string CommandFirstWord(std::string_view command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string();
  std::string word;
  char quote = 0;
  for (std::size_t i = start; i < command.size(); ++i) {
    const char c = command[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ' || c == '\t') {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

std::string CommandProgramName(std::string_view command) {
  const std::string word = CommandFirstWord(command);
  const std::size_t slash = word.find_last_of('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

std::string ProgramStartProblem(const std::string& command) {
  const std::string word = CommandFirstWord(command);
  if (word.empty()) return "the command is empty";
  if (word.find('/') != std::string::npos) {
    struct stat info {};
    if (::stat(word.c_str(), &info) != 0) return word + ": " + ErrorText(errno);
    if (!S_ISREG(info.st_mode)) return word + " is not a file";
    if (::access(word.c_str(), X_OK) != 0) return word + " is not executable";
    return "";
  }
  // A bare name: whatever the shell would run by it, a program on PATH or one of
  // its own commands (exec, cd …).
  pid_t child = ::fork();
  if (child < 0) return "no process can be started";
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execl("/bin/sh", "sh", "-c", "command -v -- \"$1\"", "sh", word.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return word + " is found neither on PATH nor among the shell's commands";
}

bool StartCommand(const std::string& command) {
  if (command.empty()) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The intermediate child starts the shell and ends at once.
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (null > 2) ::close(null);
      }
      char* const argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                            const_cast<char*>(command.c_str()), nullptr};
      ::execv("/bin/sh", argv);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool StartCommandUnlessRunning(const std::string& command) {
  if (IsProcessRunning(CommandProgramName(command))) return false;
  return StartCommand(command);
}

}  // namespace pxterm
