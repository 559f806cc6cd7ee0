// Listing running programs by name and starting a command detached, once unless its
// program runs.
#include "platform/Processes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/TempRoot.h"

namespace pxterm {
namespace {

std::string OwnExecutableName() {
  char path[4096];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  path[length] = '\0';
  std::string name(path);
  return name.substr(name.find_last_of('/') + 1);
}

TEST(ProcessesTest, ListsThisProgramByNameIgnoringCase) {
  std::string self = OwnExecutableName();
  ASSERT_FALSE(self.empty());
  std::vector<std::string> names = RunningProcessNames();
  EXPECT_NE(std::find(names.begin(), names.end(), self), names.end());
  std::string upper = self;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  EXPECT_TRUE(IsProcessRunning(upper));
  EXPECT_FALSE(IsProcessRunning("no-such-program-xyz"));
}

// The lines the started programs wrote to the marker file, once lines have come or
// about three seconds have passed.
std::string MarkerLines(const testing::TempRoot& temp, std::size_t lines) {
  for (int i = 0; i < 300; ++i) {
    const std::string text = temp.Read("marker");
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return temp.Read("marker");
}

// The shell on exit: {a program by its path, the same with arguments, a script} x
// {running already, not running}. It starts exactly once when its program is not
// running, with its arguments as the shell splits them, and never when it is.
TEST(ProcessesTest, StartsACommandOnceUnlessItsProgramRuns) {
  testing::TempRoot temp;
  ::setenv("PXTERM_TEST_MARKER", temp.Path("marker").string().c_str(), 1);
  const std::string tag = std::to_string(::getpid() % 100000);
  struct Case {
    const char* kind;
    std::string program;  // file name in the temporary folder
    std::string arguments;
    std::string recorded;  // the marker line it writes
  };
  const Case cases[] = {
      {"path", "pxa" + tag, "", "started"},
      {"path with arguments", "pxb" + tag, " --desktop 'two words'", "started|--desktop|two words"},
      // Longer than the kernel keeps of a name: found by its first 15 characters.
      {"script", "pxterm-kiosk-script-" + tag + ".sh", " --desktop", "started|--desktop"},
  };
  for (const Case& c : cases) {
    for (bool running : {true, false}) {
      SCOPED_TRACE(std::string(c.kind) + (running ? ", running" : ", not running"));
      const std::string program = (running ? "r" : "n") + c.program;
      const std::filesystem::path path = temp.Path(program);
      if (std::string(c.kind) == "script") {
        temp.Write(program, "#!/bin/sh\necho \"started|$*\" >> \"$PXTERM_TEST_MARKER\"\nsleep 3\n");
      } else {
        std::filesystem::copy_file(PXTERM_STAYING_PROGRAM, path);
      }
      ::chmod(path.c_str(), 0755);
      const std::string command = "'" + path.string() + "'" + c.arguments;
      EXPECT_EQ(CommandProgramName(command), program);
      std::filesystem::remove(temp.Path("marker"));
      if (running) {
        ASSERT_TRUE(StartCommand(command));
        ASSERT_EQ(MarkerLines(temp, 1), c.recorded + "\n");
        ASSERT_TRUE(IsProcessRunning(program));
      }
      EXPECT_EQ(StartCommandUnlessRunning(command), !running);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second start would show
      EXPECT_EQ(MarkerLines(temp, 1), c.recorded + "\n");
    }
  }
  ::unsetenv("PXTERM_TEST_MARKER");
  EXPECT_EQ(CommandProgramName("  \"/opt/my app/run\" -x"), "run");
  EXPECT_EQ(CommandProgramName("kiosk"), "kiosk");
  EXPECT_FALSE(StartCommand(""));
}

}  // namespace
}  // namespace pxterm
