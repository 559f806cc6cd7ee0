// The places of a page: three columns of six rows, each showing one definition
// ("label=choice", an action's label, or a text field on the editing pages), and
// the selection that the arrow keys move between the occupied places.
#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

constexpr int kPlaceColumn[kMenuColumns] = {2, 28, 54};
constexpr int kPlaceRow[kMenuRows] = {4, 6, 8, 10, 12, 14};
constexpr int kPlaceCells = 24;  // cells a place's highlight covers

}  // namespace

ParameterDefinition* SetupDialog::PlaceAt(int column, int row) const {
  const int n = links_.menus.Place(page_, column, row);
  if (n < 0 || !links_.menus.definitions[n].defined) return nullptr;
  return &links_.menus.definitions[n];
}

// Global parameters are shown and edited in set 0, the others in the set of the
// session being edited.
int SetupDialog::ShownSet(const ParameterDefinition& definition) const {
  return definition.shared == 1 ? 0 : currentSet_;
}

std::wstring SetupDialog::PlaceText(const ParameterDefinition& definition) const {
  if (IsActionPlace(definition)) return definition.label;
  const int value = links_.parameters.Value(ShownSet(definition), definition.record);
  const Choice* choice = links_.menus.ChoiceAt(definition.list, value);
  return definition.label + L"=" + (choice != nullptr ? choice->text : std::wstring());
}

void SetupDialog::DrawPlaceText(int column, int row, bool highlighted) {
  const Colour text = highlighted ? SetupColour::HighlightText : SetupColour::Text;
  const Colour background = highlighted ? SetupColour::HighlightBackground : SetupColour::Background;
  screen_.FillCells(kPlaceRow[row], kPlaceColumn[column], kPlaceCells, background);
  const ParameterDefinition* definition = PlaceAt(column, row);
  if (definition != nullptr) {
    screen_.DrawCells(kPlaceRow[row], kPlaceColumn[column], text, background, PlaceText(*definition));
  }
}

void SetupDialog::Highlight(int column, int row) {
  ParameterDefinition* definition = PlaceAt(column, row);
  if (definition != nullptr && IsTextKind(definition->kind)) {
    PlaceEditCursor(*definition);
    DrawEditCursor(*definition, false);
  } else {
    DrawPlaceText(column, row, true);
  }
}

void SetupDialog::Unhighlight(int column, int row) {
  const ParameterDefinition* definition = PlaceAt(column, row);
  if (definition != nullptr && IsTextKind(definition->kind)) {
    DrawEditCursor(*definition, true);
  } else {
    DrawPlaceText(column, row, false);
  }
}

// Draws every place of the page, the ruler or the text fields of the editing
// pages, then selects place (0, 0).
void SetupDialog::DrawPlaces() {
  for (DrawnChoice& slot : drawnChoices_) slot = DrawnChoice{};
  if (page_ == SetupPage::Prog) SyncProgNumber();
  const int rows = IsEditingPage() ? 1 : kMenuRows;
  for (int column = 0; column < kMenuColumns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const ParameterDefinition* definition = PlaceAt(column, row);
      if (definition == nullptr) continue;
      if (definition->kind != kKindChoice && definition->kind != kKindAction) continue;
      screen_.DrawCells(kPlaceRow[row], kPlaceColumn[column], SetupColour::Text,
                        SetupColour::Background, PlaceText(*definition));
    }
  }
  if (page_ == SetupPage::Tabs) DrawRuler();
  if (IsTextPage()) DrawTextFields();
  column_ = row_ = 0;
  MoveSelection(0);
}

// direction: -1 down, 1 up, 2 right, -2 left, 0 only to draw the selection again.
void SetupDialog::MoveSelection(int direction) {
  const int oldColumn = column_, oldRow = row_;
  NextPlace(direction, &column_, &row_);
  if (links_.parameters.Value(0, Param::SecondSession) == 1) {
    DrawSessionLine();
  } else {
    ClearSessionLine();
  }
  if (keepOldSelection_) {
    Unhighlight(0, 0);
  } else if (direction != 0) {
    Unhighlight(oldColumn, oldRow);
  }
  Highlight(column_, row_);
  DrawChoices(Selected());
}

void SetupDialog::NextPlace(int direction, int* column, int* row) const {
  auto occupied = [this](int c, int r) { return PlaceAt(c, r) != nullptr; };
  const bool vertical = direction == 1 || direction == -1;
  if (IsTextPage()) {
    // Up and down run through column 0; left and right only along row 0.
    if (vertical) {
      *column = 0;
    } else if (direction != 0 && *row != 0) {
      *column = *row = 0;
      return;
    }
  }
  if (direction == -1) {
    int r = *row + 1;
    while (r < kMenuRows && !occupied(*column, r)) ++r;
    *row = r < kMenuRows ? r : 0;
  } else if (direction == 1) {
    int r = *row - 1;
    while (r >= 0 && !occupied(*column, r)) --r;
    if (r < 0) {
      r = kMenuRows - 1;
      while (r > 0 && !occupied(*column, r)) --r;
    }
    *row = r;
  } else if (direction == 2) {
    int c = *column + 1;
    while (c < kMenuColumns && !occupied(c, *row)) ++c;
    *column = c < kMenuColumns ? c : 0;
  } else if (direction == -2) {
    int c = *column - 1;
    while (c >= 0 && !occupied(c, *row)) --c;
    if (c < 0) {
      c = kMenuColumns - 1;
      while (c > 0 && !occupied(c, *row)) --c;
    }
    *column = c;
  }
}

}  // namespace pxterm
