// The part of the setup screen that every page shares: the menu bar of page keys,
// the boxes with their titles, the key hints, the fixed texts of the editing
// pages, the session line, the result text ("Done!!") of the actions and the
// field update's texts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

constexpr const char* kPageKeys[kMenuPages] = {" F1  ", " F2  ", " F3  ", " F4  ", " F5  ",
                                              " F6  ", " F7  ", " F8  ", " F9  ", " F10 ",
                                              " F11 ", " F12 ", "PrtSc"};
constexpr const char* kPageNames[kMenuPages] = {"Quick", "Genrl", "Displ", "Kybd ", "Keys ",
                                               "Ports", "Host ", "Print", "Emul ", "Tabs ",
                                               "AnsBk", "Prog ", "Exec "};
constexpr int kResultRow = 3, kResultColumn = 58;
constexpr int kSessionLineRow = 24;

// The frame's boxes, in cells (left, top, right, bottom), in the order drawn: the
// hints with their middle part boxed again, the choices, the parameters; then the
// editing pages' one row of places above the editing area, or the other pages'
// middle column of places.
struct Box {
  int left, top, right, bottom;
};
constexpr Box kFrameBoxes[] = {{1, 19, 79, 21}, {23, 19, 58, 21}, {1, 15, 79, 19}, {1, 3, 79, 15}};
constexpr Box kEditingPageBoxes[] = {{1, 3, 79, 5}, {27, 3, 53, 5}};
constexpr Box kPlacePageBoxes[] = {{27, 3, 53, 15}};

// The boxes' titles.
struct Title {
  int row, column;
  const char* text;
};
constexpr Title kTitles[] = {{3, 35, "Parameters"}, {15, 36, "Choices"}, {19, 37, "Select"}};

}  // namespace

// After every page or session change: the frame, the choices of place (0, 0), the
// places with (0, 0) selected.
void SetupDialog::Redraw() {
  DrawSetupFrame();
  DrawChoices(PlaceAt(0, 0));
  DrawPlaces();
}

void SetupDialog::DrawSetupFrame() {
  screen_.Clear(SetupColour::Background);
  doneShown_ = false;  // the clear took the result text away
  DrawMenuBar();
  DrawBoxes();
  DrawHintLine();
  DrawPageTexts();
  for (const Title& title : kTitles) {
    screen_.DrawCells(title.row, title.column, SetupColour::Text, SetupColour::TitleBackground,
                      title.text);
  }
  if (links_.parameters.Value(0, Param::SecondSession) == 1) DrawSessionLine();
}

void SetupDialog::DrawMenuBar() {
  for (int j = 0; j < kMenuPages; ++j) {
    const bool shown = j == page_;
    const Colour text = shown ? SetupColour::HighlightText : SetupColour::MenuText;
    const Colour background = shown ? SetupColour::HighlightBackground : SetupColour::MenuBackground;
    screen_.DrawCells(0, 2 + 6 * j, text, background, kPageKeys[j]);
    screen_.DrawCells(1, 2 + 6 * j, text, background, kPageNames[j]);
  }
}

void SetupDialog::DrawBoxes() {
  for (const Box& box : kFrameBoxes) screen_.DrawBox(box.left, box.top, box.right, box.bottom);
  if (IsEditingPage()) {
    for (const Box& box : kEditingPageBoxes) {
      screen_.DrawBox(box.left, box.top, box.right, box.bottom);
    }
  } else {
    for (const Box& box : kPlacePageBoxes) {
      screen_.DrawBox(box.left, box.top, box.right, box.bottom);
    }
  }
}

void SetupDialog::DrawHintLine() {
  screen_.DrawCells(20, 24, SetupColour::Text, SetupColour::Background,
                    "Enter/S-Enter : Next/Prev Choice");
  screen_.DrawCells(20, 60, SetupColour::Text, SetupColour::Background, "Exit : Pause Key");
  screen_.DrawCells(20, 11, SetupColour::Text, SetupColour::Background, ": Parameter");
  screen_.DrawArrow(20, 3, ArrowDirection::Up);
  screen_.DrawArrow(20, 5, ArrowDirection::Right);
  screen_.DrawArrow(20, 7, ArrowDirection::Down);
  screen_.DrawArrow(20, 9, ArrowDirection::Left);
}

void SetupDialog::DrawPageTexts() {
  const Colour text = SetupColour::Text, background = SetupColour::Background;
  if (page_ == SetupPage::Tabs) {
    DrawRulerScale();
  } else if (page_ == SetupPage::AnsBk) {
    screen_.DrawCells(7, 3, text, background, "Answerback Message:");
    screen_.DrawCells(13, 3, text, background, "Screen Title:");
  } else if (page_ == SetupPage::Prog) {
    screen_.DrawCells(7, 3, text, background, "Text: ");
    screen_.DrawCells(13, 3, text, background, "Label:");
  }
}

void SetupDialog::DrawSessionLine() {
  char line[80];
  std::snprintf(line, sizeof line, "  Session %i    Press <Control><Enter> to Toggle Session",
                currentSet_ + 1);
  screen_.DrawCells(kSessionLineRow, 12, SetupColour::HighlightText,
                    SetupColour::HighlightBackground, line);
}

void SetupDialog::ClearSessionLine() {
  screen_.FillCells(kSessionLineRow, 0, kSetupColumns, SetupColour::Background);
}

void SetupDialog::DrawResultText(const char* text) {
  screen_.DrawCells(kResultRow, kResultColumn, SetupColour::HighlightText,
                    SetupColour::HighlightBackground, text);
  doneShown_ = true;
}

// The update's texts are white on blue. The longest would pass the last column from
// column 58, so a text starts as far left as it needs to end inside the parameters
// box, whose right edge runs through the last column.
void SetupDialog::DrawUpdateText(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  const int column = std::min(kResultColumn, kSetupColumns - 1 - length);
  screen_.DrawCells(kResultRow, column, SetupColour::Text, SetupColour::Background, text);
}

bool SetupDialog::IsEditingPage() const {
  return page_ == SetupPage::Tabs || page_ == SetupPage::AnsBk || page_ == SetupPage::Prog;
}

bool SetupDialog::IsTextPage() const {
  return page_ == SetupPage::AnsBk || page_ == SetupPage::Prog;
}

}  // namespace pxterm
