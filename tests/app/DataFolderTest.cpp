// Preparing the root folder: missing files are copied, existing ones (an
// operator's settings) are never overwritten, folders match case-insensitively.

#include "app/DataFolder.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pxterm
