// The host's mode settings (ANSI SM/RM, DEC private set/reset), the soft terminal
// reset, the conformance level and media copy. Many modes live in the session's
// parameter set rather than in the session, so that setup shows and saves what the
// host chose; the keyboard and the display read them there.
#include "emulation/Session.h"

namespace pxterm {

namespace {

int Flag(bool set) { return set ? 1 : 0; }

}  // namespace

void Session::SetAnsiMode(int mode, bool set) {  // SM, RM
  const std::uint8_t value = static_cast<std::uint8_t>(Flag(set));
  switch (mode) {
    case 1: modes_.guardedAreaTransfer = value; break;  // GATM
    case 2: modes_.keyboardLocked = value; break;       // KAM
    case 4: modes_.insertMode = value; break;           // IRM
    case 6: modes_.erasureMode = value; break;          // ERM
    case 12:                                      // SRM: the echo, in character mode only
      if (IsCharacterMode(ParamValue(Param::CommMode)))
        SetParamValue(Param::CommMode, set ? kCommCharacter : kCommCharacterEcho);
      break;
    case 15: modes_.multipleAreaTransfer = value; break;                     // MATM
    case 16: SetParamValue(Param::TransferTermination, set ? 0 : 1); break;  // TTM
    case 17: modes_.selectedAreaTransfer = value; break;                     // SATM
    case 20:                                       // LNM: the emulator's and the keyboard's
      modes_.lineFeedNewLine = value;
      SetParamValue(Param::NewLineMode, value);
      break;
    case 38: modes_.fullPageTransmit = value; break;
    case 49: SetParamValue(Param::DestructiveDelete, value); break;
    default: break;
  }
}

// DEC modes that are plain parameter switches: 1 when set, 0 when reset.
int Session::DecModeParameter(int mode) {
  switch (mode) {
    case 1: return Param::CursorKeysApplication;  // DECCKM
    case 7: return Param::AutoWrap;               // DECAWM
    case 8: return Param::AutoRepeat;             // DECARM
    case 18: return Param::PrintFormFeed;         // DECPFF
    case 19:
    case 38: return Param::PrintExtent;           // DECPEX
    case 20: return Param::NewLineMode;
    case 25: return Param::CursorVisible;         // DECTCEM
    case 53: return Param::DecMode53;
    case 66: return Param::KeypadApplication;     // DECNKM
    case 102: return Param::DecMode102;
    default: return -1;
  }
}

void Session::SetDecMode(int mode, bool set) {  // DECSET, DECRST
  const int parameter = DecModeParameter(mode);
  if (parameter >= 0) {
    SetParamValue(parameter, Flag(set));
    return;
  }
  const std::uint8_t value = static_cast<std::uint8_t>(Flag(set));
  switch (mode) {
    case 5:  // DECSCNM: the whole screen changes colour
      SetParamValue(Param::ReverseScreen, value);
      redrawAll = 1;
      break;
    case 6: SetOriginMode(set); break;  // DECOM
    case 10: SetBlockMode(set); break;
    case 11: modes_.lineTransmit = value; break;
    case 13: modes_.trimTransmit = value; break;
    case 14: modes_.transmitOnKey = value; break;
    case 16: modes_.privateMode16 = value; break;
    case 36:
    case 67: SetParamValue(Param::BackspaceCode, set ? 0 : 1); break;  // DECBKM
    case 101:  // conceals the answerback in setup; the host cannot reveal it again
      if (set) SetParamValue(Param::AnswerbackConcealed, 1);
      break;
    default: break;  // 2, 95 and unknown modes do nothing
  }
}

// DECOM set keeps the column and brings the row inside the margins; reset homes the
// cursor to the page's first cell.
void Session::SetOriginMode(bool set) {
  modes_.originMode = static_cast<std::uint8_t>(Flag(set));
  if (!set) {
    cursor_.row = 0;
    cursor_.col = 0;
    return;
  }
  const int top = margins_.top[cursor_.page];
  const int bottom = margins_.bottom[cursor_.page];
  if (cursor_.row < top) cursor_.row = top;
  if (cursor_.row > bottom) cursor_.row = bottom;
}

void Session::SetBlockMode(bool set) {
  const int comm = ParamValue(Param::CommMode);
  if (set) {
    marks_.lastTransmitRow = 0;
    marks_.lastTransmitCol = 0;
    if (IsCharacterMode(comm)) SetParamValue(Param::CommMode, comm + kCommBlockStep);
  } else if (IsBlockMode(comm)) {
    SetParamValue(Param::CommMode, comm - kCommBlockStep);
  }
}

// DECSTR: modes back to their power-on values; the screen, cursor position, page
// and character sets stay as they are.
void Session::SoftReset() {
  SetParamValue(Param::CursorVisible, 1);
  SetParamValue(Param::AutoWrap, 0);
  SetParamValue(Param::KeypadApplication, 0);
  SetParamValue(Param::CursorKeysApplication, 0);
  SetBlockMode(false);
  SetParamValue(Param::DecMode53, 0);
  SetParamValue(Param::TransferTermination, 0);
  ResetModes();
}

// DECSCL: level 61 is VT100; 62 and 63 with 8-bit controls (1) or 7-bit (0 or 2).
void Session::SetConformanceLevel(int level, int controls) {
  int value = -1;
  if (level == 61) value = 0;
  else if (level == 62 && controls == 1) value = 1;
  else if (level == 62 && (controls == 0 || controls == 2)) value = 2;
  else if (level == 63 && controls == 1) value = 3;
  else if (level == 63 && (controls == 0 || controls == 2)) value = 4;
  if (value >= 0) SetParamValue(Param::ConformanceLevel, value);
}

void Session::PrintPage() {
  if (callouts_ == nullptr || rows_ <= 0) return;
  callouts_->PrintRows(index_, PageLine(0), PageLine(rows_ - 1));
}

void Session::PrintScrollingRegion() {
  if (callouts_ == nullptr || rows_ <= 0) return;
  callouts_->PrintRows(index_, PageLine(margins_.top[cursor_.page]),
                       PageLine(margins_.bottom[cursor_.page]));
}

// Printer controller mode only sets the flag here: while it is on, the receive
// pump hands the received bytes to the printer instead of the parser, and watches
// them for the sequence that ends it.
void Session::SetPrinterController(bool on) {
  SetParamValue(Param::PrinterMode, on ? kPrinterController : kPrinterNormal);
  modes_.printerControllerOn = static_cast<std::uint8_t>(Flag(on));
  if (on) stop_ = StopReason::PrinterController;
}

void Session::FollowPrinterMode() {
  modes_.printerControllerOn =
      static_cast<std::uint8_t>(Flag(ParamValue(Param::PrinterMode) == kPrinterController));
}

// The rows in view end at the area's last row or the page's, whichever comes first.
void Session::PrintScreen(int viewTop, int viewRows) {
  if (!IsBound()) return;
  const int p = Clamp(cursor_.page, 0, kPageCount - 1);
  int first;
  int last;
  if (ParamValue(Param::PrintExtent) == 0) {
    first = margins_.top[p];
    last = margins_.bottom[p];
  } else {
    const int end = viewTop + viewRows;
    first = viewTop;
    last = (end < rows_ ? end : rows_) - 1;
  }
  first = Clamp(first, 0, kPageLines - 1);
  last = Clamp(last, 0, kPageLines - 1);
  if (last < first) return;
  callouts_->PrintRows(index_, p * kPageLines + first, p * kPageLines + last);
}

void Session::ToggleInsertMode() { modes_.insertMode = modes_.insertMode ? 0 : 1; }

void Session::MediaCopy(int n) {  // MC
  switch (n) {
    case 0:
      if (ParamValue(Param::PrintExtent) == 1) PrintPage();
      else PrintScrollingRegion();
      break;
    case 10: PrintPage(); break;
    case 2: TransmitLines(false); break;
    case 4: SetPrinterController(false); break;
    case 5: SetPrinterController(true); break;
    default: break;
  }
}

void Session::PrivateMediaCopy(int n) {  // MC, DEC form
  switch (n) {
    case 0: MediaCopy(0); break;
    case 10: PrintPage(); break;
    case 1:  // the cursor's line: the status line while it is active
      if (callouts_ != nullptr) callouts_->PrintRows(index_, ActiveLine(), ActiveLine());
      break;
    case 3: TransmitLines(true); break;
    case 4:
    case 5:  // auto print off and on; the controller is left
      SetParamValue(Param::PrinterMode, n == 5 ? kPrinterAutoPrint : kPrinterNormal);
      modes_.printerControllerOn = 0;
      break;
    default: break;
  }
}

}  // namespace pxterm
