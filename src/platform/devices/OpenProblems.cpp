// Describing why a device did not open: the error, the device's group and the
// processes that hold it (the holder of its lock first).
#include "platform/devices/OpenProblems.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"
#include "platform/Processes.h"

namespace pxterm {

namespace {

// True when a descriptor of the process whose /proc folder is procDir is the
// character device rdev.
bool HoldsDevice(const std::string& procDir, dev_t rdev) {
  const std::string folder = procDir + "/fd";
  DIR* descriptors = ::opendir(folder.c_str());
  if (descriptors == nullptr) return false;  // gone, or another user's
  bool holds = false;
  while (const dirent* entry = ::readdir(descriptors)) {
    struct stat status {};
    // Descriptor entries are named by number, so this skips just the folder's own "." and ".."
    // entries.
    if (entry->d_name[0] == '.') continue;
    // stat follows the entry's link to the open file itself. Comparing device numbers instead of
    // paths finds the holder even when it opened the line under another name, such as a symbolic
    // link.
    if (::stat((folder + "/" + entry->d_name).c_str(), &status) == 0 &&
        S_ISCHR(status.st_mode) && status.st_rdev == rdev) {
      holds = true;
      break;
    }
  }
  ::closedir(descriptors);
  return holds;
}

std::string NameOfUser(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

bool SessionHasGroup(gid_t gid) {
  // Asked separately because getgroups need not include the effective group.
  if (::getegid() == gid) return true;
  // A size of 0 stores nothing and returns just the number of groups, which sizes the vector for
  // the second call.
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  // When the second call fails, got is -1, the loop does not run and the answer is false.
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

// The group's name and whether the user is one of its members (as the group
// database says, which a login session takes up only when it starts).
std::string GroupOf(gid_t gid, const std::string& user, gid_t userGroup, bool* member) {
  const group* entry = ::getgrgid(gid);
  *member = userGroup == gid;
  // A group missing from the database is shown by its number; membership then rests on the user's
  // primary group alone.
  if (entry == nullptr) return std::to_string(gid);
  // The member list usually leaves out users who have this as their primary group, which is why
  // userGroup was compared first.
  for (char** name = entry->gr_mem; name != nullptr && *name != nullptr; ++name) {
    if (user == *name) *member = true;
  }
  return entry->gr_name;
}

std::string DescribeNotALine(const std::string& path) {
  struct stat status {};
  // The path may be gone by the time it is looked at again, so a failed stat gives the plain
  // phrase.
  if (::stat(path.c_str(), &status) != 0) return "not a serial line";
  if (S_ISREG(status.st_mode)) return "not a serial line (a regular file)";
  if (S_ISDIR(status.st_mode)) return "not a serial line (a folder)";
  if (S_ISFIFO(status.st_mode)) return "not a serial line (a FIFO)";
  if (S_ISCHR(status.st_mode)) return "not a serial line (a character device that is no terminal)";
  return "not a serial line";
}

std::string DescribeInUse(const std::string& path) {
  const std::vector<DeviceHolder> holders = FindDeviceHolders(path);
  if (holders.empty()) return "in use by another program (its process is not visible to you)";
  if (holders[0].pid == ::getpid()) {
    return "in use by this terminal itself: another of its devices names the same line";
  }
  std::string text =
      "in use by process " + std::to_string(holders[0].pid) + " (" + holders[0].program + ")";
  for (std::size_t i = 1; i < holders.size(); ++i) {
    text += (i == 1 ? ", also open in process " : ", process ") + std::to_string(holders[i].pid) +
            " (" + holders[i].program + ")";
  }
  return text;
}

// The processes that hold an advisory lock (flock, or a lock on a range) on the
// file of inode on the file system fsDevice, as /proc/locks lists them:
// "1: FLOCK  ADVISORY  WRITE 1234 00:05:567 0 EOF" (a waiting lock has "->" first).
std::vector<int> LockHolders(dev_t fsDevice, ino_t inode) {
  std::vector<int> pids;
  std::FILE* locks = std::fopen("/proc/locks", "r");
  if (locks == nullptr) return pids;
  char line[256];
  while (std::fgets(line, sizeof line, locks) != nullptr) {
    char kind[16], mode[16], access[16];
    int pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long long number = 0;
    if (std::sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%llu", kind, mode, access, &pid, &major,
                    &minor, &number) != 7) {
      continue;  // a waiting lock ("->") or a line of another shape
    }
    if (major == ::major(fsDevice) && minor == ::minor(fsDevice) && number == inode && pid > 0) {
      pids.push_back(pid);
    }
  }
  std::fclose(locks);
  return pids;
}

}  // namespace

// Gives advice on groups only when the group could open the device and this session lacks it. In
// every other case the owner, group and mode are shown, since joining a group would not help.
std::string DescribePermission(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "permission denied";
  const passwd* me = ::getpwuid(::getuid());
  // The name is copied at once because NameOfUser calls getpwuid again below, which may overwrite
  // the entry.
  const std::string user = me != nullptr ? me->pw_name : std::to_string(::getuid());
  const gid_t userGroup = me != nullptr ? me->pw_gid : ::getgid();
  bool member = false;
  const std::string groupName = GroupOf(status.st_gid, user, userGroup, &member);
  // Both group bits are needed: mode 0660 passes, 0640 does not. Group 0 is left out, so nobody is
  // told to join root's group.
  const bool groupMayUse =
      status.st_gid != 0 && (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  if (groupMayUse && !SessionHasGroup(status.st_gid)) {
    // The database already lists the user but the running session does not have the group, so
    // joining again would change nothing; a new login or newgrp takes it up.
    if (member) {
      return "permission denied: you are in group " + groupName +
             " but this login session is not yet; log out and in again (or run `newgrp " +
             groupName + "`)";
    }
    return "permission denied: the device is for group " + groupName + "; join it with `sudo " +
           "usermod -aG " + groupName + " " + user + "`, then log out and in again";
  }
  // The mask leaves at most four octal digits, so the text and its closing null fit in eight
  // characters. A mode of 0600 prints as "0600".
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return "permission denied (owner " + NameOfUser(status.st_uid) + ", group " + groupName +
         ", mode " + mode + ")";
}

// The holder of the lock comes first (the terminal, picocom and other serial tools
// lock the line they open), then the other processes that have the device open,
// in the order of /proc. This process comes only when no other holds the device.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& path) {
  std::vector<DeviceHolder> holders;
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return holders;
  const int self = ::getpid();
  auto add = [&holders](int pid) {
    for (const DeviceHolder& known : holders) {
      if (known.pid == pid) return;
    }
    const std::string procDir = "/proc/" + std::to_string(pid);
    holders.push_back(DeviceHolder{pid, KernelName(procDir)});
  };
  for (int pid : LockHolders(device.st_dev, device.st_ino)) {
    if (pid != self) add(pid);
  }
  bool heldBySelf = false;
  for (const std::string& procDir : ProcessFolders()) {
    if (!HoldsDevice(procDir, device.st_rdev)) continue;
    const int pid = std::atoi(procDir.c_str() + 6);
    if (pid == self) heldBySelf = true;
    else add(pid);
  }
  if (holders.empty() && heldBySelf) add(self);
  return holders;
}

bool FindDeviceHolder(const std::string& path, DeviceHolder* holder) {
  const std::vector<DeviceHolder> holders = FindDeviceHolders(path);
  if (holders.empty()) return false;
  *holder = holders[0];
  return true;
}

// The kinds found without an error number are answered first; System goes on to the second switch,
// where the error number decides. Some errors lead to the same descriptions as the kinds, such as
// EBUSY and InUse.
std::string DescribeLineFailure(const std::string& path, const OpenFailure& failure) {
  switch (failure.kind) {
    case OpenFailure::Kind::None: return "open";
    case OpenFailure::Kind::NotALine: return DescribeNotALine(path);
    case OpenFailure::Kind::InUse: return DescribeInUse(path);
    case OpenFailure::Kind::System: break;
  }
  switch (failure.error) {
    case ENOENT:
    case ENOTDIR:
      // The hint about adapters is given only for paths under /dev/: "/dev/ttyUSB0" gets it,
      // "/tmp/line" does not.
      if (path.compare(0, 5, "/dev/") != 0) return "no such device";
      return "no such device (is it plugged in? `ls /dev/serial/by-id` lists the USB "
             "adapters present)";
    case EACCES:
    case EPERM: return DescribePermission(path);
    case EBUSY: return DescribeInUse(path);
    case EISDIR: return DescribeNotALine(path);
    case EIO:
    case ENXIO:
    case ENODEV: return "no hardware answers at this device (" + ErrorText(failure.error) + ")";
    default: return ErrorText(failure.error);
  }
}

}  // namespace pxterm
