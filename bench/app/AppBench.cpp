// pxterm-bench-app: figures of the running terminal on the real clock.
//   idle PROGRAM ROOT WxH [sdl]
//                          runs PROGRAM for 12 s with two quiet pseudo-terminal hosts,
//                          headless or in an SDL window (a display is needed, e.g.
//                          xvfb-run), and prints its CPU use at rest in % of one core
//                          (target: at most 1 %) and its resident memory after start
//                          (target: under 60 MB)
//   throughput ROOT [S] [sdl]
//                          runs the terminal in this process for S seconds (default 10)
//                          with a program host writing without pause, once scrolling
//                          and once in place; prints the bytes per second read and
//                          drawn and the frames presented. With sdl the window is a
//                          shown SDL window (a display is needed, e.g. xvfb-run), so
//                          that presenting costs what it costs on a screen; without,
//                          the headless window.
//   flood ROOT HOST [sdl]  responsiveness while a program floods the session (HOST is
//                          bench/e2e/flood-host.py): during 20 MB of text a key typed
//                          every 10 ms reaches the program within 50 ms and setup
//                          opens within 100 ms; Ctrl+C ends `cat /dev/zero | tr` and the
//                          picture settles within 100 ms of the program's end. Exits 3
//                          when a figure misses its target.
//   logs ROOT              what the traffic logs cost the byte path: the time of one
//                          receive-log append (a step of 100 bytes, of 4 KB) and of
//                          the timing record's entry alone, which each append writes
//   present                the time one present of the whole window takes, headless
//                          and on an SDL window (when there is a display), at 640x480,
//                          800x600 and 1024x768: the cost of showing a scroll step or
//                          a jump scroll's frame
// ROOT must be prepared for the size (pxterm --prepare --root ROOT --size WxH; the
// throughput runs take 640x480).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sdl/SdlWindow.h"
#include "printing/TimingRecord.h"
#include "printing/TrafficLogs.h"
#include "setupdialog/SetupDialog.h"
#include "support/CountingOpener.h"

namespace pxterm {
namespace {

using Seconds = std::chrono::duration<double>;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kIdleRunMs = 12000;
constexpr double kIdleTargetPercent = 1.0;
constexpr double kMemoryTargetMb = 60.0;

double Elapsed(std::chrono::steady_clock::time_point since) {
  return Seconds(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds of a running process, all its threads, as the scheduler counts
// them (exact, unlike the clock-tick sampled user and system times); -1 when gone.
double ProcessCpuSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = ::opendir(tasks.c_str());
  if (folder == nullptr) return -1;
  double seconds = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    unsigned long long nanoseconds = 0;
    if (in >> nanoseconds) seconds += static_cast<double>(nanoseconds) / 1e9;
  }
  ::closedir(folder);
  return seconds;
}

// Resident memory of a running process in MB, from /proc; -1 when gone.
double ResidentMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      in >> kilobytes;
      return kilobytes / 1024.0;
    }
  }
  return -1;
}

double SelfCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Idle(const char* program, const char* root, const char* size, bool sdl) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    const std::string exitAfter = std::to_string(kIdleRunMs);
    // Without --headless the terminal opens its SDL window; the last argument ends
    // the list early then.
    ::execl(program, program, "--root", root, "--size", size, "--exit-after", exitAfter.c_str(),
            "--com1", "pty:exec sleep 60", "--com2", "pty:exec sleep 60",
            sdl ? static_cast<char*>(nullptr) : "--headless", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // At rest: from 3 s (start-up, glyph loading and the quiet before resting done)
  // to 11 s.
  auto sampleAt = [&](double when) {
    while (Elapsed(start) < when) ::usleep(10000);
    return std::make_pair(Elapsed(start), ProcessCpuSeconds(pid));
  };
  const auto first = sampleAt(3.0);
  const double resident = ResidentMegabytes(pid);
  const auto last = sampleAt(11.0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first.second < 0 || last.second < 0) {
    std::fprintf(stderr, "idle: the terminal did not run to its end (status %d)\n", status);
    return 1;
  }
  const double percent = 100.0 * (last.second - first.second) / (last.first - first.first);
  std::printf("at rest, %s window %s: %.2f %% of a core from 3 s to 11 s (target <= %.0f %%); "
              "%.1f MB resident after start (target < %.0f MB)\n",
              sdl ? "SDL" : "headless", size, percent, kIdleTargetPercent, resident, kMemoryTargetMb);
  return percent <= kIdleTargetPercent && resident < kMemoryTargetMb ? 0 : 3;
}

using testing::CountingDevice;
using testing::CountingOpener;

constexpr const char* kLine = "The quick brown fox jumps over the lazy dog 0123456789 <>[]{}";

// The window of a run: headless, or shown through SDL; null when SDL has no display.
std::unique_ptr<Window> MakeWindow(Clock& clock, bool sdl) {
  if (!sdl) return std::make_unique<HeadlessWindow>(clock, kWidth, kHeight);
  SdlWindowOptions options;
  options.clientWidth = kWidth;
  options.clientHeight = kHeight;
  return SdlWindow::Create(clock, options);
}

// One run of a host writing kLine without pause: as scrolling lines, or each time
// at the top of the screen (cursor home first), so that nothing scrolls.
int Throughput(const char* root, double seconds, bool scrolling, bool sdl) {
  CountingOpener opener;
  DeviceSpec host;
  host.kind = DeviceSpec::Kind::Pty;
  host.command = std::string("exec yes '") + (scrolling ? "" : "\x1b[H") + kLine + "'";
  opener.map.SetSpec(DeviceName::Com1, host);
  opener.map.SetSpec(DeviceName::Com2, DeviceSpec{});
  SystemClock clock;
  const std::unique_ptr<Window> shown = MakeWindow(clock, sdl);
  if (!shown) {
    std::fprintf(stderr, "throughput: no SDL window (is there a display?)\n");
    return 1;
  }
  Window& window = *shown;
  AppSettings settings;
  settings.rootDir = root;
  TerminalApp app(settings, window, opener, nullptr);
  app.Open();
  window.RunFor(1000);  // start-up and glyph loading
  if (!opener.com1) {
    std::fprintf(stderr, "throughput: the host did not open\n");
    return 1;
  }
  CountingDevice& line = *opener.com1;
  const std::size_t bytes0 = line.bytesRead;
  const long long steps0 = line.steps;
  const int frames0 = window.PresentCount();
  const double cpu0 = SelfCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  window.RunFor(static_cast<std::uint32_t>(seconds * 1000));
  const double wall = Elapsed(start);
  const double cpuMs = 1000.0 * (SelfCpuSeconds() - cpu0);
  const double rate = static_cast<double>(line.bytesRead - bytes0) / wall;
  const double steps = static_cast<double>(line.steps - steps0);
  const double stepMs = 1000.0 * wall / steps;
  const bool drawn = ScreenText(app.sessions[0]).find(kLine) != std::string::npos;
  std::printf("throughput, %s window, %s: %.2f MB/s received and drawn over %.1f s; %.3f ms per "
              "receive step of which %.3f ms CPU, %.0f frames/s presented%s\n",
              sdl ? "SDL" : "headless", scrolling ? "scrolling lines" : "lines written in place",
              rate / 1e6, wall, stepMs, cpuMs / steps, (window.PresentCount() - frames0) / wall,
              drawn ? "" : " (screen NOT showing the text)");
  return drawn ? 0 : 1;
}

// --- Responsiveness while a program floods the session ---

constexpr double kKeyTargetMs = 50, kSetupTargetMs = 100, kSettleTargetMs = 100;

double MonotonicSeconds() {
  return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the flood host noted: the arrival of each byte it read, and the end.
struct HostLog {
  std::vector<double> keys;
  double end = 0;
};
HostLog ReadHostLog(const std::string& path) {
  HostLog log;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "key") {
      int byte = 0;
      double when = 0;
      if (words >> byte >> when) log.keys.push_back(when);
    } else if (kind == "end") {
      words >> log.end;
    }
  }
  return log;
}

// Polled on every pass of the loop, in the setup dialog's too: notes when setup
// opened and leaves it at once without saving.
class SetupProbe : public LoopSource {
 public:
  SetupProbe(TerminalApp& app, Window& window) : app_(app), window_(window) {}
  Tick Poll(Tick now) override {
    if (app_.frame.openSetup != nullptr && openedAt == 0) {
      openedAt = MonotonicSeconds();
      window_.EndModal(kSetupDiscard);
    }
    return now + 1;
  }
  double openedAt = 0;

 private:
  TerminalApp& app_;
  Window& window_;
};

struct FloodRun {
  CountingOpener opener;
  SystemClock clock;
  std::unique_ptr<Window> window;
  std::unique_ptr<TerminalApp> app;
  std::string log;
};

bool StartFlood(FloodRun& run, const char* root, const char* host, const char* mode, bool sdl) {
  run.log = std::string(root) + "/flood-host-" + mode + ".log";
  std::remove(run.log.c_str());
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Pty;
  spec.command = std::string("exec python3 '") + host + "' '" + run.log + "' " + mode;
  run.opener.map.SetSpec(DeviceName::Com1, spec);
  run.opener.map.SetSpec(DeviceName::Com2, DeviceSpec{});
  run.window = MakeWindow(run.clock, sdl);
  if (!run.window) {
    std::fprintf(stderr, "flood: no SDL window (is there a display?)\n");
    return false;
  }
  AppSettings settings;
  settings.rootDir = root;
  run.app = std::make_unique<TerminalApp>(settings, *run.window, run.opener, nullptr);
  run.app->Open();
  run.window->RunFor(1000);  // start-up and glyph loading
  if (run.opener.com1 != nullptr) return true;
  std::fprintf(stderr, "flood: the host did not open\n");
  return false;
}

void PressKey(Window& window, const char* name) {
  window.PostKey(KeyByName(name), true);
  window.PostKey(KeyByName(name), false);
}

void PressWithCtrl(Window& window, const char* name) {
  window.PostKey(KeyByName("LeftCtrl"), true);
  PressKey(window, name);
  window.PostKey(KeyByName("LeftCtrl"), false);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// 20 MB of text: a key every 20 ms, timed to the program's read; setup opened
// once on the way.
int FloodKeysAndSetup(const char* root, const char* host, bool sdl) {
  FloodRun run;
  if (!StartFlood(run, root, host, "text", sdl)) return 1;
  Window& window = *run.window;
  SetupProbe probe(*run.app, window);
  window.SetLoopSource(&probe);
  std::vector<double> sent;
  double setupAsked = 0;
  PressKey(window, "g");  // the host starts its flood
  window.RunFor(20);
  const double start = MonotonicSeconds();
  const std::size_t bytes0 = run.opener.com1->bytesRead;
  while (ReadHostLog(run.log).end == 0 && MonotonicSeconds() - start < 60) {
    if (sent.size() == 3 && setupAsked == 0) {
      setupAsked = MonotonicSeconds();
      PressWithCtrl(window, "ScrollLock");
    } else {
      sent.push_back(MonotonicSeconds());
      PressKey(window, "a");
    }
    window.RunFor(10);
  }
  const double flooded = MonotonicSeconds() - start;
  const double rate = static_cast<double>(run.opener.com1->bytesRead - bytes0) / flooded / 1e6;
  window.RunFor(300);
  window.SetLoopSource(nullptr);
  const HostLog log = ReadHostLog(run.log);
  std::vector<double> latencies;
  for (std::size_t i = 0; i < sent.size() && i < log.keys.size(); ++i) {
    latencies.push_back(1000.0 * (log.keys[i] - sent[i]));
  }
  const double worst = latencies.empty() ? 1e9 : *std::max_element(latencies.begin(), latencies.end());
  const double setupMs = probe.openedAt > 0 ? 1000.0 * (probe.openedAt - setupAsked) : 1e9;
  const bool keysOk = latencies.size() == sent.size() && !sent.empty() && worst <= kKeyTargetMs;
  const bool setupOk = setupMs <= kSetupTargetMs;
  std::printf("flood, %s window: %.1f MB/s for %.1f s; %zu of %zu keys reached the program, median "
              "%.1f ms, slowest %.1f ms (target <= %.0f ms): %s; setup opened in %.1f ms (target "
              "<= %.0f ms): %s\n",
              sdl ? "SDL" : "headless", rate, flooded, latencies.size(), sent.size(),
              Median(latencies), worst, kKeyTargetMs, keysOk ? "met" : "MISSED", setupMs,
              kSetupTargetMs, setupOk ? "met" : "MISSED");
  return keysOk && setupOk ? 0 : 3;
}

// cat /dev/zero | tr: Ctrl+C after 2 s; the last present after the program's end
// is when the picture settled.
int FloodInterrupt(const char* root, const char* host, bool sdl) {
  FloodRun run;
  if (!StartFlood(run, root, host, "zeros", sdl)) return 1;
  Window& window = *run.window;
  window.RunFor(2000);
  // The blink phase held, so that only the host's text changes the picture.
  run.app->display.blinkDue = DeadlineAfter(run.clock.Now(), 1u << 30);
  PressWithCtrl(window, "c");
  double lastPresent = 0;
  const double asked = MonotonicSeconds();
  while (MonotonicSeconds() - asked < 2.0) {
    const int before = window.PresentCount();
    window.RunFor(1);
    if (window.PresentCount() != before) lastPresent = MonotonicSeconds();
  }
  const double end = ReadHostLog(run.log).end;
  const double settleMs = 1000.0 * (lastPresent - end);
  const bool ok = end > 0 && settleMs <= kSettleTargetMs;
  std::printf("flood, %s window: Ctrl+C ended the program %.1f ms after the key; the picture settled "
              "%.1f ms after the program's end (target <= %.0f ms): %s\n",
              sdl ? "SDL" : "headless", 1000.0 * (end - asked), settleMs, kSettleTargetMs,
              ok ? "met" : "MISSED");
  return ok ? 0 : 3;
}

// Microseconds per receive-log append and per timing entry, on the real disk.
int LogCost(const char* root) {
  constexpr int kAppends = 20000;
  SystemClock clock;
  RootFolder folder(root);
  std::string bytes(4096, 'x');
  for (int size : {100, 4096}) {
    TrafficLogs logs(folder, clock);
    logs.OpenAtStartup();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kAppends; ++i) logs.AppendReceived(0, bytes.data(), size);
    const double us = 1e6 * Elapsed(start) / kAppends;
    logs.WritePendingAndClose();
    std::printf("logs: a receive-log append of %d bytes with its timing entry: %.2f us\n", size, us);
  }
  TimingRecord record;
  if (!record.Open(folder, "\\Hard Disk\\PXTERM\\logs\\Tbench.txt", clock.Local(), clock.Now(), "R", "W")) {
    std::fprintf(stderr, "logs: cannot write in %s\n", root);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kAppends; ++i) record.Received(clock.Now(), 4096);
  std::printf("logs: the timing entry alone: %.3f us\n", 1e6 * Elapsed(start) / kAppends);
  record.Close(clock.Now());
  DeleteFile(folder, "\\Hard Disk\\PXTERM\\logs\\Tbench.txt");
  return 0;
}

// Microseconds per present of a window of that size, headless and through SDL.
int PresentCost() {
  constexpr int kPresents = 500;
  const struct { int width, height; } sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
  SystemClock clock;
  for (const auto& size : sizes) {
    for (bool sdl : {false, true}) {
      std::unique_ptr<Window> window;
      if (sdl) {
        SdlWindowOptions options;
        options.clientWidth = size.width;
        options.clientHeight = size.height;
        window = SdlWindow::Create(clock, options);
      } else {
        window = std::make_unique<HeadlessWindow>(clock, size.width, size.height);
      }
      if (!window) {
        std::printf("present %dx%d, SDL window: no display\n", size.width, size.height);
        continue;
      }
      Surface& surface = window->WindowSurface();
      surface.Fill(Rgb(0, 0, 255));
      const Rect whole{0, 0, surface.Width(), surface.Height()};
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kPresents; ++i) {
        surface.NoteChanged(whole);  // the whole window each time, as a jump scroll's frame
        window->Present();
      }
      const double us = 1e6 * Elapsed(start) / kPresents;
      std::printf("present %dx%d, %s window: %.0f us (a scroll step at the panel's speeds pauses 2000 us)\n", size.width,
                  size.height, sdl ? "SDL" : "headless", us);
    }
  }
  return 0;
}

}  // namespace
}  // namespace pxterm

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "idle") == 0) {
    const bool sdl = argc >= 6 && std::strcmp(argv[5], "sdl") == 0;
    return pxterm::Idle(argv[2], argv[3], argv[4], sdl);
  }
  if (argc >= 3 && std::strcmp(argv[1], "throughput") == 0) {
    const double seconds = argc >= 4 ? std::atof(argv[3]) : 10.0;
    const bool sdl = argc >= 5 && std::strcmp(argv[4], "sdl") == 0;
    const int scrolling = pxterm::Throughput(argv[2], seconds, true, sdl);
    const int inPlace = pxterm::Throughput(argv[2], seconds, false, sdl);
    return scrolling != 0 ? scrolling : inPlace;
  }
  if (argc >= 2 && std::strcmp(argv[1], "present") == 0) return pxterm::PresentCost();
  if (argc >= 3 && std::strcmp(argv[1], "logs") == 0) return pxterm::LogCost(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "flood") == 0) {
    const bool sdl = argc >= 5 && std::strcmp(argv[4], "sdl") == 0;
    const int keys = pxterm::FloodKeysAndSetup(argv[2], argv[3], sdl);
    const int interrupt = pxterm::FloodInterrupt(argv[2], argv[3], sdl);
    return keys != 0 ? keys : interrupt;
  }
  std::fprintf(stderr, "usage: pxterm-bench-app idle PROGRAM ROOT WxH [sdl] | throughput ROOT [SECONDS] [sdl] | "
                       "present | flood ROOT HOST [sdl] | logs ROOT\n");
  return 2;
}
