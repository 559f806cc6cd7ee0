// Stepping choices: forward and backward with wrap-around, on the release of
// Enter or Space, stored at once (a global parameter into both sets), and a
// stored value that is not in its list.
#include "SetupDialogFixture.h"

namespace pxterm {
namespace {

// Quick page, place (0, 0): P1 Speed, a global parameter with ten choices.
TEST_F(SetupDialogTest, ChoicesStepBothWaysWithWrapAroundIntoBothSets) {
  Value(0, Param::Port1Speed) = Value(1, Param::Port1Speed) = 8;
  auto expectSpeed = [&](int value, const char* text) {
    return [&, value, text] {
      EXPECT_EQ(Value(0, Param::Port1Speed), value);
      EXPECT_EQ(Value(1, Param::Port1Speed), value);
      EXPECT_EQ(PlaceText(0, 0), std::string("P1 Speed=") + text);
    };
  };
  Run({Key("Return"), expectSpeed(9, "115200"), Key("Return"), expectSpeed(0, "300"),
       Key("Return", true), expectSpeed(9, "115200"), KeyDown("Space"), expectSpeed(9, "115200"),
       KeyUp("Space"), expectSpeed(0, "300"),
       [&] {
         EXPECT_EQ(CellBackground(16, 5), SetupColour::HighlightBackground);  // "300"
         EXPECT_EQ(CellBackground(16, 62), SetupColour::Background);          // "115200"
       },
       Key("Pause"), Type("n")});
}

TEST_F(SetupDialogTest, AValueOutsideItsListShowsNoChoiceUntilStepped) {
  Value(0, Param::PageRows) = 7;  // the list has six choices
  Run({Key("F3"),
       [&] {
         EXPECT_EQ(PlaceText(0, 0), "Page Rows=");
         for (int column = 5; column < 40; ++column) {
           EXPECT_EQ(CellBackground(16, column), SetupColour::Background) << column;
         }
       },
       Key("Return"), [&] { EXPECT_EQ(Value(0, Param::PageRows), 0); }, Key("Pause"),
       Type("n")});
  Value(0, Param::PageRows) = 7;
  Run({Key("F3"), Key("Return", true),
       [&] {
         EXPECT_EQ(Value(0, Param::PageRows), 5);
         EXPECT_EQ(PlaceText(0, 0), "Page Rows=50");
       },
       Key("Return", true), [&] { EXPECT_EQ(Value(0, Param::PageRows), 4); }, Key("Pause"),
       Type("n")});
}

// A global parameter edited while session 2 is shown: the place shows set 0, and
// the step goes into both sets.
TEST_F(SetupDialogTest, GlobalParameterFromSessionTwoShowsAndChangesSetZero) {
  active.Set(1);
  Value(0, Param::Port1Speed) = 5;
  Value(1, Param::Port1Speed) = 2;
  Run({[&] { EXPECT_EQ(PlaceText(0, 0), "P1 Speed=9600"); }, Key("Return"),
       [&] {
         EXPECT_EQ(Value(0, Param::Port1Speed), 6);
         EXPECT_EQ(Value(1, Param::Port1Speed), 6);
       },
       Key("Pause"), Type("n")});
}

}  // namespace
}  // namespace pxterm
