// One emulated terminal bound to one host line: the cell store of five pages and a
// status line, and its state in groups (cursor, margins, modes, character sets,
// rendition, saved cursor, parser registers, transmit marks). The parser and the
// control functions change it; the rest of the terminal reads the groups and calls
// its operations.
#pragma once

#include <algorithm>
#include <cstdint>

#include "emulation/CellStore.h"
#include "emulation/LocalAction.h"
#include "emulation/ParserBytes.h"
#include "emulation/SessionCallouts.h"
#include "setup/ParameterSet.h"

namespace pxterm {

// value held between low and high; low wins when the range is empty (a session
// not yet initialised has no rows), so no caller can loop or index past it.
inline int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// The most digits a parameter may have; one more abandons the sequence.
constexpr int kMaxDigits = 4;
constexpr int kParamListSize = 17;

// What DECSC saves: the position and the rendition, but not the protection (its
// protected_ stays 0), the page, the character sets, origin mode or a pending wrap.
struct SavedCursor {
  int row = 0;
  int col = 0;
  CellAttributes rendition;
  bool operator==(const SavedCursor& o) const {
    return row == o.row && col == o.col && rendition == o.rendition;
  }
  bool operator!=(const SavedCursor& o) const { return !(*this == o); }
};

// Designations '0' (DEC special graphics) and '<' (DEC supplemental) draw from the
// line-drawing set; every other one from the normal set.
constexpr bool IsSpecialDesignation(std::uint8_t set) { return set == '0' || set == '<'; }
// The set a cell is drawn from for a designation.
constexpr std::uint8_t DrawingSet(std::uint8_t designation) {
  return IsSpecialDesignation(designation) ? kSetSpecial : kSetNormal;
}

enum class ParserState : std::uint8_t {
  Ground,
  Escape,
  CsiEntry,
  CsiParam,
  CsiSemicolon,
  CsiParam2,
  Designate,
  CsiPrivate,
  StringSkip,
  StringEscape,
  CsiQuote,
  EscHash,
  CsiDollar,
  EscSpace,
  CsiGreater,
  CsiPrivateDollar,
  CsiBang,
  CsiSpace,
  CsiAmpersand,
};

// A reply to the host, built whole in a fixed buffer and sent with one write.
// Bytes past the capacity are dropped and the reply is not sent at all: a cut
// reply would be worse than none.
class ReplyBuffer {
 public:
  static constexpr int kCapacity = 512;
  void Add(char c);
  void Add(const char* text);
  void AddNumber(int value);  // decimal, no sign for values >= 0
  const char* Data() const { return bytes; }
  int Length() const { return length; }
  bool Overflowed() const { return overflowed; }

 private:
  char bytes[kCapacity];
  int length = 0;
  bool overflowed = false;
};

// Where the host writes: the cursor on the current page (0..4), the wrap a
// character in the last column armed, and whether output goes to the status line.
struct CursorState {
  int row = 0;
  int col = 0;
  int page = 0;
  std::uint8_t wrapPending = 0;
  int wrapRow = 0;  // the row the wrap was armed on
  std::uint8_t statusLineActive = 0;
  bool operator==(const CursorState& o) const {
    return row == o.row && col == o.col && page == o.page && wrapPending == o.wrapPending &&
           wrapRow == o.wrapRow && statusLineActive == o.statusLineActive;
  }
  bool operator!=(const CursorState& o) const { return !(*this == o); }
};

// The scrolling region of each page: page rows, both inclusive.
struct PageMargins {
  int top[kPageCount] = {};
  int bottom[kPageCount] = {};
  // Every page's region the whole page (0 rows: before the first Initialise).
  void Reset(int rows) {
    for (int p = 0; p < kPageCount; ++p) {
      top[p] = 0;
      bottom[p] = rows > 0 ? rows - 1 : 0;
    }
  }
  bool operator==(const PageMargins& o) const {
    return std::equal(top, top + kPageCount, o.top) &&
           std::equal(bottom, bottom + kPageCount, o.bottom);
  }
  bool operator!=(const PageMargins& o) const { return !(*this == o); }
};

// The modes kept in the session (the others live in its parameter set).
struct TerminalModes {
  std::uint8_t originMode = 0;            // DECOM
  std::uint8_t insertMode = 0;            // IRM
  std::uint8_t keyboardLocked = 0;        // KAM: typed data is not sent
  std::uint8_t lineFeedNewLine = 0;       // LNM
  std::uint8_t guardedAreaTransfer = 0;   // GATM
  std::uint8_t multipleAreaTransfer = 0;  // MATM
  std::uint8_t selectedAreaTransfer = 0;  // SATM
  std::uint8_t erasureMode = 0;           // ERM, stored and reported only
  std::uint8_t fullPageTransmit = 0;      // ANSI mode 38
  std::uint8_t lineTransmit = 0;          // DEC mode 11
  std::uint8_t trimTransmit = 0;          // DEC mode 13
  std::uint8_t transmitOnKey = 0;         // DEC mode 14: the transmit key sends the block
  std::uint8_t privateMode16 = 0;         // stored and reported only
  std::uint8_t printerControllerOn = 0;   // received bytes go to the printer (the pump's)
  std::uint8_t transmitRequested = 0;     // the transmit key asked the host for the block
  bool operator==(const TerminalModes& o) const {
    return originMode == o.originMode && insertMode == o.insertMode &&
           keyboardLocked == o.keyboardLocked && lineFeedNewLine == o.lineFeedNewLine &&
           guardedAreaTransfer == o.guardedAreaTransfer &&
           multipleAreaTransfer == o.multipleAreaTransfer &&
           selectedAreaTransfer == o.selectedAreaTransfer && erasureMode == o.erasureMode &&
           fullPageTransmit == o.fullPageTransmit && lineTransmit == o.lineTransmit &&
           trimTransmit == o.trimTransmit && transmitOnKey == o.transmitOnKey &&
           privateMode16 == o.privateMode16 && printerControllerOn == o.printerControllerOn &&
           transmitRequested == o.transmitRequested;
  }
  bool operator!=(const TerminalModes& o) const { return !(*this == o); }
};

// G0 to G3 (the final of each one's last designation), which of them GL and GR
// invoke, and a pending single shift (2 or 3; 1 while a GR character is written).
struct CharacterSets {
  std::uint8_t gSet[4] = {};
  int glIndex = 0;
  int grIndex = 0;
  int singleShift = 0;
  // The set GL draws from, kept beside the designations and GL's index and set
  // again wherever they change, so that a written character reads one byte for it.
  std::uint8_t glDrawingSet = kSetNormal;
  void InvokeIntoGl(int index) {
    glIndex = index;
    Refresh();
  }
  void Refresh() { glDrawingSet = DrawingSet(gSet[glIndex & 3]); }
  bool operator==(const CharacterSets& o) const {
    return std::equal(gSet, gSet + 4, o.gSet) && glIndex == o.glIndex && grIndex == o.grIndex &&
           singleShift == o.singleShift && glDrawingSet == o.glDrawingSet;
  }
  bool operator!=(const CharacterSets& o) const { return !(*this == o); }
};

// The parser's state and what a control sequence has gathered so far: the first
// parameter and the one after the latest ';', each kept as the number its digits
// make with how many digits there were, the list of the values ended by ';', and
// which G set a designation names.
struct ParserRegisters {
  ParserState state = ParserState::Ground;
  int number1 = 0;
  int digitCount1 = 0;
  int number2 = 0;
  int digitCount2 = 0;
  int paramList[kParamListSize] = {};
  int paramListCount = 0;
  int designateTarget = 0;
  // The list counts only as far as it was filed.
  bool operator==(const ParserRegisters& o) const {
    return state == o.state && number1 == o.number1 && digitCount1 == o.digitCount1 &&
           number2 == o.number2 && digitCount2 == o.digitCount2 &&
           paramListCount == o.paramListCount &&
           std::equal(paramList, paramList + paramListCount, o.paramList) &&
           designateTarget == o.designateTarget;
  }
  bool operator!=(const ParserRegisters& o) const { return !(*this == o); }
};

// Block transmission's places: where the last start of a selected area put the
// cursor, and where the previous transmission ended.
struct TransmitMarks {
  int selectStartRow = 0;
  int selectStartCol = 0;
  int lastTransmitRow = 0;
  int lastTransmitCol = 0;
  bool operator==(const TransmitMarks& o) const {
    return selectStartRow == o.selectStartRow && selectStartCol == o.selectStartCol &&
           lastTransmitRow == o.lastTransmitRow && lastTransmitCol == o.lastTransmitCol;
  }
  bool operator!=(const TransmitMarks& o) const { return !(*this == o); }
};

// Why ProcessBytes handed its span back before the end: the byte it took last
// leaves the caller something to act on before the next one.
enum class StopReason : std::uint8_t {
  None,               // every byte was taken
  PacedScroll,        // a line scrolled with line pacing on: the receive pump pauses
  PrinterController,  // printer controller mode began: the pump passes what follows to the printer
};

struct Processed {
  int taken;  // bytes taken from the front of the span
  StopReason stop;
};

class Session {
 public:
  Session();
  ~Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Links set once at start-up: index 0 or 1, the session's parameter set (150
  // records), its 140-byte tab-stop row and the callouts.
  void Bind(int index, ParameterRecord* parameterSet, char* tabStopRow, SessionCallouts* calls);

  // --- What the rest of the terminal reads ---
  // Each group of the session's state compares itself, so that two sessions can
  // be held side by side whole.
  int Rows() const { return rows_; }  // the used page height (24 .. 50)
  int Cols() const { return cols_; }  // the used columns (80)
  const CursorState& Cursor() const { return cursor_; }
  const PageMargins& Margins() const { return margins_; }
  const TerminalModes& Modes() const { return modes_; }
  const CharacterSets& Charsets() const { return charsets_; }
  const CellAttributes& Rendition() const { return rendition_; }
  const SavedCursor& Saved() const { return savedCursor_; }
  const ParserRegisters& Parser() const { return parser_; }
  const TransmitMarks& Marks() const { return marks_; }
  int SessionIndex() const { return index_; }
  const ParameterRecord* Params() const { return params_; }  // null until bound
  const char* TabStops() const { return tabStops_; }         // null until bound
  // The display's request to repaint the whole session: set by the session and by
  // whatever changes what the session looks like on the screen, cleared by the
  // renderer when it has drawn it.
  std::uint8_t redrawAll = 0;
  // The store is read and marked through these; lines 0..260 (page × 52 + row, or
  // the status line) and columns 0..139, held inside by the caller.
  const Cell& CellAt(int line, int column) const { return store_.At(line, column); }
  Cell& CellAt(int line, int column) { return store_.At(line, column); }
  std::uint8_t MarkAt(int line, int column) const { return store_.Mark(line, column); }
  bool LineChanged(int line) const { return store_.LineChanged(line); }
  void SetMark(int line, int column, std::uint8_t mark) { store_.SetMark(line, column, mark); }
  // 1 inside a selected area (SSA .. ESA).
  std::uint8_t SelectedAt(int line, int column) const { return store_.Selected(line, column); }

  // --- What the rest of the terminal calls ---
  // One received byte: a span of one.
  StopReason ProcessChar(std::uint8_t byte) { return ProcessBytes(&byte, 1).stop; }
  // A run of received bytes, each through the parser's state machine; a run of
  // printable characters that fits short of the last column is stored in one
  // step. Takes all of them, or stops after a byte that leaves the caller
  // something to act on before the next one, and says why.
  Processed ProcessBytes(const std::uint8_t* bytes, int count);
  void Initialise();
  void Reset();
  void WriteChar(std::uint8_t byte);      // local echo
  void LocalAction(LocalActionCode code);  // local echo of the editing keys
  void MovePage(int delta);
  void SendAnswerback();
  void SoftReset();      // DECSTR
  void TransmitBlock();  // the transmit key in block mode
  // --- Local functions of the keyboard, carried out on the session ---
  void ShowPage(int number);   // that page written to and shown, redrawn whole
  void ToggleInsertMode();     // IRM from the keyboard
  void RequestTransmission();  // the transmit key asked the host for the block (ESC S sent)
  // The print-screen key: the current page's scrolling region, or (PrintExtent)
  // the rows of it in view, viewTop and the viewRows below it that lie on the page.
  void PrintScreen(int viewTop, int viewRows);
  // Printer controller mode on or off (CSI 5 i, CSI 4 i): the printer mode set to
  // controller or normal with it. The receive pump ends it when its sequence comes.
  void SetPrinterController(bool on);
  // Printer controller mode as the printer mode of the settings says (setup saved).
  void FollowPrinterMode();

  // --- Cell primitives ---
  void ClearCell(int line, int column);
  void CopyCell(int fromLine, int fromColumn, int toLine, int toColumn);
  // The block form of CopyCell: count cells within one line, ranges allowed to overlap.
  void CopyCells(int line, int fromColumn, int toColumn, int count);
  // The used columns of one storage line; cols is 0 before the first Initialise.
  void MarkLine(int line, std::uint8_t mark) {
    if (line >= 0 && line < kStoreLines && cols_ > 0) store_.MarkUsedColumns(line, mark);
  }
  int PageLine(int row) const { return cursor_.page * kPageLines + row; }

  bool IsBound() const { return bound_; }
  int ParamValue(int number) const {
    if (params_ == nullptr || number < 0 || number >= kParameterCount) return 0;
    return params_[number].value;
  }
  // Empty when every invariant holds, else a short description of the first
  // broken one. CheckInvariants covers the cursor, page, geometry, margins,
  // character-set and parser state and is cheap enough to run after every byte;
  // CheckStoreInvariants also scans every repaint mark of the store.
  const char* CheckInvariants() const;
  const char* CheckStoreInvariants() const;
  // Empty when both stores hold the same cells and marks; else what differs first.
  const char* StoreDifference(const Session& other) const { return store_.Difference(other.store_); }

 private:
  int rows_ = 0;
  int cols_ = 0;
  CursorState cursor_;
  PageMargins margins_;
  TerminalModes modes_;
  CharacterSets charsets_;
  CellAttributes rendition_;  // applied to each character written
  SavedCursor savedCursor_;
  ParserRegisters parser_;
  TransmitMarks marks_;
  // Links set by Bind.
  int index_ = 0;
  ParameterRecord* params_ = nullptr;
  char* tabStops_ = nullptr;
  SessionCallouts* callouts_ = nullptr;
  bool bound_ = false;  // Bind gave a parameter set, a tab row and callouts
  StopReason stop_ = StopReason::None;  // why the span being taken stops, if it does
  // Last: the state above, which every byte reads, stays together at the front.
  CellStore store_;
  void InvokeIntoGl(int index) { charsets_.InvokeIntoGl(index); }
  void RefreshGlDrawingSet() { charsets_.Refresh(); }

  // The character path's store: the character with the current rendition and the
  // set of GL, or of a single shift, at the cursor of the active line.
  void StoreCharacter(std::uint8_t byte) {
    std::uint8_t set;
    if (charsets_.singleShift > 0) {
      set = kSetSpecial;
      charsets_.singleShift = 0;
    } else {
      set = charsets_.glDrawingSet;
    }
    store_.Put(ActiveLine(), cursor_.col, byte, set, rendition_);
  }
  // The column step after a stored character: with auto wrap (not on the status
  // line) the last column arms a wrap, else the cursor stops there.
  void AdvanceCursor() {
    if (cursor_.col < cols_ - 1) {
      ++cursor_.col;
    } else if (ParamValue(Param::AutoWrap) != 0 && !cursor_.statusLineActive) {
      cursor_.wrapPending = 1;
      cursor_.wrapRow = cursor_.row;
    }
  }
  // One byte through the state machine: the checks every state makes, then the
  // handler of the current state. Only a bound session with rows gets here.
  void ProcessByte(std::uint8_t byte);
  // The fast path's escape sequence from its ESC; returns the bytes it took.
  int TakeEscapeSequence(const std::uint8_t* bytes, int count);
  // Any cursor movement since the wrap was armed cancels it.
  void CancelMovedWrap() {
    if (cursor_.wrapPending && (cursor_.col < cols_ - 1 || cursor_.row != cursor_.wrapRow))
      cursor_.wrapPending = 0;
  }
  void EnterEscape() { parser_.state = ParserState::Escape; }
  void StartCsi() {
    parser_.state = ParserState::CsiEntry;
    parser_.number1 = parser_.number2 = 0;
    parser_.digitCount1 = parser_.digitCount2 = 0;
    parser_.paramListCount = 0;
  }
  // Appends a digit; a fifth digit abandons the sequence rather than running it
  // with a truncated number.
  void AppendDigit(int& number, int& count, std::uint8_t byte) {
    if (count >= kMaxDigits) {
      parser_.state = ParserState::Ground;
      return;
    }
    number = number * 10 + (byte - '0');
    ++count;
  }
  void StartFirstParameter(std::uint8_t digit) {
    parser_.number1 = digit - '0';
    parser_.digitCount1 = 1;
    parser_.paramListCount = 0;
    parser_.state = ParserState::CsiParam;
  }
  void EndFirstParameter() {
    parser_.paramListCount = 1;
    parser_.state = ParserState::CsiSemicolon;
  }
  void StartNextParameter(std::uint8_t digit) {
    parser_.number2 = digit - '0';
    parser_.digitCount2 = 1;
    parser_.state = ParserState::CsiParam2;
  }
  // A final byte: '@' to '~'. In the states that collect parameters none of them
  // has another meaning.
  static bool IsFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
  // The sequence ends with its final: back to the ground state, then its function.
  // SGR, the commonest final, goes straight to its function.
  void RunCsi(std::uint8_t final, bool withParameter) {
    parser_.state = ParserState::Ground;
    if (final == 'm')
      SelectGraphicRendition(withParameter ? parser_.number1 : 0);
    else DispatchCsi(final, withParameter);
  }
  void RunCsiWithList(std::uint8_t final) {
    parser_.state = ParserState::Ground;
    if (final == 'm') SelectRenditionList();
    else DispatchCsiTwoValues(final, true);
  }
  // A ';' after a later parameter files it in the list; more than 17 values
  // abandon the sequence.
  void EndListParameter() {
    if (parser_.paramListCount >= kParamListSize - 1) {
      parser_.state = ParserState::Ground;
      return;
    }
    parser_.paramList[parser_.paramListCount++] = parser_.number2;
    parser_.number2 = parser_.digitCount2 = 0;
  }
  // Whether a printable character needs nothing but its store and one column step:
  // the cursor inside the page and short of the last column, nothing pending.
  bool WritesPlainly() const {
    return cursor_.wrapPending == 0 && modes_.insertMode == 0 && charsets_.singleShift == 0 &&
           cursor_.statusLineActive == 0 &&
           static_cast<unsigned>(cursor_.row) < static_cast<unsigned>(rows_) &&
           static_cast<unsigned>(cursor_.col) < static_cast<unsigned>(cols_ - 1) && IsBound();
  }
  // --- Helpers shared by the control functions (Session.cpp) ---
  void ResetModes();
  void ResetCharacterSets();  // G0 to G3 B 0 B B, G0 in GL, G1 in GR, no single shift
  void SetParamValue(int number, int value);
  // 260 while the status line is active, else the cursor's line.
  int ActiveLine() const {
    if (cursor_.statusLineActive) return kStatusLine;
    const int row =
        cursor_.row < 0 ? 0 : (cursor_.row > kPageLines - 1 ? kPageLines - 1 : cursor_.row);
    return PageLine(row);
  }
  void MoveCursorTo(int row, int column);  // held inside the page
  void SetCursorColumn(int column);        // held inside the line
  void ClearLine(int line, int fromColumn, int toColumn);  // inclusive, clamped
  void ClearRows(int firstRow, int lastRow);  // page rows of the current page, clamped
  void SendToHost(const char* bytes, int length);  // one write, then the transmit log
  void SendReply(const ReplyBuffer& reply);   // one SendToHost unless it overflowed

  // --- Parser: one handler per state (Parser.cpp, CsiParser.cpp) ---
  void OnGround(std::uint8_t byte);
  void OnEscape(std::uint8_t byte);
  void OnCsiEntry(std::uint8_t byte);
  void OnCsiParam(std::uint8_t byte);
  void OnCsiSemicolon(std::uint8_t byte);
  void OnCsiParam2(std::uint8_t byte);
  void OnDesignate(std::uint8_t byte);
  void OnCsiPrivate(std::uint8_t byte);
  void OnStringSkip(std::uint8_t byte);
  void OnStringEscape(std::uint8_t byte);
  void OnCsiQuote(std::uint8_t byte);
  void OnEscHash(std::uint8_t byte);
  void OnCsiDollar(std::uint8_t byte);
  void OnEscSpace(std::uint8_t byte);
  void OnCsiGreater(std::uint8_t byte);
  void OnCsiPrivateDollar(std::uint8_t byte);
  void OnCsiBang(std::uint8_t byte);
  void OnCsiSpace(std::uint8_t byte);
  void OnCsiAmpersand(std::uint8_t byte);
  void OnGroundControl(std::uint8_t byte);
  void OnGrCharacter(std::uint8_t byte);
  int FirstParameter() const;
  int FirstDigit() const;
  // The finals of a plain control sequence: with no parameter or one ("CSI A",
  // "CSI 5 A"), and after a ';' with or without a list ("CSI 5 ; 9 H", "CSI 5 ; H").
  void DispatchCsi(std::uint8_t final, bool withParameter);
  void DispatchCsiTwoValues(std::uint8_t final, bool list);
  void SelectRenditionList();  // SGR with two or more values, each in order
  void CompletePendingWrap();

  // --- Line movement and editing (Scrolling.cpp) ---
  void Index(bool scroll);         // IND
  void ReverseIndex(bool scroll);  // RI
  void InsertChars(int n);         // ICH
  void DeleteChars(int n);         // DCH
  void InsertLines(int n);         // IL
  void DeleteLines(int n);         // DL
  void SetMargins(int top, int bottom);  // DECSTBM, 1-based, 0 = default
  void PagePositionAbsolute(int n);  // PPA
  void PagePositionRelative(int n);  // PPR
  void PagePositionBackward(int n);  // PPB
  void SelectActiveStatusDisplay(int n);  // DECSASD
  void SelectStatusDisplayType(int n);    // DECSSDT
  void MarkRows(int firstRow, int lastRow, std::uint8_t mark);  // page rows, clamped
  // Moved rows: painted where the display moved their pixels (all, or those up to
  // lastShown), else changed.
  void MarkMovedRows(int firstRow, int lastRow, bool allPainted, int lastShown);
  void MarkRowPainted(int row);
  void RotateRows(int firstRow, int lastRow, int n);
  void ScrollRegionUp();
  void ScrollRegionDown();

  // --- Escape sequences (EscapeSequences.cpp) ---
  void SaveCursor();     // DECSC
  void RestoreCursor();  // DECRC
  void ScreenAlignment();  // DECALN
  void LineFeed();       // LF, VT, FF
  void CarriageReturn(); // CR

  // --- Cursor, erase and rendition (CursorAndErase.cpp) ---
  void CursorUp(int n);        // CUU
  void CursorDown(int n);      // CUD
  void CursorForward(int n);   // CUF
  void CursorBackward(int n);  // CUB
  void CursorNextLine(int n);  // CNL
  void CursorPrecedingLine(int n);  // CPL
  void CursorColumn(int n);    // CHA, HPA; n = 0 moves nowhere
  void CursorHome();           // CUP with no parameter
  void CursorPosition(int row);  // CUP with one parameter
  void CursorPosition(int row, int column);  // CUP with two or more
  void LinePositionHome();     // VPA with no parameter
  void LinePosition(int n);    // VPA
  void EraseBelow();           // ED with no parameter
  void EraseInDisplay(int firstDigit);  // ED with a parameter
  void EraseInLine(int firstDigit);     // EL
  void EraseCharacters(int n);          // ECH
  void SelectiveEraseInDisplay(int n);  // DECSED
  void SelectiveEraseInLine(int n);     // DECSEL
  void SelectGraphicRendition(int value);  // SGR, one value
  void SelectCharacterAttribute(int n);    // DECSCA

  // --- Tab stops (TabStops.cpp) ---
  void HorizontalTab(int n);          // HT, CHT
  void BackwardTab(int n);            // CBT
  void SetTabStop();                  // HTS
  void TabControl(int n);             // CTC
  void ClearTabs(int n);              // TBC
  void SetTabsEvery8();               // DECST8C

  // --- Reports (Reports.cpp) ---
  static constexpr int kAnswerbackMax = 128;  // longest answerback sent, in bytes
  void SendDeviceAttributes();  // DA
  void SendSecondaryDeviceAttributes();  // DA2
  void DeviceStatusReport(int n);  // DSR
  void PrivateDeviceStatusReport(int n);  // DSR, DEC form (CSI ? n)
  void ReportAnsiMode(int mode);  // DECRQM
  void ReportDecMode(int mode);  // DECRQM, DEC form
  void PresentationStateReport(int n);  // DECRQPSR (CSI n $ w)
  void UserPreferredSetReport();  // DECRQUPSS (CSI & u)
  const char* PrinterStatusText() const;
  char AnsiModeState(int mode) const;
  char DecModeState(int mode) const;
  void SendCursorInformation();  // DECCIR
  void SendTabStopReport();      // DECTABSR

  // --- Block mode and screen transmission (BlockTransmit.cpp) ---
  struct BlockRange {  // rows of the current page; columns of the first and last row
    int firstRow;
    int startCol;   // first column of the first row
    int lastRow;
    int endCol;     // end (exclusive) of the last row
  };
  void StartSelectedArea();  // SSA (ESC F)
  void EndSelectedArea();  // ESA (ESC G)
  void TransmitCursorCharacter();  // ESC 5
  void SetTransmitTerminator(int n);  // CSI n |
  void TransmitLines(bool cursorLineOnly);
  void SendUnlogged(const char* bytes, int length);  // screen transmissions
  void WriteTransmitTerminator();
  bool TransfersCell(int line, int column) const;
  void TransmitLine(int line, int fromColumn, int toColumn, bool blockRules, bool trim);
  bool ChooseBlockRange(BlockRange& range) const;

  // --- Modes and media copy (Modes.cpp) ---
  void SetAnsiMode(int mode, bool set);  // SM, RM
  void SetDecMode(int mode, bool set);  // DECSET, DECRST
  void SetConformanceLevel(int level, int controls);  // DECSCL
  void MediaCopy(int n);  // MC
  void PrivateMediaCopy(int n);  // MC, DEC form
  static int DecModeParameter(int mode);  // parameter of a plain switch mode, or -1
  void SetOriginMode(bool set);  // DECOM
  void SetBlockMode(bool set);
  void PrintPage();
  void PrintScrollingRegion();
};

}  // namespace pxterm
