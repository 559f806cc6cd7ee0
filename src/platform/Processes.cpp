// Process listing through /proc and detached program start through a double fork,
// so the started program is reparented and never becomes a zombie of the terminal.
#include "platform/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pxterm {

namespace {

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

// The executable's file name; processes whose executable cannot be read (kernel
// threads, other users' processes) give their short command name instead.
std::string ProcessName(const std::string& procDir) {
  char target[4096];
  ssize_t length = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
  if (length > 0) {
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
  std::FILE* comm = std::fopen((procDir + "/comm").c_str(), "r");
  if (comm == nullptr) return std::string();
  char name[64] = {};
  if (std::fgets(name, sizeof name, comm) == nullptr) name[0] = '\0';
  std::fclose(comm);
  name[std::strcspn(name, "\n")] = '\0';
  return name;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> RunningProcessNames() {
  std::vector<std::string> names;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return names;
  while (dirent* entry = ::readdir(proc)) {
    if (!IsNumber(entry->d_name)) continue;
    std::string name = ProcessName(std::string("/proc/") + entry->d_name);
    if (!name.empty()) names.push_back(std::move(name));
  }
  ::closedir(proc);
  return names;
}

bool IsProcessRunning(std::string_view name) {
  for (const std::string& running : RunningProcessNames()) {
    if (EqualsIgnoringCase(running, name)) return true;
  }
  return false;
}

bool StartProgram(const std::string& path) {
  if (path.empty() || ::access(path.c_str(), X_OK) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The intermediate child starts the program and ends at once.
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (null > 2) ::close(null);
      }
      char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
      ::execv(path.c_str(), argv);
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

}  // namespace pxterm
