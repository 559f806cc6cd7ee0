// The delivered settings, tab, key-code, function-key and exit-code files: they
// load completely, save back byte for byte, end every line with CR LF and hold
// the factory values of a VT220 on a serial line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeliveredData.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"
#include "keyboard/FunctionKeys.h"
#include "keyboard/KeyCodeTable.h"
#include "setup/ParameterSet.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"

namespace pxterm {
namespace {

// Loads delivered data files into the tables the program uses and compares the result with values
// written here. Tests that save work on a DeliveredRoot, a throw-away copy, so the delivered
// originals stay as they are; the line-end test only reads the delivered folder itself. A round
// trip reads the text first, then loads, saves and compares bytes, which shows that nothing in the
// file was lost on the way. Other tests check single values, start sessions on the loaded
// settings, and look up keys with combinations of Caps Lock, Shift and Ctrl.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(DeliveredFilesTest, EveryFileEndsEveryLineWithCrLf) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(PXTERM_DELIVERED_DATA) / "HARD DISK" / "PXTERM")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    ++files;
    // Binary mode keeps the CR bytes; a text-mode read on Windows would turn CR LF into LF and
    // fail the checks below.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    // Stops the test on a shorter file, since size() - 2 would wrap round and substr would throw.
    ASSERT_GE(text.size(), 2u) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << " at " << i;
      }
      if (text[i] == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
      }
    }
  }
  // A folder without matching files would pass the loop unchecked, so a minimum count is required;
  // additional files do no harm.
  EXPECT_GE(files, 14);
}

TEST(DeliveredFilesTest, SettingsFilesLoadAndSaveBackByteForByte) {
  DeliveredRoot data;
  auto parameters = std::make_unique<ParameterSet>();
  for (const auto& pair : kSettingsPairs) {
    for (int set = 0; set < kParameterSetCount; ++set) {
      const std::string original = data.ReadData(pair[set]);
      EXPECT_EQ(CountLines(original), kParameterCount) << pair[set];
      LoadSettings(data.Root(), *parameters, pair[set], set);
      // Each save replaces the same scratch file, so the comparison must follow its own save. A
      // failed save ends the test; otherwise the text of an earlier round could be compared.
      ASSERT_TRUE(SaveSettings(data.Root(), *parameters, "resaved.txt", set));
      EXPECT_EQ(data.ReadData("resaved.txt"), original) << pair[set];
    }
  }
}

// Names where the terminal gives a number meaning, the two texts, and the globals
// equal in both sets of every pair.
TEST(DeliveredFilesTest, SettingsCarryNamesTextsAndEqualGlobals) {
  DeliveredRoot data;
  auto parameters = std::make_unique<ParameterSet>();
  for (const auto& pair : kSettingsPairs) {
    LoadSettings(data.Root(), *parameters, pair[0], 0);
    LoadSettings(data.Root(), *parameters, pair[1], 1);
    for (int set = 0; set < kParameterSetCount; ++set) {
      for (const OperatorParameter& p : kOperatorParameters) {
        std::wstring name(p.Name(), p.Name() + std::char_traits<char>::length(p.Name()));
        EXPECT_EQ(parameters->Set(set)[p.number].name, name) << pair[set];
      }
      EXPECT_EQ(parameters->Text(set, Param::AnswerbackMessage), L"") << pair[set];
      EXPECT_EQ(parameters->Text(set, Param::ScreenTitle), set == 0 ? L"SESSION 1" : L"SESSION 2");
      for (int n = 0; n < kParameterCount; ++n) {
        if (n == Param::AnswerbackMessage || n == Param::ScreenTitle) continue;
        EXPECT_EQ(parameters->Text(set, n), L" ") << pair[set] << " " << n;
      }
    }
    // Needs both files of the pair loaded: set 0 comes from one and set 1 from the other, so a
    // global changed in only one of them shows up here.
    for (const OperatorParameter& p : kOperatorParameters) {
      if (p.Global()) {
        EXPECT_EQ(parameters->Value(0, p.number), parameters->Value(1, p.number)) << p.Name();
      }
    }
  }
}

TEST(DeliveredFilesTest, FactoryValuesOfASerialVt220) {
  DeliveredRoot data;
  auto parameters = std::make_unique<ParameterSet>();
  // One row gives a parameter and its value in set 0 and in set 1. Only PortRoute differs between
  // the sets: 1 for the first session, 3 for the second.
  struct Expected {
    int number;
    int set0, set1;
  } expected[] = {
      {Param::Port1Speed, 5, 5},        {Param::Port1Format, 5, 5},
      {Param::Port1ReceiveFlow, 1, 1},  {Param::Port2ReceiveFlow, 1, 1},
      {Param::PortRoute, 1, 3},         {Param::SecondSession, 1, 1},
      {Param::BothSessionsShown, 0, 0}, {Param::AutoWrap, 1, 1},
      {Param::ScrollAtMargin, 1, 1},    {Param::PageRows, 0, 0},
      {Param::CursorVisible, 1, 1},     {Param::DisplayLines, 0, 0},
      {Param::CursorStyle, 0, 0},       {Param::AutoRepeat, 1, 1},
      {Param::KeyClick, 0, 0},          {Param::BacklightTimeout, 0, 0},
      {Param::TerminalIdentity, 3, 3},  {Param::StatusLineType, 1, 1},
      {Param::AnswerbackEnabled, 0, 0}, {Param::PrinterMode, 0, 0},
      {Param::CommMode, 0, 0},          {Param::DefaultsNumber, 0, 0},
  };
  // The three pairs share one table of expected values, so a factory value changed in one file
  // must change in the other two files of its set as well.
  for (const auto& pair : kSettingsPairs) {
    LoadSettings(data.Root(), *parameters, pair[0], 0);
    LoadSettings(data.Root(), *parameters, pair[1], 1);
    for (const Expected& e : expected) {
      EXPECT_EQ(parameters->Value(0, e.number), e.set0) << pair[0] << " " << e.number;
      EXPECT_EQ(parameters->Value(1, e.number), e.set1) << pair[1] << " " << e.number;
    }
  }
}

// The files describe the running terminal: a session started on them (start-up,
// the host's reset) writes no value back that differs, so a recall or a save
// right after a start gives the same set.
TEST(DeliveredFilesTest, StartingASessionLeavesTheDeliveredValues) {
  DeliveredRoot data;
  // Two copies of the same files: loaded stays as read, while running is handed to the session, so
  // a value that start-up changes shows as a difference.
  auto loaded = std::make_unique<ParameterSet>();
  auto running = std::make_unique<ParameterSet>();
  auto sessions = std::make_unique<Session[]>(2);
  RecordingCallouts callouts;
  char tabs[2][kTabColumns] = {};
  for (const auto& pair : kSettingsPairs) {
    for (int set = 0; set < kParameterSetCount; ++set) {
      LoadSettings(data.Root(), *loaded, pair[set], set);
      LoadSettings(data.Root(), *running, pair[set], set);
      // Bind hands the session its parameters and tab row, so it comes after the load and before
      // Initialise and Reset. The sessions are reused for each pair and bound afresh.
      sessions[set].Bind(set, running->Set(set), tabs[set], &callouts);
      sessions[set].Initialise();
      sessions[set].Reset();
      for (int n = 0; n < kParameterCount; ++n) {
        EXPECT_EQ(running->Value(set, n), loaded->Value(set, n)) << pair[set] << " parameter " << n;
      }
    }
  }
}

TEST(DeliveredFilesTest, TabFileHasStopsEveryEightColumnsAndSavesBack) {
  DeliveredRoot data;
  const std::string original = data.ReadData(kTabFileName);
  EXPECT_EQ(original.size(), 852u);
  TabStopTable tabs;
  LoadTabFile(data.Root(), tabs);
  for (int row = 0; row < kTabRows; ++row) {
    for (int i = 0; i < kTabColumns; ++i) {
      // i counts from 0, so i = 8 is column 9. Index 0 also divides by 8 and has to be excluded
      // separately; the upper bound makes 128 the last stop.
      bool stop = i > 0 && i <= 128 && i % 8 == 0;  // columns 9, 17, ... 129
      EXPECT_EQ(tabs.Row(row)[i] == kTabStop, stop) << row << " " << i;
    }
  }
  // The save overwrites the file that was read above, which is why original is taken before it.
  ASSERT_TRUE(SaveTabFile(data.Root(), tabs));
  EXPECT_EQ(data.ReadData(kTabFileName), original);
}

TEST(DeliveredFilesTest, FunctionKeyFilesLoadWholeAndSaveBack) {
  DeliveredRoot data;
  const std::string original = data.ReadData("fkeys.txt");
  auto keys = std::make_unique<FunctionKeyTable>();
  ASSERT_TRUE(LoadFunctionKeys(data.Root(), *keys));
  ASSERT_TRUE(SaveFunctionKeys(data.Root(), *keys));
  EXPECT_EQ(data.ReadData("fkeys.txt"), original);
  auto defaults = std::make_unique<DefaultKeyTable>();
  EXPECT_TRUE(LoadDefaultKeys(data.Root(), 1, *defaults));

  // Entries: 0 plain, 1 Shift, 2 Ctrl, 3 Shift+Ctrl. F5 is left free, as on a VT220.
  struct Case {
    // key counts from 0, so key 5 is F6 and its plain text is ^[[17~, where ^[ is the caret form
    // of ESC. entry picks the modifier: key 5 with entry 1, Shift+F6, gives ^[[29~.
    int key, entry;
    const wchar_t* text;
  } cases[] = {
      {0, 0, L"^[OP"},   {3, 0, L"^[OS"},    {4, 0, L""},       {5, 0, L"^[[17~"},
      {9, 0, L"^[[21~"}, {10, 0, L"^[[23~"}, {11, 0, L"^[[24~"}, {0, 1, L"^[[23~"},
      {4, 1, L"^[[28~"}, {5, 1, L"^[[29~"},  {9, 1, L"^[[34~"}, {0, 2, L"^[OP"},
      {6, 3, L"^[[31~"},
  };
  for (int group = 0; group < kFunctionKeyGroups; ++group) {
    for (const Case& c : cases) {
      EXPECT_EQ(keys->KeyText(group, c.key, c.entry), c.text) << group << " " << c.key << " " << c.entry;
      // The default table is indexed directly, so the bound keeps group inside it; where both
      // tables have the group, their texts must agree.
      if (group < kDefaultKeyGroups) {
        EXPECT_EQ(defaults->entries[group][c.key][c.entry].text, c.text);
      }
    }
  }
}

TEST(DeliveredFilesTest, KeyCodesTypeAUsKeyboard) {
  DeliveredRoot data;
  KeyCodeTable table;
  LoadKeyCodes(data.Root(), table);
  EXPECT_EQ(table.records[255].fields[KeyField::Number], 0x17F);  // the last line loaded
  struct Case {
    // byte is the expected result, 0 for none. Caps Lock and Shift cancel on a letter (0x1C gives
    // 'a'), while Caps Lock leaves digits and signs alone (0x16 stays '1', 0x5D with Shift stays
    // '|'). Ctrl outranks both: 0x1C with all three gives 0x01.
    int code;
    bool caps, shift, ctrl;
    int byte;
  } cases[] = {
      {0x1C, false, false, false, 'a'}, {0x1C, false, true, false, 'A'},
      {0x1C, true, false, false, 'A'},  {0x1C, true, true, false, 'a'},
      {0x1C, true, true, true, 0x01},   {0x1A, false, false, true, 0x1A},
      {0x22, true, false, true, 0x18},  {0x16, true, false, false, '1'},
      {0x1E, false, true, false, '@'},  {0x1E, false, false, true, 0},
      {0x36, false, true, false, '^'},  {0x36, false, false, true, 0x1E},
      {0x54, false, false, true, 0x1B}, {0x5D, false, false, true, 0x1C},
      {0x5B, false, false, true, 0x1D}, {0x5D, true, true, false, '|'},
      {0x52, false, true, false, '"'},  {0x0E, false, true, false, '~'},
      {0x29, false, false, false, ' '}, {0x29, false, false, true, 0},
      {0x0D, false, true, false, 0x09}, {0x76, false, false, true, 0x1B},
      {0x4A, false, true, false, '?'},  {0x14A, false, true, false, '/'},
      // Keys that key translation handles itself send nothing through the table.
      {0x6B, false, false, false, 0},   {0x5A, false, false, false, 0},
      {0x66, false, false, false, 0},   {0x05, false, false, false, 0},
      {0x171, false, false, false, 0},
  };
  // Start-up switches Num Lock on: no character key may depend on it.
  for (bool numLock : {false, true}) {
    for (const Case& c : cases) {
      EXPECT_EQ(LookupKeyChar(table, c.code, numLock, c.caps, c.shift, c.ctrl), c.byte)
          << std::hex << c.code << " caps " << c.caps << " shift " << c.shift << " ctrl " << c.ctrl;
    }
  }
  // Every letter key: its letter, shifted and with Caps Lock the capital, Ctrl 1 to 26.
  const int letterCodes[26] = {0x1C, 0x32, 0x21, 0x23, 0x24, 0x2B, 0x34, 0x33, 0x43,
                               0x3B, 0x42, 0x4B, 0x3A, 0x31, 0x44, 0x4D, 0x15, 0x2D,
                               0x1B, 0x2C, 0x3C, 0x2A, 0x1D, 0x22, 0x35, 0x1A};
  // letterCodes is in alphabetical order, so i is the letter's place. For i = 23, code 0x22, the
  // four lookups give 'x', 'X', 'X' and 24, the same 0x18 as in the table above. Num Lock is on in
  // all four.
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(LookupKeyChar(table, letterCodes[i], true, false, false, false), 'a' + i);
    EXPECT_EQ(LookupKeyChar(table, letterCodes[i], true, true, false, false), 'A' + i);
    EXPECT_EQ(LookupKeyChar(table, letterCodes[i], true, false, true, false), 'A' + i);
    EXPECT_EQ(LookupKeyChar(table, letterCodes[i], true, false, false, true), 1 + i);
  }
}

TEST(DeliveredFilesTest, ExitCodeIsSevenCharactersAndALineEnd) {
  DeliveredRoot data;
  const std::string text = data.ReadData("exitcode.txt");
  ASSERT_EQ(text.size(), 9u);
  for (int i = 0; i < 7; ++i) {
    // Accepts 0x21 to 0x7E: a space or control character fails, and so does a byte above 0x7F,
    // whether char is signed or not.
    EXPECT_TRUE(text[i] > 0x20 && text[i] < 0x7F) << i;
  }
  EXPECT_EQ(text.substr(7), "\r\n");
}

}  // namespace
}  // namespace pxterm
