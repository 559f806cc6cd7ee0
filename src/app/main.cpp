// pxterm: the terminal program. Parses the command line, prepares the root folder
// when it is missing or incomplete (or says once that it cannot be written, and
// goes on), opens the window (SDL, or none with --headless), the devices and the
// sound, and runs the terminal until it is left. --check only opens the devices.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/DeviceCheck.h"
#include "app/OperatorScript.h"
#include "app/TerminalApp.h"
#include "platform/Clock.h"
#include "platform/Processes.h"
#include "platform/devices/DeviceMap.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sound/SdlSpeaker.h"

namespace {

using namespace pxterm;

// A root folder that cannot be written is said once, with what it costs; the
// terminal goes on with what is there.
void SayRootNotWritable(const CommandLine& options, const std::string& rootDir,
                        const std::string& reason, bool complete) {
  std::string cost = "settings cannot be saved and no traffic logs are kept";
  if (options.lpt1.empty()) cost += ", nor is the printer file (give --lpt1 file:PATH elsewhere)";
  if (!complete) {
    cost += "; files a start needs are missing there (settings, font), so the "
            "screen may stay empty: give --root a writable folder";
  }
  std::fprintf(stderr, "pxterm: the root folder %s is not writable (%s): %s\n", rootDir.c_str(),
               reason.c_str(), cost.c_str());
}

// The delivered data folder beside the program; empty when there is none.
std::string DeliveredData(const CommandLine& options) {
  // The program file itself, not the name it was started by (a bare "pxterm"
  // found through PATH says nothing of where it was installed).
  const std::string program = OwnProgramPath();
  return FindDeliveredData(program.empty() ? options.programPath : program);
}

// Temporary files that a killed save or copy left (".eiavals.txt.tmpAb12Cd") go at
// each start, said once with what they held.
void RemoveLeftTemporaries(const std::string& rootDir) {
  std::uint64_t bytes = 0;
  const int count = RemoveStaleTemporaries(rootDir, &bytes);
  if (count == 0) return;
  std::fprintf(stderr,
               "pxterm: removed %d temporary file%s (%llu bytes) that an interrupted save or copy "
               "left under %s\n",
               count, count == 1 ? "" : "s", static_cast<unsigned long long>(bytes), rootDir.c_str());
}

// Prepares the root folder: always with --prepare, only when something is missing
// (quiet) at a start. 0 when the terminal may go on.
int Prepare(const CommandLine& options, const std::string& rootDir, bool quiet) {
  const std::string delivered = DeliveredData(options);
  if (delivered.empty()) {
    std::fprintf(stderr, "pxterm: cannot find the delivered data folder (set PXTERM_DATA_DIR)\n");
    return 1;
  }
  // Only a start asks whether anything is missing; --prepare looks at every file anyway.
  const bool complete =
      quiet && DataFolderComplete(delivered, rootDir);
  std::string reason;
  if (!FolderWritable(rootDir, &reason)) {
    if (!quiet) {
      std::fprintf(stderr, "pxterm: cannot prepare the root folder %s: it is not writable (%s)\n",
                   rootDir.c_str(), reason.c_str());
      return 1;
    }
    SayRootNotWritable(options, rootDir, reason, complete);
    return 0;
  }
  RemoveLeftTemporaries(rootDir);
  if (quiet && complete) return 0;
  PrepareResult result = PrepareDataFolder(delivered, rootDir);
  std::printf("pxterm: root folder %s (delivered data from %s)\n", rootDir.c_str(),
              delivered.c_str());
  if (result.copied.empty() && result.removed.empty() && result.ok) {
    std::printf("  everything was already there; nothing copied\n");
  }
  for (const std::string& name : result.copied) std::printf("  made %s\n", name.c_str());
  for (const std::string& note : result.notes) std::fprintf(stderr, "pxterm: %s\n", note.c_str());
  for (const std::string& what : result.removed) std::printf("  removed %s\n", what.c_str());
  for (const std::string& problem : result.problems) {
    std::fprintf(stderr, "pxterm: %s\n", problem.c_str());
  }
  return result.ok ? 0 : 1;
}

// Fills the device map from --com1, --com2 and --lpt1; false after printing the
// one-line error of a bad SPEC.
bool MapDevices(const CommandLine& options, const std::string& rootDir, DeviceMap* map) {
  const struct {
    const char* option;
    std::string spec;
    DeviceName name;
  } entries[] = {
      {"--com1", options.com1, DeviceName::Com1},
      {"--com2", options.com2, DeviceName::Com2},
      {"--lpt1", options.lpt1.empty() ? "file:" + rootDir + "/printer.txt" : options.lpt1,
       DeviceName::Lpt1},
  };
  for (const auto& entry : entries) {
    DeviceSpec spec;
    std::string error;
    if (!ParseDeviceSpec(entry.spec, entry.name, &spec, &error)) {
      std::fprintf(stderr, "pxterm: %s: %s\n", entry.option, error.c_str());
      return false;
    }
    map->SetSpec(entry.name, spec);
  }
  return true;
}

// The window: headless, or shown through SDL, saying once what its start had to
// give up (a scale that does not fit, keyboards that cannot be read). Null after
// saying why no window can be shown.
std::unique_ptr<Window> OpenWindow(const CommandLine& options, Clock& clock) {
  if (options.headless) {
    HeadlessWindow::CloseOnTerminationSignals();
    return std::make_unique<HeadlessWindow>(clock, options.clientWidth, options.clientHeight);
  }
  SdlWindowOptions sdl;
  sdl.clientWidth = options.clientWidth;
  sdl.clientHeight = options.clientHeight;
  sdl.scale = options.scale;
  sdl.fullscreen = options.fullscreen;
  std::string problem;
  std::unique_ptr<SdlWindow> window = SdlWindow::Create(clock, sdl, &problem);
  if (!window) {
    std::fprintf(stderr,
                 "pxterm: no display can be opened for the window (%s); run it with --headless "
                 "(and --script FILE) where there is no display\n",
                 problem.c_str());
    return nullptr;
  }
  for (const std::string* note : {&window->ScaleNote(), &window->InputNote()}) {
    if (!note->empty()) std::fprintf(stderr, "pxterm: %s\n", note->c_str());
  }
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options;
  std::string error;
  if (!ParseCommandLine(argc, argv, &options, &error)) {
    std::fprintf(stderr, "pxterm: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("pxterm %s (PXTERM%s)\n", PXTERM_VERSION, kVersionSuffix);
    return 0;
  }
  const std::string rootDir = options.rootDir.empty() ? DefaultRootFolder() : options.rootDir;
  if (options.prepare) return Prepare(options, rootDir, false);

  std::vector<ScriptCommand> commands;
  if (!options.script.empty() && !ReadOperatorScript(options.script, &commands, &error)) {
    std::fprintf(stderr, "pxterm: %s\n", error.c_str());
    return 2;
  }
  DeviceMap devices;
  if (!MapDevices(options, rootDir, &devices)) return 2;
  // A check changes nothing on disk: it runs before any preparing.
  if (options.check) {
    return CheckDevices(devices, RootFolder(rootDir), RootFolder(DeliveredData(options)));
  }
  if (int status = Prepare(options, rootDir, true); status != 0) return status;

  SystemClock clock;
  std::unique_ptr<Window> window = OpenWindow(options, clock);
  if (!window) return 1;
  std::unique_ptr<SdlSpeaker> speaker;
  if (!options.headless) speaker = std::make_unique<SdlSpeaker>();

  AppSettings settings;
  settings.rootDir = rootDir;
  settings.usbDir = options.usbDir;
  settings.capsLockOn = options.capsLockOn;
  settings.deliveredDir = DeliveredData(options);
  auto app = std::make_unique<TerminalApp>(settings, *window, devices, speaker.get());
  OperatorScript script(*app, commands, !options.script.empty());
  app->operatorScript = &script;
  if (options.exitAfter > 0) script.EndAt(clock.Now() + options.exitAfter);
  window->SetLoopSource(&script);

  int status = app->Run();
  if (!options.screenshot.empty() && !WriteScreenshot(*window, options.screenshot)) {
    std::fprintf(stderr, "pxterm: cannot write the screenshot %s\n", options.screenshot.c_str());
    status = 1;
  }
  if (script.ExitStatus() >= 0) status = script.ExitStatus();
  if (!script.Problem().empty()) {
    std::fprintf(stderr, "pxterm: %s\n", script.Problem().c_str());
    status = 1;
  }
  // Leaving the kiosk: the logs are closed; the window goes before the shell starts.
  const bool left = app->left;
  app.reset();
  window.reset();
  if (left && !options.shellOnExit.empty()) StartCommandUnlessRunning(options.shellOnExit);
  return status;
}
