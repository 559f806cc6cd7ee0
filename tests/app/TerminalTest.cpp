// The terminal context loaded from a prepared root: every table gets the delivered
// configuration, and the exit code setting is taken only when it is well formed.

#include "app/Terminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Files.h"
#include "support/PreparedRoot.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;

// Loads settings from a prepared root that each test owns, then compares the results with known
// values, so a test may rewrite or delete files there without affecting the next.
class TerminalTest : public ::testing::Test {
 protected:
  void WriteExitCode(const std::string& bytes) { root_.WriteData("exitcode.txt", bytes); }

  testing::PreparedRoot root_;
  // Initialised from root_, so it must stay declared after it.
  const fs::path dir_ = root_.Dir();
};

TEST_F(TerminalTest, LoadsEveryTableFromThePreparedRoot) {
  auto terminal = std::make_unique<Terminal>();
  LoadConfiguration(RootFolder(dir_.string()), *terminal);

  EXPECT_EQ(terminal->parameters.Value(0, Param::TerminalIdentity), 3);
  EXPECT_EQ(terminal->parameters.Value(1, Param::SecondSession), 1);
  EXPECT_EQ(terminal->tabStops.Row(0)[8], kTabStop);
  // The expected text is four characters, with the escape written as a caret and a bracket, not as
  // a control byte.
  EXPECT_EQ(terminal->functionKeys.KeyText(0, 0, 0), L"^[OP");
  EXPECT_NE(terminal->menus.Definition(0), nullptr);
  EXPECT_EQ(LookupKeyChar(terminal->keyCodes, 0x1C, false, false, false, false), 'a');
  EXPECT_STREQ(terminal->exitCode, "1593572");
}

TEST_F(TerminalTest, ExitCodeMustBeSevenPrintableCharacters) {
  // An empty code marks a refusal: "15935720" has eight characters and is not cut to seven, and
  // "159 572" has seven but one is a space, while "1593572,x" is read up to the comma.
  const struct {
    const char* file;
    const char* code;
  } cases[] = {
      {"1593572\r\n", "1593572"}, {"abcdefg", "abcdefg"}, {"1593572,x\r\n", "1593572"},
      {"159357\r\n", ""},         {"15935720\r\n", ""},    {"159 572\r\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    WriteExitCode(c.file);
    char code[kExitCodeLength + 1];
    EXPECT_EQ(LoadExitCode(RootFolder(dir_.string()), code), c.code[0] != '\0') << c.file;
    EXPECT_STREQ(code, c.code) << c.file;
  }
  fs::remove(dir_ / "HARD DISK" / "PXTERM" / "exitcode.txt");
  // Filled beforehand, so the empty string expected below proves that a failed load clears the
  // buffer.
  char code[kExitCodeLength + 1] = "xxxxxxx";
  EXPECT_FALSE(LoadExitCode(RootFolder(dir_.string()), code));
  EXPECT_STREQ(code, "");
}

}  // namespace
}  // namespace pxterm
