// One emulated terminal bound to one host line: the cell store of five pages and a
// status line, cursor, margins, modes, character sets, rendition, saved cursor and
// parser state. The parser and the control functions change it; the display,
// keyboard, ports and tools read its public fields directly.
#pragma once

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
  virtual ~Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Links set once at start-up: index 0 or 1, the session's parameter set (150
  // records), its 140-byte tab-stop row and the callouts.
  void Bind(int index, ParameterRecord* parameterSet, char* tabStopRow, SessionCallouts* calls);

  // --- Geometry and cell store ---
  int cols = 0;
  int rows = 0;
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

  // --- Cursor and page ---
  int cursorCol = 0;
  int cursorRow = 0;
  int page = 0;
  std::uint8_t wrapPending = 0;
  int wrapRow = 0;
  int topMargin[kPageCount] = {};
  int bottomMargin[kPageCount] = {};
  std::uint8_t statusLineActive = 0;
  int viewTop = 0;

  // --- Modes ---
  std::uint8_t originMode = 0;
  std::uint8_t insertMode = 0;
  std::uint8_t keyboardLocked = 0;
  std::uint8_t lineFeedNewLine = 0;
  std::uint8_t guardedAreaTransfer = 0;
  std::uint8_t multipleAreaTransfer = 0;
  std::uint8_t selectedAreaTransfer = 0;
  std::uint8_t erasureMode = 0;
  std::uint8_t fullPageTransmit = 0;
  std::uint8_t lineTransmit = 0;
  std::uint8_t trimTransmit = 0;
  std::uint8_t transmitOnKey = 0;
  std::uint8_t privateMode16 = 0;
  std::uint8_t printerControllerOn = 0;
  std::uint8_t transmitRequested = 0;

  // --- Character sets (ResetCharacterSets gives their start values) ---
  std::uint8_t gSet[4] = {};
  int glIndex = 0;
  int grIndex = 0;
  int singleShift = 0;

  // --- Rendition and saved cursor ---
  CellAttributes rendition;
  SavedCursor savedCursor;

  // --- Selected area ---
  int selectStartRow = 0;
  int selectStartCol = 0;

  // --- Parser ---
  ParserState parserState = ParserState::Ground;
  // The first parameter and the one after the latest ';', each kept as the
  // number its digits so far make, with how many digits there were.
  int number1 = 0;
  int digitCount1 = 0;
  int number2 = 0;
  int digitCount2 = 0;
  int paramList[kParamListSize] = {};
  int paramListCount = 0;
  int designateTarget = 0;

  // --- Links, and the signals other subsystems act on ---
  int sessionIndex = 0;
  ParameterRecord* params = nullptr;
  char* tabStops = nullptr;
  SessionCallouts* callouts = nullptr;
  int lastTransmitRow = 0;
  int lastTransmitCol = 0;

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
    if (line >= 0 && line < kStoreLines && cols > 0) store_.MarkUsedColumns(line, mark);
  }
  int PageLine(int row) const { return page * kPageLines + row; }

  bool IsBound() const { return bound_; }
  int ParamValue(int number) const {
    if (params == nullptr || number < 0 || number >= kParameterCount) return 0;
    return params[number].value;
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
  CellStore store_;
  bool bound_ = false;  // Bind gave a parameter set, a tab row and callouts
  StopReason stop_ = StopReason::None;  // why the span being taken stops, if it does
  // The set GL draws from, kept beside the designations and GL's index and set again
  // wherever they change, so that a written character reads one byte for it.
  std::uint8_t glDrawingSet_ = kSetNormal;
  void InvokeIntoGl(int index) {
    glIndex = index;
    RefreshGlDrawingSet();
  }
  void RefreshGlDrawingSet() { glDrawingSet_ = DrawingSet(gSet[glIndex & 3]); }

  // The character path's store: the character with the current rendition and the
  // set of GL, or of a single shift, at the cursor of the active line.
  void StoreCharacter(std::uint8_t byte) {
    std::uint8_t set;
    if (singleShift > 0) {
      set = kSetSpecial;
      singleShift = 0;
    } else {
      set = glDrawingSet_;
    }
    store_.Put(ActiveLine(), cursorCol, byte, set, rendition);
  }
  // The column step after a stored character: with auto wrap (not on the status
  // line) the last column arms a wrap, else the cursor stops there.
  void AdvanceCursor() {
    if (cursorCol < cols - 1) {
      ++cursorCol;
    } else if (ParamValue(Param::AutoWrap) != 0 && !statusLineActive) {
      wrapPending = 1;
      wrapRow = cursorRow;
    }
  }
  // One byte through the state machine: the checks every state makes, then the
  // handler of the current state. Only a bound session with rows gets here.
  void ProcessByte(std::uint8_t byte);
  // The fast path's control sequence from its ESC [; returns the bytes it took.
  int TakeControlSequence(const std::uint8_t* bytes, int count);
  // Any cursor movement since the wrap was armed cancels it.
  void CancelMovedWrap() {
    if (wrapPending && (cursorCol < cols - 1 || cursorRow != wrapRow)) wrapPending = 0;
  }
  void EnterEscape() { parserState = ParserState::Escape; }
  void StartCsi() {
    parserState = ParserState::CsiEntry;
    number1 = number2 = 0;
    digitCount1 = digitCount2 = 0;
    paramListCount = 0;
  }
  // Appends a digit; a fifth digit abandons the sequence rather than running it
  // with a truncated number.
  void AppendDigit(int& number, int& count, std::uint8_t byte) {
    if (count >= kMaxDigits) {
      parserState = ParserState::Ground;
      return;
    }
    number = number * 10 + (byte - '0');
    ++count;
  }
  void StartFirstParameter(std::uint8_t digit) {
    number1 = digit - '0';
    digitCount1 = 1;
    paramListCount = 0;
    parserState = ParserState::CsiParam;
  }
  void EndFirstParameter() {
    paramListCount = 1;
    parserState = ParserState::CsiSemicolon;
  }
  void StartNextParameter(std::uint8_t digit) {
    number2 = digit - '0';
    digitCount2 = 1;
    parserState = ParserState::CsiParam2;
  }
  // A final byte: '@' to '~'. In the states that collect parameters none of them
  // has another meaning.
  static bool IsFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
  // The sequence ends with its final: back to the ground state, then its function.
  // SGR, the commonest final, goes straight to its function.
  void RunCsi(std::uint8_t final, bool withParameter) {
    parserState = ParserState::Ground;
    if (final == 'm') SelectGraphicRendition(withParameter ? number1 : 0);
    else DispatchCsi(final, withParameter);
  }
  void RunCsiWithList(std::uint8_t final) {
    parserState = ParserState::Ground;
    if (final == 'm') SelectRenditionList();
    else DispatchCsiTwoValues(final, true);
  }
  // A ';' after a later parameter files it in the list; more than 17 values
  // abandon the sequence.
  void EndListParameter() {
    if (paramListCount >= kParamListSize - 1) {
      parserState = ParserState::Ground;
      return;
    }
    paramList[paramListCount++] = number2;
    number2 = digitCount2 = 0;
  }
  // Whether a printable character needs nothing but its store and one column step:
  // the cursor inside the page and short of the last column, nothing pending.
  bool WritesPlainly() const {
    return wrapPending == 0 && insertMode == 0 && singleShift == 0 && statusLineActive == 0 &&
           static_cast<unsigned>(cursorRow) < static_cast<unsigned>(rows) &&
           static_cast<unsigned>(cursorCol) < static_cast<unsigned>(cols - 1) && IsBound();
  }
  // --- Helpers shared by the control functions (Session.cpp) ---
  void ResetModes();
  void ResetCharacterSets();  // G0 to G3 B 0 B B, G0 in GL, G1 in GR, no single shift
  void SetParamValue(int number, int value);
  // 260 while the status line is active, else the cursor's line.
  int ActiveLine() const {
    if (statusLineActive) return kStatusLine;
    const int row = cursorRow < 0 ? 0 : (cursorRow > kPageLines - 1 ? kPageLines - 1 : cursorRow);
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
