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
  // The 513th byte is dropped and sets the flag. Nothing clears it again, so SendReply will refuse
  // this buffer whatever is added later.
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
  // The wider type lets the most negative int change sign without overflow.
  long long v = value;
  if (v < 0) {
    Add('-');
    v = -v;
  }
  // Digits come out lowest first and are added from the end: 120 is stored as '0', '2', '1' and
  // sent as "120". The test sits after the body so that 0 still gives one digit.
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && count < 12);
  while (count > 0) Add(digits[--count]);
}

// Here rows_ and cols_ are still 0 and no callouts are linked, so Reset clears no cells and only
// sets state. Bind and then Initialise must follow before the session has a geometry.
Session::Session() { Reset(); }

void Session::Bind(int index, ParameterRecord* parameterSet, char* tabStopRow,
                   SessionCallouts* calls) {
  index_ = index;
  params_ = parameterSet;
  tabStops_ = tabStopRow;
  callouts_ = calls;
  bound_ = params_ != nullptr && tabStops_ != nullptr && callouts_ != nullptr;
  // Only a bound session leaves the ground state.
  if (!bound_) parser_.state = ParserState::Ground;
}

void Session::SetParamValue(int number, int value) {
  if (params_ == nullptr || number < 0 || number >= kParameterCount) return;
  params_[number].value = value;
}

void Session::Initialise() {
  // Before Bind, ParamValue answers 0, which selects 24 rows. The height must be set first,
  // because both margin resets and the cursor clamp below use it.
  rows_ = RowsForPageSetting(ParamValue(Param::PageRows));
  cols_ = kUsedColumns;
  margins_.Reset(rows_);
  cursor_.statusLineActive = 0;
  ResetModes();
  ResetCharacterSets();
  marks_.lastTransmitRow = 0;
  marks_.lastTransmitCol = 0;
  // A smaller page than before must not leave the cursor below it.
  cursor_.row = Clamp(cursor_.row, 0, rows_ - 1);
  cursor_.col = Clamp(cursor_.col, 0, cols_ - 1);
}

void Session::Reset() {
  redrawAll = 1;
  // These are the lines of the five pages only; the status line, stored after them, keeps its
  // cells.
  for (int line = 0; line < kPageCount * kPageLines; ++line) ClearLine(line, 0, cols_ - 1);
  rendition_ = CellAttributes{};
  cursor_.col = cursor_.row = cursor_.page = 0;
  marks_.lastTransmitRow = marks_.lastTransmitCol = 0;
  parser_.state = ParserState::Ground;
  margins_.Reset(rows_);  // before the first Initialise the geometry is still zero
  modes_.originMode = 0;
  cursor_.statusLineActive = 0;
  // The display shows the page from its first row again.
  if (callouts_ != nullptr) callouts_->ResetView(index_);
  // Insert mode, the keyboard lock and the saved cursor survive a Reset; Initialise clears them
  // through ResetModes.
  ResetCharacterSets();
}

// G1 holds the DEC special graphics ('0'), the others ASCII ('B').
void Session::ResetCharacterSets() {
  charsets_.gSet[0] = 'B';
  charsets_.gSet[1] = '0';
  charsets_.gSet[2] = 'B';
  charsets_.gSet[3] = 'B';
  charsets_.glIndex = 0;
  charsets_.grIndex = 1;
  charsets_.singleShift = 0;
  // This must follow the changes to gSet and glIndex, since StoreCharacter reads the kept drawing
  // set and CheckInvariants compares it with the designation.
  RefreshGlDrawingSet();
}

// Line feed/new line, trim, full-page transmit and a pending transmit request are not touched here
// and keep their values across Initialise.
void Session::ResetModes() {
  cursor_.wrapPending = 0;
  modes_.insertMode = 0;
  modes_.originMode = 0;
  modes_.keyboardLocked = 0;
  modes_.guardedAreaTransfer = 1;
  modes_.erasureMode = 1;
  modes_.multipleAreaTransfer = 1;
  modes_.selectedAreaTransfer = 1;
  modes_.transmitOnKey = 1;
  modes_.privateMode16 = 1;
  modes_.lineTransmit = 0;
  // These two modes live in the parameter set, so on an unbound session the calls do nothing.
  SetParamValue(Param::DecMode53, 0);
  SetParamValue(Param::TransferTermination, 0);
  margins_.Reset(rows_);
  rendition_ = CellAttributes{};
  modes_.printerControllerOn = 0;
  savedCursor_ = SavedCursor{};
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
  // The mark tells the renderer that the target cell needs repainting; writing through At alone
  // does not set it here.
  store_.SetMark(toLine, toColumn, kMarkChanged);
}

void Session::CopyCells(int line, int fromColumn, int toColumn, int count) {
  if (line < 0 || line >= kStoreLines || count <= 0) return;
  // A range that leaves the store is refused whole, not clipped. An empty move, as when
  // InsertChars runs in the last column, has already returned above.
  if (fromColumn < 0 || toColumn < 0 || fromColumn + count > kStoreColumns ||
      toColumn + count > kStoreColumns)
    return;
  store_.MoveCells(line, fromColumn, toColumn, count);
}

void Session::MoveCursorTo(int row, int column) {
  // With no rows yet the upper limit is 0 rather than -1, so the cursor stays at row 0.
  cursor_.row = Clamp(row, 0, rows_ > 0 ? rows_ - 1 : 0);
  SetCursorColumn(column);
}

void Session::SetCursorColumn(int column) {
  cursor_.col = Clamp(column, 0, cols_ > 0 ? cols_ - 1 : 0);
}

// ClearCell over a column range at once.
void Session::ClearLine(int line, int fromColumn, int toColumn) {
  if (line < 0 || line >= kStoreLines) return;
  // The limits reach one past each end so that a range wholly outside becomes empty instead of
  // hitting an edge cell. With 80 columns, a start of 85 gives first 80 against a last of at most
  // 79, and nothing is cleared.
  const int first = Clamp(fromColumn, 0, cols_);
  const int last = Clamp(toColumn, -1, cols_ - 1);
  if (first > last) return;
  store_.Blank(line, first, last - first + 1);
}

void Session::ClearRows(int firstRow, int lastRow) {
  // Same scheme as ClearLine: a first row below the page gives rows_, which exceeds any last row,
  // so the loop does not run.
  const int first = Clamp(firstRow, 0, rows_);
  const int last = Clamp(lastRow, -1, rows_ - 1);
  for (int row = first; row <= last; ++row) ClearLine(PageLine(row), 0, cols_ - 1);
}

void Session::SendToHost(const char* bytes, int length) {
  if (callouts_ == nullptr || bytes == nullptr || length <= 0) return;
  // The log must come directly after the write with the same bytes; RecordingCallouts joins such a
  // pair into one reply line.
  callouts_->WriteToPort(index_, bytes, length);
  callouts_->LogTransmitted(index_, bytes, length);
}

void Session::SendReply(const ReplyBuffer& reply) {
  if (reply.Overflowed()) return;
  SendToHost(reply.Data(), reply.Length());
}

const char* Session::CheckInvariants() const {
  // Geometry is checked first because the later tests compare against rows_ and cols_. A session
  // that was never initialised fails here with 0 rows.
  if (rows_ < 1 || rows_ > 50 || rows_ > kPageLines) return "rows outside 1..50";
  if (cols_ != kUsedColumns) return "cols is not 80";
  if (cursor_.page < 0 || cursor_.page >= kPageCount) return "page outside 0..4";
  if (cursor_.row < 0 || cursor_.row >= rows_) return "cursor row outside the page";
  if (cursor_.col < 0 || cursor_.col >= cols_) return "cursor column outside the line";
  if (cursor_.wrapPending > 1) return "wrapPending neither 0 nor 1";
  // wrapRow has a meaning only while a wrap is armed, so a stale value is otherwise accepted.
  if (cursor_.wrapPending && (cursor_.wrapRow < 0 || cursor_.wrapRow >= rows_))
    return "wrap row outside the page";
  for (int p = 0; p < kPageCount; ++p) {
    // A one-row region passes here, although SetMargins itself accepts only a top above its
    // bottom.
    if (margins_.top[p] < 0 || margins_.top[p] > margins_.bottom[p] || margins_.bottom[p] >= rows_)
      return "margins out of order or outside the page";
  }
  if (charsets_.glIndex < 0 || charsets_.glIndex > 3) return "glIndex outside 0..3";
  // Catches a designation or GL index that was changed without refreshing the kept drawing set.
  if (charsets_.glDrawingSet != DrawingSet(charsets_.gSet[charsets_.glIndex]))
    return "GL's drawing set is not its designation's";
  if (charsets_.grIndex < 1 || charsets_.grIndex > 3) return "grIndex outside 1..3";
  if (charsets_.singleShift < 0 || charsets_.singleShift > 3) return "singleShift outside 0..3";
  if (parser_.digitCount1 < 0 || parser_.digitCount1 > kMaxDigits)
    return "digitCount1 outside 0..4";
  if (parser_.digitCount2 < 0 || parser_.digitCount2 > kMaxDigits)
    return "digitCount2 outside 0..4";
  // Four digits, the most AppendDigit accepts, make at most 9999.
  if (parser_.number1 < 0 || parser_.number1 > 9999 || parser_.number2 < 0 ||
      parser_.number2 > 9999)
    return "a parameter outside 0..9999";
  // EndListParameter stops filing at 16 entries, which leaves the last of the 17 places for the
  // value that ends the sequence.
  if (parser_.paramListCount < 0 || parser_.paramListCount > kParamListSize)
    return "paramListCount outside its list";
  return "";
}

const char* Session::CheckStoreInvariants() const {
  const char* broken = CheckInvariants();
  // The store's marks are scanned only when the cheaper state checks have passed.
  return broken[0] != '\0' ? broken : store_.CheckMarks();
}

}  // namespace pxterm
