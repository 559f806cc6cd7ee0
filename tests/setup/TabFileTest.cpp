// The tab-stop file: rows from fields of any length, partial files, the exact
// form written, and saves that fail without harm.
#include "setup/TabFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Files.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

constexpr char kTabPath[] = "HARD DISK/PXTERM/termtabs.txt";

// The first stop is at column step, never at column 0: StopsEvery(8) marks 8, 16 and so on up to
// 136 in a row of 140.
std::string StopsEvery(int step, int length = kTabColumns) {
  std::string row(length, ' ');
  for (int c = step; c < length; c += step) row[c] = 'T';
  return row;
}

// Copies by length, so the whole row is compared and no terminating zero is needed.
std::string RowText(const TabStopTable& table, int row) { return std::string(table.Row(row), kTabColumns); }

class TabFileTest : public ::testing::Test {
 protected:
  // An 'x' is neither a blank nor a stop, so any column the load fails to set shows up in the
  // comparisons.
  void SetUp() override { std::memset(table_.rows, 'x', sizeof table_.rows); }  // leftovers to clear

  testing::TempRoot temp_;
  RootFolder root_{temp_.Dir()};
  TabStopTable table_;
};

TEST_F(TabFileTest, MissingFileLeavesNoStops) {
  LoadTabFile(root_, table_);
  for (int row = 0; row < kTabRows; ++row) EXPECT_EQ(RowText(table_, row), std::string(kTabColumns, ' '));
}

TEST_F(TabFileTest, TwoLinesFillTwoRowsAndSavingWritesSix) {
  temp_.Write(kTabPath, StopsEvery(8) + "\r\n" + StopsEvery(4) + "\r\n");
  LoadTabFile(root_, table_);
  EXPECT_EQ(RowText(table_, 0), StopsEvery(8));
  EXPECT_EQ(RowText(table_, 1), StopsEvery(4));
  for (int row = 2; row < kTabRows; ++row) EXPECT_EQ(RowText(table_, row), std::string(kTabColumns, ' '));
  // Saving writes every row at full width, so the two-line file grows to six lines, four of them
  // all blanks.
  ASSERT_TRUE(SaveTabFile(root_, table_));
  std::string blank(kTabColumns, ' ');
  EXPECT_EQ(temp_.Read(kTabPath), StopsEvery(8) + "\r\n" + StopsEvery(4) + "\r\n" + blank + "\r\n" + blank +
                                      "\r\n" + blank + "\r\n" + blank + "\r\n");
}

TEST_F(TabFileTest, FieldsShorterOrLongerThanARow) {
  // 20 characters; 149 (the longest field, cut to 140); then 150, which ends the reading.
  std::string shortRow = "   T   T   T       T";
  std::string longRow = StopsEvery(2, 149);
  temp_.Write(kTabPath, shortRow + "\r\n" + longRow + "\r\n" + StopsEvery(3, 150) + "\r\n" + StopsEvery(5) + "\r\n");
  LoadTabFile(root_, table_);
  // The 20 characters read are followed by 120 blanks.
  EXPECT_EQ(RowText(table_, 0), shortRow + std::string(kTabColumns - 20, ' '));
  EXPECT_EQ(RowText(table_, 1), longRow.substr(0, kTabColumns));
  // A field of 150 is not cut like the one of 149. Its row stays blank, and so does row 3,
  // although its own line is valid.
  EXPECT_EQ(RowText(table_, 2), std::string(kTabColumns, ' '));
  EXPECT_EQ(RowText(table_, 3), std::string(kTabColumns, ' '));
}

TEST_F(TabFileTest, LineEndsOfEveryKindAndAnUnterminatedLastRow) {
  temp_.Write(kTabPath, StopsEvery(8) + "\n" + StopsEvery(4) + "\r" + StopsEvery(2));
  LoadTabFile(root_, table_);
  EXPECT_EQ(RowText(table_, 0), StopsEvery(8));
  EXPECT_EQ(RowText(table_, 1), StopsEvery(4));
  // The row has all its 140 characters, yet without a line end it is dropped like an over-long
  // one.
  EXPECT_EQ(RowText(table_, 2), std::string(kTabColumns, ' '));  // no line end: not used
}

TEST_F(TabFileTest, SixRowsRoundTripByteForByte) {
  std::string file;
  // Steps 2 to 7 make every row different, so swapped rows would be noticed.
  for (int row = 0; row < kTabRows; ++row) file += StopsEvery(row + 2) + "\r\n";
  temp_.Write(kTabPath, file);
  LoadTabFile(root_, table_);
  ASSERT_TRUE(SaveTabFile(root_, table_));
  EXPECT_EQ(temp_.Read(kTabPath), file);
  // Six rows of 140 characters plus CR LF: 6 * 142 = 852.
  EXPECT_EQ(temp_.Read(kTabPath).size(), 852u);
}

TEST_F(TabFileTest, FailedSaveKeepsTheOldFile) {
  std::string file = StopsEvery(8) + "\r\n";
  temp_.Write(kTabPath, file);
  LoadTabFile(root_, table_);
  {
    // A full save needs 852 bytes, so the limit of 500 makes it fail partway.
    testing::FileSizeLimit limit(500);
    EXPECT_FALSE(SaveTabFile(root_, table_));
  }
  EXPECT_EQ(temp_.Read(kTabPath), file);
  // The failed save must also remove any temporary file it made.
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "termtabs.txt");
}

}  // namespace
}  // namespace pxterm
