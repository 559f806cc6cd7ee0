// The speaker through SDL audio: a square wave at the requested frequency, played
// for as long as the tone was on (a little longer when audio rendered ahead while
// it sounded: a buffer, two when the audio thread was late and caught up). The
// audio device is opened on the first tone; when none can be opened that is said in
// one line and the speaker stays silent, never trying again.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/sound/Speaker.h"

namespace pxterm {

constexpr int kSdlSpeakerBufferSamples = 256;  // about 6 ms at 44.1 kHz

class SdlSpeaker : public Speaker {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Start(double frequencyHz) override;
  void Stop() override;
  // An audio device plays the tone; false before the first tone and for good once
  // no device could be opened.
  bool Audible() const { return device_ != 0; }

 private:
  bool EnsureOpen();
  bool OpenDevice();
  static void Fill(void* self, std::uint8_t* stream, int length);
  void FillSamples(std::int16_t* samples, int count);

  std::uint32_t device_ = 0;
  bool failed_ = false;
  bool subsystemStarted_ = false;
  int sampleRate_ = 0;
  // Shared with the audio callback; changed only with the device locked.
  bool gateOpen_ = false;
  double frequency_ = 1000.0;
  double phase_ = 0.0;           // 0..1 within one period
  std::int64_t playedInGate_ = 0;  // samples played since the gate opened
  std::int64_t owedSamples_ = 0;   // samples still to play after the gate closed
  std::chrono::steady_clock::time_point openedAt_;
};

}  // namespace pxterm
