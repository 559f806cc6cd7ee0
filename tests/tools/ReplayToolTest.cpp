// The contract of pxterm-replay, checked by running the built program: input
// sources and escapes, the starting settings, the three outputs, and bad usage.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "MiniJson.h"
#include "ToolRunner.h"

namespace pxterm::testing {
namespace {

// The built replay program is run as a child process and judged only by its exit status, standard
// output and standard error. Tests of the screen output split it with Lines, while tests of the
// session state go through ReplayJson and look values up in the parsed report. Input given with -e
// carries doubled backslashes in the source, so the tool receives the escape and decodes it
// itself. Rows and columns count from 1 in the plain output's cursor line and from 0 in the JSON
// report.
ToolResult Replay(const std::vector<std::string>& args, const std::string& input = "") {
  return RunTool(PXTERM_REPLAY, args, input);
}

// A newline at the end of the text adds no empty last element, so the size is the number of lines
// printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

JsonValue ReplayJson(std::vector<std::string> args, const std::string& input = "") {
  args.push_back("--json");
  ToolResult result = Replay(args, input);
  // ASSERT macros cannot be used here because they return without a value. After a failure the
  // test goes on with whatever was parsed, and looking up an absent key then throws.
  EXPECT_EQ(result.status, 0) << result.err;
  JsonValue json;
  EXPECT_TRUE(ParseJson(result.out, &json)) << result.out;
  return json;
}

TEST(ReplayScreen, PrintsEveryRowTrimmedThenTheCursor) {
  ToolResult result = Replay({"-e", "hello  \\r\\n\\e[3;10Hworld"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  // 24 screen rows and the cursor line make 25.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "hello");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "         world");
  for (int row = 3; row < 24; ++row) EXPECT_EQ(lines[row], "") << row;
  // "world" starts in column 10 and fills columns 10 to 14, which leaves the cursor in column 15
  // of row 3.
  EXPECT_EQ(lines[24], "cursor 3 15 page 0");
  EXPECT_EQ(result.err, "");
}

TEST(ReplayInput, EscapesDecodeToTheirBytes) {
  // \x41 is 'A'; \\ a backslash; \t moves to the factory stop at column 9;
  // \e[2J erases what came before it on the line.
  const struct {
    const char* text;
    const char* firstRow;
  } cases[] = {
      {"\\x41\\x7a", "Az"},
      {"a\\\\b", "a\\b"},
      {"x\\ty", "x       y"},
      {"gone\\e[2J\\e[Hkept", "kept"},
      {"ab\\rX", "Xb"},
  };
  for (const auto& c : cases) {
    ToolResult result = Replay({"-e", c.text});
    ASSERT_EQ(result.status, 0) << c.text << ": " << result.err;
    // Using at(0) turns empty output into an exception instead of undefined behaviour.
    EXPECT_EQ(Lines(result.out).at(0), c.firstRow) << c.text;
  }
}

TEST(ReplayInput, SourcesAreJoinedInCommandLineOrder) {
  ScratchDir dir;
  std::string file = dir.Write("part.vt", "B\x1b[1");  // a sequence split across sources
  // The joined input is A, B, ESC [ 1, C, D, E, with "-" marking the place where standard input is
  // read. The parser state has to survive two source boundaries for the sequence to complete.
  ToolResult result = Replay({"-e", "A", file, "-e", "C", "-", "-e", "E"}, "D");
  ASSERT_EQ(result.status, 0) << result.err;
  // ESC [ 1 C moves right one column, so the C is consumed and D lands one column on.
  EXPECT_EQ(Lines(result.out).at(0), "AB DE");
}

TEST(ReplayInput, StandardInputWhenNoSourceIsGiven) {
  // The explicit length of 14 counts the NUL and the five letters after it. Without it the string
  // would end at the NUL and "three" would never reach the tool.
  ToolResult result = Replay({}, std::string("one\r\ntwo\x00three", 14));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out).at(1), "twothree");  // NUL is ignored
}

TEST(ReplayStart, FactoryDefaultsOfSessionOne) {
  // An empty -e supplies a source without any bytes, so the report shows the untouched starting
  // state.
  JsonValue json = ReplayJson({"-e", ""});
  EXPECT_EQ(json["rows"].Int(), 24);
  EXPECT_EQ(json["cols"].Int(), 80);
  EXPECT_EQ(json["params"].items.size(), 150u);
  EXPECT_EQ(json["params"][31].Int(), 1);  // auto wrap on
  EXPECT_EQ(json["params"][35].Int(), 0);  // 24-row pages
  std::string stops(80, ' ');
  // The stops lie at the 0-based columns 8, 16 and so on up to 72, nine in all.
  for (int column = 8; column < 80; column += 8) stops[column] = 'T';
  EXPECT_EQ(json["tabs"].text, stops);
}

TEST(ReplayStart, ZeroStartsWithEmptySettingsAndNoTabStops) {
  JsonValue json = ReplayJson({"--zero", "-e", "\\t"});
  for (const JsonValue& value : json["params"].items) EXPECT_EQ(value.Int(), 0);
  EXPECT_EQ(json["tabs"].text, std::string(80, ' '));
  EXPECT_EQ(json["cursor"]["col"].Int(), 79);  // no stop: HT goes to the last column
  // Auto wrap is off: the 81st character overwrites the last column.
  JsonValue wrapped = ReplayJson({"--zero", "-e", std::string(80, 'a') + "b"});
  EXPECT_EQ(wrapped["lines"][0].text, std::string(79, 'a') + "b");
  // A blank second row shows that the extra character did not wrap.
  EXPECT_EQ(wrapped["lines"][1].text, std::string(80, ' '));
}

TEST(ReplayStart, SettingsAndTabFilesAreReadWithTheTerminalsLoaders) {
  ScratchDir dir;
  std::string settings;
  for (int k = 0; k < 150; ++k) {
    // This gives one line for each parameter from 0 to 149, such as "P35,3, " or "P88,0,hi there",
    // ended by CR LF.
    settings += "P" + std::to_string(k) + "," + (k == 35 ? "3" : "0") + "," +
                (k == 88 ? "hi there" : " ") + "\r\n";
  }
  // The line is 5 + 1 + 134 = 140 characters long, with its single stop at 0-based column 5. The
  // tab in the input must therefore stop there.
  std::string tabs = std::string(5, ' ') + "T" + std::string(134, ' ') + "\r\n";
  std::string settingsPath = dir.Write("mine.txt", settings);
  std::string tabsPath = dir.Write("tabs.txt", tabs);
  JsonValue json = ReplayJson({"--settings", settingsPath, "--tabs", tabsPath, "-e", "\\t"});
  EXPECT_EQ(json["rows"].Int(), 43);
  // The bottom margin is a 0-based row, so a page of 43 rows ends at 42.
  EXPECT_EQ(json["margins"]["bottom"].Int(), 42);
  EXPECT_EQ(json["lines"].items.size(), 43u);
  EXPECT_EQ(json["cursor"]["col"].Int(), 5);
  EXPECT_EQ(json["tabs"].text.find('T'), 5u);
}

// Both spellings, "--set 35=4" and "--set=87=1", are exercised. In the second the first equals
// sign ends the option name and the next one separates number and value.
TEST(ReplayStart, SetAndTextApplyBeforeTheSessionStarts) {
  // 87 = 1 enables the answerback that ENQ sends; 35 = 4 gives 48-row pages.
  JsonValue json = ReplayJson(
      {"--set", "35=4", "--set=87=1", "--text", "88=ok\\n", "--text=108=T", "-e", "\\x05"});
  EXPECT_EQ(json["rows"].Int(), 48);
  EXPECT_EQ(json["margins"]["bottom"].Int(), 47);
  EXPECT_EQ(json["params"][87].Int(), 1);
  EXPECT_EQ(json["replies"].text, "ok\\n");  // --text takes its text literally
  // A later --set of the same number wins.
  JsonValue twice = ReplayJson({"--set", "35=1", "--set", "35=0", "-e", ""});
  EXPECT_EQ(twice["rows"].Int(), 24);
}

TEST(ReplayJsonOutput, HasEveryKeyWithRowsOfEightyCharacters) {
  // Traced through: X is drawn with all the attributes at column 0, then q from the special
  // graphics set at column 1. ESC 7 saves the cursor at row 0, column 2, before it moves to row 4,
  // column 5, and two BELs follow.
  JsonValue json = ReplayJson({"-e", "\\e[1;4;5;7;31;42mX\\e[0m\\e(0q\\e(B\\e7\\e[5;6H\\x07\\x07"});
  const char* keys[] = {"rows", "cols", "page", "cursor", "wrapPending", "statusLineActive",
                        "margins", "lines", "statusLine", "set", "bold", "underline",
                        "reverse", "blink", "invisible", "protected", "selected", "fg", "bg",
                        "params", "modes", "charsets", "tabs", "saved", "replies", "printed",
                        "bells"};
  for (const char* key : keys) EXPECT_TRUE(json.Has(key)) << key;
  // The input never turns on the printer controller, and this key must then be left out.
  EXPECT_FALSE(json.Has("printerControllerBytes"));
  const char* rowKeys[] = {"lines", "set", "bold", "underline", "reverse", "blink",
                           "invisible", "protected", "selected", "fg", "bg"};
  for (const char* key : rowKeys) {
    ASSERT_EQ(json[key].items.size(), 24u) << key;
    for (const JsonValue& row : json[key].items) EXPECT_EQ(row.text.size(), 80u) << key;
  }
  EXPECT_EQ(json["statusLine"].text, std::string(80, ' '));  // never written: zero bytes
  EXPECT_EQ(json["lines"][0].text.substr(0, 3), "Xq ");
  // The third cell was never written and reports B, as does X; only q was drawn from set 0.
  EXPECT_EQ(json["set"][0].text.substr(0, 3), "B0B");
  EXPECT_EQ(json["bold"][0].text.substr(0, 2), "10");
  EXPECT_EQ(json["underline"][0].text.substr(0, 2), "10");
  EXPECT_EQ(json["blink"][0].text.substr(0, 2), "10");
  EXPECT_EQ(json["reverse"][0].text.substr(0, 2), "10");
  // Colour 31 is reported as 1 and 42 as 2 below; the dash stands for a cell drawn after the
  // reset, without a colour.
  EXPECT_EQ(json["fg"][0].text.substr(0, 2), "1-");
  EXPECT_EQ(json["bg"][0].text.substr(0, 2), "2-");
  EXPECT_EQ(json["cursor"]["row"].Int(), 4);
  EXPECT_EQ(json["cursor"]["col"].Int(), 5);
  EXPECT_EQ(json["saved"]["row"].Int(), 0);
  EXPECT_EQ(json["saved"]["col"].Int(), 2);
  EXPECT_EQ(json["bells"].Int(), 2);
  // The first entry is B again because ESC ( B came after the q.
  EXPECT_EQ(json["charsets"]["g"].text, "B0BB");
  EXPECT_EQ(json["charsets"]["gl"].Int(), 0);
  EXPECT_EQ(json["charsets"]["gr"].Int(), 1);
  // The count is exact, so a mode added to or removed from the report must be matched here.
  EXPECT_EQ(json["modes"].members.size(), 17u);
  EXPECT_EQ(json["modes"]["originMode"].kind, JsonValue::Kind::Bool);
}

TEST(ReplayJsonOutput, RepliesAndPrintRequestsAreRecorded) {
  // Primary device attributes answer with ESC [ ? ... c; auto print (73 = 1)
  // prints the cursor's line at each line feed.
  JsonValue json = ReplayJson({"--set", "73=1", "-e", "\\e[c\\n\\e[3H\\n"});
  const std::string& replies = json["replies"].text;
  // This has to be an ASSERT: back() on an empty string is undefined.
  ASSERT_GE(replies.size(), 4u);
  EXPECT_EQ(replies.substr(0, 3), "\x1b[?");
  EXPECT_EQ(replies.back(), 'c');
  // The first line feed happens on row 0. ESC [ 3 H then moves to 0-based row 2, where the second
  // one happens, so the recorded pairs are 0,0 and 2,2.
  ASSERT_EQ(json["printed"].items.size(), 2u);
  EXPECT_EQ(json["printed"][0][0].Int(), 0);
  EXPECT_EQ(json["printed"][0][1].Int(), 0);
  EXPECT_EQ(json["printed"][1][0].Int(), 2);
  EXPECT_EQ(json["printed"][1][1].Int(), 2);
}

TEST(ReplayBench, PrintsOnlyTheMeasurementAndHonoursRepeat) {
  ToolResult result = Replay({"--bench", "--repeat", "3", "-e", "0123456789"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The ten input bytes fed three times give 30. The timings vary from run to run, so only their
  // form is checked, and regex_match must cover the whole output, which rules out a screen dump
  // beside it.
  EXPECT_TRUE(std::regex_match(result.out,
                               std::regex("bytes 30 seconds [0-9]+\\.[0-9]+ MBps [0-9]+\\.[0-9]+\n")))
      << result.out;
}

TEST(ReplayRepeat, FeedsTheWholeInputAgain) {
  ToolResult result = Replay({"--repeat", "3", "-e", "ab\\r\\n"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  EXPECT_EQ(lines[2], "ab");
  EXPECT_EQ(lines[3], "");
  // Three rounds of "ab" and a line break fill rows 1 to 3 and leave the cursor at the start of
  // row 4.
  EXPECT_EQ(lines.back(), "cursor 4 1 page 0");
}

TEST(ReplayUsage, BadUsageIsOneLineOnStandardErrorAndStatusTwo) {
  // The cases cover unknown options, missing or malformed values, broken escapes, parameter
  // numbers outside 0 to 149, a number too large to store, a repeat count below 1, a value given
  // to a plain flag, and files that do not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"-x"},
      {"-e"},
      {"-e", "\\q"},
      {"-e", "ab\\"},
      {"-e", "\\x4"},
      {"-e", "\\xg0"},
      {"--set", "150=1"},
      {"--set", "-1=1"},
      {"--set", "35"},
      {"--set", "35=x"},
      {"--set", "35=99999999999"},
      {"--text", "200=a"},
      {"--repeat", "0"},
      {"--repeat", "two"},
      {"--json=yes"},
      {"--settings", "/nonexistent/pxterm/eiavals.txt"},
      {"--tabs", "/nonexistent/pxterm/termtabs.txt"},
      {"-e", "ok", "/nonexistent/pxterm/input.vt"},
  };
  for (const auto& args : cases) {
    ToolResult result = Replay(args);
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    // The next check depends on this one: for an empty string both find and size() - 1 give the
    // largest size_t value, and the comparison would pass.
    ASSERT_FALSE(result.err.empty()) << shown;
    // The first newline must be the last character, so neither a second line nor a missing line
    // end is accepted.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << shown << result.err;
  }
}

TEST(ReplayIsolation, TouchesNoDataFolderAndLeavesNoTemporaryFiles) {
  ScratchDir home;
  ScratchDir temporary;
  // The variables are set only for the child process. RunTool's own capture files follow the
  // test's environment and so do not land in the watched folders.
  ToolResult result = RunTool(PXTERM_REPLAY, {"--json", "-e", "\\e[?5h\\e[3g"}, "",
                              {"HOME=" + home.Path(), "XDG_DATA_HOME=" + home.Path(),
                               "TMPDIR=" + temporary.Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(home.IsEmpty());
  EXPECT_TRUE(temporary.IsEmpty());
  // And it still started from the factory defaults.
  JsonValue json;
  ASSERT_TRUE(ParseJson(result.out, &json));
  EXPECT_EQ(json["params"][31].Int(), 1);
}

}  // namespace
}  // namespace pxterm::testing
