// A SessionCallouts that records every call as one text line, for tests and the
// replay tool. Bytes are written with the byte escapes of ByteEscapes.h (ESC as \e,
// CR \r, LF \n, TAB \t, backslash doubled, other bytes \xHH). A port write directly
// followed by the log of the same bytes (what SendToHost does) is one "reply" line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "emulation/SessionCallouts.h"

namespace pxterm {

class RecordingCallouts : public SessionCallouts {
 public:
  void WriteToPort(int sessionIndex, const char* bytes, int length) override;
  void LogTransmitted(int sessionIndex, const char* bytes, int length) override;
  void PrintRows(int sessionIndex, int firstLine, int lastLine) override;
  bool ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) override;
  void FastBlank(int sessionIndex, int firstRow, int rowCount) override;
  void RingBell(int sessionIndex) override;
  void ResetTerminal(int sessionIndex) override;
  // Not recorded: every session is reset before its first byte.
  void ResetView(int) override {}
  bool PrinterReady(int sessionIndex) override;

  // Answers the recorder gives.
  bool printerReady = true;
  bool painted = true;  // ScrollPaint's answer: every moved row may be marked painted

  // What was recorded. Lines of session 1 (index 1) start with "s1 ".
  std::vector<std::string> calls;
  std::string replies;  // every byte written to the host port, in order
  std::vector<std::pair<int, int>> prints;  // first and last storage line
  int bells = 0;
  int resets = 0;  // resets of the terminal a host asked for

  void Clear();

 private:
  void Record(int sessionIndex, const std::string& line);
  int lastPortIndex = -1;  // index in calls of a port line a log may turn into a reply
  std::string lastPortBytes;
};

}  // namespace pxterm
