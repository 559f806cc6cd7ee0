// The finals of control sequences: the dispatch of each final byte to its named
// operation, and the states after an intermediate byte that wait for one final.
// Every final returns the parser to the ground state; unlisted bytes abandon the
// sequence.
#include "emulation/ParserBytes.h"
#include "emulation/Session.h"

namespace pxterm {

namespace {

// A count where 0 or a missing value means 1.
int CountOf(int n) { return n < 1 ? 1 : n; }

}  // namespace

// The values of the list in order: the first parameter, those ended by ';' (a
// sequence reaches its final with at most 16 of them), and the digits since the
// last ';'.
void Session::SelectRenditionList() {
  SelectGraphicRendition(parser_.number1);
  for (int i = 1; i < parser_.paramListCount; ++i) SelectGraphicRendition(parser_.paramList[i]);
  SelectGraphicRendition(parser_.number2);
}

// Every final of a plain control sequence with no parameter or with one, n (0 when
// omitted; a count of 0 means 1). Most finals act alike in both forms; the ones
// that differ, or take only one form, say so in their line.
void Session::DispatchCsi(std::uint8_t final, bool withParameter) {
  const bool none = !withParameter;
  const int n = none ? 0 : FirstParameter();
  switch (final) {
    case '@': InsertChars(CountOf(n)); break;                  // ICH
    case 'A': CursorUp(CountOf(n)); break;                     // CUU
    case 'B': case 'e': CursorDown(CountOf(n)); break;         // CUD, VPR
    case 'C': case 'a': CursorForward(CountOf(n)); break;      // CUF, HPR
    case 'D': CursorBackward(CountOf(n)); break;               // CUB
    case 'E': CursorNextLine(CountOf(n)); break;               // CNL
    case 'F': CursorPrecedingLine(CountOf(n)); break;          // CPL
    case 'G':
      if (none)
        cursor_.col = 0;
      else
        CursorColumn(n);
      break;                                                   // CHA
    case '`': if (!none) CursorColumn(n); break;               // HPA
    case 'H': case 'f': if (none) CursorHome(); else CursorPosition(n); break;  // CUP, HVP
    case 'I': HorizontalTab(CountOf(n)); break;                // CHT
    case 'J': if (none) EraseBelow(); else EraseInDisplay(FirstDigit()); break;  // ED
    case 'K': EraseInLine(FirstDigit()); break;                // EL
    case 'L': InsertLines(CountOf(n)); break;                  // IL
    case 'M': DeleteLines(CountOf(n)); break;                  // DL
    case 'P': DeleteChars(CountOf(n)); break;                  // DCH
    case 'U':                                                  // NP; only CSI U homes
      MovePage(CountOf(n));
      if (none) cursor_.row = cursor_.col = 0;
      break;
    case 'V': MovePage(-CountOf(n)); break;                    // PP
    case 'W': TabControl(n); break;                            // CTC
    case 'X': EraseCharacters(CountOf(n)); break;              // ECH
    case 'Z': BackwardTab(CountOf(n)); break;                  // CBT
    case 'c': SendDeviceAttributes(); break;                   // DA
    case 'd': if (none) LinePositionHome(); else LinePosition(n); break;  // VPA
    case 'g': ClearTabs(n); break;                             // TBC
    case 'h': if (!none) SetAnsiMode(n, true); break;          // SM
    case 'l': if (!none) SetAnsiMode(n, false); break;         // RM
    case 'i': MediaCopy(n); break;                             // MC
    case 'm': SelectGraphicRendition(n); break;                // SGR
    case 'n': if (!none) DeviceStatusReport(n); break;         // DSR
    case 'r': if (none) SetMargins(0, 0); break;               // DECSTBM: one value asks nothing
    case 's': if (none) SaveCursor(); break;                   // SCOSC
    case 'u': if (none) RestoreCursor(); break;                // SCORC
    case 't': break;                                           // consumed, no function
    case '|': if (!none) SetTransmitTerminator(n); break;
    default: break;
  }
}

// The finals that take two values: CUP, HVP, SGR and DECSTBM, after a ';' with a
// list of parameters (whose last stands for the second value; SGR takes every
// value in order), or with none after it (the first parameter alone; DECSTBM the
// whole page). Every other final abandons such a sequence.
void Session::DispatchCsiTwoValues(std::uint8_t final, bool list) {
  const int first = FirstParameter();
  const int last = list ? parser_.number2 : 0;  // the digits since the last ';' (empty reads 0)
  switch (final) {
    case 'H': case 'f':                                        // CUP, HVP
      if (list) CursorPosition(first, last);
      else CursorPosition(first);
      break;
    case 'm':                                                  // SGR
      if (list) SelectRenditionList();
      else SelectGraphicRendition(first);
      break;
    case 'r':                                                  // DECSTBM
      if (list) SetMargins(first, last);
      else SetMargins(0, 0);
      break;
    default: break;
  }
}

// States that wait for one final byte; any other byte, ESC included, ends the
// sequence and is dropped.

void Session::OnCsiQuote(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  const int first = FirstParameter();
  // After two or more parameters the last one is the second value.
  const int last = parser_.paramListCount > 0 ? parser_.number2 : 0;
  if (byte == 'q') SelectCharacterAttribute(first);     // DECSCA
  else if (byte == 'p') SetConformanceLevel(first, last);  // DECSCL
}

void Session::OnCsiDollar(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  const int n = FirstParameter();
  switch (byte) {
    case 'p': ReportAnsiMode(n); break;            // DECRQM
    case 'w': PresentationStateReport(n); break;   // DECRQPSR
    case '|': break;                               // accepted, no effect
    case '~': SelectStatusDisplayType(n); break;   // DECSSDT
    case '}': SelectActiveStatusDisplay(n); break; // DECSASD
    default: break;
  }
}

void Session::OnCsiGreater(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == '0')
    parser_.state = ParserState::CsiGreater;
  else if (byte == 'c') SendSecondaryDeviceAttributes();  // DA2
}

void Session::OnCsiPrivateDollar(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == 'p') ReportDecMode(FirstParameter());  // DECRQM, DEC form
}

void Session::OnCsiBang(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == 'p') SoftReset();  // DECSTR
}

void Session::OnCsiSpace(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  const int n = FirstParameter();
  switch (byte) {
    case 'P': PagePositionAbsolute(n); break;  // PPA
    case 'Q': PagePositionRelative(n); break;  // PPR
    case 'R': PagePositionBackward(n); break;  // PPB
    default: break;
  }
}

void Session::OnCsiAmpersand(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == 'u') UserPreferredSetReport();  // DECRQUPSS
}

}  // namespace pxterm
