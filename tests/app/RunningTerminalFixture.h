// The tests of the running terminal: a fixture running the whole terminal on the
// headless window with a virtual clock and loop-back host devices, each test on its
// own copy of the prepared root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/OperatorScript.h"
#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/devices/LoopbackDevice.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/PreparedRoot.h"

namespace pxterm {

using testing::kTestClientHeight;
using testing::kTestClientWidth;
using testing::ReadFile;

class LoopbackOpener : public DeviceOpener {
 public:
  Device* Open(DeviceName name) override { return &devices[static_cast<int>(name)]; }
  bool LeftOut(DeviceName) const override { return false; }
  LoopbackDevice devices[3];
};

// Each test runs the terminal on its own copy of the prepared root.
class RunningTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = root_.Dir(); }
  void TearDown() override {
    app_.reset();
    window_.reset();
  }

  // Opens the terminal on a window of class W, a HeadlessWindow or one derived from
  // it that watches what is shown.
  template <typename W = HeadlessWindow>
  void Start(Tick startTick = 1000, DeviceOpener* opener = nullptr) {
    app_.reset();
    clock_ = std::make_unique<VirtualClock>(startTick);
    window_ = std::make_unique<W>(*clock_, kTestClientWidth, kTestClientHeight);
    AppSettings settings;
    settings.rootDir = dir_.string();
    settings.capsLockOn = capsLockOn_;
    app_ = std::make_unique<TerminalApp>(settings, *window_, opener != nullptr ? *opener : opener_,
                                         nullptr);
    app_->Open();
  }
  LoopbackDevice& Com(int n) { return opener_.devices[n - 1]; }
  // Changes one value in a settings file of the root (set 0: eiavals.txt, set 1:
  // auxvals.txt); the next start or the host's reset loads it.
  void SetSetting(int set, const std::string& name, int value) {
    const char* fileName = set == 0 ? "eiavals.txt" : "auxvals.txt";
    const std::filesystem::path file = dir_ / "HARD DISK" / "PXTERM" / fileName;
    std::string text = "\n" + ReadFile(file);  // every line, the first too, after a line end
    const std::size_t at = text.find("\n" + name + ",");
    ASSERT_NE(at, std::string::npos) << name;
    const std::size_t valueAt = at + name.size() + 2;
    text.replace(valueAt, text.find(',', valueAt) - valueAt, std::to_string(value));
    std::ofstream(file, std::ios::binary) << text.substr(1);
  }
  std::string Screen(int session = 0) { return ScreenText(app_->sessions[session]); }

  testing::PreparedRoot root_;
  std::filesystem::path dir_;
  bool capsLockOn_ = true;  // Caps Lock at start (--caps-lock)
  LoopbackOpener opener_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<TerminalApp> app_;
};

}  // namespace pxterm
