// Placeholders that keep the emulator linking while the reports, block
// transmission and modes are being written; each goes as soon as its real
// definition lands.
#include "emulation/Session.h"

namespace pxterm {

void Session::SendDeviceAttributes() {}
void Session::SendSecondaryDeviceAttributes() {}
void Session::DeviceStatusReport(int) {}
void Session::PrivateDeviceStatusReport(int) {}
void Session::ReportAnsiMode(int) {}
void Session::ReportDecMode(int) {}
void Session::PresentationStateReport(int) {}
void Session::UserPreferredSetReport() {}
void Session::SendAnswerback() {}
void Session::StartSelectedArea() {}
void Session::EndSelectedArea() {}
void Session::TransmitCursorCharacter() {}
void Session::SetTransmitTerminator(int) {}
void Session::TransmitBlock() {}
void Session::TransmitLines(bool) {}
void Session::SetAnsiMode(int, bool) {}
void Session::SetDecMode(int, bool) {}
void Session::SoftReset() {}
void Session::SetConformanceLevel(int, int) {}
void Session::MediaCopy(int) {}
void Session::PrivateMediaCopy(int) {}

}  // namespace pxterm
