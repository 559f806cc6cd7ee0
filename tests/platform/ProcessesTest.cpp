// Listing running programs by executable name and starting a program detached.
#include "platform/Processes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/TempRoot.h"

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

TEST(ProcessesTest, StartsAProgramWithoutArguments) {
  testing::TempRoot temp;
  std::string marker = temp.Path("started").string();
  std::string script = temp.Path("program.sh").string();
  // The program records how many arguments it was given.
  temp.Write("program.sh", "#!/bin/sh\necho \"$#\" > \"" + marker + ".tmp\" && mv \"" + marker + ".tmp\" \"" + marker + "\"\n");
  ::chmod(script.c_str(), 0755);
  ASSERT_TRUE(StartProgram(script));
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(temp.Read("started"), "0\n");
  EXPECT_FALSE(StartProgram(temp.Path("missing").string()));
  EXPECT_FALSE(StartProgram(""));
}

}  // namespace
}  // namespace pxterm
