// The real program updated by a technician: a USB stick mounted in a folder of its
// own (--usb), setup opened, the Exec page's update run, setup left with Y, all by
// an operator script. The new working settings stay, the logs are on the stick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptMaker.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

namespace fs = std::filesystem;
using testing::Balanced;
using testing::HexSum;

using testing::ReadFile;
using testing::WriteFile;

std::string Row(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int r = 0; r <= row; ++r) std::getline(lines, line);
  return line;
}

// Runs the real program on root with the stick mounted at stick: setup opened,
// the Exec page's update run, the page dumped to exec.txt, setup left with Y.
// Returns the program's exit status.
int RunTheUpdateAndSave(const fs::path& dir, const fs::path& root, const fs::path& stick) {
  WriteFile(dir / "script.txt", "wait 700\n"
                               "key ScrollLock ctrl\n"
                               "wait 200\n"
                               "key PrtSc\n"
                               "key Right\nkey Right\nkey Down\n"
                               "key Return\n"
                               "wait 200\n"
                               "dump " + (dir / "exec.txt").string() + "\n"
                               "key Pause\n"
                               "key y\n"
                               "wait 500\n"
                               "quit\n");
  const std::string command = std::string(PXTERM_PROGRAM) + " --headless --root '" + root.string() +
                              "' --size 640x480 --usb '" + stick.string() +
                              "' --com1 none --com2 none --script '" + (dir / "script.txt").string() +
                              "' > /dev/null";
  return std::system(command.c_str());
}

TEST(UpdateRun, TechnicianUpdatesThePanelFromTheExecPageAndYKeepsIt) {
  const testing::TempRoot temp;
  const fs::path dir = temp.Dir();
  const fs::path root = dir / "root", stick = dir / "stick";
  // The payload: the delivered working settings of session 1 with auto wrap off.
  std::string settings = ReadFile(fs::path(PXTERM_DELIVERED_DATA) / "HARD DISK" / "PXTERM" / "eiavals.txt");
  const std::size_t at = settings.find("\r\nAutoWrap,1,");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, 13, "\r\nAutoWrap,0,");
  WriteFile(stick / "PXTRMupd" / "eiavals.txt", settings);
  WriteFile(stick / "PXTRMupd" / "PXTERM.upd",
           Balanced("C,\\HARD DISK\\PXTERM,0\r\nP,eiavals.txt," + HexSum(settings) +
                    "\r\nC,\\Hard Disk\\PXTERM\\logs,0\r\nG,,0\r\nE,,0\r\n"));
  ASSERT_EQ(RunTheUpdateAndSave(dir, root, stick), 0);
  EXPECT_EQ(Row(ReadFile(dir / "exec.txt"), 3).substr(58), "Update Done") << ReadFile(dir / "exec.txt");
  EXPECT_EQ(ReadFile(root / "HARD DISK" / "PXTERM" / "eiavals.txt"), settings);
  int logs = 0;
  for (const auto& entry : fs::directory_iterator(root / "HARD DISK" / "PXTERM" / "logs")) {
    const fs::path copy = stick / "PXTRMupd" / entry.path().filename();
    EXPECT_TRUE(fs::exists(copy)) << copy;
    ++logs;
  }
  EXPECT_GE(logs, 1);
}

// The working settings deleted by an update (D) come back from the delivered data,
// as at a start, before they are read again: leaving setup with Y then saves the
// delivered values, not a cleared set (which put the line at 300 bit/s).
TEST(UpdateRun, AWorkingFileTheUpdateDeletedComesBackAsDelivered) {
  const testing::TempRoot temp;
  const fs::path dir = temp.Dir();
  const fs::path root = dir / "root", stick = dir / "stick";
  WriteFile(stick / "PXTRMupd" / "PXTERM.upd",
            Balanced("C,\\HARD DISK\\PXTERM,0\r\nD,eiavals.txt,0\r\nE,,0\r\n"));
  ASSERT_EQ(RunTheUpdateAndSave(dir, root, stick), 0);
  EXPECT_EQ(ReadFile(root / "HARD DISK" / "PXTERM" / "eiavals.txt"),
            ReadFile(fs::path(PXTERM_DELIVERED_DATA) / "HARD DISK" / "PXTERM" / "eiavals.txt"));
}

}  // namespace
}  // namespace pxterm
