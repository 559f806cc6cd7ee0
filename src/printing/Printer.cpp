// Print jobs and printer readiness. The parallel printer takes one byte per write so
// that a stalled printer ends the job at the byte it refused; a serial printer takes
// each line in one write and its failures are not examined.
#include "printing/Printer.h"

#include "emulation/Session.h"
#include "hardware/BoardIo.h"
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

bool Printer::PrintLineParallel(const std::uint8_t* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (printerPort_->Write(text + i, 1) != 1) return false;
  }
  if (printerPort_->Write(&kCarriageReturn, 1) != 1) return false;
  return printerPort_->Write(&kLineFeed, 1) == 1;
}

void Printer::PrintLineSerial(const std::uint8_t* text, int length) {
  std::uint8_t line[kStoreColumns + 2];
  for (int i = 0; i < length; ++i) line[i] = text[i];
  line[length] = kCarriageReturn;
  line[length + 1] = kLineFeed;
  printerPort_->Write(line, length + 2);
}

void Printer::PrintRows(int sessionIndex, int first, int last) {
  if (sessionIndex != 0 && sessionIndex != 1) return;
  if (!IsOpenDevice(printerPort_)) return;
  if (parallel_ && printerReady != 1) return;
  const Session& session = *sessions_[sessionIndex];
  int cols =
      session.Cols() < 0 ? 0 : (session.Cols() > kStoreColumns ? kStoreColumns : session.Cols());
  if (first < 0) first = 0;
  if (last > kStoreLines - 1) last = kStoreLines - 1;
  for (int line = first; line <= last; ++line) {
    std::uint8_t text[kStoreColumns];
    int length = 0;
    for (int col = 0; col < cols; ++col) {
      text[col] = PrintableChar(session.CellAt(line, col).character);
      if (text[col] != ' ') length = col + 1;  // trailing spaces are never printed
    }
    if (parallel_) {
      if (!PrintLineParallel(text, length)) return;  // a stalled printer ends the job
    } else {
      PrintLineSerial(text, length);
    }
  }
  if (parameters_.Value(sessionIndex, Param::PrintFormFeed) == 1) printerPort_->Write(&kFormFeed, 1);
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
