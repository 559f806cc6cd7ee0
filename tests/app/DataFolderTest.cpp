// Preparing the root folder: missing files are copied, existing ones (an
// operator's settings) are never overwritten, folders match case-insensitively.

#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pxterm {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("pxterm-prepare-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    delivered_ = base_ / "data";
    root_ = base_ / "root";
    WriteAll(delivered_ / "HARD DISK" / "PXTERM" / "eiavals.txt", "delivered\r\n");
    WriteAll(delivered_ / "HARD DISK" / "PXTERM" / "termtabs.txt", "tabs\r\n");
    WriteAll(delivered_ / "HARD DISK" / "PXTERM" / "logs" / ".gitkeep", "");
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_, delivered_, root_;
};

TEST_F(DataFolderTest, CopiesMissingFilesAndKeepsTheOperatorsOwn) {
  // The operator's root spells the folder in lower case and has saved settings.
  WriteAll(root_ / "hard disk" / "pxterm" / "eiavals.txt", "operator\r\n");

  PrepareResult result = PrepareDataFolder(delivered_.string(), root_.string());

  EXPECT_EQ(ReadAll(root_ / "hard disk" / "pxterm" / "eiavals.txt"), "operator\r\n");
  EXPECT_EQ(ReadAll(root_ / "hard disk" / "pxterm" / "termtabs.txt"), "tabs\r\n");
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
  WriteAll(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt", "changed\r\n");
  PrepareResult again = PrepareDataFolder(delivered_.string(), root_.string());
  EXPECT_TRUE(again.copied.empty());
  EXPECT_EQ(ReadAll(root_ / "HARD DISK" / "PXTERM" / "termtabs.txt"), "changed\r\n");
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
  WriteAll(record, "160x120\r\n");
  WriteAll(atlas, "stale");
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 160, 120));
  EXPECT_TRUE(PrepareDataFolder(delivered_.string(), root_.string(), 160, 120).ok);
  EXPECT_NE(ReadAll(atlas), "stale");
  EXPECT_TRUE(DataFolderComplete(delivered_.string(), root_.string(), 160, 120));
  WriteAll(atlas, "kept");
  PrepareDataFolder(delivered_.string(), root_.string(), 160, 120);
  EXPECT_EQ(ReadAll(atlas), "kept");
}

TEST_F(DataFolderTest, IncompleteUntilPrepared) {
  EXPECT_FALSE(DataFolderComplete(delivered_.string(), root_.string(), 0, 0));
}

}  // namespace
}  // namespace pxterm
