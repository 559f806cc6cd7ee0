// The run-time links between the subsystems (see Links.h).

#include "app/Links.h"

#include <cstdint>

#include "app/TerminalApp.h"

namespace pxterm {

namespace {
const std::uint8_t* Bytes(const char* bytes) { return reinterpret_cast<const std::uint8_t*>(bytes); }
}  // namespace

// --- The sessions' callouts ---

void SessionLinks::WriteToPort(int sessionIndex, const char* bytes, int length) {
  app_.ports.WriteToSessionPort(sessionIndex, Bytes(bytes), length);
}

void SessionLinks::LogTransmitted(int sessionIndex, const char* bytes, int length) {
  app_.logs.LogTransmitted(sessionIndex, bytes, length);
}

void SessionLinks::PrintRows(int sessionIndex, int firstLine, int lastLine) {
  app_.printer.PrintRows(sessionIndex, firstLine, lastLine);
}

bool SessionLinks::ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) {
  return app_.display.ScrollPaint(sessionIndex, count, firstRow, lastRow);
}

void SessionLinks::FastBlank(int sessionIndex, int firstRow, int rowCount) {
  app_.display.FastBlank(sessionIndex, firstRow, rowCount);
}

void SessionLinks::RingBell(int) { app_.board.RingBell(); }

void SessionLinks::ResetTerminal(int) { app_.frame.resetPending = true; }

void SessionLinks::ResetView(int sessionIndex) { app_.display.ResetView(sessionIndex); }

bool SessionLinks::PrinterReady(int) { return app_.printer.printerReady == 1; }

// --- The ports' services ---

void PortsLinks::AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) {
  app_.logs.AppendReceived(sessionIndex, bytes, count);
}

void PortsLinks::LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) {
  app_.logs.LogTransmitted(sessionIndex, bytes, count);
}

bool PortsLinks::PrinterReady() { return app_.printer.printerReady != 0; }

std::uint8_t PortsLinks::IOReadByte(int port) {
  return app_.board.IOReadByte(static_cast<std::uint16_t>(port));
}


void PortsLinks::ExitCodeTyped() { app_.frame.LeaveAfterThisMessage(); }

// --- The keyboard's services ---

bool KeyboardLinks::ShiftPressed() { return app_.window.ShiftPressed(); }
bool KeyboardLinks::CtrlPressed() { return app_.window.CtrlPressed(); }
bool KeyboardLinks::CapsLockToggled() { return app_.window.CapsLockToggled(); }
bool KeyboardLinks::NumLockToggled() { return app_.window.NumLockToggled(); }

void KeyboardLinks::SendKeys(const std::uint8_t* bytes, int count) {
  app_.ports.SendKeys(bytes, count);
}
void KeyboardLinks::ArmExitCode() { app_.ports.ArmExitCode(); }
void KeyboardLinks::SendPasted(const std::uint8_t* bytes, int count) {
  app_.ports.SendKeys(bytes, count);
}
std::uint32_t KeyboardLinks::LineSpeed() { return app_.ports.LineSpeed(app_.activeSession.Index()); }
int KeyboardLinks::TransmitQueued() { return app_.ports.TransmitQueued(app_.activeSession.Index()); }
bool KeyboardLinks::EightBitLine() {
  const Device* port = app_.ports.sessionPort[app_.activeSession.Index()];
  LineState state;
  LineStateFromParameters(app_.parameters, port != nullptr && port == app_.ports.deviceCom2 ? 1 : 0,
                          &state);
  return state.dataBits == 8;
}

void KeyboardLinks::BacklightOn() { app_.board.BacklightOn(); }

void KeyboardLinks::SoundKeyClick() { app_.board.SoundKeyClick(); }

void KeyboardLinks::RunLocalFunction(LocalFunction function) { app_.localFunctions.Run(function); }

}  // namespace pxterm
