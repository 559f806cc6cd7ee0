// Serial lines over termios and the modem-control ioctls.
#include "platform/devices/SerialDevice.h"
#include "platform/devices/SerialTermios.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pxterm {

namespace {

// Pairs a rate in bits per second with its termios code. The two are different numbers: on Linux
// B9600 is 13, so a rate cannot be handed to termios as it is.
struct SpeedName {
  std::uint32_t bits;
  speed_t code;
};

// Searched in both directions, by SpeedCode and by SpeedBits. A rate added here becomes usable for
// reading and writing at once; one that is absent is refused when written.
constexpr SpeedName kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

bool SpeedCode(std::uint32_t bits, speed_t* code) {
  for (const SpeedName& s : kSpeeds) {
    if (s.bits == bits) {
      *code = s.code;
      return true;
    }
  }
  return false;
}

// Gives 0 for a code outside the table. No entry has 0 bits, so a state read that way is refused
// if it is written back unchanged.
std::uint32_t SpeedBits(speed_t code) {
  for (const SpeedName& s : kSpeeds) {
    if (s.code == code) return s.bits;
  }
  return 0;
}

tcflag_t SizeFlag(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

int DataBits(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
  }
}

// CMSPAR changes what PARODD means: with it the parity bit is fixed, mark when PARODD is set and
// space when it is clear. Without PARENB neither flag counts.
Parity ParityOf(tcflag_t cflag) {
  if (!(cflag & PARENB)) return Parity::None;
  const bool odd = (cflag & PARODD) != 0;
  if (cflag & CMSPAR) return odd ? Parity::Mark : Parity::Space;
  return odd ? Parity::Odd : Parity::Even;
}

tcflag_t ParityFlags(Parity parity) {
  switch (parity) {
    case Parity::Odd: return PARENB | PARODD;
    case Parity::Even: return PARENB;
    case Parity::Mark: return PARENB | CMSPAR | PARODD;
    case Parity::Space: return PARENB | CMSPAR;
    default: return 0;
  }
}

// TIOCMBIS and TIOCMBIC touch only the lines given in the mask, so moving DTR leaves RTS as it
// was.
bool SetModemLine(int fd, int line, bool on) {
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

}  // namespace

std::unique_ptr<SerialDevice> SerialDevice::Open(const std::string& path, OpenFailure* failure) {
  auto line = std::make_unique<SerialDevice>(path);
  if (!line->Connect(failure)) return nullptr;
  return line;
}

// Non-blocking, so that neither a missing carrier nor anything else holds the
// terminal up. Another program (or another terminal) holding the line keeps it.
bool SerialDevice::Connect(OpenFailure* failure) {
  OpenFailure why;
  if (IsOpen()) {
    if (failure != nullptr) *failure = why;
    return true;
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // EBUSY is the kernel's answer when another program has set TIOCEXCL on the line. The error
    // number is saved here, before close can change errno.
    why = {errno == EBUSY ? OpenFailure::Kind::InUse : OpenFailure::Kind::System, errno};
  } else if (!::isatty(fd)) {
    why.kind = OpenFailure::Kind::NotALine;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    // The lock stops programs that also use flock; TIOCEXCL makes later opens by ordinary users
    // fail. Exclusive mode is requested only once the lock is held.
    why.kind = OpenFailure::Kind::InUse;
  } else {
    AdoptFd(fd);
  }
  // Covers a descriptor that was opened but not adopted. Closing it also gives back the lock if
  // that was already taken.
  if (why.kind != OpenFailure::Kind::None && fd >= 0) ::close(fd);
  if (failure != nullptr) *failure = why;
  return IsOpen();
}

// A line that hung up stays hung up: the kernel reports it to poll, and every
// request on it fails with an input/output error.
bool SerialDevice::LineLost() {
  if (IoFailed()) return true;
  pollfd line{Fd(), POLLIN, 0};
  // The three trouble flags are reported even though only POLLIN is asked for. Waiting input alone
  // also makes poll return 1, so the flags have to be tested as well.
  return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void LineStateFromTermios(const termios& t, const LineState& kept, LineState* state) {
  *state = kept;
  state->speed = SpeedBits(cfgetospeed(&t));
  state->dataBits = static_cast<std::uint8_t>(DataBits(t.c_cflag));
  state->parity = ParityOf(t.c_cflag);
  state->parityCheck = (t.c_iflag & INPCK) != 0;
  state->stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  // CRTSCTS is one flag for both directions, so a state written with only an RTS handshake reads
  // back with CTS output flow on.
  state->ctsOutputFlow = (t.c_cflag & CRTSCTS) != 0;
  state->xonXoffOutput = (t.c_iflag & IXON) != 0;
  state->xonXoffInput = (t.c_iflag & IXOFF) != 0;
  state->xonChar = t.c_cc[VSTART];
  state->xoffChar = t.c_cc[VSTOP];
}

bool SerialDevice::ReadLineState(LineState* state) {
  termios t{};
  if (::tcgetattr(Fd(), &t) != 0) return false;
  LineStateFromTermios(t, kept_, state);
  return true;
}

// The line is always raw: bytes pass unchanged, reads return at once.
bool LineStateToTermios(const LineState& state, termios* termiosState) {
  speed_t speed = B9600;
  // An unknown speed is refused before the termios is touched.
  if (!SpeedCode(state.speed, &speed)) return false;
  termios& t = *termiosState;
  ::cfmakeraw(&t);
  // cfmakeraw leaves stop bits, odd parity and hardware flow as they were, so they are cleared
  // before the new format is added. Seven bits with even parity then gives exactly CS7 and PARENB.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL ignores the carrier line and CREAD turns the receiver on.
  t.c_cflag |= CLOCAL | CREAD | SizeFlag(state.dataBits) | ParityFlags(state.parity);
  if (state.stopBits == 2) t.c_cflag |= CSTOPB;
  if (state.ctsOutputFlow || state.rtsControl == LineControl::Handshake) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
  if (state.parityCheck) t.c_iflag |= INPCK;
  if (state.xonXoffOutput) t.c_iflag |= IXON;
  if (state.xonXoffInput) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = state.xonChar;
  t.c_cc[VSTOP] = state.xoffChar;
  // With both at 0 a read returns what has arrived, or 0 bytes when nothing has.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return ::cfsetispeed(&t, speed) == 0 && ::cfsetospeed(&t, speed) == 0;
}

bool SerialDevice::WriteLineState(const LineState& state) {
  termios t{};
  // Starts from the line's present settings, so whatever the mapping does not set is carried over.
  if (::tcgetattr(Fd(), &t) != 0 || !LineStateToTermios(state, &t)) return false;
  if (::tcsetattr(Fd(), TCSANOW, &t) != 0) return false;
  // Stored only once the line has taken the settings; a refused state leaves the earlier one for
  // ReadLineState to draw on.
  kept_ = state;
  // DTR and RTS held as asked; a line without modem control (a pseudo-terminal
  // standing in for one) refuses these, which does not undo the settings.
  if (state.dtrControl != LineControl::Handshake) {
    SetModemLine(Fd(), TIOCM_DTR, state.dtrControl == LineControl::Enable);
  }
  if (state.rtsControl != LineControl::Handshake) {
    SetModemLine(Fd(), TIOCM_RTS, state.rtsControl == LineControl::Enable);
  }
  return true;
}

bool SerialDevice::DriveDtr(bool on) { return SetModemLine(Fd(), TIOCM_DTR, on); }

bool SerialDevice::DriveBreak(bool on) { return ::ioctl(Fd(), on ? TIOCSBRK : TIOCCBRK) == 0; }

bool SerialDevice::ReadModemStatus(ModemStatus* status) {
  int lines = 0;
  if (::ioctl(Fd(), TIOCMGET, &lines) != 0) return false;
  status->dsr = (lines & TIOCM_DSR) != 0;
  status->cts = (lines & TIOCM_CTS) != 0;
  return true;
}

}  // namespace pxterm
