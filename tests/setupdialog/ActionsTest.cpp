// The Exec actions against a throw-away data folder: what each one changes in the
// tables and the files, "Done!!" only when every file was written or read, a
// recall or load whose file is missing changing nothing, and the Exec page drawn
// again on the next arrow after "Done!!".
#include <filesystem>

#include "SetupDialogFixture.h"

namespace pxterm {
namespace {

// Places of the delivered Exec page, as key presses from place (0, 0).
const std::vector<std::string> kSaveAll = {};
const std::vector<std::string> kSaveSession = {"Down"};
const std::vector<std::string> kRecallAll = {"Down", "Down"};
const std::vector<std::string> kRecallSession = {"Down", "Down", "Down"};
const std::vector<std::string> kDefaultsAll = {"Right"};
const std::vector<std::string> kDefaultsSession = {"Right", "Down"};
const std::vector<std::string> kResetTerminal = {"Right", "Down", "Down"};
const std::vector<std::string> kTabsEvery8 = {"Right", "Down", "Down", "Down"};
const std::vector<std::string> kConceal = {"Right", "Right"};
const std::vector<std::string> kFieldUpdate = {"Right", "Right", "Down"};
const std::vector<std::string> kVersion = {"Right", "Right", "Down", "Down"};

class ActionsTest : public SetupDialogTest {
 protected:
  // Runs the action at the place the keys lead to on the Exec page and returns
  // the text drawn where "Done!!" goes.
  std::string RunAction(const std::vector<std::string>& place) {
    std::string result;
    std::vector<Step> steps{Key("PrtSc")};
    for (const std::string& key : place) steps.push_back(Key(key));
    steps.push_back(Key("Return"));
    steps.push_back([&] { result = Line(3).size() > 58 ? Line(3).substr(58) : ""; });
    steps.push_back(Key("Pause"));
    steps.push_back(Type("n"));
    Run(steps);
    return result;
  }
  std::wstring& LiveText(int group) { return t->functionKeys.entries[group][0][0].text; }
};

TEST_F(ActionsTest, SaveAllWritesSettingsTabsAndKeysOfBothSessions) {
  Value(1, Param::AutoWrap) = 0;
  t->tabStops.Row(0)[3] = kTabStop;
  LiveText(1) = L"^[XX";
  EXPECT_EQ(RunAction(kSaveAll), "Done!!");
  EXPECT_NE(data.ReadData("auxterm.txt").find("\r\nAutoWrap,0, \r\n"), std::string::npos);
  EXPECT_NE(data.ReadData("eiaterm.txt").find("\r\nAutoWrap,1, \r\n"), std::string::npos);
  const std::string tabs = data.ReadData("termtabs.txt");
  EXPECT_EQ(tabs[2 * 142 + 3], 'T');  // row 2, the saved copy of session 1's stops
  EXPECT_EQ(LiveText(3), L"^[XX");    // group 3, the saved copy of session 2's keys
  EXPECT_NE(data.ReadData("fkeys.txt").find("F1,^[XX,"), std::string::npos);
}

TEST_F(ActionsTest, SaveSessionSavesOnlyTheSessionBeingEdited) {
  const std::string before = data.ReadData("eiaterm.txt");
  Value(0, Param::AutoWrap) = Value(1, Param::AutoWrap) = 0;
  active.Set(1);
  EXPECT_EQ(RunAction(kSaveSession), "Done!!");
  EXPECT_EQ(data.ReadData("eiaterm.txt"), before);
  EXPECT_NE(data.ReadData("auxterm.txt").find("\r\nAutoWrap,0, \r\n"), std::string::npos);
}

TEST_F(ActionsTest, RecallChangesNothingWhenASavedFileIsMissing) {
  Value(0, Param::AutoWrap) = 0;
  t->tabStops.Row(0)[3] = kTabStop;
  LiveText(0) = L"live";
  std::filesystem::remove(data.DataDir() / "auxterm.txt");
  EXPECT_EQ(RunAction(kRecallAll), "Failed");
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(LiveText(0), L"live");
  // Session 1's own file is there: its settings, stops and keys come back.
  EXPECT_EQ(RunAction(kRecallSession), "Done!!");
  EXPECT_EQ(Value(0, Param::AutoWrap), 1);
  EXPECT_EQ(t->tabStops.Row(0)[3], ' ');
  EXPECT_EQ(LiveText(0), L"^[OP");
}

// The defaults place steps its number with Space and loads with Enter; number 0
// reads the files numbered 1 and leaves no tab stop at all.
TEST_F(ActionsTest, LoadDefaultsReadsTheNumberedPairAndClearsTheTabStops) {
  Value(0, Param::AutoWrap) = Value(1, Param::AutoWrap) = 0;
  LiveText(0) = LiveText(1) = L"live";
  t->tabStops.Row(0)[131] = kTabStop;
  EXPECT_EQ(RunAction(kDefaultsAll), "Done!!");
  EXPECT_EQ(Value(0, Param::AutoWrap), 1);
  EXPECT_EQ(Value(1, Param::AutoWrap), 1);
  EXPECT_EQ(LiveText(0), L"^[OP");
  EXPECT_EQ(LiveText(1), L"^[OP");
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(std::string(t->tabStops.Row(s), 132), std::string(132, ' ')) << s;
  }
  // Set 2 is not delivered (a value the list no longer offers, from an older file):
  // nothing changes.
  Value(0, Param::DefaultsNumber) = Value(1, Param::DefaultsNumber) = 1;
  Value(0, Param::AutoWrap) = 0;
  LiveText(0) = L"live";
  EXPECT_EQ(RunAction(kDefaultsAll), "Failed");
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(LiveText(0), L"live");
}

TEST_F(ActionsTest, LoadDefaultsForTheSessionBeingEditedLeavesTheOther) {
  Value(0, Param::AutoWrap) = Value(1, Param::AutoWrap) = 0;
  active.Set(1);
  EXPECT_EQ(RunAction(kDefaultsSession), "Done!!");
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(Value(1, Param::AutoWrap), 1);
}

TEST_F(ActionsTest, TabsConcealResetAndTheActionsWithoutDone) {
  EXPECT_EQ(RunAction(kTabsEvery8), "Done!!");
  for (int position = 0; position < 132; ++position) {
    EXPECT_EQ(t->tabStops.Row(0)[position], position > 0 && position % 8 == 0 ? 'T' : ' ')
        << position;
  }
  EXPECT_EQ(RunAction(kConceal), "Done!!");
  EXPECT_EQ(Value(0, Param::AnswerbackConcealed), 1);
  for (char c : std::string("host text")) t->sessions[1].ProcessChar(static_cast<std::uint8_t>(c));
  EXPECT_EQ(RunAction(kResetTerminal), "Done!!");
  EXPECT_EQ(t->sessions[1].CellAt(0, 0).character, ' ');
  EXPECT_EQ(RunAction(kFieldUpdate), "Upd Fail:NO UPD File");  // its own texts, never "Done!!"
  std::string version;
  Run({Key("PrtSc"), Key("Right"), Key("Right"), Key("Down"), Key("Down"),
       [&] { version = Line(16); }, Key("Pause"), Type("n")});
  EXPECT_EQ(version, "     Version = PXTERM.03.23");
}

// The two actions that draw the page again keep their place selected: a second
// Enter runs the same action again, never Save All at place (0, 0).
TEST_F(ActionsTest, ConcealAndTabsEvery8KeepTheirPlaceSelected) {
  const struct {
    std::vector<std::string> place;
    int column, row;
  } cases[] = {{kConceal, 2, 0}, {kTabsEvery8, 1, 3}};
  const std::string saved = data.ReadData("eiaterm.txt");
  for (const auto& c : cases) {
    Value(0, Param::AutoWrap) = 0;  // a change that Save All would write
    std::vector<Step> steps{Key("PrtSc")};
    for (const std::string& key : c.place) steps.push_back(Key(key));
    steps.push_back(Key("Return"));
    steps.push_back(Key("Return"));
    steps.push_back([&] {
      EXPECT_EQ(dialog->SelectedColumn(), c.column);
      EXPECT_EQ(dialog->SelectedRow(), c.row);
      EXPECT_TRUE(PlaceHighlighted(c.column, c.row));
      EXPECT_FALSE(PlaceHighlighted(0, 0));
      EXPECT_NE(Line(3).find("Done!!"), std::string::npos);
    });
    steps.push_back(Key("Pause"));
    steps.push_back(Type("n"));
    Run(steps);
    EXPECT_EQ(data.ReadData("eiaterm.txt"), saved) << c.column << "," << c.row;
  }
}

TEST_F(ActionsTest, SaveThatCannotWriteAFileSaysFailed) {
  std::filesystem::remove(data.DataDir() / "eiaterm.txt");
  std::filesystem::create_directory(data.DataDir() / "eiaterm.txt");
  EXPECT_EQ(RunAction(kSaveAll), "Failed");
}

// After "Done!!" the next arrow draws the page again (the text goes), keeps the
// place it moved to and leaves place (0, 0) plain.
TEST_F(ActionsTest, NextArrowAfterDoneTidiesTheExecPage) {
  Run({Key("PrtSc"), Key("Right"), Key("Down"), Key("Down"), Key("Return"),
       [&] { EXPECT_NE(Line(3).find("Done!!"), std::string::npos); }, Key("Down"),
       [&] {
         EXPECT_EQ(Line(3).find("Done!!"), std::string::npos);
         EXPECT_EQ(dialog->SelectedColumn(), 1);
         EXPECT_EQ(dialog->SelectedRow(), 3);
         EXPECT_TRUE(PlaceHighlighted(1, 3));
         EXPECT_FALSE(PlaceHighlighted(0, 0));
         EXPECT_FALSE(PlaceHighlighted(1, 2));
       },
       Key("Pause"), Type("n")});
}

}  // namespace
}  // namespace pxterm
