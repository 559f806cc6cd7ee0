// The session's store and its primitives: construction, binding, initialise and
// reset, the cell operations every control function uses, the clamped cursor
// helpers, the reply path to the host and the invariant check.
#include "emulation/Session.h"

#include <cstring>
#include <type_traits>

namespace pxterm {

namespace {

// Cells are cleared and moved as raw bytes: a zero byte is a zero field.
static_assert(std::is_trivially_copyable<CellAttributes>::value, "cells move as bytes");
static_assert(sizeof(CellAttributes) == 8, "eight one-byte fields, no padding");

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
}

void Session::SetParamValue(int number, int value) {
  if (params == nullptr || number < 0 || number >= kParameterCount) return;
  params[number].value = value;
}

void Session::Initialise() {
  rows = RowsForPageSetting(ParamValue(Param::PageRows));
  cols = kUsedColumns;
  resetRequested = 0;
  lineScrolled = 0;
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

void Session::ClearCell(int line, int column) {
  if (line < 0 || line >= kStoreLines || column < 0 || column >= kStoreColumns) return;
  const int i = CellIndex(line, column);
  cellChar[i] = ' ';
  cellAttr[i] = CellAttributes{};
  cellSet[i] = kSetNormal;
  cellMark[i] = kMarkChanged;
}

void Session::CopyCell(int fromLine, int fromColumn, int toLine, int toColumn) {
  if (fromLine < 0 || fromLine >= kStoreLines || fromColumn < 0 || fromColumn >= kStoreColumns)
    return;
  if (toLine < 0 || toLine >= kStoreLines || toColumn < 0 || toColumn >= kStoreColumns) return;
  const int from = CellIndex(fromLine, fromColumn);
  const int to = CellIndex(toLine, toColumn);
  cellChar[to] = cellChar[from];
  cellSet[to] = cellSet[from];
  cellAttr[to] = cellAttr[from];
  cellMark[to] = kMarkChanged;
}

void Session::CopyLines(int fromLine, int toLine, int count) {
  if (!MoveLines(fromLine, toLine, count)) return;
  for (int k = 0; k < count; ++k) MarkLine(toLine + k, kMarkChanged);
}

// One copy per array and line, marks untouched. The lines are taken in the
// order that never overwrites a line still to be read, so the result is that
// of CopyCell run over the lines in that order.
bool Session::MoveLines(int fromLine, int toLine, int count) {
  if (count <= 0 || fromLine == toLine) return false;
  if (fromLine < 0 || toLine < 0 || fromLine + count > kStoreLines || toLine + count > kStoreLines)
    return false;
  // Left to the library's copy, which outruns inlined moves at these sizes.
  const int width = cols;
  const int step = toLine < fromLine ? 1 : -1;
  const int first = step > 0 ? 0 : count - 1;
  for (int k = 0, offset = first; k < count; ++k, offset += step) {
    const int from = CellIndex(fromLine + offset, 0);
    const int to = CellIndex(toLine + offset, 0);
    std::memcpy(cellChar + to, cellChar + from, width);
    std::memcpy(cellSet + to, cellSet + from, width);
    std::memcpy(cellAttr + to, cellAttr + from, width * sizeof(CellAttributes));
  }
  return true;
}

void Session::CopyCells(int line, int fromColumn, int toColumn, int count) {
  if (line < 0 || line >= kStoreLines || count <= 0) return;
  if (fromColumn < 0 || toColumn < 0 || fromColumn + count > kStoreColumns ||
      toColumn + count > kStoreColumns)
    return;
  const int from = CellIndex(line, fromColumn);
  const int to = CellIndex(line, toColumn);
  std::memmove(cellChar + to, cellChar + from, count);
  std::memmove(cellSet + to, cellSet + from, count);
  std::memmove(cellAttr + to, cellAttr + from, count * sizeof(CellAttributes));
  std::memset(cellMark + to, kMarkChanged, count);
}

void Session::MoveCursorTo(int row, int column) {
  cursorRow = Clamp(row, 0, rows > 0 ? rows - 1 : 0);
  SetCursorColumn(column);
}

void Session::SetCursorColumn(int column) {
  cursorCol = Clamp(column, 0, cols > 0 ? cols - 1 : 0);
}

void Session::MarkLine(int line, std::uint8_t mark) {
  if (line < 0 || line >= kStoreLines) return;
  if (cols > 0) std::memset(cellMark + CellIndex(line, 0), mark, cols);
}

// ClearCell over a column range in one pass per array.
void Session::ClearLine(int line, int fromColumn, int toColumn) {
  if (line < 0 || line >= kStoreLines) return;
  const int first = Clamp(fromColumn, 0, cols);
  const int last = Clamp(toColumn, -1, cols - 1);
  if (first > last) return;
  const int i = CellIndex(line, first);
  const int count = last - first + 1;
  std::memset(cellChar + i, ' ', count);
  std::memset(cellSet + i, kSetNormal, count);
  std::memset(static_cast<void*>(cellAttr + i), 0, count * sizeof(CellAttributes));
  std::memset(cellMark + i, kMarkChanged, count);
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

int Session::ParseNumber(const char* characters, int count) {
  int value = 0;
  for (int i = 0; i < count && i < kDigitBufferSize; ++i) {
    const char c = characters[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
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
  if (grIndex < 1 || grIndex > 3) return "grIndex outside 1..3";
  if (singleShift < 0 || singleShift > 3) return "singleShift outside 0..3";
  if (digitCount1 < 0 || digitCount1 > kDigitBufferSize) return "digitCount1 outside its buffer";
  if (digitCount2 < 0 || digitCount2 > kDigitBufferSize) return "digitCount2 outside its buffer";
  if (paramListCount < 0 || paramListCount > kParamListSize) return "paramListCount outside its list";
  return "";
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// The top bit of each byte of the result is set where the byte of x is 0.
std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = kEveryByte * 0x7F;
  return ~(((x & low7) + low7) | x | low7);
}

// Eight marks at a time: each must be 'x', ' ' or 0 (a line never written).
bool MarksValid(std::uint64_t marks) {
  const std::uint64_t valid =
      ZeroBytes(marks) | ZeroBytes(marks ^ (kEveryByte * kMarkChanged)) |
      ZeroBytes(marks ^ (kEveryByte * kMarkPainted));
  return valid == kEveryByte * 0x80;
}

}  // namespace

// Reads the store eight bytes at a time: the fuzzer runs this after every input
// in an unoptimised build, where a byte-by-byte scan costs more than the input.
const char* Session::CheckStoreInvariants() const {
  const char* broken = CheckInvariants();
  if (broken[0] != '\0') return broken;
  static_assert(kStoreCells % 4 == 0, "the tail below is at most one half word");
  int i = 0;
  for (; i + 8 <= kStoreCells; i += 8) {
    std::uint64_t marks, selected;
    std::memcpy(&marks, cellMark + i, 8);
    std::memcpy(&selected, cellSelected + i, 8);
    if (!MarksValid(marks)) return "a mark other than 'x' or ' '";
    if ((selected & ~kEveryByte) != 0) return "a selected mark other than 0 or 1";
  }
  for (; i < kStoreCells; ++i) {
    const std::uint8_t m = cellMark[i];
    if (m != kMarkChanged && m != kMarkPainted && m != 0) return "a mark other than 'x' or ' '";
    if (cellSelected[i] > 1) return "a selected mark other than 0 or 1";
  }
  return "";
}

}  // namespace pxterm
