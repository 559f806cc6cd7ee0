// The session's store and its primitives: construction, binding, initialise and
// reset, the cell operations every control function uses, the clamped cursor
// helpers, the reply path to the host and the invariant check.
#include "emulation/Session.h"

namespace pxterm {

namespace {

// Page heights selected by PageRows; any other value gives 50.
int RowsForPageSetting(int setting) {
  switch (setting) {
    case 0: return 24;
    case 1: return 25;
    case 2: return 42;
    case 3: return 43;
    case 4: return 48;
    default: return 50;
  }
}

}  // namespace

void ReplyBuffer::Add(char c) {
  if (length >= kCapacity) {
    overflowed = true;
    return;
  }
  bytes[length++] = c;
}

void ReplyBuffer::Add(const char* text) {
  while (*text != '\0') Add(*text++);
}

void ReplyBuffer::AddNumber(int value) {
  char digits[12];
  int count = 0;
  long long v = value;
  if (v < 0) {
    Add('-');
    v = -v;
  }
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && count < 12);
  while (count > 0) Add(digits[--count]);
}

Session::Session() { Reset(); }

void Session::Bind(int index, ParameterRecord* parameterSet, char* tabStopRow,
                   SessionCallouts* calls) {
  sessionIndex = index;
  params = parameterSet;
  tabStops = tabStopRow;
  callouts = calls;
  bound_ = params != nullptr && tabStops != nullptr && callouts != nullptr;
  // Only a bound session leaves the ground state.
  if (!bound_) parserState = ParserState::Ground;
}

void Session::SetParamValue(int number, int value) {
  if (params == nullptr || number < 0 || number >= kParameterCount) return;
  params[number].value = value;
}

void Session::Initialise() {
  rows = RowsForPageSetting(ParamValue(Param::PageRows));
  cols = kUsedColumns;
  for (int p = 0; p < kPageCount; ++p) {
    topMargin[p] = 0;
    bottomMargin[p] = rows - 1;
  }
  statusLineActive = 0;
  ResetModes();
  ResetCharacterSets();
  lastTransmitRow = 0;
  lastTransmitCol = 0;
  // A smaller page than before must not leave the cursor below it.
  cursorRow = Clamp(cursorRow, 0, rows - 1);
  cursorCol = Clamp(cursorCol, 0, cols - 1);
}

void Session::Reset() {
  redrawAll = 1;
  for (int line = 0; line < kPageCount * kPageLines; ++line) ClearLine(line, 0, cols - 1);
  rendition = CellAttributes{};
  cursorCol = cursorRow = page = 0;
  lastTransmitRow = lastTransmitCol = 0;
  parserState = ParserState::Ground;
  for (int p = 0; p < kPageCount; ++p) {
    topMargin[p] = 0;
    // Before the first Initialise the geometry is still zero.
    bottomMargin[p] = rows > 0 ? rows - 1 : 0;
  }
  originMode = 0;
  statusLineActive = 0;
  viewTop = 0;
  ResetCharacterSets();
}

// G1 holds the DEC special graphics ('0'), the others ASCII ('B').
void Session::ResetCharacterSets() {
  gSet[0] = 'B';
  gSet[1] = '0';
  gSet[2] = 'B';
  gSet[3] = 'B';
  glIndex = 0;
  grIndex = 1;
  singleShift = 0;
  RefreshGlDrawingSet();
}

void Session::ResetModes() {
  wrapPending = 0;
  insertMode = 0;
  originMode = 0;
  keyboardLocked = 0;
  guardedAreaTransfer = 1;
  erasureMode = 1;
  multipleAreaTransfer = 1;
  selectedAreaTransfer = 1;
  transmitOnKey = 1;
  privateMode16 = 1;
  lineTransmit = 0;
  SetParamValue(Param::DecMode53, 0);
  SetParamValue(Param::TransferTermination, 0);
  for (int p = 0; p < kPageCount; ++p) {
    topMargin[p] = 0;
    bottomMargin[p] = rows > 0 ? rows - 1 : 0;
  }
  rendition = CellAttributes{};
  printerControllerOn = 0;
  savedCursor = SavedCursor{};
}

// Every cell primitive checks its line and columns: the store is never indexed
// outside itself, whatever a caller computed.
namespace {

bool InStore(int line, int column) {
  return line >= 0 && line < kStoreLines && column >= 0 && column < kStoreColumns;
}

}  // namespace

void Session::ClearCell(int line, int column) {
  if (InStore(line, column)) store_.Blank(line, column, 1);
}

void Session::CopyCell(int fromLine, int fromColumn, int toLine, int toColumn) {
  if (!InStore(fromLine, fromColumn) || !InStore(toLine, toColumn)) return;
  Cell& to = store_.At(toLine, toColumn);
  to = store_.At(fromLine, fromColumn);
  store_.SetMark(toLine, toColumn, kMarkChanged);
}

void Session::CopyCells(int line, int fromColumn, int toColumn, int count) {
  if (line < 0 || line >= kStoreLines || count <= 0) return;
  if (fromColumn < 0 || toColumn < 0 || fromColumn + count > kStoreColumns ||
      toColumn + count > kStoreColumns)
    return;
  store_.MoveCells(line, fromColumn, toColumn, count);
}

void Session::MoveCursorTo(int row, int column) {
  cursorRow = Clamp(row, 0, rows > 0 ? rows - 1 : 0);
  SetCursorColumn(column);
}

void Session::SetCursorColumn(int column) {
  cursorCol = Clamp(column, 0, cols > 0 ? cols - 1 : 0);
}

// ClearCell over a column range at once.
void Session::ClearLine(int line, int fromColumn, int toColumn) {
  if (line < 0 || line >= kStoreLines) return;
  const int first = Clamp(fromColumn, 0, cols);
  const int last = Clamp(toColumn, -1, cols - 1);
  if (first > last) return;
  store_.Blank(line, first, last - first + 1);
}

void Session::ClearRows(int firstRow, int lastRow) {
  const int first = Clamp(firstRow, 0, rows);
  const int last = Clamp(lastRow, -1, rows - 1);
  for (int row = first; row <= last; ++row) ClearLine(PageLine(row), 0, cols - 1);
}

void Session::SendToHost(const char* bytes, int length) {
  if (callouts == nullptr || bytes == nullptr || length <= 0) return;
  callouts->WriteToPort(sessionIndex, bytes, length);
  callouts->LogTransmitted(sessionIndex, bytes, length);
}

void Session::SendReply(const ReplyBuffer& reply) {
  if (reply.Overflowed()) return;
  SendToHost(reply.Data(), reply.Length());
}

const char* Session::CheckInvariants() const {
  if (rows < 1 || rows > 50 || rows > kPageLines) return "rows outside 1..50";
  if (cols != kUsedColumns) return "cols is not 80";
  if (page < 0 || page >= kPageCount) return "page outside 0..4";
  if (cursorRow < 0 || cursorRow >= rows) return "cursor row outside the page";
  if (cursorCol < 0 || cursorCol >= cols) return "cursor column outside the line";
  if (wrapPending > 1) return "wrapPending neither 0 nor 1";
  if (wrapPending && (wrapRow < 0 || wrapRow >= rows)) return "wrap row outside the page";
  for (int p = 0; p < kPageCount; ++p) {
    if (topMargin[p] < 0 || topMargin[p] > bottomMargin[p] || bottomMargin[p] >= rows)
      return "margins out of order or outside the page";
  }
  if (glIndex < 0 || glIndex > 3) return "glIndex outside 0..3";
  if (glDrawingSet_ != DrawingSet(gSet[glIndex])) return "GL's drawing set is not its designation's";
  if (grIndex < 1 || grIndex > 3) return "grIndex outside 1..3";
  if (singleShift < 0 || singleShift > 3) return "singleShift outside 0..3";
  if (digitCount1 < 0 || digitCount1 > kMaxDigits) return "digitCount1 outside 0..4";
  if (digitCount2 < 0 || digitCount2 > kMaxDigits) return "digitCount2 outside 0..4";
  if (number1 < 0 || number1 > 9999 || number2 < 0 || number2 > 9999)
    return "a parameter outside 0..9999";
  if (paramListCount < 0 || paramListCount > kParamListSize) return "paramListCount outside its list";
  return "";
}

const char* Session::CheckStoreInvariants() const {
  const char* broken = CheckInvariants();
  return broken[0] != '\0' ? broken : store_.CheckMarks();
}

}  // namespace pxterm
