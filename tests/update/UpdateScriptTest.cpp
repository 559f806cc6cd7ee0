// Reading the update script: where fields end (every kind of line end, a field
// that is too long, the end of the file), the check field's digits, the commands
// and the check byte setting.
#include "update/UpdateScript.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

using testing::TempRoot;

class UpdateScriptTest : public ::testing::Test {
 protected:
  File Open(const std::string& bytes) {
    temp_.Write("script", bytes);
    return File::OpenReadPath(temp_.Path("script").string());
  }
  // Every field up to the first one that does not end at a delimiter, joined by
  // '|', that last one marked <eof> or <long>.
  std::string Fields(const std::string& bytes, int maxLength) {
    File file = Open(bytes);
    std::string fields;
    char buffer[16];
    for (;;) {
      const ScriptFieldEnd end = ReadScriptField(file, maxLength, buffer);
      fields += buffer;
      if (end == ScriptFieldEnd::EndOfFile) return fields + "<eof>";
      if (end == ScriptFieldEnd::TooLong) return fields + "<long>";
      fields += "|";
    }
  }

  TempRoot temp_;
};

TEST_F(UpdateScriptTest, FieldsEndAtCommasAndAtEveryKindOfLineEnd) {
  struct Case {
    const char* bytes;
    const char* fields;
  } cases[] = {
      {"ab,cd\r\nef", "ab|cd|ef<eof>"},
      {"ab\n\rcd", "ab|cd<eof>"},
      {"ab\ncd\ref\n", "ab|cd|ef|<eof>"},  // lone LF and lone CR end a line too
      {"ab\n\ncd", "ab|cd<eof>"},         // two line-end bytes are one line end
      {"ab\r,cd", "ab|cd<eof>"},          // a line-end byte takes the comma after it
      {"ab,,\r\n", "ab|||<eof>"},
      {"abcd,abcde", "abcd|abcd<long>"},   // four characters fit, five do not
      {"", "<eof>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.bytes, 4), c.fields) << c.bytes;
}

TEST_F(UpdateScriptTest, CheckFieldTakesHexDigitsAndCannotOverflow) {
  EXPECT_EQ(CheckFieldValue("5A"), 0x5A);
  EXPECT_EQ(CheckFieldValue("5a"), 0x5A);
  EXPECT_EQ(CheckFieldValue("005a"), 0x5A);
  EXPECT_EQ(CheckFieldValue(""), 0);
  EXPECT_EQ(CheckFieldValue("FFFFFFFFF"), 0xFFFFFFFFFLL);
  // Any other character adds its code minus that of '0'.
  EXPECT_EQ(CheckFieldValue("G"), 'G' - '0');
  EXPECT_EQ(CheckFieldValue(" 5"), (' ' - '0') * 16 + 5);
}

TEST_F(UpdateScriptTest, CommandsTakeTheFirstLetterTheArgumentAndTheCheck) {
  File file = Open("Copy,\\Hard Disk\\PXTERM,0\r\nP,eiavals.txt,1f\nE,,\r\nZ,trailing");
  UpdateScript script;
  ReadUpdateCommands(file, &script);
  ASSERT_EQ(script.count, 3);
  EXPECT_FALSE(script.cutShort);
  EXPECT_EQ(script.commands[0].letter, 'C');
  EXPECT_STREQ(script.commands[0].argument, "\\Hard Disk\\PXTERM");
  EXPECT_EQ(script.commands[1].letter, 'P');
  EXPECT_STREQ(script.commands[1].argument, "eiavals.txt");
  EXPECT_EQ(script.commands[1].check, 0x1F);
  EXPECT_EQ(script.commands[2].letter, 'E');
}

TEST_F(UpdateScriptTest, ScriptGoingOnPastWhatIsReadIsCutShort) {
  std::string fifty;
  for (int i = 0; i < kMaxUpdateCommands; ++i) fifty += "Z,,0\r\n";
  UpdateScript script;
  File file = Open(fifty + "Z,,");  // the last bytes end inside a command
  ReadUpdateCommands(file, &script);
  EXPECT_EQ(script.count, kMaxUpdateCommands);
  EXPECT_FALSE(script.cutShort);
  file = Open(fifty + "Z,,0\r\n");
  ReadUpdateCommands(file, &script);
  EXPECT_TRUE(script.cutShort);
  file = Open("Z,,0\r\nZ," + std::string(kArgumentFieldMax + 1, 'a') + ",0\r\n");
  ReadUpdateCommands(file, &script);
  EXPECT_EQ(script.count, 1);
  EXPECT_TRUE(script.cutShort);
}

TEST_F(UpdateScriptTest, CheckByteIsOneOrTwoHexDigitsFromTheDataFolder) {
  EXPECT_EQ(LoadUpdateCheckByte(RootFolder(PXTERM_DELIVERED_DATA)), 0x5A);
  const RootFolder root(temp_.Dir());
  EXPECT_EQ(LoadUpdateCheckByte(root), -1);  // no setting: no script is accepted
  struct Case {
    const char* bytes;
    int value;
  } cases[] = {
      {"5A\r\n", 0x5A}, {"a", 0x0A}, {"ff,comment\r\n", 0xFF}, {"5A7\r\n", -1},
      {"5G\r\n", -1},   {"\r\n", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    temp_.Write("HARD DISK/PXTERM/updcheck.txt", c.bytes);
    EXPECT_EQ(LoadUpdateCheckByte(root), c.value) << c.bytes;
  }
}

}  // namespace
}  // namespace pxterm
