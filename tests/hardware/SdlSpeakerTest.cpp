// Tests of the SDL speaker through SDL's own file-writing audio driver: a tone is
// played for as long as it was on, even when that is shorter than an audio buffer,
// give or take the audio rendered ahead while it sounded, and a machine without
// audio leaves the speaker silent without failing, saying so in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempRoot.h"
#include "platform/sound/SdlSpeaker.h"

namespace pxterm {
namespace {

class AudioDriver {
 public:
  explicit AudioDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { ::unsetenv("SDL_AUDIODRIVER"); }
};

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  return samples;
}

int Sounding(const std::vector<std::int16_t>& samples) {
  int count = 0;
  for (std::int16_t s : samples) count += s != 0;
  return count;
}

// With no driver, and with ALSA asked for a device it does not have (it then writes
// its own lines on standard error): one line of ours, once.
TEST(SdlSpeaker, NoAudioDeviceMeansSilenceSaidInOneLine) {
  ::setenv("AUDIODEV", "pxterm-no-such-device", 1);
  for (const char* name : {"no-such-driver", "alsa"}) {
    SCOPED_TRACE(name);
    AudioDriver driver(name);
    ::testing::internal::CaptureStderr();
    {
      SdlSpeaker speaker;
      speaker.Start(1000.0);
      speaker.Stop();
      EXPECT_FALSE(speaker.Audible());
      speaker.Start(1000.0);  // no second attempt, no failure
      speaker.Stop();
      EXPECT_FALSE(speaker.Audible());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("pxterm: no sound device ("), 0u) << said;
    EXPECT_EQ(said.find("): the bell and the key click are silent\n"), said.size() - 41) << said;
  }
  ::unsetenv("AUDIODEV");
}

TEST(SdlSpeaker, ToneLastsAsLongAsItWasOnEvenWhenShorterThanABuffer) {
  testing::TempRoot temp;
  std::string file = temp.Dir() + "/audio.raw";
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  AudioDriver driver("disk");
  double onMs = 0.0;
  {
    SdlSpeaker speaker;
    auto before = std::chrono::steady_clock::now();
    speaker.Start(1000.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    speaker.Stop();
    onMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::vector<std::int16_t> samples = ReadSamples(file);
  if (samples.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
  // 44.1 samples per millisecond: at least the 3 ms asked for, at most the time it
  // was on plus what was rendered ahead while it sounded. That is one buffer of 256
  // samples, or two when the audio thread was held up (a loaded machine) and then
  // rendered two in a row.
  int sounding = Sounding(samples);
  EXPECT_GE(sounding, 3 * 44);
  EXPECT_LE(sounding, static_cast<int>(onMs * 44.1) + 2 * kSdlSpeakerBufferSamples + 2);
}

}  // namespace
}  // namespace pxterm
