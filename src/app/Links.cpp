// The run-time links between the subsystems (see Links.h).

#include "app/Links.h"

#include <cstdint>

#include "app/TerminalFrame.h"

namespace pxterm {

namespace {
// Joins the sessions, the ports and the keyboard to the parts that do their work. Most calls pass
// straight through, so results and failures are those of the part called. Host bytes come in
// through AppendReceived, first to the log and then to an optional watcher, while typed and pasted
// keys go out through the ports. A host's reset and the exit code are handed to the frame.
const std::uint8_t* Bytes(const char* bytes) { return reinterpret_cast<const std::uint8_t*>(bytes); }
}  // namespace

// --- The sessions' callouts ---

void SessionLinks::WriteToPort(int sessionIndex, const char* bytes, int length) {
  ports_.WriteToSessionPort(sessionIndex, Bytes(bytes), length);
}

void SessionLinks::LogTransmitted(int sessionIndex, const char* bytes, int length) {
  logs_.LogTransmitted(sessionIndex, bytes, length);
}

void SessionLinks::PrintRows(int sessionIndex, int firstLine, int lastLine) {
  printer_.PrintRows(sessionIndex, firstLine, lastLine);
}

bool SessionLinks::ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) {
  return display_.ScrollPaint(sessionIndex, count, firstRow, lastRow);
}

void SessionLinks::FastBlank(int sessionIndex, int firstRow, int rowCount) {
  display_.FastBlank(sessionIndex, firstRow, rowCount);
}

// The session index is dropped, as both sessions share the board's one bell.
void SessionLinks::RingBell(int) { board_.RingBell(); }

// Only a flag is set, so the calling session gets control back before the loop runs the reset.
void SessionLinks::ResetTerminal(int) { frame_.resetPending = true; }

void SessionLinks::ResetView(int sessionIndex) { display_.ResetView(sessionIndex); }

// Only the value 1 counts as ready here, while PortsLinks::PrinterReady accepts any nonzero value:
// a 2 gives false here and true there.
bool SessionLinks::PrinterReady(int) { return printer_.printerReady == 1; }

// --- The ports' services ---

// Called after each receive step that read bytes, once the session has taken them.
void PortsLinks::AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) {
  logs_.AppendReceived(sessionIndex, bytes, count);
  // The watcher is optional, and calling an empty std::function would throw.
  if (watchReceived_) watchReceived_(sessionIndex, bytes, count);
}

void PortsLinks::LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) {
  logs_.LogTransmitted(sessionIndex, bytes, count);
}

bool PortsLinks::PrinterReady() { return printer_.printerReady != 0; }

std::uint8_t PortsLinks::IOReadByte(int port) {
  // The cast keeps the low 16 bits, so port 65537 would read port 1.
  return board_.IOReadByte(static_cast<std::uint16_t>(port));
}

void PortsLinks::ExitCodeTyped() { frame_.LeaveAfterThisMessage(); }

// --- The keyboard's services ---

bool KeyboardLinks::ShiftPressed() { return window_.ShiftPressed(); }
bool KeyboardLinks::CtrlPressed() { return window_.CtrlPressed(); }
bool KeyboardLinks::CapsLockToggled() { return window_.CapsLockToggled(); }
bool KeyboardLinks::NumLockToggled() { return window_.NumLockToggled(); }

void KeyboardLinks::SendKeys(const std::uint8_t* bytes, int count) {
  ports_.SendKeys(bytes, count);
}
void KeyboardLinks::ArmExitCode() { ports_.ArmExitCode(); }
void KeyboardLinks::SendPasted(const std::uint8_t* bytes, int count) {
  ports_.SendKeys(bytes, count);
}
std::uint32_t KeyboardLinks::LineSpeed() { return ports_.LineSpeed(activeSession_.Index()); }
int KeyboardLinks::TransmitQueued() { return ports_.TransmitQueued(activeSession_.Index()); }
bool KeyboardLinks::EightBitLine() {
  const Device* port = ports_.sessionPort[activeSession_.Index()];
  LineState state;
  // Picks the parameter set: 1 when the active session is on COM2, else 0. The null test keeps a
  // session without a port from matching a deviceCom2 that is null too.
  LineStateFromParameters(parameters_, port != nullptr && port == ports_.deviceCom2 ? 1 : 0,
                          &state);
  return state.dataBits == 8;
}
bool KeyboardLinks::LineUp() {
  Device* port = ports_.sessionPort[activeSession_.Index()];
  // The open test comes first, so Lost() is asked only of an open device.
  return IsOpenDevice(port) && !port->Lost();
}

void KeyboardLinks::BacklightOn() { board_.BacklightOn(); }

void KeyboardLinks::SoundKeyClick() { board_.SoundKeyClick(); }

void KeyboardLinks::RunLocalFunction(LocalFunction function) { functions_.Run(function); }

}  // namespace pxterm
