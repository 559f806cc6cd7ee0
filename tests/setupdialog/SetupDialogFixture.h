// The setup dialog over the delivered data in a throw-away root, on a headless
// window of 800 x 600 with a virtual clock: the dialog runs modally as the
// terminal runs it, and a test drives it with steps (key presses, waits and
// checks) that the window's loop carries out one after the other.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StepSource.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"
#include "hardware/BoardIo.h"
#include "keyboard/FunctionKeys.h"
#include "platform/Clock.h"
#include "platform/drawing/Font.h"
#include "platform/headless/HeadlessWindow.h"
#include "setup/MenuDefinitions.h"
#include "setup/ParameterSet.h"
#include "setup/SettingsFiles.h"
#include "setup/TabFile.h"
#include "support/TempRoot.h"
#include "setupdialog/SetupDialog.h"

namespace pxterm {

// What the terminal owns and the dialog edits.
struct SetupTables {
  ParameterSet parameters;
  MenuDefinitions menus;
  TabStopTable tabStops;
  FunctionKeyTable functionKeys;
  DefaultKeyTable defaultKeys;
  Session sessions[2];
};

class SetupDialogTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800, kHeight = 600;
  static constexpr int kCellWidth = kWidth / 80, kCellHeight = kHeight / 26;

  void SetUp() override {
    fonts.Open(SystemRegularFacePath());
    window.Open(frame);
    LoadTables();
  }

  // Loads the data folder into the tables, as start-up does.
  void LoadTables() {
    const RootFolder root = data.Root();
    LoadDefinitions(root, t->menus);
    LoadPageLayout(root, t->menus);
    LoadChoiceLists(root, t->menus);
    LoadSettings(root, t->parameters, "eiavals.txt", 0);
    LoadSettings(root, t->parameters, "auxvals.txt", 1);
    LoadTabFile(root, t->tabStops);
    LoadFunctionKeys(root, t->functionKeys);
    for (int s = 0; s < 2; ++s) {
      t->sessions[s].Bind(s, t->parameters.Set(s), t->tabStops.Row(s), &callouts);
      t->sessions[s].Initialise();
      t->sessions[s].Reset();
    }
  }

  // Opens the dialog, carries out the steps inside its modal loop and returns its
  // result. The steps must close it, and no step may come after the closing.
  int Run(std::vector<Step> steps) {
    root = std::make_unique<RootFolder>(data.Root());
    dialog = std::make_unique<SetupDialog>(
        SetupLinks{window, fonts, board, *root, t->parameters, t->menus, t->tabStops,
                   t->functionKeys, t->defaultKeys, {&t->sessions[0], &t->sessions[1]}, active,
                   "PXTERM.03.23", deliveredDir},
        memory);
    source = std::make_unique<StepSource>(window, std::move(steps));
    window.SetLoopSource(source.get());
    const int result = window.RunModal(*dialog);
    EXPECT_NE(result, StepSource::kStepsRanOut) << "the steps left the dialog open";
    EXPECT_EQ(source->Left(), 0u) << "steps after the dialog closed";
    return result;
  }

  // --- Steps ---
  Step Key(const std::string& name, bool shift = false, bool ctrl = false) {
    return [this, name, shift, ctrl] { PressKey(window, name, shift, ctrl); };
  }
  Step KeyDown(const std::string& name) {
    return [this, name] { window.PostKey(KeyByName(name), true); };
  }
  Step KeyUp(const std::string& name) {
    return [this, name] { window.PostKey(KeyByName(name), false); };
  }
  // Caps Lock is off in these tests.
  Step Type(const std::string& text) {
    return [this, text] { TypeText(window, text); };
  }
  Step Wait(std::uint32_t ms) {
    return [this, ms] { source->WaitAfterThisStep(ms); };
  }

  // --- What the screen shows ---
  std::string Line(int row) const {
    std::string text = dialog->ScreenText();
    std::size_t start = 0;
    for (int r = 0; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
  // The text of a place (its 24 cells, trailing blanks dropped).
  std::string PlaceText(int column, int row) const {
    std::string text = Line(4 + 2 * row) + std::string(80, ' ');
    text = text.substr(2 + 26 * column, 24);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The colour of a cell's top-left pixel: its background (no glyph reaches it).
  Colour CellBackground(int row, int column) {
    return window.WindowSurface().Pixel(column * kCellWidth, row * kCellHeight + 1);
  }
  bool PlaceHighlighted(int column, int row) {
    return CellBackground(4 + 2 * row, 2 + 26 * column + 23) == SetupColour::HighlightBackground;
  }
  std::int32_t& Value(int set, int number) { return t->parameters.Value(set, number); }

  testing::DeliveredRoot data;
  const std::string deliveredDir = PXTERM_DELIVERED_DATA;  // the field update restores from it
  std::unique_ptr<SetupTables> t = std::make_unique<SetupTables>();
  VirtualClock clock{1000};
  HeadlessWindow window{clock, kWidth, kHeight};
  FontLibrary fonts;
  BoardIo board{clock, t->parameters, nullptr};
  RecordingCallouts callouts;
  ActiveSession active;
  SetupMemory memory;
  WindowHandler frame;  // the terminal's window under the dialog
  std::unique_ptr<RootFolder> root;
  std::unique_ptr<SetupDialog> dialog;
  std::unique_ptr<StepSource> source;

};

}  // namespace pxterm
