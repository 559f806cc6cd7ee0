// The forms in which pxterm-log prints a session's logs for a person: a line per
// line of text with its time (the control sequences shown as escapes, or taken
// out), or a hex dump of each run of bytes with its offsets. Received lines are
// marked "<", sent ones ">"; both streams are interleaved in time order.
#pragma once

#include <string>

#include "TimedLog.h"

namespace pxterm {

struct PrintStyle {
  bool sinceStart = false;  // times since the start instead of the local time
  bool strip = false;       // control sequences taken out instead of shown as escapes
};

std::string PrintLines(const TimedLog& log, const PrintStyle& style);
std::string PrintHex(const TimedLog& log, const PrintStyle& style);

// A line's bytes with control sequences (ESC and C1 introduced, strings to their
// end) and the other controls but TAB taken out; bytes from 0x80 shown as \xHH.
std::string StripControls(const std::string& bytes);

}  // namespace pxterm
