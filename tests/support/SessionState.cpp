// Two sessions compared group by group for the tests and the fuzz target: each
// group of the session's state compares itself, so the comparison cannot fall
// behind the class; the cell store, the parameter set and the tab-stop row the
// session is bound to are compared here.
#include "support/SessionState.h"

#include <cstring>

#include "setup/TabStopTable.h"

namespace pxterm {
namespace {

std::string Groups(const Session& a, const Session& b) {
  if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) return "geometry";
  if (a.redrawAll != b.redrawAll) return "redrawAll";
  if (a.Cursor() != b.Cursor()) return "cursor";
  if (a.Margins() != b.Margins()) return "margins";
  if (a.Modes() != b.Modes()) return "modes";
  if (a.Charsets() != b.Charsets()) return "character sets";
  if (a.Rendition() != b.Rendition()) return "rendition";
  if (a.Saved() != b.Saved()) return "saved cursor";
  if (a.Parser() != b.Parser()) return "parser";
  if (a.Marks() != b.Marks()) return "transmit marks";
  return "";
}

std::string Bindings(const Session& a, const Session& b) {
  if (a.SessionIndex() != b.SessionIndex()) return "session index";
  if ((a.TabStops() == nullptr) != (b.TabStops() == nullptr) ||
      (a.Params() == nullptr) != (b.Params() == nullptr)) {
    return "bound to nothing";
  }
  if (a.TabStops() != nullptr && std::memcmp(a.TabStops(), b.TabStops(), kTabColumns) != 0) {
    return "tab stops";
  }
  for (int number = 0; a.Params() != nullptr && number < kParameterCount; ++number) {
    if (a.Params()[number].value != b.Params()[number].value ||
        a.Params()[number].text != b.Params()[number].text) {
      return "parameter " + std::to_string(number);
    }
  }
  return "";
}

}  // namespace

std::string DifferenceBetween(const Session& a, const Session& b) {
  std::string difference = Groups(a, b);
  if (difference.empty()) difference = a.StoreDifference(b);
  return difference.empty() ? Bindings(a, b) : difference;
}

}  // namespace pxterm
