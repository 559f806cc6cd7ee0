// The running terminal on the headless window with a virtual clock and loop-back
// host devices, over a copy of one data folder prepared (delivered data, font,
// atlases for 640 x 480) once per test program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/DataFolder.h"
#include "app/OperatorScript.h"
#include "app/TerminalApp.h"
#include "emulation/ScreenText.h"
#include "platform/devices/LoopbackDevice.h"
#include "platform/headless/HeadlessWindow.h"

namespace pxterm {
namespace fs = std::filesystem;

inline constexpr int kWidth = 640, kHeight = 480;

// One prepared root (delivered data, font, atlases for 640x480) for the whole
// test program; each test works on its own copy.
class PreparedRoot {
 public:
  static const fs::path& Template() {
    static PreparedRoot root;
    return root.dir_;
  }

 private:
  PreparedRoot() {
    dir_ = fs::temp_directory_path() / ("pxterm-app-template-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    PrepareDataFolder(PXTERM_DELIVERED_DATA, dir_.string(), kWidth, kHeight);
  }
  ~PreparedRoot() { fs::remove_all(dir_); }
  fs::path dir_;
};

class LoopbackOpener : public DeviceOpener {
 public:
  Device* Open(DeviceName name) override { return &devices[static_cast<int>(name)]; }
  LoopbackDevice devices[3];
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RunningTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pxterm-app-" + std::string(
                ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::copy(PreparedRoot::Template(), dir_, fs::copy_options::recursive);
  }
  void TearDown() override {
    app_.reset();
    window_.reset();
    fs::remove_all(dir_);
  }

  void Start(Tick startTick = 1000) {
    clock_ = std::make_unique<VirtualClock>(startTick);
    window_ = std::make_unique<HeadlessWindow>(*clock_, kWidth, kHeight);
    AppSettings settings;
    settings.rootDir = dir_.string();
    app_ = std::make_unique<TerminalApp>(settings, *window_, opener_, nullptr);
    app_->Open();
  }
  LoopbackDevice& Com(int n) { return opener_.devices[n - 1]; }
  std::string Screen(int session = 0) { return ScreenText(app_->sessions[session]); }

  fs::path dir_;
  LoopbackOpener opener_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<TerminalApp> app_;
};

}  // namespace pxterm
