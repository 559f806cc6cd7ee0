// The choices area below the places: the choice list of the selected place laid
// out in rows, the highlighted choice stepped forward and backward with wrap-around
// and stored at once in the parameter set (in both sets for a global parameter),
// or the hint of an action or a text field.
#include <cstdio>

#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

// The choices area: columns 5 to 74 of rows 16 to 18, inside the choices box.
constexpr int kChoicesLeft = 5, kChoicesTop = 16, kChoicesRight = 74, kChoicesBottom = 18;
// A choice never starts where its cells and the two after it would pass this column.
constexpr int kChoicesLimit = 76;

}  // namespace

void SetupDialog::DrawChoices(const ParameterDefinition* definition) {
  screen_.FillArea(kChoicesLeft, kChoicesTop, kChoicesRight, kChoicesBottom, SetupColour::Background);
  for (DrawnChoice& slot : drawnChoices_) slot = DrawnChoice{};
  if (definition == nullptr) return;
  const Colour text = SetupColour::Text, background = SetupColour::Background;
  if (IsChoiceKind(definition->kind) || definition->record == SetupAction::DefaultsAll ||
      definition->record == SetupAction::DefaultsSession) {
    int row = kChoicesTop, column = kChoicesLeft;
    for (int i = 0; i < kDrawnChoiceSlots; ++i) {
      const Choice* choice = links_.menus.ChoiceAt(definition->list, i);
      if (choice == nullptr) break;
      if (column + choice->width + 2 > kChoicesLimit) {
        column = kChoicesLeft;
        ++row;
      }
      screen_.FillCells(row, column, choice->width + 2, background);
      screen_.DrawCells(row, column, text, background, choice->text);
      drawnChoices_[i] = DrawnChoice{choice->width, row, column, &choice->text};
      column += choice->width + 2;
    }
    choice_ = links_.parameters.Value(ShownSet(*definition), definition->record);
    StepChoice(0);
  }
  if (definition->kind == kKindAction) {
    if (definition->record == SetupAction::Version) {
      char line[48];
      std::snprintf(line, sizeof line, "Version = %s", links_.versionText);
      screen_.DrawCells(kChoicesTop, kChoicesLeft, text, background, line);
    } else {
      screen_.DrawCells(kChoicesTop, kChoicesLeft, text, background, "Use Enter Key To Execute Action");
    }
  }
  if (IsTextKind(definition->kind) && IsTextPage()) {
    screen_.DrawCells(kChoicesTop, kChoicesLeft, text, background, "<Backspace> : Delete Character");
    if (ShiftBackspaceResets(*definition)) {
      screen_.DrawCells(kChoicesTop, 40, text, background, "<Shift><Backspace> : Default Field");
    }
  }
}

int SetupDialog::LastDrawnChoice() const {
  int last = 0;
  for (int i = 0; i < kDrawnChoiceSlots; ++i) {
    if (drawnChoices_[i].width > 0) last = i;
  }
  return last;
}

void SetupDialog::DrawChoiceSlot(int slot, bool highlighted) {
  if (slot < 0 || slot >= kDrawnChoiceSlots || drawnChoices_[slot].width <= 0) return;
  const DrawnChoice& drawn = drawnChoices_[slot];
  const Colour text = highlighted ? SetupColour::HighlightText : SetupColour::Text;
  const Colour background = highlighted ? SetupColour::HighlightBackground : SetupColour::Background;
  screen_.FillCells(drawn.row, drawn.column, drawn.width, background);
  screen_.DrawCells(drawn.row, drawn.column, text, background, *drawn.text);
}

// direction: 1 next, -1 previous, 0 only to highlight the current choice. A value
// outside the list highlights nothing; the next step forward goes to the first
// choice, the next step backward to the last.
void SetupDialog::StepChoice(int direction) {
  const int old = choice_;
  const bool oldDrawn = old >= 0 && old < kDrawnChoiceSlots && drawnChoices_[old].width > 0;
  if (direction > 0) {
    const bool nextDrawn = old >= -1 && old < kDrawnChoiceSlots - 1 && drawnChoices_[old + 1].width > 0;
    choice_ = nextDrawn ? old + 1 : 0;
  } else if (direction < 0) {
    choice_ = oldDrawn && old > 0 ? old - 1 : LastDrawnChoice();
  }
  DrawChoiceSlot(old, false);
  DrawChoiceSlot(choice_, true);
  if (direction == 0) return;
  ParameterDefinition* definition = Selected();
  if (definition == nullptr) return;
  links_.parameters.Value(currentSet_, definition->record) = choice_;
  if (definition->shared == 1) links_.parameters.Value(1 - currentSet_, definition->record) = choice_;
  MoveSelection(0);
  if (page_ == SetupPage::Prog) {
    if (column_ == 2 && row_ == 0) StoreProgNumber();
    RefreshProgFields();
  }
}

}  // namespace pxterm
