// The actions that Enter runs on an action place: conceal the answerback, tab
// stops every 8 columns, save and recall the operator's settings, load numbered
// defaults, reset both sessions, the field update from USB storage. Saved and
// recalled are the parameter sets, the tab stops and the function keys. An action
// says "Done!!" only when every file it needed was written or read; a recall or
// load whose file is missing changes nothing at all, so a later "Y" cannot save
// cleared settings over good ones. The field update shows texts of its own.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "setup/FieldReader.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"
#include "setupdialog/SetupDialog.h"
#include "update/FieldUpdate.h"

namespace pxterm {

namespace {

constexpr char kDoneText[] = "Done!!";
constexpr char kFailedText[] = "Failed";  // as long as "Done!!", so either covers the other
constexpr int kTabPositions = 132;  // positions of a tab row the terminal uses
constexpr int kSavedCopyOffset = 2;  // tab row and key group s + 2 hold session s's saved copy

using KeyGroup = FunctionKeyEntry[kFunctionKeys][kFunctionKeyEntries];

void CopyKeyGroup(const KeyGroup& from, KeyGroup& to) {
  for (int key = 0; key < kFunctionKeys; ++key) {
    for (int entry = 0; entry < kFunctionKeyEntries; ++entry) to[key][entry] = from[key][entry];
  }
}

bool DataFileOpens(const RootFolder& root, const char* fileName) {
  return File::OpenRead(root, DataFile(fileName)).IsOpen();
}

}  // namespace

// Both sessions, or the one being edited.
void SetupDialog::SessionRange(bool bothSessions, int* first, int* last) const {
  *first = bothSessions ? 0 : currentSet_;
  *last = bothSessions ? 1 : currentSet_;
}

void SetupDialog::RunAction(int code) {
  bool done = true;
  switch (code) {
    case SetupAction::ConcealAnswerback:
      links_.parameters.Value(currentSet_, Param::AnswerbackConcealed) = 1;
      RedrawKeepingPlace();
      break;
    case SetupAction::TabsEvery8:
      SetTabsEvery8(currentSet_);
      RedrawKeepingPlace();
      break;
    case SetupAction::SaveAll: done = Save(true); break;
    case SetupAction::SaveSession: done = Save(false); break;
    case SetupAction::ResetTerminal:
      links_.sessions[0]->Reset();
      links_.sessions[1]->Reset();
      break;
    case SetupAction::RecallAll: done = Recall(true); break;
    case SetupAction::RecallSession: done = Recall(false); break;
    case SetupAction::DefaultsAll: done = LoadDefaults(true); break;
    case SetupAction::DefaultsSession: done = LoadDefaults(false); break;
    case SetupAction::FieldUpdate:
      RunFieldUpdateAction();
      return;
    default: return;  // other codes do nothing
  }
  DrawResultText(done ? kDoneText : kFailedText);
}

void SetupDialog::SetTabsEvery8(int session) {
  char* row = links_.tabStops.Row(session);
  std::memset(row, ' ', kTabPositions);
  for (int position = 8; position < kTabPositions; position += 8) row[position] = kTabStop;
}

// The live settings of one or both sessions as the operator's saved settings,
// with their tab stops and function keys; the tab and key files hold all sessions.
bool SetupDialog::Save(bool bothSessions) {
  int first = 0, last = 0;
  SessionRange(bothSessions, &first, &last);
  bool saved = true;
  for (int session = first; session <= last; ++session) {
    saved = SaveSettings(links_.root, links_.parameters, kSavedSettingsFiles[session], session) &&
            saved;
    std::memcpy(links_.tabStops.Row(session + kSavedCopyOffset), links_.tabStops.Row(session),
                kTabColumns);
    CopyKeyGroup(links_.functionKeys.entries[session],
                 links_.functionKeys.entries[session + kSavedCopyOffset]);
  }
  saved = SaveTabFile(links_.root, links_.tabStops) && saved;
  return SaveFunctionKeys(links_.root, links_.functionKeys) && saved;
}

// The operator's saved settings of one or both sessions back into the live ones,
// with their tab stops and function keys.
bool SetupDialog::Recall(bool bothSessions) {
  int first = 0, last = 0;
  SessionRange(bothSessions, &first, &last);
  for (int session = first; session <= last; ++session) {
    if (!DataFileOpens(links_.root, kSavedSettingsFiles[session])) return false;
  }
  for (int session = first; session <= last; ++session) {
    LoadSettings(links_.root, links_.parameters, kSavedSettingsFiles[session], session);
    std::memcpy(links_.tabStops.Row(session), links_.tabStops.Row(session + kSavedCopyOffset),
                kTabColumns);
    CopyKeyGroup(links_.functionKeys.entries[session + kSavedCopyOffset],
                 links_.functionKeys.entries[session]);
  }
  return true;
}

// The defaults pair numbered by DefaultsNumber of set 0, plus one: settings of one
// or both sessions, their function keys, and no tab stops at all.
bool SetupDialog::LoadDefaults(bool bothSessions) {
  const std::int32_t number = links_.parameters.Value(0, Param::DefaultsNumber);
  if (number == INT32_MAX) return false;  // no number follows it
  const int n = number + 1;
  int first = 0, last = 0;
  SessionRange(bothSessions, &first, &last);
  char names[2][32];
  for (int session = first; session <= last; ++session) {
    std::snprintf(names[session], sizeof names[session], kDefaultSettingsFiles[session], n);
    if (!DataFileOpens(links_.root, names[session])) return false;
  }
  // A key file that is missing or cut short leaves the live keys as they are.
  if (!LoadDefaultKeys(links_.root, n, links_.defaultKeys)) return false;
  for (int session = first; session <= last; ++session) {
    LoadSettings(links_.root, links_.parameters, names[session], session);
    std::memset(links_.tabStops.Row(session), ' ', kTabPositions);
    CopyKeyGroup(links_.defaultKeys.entries[session], links_.functionKeys.entries[session]);
  }
  return true;
}

// The update replaces files; when they are the working settings, tab stops or
// function keys, those are read again at once, or leaving setup with "Y" would
// save the old values over the new files. One the update deleted is first put
// back from the delivered data, as a start would, or it would read as zeros. The
// page is then drawn again, so that reloaded values show and an earlier text goes,
// and the update's text drawn.
void SetupDialog::RunFieldUpdateAction() {
  const FieldUpdateResult result = RunFieldUpdate(links_.root);
  const char* const reloaded[] = {kWorkingSettingsFiles[0], kWorkingSettingsFiles[1], kTabFileName,
                                  kFunctionKeyFileName};
  bool reload = false;
  for (const char* name : reloaded) reload = reload || UpdateChangedDataFile(links_.root, result, name);
  if (reload) {
    for (const char* name : reloaded) {
      RestoreDeletedDataFile(links_.root, links_.deliveredDir, result, name);
    }
    LoadWorkingSettings(links_.root, links_.parameters);
    LoadTabFile(links_.root, links_.tabStops);
    LoadFunctionKeys(links_.root, links_.functionKeys);
  }
  TidyAfterDone();
  if (result.message != nullptr) DrawUpdateText(result.message);
}

// On the Exec page the next arrow release after an action draws the page again, so
// that values the action changed show, and keeps the place the arrow moved to.
void SetupDialog::TidyAfterDone() { RedrawKeepingPlace(); }

// The page drawn again with the selection where it was. A plain Redraw selects
// place (0, 0), Save All on the Exec page: a second Enter after an action that
// redraws would then save settings the operator may still discard.
void SetupDialog::RedrawKeepingPlace() {
  const int column = column_, row = row_;
  Redraw();  // also takes "Done!!" away; selects place (0, 0)
  column_ = column;
  row_ = row;
  keepOldSelection_ = true;  // un-highlight (0, 0), highlight the kept place
  MoveSelection(0);
  keepOldSelection_ = false;
}

}  // namespace pxterm
