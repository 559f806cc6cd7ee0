// The editors of the Tabs, AnsBk and Prog pages: the tab ruler's cursor and keys
// at the ends of its lines, the concealed answerback, the fields' lengths, one
// space per Space key, no commas, and the Prog page's fields following its key,
// variant and number choices.
#include "SetupDialogFixture.h"

namespace pxterm {
namespace {

bool SameCursor(const EditCursor& cursor, int line, int column) {
  return cursor.line == line && cursor.column == column;
}

TEST_F(SetupDialogTest, RulerCursorStopsAtTheEndOfItsFirstLineAndWrapsLeftToColumn80) {
  memory.ruler = EditCursor{0, 65};
  Run({Key("F10"), Key("Down"),
       [&] {
         EXPECT_EQ(dialog->SelectedRow(), 1);
         EXPECT_EQ(Line(16), "     <T or t> : Set Tab                       <Space> : Clear Tab");
       },
       Key("T"), Key("Right"),
       [&] {
         EXPECT_EQ(t->tabStops.Row(0)[65], 'T');
         EXPECT_TRUE(SameCursor(memory.ruler, 0, 65));
       },
       Key("Pause"), Type("n")});
  memory.ruler = EditCursor{0, 0};
  Run({Key("F10"), Key("Down"), Key("Left"),
       [&] {
         EXPECT_TRUE(SameCursor(memory.ruler, 1, 13));  // column 80
         EXPECT_EQ(CellBackground(11, 6 + 13), SetupColour::HighlightBackground);
         EXPECT_EQ(CellBackground(10, 6), SetupColour::Background);
       },
       Key("Left"), [&] { EXPECT_TRUE(SameCursor(memory.ruler, 1, 12)); }, Key("Pause"),
       Type("n")});
}

TEST_F(SetupDialogTest, RulerKeysSetClearMoveAndLeave) {
  memory.ruler = EditCursor{0, 3};
  char* tabs = t->tabStops.Row(0);
  tabs[3] = ' ';
  Run({Key("F10"), Key("Down"), Key("T", true),  // position 3 (column 4) set, cursor on
       [&] {
         EXPECT_EQ(tabs[3], 'T');
         EXPECT_TRUE(SameCursor(memory.ruler, 0, 4));
         EXPECT_EQ(Line(10).substr(6, 4), "   T");
       },
       Key("Left"), Key("Space"), [&] { EXPECT_EQ(tabs[3], ' '); }, Key("Down"),
       [&] { EXPECT_TRUE(SameCursor(memory.ruler, 1, 0)); }, Key("Up"),
       [&] { EXPECT_TRUE(SameCursor(memory.ruler, 0, 0)); }, Key("Up"),
       [&] {
         EXPECT_EQ(dialog->SelectedRow(), 0);
         EXPECT_TRUE(PlaceHighlighted(0, 0));
         EXPECT_EQ(Line(16).find("Set Tab"), std::string::npos);
       },
       Key("Right"),
       [&] {
         EXPECT_EQ(dialog->SelectedColumn(), 1);
         EXPECT_FALSE(PlaceHighlighted(0, 0));
       },
       Key("Left"), [&] { EXPECT_EQ(dialog->SelectedColumn(), 0); }, Key("T"),
       [&] { EXPECT_EQ(tabs[3], ' '); },  // T does nothing in the row of places
       Key("Pause"), Type("n")});
}

// Drawing the page (visits, session toggles, the stops cleared) shows the cursor
// where it was left, so T sets the stop under it; F5 is a page key on the ruler too.
TEST_F(SetupDialogTest, RulerCursorStaysWhereItWasLeftAndF5OnlyChangesThePage) {
  Value(0, Param::SecondSession) = 1;
  memory.ruler = EditCursor{0, 10};
  char* tabs = t->tabStops.Row(0);
  tabs[10] = tabs[11] = ' ';
  Run({Key("F10"), Key("F11"), Key("F10"), Key("KPEnter", false, true),
       Key("KPEnter", false, true), Key("Down"),
       [&] {
         EXPECT_TRUE(SameCursor(memory.ruler, 0, 10));
         EXPECT_EQ(CellBackground(10, 6 + 10), SetupColour::HighlightBackground);
       },
       Key("T"),
       [&] {
         EXPECT_EQ(tabs[10], 'T');
         EXPECT_TRUE(SameCursor(memory.ruler, 0, 11));
       },
       Key("Backspace", true), Key("Down"),
       [&] { EXPECT_TRUE(SameCursor(memory.ruler, 0, 11)); }, KeyDown("F5"),
       [&] {
         EXPECT_EQ(tabs[11], ' ');
         EXPECT_EQ(dialog->Page(), SetupPage::Tabs);
       },
       KeyUp("F5"), [&] { EXPECT_EQ(dialog->Page(), SetupPage::Keys); }, Key("Pause"),
       Type("n")});
}

TEST_F(SetupDialogTest, ShiftBackspaceOnTheRulerClearsAll132Positions) {
  char* tabs = t->tabStops.Row(0);
  tabs[100] = tabs[131] = tabs[135] = 'T';
  Run({Key("F10"), Key("Down"), Key("Backspace", true),
       [&] {
         EXPECT_EQ(std::string(tabs, 132), std::string(132, ' '));
         EXPECT_EQ(tabs[135], 'T');  // beyond the positions the terminal uses
         EXPECT_EQ(dialog->SelectedRow(), 0);
       },
       Key("Pause"), Type("n")});
}

TEST_F(SetupDialogTest, ConcealedAnswerbackTakesOnlyShiftBackspace) {
  t->parameters.Text(0, Param::AnswerbackMessage) = L"SECRET";
  Value(0, Param::AnswerbackConcealed) = 1;
  Run({Key("F11"), Key("Down"),
       [&] { EXPECT_EQ(Line(7), "   Answerback Message:  < CONCEALED >"); }, Type("x"),
       Key("Backspace"),
       [&] { EXPECT_EQ(t->parameters.Text(0, Param::AnswerbackMessage), L"SECRET"); },
       Key("Backspace", true),
       [&] {
         EXPECT_EQ(t->parameters.Text(0, Param::AnswerbackMessage), L"");
         EXPECT_EQ(Value(0, Param::AnswerbackConcealed), 0);
         EXPECT_EQ(Line(7), "   Answerback Message:");
       },
       Key("Pause"), Type("n")});
}

TEST_F(SetupDialogTest, AnswerbackTakesThirtyCharactersOneSpacePerSpaceAndNoComma) {
  std::wstring& message = t->parameters.Text(0, Param::AnswerbackMessage);
  message = L"";
  Run({Key("F11"), Key("Down"), Key("Backspace"),
       [&] {
         EXPECT_EQ(message, L"");
         EXPECT_TRUE(SameCursor(memory.fields[1], 0, 0));
       },
       Type("a b,c"), [&] { EXPECT_EQ(message, L"a bc"); }, Type(std::string(40, 'x')),
       [&] {
         EXPECT_EQ(message.size(), 30u);
         EXPECT_TRUE(SameCursor(memory.fields[1], 0, 29));
       },
       Key("Backspace"), [&] { EXPECT_EQ(message.size(), 29u); }, Key("Pause"), Type("n")});
  // A message longer than the field, as a file may hold: shown cut, not added to,
  // shortened from its end.
  message = std::wstring(39, L'A');
  Run({Key("F11"), Key("Down"),
       [&] { EXPECT_EQ(Line(7).substr(23), std::string(30, 'A')); }, Type("b"),
       [&] { EXPECT_EQ(message.size(), 39u); }, Key("Backspace"),
       [&] { EXPECT_EQ(message, std::wstring(38, L'A')); }, Key("Pause"), Type("n")});
}

// Prog page: key (0, 0), Text (0, 1), Label (0, 2), variant (1, 0), number (2, 0).
TEST_F(SetupDialogTest, ProgFieldsFollowKeyAndVariantAndKeepWhatTheFileHolds) {
  Value(0, Param::ProgKeyNumber) = Value(0, Param::ProgKeyVariant) = 0;
  auto entry = [&](int key) -> FunctionKeyEntry& { return t->functionKeys.entries[0][key][0]; };
  Run({Key("F12"), Key("Down"), Type(std::string(60, 'k')),
       [&] { EXPECT_EQ(entry(0).text, L"^[OP" + std::wstring(kKeyTextMaxChars - 4, L'k')); },
       Key("Up"),
       Key("Return"),
       [&] {
         EXPECT_EQ(Value(0, Param::ProgKeyNumber), 1);
         EXPECT_EQ(Line(7), "   Text: ^[OQ");
         EXPECT_EQ(Line(13), "   Label:PF2");
       },
       Key("Right"), Key("Right"), Key("Return"), Key("Return"),
       [&] {
         EXPECT_EQ(entry(1).number, 2);
         EXPECT_EQ(PlaceText(2, 0), "Number=2");
       },
       Key("Left"), Key("Left"), Key("Return", true),  // back to F1: its own number shows
       [&] { EXPECT_EQ(PlaceText(2, 0), "Number=0"); }, Key("Down"),
       Key("Down"), Key("Backspace", true),
       [&] {
         EXPECT_EQ(entry(0).label, L" ");
         EXPECT_EQ(dialog->SelectedRow(), 0);
       },
       Key("Pause"), Type("n")});
}

}  // namespace
}  // namespace pxterm
