// The Tabs page: a two-line ruler of the 80 tab positions of the session being
// edited (positions 1 to 66 on the first line, 67 to 80 on the second) under and
// over their scales, edited with a cursor: T sets a stop, Space clears one,
// Shift+Backspace clears them all. Every key press on this page is taken here.
#include <cstring>

#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

constexpr int kRulerColumn = 6;
constexpr int kRulerRow[2] = {10, 11};
constexpr int kRulerLength[2] = {66, 14};
constexpr int kAllTabPositions = 132;

}  // namespace

char* SetupDialog::ActiveTabRow() {
  return links_.tabStops.Row(currentSet_);
}

void SetupDialog::DrawRulerScale() {
  const Colour text = SetupColour::Text, background = SetupColour::Background;
  screen_.DrawCells(7, kRulerColumn, text, background,
                    "        10        20        30        40        50        60");
  screen_.DrawCells(8, kRulerColumn, text, background,
                    "    .    |    .    |    .    |    .    |    .    |    .    |    .");
  screen_.DrawCells(9, kRulerColumn, text, background, std::string(kRulerLength[0], '.'));
  screen_.DrawCells(12, kRulerColumn, text, background, "        .     ");
  screen_.DrawCells(13, kRulerColumn, text, background, "...|.........|");
  screen_.DrawCells(14, kRulerColumn, text, background, "  70        80");
}

// Both ruler lines. Drawing leaves the cursor where it is, so that a redrawn page
// (a visit, a session toggle, the stops cleared) shows it where the operator left it.
void SetupDialog::DrawRuler() {
  const char* tabs = ActiveTabRow();
  int position = 0;
  for (int line = 0; line < 2; ++line) {
    char text[kRulerLength[0]];
    for (int i = 0; i < kRulerLength[line]; ++i, ++position) {
      text[i] = tabs[position] == kTabStop ? kTabStop : ' ';
    }
    screen_.DrawCells(kRulerRow[line], kRulerColumn, SetupColour::Text, SetupColour::Background,
                      std::string_view(text, kRulerLength[line]));
  }
}

// The cursor one position on along its line; it stays on the last position of a line.
void SetupDialog::AdvanceRulerCursor() {
  EditCursor& cursor = memory_.ruler;
  if (cursor.column < kRulerLength[cursor.line == 1 ? 1 : 0] - 1) ++cursor.column;
}

void SetupDialog::DrawRulerCursor(bool highlighted) {
  const EditCursor& cursor = memory_.ruler;
  const int line = cursor.line == 1 ? 1 : 0;
  const int position = line == 0 ? cursor.column : kRulerLength[0] + cursor.column;
  const char ch = ActiveTabRow()[position] == kTabStop ? kTabStop : ' ';
  screen_.DrawCells(kRulerRow[line], kRulerColumn + cursor.column,
                    highlighted ? SetupColour::HighlightText : SetupColour::Text,
                    highlighted ? SetupColour::HighlightBackground : SetupColour::Background,
                    std::string_view(&ch, 1));
}

// A key press on the Tabs page: row 1 is the ruler, row 0 the places above it.
void SetupDialog::OnTabsPageKey(int virtualKey, std::uint32_t keyData) {
  if (row_ == 1) {
    OnRulerKey(virtualKey, keyData);
    return;
  }
  const ParameterDefinition* selected = Selected();
  switch (virtualKey) {
    case kVkSpace:
      if (selected != nullptr && IsChoiceKind(selected->kind)) StepChoice(1);
      break;
    case kVkLeft:
    case kVkRight:  // the two places of row 0 take turns
      Unhighlight(column_, 0);
      column_ = column_ == 0 ? 1 : 0;
      Highlight(column_, 0);
      DrawChoices(Selected());
      break;
    case kVkUp:
    case kVkDown:
      EnterRuler();
      break;
    default:
      break;
  }
}

// T (with or without Shift) sets a stop and Space clears one, the cursor then
// moving on; F5 is only a page key here, changing the page on its release.
void SetupDialog::OnRulerKey(int virtualKey, std::uint32_t keyData) {
  EditCursor& cursor = memory_.ruler;
  const bool setOrClear = virtualKey == kVkT || virtualKey == kVkSpace;
  if (KeyCodeOf(keyData) == KeyCode::Backspace && links_.window.ShiftPressed()) {
    std::memset(ActiveTabRow(), ' ', kAllTabPositions);
    Redraw();
    return;
  }
  if (!setOrClear && virtualKey != kVkRight && virtualKey != kVkLeft && virtualKey != kVkUp &&
      virtualKey != kVkDown) {
    return;
  }
  DrawRulerCursor(false);
  if (setOrClear || virtualKey == kVkRight) {
    if (setOrClear) {
      const int position = cursor.line == 1 ? kRulerLength[0] + cursor.column : cursor.column;
      ActiveTabRow()[position] = virtualKey == kVkSpace ? ' ' : kTabStop;
    }
    DrawRuler();
    AdvanceRulerCursor();
  } else if (virtualKey == kVkLeft) {
    if (cursor.column > 0) {
      --cursor.column;
    } else {  // from column 1 to column 80, from column 67 to column 66
      cursor.line = cursor.line == 1 ? 0 : 1;
      cursor.column = kRulerLength[cursor.line] - 1;
    }
  } else if (virtualKey == kVkUp && cursor.line == 1) {
    cursor.line = 0;
  } else if (virtualKey == kVkDown && cursor.line == 0) {
    cursor.line = 1;
    cursor.column = 0;
  } else {  // up from the first line, down from the second
    LeaveRuler();
    return;
  }
  DrawRulerCursor(true);
}

void SetupDialog::EnterRuler() {
  const int oldColumn = column_;
  column_ = 0;
  row_ = 1;
  DrawRulerCursor(true);
  Unhighlight(oldColumn, 0);
  const ParameterDefinition* ruler = Selected();
  if (ruler == nullptr || !IsTextKind(ruler->kind)) ShowRulerHints();
}

void SetupDialog::LeaveRuler() {
  row_ = 0;
  Highlight(column_, 0);
  DrawChoices(Selected());
}

void SetupDialog::ShowRulerHints() {
  DrawChoices(nullptr);  // clears the choices area
  const Colour text = SetupColour::Text, background = SetupColour::Background;
  screen_.DrawCells(16, 5, text, background, "<T or t> : Set Tab");
  screen_.DrawCells(17, 5, text, background, "<Shift><Backspace> : Clear Tabs");
  screen_.DrawCells(16, 46, text, background, "<Space> : Clear Tab");
  screen_.DrawCells(17, 46, text, background, "(|><|) : Move Cursor");
}

}  // namespace pxterm
