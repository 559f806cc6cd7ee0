// The current page of a session as plain text (see ScreenText.h).

#include "emulation/ScreenText.h"

#include <cstdio>

#include "emulation/Session.h"

namespace pxterm {

std::string LineText(const Session& session, int line) {
  std::string text;
  // An out-of-range line gives the same empty text as a blank one, so the result cannot tell them
  // apart.
  if (line < 0 || line >= kStoreLines) return text;
  for (int column = 0; column < session.Cols(); ++column) {
    const std::uint8_t c = session.CellAt(line, column).character;
    text.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScreenText(const Session& session) {
  std::string out;
  for (int row = 0; row < session.Rows(); ++row) {
    // PageLine starts from the cursor's page, so the dump follows the page being written.
    out += LineText(session, session.PageLine(row));
    out += '\n';
  }
  char cursor[80];
  // The page stays 0-based here: a cursor at home on the first page prints "cursor 1 1 page 0".
  std::snprintf(cursor, sizeof cursor, "cursor %d %d page %d\n", session.Cursor().row + 1,
                session.Cursor().col + 1, session.Cursor().page);
  out += cursor;
  return out;
}

}  // namespace pxterm
