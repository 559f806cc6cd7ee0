// Function-key files: loading (missing, short and malformed files, numbers),
// the default files, byte-exact saving and the replacing save.
#include "keyboard/FunctionKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "support/TempRoot.h"

namespace pxterm {
namespace {

// The number field is entry - 1, so entry 0 covers a negative value and a loaded field differs
// from its own index. EntryLine(3, 12, 5) gives "G3K12E5,^[[23~,L5,4" with CR LF.
std::string EntryLine(int group, int key, int entry) {
  return "G" + std::to_string(group) + "K" + std::to_string(key) + "E" + std::to_string(entry) +
         ",^[[" + std::to_string(key + 11) + "~,L" + std::to_string(entry) + "," +
         std::to_string(entry - 1) + "\r\n";
}

// Lines carry no index the loader goes by; position alone decides where a line lands. The entry
// must therefore vary fastest and the group slowest, as in the loops here.
std::string FullFile(int groups) {
  std::string text;
  for (int g = 0; g < groups; ++g)
    for (int k = 0; k < kFunctionKeys; ++k)
      for (int e = 0; e < kFunctionKeyEntries; ++e) text += EntryLine(g, k, e);
  return text;
}

// The tables are large; keep them off the stack.
std::unique_ptr<FunctionKeyTable> NewTable() { return std::make_unique<FunctionKeyTable>(); }

// Group 6 is the fallback and must come through a failed load untouched, while a live group loses
// text, label and number but not its name.
TEST(FunctionKeysTest, MissingFileEmptiesLiveGroupsAndKeepsNamesAndFallback) {
  testing::TempRoot temp;
  auto table = NewTable();
  // This pointer is used again after the load, so loading has to refill the entries in place.
  FunctionKeyEntry* live = table->Entry(0, 4, 1);
  *live = {L"F5", L"^[[17~", L"F5", 3};
  *table->Entry(6, 4, 1) = {L"F5", L"^[[28~", L"Help", 2};
  EXPECT_FALSE(LoadFunctionKeys(temp.Root(), *table));
  EXPECT_EQ(live->name, L"F5");
  EXPECT_TRUE(live->text.empty());
  EXPECT_TRUE(live->label.empty());
  EXPECT_EQ(live->number, 0);
  EXPECT_EQ(table->KeyText(6, 4, 1), L"^[[28~");
}

TEST(FunctionKeysTest, EmptyFileLeavesLiveTextsEmptySoTheFallbackAnswers) {
  testing::TempRoot temp;
  temp.WriteData("fkeys.txt", "");
  auto table = NewTable();
  *table->Entry(1, 0, 0) = {L"F1", L"^[OP", L"PF1", 0};
  *table->Entry(6, 0, 0) = {L"F1", L"^[OQ", L"PF2", 0};
  // An empty file counts as a failed load, just like a missing one.
  EXPECT_FALSE(LoadFunctionKeys(temp.Root(), *table));
  EXPECT_TRUE(table->KeyText(1, 0, 0).empty());
  EXPECT_EQ(table->KeyText(6, 0, 0), L"^[OQ");
}

TEST(FunctionKeysTest, FullFileLoadsInGroupKeyEntryOrderAndSavesByteForByte) {
  testing::TempRoot temp;
  const std::string file = FullFile(kFunctionKeyGroups);
  temp.WriteData("fkeys.txt", file);
  auto table = NewTable();
  ASSERT_TRUE(LoadFunctionKeys(temp.Root(), *table));
  // With 13 keys of 6 entries per group, this is line (3 * 13 + 12) * 6 + 5 = 311, counted from 0.
  // Any other nesting order would put a different name here.
  const FunctionKeyEntry* e = table->Entry(3, 12, 5);
  EXPECT_EQ(e->name, L"G3K12E5");
  EXPECT_EQ(e->text, L"^[[23~");
  EXPECT_EQ(e->label, L"L5");
  EXPECT_EQ(e->number, 4);
  EXPECT_EQ(table->Entry(6, 0, 0)->number, -1);  // "-1" reads back as -1

  // Different contents are put in place first, so the comparison below shows that saving replaces
  // the file rather than adding to it.
  temp.WriteData("fkeys.txt", "old contents\r\n");
  ASSERT_TRUE(SaveFunctionKeys(temp.Root(), *table));
  EXPECT_EQ(temp.ReadData("fkeys.txt"), file);
  // Nothing but the target is left in the folder.
  int files = 0;
  // A working file left behind by the save would raise the count to 2.
  for (const auto& entry : std::filesystem::directory_iterator(temp.DataDir())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A text of 50 characters ends its key at that entry; the next key reads on from
// the field that follows, which no longer lines up.
TEST(FunctionKeysTest, OverLongTextEndsItsKey) {
  testing::TempRoot temp;
  std::string text = FullFile(kFunctionKeyGroups);
  std::string longText(50, 'x');
  std::string bad = "Bad," + longText + ",Lbl,7\r\n";
  // Entry 2 sits in the middle of key 0, so the test sees the entry before the cut, the cut one
  // and those after it.
  std::size_t at = text.find(EntryLine(0, 0, 2));
  text.replace(at, EntryLine(0, 0, 2).size(), bad);
  temp.WriteData("fkeys.txt", text);
  auto table = NewTable();
  EXPECT_FALSE(LoadFunctionKeys(temp.Root(), *table));
  EXPECT_EQ(table->Entry(0, 0, 1)->name, L"G0K0E1");
  // The name was stored before the text proved too long, so it stays although the text is empty.
  EXPECT_EQ(table->Entry(0, 0, 2)->name, L"Bad");
  EXPECT_TRUE(table->KeyText(0, 0, 2).empty());
  EXPECT_TRUE(table->KeyText(0, 0, 3).empty());
  // Key 1 starts at what followed the cut: the empty rest of the long field.
  EXPECT_TRUE(table->Entry(0, 1, 0)->name.empty());
  // The fields are now one place off: the label of the bad line is read as the text of key 1.
  EXPECT_EQ(table->KeyText(0, 1, 0), L"Lbl");
}

TEST(FunctionKeysTest, NumbersSaturateInsteadOfOverflowing) {
  struct Case {
    const char* field;
    std::int32_t number;
  } cases[] = {
      {"-1", -1}, {"", 0}, {"12abc", 12}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    testing::TempRoot temp;
    temp.WriteData("fkeys.txt", std::string("F1,^[OP,PF1,") + c.field + "\r\n");
    auto table = NewTable();
    // The result is ignored because a one-line file is too short to load fully; its single entry
    // is still stored.
    LoadFunctionKeys(temp.Root(), *table);
    EXPECT_EQ(table->Entry(0, 0, 0)->number, c.number) << c.field;
  }
}

// What the setup editors may leave in memory never shifts the file: commas and
// line ends become spaces, fields are cut to what the reader keeps.
TEST(FunctionKeysTest, SaveWritesFieldsTheReaderTakesBackWhole) {
  testing::TempRoot temp;
  // Saving does not create the data folder, and no WriteData call precedes it here.
  std::filesystem::create_directories(temp.DataDir());
  auto table = NewTable();
  *table->Entry(0, 0, 0) = {L"F1", L"a,b\r\nc" + std::wstring(60, L'y'), std::wstring(30, L'L'), 5};
  *table->Entry(0, 0, 1) = {L"F1", L"^[OP", L"\x20AC", 6};
  ASSERT_TRUE(SaveFunctionKeys(temp.Root(), *table));
  auto back = NewTable();
  // Success here means the file held a line for every entry, including those left blank in the
  // table.
  ASSERT_TRUE(LoadFunctionKeys(temp.Root(), *back));
  // The text keeps 49 characters: the comma, CR and LF each turn into one space, making 6
  // characters up to the c, and 43 of the 60 y's follow.
  EXPECT_EQ(back->KeyText(0, 0, 0), L"a b  c" + std::wstring(43, L'y'));
  EXPECT_EQ(back->Entry(0, 0, 0)->label, std::wstring(19, L'L'));
  EXPECT_EQ(back->Entry(0, 0, 0)->number, 5);
  EXPECT_EQ(back->KeyText(0, 0, 1), L"^[OP");
  // The euro sign does not survive the narrow file and comes back as a question mark.
  EXPECT_EQ(back->Entry(0, 0, 1)->label, L"?");
  EXPECT_EQ(back->Entry(0, 0, 1)->number, 6);
}

TEST(FunctionKeysTest, SaveWithoutDataFolderFailsAndWritesNothing) {
  testing::TempRoot temp;
  std::filesystem::remove_all(temp.DataDir());
  auto table = NewTable();
  EXPECT_FALSE(SaveFunctionKeys(temp.Root(), *table));
  EXPECT_FALSE(std::filesystem::exists(temp.DataDir()));
}

TEST(FunctionKeysTest, DefaultFileByNumberAndMissingOneChangesNothing) {
  testing::TempRoot temp;
  temp.WriteData("fkeys3.txt", FullFile(kDefaultKeyGroups));
  auto defaults = std::make_unique<DefaultKeyTable>();
  defaults->entries[1][2][3].text = L"kept";
  // Only number 3 exists. Unlike the live table, which is emptied when its file is missing, the
  // defaults keep what they held.
  EXPECT_FALSE(LoadDefaultKeys(temp.Root(), 1, *defaults));
  EXPECT_EQ(defaults->entries[1][2][3].text, L"kept");

  ASSERT_TRUE(LoadDefaultKeys(temp.Root(), 3, *defaults));
  EXPECT_EQ(defaults->entries[1][12][5].name, L"G1K12E5");
  EXPECT_EQ(defaults->entries[0][0][0].text, L"^[[11~");

  // A short default file resets what it does not reach.
  temp.WriteData("fkeys3.txt", EntryLine(0, 0, 0));
  // The same table is reused on purpose: entry [1][12][5] was filled by the load above, so finding
  // it empty shows a reset. The result is false even though the one line present was stored.
  EXPECT_FALSE(LoadDefaultKeys(temp.Root(), 3, *defaults));
  EXPECT_EQ(defaults->entries[0][0][0].label, L"L0");
  EXPECT_TRUE(defaults->entries[1][12][5].text.empty());
}

// Valid indexes run to group 6, key 12 and entry 5; each case moves one index a single step
// outside. Entry then returns null, which callers must check, whereas KeyText returns an empty
// text.
TEST(FunctionKeysTest, IndexesOutsideTheTableGiveNothing) {
  auto table = NewTable();
  table->Entry(6, 12, 5)->text = L"last";
  EXPECT_EQ(table->KeyText(6, 12, 5), L"last");
  struct Case {
    int group, key, entry;
  } cases[] = {{-1, 0, 0}, {7, 0, 0}, {0, -1, 0}, {0, 13, 0}, {0, 0, -1}, {0, 0, 6}};
  for (const Case& c : cases) {
    EXPECT_TRUE(table->KeyText(c.group, c.key, c.entry).empty());
    EXPECT_EQ(table->Entry(c.group, c.key, c.entry), nullptr);
  }
}

}  // namespace
}  // namespace pxterm
