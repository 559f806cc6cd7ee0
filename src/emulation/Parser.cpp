// The byte-level state machine of the session: ProcessByte runs the checks that
// hold in every state, then the handler of the current state; ProcessBytes hands
// it every byte of a span but those its fast path takes in the ground state
// (printable runs and control sequences). Also the ground-state controls, the
// escape, designate, string and parameter-gathering states, the character path,
// and the two operations the keyboard calls for local echo.
#include "emulation/ParserBytes.h"
#include "emulation/Session.h"

namespace pxterm {

namespace {

bool IsC1(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9F; }

}  // namespace

// An unbound session, or one not yet initialised, takes every byte and does
// nothing with it. In the ground state a fast path takes what hosts send most:
// runs of printable characters, and control sequences that start with ESC [ in
// the span (below); the state machine takes every other byte, and the rest of a
// sequence the fast path left.
Processed Session::ProcessBytes(const std::uint8_t* bytes, int count) {
  if (!IsBound() || rows <= 0) return {count, StopReason::None};
  stop_ = StopReason::None;
  int taken = 0;
  while (taken < count) {
    if (parserState == ParserState::Ground) {
      if (IsPrintable(bytes[taken]) && WritesPlainly()) {
        // As far as it fits short of the last column; the byte after it is not
        // printable or would land in the last column.
        const int room = cols - 1 - cursorCol;
        const int end = count - taken < room ? count : taken + room;
        const int stored = store_.PutPrintableRun(PageLine(cursorRow), cursorCol, bytes + taken,
                                                  end - taken, glDrawingSet_, rendition);
        cursorCol += stored;
        taken += stored;
        if (taken == count) break;
      }
      if (bytes[taken] == kEsc && count - taken > 1 && bytes[taken + 1] == '[') {
        taken += TakeControlSequence(bytes + taken, count - taken);
        if (stop_ != StopReason::None) break;
        continue;
      }
    }
    ProcessByte(bytes[taken++]);
    if (stop_ != StopReason::None) break;
  }
  return {taken, stop_};
}

// The fast path's control sequences: from ESC [, one whose parameters are digits
// and ';' ("ESC [ 1 ; 31 m") is gathered in one pass by the steps its states
// take (StartCsi, AppendDigit ...) and run at its final. The cursor does not move
// while a sequence gathers, so the moved wrap cancelled before the ESC stays
// cancelled for every byte of it. Stops at the end of the
// span, after the final, where a step abandons the sequence, or at a byte of
// another form, which the state machine then takes in the state reached.
int Session::TakeControlSequence(const std::uint8_t* bytes, int count) {
  CancelMovedWrap();
  StartCsi();
  int i = 2;
  if (i < count && IsDigit(bytes[i])) {
    StartFirstParameter(bytes[i++]);
    while (i < count && IsDigit(bytes[i]) && parserState == ParserState::CsiParam) {
      AppendDigit(number1, digitCount1, bytes[i++]);
    }
    if (parserState != ParserState::CsiParam) return i;
    if (i < count && bytes[i] == ';') {
      EndFirstParameter();
      if (++i == count || !IsDigit(bytes[i])) return i;
      StartNextParameter(bytes[i++]);
      for (; i < count && parserState == ParserState::CsiParam2; ++i) {
        if (IsDigit(bytes[i])) AppendDigit(number2, digitCount2, bytes[i]);
        else if (bytes[i] == ';') EndListParameter();
        else break;
      }
      if (i < count && parserState == ParserState::CsiParam2 && IsFinal(bytes[i])) {
        RunCsiWithList(bytes[i++]);
      }
      return i;
    }
  }
  if (i < count && IsFinal(bytes[i])) {
    const bool withParameter = parserState == ParserState::CsiParam;
    RunCsi(bytes[i++], withParameter);
  }
  return i;
}

void Session::ProcessByte(std::uint8_t byte) {
  // CAN and SUB cancel whatever is in progress, control strings included.
  if (byte == 0x18 || byte == 0x1A) {
    parserState = ParserState::Ground;
    return;
  }
  CancelMovedWrap();

  switch (parserState) {
    case ParserState::Ground: OnGround(byte); break;
    case ParserState::Escape: OnEscape(byte); break;
    case ParserState::CsiEntry: OnCsiEntry(byte); break;
    case ParserState::CsiParam: OnCsiParam(byte); break;
    case ParserState::CsiSemicolon: OnCsiSemicolon(byte); break;
    case ParserState::CsiParam2: OnCsiParam2(byte); break;
    case ParserState::Designate: OnDesignate(byte); break;
    case ParserState::CsiPrivate: OnCsiPrivate(byte); break;
    case ParserState::StringSkip: OnStringSkip(byte); break;
    case ParserState::StringEscape: OnStringEscape(byte); break;
    case ParserState::CsiQuote: OnCsiQuote(byte); break;
    case ParserState::EscHash: OnEscHash(byte); break;
    case ParserState::CsiDollar: OnCsiDollar(byte); break;
    case ParserState::EscSpace: OnEscSpace(byte); break;
    case ParserState::CsiGreater: OnCsiGreater(byte); break;
    case ParserState::CsiPrivateDollar: OnCsiPrivateDollar(byte); break;
    case ParserState::CsiBang: OnCsiBang(byte); break;
    case ParserState::CsiSpace: OnCsiSpace(byte); break;
    case ParserState::CsiAmpersand: OnCsiAmpersand(byte); break;
  }
}

void Session::OnGround(std::uint8_t byte) {
  if (byte < 0x20) {
    OnGroundControl(byte);
  } else if (byte <= 0x7E) {
    CompletePendingWrap();
    WriteChar(byte);
  } else if (byte == 0x7F) {
    if (ParamValue(Param::DestructiveDelete) == 1 && cursorCol > 0) {
      --cursorCol;
      ClearCell(ActiveLine(), cursorCol);
    }
  } else if (byte == 0x9B) {
    StartCsi();
  } else if (IsC1(byte)) {
    // An 8-bit control is the escape sequence of its 7-bit form.
    EnterEscape();
    OnEscape(static_cast<std::uint8_t>(byte - 0x40));
  } else if (byte <= 0xFE) {
    OnGrCharacter(byte);
  }
}

void Session::OnGroundControl(std::uint8_t byte) {
  switch (byte) {
    case 0x00: break;
    case 0x05:  // ENQ
      if (ParamValue(Param::AnswerbackEnabled) == 1 &&
          !params[Param::AnswerbackMessage].text.empty())
        SendAnswerback();
      break;
    case 0x07: callouts->RingBell(sessionIndex); break;  // BEL
    case 0x08: if (cursorCol > 0) --cursorCol; break;    // BS
    case 0x09: HorizontalTab(1); break;                  // HT
    case 0x0A:
    case 0x0B:
    case 0x0C: LineFeed(); break;           // LF, VT, FF
    case 0x0D: CarriageReturn(); break;     // CR
    case 0x0E: InvokeIntoGl(1); break;      // SO
    case 0x0F: InvokeIntoGl(0); break;      // SI
    case kEsc: EnterEscape(); break;
    default:
      // Other controls only complete a pending wrap; nothing is stored.
      CompletePendingWrap();
      WriteChar(byte);
      break;
  }
}

void Session::OnGrCharacter(std::uint8_t byte) {
  if (grIndex < 1 || grIndex > 3) return;
  if (!IsSpecialDesignation(gSet[grIndex])) return;
  // Drawn from the special set; does not complete a pending wrap.
  singleShift = 1;
  WriteChar(static_cast<std::uint8_t>(byte - 0x80));
  singleShift = 0;
}

void Session::CompletePendingWrap() {
  if (!wrapPending) return;
  cursorCol = 0;
  Index(true);
}

void Session::WriteChar(std::uint8_t byte) {
  if (byte < 0x20 || byte >= 0x80) return;
  if (rows <= 0 || cols <= 0) return;
  if (insertMode) InsertChars(1);
  StoreCharacter(byte);
  AdvanceCursor();
}

void Session::LocalAction(LocalActionCode code) {
  if (!IsBound() || rows <= 0) return;
  switch (code) {
    case LocalActionCode::LineDown: Index(true); break;
    case LocalActionCode::CursorLeft: if (cursorCol > 0) --cursorCol; break;
    case LocalActionCode::WriteFive: WriteChar('5'); break;
    case LocalActionCode::CursorHome: cursorRow = 0; cursorCol = 0; break;
    case LocalActionCode::LineUp: ReverseIndex(true); break;
    case LocalActionCode::CarriageReturn: cursorCol = 0; break;
    case LocalActionCode::WritePlus: WriteChar('+'); break;
    case LocalActionCode::WriteMinus: WriteChar('-'); break;
    case LocalActionCode::WriteStar: WriteChar('*'); break;
    case LocalActionCode::WriteSlash: WriteChar('/'); break;
    default: break;  // the movements the host echoes
  }
}

int Session::FirstParameter() const { return number1; }

// The leading digit of the first parameter ("02" reads 0): the number divided by
// ten to the power of the digits after the first.
int Session::FirstDigit() const {
  static constexpr int kPlaceOfFirst[kMaxDigits + 1] = {1, 1, 10, 100, 1000};
  return number1 / kPlaceOfFirst[digitCount1];
}

void Session::OnEscape(std::uint8_t byte) {
  parserState = ParserState::Ground;
  switch (byte) {
    case kEsc: parserState = ParserState::Escape; break;
    case ' ': parserState = ParserState::EscSpace; break;
    case '#': parserState = ParserState::EscHash; break;
    case '(': case ')': case '*': case '+':
      designateTarget = byte - '(';
      parserState = ParserState::Designate;
      break;
    case '-': case '.': case '/':
      designateTarget = 5 + (byte - '-');
      parserState = ParserState::Designate;
      break;
    case '[': StartCsi(); break;
    case ']': case '^': case '_': parserState = ParserState::StringSkip; break;
    case '7': SaveCursor(); break;                       // DECSC
    case '8': RestoreCursor(); break;                    // DECRC
    case '=': SetParamValue(Param::KeypadApplication, 1); break;  // DECKPAM
    case '>': SetParamValue(Param::KeypadApplication, 0); break;  // DECKPNM
    case 'D': Index(true); break;                        // IND
    case 'E': Index(true); cursorCol = 0; break;         // NEL
    case 'M': ReverseIndex(true); break;                 // RI
    case 'N': if (IsSpecialDesignation(gSet[2])) singleShift = 2; break;  // SS2
    case 'O': if (IsSpecialDesignation(gSet[3])) singleShift = 3; break;  // SS3
    case 'c': callouts->ResetTerminal(sessionIndex); break;  // RIS
    case 'n': InvokeIntoGl(2); break;                    // LS2
    case 'o': InvokeIntoGl(3); break;                    // LS3
    case '~': grIndex = 1; break;                        // LS1R
    case '}': grIndex = 2; break;                        // LS2R
    case '|': grIndex = 3; break;                        // LS3R
    case 'H': SetTabStop(); break;                       // HTS
    case 'Z': SendDeviceAttributes(); break;             // DECID
    case '5': TransmitCursorCharacter(); break;
    case 'F': StartSelectedArea(); break;                // SSA
    case 'G': EndSelectedArea(); break;                  // ESA
    default: break;  // ESC P included: no device control strings here
  }
}

// The states that gather a control sequence's parameters; a final runs it.

void Session::OnCsiEntry(std::uint8_t byte) {
  if (IsDigit(byte)) {
    StartFirstParameter(byte);
    return;
  }
  switch (byte) {
    case ';':
      number1 = 0;
      digitCount1 = 1;
      paramListCount = 1;
      parserState = ParserState::CsiSemicolon;
      return;
    case '?': parserState = ParserState::CsiPrivate; return;
    case '>': parserState = ParserState::CsiGreater; return;
    case '!': parserState = ParserState::CsiBang; return;
    case '&': parserState = ParserState::CsiAmpersand; return;
    case '$':
      // The parameter reads as 0.
      number1 = 0;
      digitCount1 = 1;
      parserState = ParserState::CsiDollar;
      return;
    case ' ': parserState = ParserState::CsiSpace; return;
    case kEsc: parserState = ParserState::Escape; return;
    default: RunCsi(byte, false); return;
  }
}

void Session::OnCsiParam(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(number1, digitCount1, byte);
    return;
  }
  switch (byte) {
    case ';': EndFirstParameter(); return;
    case ' ': parserState = ParserState::CsiSpace; return;
    case '"': parserState = ParserState::CsiQuote; return;
    case '$': parserState = ParserState::CsiDollar; return;
    case kEsc: parserState = ParserState::Escape; return;
    default: RunCsi(byte, true); return;
  }
}

void Session::OnCsiSemicolon(std::uint8_t byte) {
  if (IsDigit(byte)) {
    StartNextParameter(byte);
    return;
  }
  // A second ';' directly after the first abandons the sequence.
  parserState = byte == kEsc ? ParserState::Escape : ParserState::Ground;
  if (byte != kEsc && byte != ';') DispatchCsiTwoValues(byte, false);
}

void Session::OnCsiParam2(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(number2, digitCount2, byte);
    return;
  }
  switch (byte) {
    case ';': EndListParameter(); return;
    case '"': parserState = ParserState::CsiQuote; return;
    case kEsc: parserState = ParserState::Escape; return;
    default: RunCsiWithList(byte); return;
  }
}

void Session::OnCsiPrivate(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(number1, digitCount1, byte);
    return;
  }
  parserState = ParserState::Ground;
  const int n = FirstParameter();
  switch (byte) {
    case '$': parserState = ParserState::CsiPrivateDollar; break;
    case 'J': SelectiveEraseInDisplay(n); break;  // DECSED
    case 'K': SelectiveEraseInLine(n); break;     // DECSEL
    case 'W': if (n == 5) SetTabsEvery8(); break; // DECST8C
    case 'h': SetDecMode(n, true); break;         // DECSET
    case 'l': SetDecMode(n, false); break;        // DECRST
    case 'i': PrivateMediaCopy(n); break;         // MC, DEC form
    case 'n': PrivateDeviceStatusReport(n); break;  // DSR, DEC form
    case kEsc: parserState = ParserState::Escape; break;
    default: break;
  }
}

void Session::OnDesignate(std::uint8_t byte) {
  if (byte == kEsc) {
    parserState = ParserState::Escape;
    return;
  }
  if (designateTarget >= 0 && designateTarget <= 3) {
    switch (byte) {
      case '0': case '<': case '5': case 'A': case 'B':
        gSet[designateTarget] = byte;  // SCS
        RefreshGlDrawingSet();
        break;
      case '%': case '>':
        return;  // an intermediate: the next byte is the final
      default: break;
    }
  }
  // 96-character designations are accepted and discarded.
  parserState = ParserState::Ground;
}

void Session::OnStringSkip(std::uint8_t byte) {
  if (byte == kEsc) {
    parserState = ParserState::StringEscape;
  } else if (IsC1(byte)) {
    parserState = ParserState::Ground;
    OnGround(byte);
  }
}

void Session::OnStringEscape(std::uint8_t byte) {
  parserState = byte == '\\' ? ParserState::Ground : ParserState::StringSkip;
}

void Session::OnEscHash(std::uint8_t byte) {
  parserState = ParserState::Ground;
  if (byte == '8') ScreenAlignment();  // DECALN; no double-size lines
}

void Session::OnEscSpace(std::uint8_t byte) {
  parserState = ParserState::Ground;
  if (byte == 'F') SetParamValue(Param::ConformanceLevel, 4);       // S7C1T
  else if (byte == 'G') SetParamValue(Param::ConformanceLevel, 3);  // S8C1T
}

}  // namespace pxterm
