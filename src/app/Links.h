// How the subsystems reach each other at run time: the sessions' callouts (host
// port, transmit log, printer, scroll painter, bell), the ports' services (logs,
// printer readiness, board I/O) and the keyboard's services (ports, backlight,
// key click, local functions), each forwarding to the real part.
#pragma once

#include "emulation/SessionCallouts.h"
#include "keyboard/KeyboardServices.h"
#include "ports/PortsServices.h"

namespace pxterm {

class TerminalApp;

class SessionLinks : public SessionCallouts {
 public:
  explicit SessionLinks(TerminalApp& app) : app_(app) {}
  void WriteToPort(int sessionIndex, const char* bytes, int length) override;
  void LogTransmitted(int sessionIndex, const char* bytes, int length) override;
  void PrintRows(int sessionIndex, int firstLine, int lastLine) override;
  bool ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) override;
  void FastBlank(int sessionIndex, int firstRow, int rowCount) override;
  void RingBell(int sessionIndex) override;
  void ResetTerminal(int sessionIndex) override;
  void ResetView(int sessionIndex) override;
  bool PrinterReady(int sessionIndex) override;

 private:
  TerminalApp& app_;
};

class PortsLinks : public PortsServices {
 public:
  explicit PortsLinks(TerminalApp& app) : app_(app) {}
  void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) override;
  void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) override;
  bool PrinterReady() override;
  std::uint8_t IOReadByte(int port) override;
  void ExitCodeTyped() override;

 private:
  TerminalApp& app_;
};

class KeyboardLinks : public KeyboardServices {
 public:
  explicit KeyboardLinks(TerminalApp& app) : app_(app) {}
  bool ShiftPressed() override;
  bool CtrlPressed() override;
  bool CapsLockToggled() override;
  bool NumLockToggled() override;
  void SendKeys(const std::uint8_t* bytes, int count) override;
  void ArmExitCode() override;
  void SendPasted(const std::uint8_t* bytes, int count) override;
  std::uint32_t LineSpeed() override;
  int TransmitQueued() override;
  bool EightBitLine() override;
  void BacklightOn() override;
  void SoundKeyClick() override;
  void RunLocalFunction(LocalFunction function) override;

 private:
  TerminalApp& app_;
};

}  // namespace pxterm
