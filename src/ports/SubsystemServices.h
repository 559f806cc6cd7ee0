// The ports' services served by the terminal's own subsystems: the traffic logs,
// the printer's polled readiness and the board I/O. The application makes one and
// hands it to Ports.
#pragma once

#include "ports/PortsServices.h"

namespace pxterm {

class BoardIo;
class Printer;
class TrafficLogs;

class SubsystemServices : public PortsServices {
 public:
  SubsystemServices(TrafficLogs& logs, Printer& printer, BoardIo& board)
      : logs_(logs), printer_(printer), board_(board) {}

  void AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) override;
  void LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) override;
  bool PrinterReady() override;
  std::uint8_t IOReadByte(int port) override;
  void SoundKeyClick() override;

 private:
  TrafficLogs& logs_;
  Printer& printer_;
  BoardIo& board_;
};

}  // namespace pxterm
