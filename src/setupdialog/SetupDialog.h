// The setup dialog: a full-screen modal window in which the operator edits both
// parameter sets on thirteen pages, the tab stops, the answerback message and
// screen title and the function keys, and runs the Exec actions. It is left only
// through Pause and the answer to "Save all? (Y/N)"; the opener applies the result.
#pragma once

#include <cstdint>
#include <string>

#include "emulation/ActiveSession.h"
#include "emulation/Session.h"
#include "hardware/BoardIo.h"
#include "keyboard/FunctionKeys.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/drawing/Font.h"
#include "setup/MenuDefinitions.h"
#include "setup/ParameterSet.h"
#include "setup/TabStopTable.h"
#include "setupdialog/SetupScreen.h"

namespace pxterm {

// Pages in menu-bar order; F1 to F12 show pages 0 to 11, PrtSc the Exec page.
namespace SetupPage {
constexpr int Quick = 0, Genrl = 1, Displ = 2, Kybd = 3, Keys = 4, Ports = 5, Host = 6,
              Print = 7, Emul = 8, Tabs = 9, AnsBk = 10, Prog = 11, Exec = 12;
}

// Action codes of the definitions of kind 99 (and the two load-defaults codes,
// which are also record numbers: their places step a choice and run an action).
// Concealing the answerback and loading both sessions' defaults carry the numbers
// of the parameters they set and read.
namespace SetupAction {
constexpr int ConcealAnswerback = Param::AnswerbackConcealed, TabsEvery8 = 93, SaveAll = 94,
              SaveSession = 95, ResetTerminal = 97, RecallAll = 98, RecallSession = 99,
              DefaultsAll = Param::DefaultsNumber, DefaultsSession = 103, FieldUpdate = 109,
              Version = 110;
}

// A choice parameter (kind 0; a negative kind from the file counts as one too).
inline bool IsChoiceKind(int kind) { return kind <= kKindChoice; }
// Enter runs an action on a place of kind 99 and on the load-defaults places,
// whose choice (the defaults number) is stepped with Space.
inline bool IsActionPlace(const ParameterDefinition& definition) {
  return definition.kind == kKindAction || definition.record == SetupAction::DefaultsAll ||
         definition.record == SetupAction::DefaultsSession;
}

// The dialog's results: the character codes of the operator's answer.
constexpr int kSetupSave = 'Y';
constexpr int kSetupDiscard = 'N';

// A position inside a text field or on the tab ruler.
struct EditCursor {
  int line = 0;
  int column = 0;
};

// Where each kind of text field sits on the screen (kinds 1 to 6 of the menu
// definitions), in cells, and how many characters it takes.
struct TextFieldGeometry {
  int row;
  int column;
  int lines;
  int maxLength;
  int width;
};
constexpr int kTextFieldKinds = 6;

// What the dialog keeps from one opening to the next: the tab ruler's cursor and
// the text fields' edit cursors.
struct SetupMemory {
  EditCursor ruler;
  EditCursor fields[kTextFieldKinds + 1];  // by kind; [0] unused
};

// Everything the dialog edits or uses, owned by the terminal.
struct SetupLinks {
  Window& window;
  const FontLibrary& fonts;
  BoardIo& board;
  const RootFolder& root;
  ParameterSet& parameters;
  MenuDefinitions& menus;
  TabStopTable& tabStops;
  FunctionKeyTable& functionKeys;
  DefaultKeyTable& defaultKeys;
  Session* sessions[2];  // reset by the Exec page's reset action
  ActiveSession& activeSession;  // the dialog's session toggle changes it; the opener restores it
  const char* versionText;
  // The delivered data: a working file the field update deleted comes back from it.
  const std::string& deliveredDir;
};

class SetupDialog : public WindowHandler {
 public:
  SetupDialog(const SetupLinks& links, SetupMemory& memory);
  SetupDialog(const SetupDialog&) = delete;
  SetupDialog& operator=(const SetupDialog&) = delete;

  bool PreTranslate(const Message& message) override;
  bool WindowProc(const Message& message) override;
  void OnCreate() override;
  void OnTimer(int id) override;

  // What the screen shows, as text (see SetupScreen::Text).
  std::string ScreenText() const { return screen_.Text(); }
  int Page() const { return page_; }
  int SelectedColumn() const { return column_; }
  int SelectedRow() const { return row_; }

 private:
  static constexpr int kTimerId = 2;
  static constexpr std::uint32_t kTimerPeriodMs = 250;
  static constexpr int kDrawnChoiceSlots = 20;

  struct DrawnChoice {
    int width = 0;  // 0: the slot is empty
    int row = 0;
    int column = 0;
    const std::wstring* text = nullptr;
  };

  // --- Keys and the frame (SetupDialog.cpp, SetupFrame.cpp) ---
  bool OnKeyDownMessage(int virtualKey, std::uint32_t keyData);
  bool OnKeyUpMessage(int virtualKey, std::uint32_t keyData);
  bool OnArrowRelease(int virtualKey);
  bool OnCharMessage(int character);
  void ShowPage(int page);
  void ToggleSession();
  void EndWith(int result);
  void Redraw();
  void DrawSetupFrame();
  void DrawMenuBar();
  void DrawBoxes();
  void DrawHintLine();
  void DrawPageTexts();
  void DrawSessionLine();
  void ClearSessionLine();
  void DrawResultText(const char* text);
  void DrawUpdateText(const char* text);
  void Present();

  // --- Places and choices (Places.cpp, Choices.cpp) ---
  ParameterDefinition* PlaceAt(int column, int row) const;
  ParameterDefinition* Selected() const { return PlaceAt(column_, row_); }
  int ShownSet(const ParameterDefinition& definition) const;
  std::wstring PlaceText(const ParameterDefinition& definition) const;
  void DrawPlaceText(int column, int row, bool highlighted);
  void Highlight(int column, int row);
  void Unhighlight(int column, int row);
  void DrawPlaces();
  void MoveSelection(int direction);
  void NextPlace(int direction, int* column, int* row) const;
  void DrawChoices(const ParameterDefinition* definition);
  void StepChoice(int direction);
  void DrawChoiceSlot(int slot, bool highlighted);
  int LastDrawnChoice() const;
  bool IsEditingPage() const;
  bool IsTextPage() const;

  // --- Actions (Actions.cpp) ---
  void RunAction(int code);
  void SessionRange(bool bothSessions, int* first, int* last) const;
  bool Save(bool bothSessions);
  bool Recall(bool bothSessions);
  bool LoadDefaults(bool bothSessions);
  void SetTabsEvery8(int session);
  void RunFieldUpdateAction();
  void TidyAfterDone();
  void RedrawKeepingPlace();

  // --- Tab ruler (TabRuler.cpp) ---
  void DrawRulerScale();
  void DrawRuler();
  void AdvanceRulerCursor();
  void DrawRulerCursor(bool highlighted);
  void OnTabsPageKey(int virtualKey, std::uint32_t keyData);
  void OnRulerKey(int virtualKey, std::uint32_t keyData);
  void EnterRuler();
  void LeaveRuler();
  void ShowRulerHints();
  char* ActiveTabRow();

  // --- Text fields (TextFields.cpp) ---
  std::wstring* FieldStorage(int row, const ParameterDefinition& definition);
  FunctionKeyEntry* ProgEntry();
  void ClearField(const TextFieldGeometry& field);
  void DrawField(int row, ParameterDefinition& definition);
  void DrawTextFields();
  void PlaceEditCursor(const ParameterDefinition& definition);
  void DrawEditCursor(const ParameterDefinition& definition, bool hide);
  void DrawFieldCell(const TextFieldGeometry& field, const std::wstring& text, int index);
  void TypeInField(int character);
  void ResetProgField();
  void RefreshProgFields();
  void SyncProgNumber();
  void StoreProgNumber();
  bool AnswerbackConcealed() const;
  bool ShiftBackspaceResets(const ParameterDefinition& definition) const;

  SetupLinks links_;
  SetupMemory& memory_;
  SetupScreen screen_;

  int page_ = SetupPage::Quick;
  int column_ = 0;
  int row_ = 0;
  int choice_ = 0;
  int currentSet_ = 0;  // the active session: its parameter set, tab stops and keys are edited
  bool exitPending_ = false;
  bool promptShown_ = false;
  bool doneShown_ = false;
  bool keepOldSelection_ = false;
  Tick setupBacklightDue_ = 0;
  DrawnChoice drawnChoices_[kDrawnChoiceSlots];
};

}  // namespace pxterm
