// What the real program tells its user: --check's line per device and its status,
// a root folder that cannot be written (said once; the terminal goes on), a
// deleted glyph atlas file made again by --prepare and by a plain start, a FIFO
// where a file is read, a script that is no file, the temporary files of an
// interrupted save removed at start, a printer that fails, and a settings file
// that cannot be read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/PreparedRoot.h"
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

// A FIFO in place of any file a start reads (which once blocked the start for
// ever, with no message): the start goes on, saying the path and what stands there.
// A delivered file is copied in the FIFO's place as a missing one would be. The
// runs go side by side, each under a time-out.
TEST_F(ProgramMessagesTest, AFifoInPlaceOfAFileTheStartReadsIsSaidAndPassedOver) {
  const fs::path prepared = testing::PreparedRootTemplate();
  const char* const files[] = {
      "HARD DISK/PXTERM/eiavals.txt",   "HARD DISK/PXTERM/auxvals.txt",
      "HARD DISK/PXTERM/DISPPRMS.txt",  "HARD DISK/PXTERM/pagedefs.txt",
      "HARD DISK/PXTERM/dispopts.txt",  "HARD DISK/PXTERM/termtabs.txt",
      "HARD DISK/PXTERM/keycodes.txt",  "HARD DISK/PXTERM/fkeys.txt",
      "HARD DISK/PXTERM/exitcode.txt",  "HARD DISK/PXTERM/lucon.ttf",
  };
  std::string runs;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const fs::path root = dir_ / ("root" + std::to_string(i));
    fs::create_directories(root / "HARD DISK");
    fs::copy(prepared / "HARD DISK" / "PXTERM", root / "HARD DISK" / "PXTERM",
             fs::copy_options::recursive);
    fs::remove(root / files[i]);
    ASSERT_EQ(::mkfifo((root / files[i]).c_str(), 0644), 0);
    const std::string n = std::to_string(i);
    runs += "(timeout 30 '" PXTERM_PROGRAM "' --headless --root '" + root.string() +
            "' --size 640x480 --com1 none --com2 none --lpt1 none --exit-after 1500 >/dev/null 2>'" +
            (dir_ / ("err" + n)).string() + "'; echo $? >'" + (dir_ / ("status" + n)).string() +
            "') & ";
  }
  ASSERT_EQ(std::system((runs + "wait").c_str()), 0);
  for (std::size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i]);
    const std::string n = std::to_string(i);
    const fs::path root = dir_ / ("root" + std::to_string(i));
    EXPECT_EQ(ReadFile(dir_ / ("status" + n)), "0\n");
    const std::string err = ReadFile(dir_ / ("err" + n));
    EXPECT_NE(err.find("pxterm: " + (root / files[i]).string() + " is a FIFO"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_regular_file(root / files[i]));
  }
}

// --script takes a file: a FIFO or a folder given instead is refused at once with
// the path and what it is, exit status 2, where the start blocked or ran nothing.
// A font file that is no font (the operator's own, not a copy cut short) is
// named at start as the reason no text shows.
TEST_F(ProgramMessagesTest, AFontFileThatIsNoFontIsSaid) {
  Prepare();
  const fs::path font = root_ / "HARD DISK" / "PXTERM" / "lucon.ttf";
  std::ofstream(font, std::ios::binary) << "not a font";
  const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --lpt1 none --exit-after 300");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("pxterm: the font file " + font.string() +
                         " (a file) is not a TrueType font: no text can be drawn\n"),
            std::string::npos)
      << run.err;
}

TEST_F(ProgramMessagesTest, AScriptThatIsNotAFileIsRefused) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  for (const char* name : {"fifo", "folder"}) {
    const std::string path = (dir_ / name).string();
    const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --script '" + path +
                               "' --exit-after 3000");
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_NE(run.err.find("cannot read the script " + path + ": it is a"), std::string::npos) << run.err;
  }
}

// A script line that starts with a vertical tab or a form feed is read as one
// starting with a blank (it once ended the program by an uncaught exception).
TEST_F(ProgramMessagesTest, AScriptLineStartingWithOtherBlanksIsRead) {
  for (const char* blank : {"\v", "\f"}) {
    testing::WriteFile(dir_ / "script.txt", std::string("wait 10\n") + blank + "wait 10\n" + blank + "quit\n");
    const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --script '" +
                               (dir_ / "script.txt").string() + "' --exit-after 20000");
    EXPECT_EQ(run.status, 0) << int(blank[0]) << run.err;
  }
}

// The temporary files that a killed save or copy leaves (".NAME.tmp" and six
// letters, in the data folder, the logs folder or the atlases' folder) go at the
// next start, said once with what they held; files of other names stay.
TEST_F(ProgramMessagesTest, TemporaryFilesLeftByAnInterruptedSaveGoAtStart) {
  Prepare();
  const fs::path data = root_ / "HARD DISK" / "PXTERM";
  const fs::path left[] = {data / ".eiavals.txt.tmpAb12Cd", data / "logs" / ".R01021530.txt.tmpzzzzzz",
                           root_ / "HARD DISK" / "TTFONTS" / ".bitA0.bmp.tmp0a1B2c"};
  for (const fs::path& path : left) testing::WriteFile(path, std::string(1000, 'x'));
  const fs::path kept[] = {data / ".eiavals.txt.tmp", data / "notes.tmpAb12Cd", data / ".hidden"};
  for (const fs::path& path : kept) testing::WriteFile(path, "kept");
  const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --exit-after 300");
  EXPECT_EQ(run.status, 0);
  for (const fs::path& path : left) EXPECT_FALSE(fs::exists(path)) << path;
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_NE(run.err.find("pxterm: removed 3 temporary files (3000 bytes) that an interrupted save "
                         "or copy left under " + root_.string()),
            std::string::npos)
      << run.err;
}

// A print job to a device that fails every write (/dev/full, as a full disk or a
// broken printer port does) is said once, with the bytes lost, and the terminal
// goes on.
TEST_F(ProgramMessagesTest, APrinterThatFailsIsSaidOnce) {
  Prepare();
  testing::WriteFile(dir_ / "print.txt",
                     "wait 800\nkey KPDot shift ctrl\nwait 200\nkey KPDot shift ctrl\nwait 200\nquit\n");
  const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --lpt1 file:/dev/full "
                             "--script '" + (dir_ / "print.txt").string() + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "pxterm: the printer does not take what is printed (it takes no more bytes): 48 bytes "
            "of a print job are lost, and so are those of later jobs until it prints again\n");
}

// A working settings file that exists but cannot be read (binary junk, a folder;
// no permission too, where the test is not run by root) is said at start with the
// reason, and leaving setup with Y does not save the cleared set over it: that is
// said instead, and the file stays as it was.
TEST_F(ProgramMessagesTest, AnUnreadableSettingsFileIsSaidAndNeverSavedOver) {
  Prepare();
  const fs::path settings = root_ / "HARD DISK" / "PXTERM" / "eiavals.txt";
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  struct Case {
    const char* name;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"junk", "it holds no settings: its first line is not a name, a value and a text"},
      {"folder", "it is a folder"},
  };
  if (::geteuid() != 0) cases.push_back({"no permission", "permission denied"});
  testing::WriteFile(dir_ / "save.txt", "wait 700\nkey ScrollLock ctrl\nwait 200\nkey Pause\nkey y\n"
                                        "wait 300\nquit\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings);
    if (std::string(c.name) == "folder") fs::create_directory(settings);
    else testing::WriteFile(settings, junk);
    if (std::string(c.name) == "no permission") fs::permissions(settings, fs::perms::none);
    const Outcome run = Pxterm("--headless" + Root() + " --com1 none --com2 none --script '" +
                               (dir_ / "save.txt").string() + "'");
    fs::permissions(settings, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.status, 0);
    const std::string path = settings.string();
    if (std::string(c.name) != "folder") {  // the file layer says a folder
      EXPECT_NE(run.err.find("pxterm: " + path + " cannot be read (" + c.reason +
                             "): the settings of session 1 start cleared"),
                std::string::npos)
          << run.err;
    }
    EXPECT_NE(run.err.find("pxterm: " + path + " is not replaced by the settings being saved: it "
                           "exists but cannot be read (" + c.reason + ")"),
              std::string::npos)
        << run.err;
    if (std::string(c.name) == "folder") EXPECT_TRUE(fs::is_directory(settings));
    else EXPECT_EQ(ReadFile(settings), junk);
  }
}

}  // namespace
}  // namespace pxterm
