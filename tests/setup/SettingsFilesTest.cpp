// Settings files: clearing, partial and malformed files, line ends, widening and
// narrowing, byte-for-byte round trips and saves that fail without harm.
#include "setup/SettingsFiles.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Files.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

constexpr char kFolder[] = "hard disk/Pxterm/";  // spelled unlike the panel path on purpose

// Lines "Name<k>,<k % 20>,T<k>" for records first .. last - 1, with the given end.
std::string SettingsLines(int first, int last, const char* lineEnd = "\r\n") {
  std::string text;
  for (int k = first; k < last; ++k) {
    text += "Name" + std::to_string(k) + "," + std::to_string(k % 20) + ",T" + std::to_string(k) + lineEnd;
  }
  return text;
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leftovers from earlier loads that a new load must clear (names excepted).
    for (int set = 0; set < kParameterSetCount; ++set) {
      for (int k = 0; k < kParameterCount; ++k) {
        params_->records[set][k] = {L"old text", L"old name", 77};
      }
    }
  }
  void WriteSettings(const std::string& bytes) { temp_.Write(std::string(kFolder) + "eiavals.txt", bytes); }
  void Load(int set = 0) { LoadSettings(root_, *params_, "EIAVALS.TXT", set); }
  const ParameterRecord& Record(int k, int set = 0) const { return params_->records[set][k]; }

  testing::TempRoot temp_;
  RootFolder root_{temp_.Dir()};
  std::unique_ptr<ParameterSet> params_ = std::make_unique<ParameterSet>();
};

TEST_F(SettingsFilesTest, MissingFileClearsTheSetButKeepsNames) {
  Load(1);
  for (int k = 0; k < kParameterCount; ++k) {
    EXPECT_EQ(Record(k, 1).value, 0);
    EXPECT_EQ(Record(k, 1).text, L" ");
    EXPECT_EQ(Record(k, 1).name, L"old name");
    EXPECT_EQ(Record(k, 0).value, 77);  // the other set is untouched
  }
}

TEST_F(SettingsFilesTest, ShortFileFillsOnlyTheRecordsItHas) {
  WriteSettings(SettingsLines(0, 100));
  Load();
  EXPECT_EQ(Record(0).name, L"Name0");
  EXPECT_EQ(Record(99).name, L"Name99");
  EXPECT_EQ(Record(99).value, 19);
  EXPECT_EQ(Record(99).text, L"T99");
  EXPECT_EQ(Record(100).value, 0);
  EXPECT_EQ(Record(100).text, L" ");
  EXPECT_EQ(Record(149).value, 0);
}

TEST_F(SettingsFilesTest, OverLongValueStopsAtThatRecord) {
  WriteSettings(SettingsLines(0, 5) + "Name5,12345,T5\r\n" + SettingsLines(6, 150));
  Load();
  EXPECT_EQ(Record(4).text, L"T4");
  EXPECT_EQ(Record(5).name, L"Name5");
  EXPECT_EQ(Record(5).value, 0);
  EXPECT_EQ(Record(5).text, L" ");
  EXPECT_EQ(Record(6).name, L"old name");
  EXPECT_EQ(Record(6).value, 0);
}

TEST_F(SettingsFilesTest, FieldEdgeCases) {
  // An empty text, a negative value, the last line cut before its line end.
  WriteSettings("A,1,\r\nB,-12, x \r\nC,999,last");
  Load();
  EXPECT_EQ(Record(0).text, L"");
  EXPECT_EQ(Record(1).value, -12);
  EXPECT_EQ(Record(1).text, L" x ");
  EXPECT_EQ(Record(2).name, L"C");
  EXPECT_EQ(Record(2).value, 999);
  EXPECT_EQ(Record(2).text, L" ");
}

// Each kind of line end is one line end: the same 150 lines read to the same set.
TEST_F(SettingsFilesTest, EveryKindOfLineEndReadsTheSameSet) {
  WriteSettings(SettingsLines(0, 150));
  Load(1);
  for (const char* lineEnd : {"\r\n", "\n\r", "\r", "\n"}) {
    WriteSettings(SettingsLines(0, 150, lineEnd));
    Load(0);
    for (int k = 0; k < kParameterCount; ++k) {
      ASSERT_EQ(Record(k).name, Record(k, 1).name) << "record " << k;
      ASSERT_EQ(Record(k).value, Record(k, 1).value) << "record " << k;
      ASSERT_EQ(Record(k).text, Record(k, 1).text) << "record " << k;
    }
    EXPECT_EQ(Record(149).text, L"T149");
  }
}

TEST_F(SettingsFilesTest, SavedFileIsExactAndLoadsBack) {
  std::string original = SettingsLines(0, 150);
  WriteSettings(original);
  Load();
  ASSERT_TRUE(SaveSettings(root_, *params_, "eiavals.txt", 0));
  EXPECT_EQ(temp_.Read(std::string(kFolder) + "eiavals.txt"), original);
  EXPECT_EQ(temp_.Names(kFolder), "eiavals.txt");  // no temporary left behind

  // A set saved under a new name lands in the existing folder and reads back.
  ASSERT_TRUE(SaveSettings(root_, *params_, "auxterm.txt", 0));
  LoadSettings(root_, *params_, "auxterm.txt", 1);
  for (int k = 0; k < kParameterCount; ++k) {
    EXPECT_EQ(Record(k, 1).name, Record(k, 0).name);
    EXPECT_EQ(Record(k, 1).value, Record(k, 0).value);
    EXPECT_EQ(Record(k, 1).text, Record(k, 0).text);
  }
}

// Values of four characters are what a save writes for -100 .. -999 and 1000 ..
// 9999; names and texts of their full length come back whole too.
TEST_F(SettingsFilesTest, SavedFourCharacterValuesAndFullLengthFieldsLoadBack) {
  WriteSettings(SettingsLines(0, 150));
  Load();
  params_->records[0][4].value = -100;
  params_->records[0][5].value = 1000;
  params_->records[0][6].name = std::wstring(kSettingsNameMax, L'N');
  params_->records[0][6].text = std::wstring(kSettingsTextMax, L'T');
  ASSERT_TRUE(SaveSettings(root_, *params_, "eiavals.txt", 0));
  LoadSettings(root_, *params_, "eiavals.txt", 1);
  for (int k = 0; k < kParameterCount; ++k) {
    EXPECT_EQ(Record(k, 1).name, Record(k, 0).name) << k;
    EXPECT_EQ(Record(k, 1).value, Record(k, 0).value) << k;
    EXPECT_EQ(Record(k, 1).text, Record(k, 0).text) << k;
  }
  EXPECT_EQ(Record(5, 1).value, 1000);
  EXPECT_EQ(Record(149, 1).text, L"T149");
}

TEST_F(SettingsFilesTest, TextsWidenAndNarrowByteForByte) {
  WriteSettings("Caf\xe9,1,\xe9t\xe9\r\n");
  Load();
  EXPECT_EQ(Record(0).name, L"Caf\u00e9");
  EXPECT_EQ(Record(0).text, L"\u00e9t\u00e9");
  params_->records[0][1].text = L"a,b\r\n\u20ac";  // cannot be held by a field as it is
  ASSERT_TRUE(SaveSettings(root_, *params_, "eiavals.txt", 0));
  std::string saved = temp_.Read(std::string(kFolder) + "eiavals.txt");
  EXPECT_EQ(saved.substr(0, 12), "Caf\xe9,1,\xe9t\xe9\r\n");
  EXPECT_EQ(saved.substr(saved.find("old name,0,"), 18), "old name,0,a b  ?\r");
}

TEST_F(SettingsFilesTest, FailedSaveKeepsTheOldFile) {
  std::string original = SettingsLines(0, 150);
  WriteSettings(original);
  Load();
  params_->records[0][0].value = 5;
  {
    testing::FileSizeLimit limit(1000);  // the new file (about 2 kB) cannot be written whole
    EXPECT_FALSE(SaveSettings(root_, *params_, "eiavals.txt", 0));
  }
  EXPECT_EQ(temp_.Read(std::string(kFolder) + "eiavals.txt"), original);
  EXPECT_EQ(temp_.Names(kFolder), "eiavals.txt");
  EXPECT_EQ(params_->records[0][0].value, 5);  // memory keeps the edit

  RootFolder noDataFolder((temp_.Path("elsewhere")).string());
  EXPECT_FALSE(SaveSettings(noDataFolder, *params_, "eiavals.txt", 0));
  EXPECT_FALSE(SaveSettings(root_, *params_, "eiavals.txt", 2));
}

TEST_F(SettingsFilesTest, SetOutOfRangeIsIgnored) {
  WriteSettings(SettingsLines(0, 150));
  LoadSettings(root_, *params_, "eiavals.txt", 2);
  LoadSettings(root_, *params_, "eiavals.txt", -1);
  EXPECT_EQ(Record(0, 0).value, 77);
  EXPECT_EQ(Record(0, 1).value, 77);
}

}  // namespace
}  // namespace pxterm
