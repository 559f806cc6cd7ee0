// The texts of a session's indicator line: the cursor position with its page, the
// printer route with the session number or "HOLD".
#pragma once

#include "emulation/Session.h"

namespace pxterm {

struct StatusInputs;

constexpr int kPositionTextLength = 9;

// Page character, two spaces, two row characters, ':' and three column characters,
// for a page from 0 and a row and column from 1 as shown.
void FormatPositionText(int page, int row, int column, char (&out)[kPositionTextLength + 1]);
// The session's cursor, its row counted from the top margin in origin mode.
void FormatPositionText(const Session& s, char (&out)[kPositionTextLength + 1]);

// "PRNT:NONE  SES1" and its kin, for session index 0 or 1.
void FormatRouteText(const Session& s, const StatusInputs& inputs, int sessionIndex,
                     char (&out)[32]);

}  // namespace pxterm
