// The transmit path: typed data to the active session's host (with keyboard
// lock, block-mode echo and the transmit log), raw sequences, the break
// signal, and the exit-code matcher armed by Ctrl+X.
#include <cstring>

#include "emulation/Session.h"
#include "ports/Ports.h"

namespace pxterm {

namespace {

// Break length codes 1..3; any other code sends no break.
std::uint32_t BreakMilliseconds(int code) {
  switch (code) {
    case 1: return 170;
    case 2: return 250;
    case 3: return 500;
    default: return 0;
  }
}

}  // namespace

void Ports::SetExitCode(const char* code) {
  std::memset(exitCode, 0, sizeof exitCode);
  if (code != nullptr) std::strncpy(exitCode, code, kExitCodeChars);
  exitMatch = 0;
}

// Compares typed bytes with the exit code while the matcher is armed. An empty
// exit code never matches, so no keystroke can end a terminal that has none.
void Ports::MatchExitCode(const std::uint8_t* bytes, int count) {
  if (exitMatch < 1) return;
  if (std::strlen(exitCode) != static_cast<std::size_t>(kExitCodeChars)) {
    exitMatch = 0;
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (exitMatch < 1 || exitMatch > kExitCodeChars ||
        bytes[i] != static_cast<std::uint8_t>(exitCode[exitMatch - 1])) {
      exitMatch = 0;
      return;
    }
    if (++exitMatch > kExitCodeChars) {
      exitMatch = 0;
      services_.ExitCodeTyped();
      return;
    }
  }
}

void Ports::SendKeys(const std::uint8_t* bytes, int count) {
  if (bytes == nullptr || count <= 0) return;
  const int s = activeSession_.Index();
  Session& session = sessions_[s];
  Device* port = sessionPort[s];
  if (programEndShown_[s]) {
    // The host program ended: Return starts it again; other keys go nowhere.
    if (std::memchr(bytes, '\r', static_cast<std::size_t>(count)) != nullptr) RestartProgram(s);
  } else if (Open(port)) {
    const bool blockMode = IsBlockMode(parameters_.Value(s, Param::CommMode));
    if (!session.Modes().keyboardLocked && !blockMode) port->Write(bytes, count);
    services_.LogTransmitted(s, bytes, count);
    if (blockMode) {
      for (int i = 0; i < count; ++i) session.ProcessChar(bytes[i]);
    }
  }
  MatchExitCode(bytes, count);
}

void Ports::SendRaw(const std::uint8_t* bytes, int count) {
  if (bytes == nullptr || count <= 0) return;
  const int s = activeSession_.Index();
  Device* port = sessionPort[s];
  if (!Open(port) || programEndShown_[s]) return;
  port->Write(bytes, count);
  services_.LogTransmitted(s, bytes, count);
}

// Every session on the same host sees the new program.
void Ports::RestartProgram(int sessionIndex) {
  Device* port = sessionPort[sessionIndex];
  if (!Open(port) || !port->RestartProgram()) return;
  for (int s = 0; s < 2; ++s) {
    if (sessionPort[s] != port) continue;
    programEndShown_[s] = false;
    flow[s] = SessionFlow{};
  }
}

// Holds the line in the break state for the configured time. The whole terminal
// waits meanwhile (at most 500 ms), as the key handler that calls it does.
void Ports::SendBreak() {
  const int s = activeSession_.Index();
  Device* port = sessionPort[s];
  const int code = parameters_.Value(0, kPortBlocks[port == deviceCom1 ? 0 : 1].breakLength);
  const std::uint32_t duration = BreakMilliseconds(code);
  if (duration == 0 || !Open(port)) return;
  port->SetBreak(true);
  clock_.Sleep(duration);
  port->SetBreak(false);
}

std::uint32_t Ports::LineSpeed(int sessionIndex) const {
  const Device* port = sessionPort[sessionIndex & 1];
  LineState state;
  LineStateFromParameters(parameters_, port != nullptr && port == deviceCom2 ? 1 : 0, &state);
  return state.speed;
}

int Ports::TransmitQueued(int sessionIndex) {
  int queued = 0;
  Device* port = sessionPort[sessionIndex & 1];
  if (Open(port)) port->QueryOutput(&queued);
  return queued;
}

void Ports::WriteToSessionPort(int sessionIndex, const std::uint8_t* bytes, int count) {
  if (sessionIndex < 0 || sessionIndex > 1) return;
  Device* port = sessionPort[sessionIndex];
  if (Open(port)) port->Write(bytes, count);
}

}  // namespace pxterm
