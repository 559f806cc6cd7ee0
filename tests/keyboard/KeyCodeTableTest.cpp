// The key-code table: loading keycodes.txt (partial and malformed files, number
// forms), the folding of extended key codes and the choice of field by modifiers.
#include "keyboard/KeyCodeTable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempRoot.h"

namespace pxterm {
namespace {

std::string Line(const std::string& name, const std::string& fields) {
  return name + "," + fields + "\r\n";
}

// Record k of these lines holds k + 1 in every field.
std::string NumberedLines(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", k + 1);
    std::string h(hex);
    text += Line("Key", h + "," + h + "," + h + "," + h + "," + h + "," + h + "," + h + "," + h);
  }
  return text;
}

TEST(KeyCodeTableTest, MissingFileLeavesEveryKeySilent) {
  testing::TempRoot temp;
  KeyCodeTable table;
  table.records[0x1C].fields[KeyField::Plain] = 'a';
  LoadKeyCodes(temp.Root(), table);
  for (int code = 0; code < 0x180; ++code) {
    EXPECT_EQ(LookupKeyChar(table, code, false, false, false, false), 0) << code;
  }
}

TEST(KeyCodeTableTest, ShortFileDefinesOnlyItsLines) {
  testing::TempRoot temp;
  temp.WriteData("keycodes.txt", NumberedLines(30));
  KeyCodeTable table;
  LoadKeyCodes(temp.Root(), table);
  EXPECT_EQ(table.records[0].fields[KeyField::Plain], 1);
  EXPECT_EQ(table.records[29].fields[KeyField::Spare], 30);
  EXPECT_EQ(table.records[30].fields[KeyField::Plain], 0);
  EXPECT_EQ(LookupKeyChar(table, 40, false, false, false, false), 0);
}

// An over-long field stops the file where it stands: fields of that record read
// before it stay, every later record is zero.
TEST(KeyCodeTableTest, OverLongFieldStopsLoadingThere) {
  struct Case {
    std::string badLine;
    int keptFields;  // fields of record 2 stored before the bad one
  } cases[] = {
      {Line("Key", "12345678,41,41,41,41,41,41,41"), 0},  // column 2 of 8 characters
      {Line("Key", "2,41,0x00041,41,41,41,41,41"), 8},     // seven characters still fit
      {Line("Key", "2,41,41,41,41,41,41,-1234567"), 7},    // the last column too long
      {Line("AVeryLongKeyName", "2,41,41,41,41,41,41,41"), 0},  // name of 16 characters
  };
  for (const Case& c : cases) {
    testing::TempRoot temp;
    temp.WriteData("keycodes.txt", NumberedLines(2) + c.badLine + NumberedLines(5));
    KeyCodeTable table;
    LoadKeyCodes(temp.Root(), table);
    EXPECT_EQ(table.records[1].fields[KeyField::Plain], 2) << c.badLine;
    for (int f = 0; f < kKeyCodeFields; ++f) {
      bool stored = table.records[2].fields[f] != 0;
      EXPECT_EQ(stored, f < c.keptFields) << c.badLine << " field " << f;
    }
    bool rest = c.keptFields == 8;
    EXPECT_EQ(table.records[3].fields[KeyField::Plain] != 0, rest) << c.badLine;
  }
}

TEST(KeyCodeTableTest, HexadecimalFieldsAsTheCLibraryReadsThem) {
  testing::TempRoot temp;
  // plain "0x41", shift "5a", caps empty, caps+shift "-1", ctrl "1Fz", numlock " 37".
  temp.WriteData("keycodes.txt", Line("K", "14A,0x41,5a,,-1,1Fz, 37,7FFFFFF"));
  KeyCodeTable table;
  LoadKeyCodes(temp.Root(), table);
  const std::int32_t* f = table.records[0].fields;
  EXPECT_EQ(f[KeyField::Number], 0x14A);
  EXPECT_EQ(f[KeyField::Plain], 0x41);
  EXPECT_EQ(f[KeyField::Shift], 0x5A);
  EXPECT_EQ(f[KeyField::Caps], 0);
  EXPECT_EQ(f[KeyField::CapsShift], -1);
  EXPECT_EQ(f[KeyField::Ctrl], 0x1F);
  EXPECT_EQ(f[KeyField::NumLock], 0x37);
  EXPECT_EQ(f[KeyField::Spare], 0x7FFFFFF);
  // Only the low byte is looked up: -1 gives 0xFF, which translation never sends.
  EXPECT_EQ(LookupKeyChar(table, 0, false, true, true, false), 0xFF);
}

TEST(KeyCodeTableTest, LineEndsOtherThanCrLfStillLoadEveryLine) {
  testing::TempRoot temp;
  temp.WriteData("keycodes.txt", "A,1C,61,41,41,61,1,0,0\nB,32,62,42,42,62,2,0,0\rC,21,63,43,43,63,3,0,0\r\n");
  KeyCodeTable table;
  LoadKeyCodes(temp.Root(), table);
  EXPECT_EQ(table.records[1].fields[KeyField::Number], 0x32);
  EXPECT_EQ(table.records[2].fields[KeyField::Number], 0x21);
  EXPECT_EQ(table.records[2].fields[KeyField::Ctrl], 3);
}

TEST(KeyCodeTableTest, ExtendedCodesFoldOntoTheUpperRecords) {
  struct Case {
    int code;
    int index;
  } cases[] = {
      {0x00, 0x00}, {0x83, 0x83}, {0x110, -1}, {0x111, 0x91},
      {0x14A, 0xCA}, {0x17F, 0xFF}, {0x180, -1}, {0x1FF, -1}, {-1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeRecordIndex(c.code), c.index) << c.code;

  KeyCodeTable table;
  table.records[0xCA].fields[KeyField::Plain] = '/';
  table.records[0x4A].fields[KeyField::Plain] = '?';
  EXPECT_EQ(LookupKeyChar(table, 0x14A, false, false, false, false), '/');
  EXPECT_EQ(LookupKeyChar(table, 0x4A, false, false, false, false), '?');
  EXPECT_EQ(LookupKeyChar(table, 0x180, false, false, false, false), 0);
  EXPECT_EQ(LookupKeyChar(table, -5, false, false, false, false), 0);
}

// Which field answers for each state of the modifiers: Num Lock's entry wins over
// everything, then Ctrl, then Shift with Caps Lock.
TEST(KeyCodeTableTest, FieldChosenByModifiers) {
  KeyCodeTable table;
  std::int32_t* withNumLock = table.records[1].fields;
  std::int32_t* without = table.records[2].fields;
  for (int f = 1; f <= 6; ++f) withNumLock[f] = without[f] = 0x30 + f;
  without[KeyField::NumLock] = 0;
  struct Case {
    bool num, caps, shift, ctrl;
    int withNumLockField, withoutField;
  } cases[] = {
      {false, false, false, false, 1, 1},
      {false, false, true, false, 2, 2},
      {false, true, false, false, 3, 3},
      {false, true, true, false, 4, 4},
      {false, true, true, true, 5, 5},
      {false, false, false, true, 5, 5},
      {true, false, false, false, 6, 1},
      {true, true, true, true, 6, 5},
      {true, true, false, false, 6, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupKeyChar(table, 1, c.num, c.caps, c.shift, c.ctrl), 0x30 + c.withNumLockField)
        << c.num << c.caps << c.shift << c.ctrl;
    EXPECT_EQ(LookupKeyChar(table, 2, c.num, c.caps, c.shift, c.ctrl), 0x30 + c.withoutField)
        << c.num << c.caps << c.shift << c.ctrl;
  }
}

TEST(KeyCodeTableTest, EmptyCtrlFieldSendsNothingEvenForALetter) {
  KeyCodeTable table;
  std::int32_t* f = table.records[0x1C].fields;
  f[KeyField::Plain] = 'a';
  f[KeyField::Shift] = f[KeyField::Caps] = 'A';
  f[KeyField::CapsShift] = 'a';
  EXPECT_EQ(LookupKeyChar(table, 0x1C, false, false, false, true), 0);
  EXPECT_EQ(LookupKeyChar(table, 0x1C, false, true, true, true), 0);
}

}  // namespace
}  // namespace pxterm
