// Printing screen lines of a session on the printer the port routing chose, and the
// printer's readiness: a parallel printer is ready while it has paper, a serial
// printer while it asserts DSR (with a 10 s grace before DSR loss counts).
#pragma once

#include <cstdint>

#include "platform/Clock.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class BoardIo;
class Device;
class Session;

constexpr std::uint32_t kDsrLossHoldOffMs = 10000;

class Printer {
 public:
  Printer(Session& session1, Session& session2, const ParameterSet& parameters,
          BoardIo& board, Clock& clock);

  // The printer device chosen by the port routing (null or a closed device: no
  // printer), and whether it is the parallel port.
  void SetPrinterPort(Device* device, bool parallel);
  Device* PrinterPort() const { return printerPort_; }
  bool PrinterIsParallel() const { return parallel_; }

  // Prints storage lines first..last (page x 52 + row, 260 = status line) of
  // session index 0 or 1, without trailing spaces, each ended by CR LF; a form feed
  // follows the whole job when the session's print form feed setting is 1. A job
  // the printer does not take whole is said on standard error when it is the first
  // to fail, and the bytes lost when a job is taken whole again.
  void PrintRows(int sessionIndex, int first, int last);

  // Polls readiness; returns true when printerReady changed, so that the caller
  // refreshes both status lines.
  bool PollPrinterReady();

  int printerReady = 0;
  bool dsrLostPending = false;
  Tick dsrLostDue = 0;

 private:
  int PrintLineParallel(const std::uint8_t* text, int length);
  int PrintLineSerial(const std::uint8_t* text, int length);
  void NoteJob(int lost, int error);
  bool PollParallel();
  bool PollSerial();

  Session* sessions_[2];
  const ParameterSet& parameters_;
  BoardIo& board_;
  Clock& clock_;
  Device* printerPort_ = nullptr;
  bool parallel_ = false;
  bool failing_ = false;         // a job was not taken whole; said, until one is
  std::uint64_t bytesLost_ = 0;  // bytes not taken since printing started failing
};

}  // namespace pxterm
