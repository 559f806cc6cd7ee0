// Print jobs and printer readiness. The parallel printer takes one byte per write so
// that a stalled printer ends the job at the byte it refused; a serial printer takes
// each line in one write. What a printer did not take is said, once as it starts
// failing and once when it prints again.
#include "printing/Printer.h"

#include <cerrno>
#include <cstdio>

#include "emulation/Session.h"
#include "hardware/BoardIo.h"
#include "platform/Files.h"
#include "platform/devices/Device.h"

namespace pxterm {

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFormFeed = 0x0C;

// Cells never written hold 0, and control codes are not text: both print as spaces.
std::uint8_t PrintableChar(std::uint8_t c) { return c < 0x20 ? ' ' : c; }

}  // namespace

Printer::Printer(Session& session1, Session& session2, const ParameterSet& parameters,
                 BoardIo& board, Clock& clock)
    : sessions_{&session1, &session2}, parameters_(parameters), board_(board), clock_(clock) {}

void Printer::SetPrinterPort(Device* device, bool parallel) {
  printerPort_ = device;
  parallel_ = parallel;
}

// Returns the bytes the printer took: all of the line and its CR LF, or fewer when
// it stalled at one.
int Printer::PrintLineParallel(const std::uint8_t* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (printerPort_->Write(text + i, 1) != 1) return i;
  }
  if (printerPort_->Write(&kCarriageReturn, 1) != 1) return length;
  return printerPort_->Write(&kLineFeed, 1) == 1 ? length + 2 : length + 1;
}

int Printer::PrintLineSerial(const std::uint8_t* text, int length) {
  std::uint8_t line[kStoreColumns + 2];
  for (int i = 0; i < length; ++i) line[i] = text[i];
  line[length] = kCarriageReturn;
  line[length + 1] = kLineFeed;
  return printerPort_->Write(line, length + 2);
}

// A job the printer did not take whole is said when it is the first to fail, and
// the first whole job after failures says how many bytes were lost meanwhile.
void Printer::NoteJob(int lost, int error) {
  if (lost > 0) {
    bytesLost_ += static_cast<std::uint64_t>(lost);
    if (failing_) return;
    failing_ = true;
    std::fprintf(stderr,
                 "pxterm: the printer does not take what is printed (%s): %d bytes of a print "
                 "job are lost, and so are those of later jobs until it prints again\n",
                 error != 0 && error != EAGAIN ? ErrorText(error).c_str() : "it takes no more bytes",
                 lost);
  } else if (failing_) {
    std::fprintf(stderr, "pxterm: the printer prints again; %llu bytes were lost\n",
                 static_cast<unsigned long long>(bytesLost_));
    failing_ = false;
    bytesLost_ = 0;
  }
}

// A parallel printer that stalls ends the job at the byte it refused: the rest of
// the job is only counted as lost. A serial printer gets every line.
void Printer::PrintRows(int sessionIndex, int first, int last) {
  if (sessionIndex != 0 && sessionIndex != 1) return;
  if (!IsOpenDevice(printerPort_)) return;
  if (parallel_ && printerReady != 1) return;
  const Session& session = *sessions_[sessionIndex];
  int cols =
      session.Cols() < 0 ? 0 : (session.Cols() > kStoreColumns ? kStoreColumns : session.Cols());
  if (first < 0) first = 0;
  if (last > kStoreLines - 1) last = kStoreLines - 1;
  int lost = 0;
  int error = 0;
  bool stalled = false;
  const auto noteWrite = [&](int wanted, int written) {
    if (written >= wanted) return;
    if (error == 0) error = errno;
    lost += wanted - (written > 0 ? written : 0);
    stalled = stalled || parallel_;
  };
  for (int line = first; line <= last; ++line) {
    std::uint8_t text[kStoreColumns];
    int length = 0;
    for (int col = 0; col < cols; ++col) {
      text[col] = PrintableChar(session.CellAt(line, col).character);
      if (text[col] != ' ') length = col + 1;  // trailing spaces are never printed
    }
    errno = 0;
    if (stalled) {
      lost += length + 2;
    } else {
      noteWrite(length + 2, parallel_ ? PrintLineParallel(text, length) : PrintLineSerial(text, length));
    }
  }
  if (parameters_.Value(sessionIndex, Param::PrintFormFeed) == 1) {
    errno = 0;
    if (stalled) ++lost;
    else noteWrite(1, printerPort_->Write(&kFormFeed, 1));
  }
  NoteJob(lost, error);
}

bool Printer::PollParallel() {
  int ready = (board_.IOReadByte(BoardPort::PrinterStatus) & kPaperOutBit) == 0 ? 1 : 0;
  bool changed = ready != printerReady;
  printerReady = ready;
  return changed;
}

// DSR must stay away for 10 s before a ready serial printer counts as not ready.
// The pending loss is not forgotten when DSR returns: a later loss takes effect at
// the old deadline, at once if that has passed.
bool Printer::PollSerial() {
  ModemStatus status;
  bool dsr = printerPort_->GetModemStatus(&status) && status.dsr;  // a failed read: DSR off
  if (dsr) {
    bool changed = printerReady == 0;
    printerReady = 1;
    return changed;
  }
  if (printerReady != 1) {
    dsrLostPending = false;
    return false;
  }
  Tick now = clock_.Now();
  if (!dsrLostPending) {
    dsrLostPending = true;
    dsrLostDue = DeadlineAfter(now, kDsrLossHoldOffMs);
    return false;
  }
  if (!DeadlinePassed(now, dsrLostDue)) return false;
  printerReady = 0;
  dsrLostPending = false;
  return true;
}

bool Printer::PollPrinterReady() {
  if (!IsOpenDevice(printerPort_)) return false;
  return parallel_ ? PollParallel() : PollSerial();
}

}  // namespace pxterm
