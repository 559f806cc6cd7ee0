// The field update as the Exec page's action: its texts at row 3 (white on blue,
// never "Done!!"), the page drawn again with the selection kept, and the working
// settings read again at once when the update replaced them, and only then.
#include "ScriptMaker.h"
#include "SetupDialogFixture.h"
#include "update/FieldUpdate.h"

namespace pxterm {
namespace {

using testing::Balanced;
using testing::HexSum;

class UpdateActionTest : public SetupDialogTest {
 protected:
  void Stick(const std::string& name, const std::string& bytes) {
    data.Write("USB Storage/PXTRMupd/" + name, bytes);
  }
  // A script installing one payload file in the data folder.
  void Install(const std::string& name, const std::string& bytes) {
    Stick(name, bytes);
    Stick("PXTERM.upd", Balanced("C,\\HARD DISK\\PXTERM,0\r\nP," + name + "," + HexSum(bytes) +
                                 "\r\nE,,0\r\n"));
  }
  // Runs the update place of the Exec page (column 2, row 1) with Enter, once per
  // step of before (each prepares the stick), noting row 3 after each run.
  std::vector<std::string> RunUpdates(const std::vector<Step>& before) {
    std::vector<std::string> rows;
    std::vector<Step> steps{Key("PrtSc"), Key("Right"), Key("Right"), Key("Down")};
    for (const Step& prepare : before) {
      steps.push_back(prepare);
      steps.push_back(Key("Return"));
      steps.push_back([&] { rows.push_back(Line(3)); });
    }
    steps.push_back([&] {
      EXPECT_EQ(dialog->SelectedColumn(), 2);
      EXPECT_EQ(dialog->SelectedRow(), 1);
      EXPECT_TRUE(PlaceHighlighted(2, 1));
      EXPECT_FALSE(PlaceHighlighted(0, 0));
    });
    steps.push_back(Key("Pause"));
    steps.push_back(Type("n"));
    Run(steps);
    return rows;
  }
};

// Texts start at column 58, or earlier when they would pass the box's right edge
// in the last column; a new text leaves nothing of a longer one before it.
TEST_F(UpdateActionTest, TextsAreDrawnWhiteOnBlueWhereDoneGoes) {
  Colour background = 0;
  const std::vector<std::string> rows = RunUpdates({
      [] {},
      [&] { Stick("PXTERM.upd", Balanced("X,,0\r\n")); },
      [&] {
        Install("new.txt", "new\r\n");
        background = CellBackground(3, 56);
      },
  });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(58), "Upd Fail:NO UPD File");
  EXPECT_EQ(rows[1].substr(56), "Upd Fail:Inv Script Cmd");
  EXPECT_EQ(rows[2].substr(56), "  Update Done");
  EXPECT_EQ(background, SetupColour::Background);
  EXPECT_EQ(CellBackground(3, 58), SetupColour::Background);
  EXPECT_EQ(data.ReadData("new.txt"), "new\r\n");
}

TEST_F(UpdateActionTest, InstalledWorkingSettingsAreReadAgainAtOnce) {
  std::string settings = data.ReadData("eiavals.txt");
  const std::size_t at = settings.find("\r\nAutoWrap,1,");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, 13, "\r\nAutoWrap,0,");
  Value(1, Param::AutoWrap) = 0;  // an edit not saved yet: set 1 is read again too
  RunUpdates({[&] { Install("eiavals.txt", settings); }});
  EXPECT_EQ(data.ReadData("eiavals.txt"), settings);
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(Value(1, Param::AutoWrap), 1);
}

TEST_F(UpdateActionTest, UpdateOfOtherFilesKeepsTheEditsInMemory) {
  Value(0, Param::AutoWrap) = 0;
  t->tabStops.Row(0)[3] = kTabStop;
  RunUpdates({[&] { Install("eiaterm.txt", "saved settings are read on recall only\r\n"); }});
  EXPECT_EQ(Value(0, Param::AutoWrap), 0);
  EXPECT_EQ(t->tabStops.Row(0)[3], kTabStop);
}

}  // namespace
}  // namespace pxterm
