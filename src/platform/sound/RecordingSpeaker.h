// A speaker for tests: each request becomes one line ("start 1000.2", "stop"),
// and the current state can be read back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound/Speaker.h"

namespace pxterm {

class RecordingSpeaker : public Speaker {
 public:
  void Start(double frequencyHz) override {
    char line[40];
    std::snprintf(line, sizeof line, "start %.1f", frequencyHz);
    events.push_back(line);
    sounding = true;
    frequency = frequencyHz;
  }
  void Stop() override {
    events.push_back("stop");
    sounding = false;
  }

  std::vector<std::string> events;
  bool sounding = false;
  double frequency = 0.0;
};

}  // namespace pxterm
