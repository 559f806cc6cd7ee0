// Session callouts that only paint: the emulator's scroll painter and fast blank go
// to a Display, everything else (host port, logs, printer, bell) is dropped. For
// running the emulator and the display alone: display tests, screenshots of
// replayed output and the display benchmark.
#pragma once

#include "display/Display.h"
#include "emulation/SessionCallouts.h"

namespace pxterm {

class PaintingCallouts : public SessionCallouts {
 public:
  void WriteToPort(int, const char*, int) override {}
  void LogTransmitted(int, const char*, int) override {}
  void PrintRows(int, int, int) override {}
  bool ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) override {
    return display->ScrollPaint(sessionIndex, count, firstRow, lastRow);
  }
  void FastBlank(int sessionIndex, int firstRow, int rowCount) override {
    display->FastBlank(sessionIndex, firstRow, rowCount);
  }
  void RingBell(int) override {}
  void ResetTerminal(int) override {}
  void ResetView(int sessionIndex) override {
    if (display != nullptr) display->ResetView(sessionIndex);
  }
  bool PrinterReady(int) override { return true; }
  Display* display = nullptr;
};

}  // namespace pxterm
