// SDL audio for the speaker. A tone as short as the 1 ms key click is shorter than
// one audio buffer, so the callback is told how long each tone really lasted and
// plays exactly that many samples, however late the buffer comes.
#include "platform/sound/SdlSpeaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pxterm {

namespace {

constexpr std::int16_t kAmplitude = 6000;

// Holds standard error back while it lives: the audio library of a machine with no
// sound card writes several lines of its own there while SDL looks for a device.
class StandardErrorHeld {
 public:
  StandardErrorHeld() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && sink >= 0) ::dup2(sink, STDERR_FILENO);
    if (sink >= 0) ::close(sink);
  }
  ~StandardErrorHeld() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StandardErrorHeld(const StandardErrorHeld&) = delete;
  StandardErrorHeld& operator=(const StandardErrorHeld&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A machine without sound is said in one line, once.
bool SdlSpeaker::EnsureOpen() {
  if (device_ != 0) return true;
  if (failed_) return false;
  failed_ = true;
  if (!OpenDevice()) {
    std::fprintf(stderr, "pxterm: no sound device (%s): the bell and the key click are silent\n",
                 SDL_GetError());
    return false;
  }
  failed_ = false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool SdlSpeaker::OpenDevice() {
  StandardErrorHeld quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemStarted_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kSdlSpeakerBufferSamples;
  wanted.callback = &SdlSpeaker::Fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  sampleRate_ = obtained.freq;
  return true;
}

void SdlSpeaker::Start(double frequencyHz) {
  if (!EnsureOpen()) return;
  SDL_LockAudioDevice(device_);
  frequency_ = frequencyHz > 0.0 ? frequencyHz : 1000.0;
  if (!gateOpen_) {
    gateOpen_ = true;
    playedInGate_ = 0;
    openedAt_ = std::chrono::steady_clock::now();
  }
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::Stop() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  if (gateOpen_) {
    gateOpen_ = false;
    auto open = std::chrono::steady_clock::now() - openedAt_;
    std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(open).count();
    std::int64_t wanted = micros * sampleRate_ / 1000000;
    owedSamples_ = wanted > playedInGate_ ? wanted - playedInGate_ : 0;
  }
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::Fill(void* self, std::uint8_t* stream, int length) {
  static_cast<SdlSpeaker*>(self)->FillSamples(reinterpret_cast<std::int16_t*>(stream),
                                               length / static_cast<int>(sizeof(std::int16_t)));
}

void SdlSpeaker::FillSamples(std::int16_t* samples, int count) {
  double step = frequency_ / sampleRate_;
  for (int i = 0; i < count; ++i) {
    bool play = gateOpen_ || owedSamples_ > 0;
    if (!play) {
      samples[i] = 0;
      continue;
    }
    samples[i] = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
    if (gateOpen_) {
      ++playedInGate_;
    } else {
      --owedSamples_;
    }
  }
}

}  // namespace pxterm
