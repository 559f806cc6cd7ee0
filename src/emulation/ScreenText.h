// The current page of a session as plain text: one line per row with trailing
// spaces removed, then "cursor ROW COL page PAGE" (row and column from 1). The
// replay tool's --screen output and the terminal's screen dumps; tests read rows
// with LineText.
#pragma once

#include <string>

namespace pxterm {

class Session;

std::string ScreenText(const Session& session);

// The used columns of one storage line (page x 52 + row, 260 = status line) as
// text, trailing spaces removed; control codes, and cells never written, show as
// spaces.
std::string LineText(const Session& session, int line);

}  // namespace pxterm
