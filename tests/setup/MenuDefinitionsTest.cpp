// The menu definition files: range rules, clearing before each load, the end of
// a choice list, and bounded look-ups of numbers that came from files.
#include "setup/MenuDefinitions.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Files.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

// The loaders read what Write put below temp_ and fill menus_. The tables outlive a load within
// one test, so a second load shows what is cleared and what stays.
class MenuDefinitionsTest : public ::testing::Test {
 protected:
  // The tests spell one file both dispprms.txt and DISPPRMS.txt, so the loaders must find it
  // whatever its case.
  void Write(const char* fileName, const std::string& bytes) {
    temp_.Write(std::string("HARD DISK/PXTERM/") + fileName, bytes);
  }

  testing::TempRoot temp_;
  // Has to stay below temp_: members are initialised in the order they are declared, and this one
  // uses temp_.Dir().
  RootFolder root_{temp_.Dir()};
  std::unique_ptr<MenuDefinitions> menus_ = std::make_unique<MenuDefinitions>();
};

// The columns are name, definition number, record, list, label, kind and shared. A definition
// number outside the table drops the line, while a record outside its range only becomes 0.
TEST_F(MenuDefinitionsTest, DefinitionsFollowTheirRangeRules) {
  Write("dispprms.txt",
        "Speed,0,0,3,Port 1 speed,0,1\r\n"
        "Title,7,108,0,Screen title,2,0\r\n"
        "Save,8,94,0,Save settings,99,0\r\n"
        "Big,9,150,5,Record too big,0,0\r\n"
        "Neg,10,-3,-4,Negative record,-7,0\r\n"
        "Out,150,1,1,Definition too big,0,0\r\n"
        "Out,-1,1,1,Negative definition,0,0\r\n"
        "Long,11,1,1," + std::string(40, 'L') + ",0,0\r\n"
        "After,12,1,1,Never read,0,0\r\n");
  LoadDefinitions(root_, *menus_);
  const ParameterDefinition* speed = menus_->Definition(0);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->label, L"Port 1 speed");
  EXPECT_EQ(speed->list, 3);
  EXPECT_EQ(speed->shared, 1);
  EXPECT_EQ(menus_->Definition(7)->record, 108);
  EXPECT_EQ(menus_->Definition(7)->kind, 2);
  EXPECT_TRUE(IsTextKind(menus_->Definition(7)->kind));
  EXPECT_EQ(menus_->Definition(8)->kind, kKindAction);
  EXPECT_EQ(menus_->Definition(8)->record, 94);
  // Records 150 and -3 both load as 0, and definitions 9 and 10 remain defined.
  EXPECT_EQ(menus_->Definition(9)->record, 0);
  EXPECT_EQ(menus_->Definition(10)->record, 0);
  EXPECT_EQ(menus_->Definition(10)->list, -4);  // kept; look-ups bound it
  EXPECT_FALSE(IsTextKind(menus_->Definition(10)->kind));
  // The label column takes 39 characters, so the 40 letters stop the load before definition 11
  // counts as defined, and the valid line for 12 is not reached.
  EXPECT_EQ(menus_->Definition(11), nullptr);  // over-long label ends the file
  EXPECT_EQ(menus_->Definition(12), nullptr);
  EXPECT_EQ(menus_->Definition(150), nullptr);
  EXPECT_EQ(menus_->Definition(-1), nullptr);
}

TEST_F(MenuDefinitionsTest, ReloadingClearsDefinedAndKindOnly) {
  Write("DISPPRMS.txt", "A,3,5,6,Label,2,1\r\n");
  LoadDefinitions(root_, *menus_);
  Write("DISPPRMS.txt", "B,4,5,6,Other,0,0\r\n");
  LoadDefinitions(root_, *menus_);
  EXPECT_EQ(menus_->Definition(3), nullptr);
  EXPECT_EQ(menus_->definitions[3].kind, 0);
  // Read straight from the table, because Definition(3) is null by now. The old label is still
  // there, so only the defined flag tells whether an entry is current.
  EXPECT_EQ(menus_->definitions[3].label, L"Label");
  std::filesystem::remove(temp_.Path("HARD DISK/PXTERM/DISPPRMS.txt"));
  LoadDefinitions(root_, *menus_);
  // With the file gone the load has nothing to read but must still clear, or definition 4 would
  // survive.
  EXPECT_EQ(menus_->Definition(4), nullptr);
}

// The columns are name, title, page, column, row and definition number. Pages run from 0 to 12,
// columns from 0 to 2 and rows from 0 to 5, so the Exec line fills the very last place.
TEST_F(MenuDefinitionsTest, PageLayoutSkipsPlacesOutOfRange) {
  Write("PAGEDEFS.TXT",
        "Quick,Quick page,0,0,0,5\r\n"
        "Exec,Exec page,12,2,5,99\r\n"
        "Bad page,t,13,0,0,1\r\n"
        "Bad column,t,0,3,0,1\r\n"
        "Bad row,t,0,0,6,1\r\n"
        "Negative,t,-1,0,0,1\r\n"
        "Empty,t,1,1,1,-1\r\n"
        "First,t,2,0,0,7\r\n"
        "Again,t,2,0,0,8\r\n"
        "Too big,t,3,0,0,150\r\n"
        "Too long,t,3,1,0,1000\r\n"
        "After,t,4,0,0,9\r\n");
  LoadPageLayout(root_, *menus_);
  EXPECT_EQ(menus_->Place(0, 0, 0), 5);
  EXPECT_EQ(menus_->Place(12, 2, 5), 99);
  EXPECT_EQ(menus_->Place(1, 1, 1), -1);
  EXPECT_EQ(menus_->Place(2, 0, 0), 8);  // a later line overwrites
  EXPECT_EQ(menus_->Place(3, 0, 0), -1);  // 150 and more leave the place empty
  EXPECT_EQ(menus_->Place(4, 0, 0), -1);  // four digits do not fit the column: the file ends
  int placed = 0;
  for (int page = 0; page < kMenuPages; ++page) {
    for (int column = 0; column < kMenuColumns; ++column) {
      for (int row = 0; row < kMenuRows; ++row) placed += menus_->Place(page, column, row) >= 0;
    }
  }
  // The three are (0, 0, 0), (12, 2, 5) and (2, 0, 0), where two lines share one place. The full
  // count shows that no rejected line landed somewhere else.
  EXPECT_EQ(placed, 3);
  EXPECT_EQ(menus_->Place(13, 0, 0), -1);
  EXPECT_EQ(menus_->Place(0, -1, 0), -1);
}

TEST_F(MenuDefinitionsTest, ChoiceListEndsAtTheFirstMissingOrEmptyChoice) {
  Write("dispopts.txt",
        "Speed,s,3,0,300,4\r\n"
        "Speed,s,3,1,1200,5\r\n"
        "Speed,s,3,3,4800,5\r\n"
        "Cursor,c,4,0,Block,6\r\n"
        "Cursor,c,4,1,Hidden,-2\r\n"
        "Cursor,c,4,2,Line,5\r\n"
        "Last,l,199,19,Twentieth,3\r\n"
        "Bad,b,200,0,List too big,3\r\n"
        "Bad,b,5,20,Choice too big,3\r\n"
        "Bad,b,-1,0,Negative list,3\r\n");
  LoadChoiceLists(root_, *menus_);
  // Choices 0, 1 and 3 were loaded. Counting stops at choice 2, whose width is still 0 from the
  // clearing.
  EXPECT_EQ(menus_->ChoiceCount(3), 2);
  EXPECT_EQ(menus_->ChoiceAt(3, 1)->text, L"1200");
  EXPECT_EQ(menus_->ChoiceAt(3, 1)->width, 5);
  EXPECT_EQ(menus_->ChoiceAt(3, 3), nullptr);  // after the gap: never shown
  // Choice 0 counts with width 6 and choice 1 stops the count with -2, so "Line" at choice 2 is
  // out of reach despite its width of 5.
  EXPECT_EQ(menus_->ChoiceCount(4), 1);        // a negative width ends the list
  EXPECT_EQ(menus_->ChoiceCount(199), 0);      // choice 19 alone: the list is empty
  // The loader stores a choice even if the count never gets to it. List 199 and choice 19 are the
  // highest numbers accepted.
  EXPECT_EQ(menus_->lists[199].choices[19].text, L"Twentieth");
  EXPECT_EQ(menus_->ChoiceCount(5), 0);
  EXPECT_EQ(menus_->ChoiceCount(200), 0);
  EXPECT_EQ(menus_->ChoiceCount(-1), 0);
  EXPECT_EQ(menus_->ChoiceAt(-1, 0), nullptr);
  EXPECT_EQ(menus_->ChoiceAt(3, -1), nullptr);
  EXPECT_EQ(menus_->ChoiceAt(3, 20), nullptr);

  // Reloading a file without list 3 clears its widths; texts stay.
  Write("dispopts.txt", "Cursor,c,4,0,Block,6\r\n");
  LoadChoiceLists(root_, *menus_);
  // A choice exists by its width, not its text, so clearing the widths is enough to empty the
  // list.
  EXPECT_EQ(menus_->ChoiceCount(3), 0);
  EXPECT_EQ(menus_->lists[3].choices[0].text, L"300");
}

// The values set by hand play the part of an earlier load. Empty places become -1, not 0, since 0
// is a valid definition number.
TEST_F(MenuDefinitionsTest, MissingFilesLeaveClearedTables) {
  menus_->layout.places[0][0][0] = 4;
  menus_->lists[0].choices[0].width = 9;
  menus_->definitions[0].defined = true;
  LoadDefinitions(root_, *menus_);
  LoadPageLayout(root_, *menus_);
  LoadChoiceLists(root_, *menus_);
  EXPECT_EQ(menus_->Definition(0), nullptr);
  EXPECT_EQ(menus_->Place(0, 0, 0), -1);
  EXPECT_EQ(menus_->ChoiceCount(0), 0);
}

}  // namespace
}  // namespace pxterm
