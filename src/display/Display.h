// The display: cell geometry and the layout of the session areas, the fonts and
// glyph atlases, the incremental screen renderer, the status lines, the scroll
// painter and fast blank the emulator calls, and the loading layout shown while
// the terminal starts. One Display draws on the window surface the program gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "display/AtlasWriter.h"
#include "display/GlyphAtlas.h"
#include "display/StatusText.h"
#include "emulation/ActiveSession.h"
#include "emulation/Session.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Surface.h"
#include "setup/ParameterSet.h"

namespace pxterm {

// Characters of the special graphics set shown as background only.
inline bool IsBlankLineDrawing(std::uint8_t ch) {
  return ch == '\\' || (ch >= 'a' && ch <= 'i') || (ch >= 'y' && ch <= '~');
}

// A cell drawn with lines rather than a glyph: the special graphics set's line and
// scan-line characters 'j' … 'x', and the ones it shows as background only.
inline bool IsLineDrawingCell(std::uint8_t set, std::uint8_t ch) {
  return set == kSetSpecial && ((ch >= 'j' && ch <= 'x') || IsBlankLineDrawing(ch));
}

constexpr int kFontClasses = 4;
constexpr int kScreenColumns = 80;
constexpr int kBaseLines = 26;  // text lines of the base cell grid
constexpr std::uint32_t kBlinkPeriodMs = 450;

// What the indicator line shows from outside the sessions; the program keeps it
// up to date (Hold Screen, printer routing and readiness).
struct StatusInputs {
  bool held[2] = {false, false};  // Hold Screen holds the session's host
  bool printerPortSet = false;  // a printer port is routed (not the none handle)
  bool printerIsLpt1 = false;   // that port is the parallel device
  bool deviceCom2Open = false;  // the second serial device is open
  bool printerReady = false;    // polled readiness of the printer
};

// A cell of a session's page: row and column from 0.
struct PagePosition {
  int row = 0;
  int col = 0;
};

// The session default colours: foreground and background as pixels and as
// colour indexes.
struct SchemeColourSet {
  Colour fg;
  Colour bg;
  int fgi;
  int bgi;
};

// The colour of a ColourIndex (0 black … 7 white).
Colour ColourOf(int colourIndex);

// A cell's glyph style: bold + 2 × underline (0 plain … 3 bold and underlined).
inline int GlyphStyleOf(const CellAttributes& a) {
  return (a.bold ? 1 : 0) + 2 * (a.underline ? 1 : 0);
}

// The font of one class (0 … 3) and glyph style (0 … 3) of the font table.
FontRequest DisplayFontRequest(int fontClass, int style);

class Display {
 public:
  Display(Surface& window, Session (&sessions)[2], ParameterSet& parameters,
          const ActiveSession& activeSession, Clock& clock, const StatusInputs& status);

  // --- Geometry (pixels) ---
  // Records the client rectangle and the base cell size (width / 80, height / 26).
  void SetClientArea(int left, int top, int width, int height);
  void ComputeDisplayGeometry();
  void LayoutSessionAreas();
  // Both sessions are shown side by side: BothSessionsShown of set 0 is 1 and the grid
  // has room for two areas (26 lines has not, so it shows one session).
  bool BothSessionsShown() const;
  // The view of a page taller than its area one row down (delta > 0) or up.
  void MoveView(int sessionIndex, int delta);
  // The atlas set of the current font class: 'A' (26 lines), 'B' (44) or 'C' (49).
  char AtlasLetter() const;

  int originX = 0;
  int originY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  int clientBottom = 0;
  int baseCellWidth = 0;
  int baseCellHeight = 0;
  int displayLines = kBaseLines;
  int fontClass = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int areaTop[2] = {1, 1};
  int areaRows[2] = {24, 24};
  int areaLast[2] = {24, 24};

  // --- Fonts and surfaces ---
  // The base font (class 0 plain) is made at window creation, the fifteen others
  // at start-up; an entry that could not be made stays null and is never selected.
  void CreateBaseFont(const FontLibrary& library);
  // beforeClass, when given, is called with each font class before its fonts are
  // made (start-up shows its progress there).
  void CreateFonts(const FontLibrary& library,
                   const std::function<void(int fontClass)>& beforeClass = {});
  // The twelve atlas surfaces, each of the client size, black, their pixels
  // given by whoever fills them (no set is drawn on first use).
  void CreateSurfaces();
  std::unique_ptr<Font> fonts[kFontClasses][kGlyphStyles];
  Surface atlas[kAtlasCount];

  // --- Glyph atlases ---
  // Makes the twelve atlases of one letter for its cell (80 by kAtlasRows cells),
  // loads those of its files that are present, showing progress on the loading
  // layout, then recomputes geometry and layout. The sets of an atlas without a
  // file are drawn with the fonts fitted to the cell the first time a cell needs
  // them. afterGeometry runs between the two (the program re-assigns its ports).
  void LoadGlyphAtlases(char letter, const std::function<void()>& afterGeometry = {});
  // Loads "\hard disk\TTFONTS\bit<letter><k>.bmp" into atlas k; a missing, short or
  // malformed file leaves the atlas as it was. True when the atlas was loaded.
  bool LoadAtlasBitmap(int k, char letter);
  const RootFolder* root = nullptr;  // where the atlas files are read from
  // The colour sets drawn on first use. Looking a glyph up draws its set when it
  // is not there yet, so the atlases are a cache even to const painting code.
  mutable GlyphSetCache glyphSets;

  // --- Renderer ---
  // The regular repaint: the sessions on the screen (both, or the active one),
  // whole when one of them asks for it; the status lines then drawn see the same
  // full redraw, which FinishRepaint ends.
  void RenderShownSessions();
  void FinishRepaint();
  void RenderSession(int sessionIndex);
  void PaintCell(Session& s, int x0, int y0, int x1, int y1, int line, int column, int h, int w,
                 int style);
  SchemeColourSet SchemeColours(int sessionIndex) const;
  void ScrollView(int n, int top, int last);

  // --- Status lines ---
  void PaintStatusLines();
  // Makes the font of the class and style the one text is drawn with; an entry
  // that could not be made leaves the current font. Returns the font now in use.
  // The indicator line is drawn with it where it fits the line's cells; where it
  // would be cut off, with a font fitted to the cell (made with the geometry).
  const Font* SelectStatusFont(int fontClassToUse, int style);

  // --- Scroll painting; the emulator's callouts forward here ---
  // Returns false when rows moved up out of page row 22 or below must stay marked
  // changed (the session is shown beside the active one).
  bool ScrollPaint(int sessionIndex, int n, int firstRow, int lastRow);
  void FastBlank(int sessionIndex, int firstRow, int rowCount);
  // Jump scroll: the session's scrolls and large erases are not painted one by one
  // as they happen; the next repaint shows the picture as it then stands, whole.
  // For hosts faster than the eye: a line at 38400 bit/s and more, or a program.
  bool jumpScroll[2] = {false, false};

  // --- Loading layout ---
  void DrawLoadingLayout();
  void DrawTextCells(const char* text, int row, int column, Colour background, Colour foreground);
  void ShowProgress(const char* text);
  // Puts the window surface on the panel at once: after each progress text, and
  // after each scroll step's render, before its pause, so that a run of scrolls
  // shows at the even pace the pauses give it rather than as one jump.
  std::function<void()> presentHook;

  // --- The view ---
  // The first page row of each session shown in its area. The renderer keeps the
  // cursor in view; the keys move it over a page taller than the area.
  int viewTop[2] = {0, 0};
  // The session was reset: its page shown from the first row again.
  void ResetView(int sessionIndex) { viewTop[sessionIndex & 1] = 0; }

  // --- Loop state ---
  // Where each session's cursor was last painted: that cell is painted again at the
  // next render, which takes the cursor away when it has moved.
  PagePosition paintedCursor[2];
  bool fullRedraw = false;
  int blinkPhase = 0;  // blinking text and cursors show their second look in phase 1
  Tick blinkDue = 0;
  // The main loop's step: the blink phase changes every 450 ms.
  void BlinkWhenDue(Tick now);
  std::uint8_t statusRefresh[2] = {1, 1};
  int indicatorRow[2] = {0, 0};
  int indicatorCol[2] = {0, 0};
  // The position text each indicator line shows: a new position draws only the
  // characters that differ (a typed key changes one or two of them).
  char indicatorPosition[2][kPositionTextLength + 1] = {};
  std::uint8_t indicatorController[2] = {0, 0};

  Surface& window;

 private:
  struct RowRange {
    int first = 0;
    int last = -1;  // empty when last < first
  };

  int ParameterValue(int set, int number) const { return parameters_.Value(set, number); }
  int ActiveValue(int number) const { return parameters_.Value(ActiveIndex(), number); }
  int ActiveIndex() const { return activeSession_.Index(); }
  bool OnPanel(int sessionIndex) const;
  void ClampViewTop(Session& s, int sessionIndex);
  void FollowCursor(Session& s, int sessionIndex);
  int ShownRows(int sessionIndex) const;
  void ClearForFullRedraw(const Session& s, int sessionIndex, int shownRows);
  void FillAroundPaintedCells(const Session& s, int sessionIndex, int shownRows, const Rect& clear,
                              Colour bg);
  bool AtlasesHoldWholeGrid() const;
  bool SkipOnFullRedraw(const Cell& cell, int defaultBackground) const;
  bool PaintedOnFullRedraw(const Session& s, int sessionIndex, int pageRow, int column,
                           int defaultBackground) const;
  void PaintRow(Session& s, int sessionIndex, int pageRow, int y0, bool forcedRow);
  void PaintStoredCell(Session& s, int sessionIndex, int pageRow, int column, bool asCursor);
  void PaintCellAs(Session& s, int x0, int y0, int x1, int y1, int line, int column, int h,
                   int w, int style, bool allowCursor);
  bool ShownReversed(const CellAttributes& a) const;
  TileSource PlainCellTile(const Cell& cell, const SchemeColourSet& scheme) const;
  TileSource GlyphTile(std::uint8_t ch, int style, int fgi, int bgi, bool reversed,
                       bool concealed) const;
  void PaintLineDrawing(int x0, int y0, int x1, int y1, int h, int w, std::uint8_t ch,
                        Colour fg, Colour bg);
  void FillRows(int firstScreenRow, int lastScreenRow, Colour colour);
  void PaintIndicatorLine(int sessionIndex, const SchemeColourSet& colours);
  void PaintHostStatusLine(int sessionIndex);
  void DrawCells(const char* text, int row, int column, Colour fg, Colour bg);
  void FitStatusFont();

  Session* sessions_[2];
  ParameterSet& parameters_;
  const ActiveSession& activeSession_;
  Clock& clock_;
  const StatusInputs& status_;
  const Font* selectedFont_ = nullptr;  // the font the window's drawing uses now
  const FontLibrary* library_ = nullptr;  // the fonts were made from it
  // Where the status font of the class would be cut off by its cells (a small
  // client area), a font fitted to the cell as the glyphs are, and where its
  // character box sits in the cell.
  struct FittedStatusFont {
    std::unique_ptr<Font> font;
    int cellWidth = 0, cellHeight = 0;
    int left = 0, top = 0;
  };
  FittedStatusFont fittedStatusFont_;
  RowRange forcedRows_[2];  // page rows to paint at the next render whatever their marks
  int renderedBlinkPhase_[2] = {-1, -1};  // the blink phase of each session's last render
};

}  // namespace pxterm
