// The dialog's frame and keys: what opening shows and in which colours, pages
// changed by key releases, the keys that never close it, leaving through Pause and
// a character with the blinking prompt, the session toggle, the backlight, and the
// selection moving between the occupied places in all four directions.
#include "SetupDialogFixture.h"

namespace pxterm {
namespace {

TEST_F(SetupDialogTest, OpensOnTheQuickPageInTheFrameColours) {
  Value(0, Param::SecondSession) = 1;
  Run({[&] {
         EXPECT_EQ(dialog->Page(), SetupPage::Quick);
         EXPECT_EQ(Line(0).substr(0, 16), "   F1    F2    F");
         EXPECT_EQ(Line(1).substr(0, 14), "  Quick Genrl ");
         EXPECT_NE(Line(3).find("Parameters"), std::string::npos);
         EXPECT_EQ(PlaceText(0, 0), "P1 Speed=9600");
         EXPECT_EQ(Line(16).substr(0, 22), "     300  1200  1200  ");
         EXPECT_EQ(Line(20).substr(0, 22), "   ^ > v < : Parameter");
         EXPECT_EQ(Line(24), "              Session 1    Press <Control><Enter> to Toggle Session");
         // The page shown in the menu bar, the selected place and the chosen value
         // are near-white; other pages grey; the rest of the screen blue.
         EXPECT_EQ(CellBackground(1, 2), SetupColour::HighlightBackground);
         EXPECT_EQ(CellBackground(1, 8), SetupColour::MenuBackground);
         EXPECT_TRUE(PlaceHighlighted(0, 0));
         EXPECT_FALSE(PlaceHighlighted(0, 1));
         EXPECT_EQ(CellBackground(16, 35), SetupColour::HighlightBackground);  // "9600"
         EXPECT_EQ(CellBackground(16, 29), SetupColour::Background);
         EXPECT_EQ(CellBackground(3, 35), SetupColour::TitleBackground);
         EXPECT_EQ(CellBackground(24, 12), SetupColour::HighlightBackground);
         EXPECT_EQ(window.PresentedFrame().Pixel(400, 300), window.WindowSurface().Pixel(400, 300));
       },
       Key("Pause"), Type("n")});
}

TEST_F(SetupDialogTest, PagesChangeOnReleaseAndOnlyPauseAndAnAnswerClose) {
  const int result = Run({KeyDown("F5"), [&] { EXPECT_EQ(dialog->Page(), SetupPage::Quick); },
                          KeyUp("F5"), [&] { EXPECT_EQ(dialog->Page(), SetupPage::Keys); },
                          Key("PrtSc"), [&] { EXPECT_EQ(dialog->Page(), SetupPage::Exec); },
                          Key("Esc"), Key("Return"), Key("KPEnter"), Key("KPEnter", false, true),
                          Key("Esc", true), Key("F12"),
                          [&] { EXPECT_EQ(dialog->Page(), SetupPage::Prog); },
                          Key("Pause"),  // from here on only a character counts
                          Key("F3"), Key("Down"), Key("Return"),
                          [&] {
                            EXPECT_EQ(dialog->Page(), SetupPage::Prog);
                            EXPECT_EQ(dialog->SelectedRow(), 0);
                          },
                          Type("y")});
  EXPECT_EQ(result, kSetupSave);
  EXPECT_EQ(Run({Key("Pause"), Type("Y")}), kSetupSave);
  EXPECT_EQ(Run({Key("Pause"), Type("n")}), kSetupDiscard);
  EXPECT_EQ(Run({Key("Pause"), Type("1")}), kSetupDiscard);
}

TEST_F(SetupDialogTest, SavePromptBlinksEvery250MillisecondsAfterPause) {
  auto promptShown = [&] {
    return Line(3).find("Save all? (Y/N)") != std::string::npos &&
           CellBackground(3, 58) == SetupColour::Background;
  };
  auto blockShown = [&] {
    return Line(3).find("Save all?") == std::string::npos &&
           CellBackground(3, 58) == SetupColour::HighlightBackground &&
           CellBackground(3, 72) == SetupColour::HighlightBackground;
  };
  Run({Key("Pause"), [&] { EXPECT_FALSE(promptShown()); }, Wait(251),
       [&] { EXPECT_TRUE(promptShown()); }, Wait(250), [&] { EXPECT_TRUE(blockShown()); },
       Wait(250), [&] { EXPECT_TRUE(promptShown()); }, Type("n")});
}

TEST_F(SetupDialogTest, SessionToggleKeepsThePageAndEditsTheOtherSet) {
  Value(0, Param::SecondSession) = 1;
  Run({Key("F6"), Key("Down"), Key("KPEnter", false, true),
       [&] {
         EXPECT_EQ(active.Index(), 1);
         EXPECT_EQ(dialog->Page(), SetupPage::Ports);
         EXPECT_EQ(dialog->SelectedRow(), 0);
         EXPECT_NE(Line(24).find("Session 2"), std::string::npos);
       },
       Key("F1"), Key("Right"), Key("Right"), Key("Down"), Key("Down"), Key("Return"),
       [&] {  // Backspace code (not shared) stepped in set 1 only
         EXPECT_EQ(Value(1, Param::BackspaceCode), 1 + 1);
         EXPECT_EQ(Value(0, Param::BackspaceCode), 1);
       },
       Key("Pause"), Type("n")});
  // Without a second session there is no session line, and the release of
  // Ctrl+keypad Enter is the release of Enter: it steps the selected choice.
  Value(0, Param::SecondSession) = 0;
  active.Set(0);
  const int speed = Value(0, Param::Port1Speed);
  Run({Key("KPEnter", false, true),
       [&] {
         EXPECT_EQ(active.Index(), 0);
         EXPECT_EQ(Line(24), "");
         EXPECT_EQ(Value(0, Param::Port1Speed), speed + 1);
       },
       Key("Pause"), Type("n")});
}

// Every key press re-arms the idle time, Enter's too (the dialog takes Enter's
// press before anything else sees it).
TEST_F(SetupDialogTest, BacklightGoesOffWhenIdleAndEveryKeyPressKeepsItOn) {
  Value(0, Param::BacklightTimeout) = 1;  // 2 minutes
  Run({Wait(119000), [&] { EXPECT_TRUE(board.BacklightLit()); }, Wait(1300),
       [&] {
         EXPECT_FALSE(board.BacklightLit());
         EXPECT_FALSE(window.BacklightOn());
       },
       Key("Down"), [&] { EXPECT_TRUE(window.BacklightOn()); }, Wait(100000), Key("Return"),
       Wait(30000), [&] { EXPECT_TRUE(window.BacklightOn()); }, Key("Pause"), Type("n")});
}

// A page laid out with gaps: column 0 holds rows 1 and 3, column 1 rows 0 and 2,
// column 2 row 2 only; place (0, 0), where every page opens, is empty.
TEST_F(SetupDialogTest, SelectionMovesToOccupiedPlacesAndWrapsInAllDirections) {
  data.WriteData("pagedefs.txt",
             "a,Kybd,3,0,1,19\r\nb,Kybd,3,0,3,31\r\nc,Kybd,3,1,0,27\r\n"
             "d,Kybd,3,1,2,40\r\ne,Kybd,3,2,2,43\r\n");
  LoadPageLayout(data.Root(), t->menus);
  struct Case {
    std::vector<std::string> keys;
    int column, row;
  };
  const Case cases[] = {
      {{"Down"}, 0, 1},
      {{"Down", "Down"}, 0, 3},
      {{"Down", "Down", "Down"}, 0, 0},  // below the lowest: row 0, though it is empty
      {{"Up"}, 0, 3},                    // above the highest: the lowest occupied row
      {{"Right"}, 1, 0},
      {{"Right", "Right"}, 0, 0},        // right of the last: column 0
      {{"Left"}, 1, 0},                  // left of the first: the last occupied column
      {{"Right", "Down", "Right", "Left", "Left"}, 2, 2},  // row 2 has no column 0
      {{"Right", "Up"}, 1, 2},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps{Key("F4")};
    for (const std::string& key : c.keys) steps.push_back(Key(key));
    steps.push_back([&] {
      EXPECT_EQ(dialog->SelectedColumn(), c.column) << ::testing::PrintToString(c.keys);
      EXPECT_EQ(dialog->SelectedRow(), c.row) << ::testing::PrintToString(c.keys);
      EXPECT_TRUE(PlaceHighlighted(c.column, c.row)) << ::testing::PrintToString(c.keys);
    });
    steps.push_back(Key("Pause"));
    steps.push_back(Type("n"));
    Run(steps);
  }
}

// The editing pages move up and down in column 0 and sideways only along row 0.
TEST_F(SetupDialogTest, AnswerbackPageMovesThroughItsFieldsInColumnZero) {
  Run({Key("F11"), Key("Right"), [&] { EXPECT_EQ(dialog->SelectedColumn(), 1); },
       Key("Down"),
       [&] {
         EXPECT_EQ(dialog->SelectedColumn(), 0);
         EXPECT_EQ(dialog->SelectedRow(), 1);
         EXPECT_FALSE(PlaceHighlighted(1, 0));
         EXPECT_NE(Line(16).find("<Backspace> : Delete Character"), std::string::npos);
         EXPECT_NE(Line(16).find("<Shift><Backspace> : Default Field"), std::string::npos);
       },
       Key("Down"),
       [&] {  // the screen title: Shift+Backspace deletes one character there too
         EXPECT_EQ(dialog->SelectedRow(), 2);
         EXPECT_EQ(Line(16), "     <Backspace> : Delete Character");
       },
       Key("Right"),
       [&] {
         EXPECT_EQ(dialog->SelectedColumn(), 0);
         EXPECT_EQ(dialog->SelectedRow(), 0);
       },
       Key("Pause"), Type("n")});
}

// Numbers from the menu files and the settings are bounded before they index
// anything: a list number out of range, kinds the dialog does not know, choice
// widths that are negative or wider than the screen, values outside every list,
// and a function key and variant outside the table.
TEST_F(SetupDialogTest, NumbersOutsideTheirTablesShowNothingAndBreakNothing) {
  data.WriteData("DISPPRMS.txt", data.ReadData("DISPPRMS.txt") +
                                 "a,5,31,500,Far List,0,0\r\nb,6,31,0,Odd Kind,7,0\r\n"
                                 "c,7,0,150,Negative,-3,0\r\nd,8,27,151,Wide,0,0\r\n");
  data.WriteData("pagedefs.txt", data.ReadData("pagedefs.txt") +
                                 "a,Q,0,0,0,5\r\nb,Q,0,0,1,6\r\nc,Q,0,0,2,7\r\nd,Q,0,0,3,8\r\n");
  data.WriteData("dispopts.txt", data.ReadData("dispopts.txt") +
                                 "x,A,150,0,A,1\r\nx,B,150,1,B,-3\r\nx,C,150,2,C,2\r\n"
                                 "y,W,151,0,W,9999\r\ny,X,151,1,X,1\r\n");
  LoadTables();
  Value(0, Param::ProgKeyNumber) = 99;
  Value(0, Param::ProgKeyVariant) = -1;
  Value(0, Param::PageMode) = 2147483647;
  Run({[&] { EXPECT_EQ(PlaceText(0, 0), "Far List="); }, Key("Return"),
       [&] { EXPECT_EQ(Value(0, Param::AutoWrap), 0); },  // no choices: the first step is 0
       Key("Down"), Key("Return"),
       [&] {
         EXPECT_EQ(PlaceText(0, 1), "Odd Kind=Off");
         EXPECT_EQ(Value(0, Param::AutoWrap), 0);  // neither a choice nor an action
       },
       Key("Down"), Key("Return"),
       [&] {
         EXPECT_EQ(Value(0, Param::Port1Speed), 0);  // the list ends before its width -3
         EXPECT_EQ(Line(17), "");
       },
       Key("Down"), Key("Return"),
       [&] { EXPECT_EQ(Value(0, Param::PageMode), 0); }, Key("Return"),
       [&] { EXPECT_EQ(Value(0, Param::PageMode), 1); }, Key("F12"), Key("Down"), Type("abc"),
       [&] {
         EXPECT_EQ(Line(7), "   Text:");
         EXPECT_EQ(t->functionKeys.entries[0][12][5].text, L"");
       },
       Key("Pause"), Type("n")});
}

}  // namespace
}  // namespace pxterm
