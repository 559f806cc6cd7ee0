// The simulated I/O port space: stored values for every port, the printer's paper
// sensor behind the status register, and interval timer channel 2 with the speaker
// gate driving the speaker's square wave.
#include "hardware/PortSpace.h"

#include "platform/sound/Speaker.h"

namespace pxterm {

PortSpace::PortSpace(Speaker* speaker) : speaker_(speaker), values_(0x10000, 0) {}

std::uint8_t PortSpace::Read(std::uint16_t port) const {
  std::uint8_t value = values_[port];
  if (port == BoardPort::PrinterStatus) {
    bool out = paperSensor_ != nullptr && paperSensor_->PaperOut();
    value = out ? static_cast<std::uint8_t>(value | kPaperOutBit)
                : static_cast<std::uint8_t>(value & ~kPaperOutBit);
  }
  return value;
}

void PortSpace::Write(std::uint16_t port, std::uint8_t value) {
  values_[port] = value;
  if (port == BoardPort::TimerControl) {
    WriteTimerControl(value);
  } else if (port == BoardPort::TimerChannel2) {
    WriteChannel2(value);
  } else if (port == BoardPort::SpeakerControl) {
    UpdateSpeaker();
  }
}

// Control word: bits 7-6 channel, 5-4 access (0 = latch, 1 low, 2 high, 3 low then
// high). Only channel 2 feeds the speaker; a latch command changes nothing.
void PortSpace::WriteTimerControl(std::uint8_t value) {
  if ((value >> 6) != 2) return;
  std::uint8_t access = (value >> 4) & 0x03;
  if (access == 0) return;
  accessMode_ = access;
  highByteNext_ = access == 2;
}

void PortSpace::WriteChannel2(std::uint8_t value) {
  if (highByteNext_) {
    divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
    highByteNext_ = accessMode_ == 2;
  } else {
    divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
    highByteNext_ = accessMode_ == 3;
  }
  UpdateSpeaker();
}

void PortSpace::UpdateSpeaker() {
  bool on = ToneGateOpen();
  double frequency = ToneFrequency();
  if (on && (!sounding_ || frequency != soundingFrequency_)) {
    if (speaker_ != nullptr) speaker_->Start(frequency);
    soundingFrequency_ = frequency;
  } else if (!on && sounding_) {
    if (speaker_ != nullptr) speaker_->Stop();
  }
  sounding_ = on;
}

}  // namespace pxterm
