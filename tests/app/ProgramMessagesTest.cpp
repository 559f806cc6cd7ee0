// What the real program tells its user: --check's line per device and its status,
// a root folder that cannot be written (said once; the terminal goes on), and a
// deleted glyph atlas file made again by --prepare and by a plain start.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempRoot.h"

namespace pxterm {
namespace {
namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class ProgramMessagesTest : public ::testing::Test {
 protected:
  // A test may take the root's write permission away; give it back so that the
  // folder can go.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / "root", fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // The real program with arguments (already quoted for the shell).
  Outcome Pxterm(const std::string& arguments) {
    const std::string command = std::string(PXTERM_PROGRAM) + " " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir_ / "out"),
               ReadFile(dir_ / "err")};
  }
  std::string Root() const { return " --root '" + root_.string() + "' --size 640x480"; }
  void Prepare() { ASSERT_EQ(Pxterm("--prepare" + Root()).status, 0); }

  testing::TempRoot temp_;
  const fs::path dir_ = temp_.Dir();
  fs::path root_ = dir_ / "root";
};

TEST_F(ProgramMessagesTest, CheckSaysTheStateOfEachDevice) {
  Prepare();
  std::string settings = ReadFile(root_ / "HARD DISK" / "PXTERM" / "eiavals.txt");
  settings.replace(settings.find("Port1Speed,5,"), 13, "Port1Speed,9,");
  std::ofstream(root_ / "HARD DISK" / "PXTERM" / "eiavals.txt", std::ios::binary) << settings;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
  const std::string line = ::ptsname(master);
  const std::string printer = "LPT1 (file:" + (root_ / "printer.txt").string() + "): ";
  const struct {
    std::string devices;
    int status;
    std::string said;
  } cases[] = {
      {"--com1 " + line + " --com2 pty:true", 0,
       "COM1 (" + line + "): open at 115200 bit/s, 8N1\n"
       "COM2 (pty:true): open (its program starts with the terminal)\n" + printer +
           "not there yet; a start creates it\n"},
      {"--com1 none --com2 /dev/null", 1,
       "COM1 (none): left out\n"
       "COM2 (/dev/null): not open: not a serial line (a character device that is no terminal)\n" +
           printer + "not opened: COM2 did not open, and a start opens no device after one that "
                     "fails\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.devices);
    const Outcome run = Pxterm("--check" + Root() + " " + c.devices);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.said);
    EXPECT_EQ(run.err, "");
  }
  ::close(master);
}

// Without --root a check reads the delivered settings where the default root has
// none and leaves the disk as it was: no data folder, no printer file. A program
// host is ready only when its program can be started.
TEST_F(ProgramMessagesTest, CheckChangesNothingOnDiskAndNeedsAProgramThatStarts) {
  const fs::path dataHome = dir_ / "data-home";
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
  const std::string line = ::ptsname(master);
  const std::string printer =
      "LPT1 (file:" + (dataHome / "pxterm" / "printer.txt").string() +
      "): not there yet; a start creates it\n";
  const std::string notes = (dir_ / "notes.txt").string();
  std::ofstream(notes) << "not a program\n";
  const struct {
    std::string host;
    int status;
    std::string said;
  } cases[] = {
      {"pty:/bin/nonexistent -x", 1,
       "not ready: its program cannot be started: /bin/nonexistent: no such file or directory"},
      {"pty:" + notes, 1, "not ready: its program cannot be started: " + notes + " is not executable"},
      {"pty:nonexistent-program-of-pxterm a b", 1,
       "not ready: its program cannot be started: nonexistent-program-of-pxterm is found neither "
       "on PATH nor among the shell's commands"},
      {"pty:exec cat", 0, "open (its program starts with the terminal)"},
      {"pty:\"true\" x", 0, "open (its program starts with the terminal)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    const Outcome run = Pxterm("--check --com1 " + line + " --com2 '" + c.host + "'");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "COM1 (" + line + "): open at 9600 bit/s, 8N1\nCOM2 (" + c.host + "): " +
                           c.said + "\n" + printer);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_FALSE(fs::exists(dataHome));
  ::unsetenv("XDG_DATA_HOME");
  ::close(master);
}

// A root folder that cannot be written (made so for root too: /proc, where nothing
// can be created) is said in one line; the terminal runs on. The traffic logs that
// cannot be created there are said once, naming the file.
TEST_F(ProgramMessagesTest, ARootFolderThatIsNotWritableIsSaidOnce) {
  Prepare();
  fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
  std::string reason = "permission denied";
  if (::access(root_.c_str(), W_OK) == 0) {
    root_ = "/proc";
    reason = "no such file or directory";
  }
  const Outcome run = Pxterm("--headless" + Root() + " --com1 pty:true --com2 none --lpt1 'file:" +
                         (dir_ / "printer.txt").string() + "' --exit-after 800");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  const std::string rootLine =
      "pxterm: the root folder " + root_.string() + " is not writable (" + reason + "): ";
  EXPECT_EQ(run.err.find(rootLine), 0u) << run.err;
  EXPECT_EQ(run.err.find("the root folder", rootLine.size()), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cannot copy"), std::string::npos) << run.err;
  const std::size_t log = run.err.find("pxterm: cannot create the traffic log " + root_.string());
  EXPECT_NE(log, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("the traffic log", log + 30), std::string::npos) << run.err;
}

// A root that an earlier version prepared holds its 36 glyph atlases and their
// record: the next start takes them away and says so; the terminal draws its
// glyphs itself and writes no atlas files.
TEST_F(ProgramMessagesTest, AStartRemovesTheAtlasesOfAnEarlierVersion) {
  Prepare();
  const fs::path fonts = root_ / "HARD DISK" / "TTFONTS";
  EXPECT_FALSE(fs::exists(fonts / "bitA0.bmp"));
  fs::create_directories(fonts);
  WriteFile(fonts / "atlas-size.txt", "640x480\r\n");
  WriteFile(fonts / "bitB4.bmp", "old");
  const Outcome start = Pxterm("--headless" + Root() + " --com1 none --com2 none --exit-after 300");
  EXPECT_EQ(start.status, 0);
  EXPECT_NE(start.out.find("removed hard disk/TTFONTS/bitA0.bmp"), std::string::npos) << start.out;
  EXPECT_FALSE(fs::exists(fonts / "bitB4.bmp"));
  EXPECT_FALSE(fs::exists(fonts / "atlas-size.txt"));
  EXPECT_FALSE(fs::exists(fonts / "bitA0.bmp"));
}

}  // namespace
}  // namespace pxterm
