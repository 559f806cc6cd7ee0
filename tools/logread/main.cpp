// pxterm-log: prints a session's traffic logs for a person, with the time of every
// line from the timing record beside them: received and sent interleaved, as text
// (control sequences as escapes, or taken out), as a hex dump, or as the screen
// stood at a given time. Bad usage: one line on standard error, exit status 2.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "LogPrinter.h"
#include "ReplaySetup.h"
#include "TimedLog.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/ScreenText.h"
#include "emulation/Session.h"
#include "platform/Files.h"
#include "printing/TimingRecord.h"

namespace {

using namespace pxterm;

constexpr const char kUsage[] =
    "Usage: pxterm-log [options] LOG [LOG]\n"
    "Prints the traffic logs of one session (its receive log R..., its transmit log W...,\n"
    "or both) with the time of every line, from the timing record T... beside them.\n"
    "Lines received are marked <, lines sent >; both logs interleave in time order.\n"
    "  --since-start    times since the start (+12.345) instead of the local time\n"
    "  --strip          control sequences taken out (else shown as \\e[1m ...)\n"
    "  --hex            a hex dump of every run of bytes, with its offset in its log\n"
    "  --screen WHEN    the session's screen as it stood at WHEN (+SECONDS since the\n"
    "                   start, or a local time 2027-01-02T17:23:45.5 or 17:23:45.5)\n"
    "  --timing FILE    the timing record, when it is not beside the logs\n"
    "  --settings FILE  the settings the screen starts from (else the factory ones)\n"
    "  --help           this text; --version the version\n";

// An empty path means not given. The screen flag is kept apart from its time, so an empty WHEN
// still reaches ParseWhen and is refused there.
struct LogOptions {
  std::string receivePath, sendPath, timingPath, settingsPath, when;
  bool sinceStart = false, strip = false, hex = false, screen = false, help = false, version = false;
};

// Returns the exit status, so that callers can report and leave in one statement. Unreadable files
// and records end here too.
int BadUsage(const std::string& problem) {
  std::fprintf(stderr, "pxterm-log: %s\n", problem.c_str());
  return 2;
}

// A path ending in a slash gives an empty name, which TakeLog allows for.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A log is told by its name: R… received, W… sent.
bool TakeLog(const std::string& path, LogOptions* options, std::string* error) {
  const char first = BaseName(path).empty() ? '\0' : BaseName(path)[0];
  // The timing slot only stands for "neither R nor W": it is recognised by its address below and
  // is not written here.
  std::string& slot = first == 'R' || first == 'r' ? options->receivePath
                      : first == 'W' || first == 'w' ? options->sendPath
                                                     : options->timingPath;
  if (&slot == &options->timingPath || !slot.empty()) {
    *error = path + " is not a receive (R...) or transmit (W...) log, or a second one";
    return false;
  }
  slot = path;
  return true;
}

bool ParseOptions(int argc, char** argv, LogOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option or a log.
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    if (arg == "--since-start") options->sinceStart = true;
    else if (arg == "--strip") options->strip = true;
    else if (arg == "--hex") options->hex = true;
    else if (arg == "--help") options->help = true;
    else if (arg == "--version") options->version = true;
    else if (arg == "--screen") { if (!value(&options->when)) return false; options->screen = true; }
    else if (arg == "--timing") { if (!value(&options->timingPath)) return false; }
    else if (arg == "--settings") { if (!value(&options->settingsPath)) return false; }
    else if (arg.size() > 1 && arg[0] == '-') { *error = "unknown option " + arg; return false; }
    else if (!TakeLog(arg, options, error)) return false;
  }
  // Help and version need no log, so they skip the checks below; a bad argument anywhere on the
  // line is still reported first.
  if (options->help || options->version) return true;
  if (options->receivePath.empty() && options->sendPath.empty()) {
    *error = "no log given (see --help)";
    return false;
  }
  // The flags add up as 0 or 1 each, so a sum above 1 means two forms were asked for.
  if (options->hex + options->strip + options->screen > 1) {
    *error = "--hex, --strip and --screen are forms of their own: give one";
    return false;
  }
  // PrintScreen feeds the session received bytes only.
  if (options->screen && options->receivePath.empty()) {
    *error = "--screen needs the receive log";
    return false;
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  // A log that was not given reads as empty, which ReadTimedLog takes as a stream to drop, not as
  // an error.
  if (path.empty()) return true;
  File file = File::OpenReadPath(path);
  if (!file.IsOpen()) {
    *error = "cannot read " + path;
    return false;
  }
  char block[65536];
  while (std::size_t count = file.Read(block, sizeof block)) bytes->append(block, count);
  return true;
}

// Beside the first log given, named after it.
std::string RecordBeside(const LogOptions& options) {
  // The receive log decides when both are given, even if the two lie in different folders.
  const std::string& log = !options.receivePath.empty() ? options.receivePath : options.sendPath;
  const std::string name = TimingRecordName(BaseName(log));
  // The path without its base name keeps the slash: "logs/R1" leaves "logs/". A bare name leaves
  // nothing, so the record is looked for in the current folder.
  return log.substr(0, log.size() - BaseName(log).size()) + name;
}

// Rebuilds the screen by playing the received bytes into a fresh session from the first run on,
// since what a byte does depends on those before it. Settings come from --settings, or from what
// PrepareReplaySettings provides when that path is empty.
int PrintScreen(const TimedLog& log, const LogOptions& options) {
  std::int64_t until = 0;
  if (!ParseWhen(options.when, log.start, &until)) return BadUsage("--screen wants +SECONDS or a time, not " + options.when);
  ReplayOptions replay;
  replay.settingsPath = options.settingsPath;
  auto parameters = std::make_unique<ParameterSet>();
  auto tabs = std::make_unique<TabStopTable>();
  std::string error;
  if (!PrepareReplaySettings(replay, parameters.get(), tabs.get(), &error)) return BadUsage(error);
  RecordingCallouts callouts;
  // Created after the parameters, tabs and callouts it is bound to, so it is destroyed before
  // them.
  auto session = std::make_unique<Session>();
  session->Bind(0, parameters->Set(0), tabs->Row(0), &callouts);
  session->Initialise();
  session->Reset();
  for (const TimedRun& run : log.runs) {
    // Runs are in time order, so the first later one ends the replay. A run at exactly WHEN still
    // counts, and is played whole; a WHEN before the start leaves the screen as after the reset.
    if (run.atMs > until) break;
    if (run.stream != Stream::Received) continue;
    for (std::size_t i = run.offset; i < run.offset + run.size; ++i) {
      // The cast keeps bytes from 0x80 up as 128 to 255 where char is signed. The index stays
      // inside the log because ReadTimedLog cut the runs to it.
      session->ProcessChar(static_cast<std::uint8_t>(log.received[i]));
    }
  }
  std::fputs(ScreenText(*session).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  LogOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) return BadUsage(error);
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("pxterm-log %s\n", PXTERM_VERSION);
    return 0;
  }
  // Must follow ParseOptions, which has made sure that at least one log path is there to derive
  // the name from.
  if (options.timingPath.empty()) options.timingPath = RecordBeside(options);
  std::string record, received, sent;
  // Stops at the first file that cannot be read, and the error names it.
  if (!ReadWhole(options.timingPath, &record, &error) ||
      !ReadWhole(options.receivePath, &received, &error) ||
      !ReadWhole(options.sendPath, &sent, &error)) {
    return BadUsage(error);
  }
  TimedLog log;
  // The strings are moved into the log; from here on the bytes are reached through it.
  if (!ReadTimedLog(record, std::move(received), std::move(sent), &log, &error)) {
    // The reader's message gives at most a line number, so the file's name is put before it.
    return BadUsage(options.timingPath + ": " + error);
  }
  if (options.screen) return PrintScreen(log, options);
  const PrintStyle style{options.sinceStart, options.strip};
  std::fputs((options.hex ? PrintHex(log, style) : PrintLines(log, style)).c_str(), stdout);
  // Output is buffered, so a full disk may show only at the flush; that gives status 1, apart from
  // the 2 of bad usage.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
