// pxterm-replay: feeds bytes to one emulated session, exactly as the receive pump
// hands them to the parser, and prints the page, the state as JSON, or the
// parser's throughput. Bad usage: one line on standard error, exit status 2.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ReplayInput.h"
#include "ReplayOptions.h"
#include "ReplaySetup.h"
#include "StateWriters.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"

namespace {

using namespace pxterm;

constexpr std::size_t kSpanLimit = 1 << 16;  // bytes handed over at once

int BadUsage(const std::string& problem) {
  std::fprintf(stderr, "pxterm-replay: %s\n", problem.c_str());
  return 2;
}

// Hands the session what it takes of one span, as the receive pump does; the
// pause after a paced scroll is the pump's, so the tool goes straight on.
std::size_t FeedSpan(Session& session, const std::uint8_t* bytes, std::size_t size) {
  const int span = size < kSpanLimit ? static_cast<int>(size) : static_cast<int>(kSpanLimit);
  return static_cast<std::size_t>(session.ProcessBytes(bytes, span).taken);
}

// Feeds the input K times; returns the seconds spent in the parser alone.
double Feed(Session& session, const std::string& input, long repeat) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  std::size_t size = input.size();
  auto start = std::chrono::steady_clock::now();
  for (long pass = 0; pass < repeat; ++pass) {
    for (std::size_t i = 0; i < size;) i += FeedSpan(session, bytes + i, size - i);
  }
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

void PrintBench(double bytes, double seconds) {
  std::printf("bytes %.0f seconds %.6f MBps %.2f\n", bytes, seconds,
              seconds > 0 ? bytes / seconds / 1e6 : 0.0);
}

// The callouts for --bench: the recorder's answers without its text lines, so
// the time measured is the session's own and no memory grows with the input.
class QuietCallouts : public SessionCallouts {
 public:
  void WriteToPort(int, const char*, int) override {}
  void LogTransmitted(int, const char*, int) override {}
  void PrintRows(int, int, int) override {}
  bool ScrollPaint(int, int, int, int) override { return true; }
  void FastBlank(int, int, int) override {}
  void RingBell(int) override {}
  void ResetTerminal(int) override {}
  void ResetView(int) override {}
  bool PrinterReady(int) override { return true; }
};

ReplayCalls CollectCalls(const RecordingCallouts& recorder) {
  ReplayCalls calls;
  calls.replies = recorder.replies;
  calls.printed = recorder.prints;
  calls.bells = recorder.bells;
  calls.resetRequested = recorder.resets > 0;
  return calls;
}

}  // namespace

int main(int argc, char** argv) {
  ReplayOptions options;
  std::string error;
  if (!ParseReplayOptions(argc, argv, &options, &error)) return BadUsage(error);
  if (options.help) {
    std::fputs(ReplayUsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("pxterm-replay %s\n", PXTERM_VERSION);
    return 0;
  }
  std::string input;
  if (!GatherReplayInput(options, &input, &error)) return BadUsage(error);

  // The tables and the session are large; they live on the heap, not the stack.
  auto parameters = std::make_unique<ParameterSet>();
  auto tabs = std::make_unique<TabStopTable>();
  if (!PrepareReplaySettings(options, parameters.get(), tabs.get(), &error)) {
    return BadUsage(error);
  }
  auto recorder = std::make_unique<RecordingCallouts>();
  QuietCallouts quiet;
  SessionCallouts* callouts = options.format == OutputFormat::Bench
                                  ? static_cast<SessionCallouts*>(&quiet)
                                  : recorder.get();
  auto session = std::make_unique<Session>();
  session->Bind(0, parameters->Set(0), tabs->Row(0), callouts);
  session->Initialise();
  session->Reset();

  double seconds = Feed(*session, input, options.repeat);
  switch (options.format) {
    case OutputFormat::Bench:
      PrintBench(static_cast<double>(input.size()) * static_cast<double>(options.repeat), seconds);
      break;
    case OutputFormat::Json:
      std::fputs(StateJson(*session, CollectCalls(*recorder)).c_str(), stdout);
      break;
    case OutputFormat::Screen:
      std::fputs(ScreenText(*session).c_str(), stdout);
      break;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
