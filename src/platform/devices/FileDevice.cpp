// Printer output to a file, a FIFO or a printer device, never blocking the terminal.
#include "platform/devices/FileDevice.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pxterm {

namespace {

// Holds SIGPIPE back while it lives: a write to a FIFO whose reader went away then
// fails with EPIPE instead of raising the signal that would end the terminal. A
// SIGPIPE the write raised is taken away before the mask is restored.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~PipeSignalHeld() {
    if (!alreadyPending_) {
      const timespec noWait{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool alreadyPending_ = false;
};

}  // namespace

std::unique_ptr<FileDevice> FileDevice::Open(const std::string& path, int* error) {
  // Printed screens may hold what the operator typed: owner-only, as the logs.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd >= 0) return std::unique_ptr<FileDevice>(new FileDevice(fd, path));
  const int openError = errno;
  struct stat status {};
  const bool fifoWithoutReader =
      openError == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  if (!fifoWithoutReader) {
    if (error != nullptr) *error = openError;
    return nullptr;
  }
  std::unique_ptr<FileDevice> device(new FileDevice(-1, path));
  device->awaitingReader_ = true;
  device->ReportNoReader();
  return device;
}

FileDevice::FileDevice(int fd, std::string path) : FdDevice(fd), path_(std::move(path)) {}

void FileDevice::Close() {
  awaitingReader_ = false;
  FdDevice::Close();
}

bool FileDevice::OpenForReader() {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  AdoptFd(fd);
  awaitingReader_ = false;
  return true;
}

void FileDevice::ReportNoReader() {
  if (reported_) return;
  reported_ = true;
  std::fprintf(stderr,
               "pxterm: printer %s: no program reads this FIFO; print jobs are dropped until "
               "one does\n",
               path_.c_str());
}

// A FIFO without a reader takes nothing: the write fails at once (EPIPE, or no
// descriptor yet), so a parallel print job ends at its first byte.
int FileDevice::WriteBytes(const std::uint8_t* bytes, int count) {
  if (awaitingReader_ && !OpenForReader()) {
    ReportNoReader();
    return 0;
  }
  PipeSignalHeld held;
  errno = 0;
  const int written = FdDevice::WriteBytes(bytes, count);
  if (written < count && errno == EPIPE) {
    ReportNoReader();
  } else if (written > 0) {
    reported_ = false;
  }
  return written;
}

bool FileDevice::ClearErrorsAndCount(int* inputQueued) {
  *inputQueued = 0;
  return true;
}

bool FileDevice::ReadLineState(LineState* state) {
  *state = lineState_;
  return true;
}

bool FileDevice::WriteLineState(const LineState& state) {
  lineState_ = state;
  return true;
}

bool FileDevice::ReadModemStatus(ModemStatus* status) {
  status->dsr = true;
  status->cts = true;
  return true;
}

}  // namespace pxterm
