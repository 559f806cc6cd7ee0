// The field update on a temporary root with a USB folder: a good script changes
// exactly the files it names; every bad script is refused with its text before
// anything changes; copies and deletions that fail part way leave no half-written
// file, let the other commands run and say so; a payload is installed as it was
// checked; a script that is no file cannot hold the panel; the logs go onto the
// stick, owner-only.
#include "update/FieldUpdate.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "ScriptMaker.h"
#include "platform/Files.h"
#include "support/TempRoot.h"
#include "update/UpdateScript.h"

namespace pxterm {
namespace {

namespace fs = std::filesystem;
using testing::Balanced;
using testing::FileSizeLimit;
using testing::HexSum;
using testing::TempRoot;

constexpr char kStick[] = "USB Storage/PXTRMupd/";
constexpr char kToData[] = "C,\\HARD DISK\\PXTERM,0\r\n";
constexpr char kEnd[] = "E,,0\r\n";

class FieldUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Write("HARD DISK/PXTERM/updcheck.txt", "5A\r\n");
    temp_.Write("HARD DISK/PXTERM/eiavals.txt", "old settings\r\n");
    temp_.Write("HARD DISK/PXTERM/old.txt", "old\r\n");
    temp_.Write("HARD DISK/PXTERM/logs/R01011200.txt", "received");
    temp_.Write("HARD DISK/PXTERM/logs/T01011200.txt", "sent");
    Stick("eiavals.txt", "new settings\r\n");
    Stick("new.txt", "new file\r\n");
  }
  void Stick(const std::string& name, const std::string& bytes) { temp_.Write(kStick + name, bytes); }
  // The script, brought to the check byte by a final Z line.
  void Script(const std::string& lines) { Stick("PXTERM.upd", Balanced(lines)); }
  // A P line with the sum of the payload as it is on the stick.
  std::string P(const std::string& name) {
    return "P," + name + "," + HexSum(temp_.Read(kStick + name)) + "\r\n";
  }
  // Every entry under the root: files with their contents, folders and links.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(temp_.Dir())) {
      const std::string name = fs::relative(entry.path(), temp_.Dir()).string();
      if (entry.is_symlink()) tree[name] = "<link>";
      else if (entry.is_directory()) tree[name] = "<folder>";
      else tree[name] = temp_.Read(name);
    }
    return tree;
  }
  std::string Message(const FieldUpdateResult& result) const {
    return result.message != nullptr ? result.message : "<none>";
  }

  TempRoot temp_;
  RootFolder root_{temp_.Dir()};
};

TEST_F(FieldUpdateTest, GoodScriptChangesExactlyTheNamedFiles) {
  Script(std::string(kToData) + P("eiavals.txt") + P("new.txt") + "D,old.txt,0\r\nD,gone.txt,0\r\n" +
         kEnd + P("new.txt"));
  std::map<std::string, std::string> expected = Tree();
  expected["HARD DISK/PXTERM/eiavals.txt"] = "new settings\r\n";
  expected["HARD DISK/PXTERM/new.txt"] = "new file\r\n";
  expected.erase("HARD DISK/PXTERM/old.txt");
  const FieldUpdateResult result = RunFieldUpdate(root_);
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(Message(result), UpdateMessage::Done);
  EXPECT_EQ(Tree(), expected);  // no temporary file left either
  EXPECT_TRUE(UpdateChangedDataFile(root_, result, "eiavals.txt"));
  EXPECT_TRUE(UpdateChangedDataFile(root_, result, "OLD.TXT"));
  EXPECT_FALSE(UpdateChangedDataFile(root_, result, "auxvals.txt"));
}

TEST_F(FieldUpdateTest, ScriptWithoutEndCarriesOutItsCommandsSilently) {
  Script(std::string(kToData) + P("new.txt"));
  const FieldUpdateResult result = RunFieldUpdate(root_);
  EXPECT_TRUE(result.succeeded);
  EXPECT_EQ(Message(result), "<none>");
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/new.txt"), "new file\r\n");
}

// Lines ended by LF or by CR alone read as lines ended by CR LF, and bytes after
// the last complete command only count in the sum.
TEST_F(FieldUpdateTest, LoneLineEndsAndTrailingBytesKeepTheScriptIntact) {
  for (const std::string end : {"\n", "\r"}) {
    fs::remove(temp_.Path("HARD DISK/PXTERM/new.txt"));
    const std::string sum = HexSum(temp_.Read(std::string(kStick) + "new.txt"));
    Stick("PXTERM.upd", Balanced("C,\\HARD DISK\\PXTERM,0" + end + "P,new.txt," + sum + end +
                                     "E,,0" + end,
                                 "Z,", end));
    EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::Done) << int(end[0]);
    EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/new.txt"), "new file\r\n");
  }
}

TEST_F(FieldUpdateTest, BadScriptsAreRefusedWithTheirTextAndChangeNothing) {
  const std::string data = kToData;
  std::string sixty = data, fifty = data + P("new.txt");
  for (int i = 0; i < 58; ++i) sixty += "Z,,0\r\n";
  for (int i = 0; i < 47; ++i) fifty += "Z,,0\r\n";  // with the balancing Z: 50 commands
  fs::create_directories(temp_.Path("outside"));
  fs::create_directory_symlink(temp_.Path("outside"), temp_.Path("elsewhere"));
  TempRoot outside;
  fs::create_directory_symlink(outside.Dir(), temp_.Path("HARD DISK/out"));
  fs::create_symlink(temp_.Path("HARD DISK/PXTERM/old.txt"), temp_.Path(kStick + std::string("link.txt")));
  fs::create_symlink(temp_.Path("HARD DISK/PXTERM/old.txt"), temp_.Path("HARD DISK/PXTERM/dlink.txt"));
  Stick("logs", "a file named as the folder");
  std::string nineThenLong = data + P("new.txt");  // the nine are not carried out either
  for (int i = 0; i < 7; ++i) nineThenLong += "Z,,0\r\n";
  nineThenLong += "P," + std::string(kArgumentFieldMax + 1, 'n') + ",0\r\n";
  const struct {
    std::string script;
    const char* message;
  } cases[] = {
      {data + "P,new.txt,00\r\n" + kEnd, UpdateMessage::BadFileSum},  // changed since written
      {data + P("new.txt") + "P,missing.txt,0\r\n", UpdateMessage::BadFile},
      {data + "P,link.txt," + HexSum("old\r\n") + "\r\n", UpdateMessage::BadFile},
      {data + "P,..\\eiavals.txt,0\r\n", UpdateMessage::BadFile},
      {data + "P,logs/R01011200.txt,0\r\n", UpdateMessage::BadFile},
      {data + "P,C:new.txt,0\r\n", UpdateMessage::BadFile},
      {data + "D,..,0\r\n", UpdateMessage::BadFile},
      {data + "D,,0\r\n", UpdateMessage::BadFile},
      {data + "D,logs\\R01011200.txt,0\r\n", UpdateMessage::BadFile},
      {data + "G,\\x,0\r\n", UpdateMessage::BadFile},
      // A folder or a link in the way, found before anything changes.
      {data + "D,old.txt,0\r\n" + P("logs"), UpdateMessage::BadFile},
      {data + "D,old.txt,0\r\nD,logs,0\r\n", UpdateMessage::BadFile},
      {data + "D,old.txt,0\r\nD,dlink.txt,0\r\n", UpdateMessage::BadFile},
      // A NUL would cut the name short ("old"): the command is refused.
      {data + "D,eiavals.txt,0\r\n" + std::string("D,old.txt\0.bak,0\r\n", 19), UpdateMessage::BadCommand},
      {P("new.txt") + data, UpdateMessage::BadDirectory},  // nothing before a C
      {"D,old.txt,0\r\n" + data, UpdateMessage::BadDirectory},
      {"G,,0\r\n" + data, UpdateMessage::BadDirectory},
      {"C,\\HARD DISK\\missing,0\r\n", UpdateMessage::BadDirectory},
      {"C,\\HARD DISK\\PXTERM\\old.txt,0\r\n", UpdateMessage::BadDirectory},
      {"C,\\HARD DISK\\PXTERM\\..\\..,0\r\n", UpdateMessage::BadDirectory},
      {"C,\\HARD DISK\\out,0\r\n", UpdateMessage::BadDirectory},  // a link out of the root
      {"C,,0\r\n", UpdateMessage::BadDirectory},
      {data + P("new.txt") + kEnd + "X,,0\r\n", UpdateMessage::BadCommand},
      {data + "p,new.txt,0\r\n", UpdateMessage::BadCommand},
      {data + "\r\n" + P("new.txt"), UpdateMessage::BadCommand},  // a blank line
      {nineThenLong, UpdateMessage::BadCommand},
      {sixty, UpdateMessage::BadCommand},
  };
  for (const auto& c : cases) {
    Stick("PXTERM.upd", Balanced(c.script));
    const std::map<std::string, std::string> before = Tree();
    const FieldUpdateResult result = RunFieldUpdate(root_);
    EXPECT_FALSE(result.succeeded) << c.script;
    EXPECT_EQ(Message(result), c.message) << c.script;
    EXPECT_EQ(Tree(), before) << c.script;
  }
  // The link inside the root is a folder of the panel; fifty commands are allowed.
  Script("C,\\elsewhere,0\r\n" + P("new.txt"));
  EXPECT_TRUE(RunFieldUpdate(root_).succeeded);
  EXPECT_EQ(temp_.Read("outside/new.txt"), "new file\r\n");
  Stick("PXTERM.upd", Balanced(fifty));
  EXPECT_TRUE(RunFieldUpdate(root_).succeeded);
}

TEST_F(FieldUpdateTest, ScriptMissingOrWithTheWrongSumIsRefused) {
  EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::NoScript);
  Stick("PXTERM.upd", Balanced(std::string(kToData) + P("new.txt")) + " ");
  EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::BadScriptSum);
  // Without the check byte setting no script passes.
  Script(std::string(kToData) + P("new.txt"));
  fs::remove(temp_.Path("HARD DISK/PXTERM/updcheck.txt"));
  EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::BadScriptSum);
  EXPECT_FALSE(fs::exists(temp_.Path("HARD DISK/PXTERM/new.txt")));
}

// A copy that fails half way (here at the file size limit) leaves the old file
// whole and no temporary file; the other commands still run, and the update says
// it is incomplete.
TEST_F(FieldUpdateTest, FailuresPartWayLetTheRestRunAndSaySo) {
  Stick("eiavals.txt", std::string(64 * 1024, 's'));
  Stick("other.txt", "other\r\n");
  Script(std::string(kToData) + P("eiavals.txt") + P("other.txt") + "D,old.txt,0\r\n" + kEnd);
  FieldUpdateResult result;
  {
    FileSizeLimit limit(4096);
    result = RunFieldUpdate(root_);
  }
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(Message(result), UpdateMessage::Incomplete);
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/eiavals.txt"), "old settings\r\n");
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/other.txt"), "other\r\n");
  EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"), "eiavals.txt|logs|other.txt|updcheck.txt");
  EXPECT_FALSE(UpdateChangedDataFile(root_, result, "eiavals.txt"));
  EXPECT_TRUE(UpdateChangedDataFile(root_, result, "old.txt"));
}

// Each payload is read once, while it is checked, into the copy that is then
// installed: one changed on the stick after its check (here by another process
// while the check sums a large later payload), or swapped for a link to a file
// outside the tree, changes nothing of what is installed.
TEST_F(FieldUpdateTest, APayloadIsInstalledAsItWasChecked) {
  TempRoot outside;
  outside.Write("secret", "not for the panel\r\n");
  const std::string big(16 << 20, 'b');
  Stick("big.bin", big);
  for (const bool toLink : {false, true}) {
    SCOPED_TRACE(toLink ? "a link" : "other bytes");
    fs::remove(temp_.Path("HARD DISK/PXTERM/big.bin"));
    Stick("payload.txt", "checked\r\n");
    const fs::path swap = temp_.Path("swap");
    if (toLink) fs::create_symlink(outside.Path("secret"), swap);
    else testing::WriteFile(swap, "swapped\r\n");
    Script(std::string(kToData) + P("payload.txt") + P("big.bin") + kEnd);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, temp_.Path(kStick).c_str(), IN_CLOSE_NOWRITE), 0);
    // The first time the payload is closed after reading, it is swapped.
    std::thread swapper([&] {
      alignas(inotify_event) char events[4096];
      for (bool swapped = false; !swapped;) {
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name) == "payload.txt" && !swapped) {
            fs::rename(swap, temp_.Path(std::string(kStick) + "payload.txt"));
            swapped = true;
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    });
    const FieldUpdateResult result = RunFieldUpdate(root_);
    swapper.join();
    ::close(watch);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(Message(result), UpdateMessage::Done);
    EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/payload.txt"), "checked\r\n");
    EXPECT_EQ(fs::file_size(temp_.Path("HARD DISK/PXTERM/big.bin")), big.size());
    EXPECT_EQ(temp_.Names("HARD DISK/PXTERM"),
              "big.bin|eiavals.txt|logs|old.txt|payload.txt|updcheck.txt");
    fs::remove(temp_.Path(std::string(kStick) + "payload.txt"));
    fs::remove(temp_.Path("HARD DISK/PXTERM/payload.txt"));
  }
}

// The script must be a regular file of at most 64 KB, reached without a link and
// opened without waiting: a FIFO or a link to /dev/zero, which held the panel for
// good, and a script too large are refused at once (a hang ends the test by its
// alarm), changing nothing.
TEST_F(FieldUpdateTest, AScriptThatIsNotAFileOrTooLargeIsRefusedAtOnce) {
  ::alarm(20);
  const std::string script = std::string(kToData) + P("new.txt") + kEnd;
  const std::string balanced = Balanced(script);
  const std::string path = temp_.Path(std::string(kStick) + "PXTERM.upd").string();
  const std::map<std::string, std::string> before = Tree();
  for (const std::string kind : {"fifo", "device", "too large"}) {
    fs::remove(path);
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    if (kind == "device") fs::create_symlink("/dev/zero", path);
    if (kind == "too large") {
      Stick("PXTERM.upd", Balanced(script, std::string(kLargestScript + 1 - balanced.size(), ' ')));
    }
    EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::NoScript) << kind;
    fs::remove(path);
    EXPECT_EQ(Tree(), before) << kind;
  }
  ::alarm(0);
}

// G copies every file the logs folder holds (not its folders) from the target
// folder onto the stick, replacing older copies there.
TEST_F(FieldUpdateTest, GetCopiesTheLogsOntoTheStick) {
  fs::create_directories(temp_.Path("HARD DISK/PXTERM/logs/sub"));
  Stick("R01011200.txt", "older copy");
  // The P after G has its copy waiting in the logs folder meanwhile: it is no log.
  Script("C,\\hard disk\\pxterm\\LOGS,0\r\nG,,0\r\n" + P("new.txt") + kEnd);
  EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::Done);
  EXPECT_EQ(temp_.Read(std::string(kStick) + "R01011200.txt"), "received");
  EXPECT_EQ(temp_.Read(std::string(kStick) + "T01011200.txt"), "sent");
  EXPECT_FALSE(fs::exists(temp_.Path(std::string(kStick) + "sub")));
  EXPECT_EQ(temp_.Names("USB Storage/PXTRMupd"),
            "PXTERM.upd|R01011200.txt|T01011200.txt|eiavals.txt|new.txt");
  // Owner-only, as the logs are on the panel, whatever the older copy was.
  for (const char* name : {"R01011200.txt", "T01011200.txt"}) {
    EXPECT_EQ(fs::status(temp_.Path(std::string(kStick) + name)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write) << name;
  }
}

// --usb: the panel's "\USB Storage" is a folder elsewhere, its names matched
// without regard to case; a stick that is not there has no script.
TEST_F(FieldUpdateTest, UsbStorageCanBeMappedToWhereTheStickIsMounted) {
  TempRoot stick;
  stick.Write("pxtrmupd/payload.TXT", "from the stick");
  stick.Write("pxtrmupd/pxterm.upd",
              Balanced(std::string(kToData) + "P,payload.txt," + HexSum("from the stick") +
                       "\r\nC,\\Hard Disk\\PXTERM\\logs,0\r\nG,,0\r\n" + kEnd));
  root_.MapFolder(kUsbStorageFolder, stick.Dir());
  EXPECT_EQ(Message(RunFieldUpdate(root_)), UpdateMessage::Done);
  EXPECT_EQ(temp_.Read("HARD DISK/PXTERM/payload.txt"), "from the stick");
  EXPECT_EQ(stick.Read("pxtrmupd/R01011200.txt"), "received");
  RootFolder unplugged(temp_.Dir());
  unplugged.MapFolder(kUsbStorageFolder, stick.Dir() + "/not-mounted");
  EXPECT_EQ(Message(RunFieldUpdate(unplugged)), UpdateMessage::NoScript);
}

}  // namespace
}  // namespace pxterm
