// What stands between the terminal and a panel's own display and keyboards when
// there is no desktop: the graphics cards under /dev/dri that the user cannot
// open, the input devices under /dev/input that the user cannot read.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/devices/OpenProblems.h"
#include "platform/sdl/SdlWindow.h"

namespace pxterm {

namespace {

// The device files of folder whose names start with prefix, sorted.
std::vector<std::string> DeviceFiles(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> paths;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return paths;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) == 0) paths.push_back(folder + "/" + name);
  }
  ::closedir(listing);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Why path cannot be opened with mode (R_OK, W_OK); empty when it can.
std::string AccessProblem(const std::string& path, int mode) {
  if (::access(path.c_str(), mode) == 0) return "";
  const int error = errno;
  if (error == EACCES || error == EPERM) return DescribePermission(path);
  return ErrorText(error);
}

}  // namespace

std::string DisplayDeviceProblems(const std::string& folder) {
  const std::vector<std::string> cards = DeviceFiles(folder, "card");
  if (cards.empty()) {
    return "no display device: " + folder + " has no card (the graphics have no kernel mode-setting driver)";
  }
  std::string problems;
  for (const std::string& card : cards) {
    const std::string problem = AccessProblem(card, R_OK | W_OK);
    if (problem.empty()) return "";  // one usable card is enough
    if (!problems.empty()) problems += "; ";
    problems += "the display device " + card + " cannot be opened: " + problem;
  }
  return problems;
}

std::string InputDeviceProblems(const std::string& folder) {
  const std::vector<std::string> events = DeviceFiles(folder, "event");
  if (events.empty()) return "no keyboard: " + folder + " has no input devices";
  for (const std::string& device : events) {
    if (AccessProblem(device, R_OK).empty()) return "";
  }
  return "no keyboard can be read: the input devices " + events.front() + " … " + events.back() +
         " cannot be opened: " + AccessProblem(events.front(), R_OK);
}

}  // namespace pxterm
