// Replies to the host's identification and status requests: device attributes,
// status reports, mode reports, the cursor information and tab stop reports, the
// user-preferred supplemental set and the answerback message. Every reply is built
// whole and leaves in one write, always with 7-bit introducers (ESC [, ESC P, ESC \).
#include "emulation/ParserBytes.h"
#include "emulation/Session.h"
#include "setup/TabStopTable.h"

namespace pxterm {

namespace {

// State characters of a mode report.
constexpr char kModeUnknown = '0';
constexpr char kModeSet = '1';
constexpr char kModeReset = '2';
constexpr char kModePermanentlyReset = '4';

char FlagState(int flag) { return flag != 0 ? kModeSet : kModeReset; }

// A parameter mode counts as set when it holds exactly 1.
char ParamState(int value) { return value == 1 ? kModeSet : kModeReset; }

void AddCsi(ReplyBuffer& reply) {
  reply.Add(kEsc);
  reply.Add('[');
}

void AddDcs(ReplyBuffer& reply) {
  reply.Add(kEsc);
  reply.Add('P');
}

void EndString(ReplyBuffer& reply) {
  reply.Add(kEsc);
  reply.Add('\\');
}

// Wide characters become bytes as a plain C-locale conversion would: codes up to
// 0xFF are kept, anything wider becomes '?', and a NUL ends the text.
char NarrowCharacter(wchar_t c) {
  if (c < 0 || c > 0xFF) return '?';
  return static_cast<char>(c);
}

}  // namespace

void Session::SendDeviceAttributes() {  // DA
  static const char* const kIdentities[] = {
      "?1;2c", "?1;0c", "?6c", "?62;1;2;6;7;8;9c", "?63;1;2;6;7;8;9c"};
  const int identity = ParamValue(Param::TerminalIdentity);
  if (identity < 0 || identity > 4) return;  // the identity choice list has five entries
  ReplyBuffer reply;
  AddCsi(reply);
  reply.Add(kIdentities[identity]);
  SendReply(reply);
}

void Session::SendSecondaryDeviceAttributes() {  // DA2
  ReplyBuffer reply;
  AddCsi(reply);
  reply.Add(">24;23;0c");
  SendReply(reply);
}

void Session::DeviceStatusReport(int n) {  // DSR
  ReplyBuffer reply;
  AddCsi(reply);
  if (n == 5) {
    reply.Add("0n");
  } else if (n == 6) {  // CPR: the page row, whatever origin mode says
    reply.AddNumber(cursor_.row + 1);
    reply.Add(';');
    reply.AddNumber(cursor_.col + 1);
    reply.Add('R');
  } else {
    return;
  }
  SendReply(reply);
}

// The printer status as the session's own port route sees it.
const char* Session::PrinterStatusText() const {
  const int route = ParamValue(Param::PortRoute);
  if (route == 1 || route == 3) {  // printer on the parallel device
    const bool ready = callouts_ != nullptr && callouts_->PrinterReady(index_);
    return ready ? "?10n" : "?11n";
  }
  if (route == 2) return "?10n";  // a serial printer is taken as ready
  return "?13n";                  // no printer on this route
}

void Session::PrivateDeviceStatusReport(int n) {  // DSR, DEC form
  ReplyBuffer reply;
  AddCsi(reply);
  switch (n) {
    case 6:  // extended cursor position, with the page
      reply.AddNumber(cursor_.row + 1);
      reply.Add(';');
      reply.AddNumber(cursor_.col + 1);
      reply.Add(';');
      reply.AddNumber(cursor_.page + 1);
      reply.Add('R');
      break;
    case 15: reply.Add(PrinterStatusText()); break;
    case 25: reply.Add(ParamValue(Param::UserKeysUnlocked) == 1 ? "?20n" : "?21n"); break;
    case 26: reply.Add("?27;1n"); break;  // keyboard: North American
    case 75: reply.Add("?70n"); break;    // data integrity: no errors
    default: return;
  }
  SendReply(reply);
}

char Session::AnsiModeState(int mode) const {
  switch (mode) {
    case 1: return FlagState(modes_.guardedAreaTransfer);
    case 2: return FlagState(modes_.keyboardLocked);
    case 3:
    case 13: return kModePermanentlyReset;
    case 4: return FlagState(modes_.insertMode);
    case 6: return FlagState(modes_.erasureMode);
    case 12: return ParamValue(Param::CommMode) == kCommCharacterEcho ? kModeReset : kModeSet;
    case 15: return FlagState(modes_.multipleAreaTransfer);
    case 16: return ParamValue(Param::TransferTermination) == 0 ? kModeSet : kModeReset;
    case 17: return FlagState(modes_.selectedAreaTransfer);
    case 20: return FlagState(modes_.lineFeedNewLine);
    default: return kModeUnknown;
  }
}

char Session::DecModeState(int mode) const {
  switch (mode) {
    case 1: return ParamState(ParamValue(Param::CursorKeysApplication));
    case 2: return kModeReset;
    case 3:
    case 4:
    case 42:
    case 68: return kModePermanentlyReset;
    case 5: return ParamState(ParamValue(Param::ReverseScreen));
    case 6: return FlagState(modes_.originMode);
    case 7: return ParamState(ParamValue(Param::AutoWrap));
    case 8: return ParamState(ParamValue(Param::AutoRepeat));
    case 10: return IsBlockMode(ParamValue(Param::CommMode)) ? kModeSet : kModeReset;
    case 11: return FlagState(modes_.lineTransmit);
    case 13: return FlagState(modes_.trimTransmit);
    case 14: return FlagState(modes_.transmitOnKey);
    case 16: return FlagState(modes_.privateMode16);
    case 18: return ParamState(ParamValue(Param::PrintFormFeed));
    case 19: return ParamState(ParamValue(Param::PrintExtent));
    case 25: return ParamState(ParamValue(Param::CursorVisible));
    case 53: return ParamState(ParamValue(Param::DecMode53));
    case 66: return ParamState(ParamValue(Param::KeypadApplication));
    case 67: return ParamValue(Param::BackspaceCode) == 1 ? kModeReset : kModeSet;
    default: return kModeUnknown;
  }
}

void Session::ReportAnsiMode(int mode) {  // DECRQM
  ReplyBuffer reply;
  AddCsi(reply);
  reply.AddNumber(mode);
  reply.Add(';');
  reply.Add(AnsiModeState(mode));
  reply.Add("$y");
  SendReply(reply);
}

void Session::ReportDecMode(int mode) {  // DECRQM, DEC form
  ReplyBuffer reply;
  AddCsi(reply);
  reply.Add('?');
  reply.AddNumber(mode);
  reply.Add(';');
  reply.Add(DecModeState(mode));
  reply.Add("$y");
  SendReply(reply);
}

void Session::PresentationStateReport(int n) {  // DECRQPSR
  if (n == 1) SendCursorInformation();
  else if (n == 2) SendTabStopReport();
}

// DECCIR. The character-set part is fixed (G0 in GL, G2 in GR, no 96-character set,
// designations B B < <) whatever the sets really hold.
void Session::SendCursorInformation() {
  const CellAttributes& r = rendition_;
  const char renditionField = static_cast<char>(0x40 + (r.reverse ? 8 : 0) + (r.blink ? 4 : 0) +
                                                (r.underline ? 2 : 0) + (r.bold ? 1 : 0));
  const char attributes = static_cast<char>(0x40 + (r.protected_ ? 1 : 0));
  const char flags = static_cast<char>(0x40 + (modes_.originMode ? 1 : 0));
  ReplyBuffer reply;
  AddDcs(reply);
  reply.Add("1$u");
  reply.AddNumber(cursor_.row + 1);
  reply.Add(';');
  reply.AddNumber(cursor_.col + 1);
  reply.Add(';');
  reply.AddNumber(cursor_.page + 1);
  for (char field : {renditionField, attributes, flags, '0', '2', '@'}) {
    reply.Add(';');
    reply.Add(field);
  }
  reply.Add(";BB<<");
  EndString(reply);
  SendReply(reply);
}

// DECTABSR: the 1-based columns of the stops, separated by '/'. With a stop in every
// one of the 80 columns this is about 240 bytes, well inside the reply buffer.
void Session::SendTabStopReport() {
  ReplyBuffer reply;
  AddDcs(reply);
  reply.Add("2$u");
  bool first = true;
  const int lastColumn = cols_ < kStoreColumns ? cols_ : kStoreColumns;
  for (int column = 0; tabStops_ != nullptr && column < lastColumn; ++column) {
    if (tabStops_[column] != kTabStop) continue;
    if (!first) reply.Add('/');
    reply.AddNumber(column + 1);
    first = false;
  }
  EndString(reply);
  SendReply(reply);
}

void Session::UserPreferredSetReport() {  // DECRQUPSS: DEC Supplemental
  ReplyBuffer reply;
  AddDcs(reply);
  reply.Add("0!u%5");
  EndString(reply);
  SendReply(reply);
}

// The message goes out byte for byte, one byte per character. The settings file
// keeps at most 39 characters; a longer text held in memory is cut at the buffer.
void Session::SendAnswerback() {
  if (params_ == nullptr) return;
  const std::wstring& text = params_[Param::AnswerbackMessage].text;
  char bytes[kAnswerbackMax];
  int length = 0;
  for (wchar_t c : text) {
    if (c == L'\0' || length == kAnswerbackMax) break;
    bytes[length++] = NarrowCharacter(c);
  }
  SendToHost(bytes, length);
}

}  // namespace pxterm
