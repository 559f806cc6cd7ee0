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
// runs of printable characters, and escape sequences (below); the state machine
// takes every other byte, and the rest of a sequence the fast path left.
Processed Session::ProcessBytes(const std::uint8_t* bytes, int count) {
  if (!IsBound() || rows_ <= 0) return {count, StopReason::None};
  stop_ = StopReason::None;
  int taken = 0;
  while (taken < count) {
    if (parser_.state == ParserState::Ground) {
      if (IsPrintable(bytes[taken]) && WritesPlainly()) {
        // As far as it fits short of the last column; the byte after it is not
        // printable or would land in the last column.
        const int room = cols_ - 1 - cursor_.col;
        const int end = count - taken < room ? count : taken + room;
        const int stored = store_.PutPrintableRun(PageLine(cursor_.row), cursor_.col, bytes + taken,
                                                  end - taken, charsets_.glDrawingSet, rendition_);
        cursor_.col += stored;
        taken += stored;
        if (taken == count) break;
      }
      if (bytes[taken] == kEsc) {
        taken += TakeEscapeSequence(bytes + taken, count - taken);
        if (stop_ != StopReason::None) break;
        continue;
      }
    }
    ProcessByte(bytes[taken++]);
    if (stop_ != StopReason::None) break;
  }
  return {taken, stop_};
}

// The fast path's escape sequences: the ESC, as the ground state takes it, and
// after ESC [ a control sequence whose parameters are digits and ';' ("ESC [ 1 ;
// 31 m"), gathered in one pass by the steps its states take (StartCsi,
// AppendDigit ...) and run at its final. The cursor does not move
// while a sequence gathers, so the moved wrap cancelled before the ESC stays
// cancelled for every byte of it. Stops at the end of the
// span, after the final, where a step abandons the sequence, or at a byte of
// another form, which the state machine then takes in the state reached.
int Session::TakeEscapeSequence(const std::uint8_t* bytes, int count) {
  CancelMovedWrap();
  EnterEscape();
  if (count < 2 || bytes[1] != '[') return 1;
  StartCsi();
  int i = 2;
  if (i < count && IsDigit(bytes[i])) {
    StartFirstParameter(bytes[i++]);
    while (i < count && IsDigit(bytes[i]) && parser_.state == ParserState::CsiParam) {
      AppendDigit(parser_.number1, parser_.digitCount1, bytes[i++]);
    }
    if (parser_.state != ParserState::CsiParam) return i;
    if (i < count && bytes[i] == ';') {
      EndFirstParameter();
      if (++i == count || !IsDigit(bytes[i])) return i;
      StartNextParameter(bytes[i++]);
      for (; i < count && parser_.state == ParserState::CsiParam2; ++i) {
        if (IsDigit(bytes[i]))
          AppendDigit(parser_.number2, parser_.digitCount2, bytes[i]);
        else if (bytes[i] == ';') EndListParameter();
        else break;
      }
      if (i < count && parser_.state == ParserState::CsiParam2 && IsFinal(bytes[i])) {
        RunCsiWithList(bytes[i++]);
      }
      return i;
    }
  }
  if (i < count && IsFinal(bytes[i])) {
    const bool withParameter = parser_.state == ParserState::CsiParam;
    RunCsi(bytes[i++], withParameter);
  }
  return i;
}

void Session::ProcessByte(std::uint8_t byte) {
  // CAN and SUB cancel whatever is in progress, control strings included.
  if (byte == 0x18 || byte == 0x1A) {
    parser_.state = ParserState::Ground;
    return;
  }
  CancelMovedWrap();

  switch (parser_.state) {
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
    if (ParamValue(Param::DestructiveDelete) == 1 && cursor_.col > 0) {
      --cursor_.col;
      ClearCell(ActiveLine(), cursor_.col);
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
          !params_[Param::AnswerbackMessage].text.empty())
        SendAnswerback();
      break;
    case 0x07: callouts_->RingBell(index_); break;  // BEL
    case 0x08:
      if (cursor_.col > 0) --cursor_.col;
      break;                                             // BS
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
  if (charsets_.grIndex < 1 || charsets_.grIndex > 3) return;
  if (!IsSpecialDesignation(charsets_.gSet[charsets_.grIndex])) return;
  // Drawn from the special set; does not complete a pending wrap.
  charsets_.singleShift = 1;
  WriteChar(static_cast<std::uint8_t>(byte - 0x80));
  charsets_.singleShift = 0;
}

void Session::CompletePendingWrap() {
  if (!cursor_.wrapPending) return;
  cursor_.col = 0;
  Index(true);
}

void Session::WriteChar(std::uint8_t byte) {
  if (byte < 0x20 || byte >= 0x80) return;
  if (rows_ <= 0 || cols_ <= 0) return;
  if (modes_.insertMode) InsertChars(1);
  StoreCharacter(byte);
  AdvanceCursor();
}

void Session::LocalAction(LocalActionCode code) {
  if (!IsBound() || rows_ <= 0) return;
  switch (code) {
    case LocalActionCode::LineDown: Index(true); break;
    case LocalActionCode::CursorLeft:
      if (cursor_.col > 0) --cursor_.col;
      break;
    case LocalActionCode::WriteFive: WriteChar('5'); break;
    case LocalActionCode::CursorHome:
      cursor_.row = 0;
      cursor_.col = 0;
      break;
    case LocalActionCode::LineUp: ReverseIndex(true); break;
    case LocalActionCode::CarriageReturn: cursor_.col = 0; break;
    case LocalActionCode::WritePlus: WriteChar('+'); break;
    case LocalActionCode::WriteMinus: WriteChar('-'); break;
    case LocalActionCode::WriteStar: WriteChar('*'); break;
    case LocalActionCode::WriteSlash: WriteChar('/'); break;
    default: break;  // the movements the host echoes
  }
}

int Session::FirstParameter() const { return parser_.number1; }

// The leading digit of the first parameter ("02" reads 0): the number divided by
// ten to the power of the digits after the first.
int Session::FirstDigit() const {
  static constexpr int kPlaceOfFirst[kMaxDigits + 1] = {1, 1, 10, 100, 1000};
  return parser_.number1 / kPlaceOfFirst[parser_.digitCount1];
}

void Session::OnEscape(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  switch (byte) {
    case kEsc: parser_.state = ParserState::Escape; break;
    case ' ': parser_.state = ParserState::EscSpace; break;
    case '#': parser_.state = ParserState::EscHash; break;
    case '(': case ')': case '*': case '+':
      parser_.designateTarget = byte - '(';
      parser_.state = ParserState::Designate;
      break;
    case '-': case '.': case '/':
      parser_.designateTarget = 5 + (byte - '-');
      parser_.state = ParserState::Designate;
      break;
    case '[': StartCsi(); break;
    case ']':
    case '^':
    case '_': parser_.state = ParserState::StringSkip; break;
    case '7': SaveCursor(); break;                       // DECSC
    case '8': RestoreCursor(); break;                    // DECRC
    case '=': SetParamValue(Param::KeypadApplication, 1); break;  // DECKPAM
    case '>': SetParamValue(Param::KeypadApplication, 0); break;  // DECKPNM
    case 'D': Index(true); break;                        // IND
    case 'E':
      Index(true);
      cursor_.col = 0;
      break;                                             // NEL
    case 'M': ReverseIndex(true); break;                 // RI
    case 'N':
      if (IsSpecialDesignation(charsets_.gSet[2])) charsets_.singleShift = 2;
      break;  // SS2
    case 'O':
      if (IsSpecialDesignation(charsets_.gSet[3])) charsets_.singleShift = 3;
      break;                                             // SS3
    case 'c': callouts_->ResetTerminal(index_); break;   // RIS
    case 'n': InvokeIntoGl(2); break;                    // LS2
    case 'o': InvokeIntoGl(3); break;                    // LS3
    case '~': charsets_.grIndex = 1; break;              // LS1R
    case '}': charsets_.grIndex = 2; break;              // LS2R
    case '|': charsets_.grIndex = 3; break;              // LS3R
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
      parser_.number1 = 0;
      parser_.digitCount1 = 1;
      parser_.paramListCount = 1;
      parser_.state = ParserState::CsiSemicolon;
      return;
    case '?': parser_.state = ParserState::CsiPrivate; return;
    case '>': parser_.state = ParserState::CsiGreater; return;
    case '!': parser_.state = ParserState::CsiBang; return;
    case '&': parser_.state = ParserState::CsiAmpersand; return;
    case '$':
      // The parameter reads as 0.
      parser_.number1 = 0;
      parser_.digitCount1 = 1;
      parser_.state = ParserState::CsiDollar;
      return;
    case ' ': parser_.state = ParserState::CsiSpace; return;
    case kEsc: parser_.state = ParserState::Escape; return;
    default: RunCsi(byte, false); return;
  }
}

void Session::OnCsiParam(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(parser_.number1, parser_.digitCount1, byte);
    return;
  }
  switch (byte) {
    case ';': EndFirstParameter(); return;
    case ' ': parser_.state = ParserState::CsiSpace; return;
    case '"': parser_.state = ParserState::CsiQuote; return;
    case '$': parser_.state = ParserState::CsiDollar; return;
    case kEsc: parser_.state = ParserState::Escape; return;
    default: RunCsi(byte, true); return;
  }
}

void Session::OnCsiSemicolon(std::uint8_t byte) {
  if (IsDigit(byte)) {
    StartNextParameter(byte);
    return;
  }
  // A second ';' directly after the first abandons the sequence.
  parser_.state = byte == kEsc ? ParserState::Escape : ParserState::Ground;
  if (byte != kEsc && byte != ';') DispatchCsiTwoValues(byte, false);
}

void Session::OnCsiParam2(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(parser_.number2, parser_.digitCount2, byte);
    return;
  }
  switch (byte) {
    case ';': EndListParameter(); return;
    case '"': parser_.state = ParserState::CsiQuote; return;
    case kEsc: parser_.state = ParserState::Escape; return;
    default: RunCsiWithList(byte); return;
  }
}

void Session::OnCsiPrivate(std::uint8_t byte) {
  if (IsDigit(byte)) {
    AppendDigit(parser_.number1, parser_.digitCount1, byte);
    return;
  }
  parser_.state = ParserState::Ground;
  const int n = FirstParameter();
  switch (byte) {
    case '$': parser_.state = ParserState::CsiPrivateDollar; break;
    case 'J': SelectiveEraseInDisplay(n); break;  // DECSED
    case 'K': SelectiveEraseInLine(n); break;     // DECSEL
    case 'W':
      if (n == 5) SetTabsEvery8();
      break;                                        // DECST8C
    case 'h': SetDecMode(n, true); break;           // DECSET
    case 'l': SetDecMode(n, false); break;          // DECRST
    case 'i': PrivateMediaCopy(n); break;           // MC, DEC form
    case 'n': PrivateDeviceStatusReport(n); break;  // DSR, DEC form
    case kEsc: parser_.state = ParserState::Escape; break;
    default: break;
  }
}

void Session::OnDesignate(std::uint8_t byte) {
  if (byte == kEsc) {
    parser_.state = ParserState::Escape;
    return;
  }
  if (parser_.designateTarget >= 0 && parser_.designateTarget <= 3) {
    switch (byte) {
      case '0': case '<': case '5': case 'A': case 'B':
        charsets_.gSet[parser_.designateTarget] = byte;  // SCS
        RefreshGlDrawingSet();
        break;
      case '%': case '>':
        return;  // an intermediate: the next byte is the final
      default: break;
    }
  }
  // 96-character designations are accepted and discarded.
  parser_.state = ParserState::Ground;
}

void Session::OnStringSkip(std::uint8_t byte) {
  if (byte == kEsc) {
    parser_.state = ParserState::StringEscape;
  } else if (IsC1(byte)) {
    parser_.state = ParserState::Ground;
    OnGround(byte);
  }
}

void Session::OnStringEscape(std::uint8_t byte) {
  parser_.state = byte == '\\' ? ParserState::Ground : ParserState::StringSkip;
}

void Session::OnEscHash(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == '8') ScreenAlignment();  // DECALN; no double-size lines
}

void Session::OnEscSpace(std::uint8_t byte) {
  parser_.state = ParserState::Ground;
  if (byte == 'F') SetParamValue(Param::ConformanceLevel, 4);       // S7C1T
  else if (byte == 'G') SetParamValue(Param::ConformanceLevel, 3);  // S8C1T
}

}  // namespace pxterm
