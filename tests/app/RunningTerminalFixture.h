// What the tests of the running terminal share: one root folder prepared for
// 640 x 480 per test program (delivered data, font, glyph atlases), which each
// test copies before it changes anything; and a fixture running the whole terminal
// on the headless window with a virtual clock and loop-back host devices.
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

constexpr int kTestClientWidth = 640;
constexpr int kTestClientHeight = 480;

inline const std::filesystem::path& PreparedRootTemplate() {
  struct Root {
    Root() {
      dir = std::filesystem::temp_directory_path() /
            ("pxterm-app-template-" + std::to_string(::getpid()));
      std::filesystem::remove_all(dir);
      PrepareDataFolder(PXTERM_DELIVERED_DATA, dir.string(), kTestClientWidth, kTestClientHeight);
    }
    ~Root() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
  };
  static Root root;
  return root.dir;
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LoopbackOpener : public DeviceOpener {
 public:
  Device* Open(DeviceName name) override { return &devices[static_cast<int>(name)]; }
  bool LeftOut(DeviceName) const override { return false; }
  LoopbackDevice devices[3];
};

// Each test runs the terminal on its own copy of the prepared root.
class RunningTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pxterm-app-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(PreparedRootTemplate(), dir_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    app_.reset();
    window_.reset();
    std::filesystem::remove_all(dir_);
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
    std::string text = ReadAll(file);
    const std::size_t at = text.find("\n" + name + ",");
    ASSERT_NE(at, std::string::npos) << name;
    const std::size_t valueAt = at + name.size() + 2;
    text.replace(valueAt, text.find(',', valueAt) - valueAt, std::to_string(value));
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string Screen(int session = 0) { return ScreenText(app_->sessions[session]); }

  std::filesystem::path dir_;
  LoopbackOpener opener_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<TerminalApp> app_;
};

}  // namespace pxterm
