// The board's speaker as the terminal drives it: a square-wave tone that is
// either sounding at a frequency or silent. SdlSpeaker plays it through the audio
// device; RecordingSpeaker (RecordingSpeaker.h) keeps what was asked for tests.
#pragma once

namespace pxterm {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts the tone, or retunes it while it sounds.
  virtual void Start(double frequencyHz) = 0;
  // Silences the tone; nothing happens when it is silent already.
  virtual void Stop() = 0;
};

}  // namespace pxterm
