// The host ports: the three devices and the routing of sessions and printer onto
// them, line settings, the receive pump with its flow control, and the transmit
// path with break and the exit-code matcher. One instance per terminal; it holds
// the device handles but the device opener owns the devices.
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

// portHandle values: which device a session is routed to.
constexpr int kPortSlotNone = -1;
constexpr int kPortSlotCom1 = 0;
constexpr int kPortSlotCom2 = 1;

// Input-queue levels of the receive pump: passing each throttle level stops the
// host once more (one XOFF, or a DTR drop, per level passed); at or below the
// release level the host is let go again.
constexpr int kThrottleLevel1 = 200;
constexpr int kThrottleLevel2 = 300;
constexpr int kThrottleLevel3 = 400;
constexpr int kReleaseLevel = 100;

// Flow-control state of one session: which throttle levels the queue has passed
// since the host was last released, and the XON repeats.
struct SessionFlow {
  bool mark200 = false;  // kThrottleLevel1
  bool mark300 = false;  // kThrottleLevel2
  bool mark400 = false;  // kThrottleLevel3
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
  // that fails leaves itself and the later ones none.
  void OpenDevices(DeviceOpener& opener);
  // Applies speed, format and handshake of block 0 (COM1) or 1 (COM2) to device.
  // A device whose line state cannot be read or written is closed and becomes none.
  void ApplyLineSettings(Device*& device, int block);
  // Fixed line settings of the printer device.
  void SetupPrinterLine();
  // Recomputes sessionEnabled, sessionPort, printerPort and portHandle.
  void AssignPorts();
  // Tells each host device the page rows of the session routed to it (a program on
  // a pseudo-terminal gets a window-size change when they differ from before).
  void TellPageRows();

  // --- Receive pump and flow control ---
  SessionFlow flow[2];
  // Printer controller mode: how many bytes of the sequence that ends it have come
  // in a row (held back from the printer until they turn out to be something else).
  int printerMatchIndex[2] = {0, 0};
  // One receive step of a session: throttle, release, pace, read and hand on.
  void ReceiveStep(int sessionIndex);
  // The session was initialised: any line-pacing pause ends.
  void EndPacing(int sessionIndex) { flow[sessionIndex].paceUntil = 0; }
  // Printer controller mode was switched on from outside the host's stream: the
  // sequence that ends it is matched from its first byte.
  void RestartPrinterMatch(int sessionIndex) { printerMatchIndex[sessionIndex] = 0; }
  // Releases a throttled host with XON, arming the repeats.
  void SendXon(int sessionIndex);
  // The main loop's XON repeats: SendXon for each session whose repeat is due.
  void RepeatXons();
  // Hold Screen's XOFF: sent straight to the session's port as flow control and
  // logged, whatever the keyboard lock or block mode.
  void SendHoldXoff(int sessionIndex);
  // Drives the DTR line of the session's port (line-mode flow control).
  void SetSessionDtr(int sessionIndex, bool on);

  // --- Transmit path, break and the exit code ---
  char exitCode[kExitCodeChars + 1] = {};
  int exitMatch = 0;
  bool exitRequested = false;  // the exit code was typed; the application leaves
  void SetExitCode(const char* code);
  void ArmExitCode() { exitMatch = 1; }  // Ctrl+X typed
  void SendKeys(const std::uint8_t* bytes, int count);
  void SendRaw(const std::uint8_t* bytes, int count);
  void SendBreak();
  // The emulator's replies: written to the session's port in one write.
  void WriteToSessionPort(int sessionIndex, const std::uint8_t* bytes, int count);

 private:
  bool Open(const Device* device) const;
  void ReleaseDevice(Device*& device);
  void Throttle(int sessionIndex, Device* port, int waiting, FlowMode mode);
  bool Paused(int sessionIndex, Tick now) const;
  void PassToPrinter(int sessionIndex, std::uint8_t byte);
  void MatchExitCode(const std::uint8_t* bytes, int count);

  ParameterSet& parameters_;
  Session* sessions_;
  Clock& clock_;
  PortsServices& services_;
  const ActiveSession& activeSession_;
};

}  // namespace pxterm
