// A device that does not open says why, once for each cause, in its user's terms:
// no such device, not a serial line, in use (by whom), permission denied (which
// group grants it and how to join it), a printer file that cannot be created.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/TempRoot.h"
#include "platform/devices/DeviceMap.h"
#include "platform/devices/OpenProblems.h"
#include "platform/devices/SerialDevice.h"

namespace pxterm {
namespace {

// A pseudo-terminal whose slave stands for a serial line; only its master is open.
struct Line {
  Line() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) path = ::ptsname(master);
  }
  ~Line() {
    for (pid_t child : {holder, opener}) {
      if (child <= 0) continue;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    if (master >= 0) ::close(master);
  }
  // Another program has the line open without locking it, as socat or a script
  // reading it would.
  void OpenInAnotherProgram() { opener = Sleeper(false); }
  // Another program holds the line, as picocom or another terminal would: with the
  // line open, locked and exclusive.
  void HoldInAnotherProgram() { holder = Sleeper(true); }
  // "sleep" with the line open (and locked); returns once it is seen first among
  // the line's holders.
  pid_t Sleeper(bool locked) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
      if (locked) {
        ::flock(fd, LOCK_EX);
        ::ioctl(fd, TIOCEXCL);
      }
      ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int waited = 0; waited < 2000; ++waited) {
      DeviceHolder found;
      if (FindDeviceHolder(path, &found) && found.pid == child && found.program == "sleep") break;
      ::usleep(1000);
    }
    return child;
  }
  int master = -1;
  std::string path;
  pid_t holder = -1;
  pid_t opener = -1;
};

TEST(OpenProblems, EachCauseIsSaidOnceInTheUsersTerms) {
  testing::TempRoot temp;
  temp.Write("passwd", "root:x:0:0\n");
  Line held, ours, shared;
  held.HoldInAnotherProgram();
  // Open first in one program, then locked in another: the lock's holder is named
  // first, though /proc lists the other before it.
  shared.OpenInAnotherProgram();
  shared.HoldInAnotherProgram();
  auto ourOwn = SerialDevice::Open(ours.path);  // another device of this terminal
  ASSERT_NE(ourOwn, nullptr);
  const struct {
    DeviceSpec spec;
    std::string problem;
  } cases[] = {
      {{DeviceSpec::Kind::Serial, "/nonexistent/ttyS0", ""}, "no such device"},
      {{DeviceSpec::Kind::Serial, "/dev/ttyUSB-pxterm-none", ""},
       "no such device (is it plugged in? `ls /dev/serial/by-id` lists the USB adapters present)"},
      {{DeviceSpec::Kind::Serial, temp.Path("passwd").string(), ""},
       "not a serial line (a regular file)"},
      {{DeviceSpec::Kind::Serial, "/dev/null", ""},
       "not a serial line (a character device that is no terminal)"},
      {{DeviceSpec::Kind::Serial, temp.Dir(), ""}, "not a serial line (a folder)"},
      {{DeviceSpec::Kind::Serial, held.path, ""},
       "in use by process " + std::to_string(held.holder) + " (sleep)"},
      {{DeviceSpec::Kind::Serial, shared.path, ""},
       "in use by process " + std::to_string(shared.holder) + " (sleep), also open in process " +
           std::to_string(shared.opener) + " (sleep)"},
      {{DeviceSpec::Kind::Serial, ours.path, ""},
       "in use by this terminal itself: another of its devices names the same line"},
      {{DeviceSpec::Kind::File, temp.Path("no folder/printer.txt").string(), ""},
       "cannot be created or opened: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec.path);
    const bool printer = c.spec.kind == DeviceSpec::Kind::File;
    const DeviceName name = printer ? DeviceName::Lpt1 : DeviceName::Com2;
    DeviceMap map;
    map.SetSpec(name, c.spec);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(IsOpenDevice(map.Open(name)));
    for (int again = 0; again < 3; ++again) EXPECT_EQ(map.OpenAgain(name), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.Problem(name), c.problem);
    const std::string consequence = printer
                                        ? "; nothing is printed"
                                        : "; the terminal runs without it and opens it as soon "
                                          "as it can";
    EXPECT_EQ(said, "pxterm: " + map.Label(name) + ": " + c.problem + consequence + "\n");
  }
}

// A line that opens after all is said to be open, and its next cause said again.
TEST(OpenProblems, ALineThatComesSaysSoAndANewCauseIsSaid) {
  testing::TempRoot temp;
  Line line;
  const std::string link = temp.Path("ttyUSB0").string();
  DeviceMap map;
  // Nothing exists at the link's path yet, so the first attempt finds no device. Making and
  // removing the symbolic link plays the plugging and unplugging, while the pseudo-terminal behind
  // it stays.
  map.SetSpec(DeviceName::Com1, DeviceSpec{DeviceSpec::Kind::Serial, link, ""});
  ::testing::internal::CaptureStderr();
  Device* device = map.Open(DeviceName::Com1);
  ASSERT_EQ(::symlink(line.path.c_str(), link.c_str()), 0);
  // The retry hands back the same object that the failed Open returned, so a pointer kept from the
  // first attempt stays good once the line appears.
  EXPECT_EQ(map.OpenAgain(DeviceName::Com1), device);
  EXPECT_TRUE(device->IsOpen());
  EXPECT_EQ(map.Problem(DeviceName::Com1), "");
  device->Close();
  // The test reports the loss itself, after closing the device. Closing also frees the line, which
  // the other program must be able to open below.
  map.Tell(DeviceName::Com1, DeviceEvent::Lost);
  ::unlink(link.c_str());
  EXPECT_EQ(map.OpenAgain(DeviceName::Com1), nullptr);  // missing, as a lost line is
  // The line is taken before the link returns; in the other order OpenAgain could find it free.
  line.HoldInAnotherProgram();
  ASSERT_EQ(::symlink(line.path.c_str(), link.c_str()), 0);
  EXPECT_EQ(map.OpenAgain(DeviceName::Com1), nullptr);  // back, but taken
  const std::string label = "pxterm: COM1 (" + link + "): ";
  // Four messages in this order: missing, open, lost, taken. The retry on the missing link after
  // the loss adds none, and the last message has no consequence attached, since the loss already
  // told that the line will be opened again.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            label + "no such device; the terminal runs without it and opens it as soon as it "
                    "can\n" +
                label + "open now\n" + label +
                "the line went away; it is opened again as soon as it is back\n" + label +
                "in use by process " + std::to_string(line.holder) + " (sleep)\n");
}

bool SessionHas(gid_t gid) {
  // The spare entry keeps the size above zero when there are no supplementary groups: with a size
  // of 0 getgroups only reports the count and fills nothing.
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr) + 1));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  // Asked separately because the list from getgroups need not contain the effective group.
  return gid == ::getegid();
}

// A group this login session is not in, whose members do not include the user.
const group* ForeignGroup(const std::string& user) {
  ::setgrent();
  while (const group* entry = ::getgrent()) {
    bool member = false;
    for (char** name = entry->gr_mem; *name != nullptr; ++name) member |= user == *name;
    // Both membership tests are needed: a user added to a group after logging in is listed in the
    // database, but the session does not have the group yet. Group 0 is passed over.
    if (entry->gr_gid != 0 && !member && !SessionHas(entry->gr_gid)) {
      ::endgrent();
      return entry;
    }
  }
  ::endgrent();
  return nullptr;
}

TEST(OpenProblems, PermissionDeniedNamesTheGroupAndHowToJoinIt) {
  testing::TempRoot temp;
  const std::string path = temp.Path("ttyUSB0").string();
  temp.Write("ttyUSB0", "");
  const std::string user = ::getpwuid(::getuid())->pw_name;
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  const std::string ownGroup = ::getgrgid(::getegid())->gr_name;
  // Mode 0600 gives the group nothing, so joining it would not help; the message states owner,
  // group and mode instead of advising.
  EXPECT_EQ(DescribePermission(path),
            "permission denied (owner " + user + ", group " + ownGroup + ", mode 0600)");
  EXPECT_EQ(DescribeLineFailure(path, {OpenFailure::Kind::System, EACCES}),
            DescribePermission(path));

  const group* foreign = ForeignGroup(user);
  // An owner of -1 leaves the owner as it is. Without privileges a file can normally be given only
  // to one's own groups, so an ordinary login tends to end here, with the checks above already
  // done.
  if (foreign == nullptr || ::chown(path.c_str(), static_cast<uid_t>(-1), foreign->gr_gid) != 0) {
    GTEST_SKIP() << "no group this user can give a file to and is not in";
  }
  // Copied because the entry lies in storage that later group lookups may overwrite.
  const std::string name = foreign->gr_name;
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  EXPECT_EQ(DescribePermission(path), "permission denied: the device is for group " + name +
                                          "; join it with `sudo usermod -aG " + name + " " + user +
                                          "`, then log out and in again");
}

}  // namespace
}  // namespace pxterm
