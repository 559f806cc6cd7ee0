// The host ports: the three devices and the routing of sessions and printer onto
// them, line settings, the watch over lines that go away and come back, the
// receive pump with its flow control, and the transmit path with break and the
// exit-code matcher. One instance per terminal; it holds the device handles but
// the device opener owns the devices.
#pragma once

#include <cstdint>

#include "emulation/ActiveSession.h"
#include "platform/Clock.h"
#include "platform/devices/DeviceOpener.h"
#include "ports/PortsServices.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class Session;

constexpr std::uint8_t kXon = 17;
constexpr std::uint8_t kXoff = 19;
constexpr int kReceiveLimit = 100;      // bytes read per session per tick
constexpr int kExitCodeChars = 7;
constexpr int kXonRepeatMilliseconds = 15000;
constexpr std::uint32_t kDeviceWatchMilliseconds = 1000;  // how often lost lines are tried

// The devices in the order of opening; a slot is an index into it.
constexpr DeviceName kDeviceSlots[] = {DeviceName::Com1, DeviceName::Com2, DeviceName::Lpt1};

// portHandle values: which device a session is routed to.
constexpr int kPortSlotNone = -1;
constexpr int kPortSlotCom1 = 0;
constexpr int kPortSlotCom2 = 1;

// Input-queue levels of the receive pump at the panel's own speeds: passing each
// throttle level stops the host once more (one XOFF, or a DTR drop, per level
// passed); at or below the release level the host is let go again.
constexpr int kThrottleLevel1 = 200;
constexpr int kThrottleLevel2 = 300;
constexpr int kThrottleLevel3 = 400;
constexpr int kReleaseLevel = 100;
// The most one receive step takes from a program host.
constexpr int kProgramStepLimit = 65536;
// The longest a receive step from a program host goes on handing bytes on, so that
// the loop still turns (keys, the picture) while a program floods the session.
constexpr std::uint32_t kProgramStepMs = 4;

// What one receive step of a session may take and when its host is stopped. At the
// panel's own speeds (up to 19200 bit/s: codes 0-6 and any unknown code) a step
// reads at most 100 bytes and the host is stopped past 200, 300 and 400 waiting
// bytes; with a 2 ms pause at each scroll that gives those speeds their even
// scrolling pace. The faster lines of today's adapters (codes 7-9) get the same in
// proportion to their speed, and scrolls without pause. A program host is read as
// fast as it writes: its pseudo-terminal holds a fast writer back without losing a
// byte, so it is never stopped.
struct ReceiveBudget {
  int stepLimit = kReceiveLimit;  // bytes a step reads at most
  int throttleLevels[3] = {kThrottleLevel1, kThrottleLevel2, kThrottleLevel3};
  int releaseLevel = kReleaseLevel;
  bool readsWhatComes = false;  // a step reads on past what was waiting, up to its limit
  bool pacedScrolls = true;     // each scroll is shown at once, after a 2 ms pause
};
ReceiveBudget ReceiveBudgetFor(std::uint32_t lineSpeed, bool programHost);

// The line state that the port parameters of block 0 (COM1) or 1 (COM2) give, made
// over the state the device reported; the write time-out per byte in milliseconds.
std::uint32_t LineStateFromParameters(const ParameterSet& parameters, int block,
                                      LineState* state);

// Flow-control state of one session: which throttle levels the queue has passed
// since the host was last released, the XON repeats and the line-pacing pause.
struct SessionFlow {
  bool mark200 = false;  // past the first throttle level (200 at the panel's speeds)
  bool mark300 = false;  // the second (300)
  bool mark400 = false;  // the third (400)
  int xonRepeatsLeft = 0;
  Tick xonRepeatDue = 0;
  Tick paceUntil = 0;  // line pacing: the port is not read before this; 0 = no pause
};

class Ports {
 public:
  Ports(ParameterSet& parameters, Session* sessions, Clock& clock, PortsServices& services,
        const ActiveSession& activeSession);

  // --- Devices and routing ---
  Device* deviceCom1 = nullptr;
  Device* deviceCom2 = nullptr;
  Device* deviceLpt1 = nullptr;
  Device* sessionPort[2] = {nullptr, nullptr};
  Device* printerPort = nullptr;
  bool sessionEnabled[2] = {false, false};
  int portHandle[2] = {kPortSlotNone, kPortSlotNone};

  // Reads port 0x3FD once, then opens COM1, COM2 and LPT1 in that order; the first
  // that fails leaves itself and the later ones none, until it opens (WatchDevices).
  // The opener is kept for that.
  void OpenDevices(DeviceOpener& opener);
  // Applies speed, format and handshake of block 0 (COM1) or 1 (COM2) to device.
  // A device whose line state cannot be read or written is closed and becomes none.
  void ApplyLineSettings(Device*& device, int block);
  // The main loop's watch, about once a second: a line that went away is closed
  // and its routes become none; a line that is gone, or the device the opening
  // stopped at, is tried again and, when it opens, gets its line settings and its
  // routes as at start (and the devices after it are opened). True when any
  // device closed or came back, so that the caller routes the printer again.
  bool WatchDevices();
  // Fixed line settings of the printer device.
  void SetupPrinterLine();
  // Recomputes sessionEnabled, sessionPort, printerPort and portHandle.
  void AssignPorts();
  // Tells each host device the page rows of the session routed to it (a program on
  // a pseudo-terminal gets a window-size change when they differ from before).
  void TellPageRows();

  // --- Receive pump and flow control ---
  SessionFlow flow[2];
  // One receive step of a session: throttle, release, pace, read and hand on.
  // Returns the bytes read.
  int ReceiveStep(int sessionIndex);
  // The budget of the session's steps, by its line's speed and its host.
  ReceiveBudget Budget(int sessionIndex);
  // The descriptors whose input should start a receive step at once, rather than
  // at the next tick: the lines of the sessions the pump serves, except a held or
  // paced session, an ended program, and a line at the panel's own speeds whose
  // last step left bytes waiting (the next tick takes those, at the line's pace).
  // Returns how many were written to fds (at most capacity, each once).
  int InputDescriptors(int* fds, int capacity);
  // A line-pacing pause was asked for on either session and not yet taken up.
  bool Pacing() const { return flow[0].paceUntil != 0 || flow[1].paceUntil != 0; }
  // The session was initialised: any line-pacing pause ends.
  void EndPacing(int sessionIndex) { flow[sessionIndex].paceUntil = 0; }
  // Printer controller mode was switched on from outside the host's stream: the
  // sequence that ends it is matched from its first byte.
  void RestartPrinterMatch(int sessionIndex) { printerMatchIndex[sessionIndex] = 0; }
  // Releases a throttled host with XON, arming the repeats.
  void SendXon(int sessionIndex);
  // The main loop's XON repeats: SendXon for each session whose repeat is due.
  void RepeatXons();
  // Hold Screen: the session's host stopped by its receive flow control (XOFF, or
  // DTR dropped) and its port no longer read, or let go again (XON, or DTR
  // raised). Without flow control Hold Screen does not engage.
  void ToggleHoldScreen(int sessionIndex);
  bool Held(int sessionIndex) const { return held_[sessionIndex & 1]; }

  // --- Transmit path, break and the exit code ---
  char exitCode[kExitCodeChars + 1] = {};
  int exitMatch = 0;
  void SetExitCode(const char* code);
  void ArmExitCode() { exitMatch = 1; }  // Ctrl+X typed
  // Typed bytes to the active session's host (pasted text too). While the session
  // shows that its host program ended, Return starts the program again and nothing
  // is sent.
  void SendKeys(const std::uint8_t* bytes, int count);
  // The speed in bit/s the settings give the line of the session's port, and the
  // bytes written to it that it has not sent yet (0 when the device cannot tell):
  // what a paste is paced by.
  std::uint32_t LineSpeed(int sessionIndex) const;
  int TransmitQueued(int sessionIndex);
  void SendRaw(const std::uint8_t* bytes, int count);
  void SendBreak();
  // The emulator's replies: written to the session's port in one write.
  void WriteToSessionPort(int sessionIndex, const std::uint8_t* bytes, int count);

 private:
  static constexpr int kNoSlot = -1;
  // Printer controller mode: how many bytes of the sequence that ends it have come
  // in a row (held back from the printer until they turn out to be something else).
  int printerMatchIndex[2] = {0, 0};
  bool Open(const Device* device) const;
  Device*& Handle(int slot);
  void OpenFrom(int firstSlot, bool* opened);
  bool CloseLostLines();
  void Resume(const bool* back);
  void Tell(const Device* device, DeviceEvent event);
  void ReleaseDevice(Device*& device);
  void ShowProgramEnd(int sessionIndex, Device* port);
  void SendHoldXoff(int sessionIndex);
  void RestartProgram(int sessionIndex);
  void Throttle(int sessionIndex, Device* port, int waiting, FlowMode mode,
                const ReceiveBudget& budget);
  int ReadAndHandOn(int sessionIndex, Device* port, int waiting, const ReceiveBudget& budget);
  bool Paused(int sessionIndex, Tick now) const;
  bool HandOn(int sessionIndex, const std::uint8_t* bytes, int count);
  void PassToPrinter(int sessionIndex, std::uint8_t byte);
  void MatchExitCode(const std::uint8_t* bytes, int count);

  ParameterSet& parameters_;
  Session* sessions_;
  Clock& clock_;
  PortsServices& services_;
  const ActiveSession& activeSession_;
  DeviceOpener* opener_ = nullptr;
  int awaitedSlot_ = kNoSlot;  // the device the opening stopped at
  bool gone_[3] = {false, false, false};  // lines that went away, by slot
  Tick watchDue_ = 0;
  bool programEndShown_[2] = {false, false};  // the session shows its host program ended
  bool leftWaiting_[2] = {false, false};  // the last step did not read all that waited
  bool held_[2] = {false, false};         // Hold Screen: the port is not read
  std::uint8_t received_[kProgramStepLimit];  // the bytes of one step, for the log
};

}  // namespace pxterm
