// What the host ports need from the rest of the terminal besides the sessions and
// the parameter set: the traffic logs, printer readiness, the board I/O port reads, and leaving
// on the exit code. The
// application implements it with the real subsystems; tests record the calls.
#pragma once

#include <cstdint>

namespace pxterm {

class PortsServices {
 public:
  virtual ~PortsServices() = default;

  // Appends bytes read from the host to the session's receive log (the log ignores
  // them while it is disabled).
  virtual void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) = 0;

  // Appends bytes sent to the host to the session's transmit log.
  virtual void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) = 0;

  // The last polled readiness of the printer.
  virtual bool PrinterReady() = 0;

  // Reads one board I/O port.
  virtual std::uint8_t IOReadByte(int port) = 0;

  // The operator typed Ctrl+X and the exit code: the terminal leaves.
  virtual void ExitCodeTyped() = 0;
};

}  // namespace pxterm
