// The current page of a session as plain text: one line per row with trailing
// spaces removed, then "cursor ROW COL page PAGE" (row and column from 1). The
// replay tool's --screen output and the terminal's screen dumps.
#pragma once

#include <string>

namespace pxterm {

class Session;

std::string ScreenText(const Session& session);

}  // namespace pxterm
