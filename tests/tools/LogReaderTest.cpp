// pxterm-log on a recorded session (a receive log, a transmit log and their timing
// record as the terminal writes them): lines with their local time or the time
// since the start, received and sent interleaved in time order; the control
// sequences as escapes or taken out; the hex dump with offsets; the screen at a
// given time; and what it says of bad input.
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"

namespace pxterm {
namespace {

using testing::RunTool;
using testing::ScratchDir;

// A login: the host's prompt, the typed name (echoed), a bold welcome 1.2 s later,
// then a screen cleared and written.
struct Recording {
  ScratchDir dir;
  std::string received, sent;
  Recording() {
    received = dir.Write("R01021731.txt",
                         "login: root\r\n\x1b[1mwelcome\x1b[0m\r\n\x1b[2J\x1b[Hscreen two\r\n");
    sent = dir.Write("W01021731.txt", "root\r");
    dir.Write("T01021731.txt",
              "H 0.000000 START_TIME 2027-01-02 17:31:25+01:00\n"
              "H 0.000000 TIMING_LOG T01021731.txt\n"
              "H 0.000000 OUTPUT_LOG R01021731.txt\n"
              "H 0.000000 INPUT_LOG W01021731.txt\n"
              "O 1.146000 7\n"
              "I 0.720000 5\n"
              "O 0.001000 6\n"
              "O 1.200000 17\n"
              "O 2.000000 22\n"
              "H 0.000000 DURATION 6.000000\n");
  }
};

TEST(LogReader, LinesInterleavedInTimeWithTheirTimes) {
  Recording r;
  auto result = RunTool(PXTERM_LOG, {r.received, r.sent});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "2027-01-02T17:31:26.146+01:00 < login: root\n"
            "2027-01-02T17:31:26.866+01:00 > root\n"
            "2027-01-02T17:31:28.067+01:00 < \\e[1mwelcome\\e[0m\n"
            "2027-01-02T17:31:30.067+01:00 < \\e[2J\\e[Hscreen two\n");
  result = RunTool(PXTERM_LOG, {"--since-start", "--strip", r.sent, r.received});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "+1.146 < login: root\n"
            "+1.866 > root\n"
            "+3.067 < welcome\n"
            "+5.067 < screen two\n");
  result = RunTool(PXTERM_LOG, {"--since-start", r.sent});  // the transmit log alone
  EXPECT_EQ(result.out, "+1.866 > root\n");
}

TEST(LogReader, HexDumpOfEveryRunWithItsOffsetInItsLog) {
  Recording r;
  const auto result = RunTool(PXTERM_LOG, {"--hex", "--since-start", r.received, r.sent});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string out = result.out;
  // Sixteen bytes a row, a short row padded so that the text column stays put.
  auto row = [](const std::string& head, const std::string& hex, const std::string& text) {
    return head + hex + std::string(48 - hex.size(), ' ') + "  |" + text + "|\n";
  };
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            row("+1.146 < 00000000 ", " 6c 6f 67 69 6e 3a 20", "login: "));
  EXPECT_NE(out.find(row("+1.866 > 00000000 ", " 72 6f 6f 74 0d", "root.")), std::string::npos) << out;
  EXPECT_NE(out.find(row("+5.067 < 0000001e ", " 1b 5b 32 4a 1b 5b 48 73 63 72 65 65 6e 20 74 77",
                         ".[2J.[Hscreen tw") +
                     row("+5.067 < 0000002e ", " 6f 0d 0a", "o..")),
            std::string::npos)
      << out;
}

TEST(LogReader, TheScreenAsItStoodAtAGivenTime) {
  Recording r;
  auto result = RunTool(PXTERM_LOG, {"--screen", "+3.5", r.received});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find("\n\n")), "login: root\nwelcome");
  result = RunTool(PXTERM_LOG, {"--screen", "17:31:30.1", r.received});  // a local time
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "screen two");
  result = RunTool(PXTERM_LOG, {"--screen", "+0.5", r.received});  // before anything came
  EXPECT_EQ(result.out.find_first_not_of('\n'), result.out.find("cursor 1 1"));
}

TEST(LogReader, BadInputIsSaidInOneLine) {
  Recording r;
  r.dir.Write("T9.txt", "O 0.1 3\n");
  r.dir.Write("R9.txt", "abc");
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{}, "no log given"},
      {{r.received, "--hex", "--strip"}, "forms of their own"},
      {{r.dir.Path() + "/R9.txt"}, "gives no START_TIME"},
      {{r.dir.Path() + "/R404.txt"}, "cannot read"},
      {{"--screen", "soon", r.received}, "--screen wants"},
      {{"--screen", "+1", r.sent}, "--screen needs the receive log"},
      {{r.dir.Path() + "/notes.txt"}, "is not a receive"},
      {{"--colour", r.received}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    const auto result = RunTool(PXTERM_LOG, c.args);
    EXPECT_EQ(result.status, 2) << c.said;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("pxterm-log: "), 0u) << result.err;
    EXPECT_TRUE(result.out.empty()) << c.said;
  }
}

}  // namespace
}  // namespace pxterm
