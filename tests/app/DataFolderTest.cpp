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
    EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));
  }
}

TEST_F(DataFolderTest, SecondRunCopiesNothing) {
  PrepareDataFolder(delivered_.string(), root_.string());
  WriteFile(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt", "changed\r\n");
  PrepareResult again = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_TRUE(again.copied.empty());
  EXPECT_EQ(ReadFile(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt"), "changed\r\n");
}

TEST_F(DataFolderTest, AtlasesAreRemadeForAnotherSizeOrAnOlderDrawingRule) {
  if (!PrepareDataFolder(delivered_.string(), root_.string(), 160, 120).ok) {
    GTEST_SKIP() << "no font to draw the atlases with";
  }
  const fs::path record = root_ / "hard disk" / "TTFONTS" / "atlas-size.txt";
  const fs::path atlas = root_ / "hard disk" / "TTFONTS" / "bitA0.bmp";
  EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string(), 160, 120));
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 240, 120));
  // A root prepared before the glyphs were fitted to their cells records the size
  // alone: its atlases are drawn again, and only then.
  WriteFile(record, "160x120\r\n");
  WriteFile(atlas, "stale");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 160, 120));
  EXPECT_TRUE(PrepareDataFolder(delivered_.string(), root_.string(), 160, 120).ok);
  EXPECT_NE(ReadFile(atlas), "stale");
  EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string(), 160, 120));
  WriteFile(atlas, "kept");
  PrepareDataFolder(delivered_.string(), root_.string(), 160, 120);
  EXPECT_EQ(ReadFile(atlas), "kept");
}

TEST_F(DataFolderTest, IncompleteUntilPrepared) {
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));
}

// Preparing on a full disk (here the file size limit) copies nothing in part: each
// file goes through a temporary file, so what could not be written is missing, not
// empty or cut, and the message names it and why. A file that an older copy left
// empty or cut short (its first bytes only) is copied again; the operator's own
// files, shorter or not, stay. The glyph atlases are not tried without the font.
TEST_F(DataFolderTest, AFullDiskLeavesNoEmptyOrCutFileAndTheNextPrepareMendsIt) {
  const std::string keyCodes(5000, 'k');
  WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "keycodes.txt", keyCodes);
  WriteFile(delivered_ / "HARD DISK" / "PXTERM" / "fkeys.txt", "function keys\r\n");
  PrepareResult full;
  {
    testing::FileSizeLimit limit(1000);
    full = PrepareDataFolder(delivered_.string(), root_.string(), 160, 120);
  }
  EXPECT_FALSE(full.ok);
  const fs::path data = root_ / "HARD DISK" / "PXTERM";
  EXPECT_FALSE(fs::exists(data / "keycodes.txt"));
  EXPECT_FALSE(fs::exists(data / "lucon.ttf"));
  ASSERT_GE(full.problems.size(), 1u);
  EXPECT_EQ(full.problems[0], "cannot copy HARD DISK/PXTERM/keycodes.txt: file too large");
  for (const std::string& problem : full.problems) {
    EXPECT_EQ(problem.find("glyph atlases"), std::string::npos) << problem;
  }
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));

  // What an older prepare left: an empty file and a cut one; the operator's own
  // shorter settings.
  WriteFile(data / "keycodes.txt", "");
  WriteFile(data / "fkeys.txt", "function");
  WriteFile(data / "eiavals.txt", "mine");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));
  const PrepareResult mended = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_EQ(ReadFile(data / "keycodes.txt"), keyCodes);
  EXPECT_EQ(ReadFile(data / "fkeys.txt"), "function keys\r\n");
  EXPECT_EQ(ReadFile(data / "eiavals.txt"), "mine");
  EXPECT_NE(std::find(mended.notes.begin(), mended.notes.end(),
                      (data / "keycodes.txt").string() +
                          " is empty: the delivered HARD DISK/PXTERM/keycodes.txt is copied in its place"),
            mended.notes.end());
  if (mended.ok) {
    EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));
  }
}

// A font file that is not a font is named as the reason the atlases cannot be drawn.
TEST_F(DataFolderTest, AnUnusableFontIsNamedAsWhyTheAtlasesCannotBeDrawn) {
  WriteFile(root_ / "HARD DISK" / "PXTERM" / "lucon.ttf", "not a font");
  const PrepareResult result = PrepareDataFolder(delivered_.string(), root_.string(), 160, 120);
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0], "cannot write the glyph atlases: the font file " +
                                    (root_ / "HARD DISK" / "PXTERM" / "lucon.ttf").string() +
                                    " (a file) is not a TrueType font");
}

}  // namespace
}  // namespace pxterm
