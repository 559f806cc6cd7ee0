// Device specs from the command line, the none handle, printer files and FIFOs and
// the loop-back device's switches.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/devices/DeviceMap.h"
#include "platform/devices/FileDevice.h"
#include "platform/devices/LoopbackDevice.h"

namespace pxterm {
namespace {

// Follows a device from its command-line text to its use: ParseDeviceSpec turns the text into a
// DeviceSpec, DeviceMap keeps a spec for each name and opens the device on request, and the tests
// then drive it through the common Device calls. Files and FIFOs are real ones in the temporary
// directory, while LoopbackDevice keeps what is written in memory for inspection. The FIFO test
// depends on its order: no reader, then a reader that stops reading, then a reader that has gone.
TEST(ParseDeviceSpec, Table) {
  using K = DeviceSpec::Kind;
  // The device name takes part in the decision: "file:" with a path is accepted for Lpt1 and
  // refused for Com2. "pty" alone is complete, but "pty:" promises a command and fails without
  // one. The words are case-sensitive, so "None" is refused.
  struct Case { std::string text; DeviceName name; bool ok; K kind; std::string path, command; };
  const Case cases[] = {
      {"none", DeviceName::Com1, true, K::None, "", ""},
      {"pty", DeviceName::Com2, true, K::Pty, "", ""},
      {"pty:top -d 1", DeviceName::Com1, true, K::Pty, "", "top -d 1"},
      {"pty:", DeviceName::Com1, false, K::None, "", ""},
      {"/dev/ttyS0", DeviceName::Com1, true, K::Serial, "/dev/ttyS0", ""},
      {"/dev/ttyUSB0", DeviceName::Lpt1, true, K::Serial, "/dev/ttyUSB0", ""},
      {"file:out/printer.txt", DeviceName::Lpt1, true, K::File, "out/printer.txt", ""},
      {"file:printer.txt", DeviceName::Com2, false, K::None, "", ""},
      {"file:", DeviceName::Lpt1, false, K::None, "", ""},
      {"ttyS0", DeviceName::Com1, false, K::None, "", ""},
      {"", DeviceName::Com1, false, K::None, "", ""},
      {"None", DeviceName::Com1, false, K::None, "", ""},
  };
  for (const Case& c : cases) {
    DeviceSpec spec;
    std::string error;
    EXPECT_EQ(ParseDeviceSpec(c.text, c.name, &spec, &error), c.ok) << c.text;
    if (!c.ok) {
      // The message must quote the refused text so the user can find it. For the empty text this
      // holds for any message, as an empty string is found at position 0.
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
      // The spec is compared only after a successful parse; nothing is expected of it after a
      // failure.
      continue;
    }
    EXPECT_EQ(spec.kind, c.kind) << c.text;
    EXPECT_EQ(spec.path, c.path) << c.text;
    EXPECT_EQ(spec.command, c.command) << c.text;
  }
}

TEST(DeviceMap, OpensOnceAndNoneIsNoDevice) {
  DeviceMap map;
  DeviceSpec none;
  // A spec left at its defaults means no device, for which Open returns null.
  map.SetSpec(DeviceName::Com1, none);
  EXPECT_EQ(map.Open(DeviceName::Com1), nullptr);
  DeviceSpec missing{DeviceSpec::Kind::Serial, "/nonexistent/ttyS9", ""};
  map.SetSpec(DeviceName::Com2, missing);
  map.SayProblems(false);
  Device* line = map.Open(DeviceName::Com2);
  // IsOpenDevice accepts null as well as a closed device, so the test doesn't depend on which of
  // them a failed open returns.
  EXPECT_FALSE(IsOpenDevice(line));
  // A second Open must hand back the first result instead of trying the path again.
  EXPECT_EQ(map.Open(DeviceName::Com2), line);
  EXPECT_EQ(map.Problem(DeviceName::Com2), "no such device");
  EXPECT_EQ(map.Spec(DeviceName::Com2).path, "/nonexistent/ttyS9");
  // The defaults: both host lines the login shell in a pseudo-terminal, no printer.
  DeviceMap defaults;
  EXPECT_EQ(defaults.Spec(DeviceName::Com1).kind, DeviceSpec::Kind::Pty);
  EXPECT_EQ(defaults.Spec(DeviceName::Com2).kind, DeviceSpec::Kind::Pty);
  EXPECT_EQ(defaults.Spec(DeviceName::Lpt1).kind, DeviceSpec::Kind::None);
}

// The process id keeps test programs running at the same time apart. Within one process the same
// name gives the same path, so each use has its own prefix.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + std::to_string(::getpid());
}

TEST(FileDevice, AppendsOwnerOnlyAndIsAlwaysReady) {
  const std::string path = TempPath("pxterm-printer-");
  {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the device opens the file.
    std::ofstream(path) << "before\n";
  }
  ::chmod(path.c_str(), 0644);
  DeviceMap map;
  map.SetSpec(DeviceName::Lpt1, DeviceSpec{DeviceSpec::Kind::File, path, ""});
  Device* printer = map.Open(DeviceName::Lpt1);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(map.Open(DeviceName::Lpt1), printer);
  EXPECT_EQ(printer->Write("page\f", 5), 5);
  // Starts at -1 so that the 0 must have been stored by the call.
  int queued = -1;
  EXPECT_TRUE(printer->QueryStatus(&queued));
  EXPECT_EQ(queued, 0);
  ModemStatus modem;
  EXPECT_TRUE(printer->GetModemStatus(&modem));
  EXPECT_TRUE(modem.dsr);
  LineState state;
  state.dsrOutputFlow = true;
  // An odd value that no default is likely to have: getting 1234 back shows that the state was
  // kept, although a file has no line to apply it to.
  state.speed = 1234;
  EXPECT_TRUE(printer->SetLineState(state));
  LineState back;
  EXPECT_TRUE(printer->GetLineState(&back));
  EXPECT_TRUE(back.dsrOutputFlow);
  EXPECT_EQ(back.speed, 1234u);
  char buffer[4];
  EXPECT_EQ(printer->Read(buffer, 4), 0);
  std::stringstream content;
  content << std::ifstream(path).rdbuf();
  // Read while the device is still open, so written bytes must reach the file without a Close. The
  // old line in front shows that opening appends rather than truncates.
  EXPECT_EQ(content.str(), "before\npage\f");
  std::remove(path.c_str());

  const std::string fresh = TempPath("pxterm-fresh-");
  auto created = FileDevice::Open(fresh);
  ASSERT_NE(created, nullptr);
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  // The mask 077 covers the group and other bits; all of them must be off in a newly created file.
  EXPECT_EQ(info.st_mode & 077, 0u);
  std::remove(fresh.c_str());
}

// Milliseconds a call takes.
template <typename Call>
long long Milliseconds(Call call) {
  // The steady clock is used because a change of the system time can't distort the measured span.
  const auto start = std::chrono::steady_clock::now();
  call();
  const auto spent = std::chrono::steady_clock::now() - start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
}

// A spooler's FIFO: opening never waits for a reader, a write never waits longer than
// its time-outs, and a FIFO without a reader is said on standard error (naming it)
// once per stretch without one, taking nothing until a reader comes.
TEST(FileDevice, FifoNeverBlocksAndAMissingReaderIsSaid) {
  const std::string path = TempPath("pxterm-fifo-");
  // mkfifo fails if the name exists, so a leftover from an earlier run with the same process id
  // has to go first.
  std::remove(path.c_str());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ::testing::internal::CaptureStderr();
  auto printer = FileDevice::Open(path);
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(printer->IsOpen());
  // The device counts as open without a reader, yet takes nothing: 0 tells the caller that the
  // bytes are still its own to send.
  EXPECT_EQ(printer->Write("lost", 4), 0);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(path), std::string::npos) << said;
  // The only newline is the last character, so opening and the failed write together produced one
  // line.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;

  // A reader that takes the first page, then stops reading while the pipe is full.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The same device object starts working once a reader exists; it needs no reopening by the
  // caller.
  ASSERT_EQ(printer->Write("page", 4), 4);
  char page[8] = {};
  EXPECT_EQ(::read(reader, page, sizeof page), 4);
  DeviceTimeouts timeouts;
  timeouts.writeMultiplier = 1;
  timeouts.writeConstant = 2;
  ASSERT_TRUE(printer->SetTimeouts(timeouts));
  const std::string block(64, 'x');
  // Fills the pipe, which nobody empties now, until a block is no longer taken whole. Without this
  // the next write would simply succeed and test no waiting.
  while (printer->Write(block.data(), 64) == 64) {
  }
  // The bound is far above the small time-outs set, leaving room for a slow machine while still
  // catching a write that blocks.
  EXPECT_LT(Milliseconds([&] { EXPECT_EQ(printer->Write("y", 1), 0); }), 500);

  // The reader goes away: no signal ends the program, the write fails and is said.
  ::close(reader);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(printer->Write("z", 1), 0);
  // The second failure belongs to the same stretch without a reader and must add no further line.
  // The earlier message doesn't silence this one, since a reader came in between.
  EXPECT_EQ(printer->Write("z", 1), 0);
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(path), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
  printer->Close();
  EXPECT_FALSE(printer->IsOpen());
  std::remove(path.c_str());
}

TEST(Device, ClosedDeviceIsTheNoneHandle) {
  LoopbackDevice device;
  // Input is waiting before the close, so the 0 from Read below is due to the closed state and not
  // to an empty queue.
  device.Receive("abc");
  device.Close();
  char buffer[4];
  // Starts at 7 to show that QueryStatus clears the count even when it fails.
  int queued = 7;
  LineState state;
  DeviceTimeouts timeouts;
  ModemStatus modem;
  EXPECT_EQ(device.Read(buffer, 4), 0);
  EXPECT_EQ(device.Write("x", 1), 0);
  EXPECT_FALSE(device.QueryStatus(&queued));
  EXPECT_EQ(queued, 0);
  EXPECT_FALSE(device.GetLineState(&state));
  EXPECT_FALSE(device.SetLineState(state));
  EXPECT_FALSE(device.GetTimeouts(&timeouts));
  EXPECT_FALSE(device.SetTimeouts(timeouts));
  EXPECT_FALSE(device.SetDtr(true));
  EXPECT_FALSE(device.SetBreak(true));
  EXPECT_FALSE(device.GetModemStatus(&modem));
  // The refused calls must leave no record either, or a test could mistake them for real output.
  EXPECT_TRUE(device.writes.empty());
  EXPECT_TRUE(device.events.empty());
  EXPECT_FALSE(IsOpenDevice(&device));
  EXPECT_FALSE(IsOpenDevice(nullptr));
}

TEST(LoopbackDevice, ShortWritesAndOneChunkPerWrite) {
  LoopbackDevice device;
  // The limit of 2 takes "ab" from "abcd" and drops the rest, which a caller would have to send
  // again; -1 lifts the limit. Each write stays a separate entry in writes, and Written joins them
  // to "abef".
  device.writeLimit = 2;
  EXPECT_EQ(device.Write("abcd", 4), 2);
  device.writeLimit = -1;
  EXPECT_EQ(device.Write("ef", 2), 2);
  EXPECT_EQ(device.writes, (std::vector<std::string>{"ab", "ef"}));
  EXPECT_EQ(device.Written(), "abef");
}

}  // namespace
}  // namespace pxterm
