// The board's byte-wide I/O ports, simulated: port 0x78 bit 0 is the backlight,
// 0x43/0x42/0x61 are the PC speaker (interval timer channel 2 and its gate), 0x379
// is the parallel printer's status register; every other port just keeps what was
// last written to it.
#pragma once

#include <cstdint>
#include <vector>

namespace pxterm {

class Speaker;

// Tells the printer status register whether the printer is out of paper. Without a
// sensor the printer never is (a printer that writes to a file cannot run out).
class PaperSensor {
 public:
  virtual ~PaperSensor() = default;
  virtual bool PaperOut() = 0;
};

namespace BoardPort {
constexpr std::uint16_t Control = 0x78;          // bit 0 backlight, bit 4 cleared at start
constexpr std::uint16_t Register98 = 0x98;
constexpr std::uint16_t PrinterStatus = 0x379;   // bit 5 paper out
constexpr std::uint16_t SerialLineStatus = 0x3FD;
constexpr std::uint16_t TimerControl = 0x43;
constexpr std::uint16_t TimerChannel2 = 0x42;
constexpr std::uint16_t SpeakerControl = 0x61;   // bits 0 and 1: tone on
}  // namespace BoardPort

constexpr std::uint8_t kBacklightBit = 0x01;
constexpr std::uint8_t kPaperOutBit = 0x20;
constexpr std::uint8_t kSpeakerGateBits = 0x03;
constexpr double kTimerClockHz = 1193182.0;

class PortSpace {
 public:
  // speaker may be null: the tone is then silent but the ports behave the same.
  explicit PortSpace(Speaker* speaker);

  std::uint8_t Read(std::uint16_t port) const;
  void Write(std::uint16_t port, std::uint8_t value);

  void SetPaperSensor(PaperSensor* sensor) { paperSensor_ = sensor; }
  bool BacklightLit() const { return (values_[BoardPort::Control] & kBacklightBit) != 0; }
  bool ToneGateOpen() const {
    return (values_[BoardPort::SpeakerControl] & kSpeakerGateBits) == kSpeakerGateBits;
  }
  // Channel 2's divisor; 0 stands for 65536 as on the timer chip.
  std::uint32_t Divisor() const { return divisor_ == 0 ? 65536u : divisor_; }
  double ToneFrequency() const { return kTimerClockHz / Divisor(); }

 private:
  void WriteTimerControl(std::uint8_t value);
  void WriteChannel2(std::uint8_t value);
  void UpdateSpeaker();

  Speaker* speaker_;
  PaperSensor* paperSensor_ = nullptr;
  std::vector<std::uint8_t> values_;
  std::uint16_t divisor_ = 0;
  std::uint8_t accessMode_ = 3;    // 1 low byte, 2 high byte, 3 low then high
  bool highByteNext_ = false;
  bool sounding_ = false;
  double soundingFrequency_ = 0.0;
};

}  // namespace pxterm
