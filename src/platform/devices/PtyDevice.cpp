// Pseudo-terminals running the host program, started lazily and reaped.
#include "platform/devices/PtyDevice.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace pxterm {

namespace {

constexpr int kColumns = 80;

void SetWindowSize(int fd, int rows) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = kColumns;
  ::ioctl(fd, TIOCSWINSZ, &size);
}

// The locale of the program. The terminal shows ASCII, the DEC graphics and 8-bit
// characters, not UTF-8, whose continuation bytes 0x80-0x9F it takes for C1
// controls: a program in a desktop's UTF-8 locale would garble the screen and draw
// no frames. It runs in the C locale, where programs draw frames with the line
// drawing of the terminal, unless PXTERM_HOST_LOCALE names another.
std::string ProgramLocale() {
  const char* asked = std::getenv("PXTERM_HOST_LOCALE");
  return asked != nullptr && asked[0] != '\0' ? asked : "C";
}

// The environment of the program: ours, with TERM, LINES, COLUMNS and the locale
// (LANG and every LC_ variable) replaced.
std::vector<std::string> ProgramEnvironment(int rows) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* entry = *e;
    if (std::strncmp(entry, "TERM=", 5) == 0 || std::strncmp(entry, "LINES=", 6) == 0 ||
        std::strncmp(entry, "COLUMNS=", 8) == 0 || std::strncmp(entry, "LANG=", 5) == 0 ||
        std::strncmp(entry, "LC_", 3) == 0) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("TERM=vt220");
  env.emplace_back("LINES=" + std::to_string(rows));
  env.emplace_back("COLUMNS=" + std::to_string(kColumns));
  const std::string locale = ProgramLocale();
  env.emplace_back("LANG=" + locale);
  env.emplace_back("LC_ALL=" + locale);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(&t[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: a new session whose controlling terminal is the slave, whose
// line discipline obeys XOFF/XON (and only XON restarts output).
[[noreturn]] void RunChild(const char* slavePath, char** argv, char** envp) {
  ::setsid();
  const int slave = ::open(slavePath, O_RDWR);
  if (slave < 0) ::_exit(127);
  ::ioctl(slave, TIOCSCTTY, 0);
  termios t{};
  if (::tcgetattr(slave, &t) == 0) {
    t.c_iflag |= IXON;
    t.c_iflag &= ~IXANY;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    ::tcsetattr(slave, TCSANOW, &t);
  }
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::dup2(slave, 2);
  if (slave > 2) ::close(slave);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) ::signal(sig, SIG_DFL);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// A new non-blocking master and the path of its slave; -1 with errno set on failure.
int OpenMaster(std::string* slavePath) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  const char* name = nullptr;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || (name = ::ptsname(master)) == nullptr ||
      ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(master);
    errno = error;
    return -1;
  }
  *slavePath = name;
  return master;
}

}  // namespace

std::string LoginShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/') return shell;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_shell != nullptr && entry->pw_shell[0] == '/') {
    return entry->pw_shell;
  }
  return "/bin/sh";
}

std::unique_ptr<PtyDevice> PtyDevice::Open(const std::string& command, int rows, int* error) {
  std::string slavePath;
  const int master = OpenMaster(&slavePath);
  if (master < 0) {
    if (error != nullptr) *error = errno;
    return nullptr;
  }
  std::vector<std::string> argv;
  if (command.empty()) {
    argv = {LoginShell()};
  } else {
    argv = {"/bin/sh", "-c", command};
  }
  return std::unique_ptr<PtyDevice>(new PtyDevice(master, slavePath, std::move(argv), rows));
}

PtyDevice::PtyDevice(int master, std::string slavePath, std::vector<std::string> argv, int rows)
    : FdDevice(master), slavePath_(std::move(slavePath)), argv_(std::move(argv)), rows_(rows) {
  SetWindowSize(master, rows_);
}

PtyDevice::~PtyDevice() { Close(); }

void PtyDevice::SetRows(int rows) {
  if (rows <= 0) return;
  rows_ = rows;
  if (IsOpen()) SetWindowSize(Fd(), rows_);  // the kernel signals the program
}

bool PtyDevice::Start() {
  if (!IsOpen()) return false;
  if (started_) return child_ > 0;
  started_ = true;
  std::vector<std::string> env = ProgramEnvironment(rows_);
  std::vector<std::string> args = argv_;
  std::vector<char*> envp = Pointers(env);
  std::vector<char*> argvp = Pointers(args);
  SetWindowSize(Fd(), rows_);
  const pid_t pid = ::fork();
  if (pid == 0) RunChild(slavePath_.c_str(), argvp.data(), envp.data());
  child_ = pid > 0 ? pid : -1;
  return child_ > 0;
}

void PtyDevice::Reap() {
  if (child_ <= 0) return;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return;
  child_ = -1;
  end_.bySignal = WIFSIGNALED(status);
  end_.code = end_.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
}

// Ended once the program is reaped and nothing it wrote is still on its way: poll
// hands the master what the kernel still holds in flight, so a last line written
// just before the end is read before the end is said.
bool PtyDevice::HostProgramEnded(ProgramEnd* end) {
  if (!started_) return false;
  Reap();
  if (child_ > 0) return false;
  pollfd master{Fd(), POLLIN, 0};
  if (::poll(&master, 1, 0) > 0 && (master.revents & POLLIN) != 0) return false;
  *end = end_;
  return true;
}

// A fresh pseudo-terminal: background jobs of the old program may still hold the
// old one, which closing it hangs up.
bool PtyDevice::StartProgramAgain() {
  std::string slavePath;
  const int master = OpenMaster(&slavePath);
  if (master < 0) return false;
  Close();
  AdoptFd(master);
  slavePath_ = slavePath;
  started_ = false;
  end_ = ProgramEnd{};
  return Start();
}

bool PtyDevice::Running() {
  Reap();
  return child_ > 0;
}

void PtyDevice::OnClose() {
  if (child_ <= 0) return;
  ::kill(-child_, SIGHUP);
  ::kill(child_, SIGHUP);
  for (int wait = 0; wait < 50 && Running(); ++wait) ::usleep(2000);
  if (child_ > 0) {
    ::kill(-child_, SIGKILL);
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

int PtyDevice::ReadBytes(std::uint8_t* buffer, int capacity) {
  Start();
  return FdDevice::ReadBytes(buffer, capacity);
}

int PtyDevice::WriteBytes(const std::uint8_t* bytes, int count) {
  Start();
  return FdDevice::WriteBytes(bytes, count);
}

bool PtyDevice::ClearErrorsAndCount(int* inputQueued) {
  Start();
  Reap();
  return FdDevice::ClearErrorsAndCount(inputQueued);
}

// A pseudo-terminal has no line to set: the state is kept and reported back.
bool PtyDevice::ReadLineState(LineState* state) {
  *state = lineState_;
  return true;
}

bool PtyDevice::WriteLineState(const LineState& state) {
  lineState_ = state;
  return true;
}

// The line discipline takes byte as flow control only while IXON is set and byte is
// its stop or start character; otherwise the program would read it as input. A
// program not started yet has no output to stop or release.
bool PtyDevice::WriteFlowControl(std::uint8_t byte) {
  if (!started_) return false;
  termios t{};
  if (::tcgetattr(Fd(), &t) != 0) return false;
  const bool obeyed = (t.c_iflag & IXON) != 0 && byte != _POSIX_VDISABLE &&
                      (byte == t.c_cc[VSTOP] || byte == t.c_cc[VSTART]);
  return obeyed && FdDevice::WriteBytes(&byte, 1) == 1;
}

bool PtyDevice::DriveDtr(bool) { return true; }
bool PtyDevice::DriveBreak(bool) { return true; }

// DSR stands for "the host program is there".
bool PtyDevice::ReadModemStatus(ModemStatus* status) {
  status->dsr = Running();
  status->cts = status->dsr;
  return true;
}

}  // namespace pxterm
