// Sending screen contents to the host: selected-area marks (SSA, ESA), the block
// transmission of block mode, the line transmissions of media copy to host, the
// single character of ESC 5 and the transmit terminator. Screen transmissions go
// straight to the host port, line by line, and are not copied to the transmit log.
#include "emulation/Session.h"

namespace pxterm {

namespace {

// Terminator bytes by the transmit-terminator setting 0..5; 0 sends none.
constexpr char kTerminators[] = {0, 0x0C, 0x03, 0x04, 0x0D, 0x13};
constexpr int kTerminatorChoices = 6;

constexpr char kCarriageReturn = 0x0D;

}  // namespace

void Session::RequestTransmission() { modes_.transmitRequested = 1; }

void Session::StartSelectedArea() {  // SSA
  marks_.selectStartRow = cursor_.row;
  marks_.selectStartCol = cursor_.col;
}

// ESA marks from the start position to the end of the cursor's row; marks are only
// ever added, so several areas add up.
void Session::EndSelectedArea() {
  if (rows_ <= 0) return;
  const int firstRow = Clamp(marks_.selectStartRow, 0, rows_ - 1);
  const int lastRow = Clamp(cursor_.row, 0, rows_ - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    const int fromColumn = row == firstRow ? Clamp(marks_.selectStartCol, 0, cols_) : 0;
    for (int column = fromColumn; column < cols_; ++column) {
      store_.SetSelected(PageLine(row), column, 1);
    }
  }
}

// ESC 5: the host's answer to a transmit request made from the keyboard in block
// mode; otherwise it asks for the character under the cursor (on the page, even
// while the status line is active).
void Session::TransmitCursorCharacter() {
  if (TransmitsBlockOnRequest(ParamValue(Param::CommMode)) && modes_.transmitRequested) {
    TransmitBlock();
    modes_.transmitRequested = 0;
    return;
  }
  if (rows_ <= 0) return;
  const int row = Clamp(cursor_.row, 0, rows_ - 1);
  const int column = Clamp(cursor_.col, 0, cols_ - 1);
  std::uint8_t c = CellAt(PageLine(row), column).character;
  if (c < 0x20) c = ' ';
  const char byte = static_cast<char>(c);
  SendToHost(&byte, 1);
}

void Session::SetTransmitTerminator(int n) {
  if (n >= 0 && n < kTerminatorChoices) SetParamValue(Param::TransmitTerminator, n);
}

void Session::WriteTransmitTerminator() {
  const int choice = ParamValue(Param::TransmitTerminator);
  if (choice <= 0 || choice >= kTerminatorChoices) return;
  SendUnlogged(&kTerminators[choice], 1);
}

void Session::SendUnlogged(const char* bytes, int length) {
  if (callouts_ != nullptr && length > 0) callouts_->WriteToPort(index_, bytes, length);
}

// Whether a cell's own character goes out under the transfer modes; otherwise a
// space stands in for it.
bool Session::TransfersCell(int line, int column) const {
  const bool unprotected = CellAt(line, column).attributes.protected_ == 0;
  if (modes_.selectedAreaTransfer) return modes_.guardedAreaTransfer || unprotected;
  return SelectedAt(line, column) != 0 && (modes_.guardedAreaTransfer || unprotected);
}

// Writes columns fromColumn..toColumn-1 of one storage line, then CR. Characters not
// transferred, and bytes below 0x20 (a status line never written), go as spaces.
// With trim, the line ends after its last non-space character.
void Session::TransmitLine(int line, int fromColumn, int toColumn, bool blockRules, bool trim) {
  char text[kStoreColumns];
  int length = 0;
  int kept = 0;
  for (int column = fromColumn; column < toColumn && length < kStoreColumns; ++column) {
    const Cell& cell = CellAt(line, column);
    bool send;
    if (blockRules) send = TransfersCell(line, column);
    else
      send = modes_.guardedAreaTransfer || cell.attributes.protected_ == 0;
    char c = send ? static_cast<char>(cell.character) : ' ';
    if (static_cast<std::uint8_t>(c) < 0x20) c = ' ';
    text[length++] = c;
    if (c != ' ') kept = length;
  }
  SendUnlogged(text, trim ? kept : length);
  SendUnlogged(&kCarriageReturn, 1);
}

// Chooses what a block transmission covers. Returns false when nothing at all is to
// be sent (the cursor outside the scrolling region).
bool Session::ChooseBlockRange(BlockRange& range) const {
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  if (modes_.lineTransmit) {
    range = {cursor_.row, 0, cursor_.row, cols_};
  } else {
    if (cursor_.row < top || cursor_.row > bottom) return false;
    const bool fromLastPosition =
        ParamValue(Param::TransferTermination) != 0 && ParamValue(Param::DecMode53) == 1;
    if (fromLastPosition) {
      const int lastRow = Clamp(marks_.lastTransmitRow, 0, rows_ - 1);
      const int lastCol = Clamp(marks_.lastTransmitCol, 0, cols_ - 1);
      const bool cursorBefore =
          cursor_.row < lastRow || (cursor_.row == lastRow && cursor_.col < lastCol);
      if (cursorBefore)
        range = {top, 0, cursor_.row, cursor_.col + 1};
      else
        range = {lastRow, lastCol, cursor_.row, cursor_.col + 1};
    } else {
      range = {top, 0, bottom, cols_};
    }
  }
  if (!modes_.selectedAreaTransfer && !modes_.multipleAreaTransfer) {
    range.firstRow = cursor_.row;
    range.lastRow = cursor_.row;
  }
  return true;
}

void Session::TransmitBlock() {
  if (rows_ <= 0 || cursor_.row < 0 || cursor_.row >= rows_) return;
  BlockRange range;
  if (!ChooseBlockRange(range)) return;
  marks_.lastTransmitRow = cursor_.row;
  marks_.lastTransmitCol = cursor_.col;
  const bool trim = modes_.trimTransmit || range.startCol != 0;
  for (int row = range.firstRow; row <= range.lastRow; ++row) {
    const int fromColumn = row == range.firstRow ? range.startCol : 0;
    const int toColumn = row == range.lastRow ? range.endCol : cols_;
    TransmitLine(PageLine(row), fromColumn, toColumn, true, trim);
  }
  WriteTransmitTerminator();
}

// Media copy to host: the cursor's line (the status line while it is active), or
// the page or scrolling region; with transfer termination set (TransferTermination 0)
// the transmission ends at the cursor, which must lie in the range.
void Session::TransmitLines(bool cursorLineOnly) {
  if (rows_ <= 0) return;
  int firstRow = cursor_.row;
  int lastRow = cursor_.row;
  if (!cursorLineOnly) {
    firstRow = modes_.fullPageTransmit ? 0 : margins_.top[cursor_.page];
    lastRow = modes_.fullPageTransmit ? rows_ - 1 : margins_.bottom[cursor_.page];
  }
  int lastColumnEnd = cols_;
  if (ParamValue(Param::TransferTermination) == 0) {
    if (cursor_.row < firstRow || cursor_.row > lastRow) return;
    lastRow = cursor_.row;
    lastColumnEnd = Clamp(cursor_.col + 1, 0, cols_);
  }
  for (int row = firstRow; row <= lastRow; ++row) {
    const int line = cursorLineOnly ? ActiveLine() : PageLine(row);
    TransmitLine(line, 0, row == lastRow ? lastColumnEnd : cols_, false, true);
  }
  WriteTransmitTerminator();
}

}  // namespace pxterm
