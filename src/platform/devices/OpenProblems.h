// Why a device did not open, said in its user's terms: no such device, not a serial
// line, permission denied (with the group that grants it and how to join it), or in
// use (with the process that holds its lock, and the others that have it open).
#pragma once

#include <string>
#include <vector>

namespace pxterm {

// What went wrong, cheap to take and compare, so that a line tried again every
// second is described (a /proc search for an "in use") only when the cause changes.
struct OpenFailure {
  enum class Kind { None, System, NotALine, InUse };
  Kind kind = Kind::None;
  int error = 0;  // the system's error number, for System

  bool operator==(const OpenFailure& other) const {
    return kind == other.kind && error == other.error;
  }
  bool operator!=(const OpenFailure& other) const { return !(*this == other); }
};

// The reason a serial line at path did not open, as one lower-case phrase.
std::string DescribeLineFailure(const std::string& path, const OpenFailure& failure);

// What "permission denied" on path means for this user: the group that may use the
// device and how to join it, or that this login session has not taken up the group
// yet, or the owner, group and mode when no group grants it.
std::string DescribePermission(const std::string& path);

// Whoever holds the device at path: the process holding its lock (/proc/locks)
// first, then the others that have it open (their descriptors under /proc); this
// process only when no other holds it. Empty when none can be seen.
struct DeviceHolder {
  int pid = 0;
  std::string program;  // the process's name, as /proc/PID/comm gives it
};
std::vector<DeviceHolder> FindDeviceHolders(const std::string& path);
// The first of them; false when there is none.
bool FindDeviceHolder(const std::string& path, DeviceHolder* holder);

}  // namespace pxterm
