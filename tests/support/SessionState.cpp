// Field-by-field comparison of two sessions for the tests and the fuzz target.
#include "support/SessionState.h"

#include <algorithm>
#include <cstring>

#include "setup/TabStopTable.h"

namespace pxterm {
namespace {

template <typename T>
bool SameArray(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Scalars(const Session& a, const Session& b) {
  const struct {
    const char* name;
    long long a, b;
  } fields[] = {
      {"cols", a.cols, b.cols}, {"rows", a.rows, b.rows},
      {"redrawAll", a.redrawAll, b.redrawAll},
      {"cursorCol", a.cursorCol, b.cursorCol}, {"cursorRow", a.cursorRow, b.cursorRow},
      {"page", a.page, b.page}, {"wrapPending", a.wrapPending, b.wrapPending},
      {"wrapRow", a.wrapRow, b.wrapRow}, {"statusLineActive", a.statusLineActive, b.statusLineActive},
      {"viewTop", a.viewTop, b.viewTop}, {"originMode", a.originMode, b.originMode},
      {"insertMode", a.insertMode, b.insertMode}, {"keyboardLocked", a.keyboardLocked, b.keyboardLocked},
      {"lineFeedNewLine", a.lineFeedNewLine, b.lineFeedNewLine},
      {"guardedAreaTransfer", a.guardedAreaTransfer, b.guardedAreaTransfer},
      {"multipleAreaTransfer", a.multipleAreaTransfer, b.multipleAreaTransfer},
      {"selectedAreaTransfer", a.selectedAreaTransfer, b.selectedAreaTransfer},
      {"erasureMode", a.erasureMode, b.erasureMode},
      {"fullPageTransmit", a.fullPageTransmit, b.fullPageTransmit},
      {"lineTransmit", a.lineTransmit, b.lineTransmit}, {"trimTransmit", a.trimTransmit, b.trimTransmit},
      {"transmitOnKey", a.transmitOnKey, b.transmitOnKey},
      {"privateMode16", a.privateMode16, b.privateMode16},
      {"printerControllerOn", a.printerControllerOn, b.printerControllerOn},
      {"transmitRequested", a.transmitRequested, b.transmitRequested},
      {"glIndex", a.glIndex, b.glIndex}, {"grIndex", a.grIndex, b.grIndex},
      {"singleShift", a.singleShift, b.singleShift},
      {"savedCursor.row", a.savedCursor.row, b.savedCursor.row},
      {"savedCursor.col", a.savedCursor.col, b.savedCursor.col},
      {"selectStartRow", a.selectStartRow, b.selectStartRow},
      {"selectStartCol", a.selectStartCol, b.selectStartCol},
      {"parserState", static_cast<int>(a.parserState), static_cast<int>(b.parserState)},
      {"number1", a.number1, b.number1}, {"digitCount1", a.digitCount1, b.digitCount1},
      {"number2", a.number2, b.number2}, {"digitCount2", a.digitCount2, b.digitCount2},
      {"paramListCount", a.paramListCount, b.paramListCount},
      {"lastTransmitRow", a.lastTransmitRow, b.lastTransmitRow},
      {"lastTransmitCol", a.lastTransmitCol, b.lastTransmitCol},
  };
  for (const auto& field : fields) {
    if (field.a != field.b) {
      return std::string(field.name) + " " + std::to_string(field.a) + " vs " + std::to_string(field.b);
    }
  }
  return "";
}

std::string Arrays(const Session& a, const Session& b) {
  const char* store = a.StoreDifference(b);
  if (store[0] != '\0') return store;
  if (!SameArray(a.topMargin, b.topMargin)) return "topMargin";
  if (!SameArray(a.bottomMargin, b.bottomMargin)) return "bottomMargin";
  if (!SameArray(a.gSet, b.gSet)) return "gSet";
  if (!SameArray(a.rendition, b.rendition)) return "rendition";
  if (!SameArray(a.savedCursor.rendition, b.savedCursor.rendition)) return "saved rendition";
  if (!std::equal(a.paramList, a.paramList + a.paramListCount, b.paramList)) return "paramList";
  if (std::memcmp(a.tabStops, b.tabStops, kTabColumns) != 0) return "tab stops";
  for (int number = 0; number < kParameterCount; ++number) {
    if (a.params[number].value != b.params[number].value ||
        a.params[number].text != b.params[number].text) {
      return "parameter " + std::to_string(number);
    }
  }
  return "";
}

}  // namespace

std::string DifferenceBetween(const Session& a, const Session& b) {
  std::string difference = Scalars(a, b);
  return difference.empty() ? Arrays(a, b) : difference;
}

}  // namespace pxterm
