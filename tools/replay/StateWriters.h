// What pxterm-replay prints about a session after the last byte: the current
// page as plain text (--screen, ScreenText) or the whole state as one JSON object
// (--json). Everything is read from the session's own state, and what it asked of
// the terminal (replies, prints, bells, a reset) from the recorder of its calls.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "emulation/ScreenText.h"
#include "emulation/Session.h"

namespace pxterm {

// What the session asked of the rest of the terminal while it was fed.
struct ReplayCalls {
  std::string replies;                         // every byte sent to the host, in order
  std::vector<std::pair<int, int>> printed;    // storage lines first..last of each print
  int bells = 0;
  bool resetRequested = false;  // a host asked for a reset (RIS)
};

std::string StateJson(const Session& session, const ReplayCalls& calls);

// A JSON string literal of bytes; bytes outside printable ASCII become \u00XX.
std::string JsonString(const std::string& bytes);

}  // namespace pxterm
