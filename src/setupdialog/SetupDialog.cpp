// The dialog's opening, its key dispatch, the page and session switches, the
// 250 ms timer with the blinking save prompt and the backlight, and the exit
// through Pause and a character (see SetupDialog.h).
#include "setupdialog/SetupDialog.h"

namespace pxterm {

namespace {

constexpr char kSavePrompt[] = "Save all? (Y/N)";
constexpr int kPromptRow = 3, kPromptColumn = 58;

}  // namespace

SetupDialog::SetupDialog(const SetupLinks& links, SetupMemory& memory)
    : links_(links), memory_(memory), screen_(links.window.WindowSurface(), links.fonts) {}

// Every key press re-arms the backlight here, before anything can take the key:
// Enter's press is taken at once (it makes no character and never acts as a
// default button; Enter acts on its release), and an operator stepping choices
// with Enter alone must not be left with a dark panel.
bool SetupDialog::PreTranslate(const Message& message) {
  if (message.type != MessageType::KeyDown) return false;
  links_.board.BacklightOnInSetup(setupBacklightDue_);
  if (message.param != kVkReturn) return false;
  Present();
  return true;
}

bool SetupDialog::WindowProc(const Message& message) {
  const int key = static_cast<int>(message.param);
  bool consumed = false;
  switch (message.type) {
    case MessageType::KeyDown: consumed = OnKeyDownMessage(key, message.keyData); break;
    case MessageType::KeyUp: consumed = OnKeyUpMessage(key, message.keyData); break;
    case MessageType::Char: consumed = OnCharMessage(key); break;
    default: return false;
  }
  Present();
  return consumed;
}

void SetupDialog::OnCreate() {
  doneShown_ = false;
  keepOldSelection_ = false;
  for (DrawnChoice& slot : drawnChoices_) slot = DrawnChoice{};
  links_.board.BacklightOnInSetup(setupBacklightDue_);
  page_ = SetupPage::Quick;
  exitPending_ = false;
  promptShown_ = false;
  currentSet_ = links_.activeSession.Index();
  links_.window.StartTimer(kTimerId, kTimerPeriodMs);
  column_ = row_ = 0;
  Redraw();
  Present();
}

bool SetupDialog::OnKeyDownMessage(int virtualKey, std::uint32_t keyData) {
  if (exitPending_) return true;
  if (KeyCodeOf(keyData) == KeyCode::KeypadEnter && links_.window.CtrlPressed()) return true;
  if (virtualKey == kVkEscape) return true;
  if (page_ == SetupPage::Tabs) {
    OnTabsPageKey(virtualKey, keyData);
    return true;
  }
  if (virtualKey == kVkSpace) {
    const ParameterDefinition* selected = Selected();
    if (IsTextPage() && selected != nullptr && IsTextKind(selected->kind)) TypeInField(' ');
    return true;
  }
  return false;
}

bool SetupDialog::OnKeyUpMessage(int virtualKey, std::uint32_t keyData) {
  if (exitPending_) return true;
  Window& window = links_.window;
  if (KeyCodeOf(keyData) == KeyCode::KeypadEnter && window.CtrlPressed() &&
      links_.parameters.Value(0, Param::SecondSession) == 1) {
    ToggleSession();
    return true;
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF12) {
    ShowPage(virtualKey - kVkF1);
    return true;
  }
  if (virtualKey == kVkSnapshot) {
    ShowPage(SetupPage::Exec);
    return true;
  }
  if (virtualKey == kVkEscape) return true;
  if (virtualKey == kVkPause) {
    exitPending_ = true;  // the prompt appears on the next tick
    return true;
  }
  const ParameterDefinition* selected = Selected();
  if (selected != nullptr && virtualKey == kVkReturn && IsActionPlace(*selected)) {
    RunAction(selected->record);
    return true;
  }
  if (selected != nullptr && page_ == SetupPage::Prog && virtualKey == kVkBack &&
      window.ShiftPressed() && IsTextKind(selected->kind)) {
    ResetProgField();
    return true;
  }
  if (page_ == SetupPage::Tabs) return false;  // the ruler and its row act on key presses
  if (selected != nullptr && (virtualKey == kVkReturn || virtualKey == kVkSpace) &&
      IsChoiceKind(selected->kind)) {
    StepChoice(window.ShiftPressed() ? -1 : 1);
    return true;
  }
  return OnArrowRelease(virtualKey);
}

// Arrow releases move the selection on every page but the Tabs page.
bool SetupDialog::OnArrowRelease(int virtualKey) {
  int direction = 0;
  switch (virtualKey) {
    case kVkDown: direction = -1; break;
    case kVkUp: direction = 1; break;
    case kVkRight: direction = 2; break;
    case kVkLeft: direction = -2; break;
    default: return false;
  }
  MoveSelection(direction);
  if (doneShown_ && page_ == SetupPage::Exec) TidyAfterDone();
  return true;
}

bool SetupDialog::OnCharMessage(int character) {
  if (exitPending_) {
    EndWith(character == 'Y' || character == 'y' ? kSetupSave : kSetupDiscard);
    return true;
  }
  if (page_ == SetupPage::Tabs) return true;
  const ParameterDefinition* selected = Selected();
  if (!IsTextPage() || selected == nullptr || !IsTextKind(selected->kind)) return false;
  // The Space key typed its space when it was pressed; its character adds none.
  if (character != ' ') TypeInField(character);
  return true;
}

void SetupDialog::OnTimer(int id) {
  if (id != kTimerId) return;
  Window& window = links_.window;
  window.StopTimer(kTimerId);
  if (exitPending_) {
    if (promptShown_) {
      screen_.FillCells(kPromptRow, kPromptColumn, sizeof kSavePrompt - 1,
                        SetupColour::HighlightBackground);
    } else {
      screen_.DrawCells(kPromptRow, kPromptColumn, SetupColour::Text, SetupColour::Background,
                        kSavePrompt);
    }
    promptShown_ = !promptShown_;
  }
  links_.board.BacklightOffWhenIdle(setupBacklightDue_);
  window.StartTimer(kTimerId, kTimerPeriodMs);
  Present();
}

void SetupDialog::EndWith(int result) {
  links_.window.StopTimer(kTimerId);
  links_.window.EndModal(result);
}

void SetupDialog::ShowPage(int page) {
  page_ = page;
  currentSet_ = links_.activeSession.Index();
  column_ = row_ = 0;
  Redraw();
}

// Ctrl+keypad Enter edits the other session's set on the same page.
void SetupDialog::ToggleSession() {
  links_.activeSession.Toggle();
  column_ = row_ = 0;
  currentSet_ = links_.activeSession.Index();
  Redraw();
}

void SetupDialog::Present() {
  links_.window.SetBacklight(links_.board.BacklightLit());
  links_.window.Present();
}

}  // namespace pxterm
