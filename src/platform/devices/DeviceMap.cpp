// Parsing device specs, opening the devices they name and saying why one is not
// in use.
#include "platform/devices/DeviceMap.h"

#include <cerrno>
#include <cstdio>

#include "platform/Files.h"
#include "platform/devices/FileDevice.h"
#include "platform/devices/PtyDevice.h"
#include "platform/devices/SerialDevice.h"

namespace pxterm {

namespace {

// Turns an array index back into its name, the reverse of Index(), so the entries must stay in the
// order of the DeviceName values: Tell and Say look names up here by the index used for specs_ and
// devices_.
constexpr DeviceName kNames[] = {DeviceName::Com1, DeviceName::Com2, DeviceName::Lpt1};

// compare() clips the range to the text's length, so a text shorter than the prefix is unequal
// rather than an error: "pt" does not start with "pty:".
bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The device as the user named it on the command line (--com1 and the others).
std::string SpecText(const DeviceSpec& spec) {
  switch (spec.kind) {
    case DeviceSpec::Kind::Serial: return spec.path;
    // An empty command is written as plain "pty", because ParseDeviceSpec refuses "pty:" with
    // nothing after it.
    case DeviceSpec::Kind::Pty: return spec.command.empty() ? "pty" : "pty:" + spec.command;
    case DeviceSpec::Kind::File: return "file:" + spec.path;
    case DeviceSpec::Kind::None: break;
  }
  return "none";
}

std::string Describe(const DeviceSpec& spec, const OpenFailure& failure) {
  switch (spec.kind) {
    // A serial line needs the whole failure, kind included; the other devices are explained from
    // the error number alone.
    case DeviceSpec::Kind::Serial: return DescribeLineFailure(spec.path, failure);
    case DeviceSpec::Kind::Pty:
      return "no pseudo-terminal can be had: " + ErrorText(failure.error);
    case DeviceSpec::Kind::File:
      return "cannot be created or opened: " + ErrorText(failure.error);
    case DeviceSpec::Kind::None: break;
  }
  return "left out";
}

// What a device that did not open at start means for the run.
const char* Consequence(DeviceSpec::Kind kind) {
  switch (kind) {
    case DeviceSpec::Kind::Serial:
      return "; the terminal runs without it and opens it as soon as it can";
    case DeviceSpec::Kind::Pty: return "; the terminal runs without this host";
    default: return "; nothing is printed";
  }
}

}  // namespace

const char* DeviceNameText(DeviceName name) {
  switch (name) {
    case DeviceName::Com1: return "COM1";
    case DeviceName::Com2: return "COM2";
    case DeviceName::Lpt1: return "LPT1";
  }
  return "?";
}

bool ParseDeviceSpec(const std::string& text, DeviceName name, DeviceSpec* spec,
                     std::string* error) {
  // Filled in locally and copied out only on success, so a refused text leaves *spec as it was.
  DeviceSpec parsed;
  std::string reason;
  if (text == "none") {
    parsed.kind = DeviceSpec::Kind::None;
  } else if (text == "pty") {
    parsed.kind = DeviceSpec::Kind::Pty;
  } else if (StartsWith(text, "pty:")) {
    parsed.kind = DeviceSpec::Kind::Pty;
    // Drops the four characters of "pty:", so "pty:top -d 1" gives the command "top -d 1". An
    // empty rest is refused, since an empty command stands for the login shell.
    parsed.command = text.substr(4);
    if (parsed.command.empty()) reason = "pty: needs a command after the colon";
  } else if (StartsWith(text, "file:")) {
    parsed.kind = DeviceSpec::Kind::File;
    parsed.path = text.substr(5);
    if (name != DeviceName::Lpt1) reason = "file:PATH is for the printer (--lpt1) only";
    else if (parsed.path.empty()) reason = "file: needs a path after the colon";
  } else if (text.find('/') != std::string::npos) {
    // The slash test has to come after the prefix tests, because "file:/tmp/out" and "pty:/bin/sh"
    // contain slashes too. Whether the path exists only shows when it is opened.
    parsed.kind = DeviceSpec::Kind::Serial;
    parsed.path = text;
  } else {
    reason = "expected a device path, pty, pty:COMMAND, file:PATH or none";
  }
  if (!reason.empty()) {
    if (error != nullptr) *error = "bad device '" + text + "': " + reason;
    return false;
  }
  if (spec != nullptr) *spec = parsed;
  return true;
}

DeviceMap::DeviceMap() {
  specs_[Index(DeviceName::Com1)].kind = DeviceSpec::Kind::Pty;
  specs_[Index(DeviceName::Com2)].kind = DeviceSpec::Kind::Pty;
}

DeviceMap::~DeviceMap() = default;

// To be called before the first Open of this name: a later change leaves the device already made
// in place, while Label and LeftOut go by the new spec.
void DeviceMap::SetSpec(DeviceName name, const DeviceSpec& spec) { specs_[Index(name)] = spec; }

// A serial line stays a device when it does not open, so that it can be opened
// again in place: whoever holds the device keeps holding the same one.
Device* DeviceMap::Open(DeviceName name) {
  const int i = Index(name);
  // A failed attempt counts as tried as well, so calling Open again never retries; OpenAgain does
  // that for serial lines.
  if (tried_[i]) return devices_[i].get();
  tried_[i] = true;
  const DeviceSpec& spec = specs_[i];
  // The pseudo-terminal and file openers fill in only the error number, so the kind is set
  // beforehand.
  OpenFailure failure{OpenFailure::Kind::System, 0};
  switch (spec.kind) {
    case DeviceSpec::Kind::Serial: {
      auto line = std::make_unique<SerialDevice>(spec.path);
      line->Connect(&failure);
      // A borrowed pointer, taken before the move empties line; devices_ owns the object.
      lines_[i] = line.get();
      devices_[i] = std::move(line);
      break;
    }
    case DeviceSpec::Kind::Pty:
      devices_[i] = PtyDevice::Open(spec.command, 24, &failure.error);
      break;
    case DeviceSpec::Kind::File:
      devices_[i] = FileDevice::Open(spec.path, &failure.error);
      break;
    case DeviceSpec::Kind::None: return nullptr;
  }
  // A serial line that failed is a device that is not open, the other kinds may be null; this test
  // covers both, and the caller must make the same one on the result.
  if (!IsOpenDevice(devices_[i].get())) Failed(i, failure, Consequence(spec.kind));
  return devices_[i].get();
}

bool DeviceMap::LeftOut(DeviceName name) const {
  return specs_[Index(name)].kind == DeviceSpec::Kind::None;
}

Device* DeviceMap::OpenAgain(DeviceName name) {
  const int i = Index(name);
  if (!tried_[i]) return Open(name);
  // Only serial lines can be opened again in place; a pseudo-terminal or file gives null here.
  if (lines_[i] == nullptr) return nullptr;
  OpenFailure failure;
  if (!lines_[i]->Connect(&failure)) {
    Failed(i, failure, "");
    return nullptr;
  }
  // Said only if a failure or a loss was noted before. Clearing the cause afterwards lets the same
  // failure be reported anew next time.
  if (said_[i].kind != OpenFailure::Kind::None) Say(i, "open now");
  said_[i] = OpenFailure{};
  problems_[i].clear();
  return lines_[i];
}

void DeviceMap::Tell(DeviceName name, DeviceEvent event) {
  const int i = Index(name);
  switch (event) {
    case DeviceEvent::Lost:
      problems_[i] = "the line went away";
      Say(i, problems_[i] + "; it is opened again as soon as it is back");
      // A line that went away is missing until it is back: that is not said again.
      said_[i] = OpenFailure{OpenFailure::Kind::System, ENOENT};
      break;
    case DeviceEvent::HeldBack: {
      const char* first = "a device before it";
      // Runs downward without stopping, so the earliest failed device is the one named: for LPT1
      // with both lines failed, j = 1 picks COM2 and j = 0 replaces it with COM1. Devices given as
      // "none" do not count.
      for (int j = i - 1; j >= 0; --j) {
        const bool failed = !LeftOut(kNames[j]) && !IsOpenDevice(devices_[j].get());
        if (failed) first = DeviceNameText(kNames[j]);
      }
      problems_[i] = std::string("not opened while ") + first +
                     " is not (devices open in the order COM1, COM2, LPT1, none after one that "
                     "fails)";
      Say(i, problems_[i]);
      break;
    }
    case DeviceEvent::RefusedSettings:
      problems_[i] = "refused its line settings and was closed";
      Say(i, problems_[i]);
      break;
  }
}

std::string DeviceMap::Label(DeviceName name) const {
  return std::string(DeviceNameText(name)) + " (" + SpecText(specs_[Index(name)]) + ")";
}

// Each cause is described once: describing an "in use" searches /proc.
void DeviceMap::Failed(int index, const OpenFailure& failure, const char* consequence) {
  // An unchanged cause also leaves problems_ alone, so the text set by Tell for a lost line stays
  // while retries fail with the cause noted there.
  if (failure == said_[index]) return;
  said_[index] = failure;
  // Stored without the consequence, which goes only into the message, so Problem() gives the bare
  // cause.
  problems_[index] = Describe(specs_[index], failure);
  Say(index, problems_[index] + consequence);
}

void DeviceMap::Say(int index, const std::string& text) const {
  // Silences only the output: callers have set problems_ already, so Problem() still answers.
  if (!say_) return;
  std::fprintf(stderr, "pxterm: %s: %s\n", Label(kNames[index]).c_str(), text.c_str());
}

}  // namespace pxterm
