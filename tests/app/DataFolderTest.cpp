// Preparing the root folder: missing files are copied, existing ones (an
// operator's settings) are never overwritten, folders match case-insensitively;
// a full disk leaves no cut copy, and an empty or cut copy is made again.

#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/TempRoot.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// A delivered data folder of three files and an operator's root, both in one
// throw-away folder.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "eiavals.txt", "delivered\r\n");
    WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "termtabs.txt", "tabs\r\n");
    WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "logs" / ".gitkeep", "");
  }
  testing::TempRoot base_;
  const fs::path delivered_ = base_.Path("data");
  const fs::path root_ = base_.Path("root");
};

TEST_F(DataFolderTest, CopiesMissingFilesAndKeepsTheOperatorsOwn) {
  // The operator's root spells the folder in lower case and has saved settings.
  WriteFile(root_ / "hard disk" / "pxterm" / "eiavals.txt", "operator\r\n");

  PrepareResult result = PrepareDataFolder(delivered_.string(), root_.string());

  EXPECT_EQ(ReadFile(root_ / "hard disk" / "pxterm" / "eiavals.txt"), "operator\r\n");
  EXPECT_EQ(ReadFile(root_ / "hard disk" / "pxterm" / "termtabs.txt"), "tabs\r\n");
  EXPECT_FALSE(fs::exists(root_ / "HARD DISK"));
  EXPECT_TRUE(fs::is_directory(root_ / "hard disk" / "pxterm" / "logs"));
  EXPECT_FALSE(fs::exists(root_ / "hard disk" / "pxterm" / "logs" / ".gitkeep"));
  ASSERT_FALSE(result.copied.empty());
  EXPECT_EQ(result.copied.front(), "HARD DISK/PXTERM/termtabs.txt");
  if (result.ok) {  // the font package is installed by the build scripts
    EXPECT_TRUE(fs::exists(root_ / "hard disk" / "pxterm" / "lucon.ttf"));
    EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string()));
  }
}

TEST_F(DataFolderTest, SecondRunCopiesNothing) {
  PrepareDataFolder(delivered_.string(), root_.string());
  WriteFile(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt", "changed\r\n");
  PrepareResult again = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_TRUE(again.copied.empty());
  EXPECT_EQ(ReadFile(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt"), "changed\r\n");
}

// The terminal draws its glyphs as it runs: preparing writes no atlases, and
// takes away those an earlier version wrote (named by their size record), leaving
// atlas files made by hand, which have none.
TEST_F(DataFolderTest, AtlasesOfAnEarlierVersionAreRemovedAndNoneWritten) {
  const fs::path fonts = root_ / "hard disk" / "TTFONTS";
  ASSERT_TRUE(PrepareDataFolder(delivered_.string(), root_.string()).ok);
  EXPECT_FALSE(fs::exists(fonts / "bitA0.bmp"));
  EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string()));

  fs::create_directories(fonts);
  WriteFile(fonts / "atlas-size.txt", "800x600\r\nglyphs fitted to the cell, centred by their ink, 2\r\n");
  WriteFile(fonts / "bitA0.bmp", "old");
  WriteFile(fonts / "bitC11.bmp", "old");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string()));
  const PrepareResult result = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.removed.size(), 1u);
  for (const char* gone : {"bitA0.bmp", "bitC11.bmp", "atlas-size.txt"}) {
    EXPECT_FALSE(fs::exists(fonts / gone)) << gone;
  }
  EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string()));

  WriteFile(fonts / "bitB3.bmp", "made with pxterm-mkatlas");
  EXPECT_TRUE(PrepareDataFolder(delivered_.string(), root_.string()).ok);
  EXPECT_EQ(ReadFile(fonts / "bitB3.bmp"), "made with pxterm-mkatlas");
}

TEST_F(DataFolderTest, IncompleteUntilPrepared) {
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string()));
}

// Preparing on a full disk (here the file size limit) copies nothing in part: each
// file goes through a temporary file, so what could not be written is missing, not
// empty or cut, and the message names it and why. A file that an older copy left
// empty or cut short (its first bytes only) is copied again; the operator's own
// files, shorter or not, stay.
TEST_F(DataFolderTest, AFullDiskLeavesNoEmptyOrCutFileAndTheNextPrepareMendsIt) {
  const std::string keyCodes(5000, 'k');
  WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "keycodes.txt", keyCodes);
  WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "fkeys.txt", "function keys\r\n");
  PrepareResult full;
  {
    testing::FileSizeLimit limit(1000);
    full = PrepareDataFolder(delivered_.string(), root_.string());
  }
  EXPECT_FALSE(full.ok);
  const fs::path data = root_ / "HARD DISK" / "PXTERM";
  EXPECT_FALSE(fs::exists(data / "keycodes.txt"));
  EXPECT_FALSE(fs::exists(data / "lucon.ttf"));
  ASSERT_GE(full.problems.size(), 1u);
  EXPECT_EQ(full.problems[0], "cannot copy HARD DISK/PXTERM/keycodes.txt: file too large");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string()));

  // What an older prepare left: an empty file and a cut one; the operator's own
  // shorter settings.
  WriteFile(data / "keycodes.txt", "");
  WriteFile(data / "fkeys.txt", "function");
  WriteFile(data / "eiavals.txt", "mine");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string()));
  const PrepareResult mended = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_EQ(ReadFile(data / "keycodes.txt"), keyCodes);
  EXPECT_EQ(ReadFile(data / "fkeys.txt"), "function keys\r\n");
  EXPECT_EQ(ReadFile(data / "eiavals.txt"), "mine");
  EXPECT_NE(std::find(mended.notes.begin(), mended.notes.end(),
                      (data / "keycodes.txt").string() +
                          " is empty: the delivered HARD DISK/PXTERM/keycodes.txt is copied in its place"),
            mended.notes.end());
  if (mended.ok) {
    EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string()));
  }
}

}  // namespace
}  // namespace pxterm
