// Checking the devices as a start opens them (see DeviceCheck.h).
#include "app/DeviceCheck.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/devices/DeviceMap.h"
#include "platform/devices/PtyDevice.h"
#include "ports/Ports.h"
#include "setup/FieldReader.h"
#include "setup/SettingsFiles.h"

namespace pxterm {

namespace {

namespace fs = std::filesystem;

// "115200 bit/s, 8N1": speed, data bits, parity, stop bits, as they are set now.
std::string LineText(Device& device) {
  static constexpr char kParities[] = {'N', 'O', 'E', 'M', 'S'};
  LineState state;
  if (!device.GetLineState(&state)) return "its line settings cannot be read";
  char text[48];
  std::snprintf(text, sizeof text, "%u bit/s, %u%c%u", static_cast<unsigned>(state.speed),
                static_cast<unsigned>(state.dataBits), kParities[static_cast<int>(state.parity)],
                static_cast<unsigned>(state.stopBits));
  return text;
}

// A serial line takes the settings a start gives it: the port parameters for COM1
// and COM2, the printer line's fixed 9600 bit/s 8N1 for LPT1. False when a start
// would close it for refusing them.
bool SetLine(Device& device, DeviceName name, const ParameterSet& parameters) {
  LineState state;
  if (!device.GetLineState(&state)) return false;
  if (name != DeviceName::Lpt1) {
    LineStateFromParameters(parameters, name == DeviceName::Com1 ? 0 : 1, &state);
    return device.SetLineState(state);
  }
  state.speed = 9600;
  state.dataBits = 8;
  state.parity = Parity::None;
  state.stopBits = 1;
  device.SetLineState(state);  // a printer line keeps working when this is refused
  return true;
}

// The folder a file would be created in, or the nearest folder above it that is
// there (a start makes the ones missing in between under its root folder).
fs::path NearestFolder(const fs::path& file) {
  std::error_code error;
  fs::path folder = file.parent_path();
  while (!folder.empty() && !fs::exists(folder, error) && folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  return folder.empty() ? fs::path(".") : folder;
}

// A printer file that is not there is not created by a check: it is ready when a
// start can create it.
std::string MissingFileState(const std::string& path, bool* ready) {
  const fs::path folder = NearestFolder(path);
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return "not there yet; a start creates it";
  *ready = false;
  return "cannot be created: " + folder.string() + ": " + ErrorText(errno);
}

// A program host is ready when its program (the login shell, or the command's)
// can be started.
std::string ProgramState(const DeviceSpec& spec, bool* ready) {
  const std::string& command = spec.command.empty() ? LoginShell() : spec.command;
  const std::string problem = ProgramStartProblem(command);
  if (problem.empty()) return "open (its program starts with the terminal)";
  *ready = false;
  return "not ready: its program cannot be started: " + problem;
}

std::string OpenState(DeviceMap& devices, DeviceName name, const ParameterSet& parameters,
                      bool* ready) {
  const DeviceSpec& spec = devices.Spec(name);
  std::error_code error;
  if (spec.kind == DeviceSpec::Kind::File && !fs::exists(spec.path, error)) {
    return MissingFileState(spec.path, ready);
  }
  Device* device = devices.Open(name);
  if (!IsOpenDevice(device)) {
    *ready = false;
    return "not open: " + devices.Problem(name);
  }
  switch (spec.kind) {
    case DeviceSpec::Kind::Serial:
      if (!SetLine(*device, name, parameters)) {
        *ready = false;
        return "open, but it refused its line settings (a start closes it)";
      }
      return "open at " + LineText(*device);
    case DeviceSpec::Kind::Pty: return ProgramState(spec, ready);
    case DeviceSpec::Kind::File: return "open";
    case DeviceSpec::Kind::None: break;
  }
  return "left out";
}

}  // namespace

int CheckDevices(DeviceMap& devices, const RootFolder& root, const RootFolder& delivered) {
  auto parameters = std::make_unique<ParameterSet>();
  const char* settings = kWorkingSettingsFiles[0];
  const bool inRoot = File::OpenRead(root, DataFile(settings)).IsOpen();
  LoadSettings(inRoot ? root : delivered, *parameters, settings, 0);
  devices.SayProblems(false);
  bool ready = true;
  const char* stoppedAt = nullptr;
  for (DeviceName name : kDeviceSlots) {
    std::string state;
    if (devices.LeftOut(name)) {
      state = "left out";
    } else if (stoppedAt != nullptr) {
      state = std::string("not opened: ") + stoppedAt +
              " did not open, and a start opens no device after one that fails";
      ready = false;
    } else {
      state = OpenState(devices, name, *parameters, &ready);
      if (!IsOpenDevice(devices.Open(name))) stoppedAt = DeviceNameText(name);
    }
    std::printf("%s: %s\n", devices.Label(name).c_str(), state.c_str());
  }
  return ready ? 0 : 1;
}

}  // namespace pxterm
