// Scripts that wait for the host: expect, send and exit read as written (a table of
// lines, good and bad), and the real program run headless against a program host
// and over a pseudo-terminal line as an integrator's test would: a login passes,
// a wrong answer ends the run with status 1 naming the line and showing the page.
// Then the timing record of such a run replayed by util-linux scriptreplay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/OperatorScript.h"
#include "support/PreparedRoot.h"

namespace pxterm {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

TEST(OperatorScriptCommands, ExpectSendAndExitReadAsWritten) {
  struct Case {
    const char* line;
    ScriptCommand::Kind kind;
    const char* text;
    std::uint32_t ms;
    int status;
  } good[] = {
      {"expect login:", ScriptCommand::Kind::Expect, "login:", kExpectDefaultMs, 0},
      {"expect \"Password: \" 2500", ScriptCommand::Kind::Expect, "Password: ", 2500, 0},
      {"expect \"say \\\"hi\\\"\\r\\n\"", ScriptCommand::Kind::Expect, "say \"hi\"\r\n", kExpectDefaultMs, 0},
      {"expect # 0", ScriptCommand::Kind::Expect, "#", 0, 0},
      {"send root\\r", ScriptCommand::Kind::Send, "root\r", 0, 0},
      {"send  two spaces \\e[A", ScriptCommand::Kind::Send, " two spaces \x1b[A", 0, 0},
      {"exit 0", ScriptCommand::Kind::Exit, "", 0, 0},
      {"exit 255", ScriptCommand::Kind::Exit, "", 0, 255},
  };
  const testing::PreparedRoot root;
  const fs::path script = fs::path(root.Dir()) / "script.txt";
  for (const Case& c : good) {
    std::ofstream(script) << c.line << "\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ReadOperatorScript(script.string(), &commands, &error)) << c.line << ": " << error;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, c.kind) << c.line;
    EXPECT_EQ(commands[0].text, c.text) << c.line;
    if (c.kind == ScriptCommand::Kind::Expect) {
      EXPECT_EQ(commands[0].milliseconds, c.ms) << c.line;
    }
    if (c.kind == ScriptCommand::Kind::Exit) {
      EXPECT_EQ(commands[0].status, c.status) << c.line;
    }
  }
  const char* bad[] = {"expect", "expect \"open", "expect word soon", "expect \\q",
                       "send", "send \\x4", "exit", "exit 256", "exit -1", "exit one"};
  for (const char* line : bad) {
    std::ofstream(script) << "wait 1\n" << line << "\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ReadOperatorScript(script.string(), &commands, &error)) << line;
    EXPECT_EQ(error.find(script.string() + ":2: "), 0u) << line << ": " << error;
  }
}

// A host asking for a login: right answers give "welcome operator", then it
// answers a command.
constexpr char kLoginHost[] =
    "printf 'login: '; read u; printf 'Password: '; read p; "
    "if [ \"$u\" = operator ] && [ \"$p\" = secret ]; then echo \"welcome $u\"; "
    "else echo 'Login incorrect'; fi; read cmd; echo \"ran: $cmd\"; exec sleep 30";

std::string LoginScript(const std::string& password) {
  return "expect \"login: \"\n"
         "send operator\\r\n"
         "expect Password: 3000\n"
         "send " + password + "\\r\n"
         "expect \"welcome operator\" 3000\n"
         "type uptime\n"
         "key Return\n"
         "expect \"ran: uptime\" 3000\n"
         "exit 0\n";
}

struct ScriptRun {
  int status = -1;
  std::string said;  // standard error
};

// The real program headless, with COM1 given by spec, the script, and logs in root.
ScriptRun RunScript(const fs::path& root, const std::string& com1, const std::string& script) {
  const fs::path file = root / "script.txt";
  const fs::path said = root / "said.txt";
  std::ofstream(file) << script;
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" + root.string() +
                              "' --size 640x480 --com1 \"" + com1 + "\" --com2 none --lpt1 none" +
                              " --script '" + file.string() + "' 2> '" + said.string() + "'";
  const int status = std::system(command.c_str());
  return ScriptRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(said)};
}

TEST(OperatorScriptRun, ALoginThroughExpectAndSendPassesAndAWrongAnswerFails) {
  const testing::PreparedRoot root;
  const fs::path program = fs::path(root.Dir()) / "login.sh";
  std::ofstream(program) << kLoginHost << "\n";
  const std::string host = "pty:sh " + program.string();
  const ScriptRun right = RunScript(root.Dir(), host, LoginScript("secret"));
  EXPECT_EQ(right.status, 0) << right.said;
  const ScriptRun wrong = RunScript(root.Dir(), host, LoginScript("guess"));
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.said.find("script line 5: expect \"welcome operator\" saw nothing of it in 3000 ms; "
                            "the page showed:\n"),
            std::string::npos)
      << wrong.said;
  EXPECT_NE(wrong.said.find("Login incorrect"), std::string::npos) << wrong.said;
}

// A pseudo-terminal pair stands in for a serial cable: the terminal opens the
// slave as its line, the test answers on the master as a host would.
TEST(OperatorScriptRun, TheSameLoginOverASerialLine) {
  const testing::PreparedRoot root;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string line = ::ptsname(master);
  // The slave kept open here too, so that the line never hangs up between opens.
  const int keep = ::open(line.c_str(), O_RDWR | O_NOCTTY);
  std::thread hostSide([master] {
    // One byte from the terminal, waiting at most 10 s (a terminal that fails
    // must not hold the test up); false when none came.
    auto next = [master](char* c) {
      pollfd ready{master, POLLIN, 0};
      return ::poll(&ready, 1, 10000) == 1 && ::read(master, c, 1) == 1;
    };
    auto readUntilCr = [&next] {
      std::string got;
      char c = 0;
      while (next(&c) && c != '\r') {
        if (c != 0x11 && c != 0x13) got += c;  // the terminal's own XON/XOFF
      }
      return got;
    };
    auto say = [master](const std::string& text) {
      [[maybe_unused]] const ssize_t put = ::write(master, text.data(), text.size());
    };
    // The terminal sends XON once it has set the line up (raw, no echo).
    char c = 0;
    while (next(&c) && c != 0x11) {
    }
    say("login: ");
    const std::string user = readUntilCr();
    say("\r\nPassword: ");
    const std::string password = readUntilCr();
    say(user == "operator" && password == "secret" ? "\r\nwelcome operator\r\n" : "\r\nLogin incorrect\r\n");
    say("ran: " + readUntilCr() + "\r\n");
  });
  const ScriptRun run = RunScript(root.Dir(), line, LoginScript("secret"));
  EXPECT_EQ(run.status, 0) << run.said;
  hostSide.join();
  ::close(keep);
  ::close(master);
}

// The logs of a scripted run and their timing record: util-linux scriptreplay
// plays back exactly the receive log (it takes a typescript's first line for the
// header script writes there, so the log is given behind an empty line), and the
// record's entries add up to its duration.
TEST(OperatorScriptRun, ScriptreplayPlaysTheReceiveLogBackFromItsTimingRecord) {
  if (std::system("command -v scriptreplay > /dev/null") != 0) GTEST_SKIP() << "no scriptreplay";
  const testing::PreparedRoot root;
  const fs::path program = fs::path(root.Dir()) / "host.sh";
  std::ofstream(program) << "printf 'first\\r\\n'; sleep 0.4; printf 'second\\r\\n'; read x; "
                            "printf 'got %s\\r\\n' \"$x\"; exec sleep 30\n";
  const std::string host = "pty:sh " + program.string();
  const ScriptRun run = RunScript(root.Dir(), host, "expect second\nsend ok\\r\nexpect \"got ok\"\nwait 100\nexit 0\n");
  ASSERT_EQ(run.status, 0) << run.said;
  const fs::path logs = fs::path(root.Dir()) / "HARD DISK" / "PXTERM" / "logs";
  fs::path received, timing;
  for (const auto& entry : fs::directory_iterator(logs)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == 'R' && name[1] != '2') received = entry.path();
    if (name[0] == 'T' && name[1] != '2') timing = entry.path();
  }
  ASSERT_FALSE(received.empty());
  ASSERT_FALSE(timing.empty());
  const fs::path played = fs::path(root.Dir()) / "played.txt";
  const std::string replay = "bash -c \"scriptreplay --log-timing '" + timing.string() +
                             "' --log-out <(echo; cat '" + received.string() + "') -d 20\" > '" +
                             played.string() + "'";
  ASSERT_EQ(std::system(replay.c_str()), 0);
  const std::string log = ReadFile(received);
  EXPECT_NE(log.find("first\r\r\nsecond"), std::string::npos) << log;
  std::string shown = ReadFile(played);
  if (!shown.empty() && shown.back() == '\n' && shown.size() == log.size() + 1) shown.pop_back();
  EXPECT_TRUE(shown == log) << shown;
  // The entries' delays add up to the record's duration, less the time after the
  // last entry (the 100 ms wait, and leaving).
  std::ifstream record(timing);
  std::string kind;
  double delay = 0, sum = 0, duration = -1;
  std::string rest;
  while (record >> kind >> delay) {
    std::getline(record, rest);
    if (kind == "O" || kind == "I") sum += delay;
    if (kind == "H" && rest.find("DURATION") != std::string::npos) duration = std::stod(rest.substr(10));
  }
  EXPECT_GT(sum, 0.4);
  EXPECT_LE(sum, duration);
  EXPECT_GT(sum, duration - 0.5);
}

}  // namespace
}  // namespace pxterm
