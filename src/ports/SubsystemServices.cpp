// Forwarding the ports' services to the logs, the printer and the board I/O.
#include "ports/SubsystemServices.h"

#include "hardware/BoardIo.h"
#include "printing/Printer.h"
#include "printing/TrafficLogs.h"

namespace pxterm {

void SubsystemServices::AppendReceived(int sessionIndex, const std::uint8_t* bytes, int count) {
  logs_.AppendReceived(sessionIndex, bytes, count);
}

void SubsystemServices::LogTransmitted(int sessionIndex, const std::uint8_t* bytes, int count) {
  logs_.LogTransmitted(sessionIndex, bytes, count);
}

bool SubsystemServices::PrinterReady() { return printer_.printerReady != 0; }

std::uint8_t SubsystemServices::IOReadByte(int port) {
  return board_.IOReadByte(static_cast<std::uint16_t>(port));
}

void SubsystemServices::SoundKeyClick() { board_.SoundKeyClick(); }

}  // namespace pxterm
