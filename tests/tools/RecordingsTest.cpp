// Real programs' output replayed: what vi, less, nano and dialog wrote to an
// 80x24 pseudo-terminal with TERM=vt220 must give the screen each program drew
// (the reviewed .screen file beside each recording), with the renditions and
// character sets the program asked for.
#include <gtest/gtest.h>

#include "MiniJson.h"
#include "ToolRunner.h"

namespace pxterm::testing {
namespace {

std::string Recording(const std::string& name) {
  return std::string(PXTERM_RECORDINGS) + "/" + name;
}

class RecordedScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedScreen, ReplaysToTheScreenTheProgramDrew) {
  std::string name = GetParam();
  std::string expected = ReadFileBytes(Recording(name + ".screen"));
  ASSERT_FALSE(expected.empty()) << name;
  ToolResult result = RunTool(PXTERM_REPLAY, {Recording(name + ".vt")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, expected) << name;
}

INSTANTIATE_TEST_SUITE_P(Programs, RecordedScreen,
                         ::testing::Values("vim", "vim-scroll", "less", "nano", "dialog"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Rows of the per-cell strings of --json (0-based row, the whole 80 columns).
TEST(RecordedDetails, RenditionsAndCharacterSetsAsDrawn) {
  const std::string space20(20, ' ');
  const struct {
    const char* recording;
    const char* key;
    int row;
    std::string expected;
  } cases[] = {
      // nano's title bar and its status message in reverse video.
      {"nano", "reverse", 0, std::string(80, '1')},
      {"nano", "reverse", 23, std::string(32, '0') + std::string(16, '1') + std::string(32, '0')},
      // vi's empty-line markers are bold; the text lines are not.
      {"vim", "bold", 5, std::string(80, '0')},
      {"vim", "bold", 6, "1" + std::string(79, '0')},
      // dialog draws its frame from the special graphics set, in reverse video,
      // with the active button in normal video.
      {"dialog", "set", 8, std::string(20, 'B') + std::string(40, '0') + std::string(20, 'B')},
      {"dialog", "set", 9,
       std::string(20, 'B') + "0" + std::string(38, 'B') + "0" + std::string(20, 'B')},
      {"dialog", "reverse", 14,
       std::string(20, '0') + std::string(16, '1') + std::string(8, '0') + std::string(16, '1') +
           std::string(20, '0')},
  };
  for (const auto& c : cases) {
    ToolResult result = RunTool(PXTERM_REPLAY, {"--json", Recording(std::string(c.recording) + ".vt")});
    ASSERT_EQ(result.status, 0) << result.err;
    JsonValue json;
    ASSERT_TRUE(ParseJson(result.out, &json)) << c.recording;
    EXPECT_EQ(json[c.key][c.row].text, c.expected) << c.recording << " " << c.key << " row " << c.row;
  }
}

// vi asks for the cursor position while it probes the terminal; the session answers.
TEST(RecordedDetails, ProbesOfViAreAnswered) {
  ToolResult result = RunTool(PXTERM_REPLAY, {"--json", Recording("vim.vt")});
  JsonValue json;
  ASSERT_TRUE(ParseJson(result.out, &json));
  EXPECT_EQ(json["replies"].text, "\x1b[2;2R\x1b[3;4R");
}

}  // namespace
}  // namespace pxterm::testing
