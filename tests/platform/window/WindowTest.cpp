// The window's message loop on the headless backend with a virtual clock: timer
// order, stopping and the 32-bit wrap; key messages in the window system's order
// with their key data; the modal loop; close requests and the backlight; input on
// a watched descriptor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessWindow.h"

namespace pxterm {
namespace {

// Records every message it sees as one line; tests hook behaviour in with lambdas.
class Recorder : public WindowHandler {
 public:
  // Two recorders may share one log, as the modal tests do; the name then prefixes each line, so
  // the order of messages across frame and dialog can be read from a single list.
  Recorder(Window& window, std::string name, std::vector<std::string>& log)
      : window_(window), name_(std::move(name)), log_(log) {}
  // Returning true from preTranslate or hook consumes the message. The defaults return false, so a
  // test that sets neither sees normal delivery.
  std::function<bool(const Message&)> preTranslate = [](const Message&) { return false; };
  std::function<bool(const Message&)> hook = [](const Message&) { return false; };
  std::function<void()> onCreate = [] {};
  std::function<void(int)> onTimer = [](int) {};
  std::function<void(int)> onKeyDown = [](int) {};
  std::function<void(int)> onChar = [](int) {};
  std::function<void()> onClose = [] {};
  bool logHook = false;

  bool PreTranslate(const Message& m) override { return preTranslate(m); }
  bool WindowProc(const Message& m) override {
    // Logged before the hook decides, so a message that the hook then consumes still leaves its
    // line.
    if (logHook) Log("hook " + Describe(m));
    return hook(m);
  }
  // The line is written before the lambda runs, here and in the handlers below. A lambda may run a
  // nested modal loop, whose lines must come after the message that opened it.
  void OnCreate() override { Log("create"); onCreate(); }
  void OnPaint() override { Log("paint"); }
  void OnTimer(int id) override { Log("timer " + std::to_string(id)); onTimer(id); }
  void OnKeyDown(int vk, std::uint32_t data) override {
    Log("down " + Hex(vk) + " " + Hex(data));
    onKeyDown(vk);
  }
  void OnKeyUp(int vk, std::uint32_t data) override { Log("up " + Hex(vk) + " " + Hex(data)); }
  void OnChar(int ch, std::uint32_t) override { Log("char " + std::to_string(ch)); onChar(ch); }
  void OnClose() override { Log("close"); onClose(); }
  void OnInputReady() override { Log("input"); onInputReady(); }
  std::function<void()> onInputReady = [] {};

  static std::string Hex(std::uint32_t v) {
    std::ostringstream out;
    out << std::hex << v;
    return out.str();
  }

 private:
  static std::string Describe(const Message& m) {
    // Indexed by the numeric value of the message type, so these eleven names must stay in the
    // enum's order. A new message type needs its name at the same position, or the lookup reads a
    // wrong entry or runs past the end.
    const char* names[] = {"create", "paint", "timer", "down", "up", "char", "close",
                           "mousedown", "mouseup", "mousemove", "input"};
    return std::string(names[static_cast<int>(m.type)]) + " " + Hex(m.param);
  }
  void Log(const std::string& line) {
    // Times count from the recorder's construction, not from the clock's zero: with a clock
    // started at 1000, a timer firing at 1100 is logged as "@100".
    log_.push_back(name_ + (name_.empty() ? "" : " ") + line + " @" +
                   std::to_string(window_.LoopClock().Now() - start_));
  }
  Window& window_;
  std::string name_;
  std::vector<std::string>& log_;
  // Initialised through window_, so it must stay declared after window_; members are initialised
  // in declaration order.
  Tick start_ = window_.LoopClock().Now();
};

// Strips the " @time" of each line, for tests of order alone.
std::vector<std::string> WithoutTimes(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  // Searches from the right because Log appends the time last, so a " @" inside the message itself
  // would survive.
  for (const std::string& line : log) out.push_back(line.substr(0, line.rfind(" @")));
  return out;
}

using Lines = std::vector<std::string>;

TEST(WindowTest, TimersFireInDueOrderAndAStoppedTimerDeliversNothingMore) {
  VirtualClock clock(1000);
  HeadlessWindow window(clock, 80, 60);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  frame.onCreate = [&] {
    window.StartTimer(1, 150);
    window.StartTimer(2, 100);
  };
  int secondTicks = 0;
  // Timer 1 is due at 150 and 300, timer 2 at 100, 200 and 300. At 300 timer 1 still fires first;
  // then the third tick of timer 2 stops it, so nothing comes at 450.
  frame.onTimer = [&](int id) {
    if (id == 2 && ++secondTicks == 3) window.StopTimer(1);
  };
  window.Open(frame);
  // The end of the span is included: the tick due at exactly 700 is still expected.
  window.RunFor(700);
  EXPECT_EQ(log, (Lines{"create @0", "paint @0", "timer 2 @100", "timer 1 @150", "timer 2 @200",
                        "timer 1 @300", "timer 2 @300", "timer 2 @400", "timer 2 @500",
                        "timer 2 @600", "timer 2 @700"}));
}

TEST(WindowTest, ATickThatRestartsItsTimerCountsThePeriodFromItsEnd) {
  // The main loop's pattern: stop at the start of the tick, restart with 5 ms at its end.
  VirtualClock clock(0);
  HeadlessWindow window(clock, 80, 60);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  frame.onCreate = [&] { window.StartTimer(2, 5); };
  // Tick at 5, work until 8, restart for 13; work until 16, restart for 21. Were the period
  // counted from the start of the tick, the second would come at 10.
  frame.onTimer = [&](int id) {
    window.StopTimer(id);
    clock.Sleep(3);  // work inside the tick
    window.StartTimer(id, 5);
  };
  window.Open(frame);
  window.RunFor(21);
  EXPECT_EQ(log, (Lines{"create @0", "paint @0", "timer 2 @5", "timer 2 @13", "timer 2 @21"}));
}

TEST(WindowTest, TimersKeepTheirPeriodAcrossTheWrapOfTheTickCount) {
  // The clock starts 256 ms before the wrap. The ticks at +100 and +200 come before it, and the
  // one at +300 falls where the count reads 44, so a plain "now >= due" comparison would go wrong
  // here.
  VirtualClock clock(0xFFFFFF00u);
  HeadlessWindow window(clock, 80, 60);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  frame.onCreate = [&] { window.StartTimer(7, 100); };
  int ticks = 0;
  frame.onTimer = [&](int) { ++ticks; };
  window.Open(frame);
  window.RunFor(1000);
  // Ten periods of 100 fit into 1000, counting the tick that falls on the end itself. An early
  // burst or a stall at the wrap would change the number.
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(clock.Now(), 0xFFFFFF00u + 1000u);
}

TEST(WindowTest, AKeyPressReachesTheHookThenItsHandlerThenItsCharacter) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 80, 60);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  window.Open(frame);
  // Open has already delivered the create and the first paint, so after the clear below the log
  // holds nothing but the key messages.
  frame.logHook = true;
  log.clear();
  window.PostKey(KeyByName("a"), true);
  window.PostKey(KeyByName("a"), false);
  // A cursor key yields no character, so its key-down is the last message. No release is posted,
  // hence no key-up line either.
  window.PostKey(KeyByName("Up"), true);
  window.RunFor(0);
  // Key data: scan code 0x1C in bits 16-23, repeat count 1; key-up with bits 30 and 31;
  // Up is extended (bit 24) with code 0x75.
  EXPECT_EQ(WithoutTimes(log),
            (Lines{"hook down 41", "down 41 1c0001", "hook char 61", "char 97", "hook up 41",
                   "up 41 c01c0001", "hook down 26", "down 26 1750001"}));
}

TEST(WindowTest, TheHookCanConsumeAKeyDownButItsCharacterStillComesWhilePreTranslationSuppressesIt) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 80, 60);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  // Consuming the key-down here keeps it from OnKeyDown, but the character has its own message:
  // "x" gives no "down 58" and still gives "char 120".
  frame.hook = [](const Message& m) { return m.type == MessageType::KeyDown; };
  // For Return the key-down stops before translation, so neither "down d" nor "char 13" appears.
  // The filter names key-downs alone, so the release still arrives.
  frame.preTranslate = [](const Message& m) {
    return m.type == MessageType::KeyDown && m.param == kVkReturn;
  };
  window.Open(frame);
  log.clear();
  for (const char* name : {"x", "Return"}) {
    window.PostKey(KeyByName(name), true);
    window.PostKey(KeyByName(name), false);
  }
  window.RunFor(0);
  EXPECT_EQ(WithoutTimes(log), (Lines{"char 120", "up 58 c0220001", "up d c05a0001"}));
}

TEST(WindowTest, CharactersFollowShiftCtrlCapsLockAndNumLock) {
  struct Case {
    const char* name;
    std::vector<const char*> held;  // pressed before, in order
    const char* key;
    int expected;  // -1: no character
  } cases[] = {
      {"plain", {}, "a", 'a'},
      {"shift", {"LeftShift"}, "a", 'A'},
      {"right shift digit", {"RightShift"}, "1", '!'},
      {"caps lock", {"CapsLock"}, "q", 'Q'},
      {"caps lock and shift", {"CapsLock", "LeftShift"}, "q", 'q'},
      {"caps lock leaves digits", {"CapsLock"}, "7", '7'},
      {"ctrl letter", {"LeftCtrl"}, "c", 3},
      {"right ctrl letter", {"RightCtrl"}, "z", 26},
      {"ctrl [", {"LeftCtrl"}, "[", 27},
      {"return", {}, "Return", 13},
      {"backspace", {}, "Backspace", 8},
      {"escape", {}, "Esc", 27},
      {"tab", {}, "Tab", 9},
      {"keypad without num lock", {}, "KP7", -1},
      {"keypad with num lock", {"NumLock"}, "KP7", '7'},
      {"keypad star", {}, "KPStar", '*'},
      {"function key", {}, "F5", -1},
      {"cursor key", {}, "Left", -1},
  };
  // A new window for each case keeps held modifiers and lock toggles from leaking into the next
  // one. For "caps lock and shift" the lock is pressed and released, shift stays down, and the two
  // cancel out: q gives 'q'.
  for (const Case& c : cases) {
    VirtualClock clock(0);
    HeadlessWindow window(clock, 8, 8);
    std::vector<std::string> log;
    Recorder frame(window, "", log);
    int ch = -1;
    frame.onChar = [&](int value) { ch = value; };
    window.Open(frame);
    for (const char* held : c.held) {
      window.PostKey(KeyByName(held), true);
      // Toggle keys are released again; modifiers stay held.
      if (std::string(held).find("Lock") != std::string::npos) window.PostKey(KeyByName(held), false);
    }
    window.RunFor(0);
    // The held keys have been delivered by now. Resetting here makes -1 mean that the tested key
    // itself gave no character, whatever came before.
    ch = -1;
    window.PostKey(KeyByName(c.key), true);
    window.RunFor(0);
    EXPECT_EQ(ch, c.expected) << c.name;
  }
}

TEST(WindowTest, KeyStateAndRepeatsAreThoseOfTheMessageBeingHandled) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  std::vector<std::string> states;
  // All the keys are queued before the loop runs, so shift's release is already waiting when the
  // first b is handled. That b must still report shift: the state follows the messages delivered,
  // not the keys posted.
  frame.onKeyDown = [&](int vk) {
    states.push_back(Recorder::Hex(vk) + (window.ShiftPressed() ? " shift" : "") +
                     (window.CtrlPressed() ? " ctrl" : "") + (window.CapsLockToggled() ? " caps" : "") +
                     (window.NumLockToggled() ? " num" : ""));
  };
  window.Open(frame);
  log.clear();
  window.PostKey(KeyByName("LeftShift"), true);
  window.PostKey(KeyByName("b"), true);
  window.PostKey(KeyByName("b"), true, true);  // the keyboard's own repeat
  window.PostKey(KeyByName("LeftShift"), false);
  window.PostKey(KeyByName("b"), false);
  window.PostKey(KeyByName("b"), true);
  // This pair adds a single key-down to the list, "14 caps": the toggle has already changed when
  // the handler of that press runs, and it is still on at NumLock.
  window.SynthesizeKey(kVkCapital, 0x58, true, true);
  window.SynthesizeKey(kVkCapital, 0x58, true, false);
  window.PostKey(KeyByName("NumLock"), true);
  window.RunFor(0);
  // The press of shift itself reports shift, so the state is updated before the handler is called.
  // The b after shift's release shows plain 42.
  EXPECT_EQ(states, (Lines{"10 shift", "42 shift", "42 shift", "42", "14 caps", "90 caps num"}));
  const Lines downs = [&] {
    Lines out;
    // Keeps just the key-downs of b, whose virtual key is 42 in hex. Their key data then shows
    // which of them counts as a repeat.
    for (const std::string& line : WithoutTimes(log))
      if (line.rfind("down 42", 0) == 0) out.push_back(line);
    return out;
  }();
  // The repeat has bit 30 (the key was already down); a fresh press has not.
  EXPECT_EQ(downs, (Lines{"down 42 320001", "down 42 40320001", "down 42 320001"}));
  // Bits 16-23 hold 0x58 and bit 24, the extended flag, adds 0x100, giving 0x158.
  EXPECT_EQ(KeyCodeOf(0x01580001u), 0x158);
}

TEST(WindowTest, InputComesBeforePaintAndPaintBeforeDueTimers) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  frame.onCreate = [&] { window.StartTimer(1, 10); };
  window.Open(frame);
  log.clear();
  // Advance moves the clock without running the loop. Five periods of 10 ms pass, yet one tick is
  // expected: missed periods are not made up one by one.
  clock.Advance(50);  // the timer is long due, once
  // Invalidated before the key is posted, so the expected order, key first, comes from the loop's
  // priorities and not from the order of these calls.
  window.Invalidate();
  window.PostKey(KeyByName("F1"), true);
  window.RunFor(0);
  EXPECT_EQ(WithoutTimes(log), (Lines{"down 70 50001", "paint", "timer 1"}));
}

// Posts keys at given times from inside the loop, as the operator script does.
class KeySchedule : public LoopSource {
 public:
  // The keys must be given in rising time order, since Poll looks at the next one alone; an
  // earlier time placed after a later one would be posted late.
  KeySchedule(Window& window, std::vector<std::pair<Tick, const char*>> keys)
      : window_(window), keys_(std::move(keys)) {}
  // Posts every key that is due and returns the time of the next one, so that the loop can wake
  // exactly then. With none left it returns a time far ahead, beyond the spans the tests run.
  Tick Poll(Tick now) override {
    while (next_ < keys_.size() && DeadlineReached(now, keys_[next_].first)) {
      window_.PostKey(KeyByName(keys_[next_].second), true);
      // Press and release are queued together, so they can reach different windows. When the press
      // of F1 opens the dialog, the release is delivered to the dialog.
      window_.PostKey(KeyByName(keys_[next_].second), false);
      ++next_;
    }
    return next_ < keys_.size() ? keys_[next_].first : now + 100000;
  }

 private:
  Window& window_;
  std::vector<std::pair<Tick, const char*>> keys_;
  std::size_t next_ = 0;
};

TEST(WindowTest, AModalDialogTakesKeysAndTimersUntilItEndsWithACode) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "frame", log);
  Recorder dialog(window, "dialog", log);
  int result = 0;
  // Timers stay with the window that started them: this one fires for the frame at 400 although
  // the dialog is open, while timer 2 goes to the dialog.
  frame.onCreate = [&] { window.StartTimer(1, 400); };
  frame.onKeyDown = [&](int vk) {
    // RunModal runs a nested loop inside this handler and returns only when the dialog ends. The
    // frame's key-down of F1 therefore lasts from 100 to 600.
    if (vk == kVkF1) result = window.RunModal(dialog);
  };
  dialog.onCreate = [&] { window.StartTimer(2, 250); };
  dialog.onChar = [&](int ch) {
    // Ends the dialog while the release of y is still queued; that release then goes to the frame,
    // as "frame up 59" at 600 shows.
    if (ch == 'y') window.EndModal('Y');
  };
  KeySchedule keys(window, {{100, "F1"}, {600, "y"}, {900, "z"}});
  // The source is polled in the nested loop too. Otherwise the y at 600 would never be posted and
  // the dialog would not end.
  window.SetLoopSource(&keys);
  window.Open(frame);
  window.RunFor(1000);
  EXPECT_EQ(result, 'Y');
  EXPECT_EQ(log, (Lines{"frame create @0", "frame paint @0", "frame down 70 50001 @100",
                        "dialog create @100", "dialog up 70 c0050001 @100", "dialog paint @100",
                        "dialog timer 2 @350",
                        "frame timer 1 @400", "dialog down 59 350001 @600", "dialog char 121 @600",
                        "frame up 59 c0350001 @600", "frame paint @600", "frame timer 1 @800",
                        "frame down 5a 1a0001 @900", "frame char 122 @900", "frame up 5a c01a0001 @900"}));
}

TEST(WindowTest, QuitEndsTheModalLoopAndTheMainLoopAndACloseRequestGoesToTheFrame) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "frame", log);
  Recorder dialog(window, "dialog", log);
  int result = 0;
  frame.onCreate = [&] { window.StartTimer(1, 100); };
  frame.onTimer = [&](int) {
    // Stopped before the dialog starts its own timer under the same id, so the one tick logged at
    // 150 can only be the dialog's: opened at 100, plus 50.
    window.StopTimer(1);
    result = window.RunModal(dialog);
  };
  frame.onClose = [&] { window.Quit(3); };
  dialog.onCreate = [&] { window.StartTimer(1, 50); };
  // Called from the dialog, but the close message goes to the frame, whose handler quits with 3.
  // RunModal then returns its quit code instead of a dialog result, and Run returns 3.
  dialog.onTimer = [&](int) { window.RequestClose(); };
  window.Open(frame);
  EXPECT_EQ(window.Run(), 3);
  EXPECT_EQ(result, Window::kModalEndedByQuit);
  EXPECT_EQ(log, (Lines{"frame create @0", "frame paint @0", "frame timer 1 @100", "dialog create @100",
                        "dialog paint @100", "dialog timer 1 @150", "frame close @150"}));
  // The quit lasts: a later run ends at once and reports false rather than running out its time.
  EXPECT_FALSE(window.RunFor(100));
}

TEST(WindowTest, TheWindowIsPresentedBlackWhileTheBacklightIsOff) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 4, 3);
  window.WindowSurface().Fill(Rgb(1, 2, 3));
  window.Present();
  EXPECT_EQ(window.PresentedFrame().Pixel(3, 2), Rgb(1, 2, 3));
  window.SetBacklight(false);  // presents again at once
  EXPECT_EQ(window.PresentedFrame().Pixel(3, 2), kBlack);
  // Drawing goes on in the window's surface while the screen is dark; the colour appears once the
  // backlight returns, without another Present from the caller.
  window.WindowSurface().Fill(Rgb(9, 9, 9));
  window.Present();  // the screen is already black: nothing to show
  EXPECT_EQ(window.PresentedFrame().Pixel(0, 0), kBlack);
  window.SetBacklight(true);
  EXPECT_EQ(window.PresentedFrame().Pixel(0, 0), Rgb(9, 9, 9));
  // The first Present and the two backlight changes make three. The Present made in the dark is
  // not counted.
  EXPECT_EQ(window.PresentCount(), 3);
}

TEST(WindowTest, KeysByNameAndByCharacter) {
  struct Case {
    const char* name;
    int virtualKey, keyCode;
  } cases[] = {
      {"a", 0x41, 0x1C},       {"Z", 0x5A, 0x1A},        {"0", 0x30, 0x45},
      {";", 0xBA, 0x4C},       {"F1", 0x70, 0x05},       {"F7", 0x76, 0x83},
      {"F12", 0x7B, 0x07},     {"Return", 0x0D, 0x5A},   {"KPEnter", 0x0D, 0x15A},
      {"Backspace", 0x08, 0x66}, {"Pause", 0x13, 0x17E}, {"ScrollLock", 0x91, 0x7E},
      {"PrtSc", 0x2C, 0x17C},  {"CapsLock", 0x14, 0x58}, {"NumLock", 0x90, 0x77},
      {"Home", 0x24, 0x16C},   {"PgDn", 0x22, 0x17A},    {"KP3", 0x63, 0x7A},
      {"KPDot", 0x6E, 0x71},   {"RightShift", 0x10, 0x59}, {"nonsense", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    // An unknown or empty name yields a key with both codes zero, which a caller can tell from a
    // real key. Codes from 0x100 up, such as KPEnter's 0x15A against Return's 0x5A, mark extended
    // keys.
    const KeyDef key = KeyByName(c.name);
    EXPECT_EQ(key.virtualKey, c.virtualKey) << c.name;
    EXPECT_EQ(key.keyCode, c.keyCode) << c.name;
  }
  // A round trip: the character is turned into a key and a shift state, and these back into a
  // character with the other modifiers off. 'Z' needs shift and 'a' does not, so a wrong shift
  // flag shows up as a wrong character.
  for (char ch : std::string("aZ0!~ \t\r|?")) {
    KeyDef key;
    bool shift = false;
    ASSERT_TRUE(KeyForCharacter(ch, &key, &shift)) << ch;
    EXPECT_EQ(CharacterForKey(key, shift, false, false, false), ch) << ch;
  }
  KeyDef key;
  bool shift = false;
  // Control codes without a key of their own and bytes beyond ASCII are refused, unlike the tab
  // and return above.
  EXPECT_FALSE(KeyForCharacter('\x01', &key, &shift));
  EXPECT_FALSE(KeyForCharacter('\xE9', &key, &shift));
}

TEST(WindowTest, PostKeyIgnoresKeysWithoutACode) {
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "", log);
  window.Open(frame);
  log.clear();
  // The virtual key is valid in all three, so the key code alone decides. Zero and negative codes
  // are no keys, and 0x200 does not fit the nine bits, 16 to 24, that key data has for the code.
  window.PostKey(KeyDef{0x41, 0}, true);
  window.PostKey(KeyDef{0x41, 0x200}, true);
  window.PostKey(KeyDef{0x41, -5}, true);
  window.RunFor(10);
  EXPECT_TRUE(log.empty());
}

// Input on a watched descriptor reaches the frame at once, one message per watch;
// while a modal dialog runs it waits for the dialog to end; an empty watch drops
// one not yet delivered.
TEST(WindowTest, InputOnAWatchedDescriptorWakesTheFrameOncePerWatch) {
  int line[2];
  ASSERT_EQ(::pipe(line), 0);
  VirtualClock clock(0);
  HeadlessWindow window(clock, 8, 8);
  std::vector<std::string> log;
  Recorder frame(window, "frame", log);
  Recorder dialog(window, "dialog", log);
  window.Open(frame);
  window.WatchInput(&line[0], 1);
  window.RunFor(10);
  ASSERT_EQ(::write(line[1], "x", 1), 1);  // left unread: it stays readable
  window.RunFor(10);  // one message, then the watch has ended

  int inputs = 0;
  // Set after the first input message, so the count starts with the second watch. That one opens
  // the dialog; the message held back during the dialog counts as 2 and must not open it again.
  frame.onInputReady = [&] {
    if (++inputs == 1) window.RunModal(dialog);
  };
  dialog.onCreate = [&] { window.StartTimer(1, 5); };
  dialog.onTimer = [&](int id) {
    window.StopTimer(id);
    if (id == 1) {
      window.WatchInput(&line[0], 1);  // input found while the dialog runs: held back
      // Leaves the loop 5 ms to find the input while the dialog is still up. Ending the dialog
      // right here would not show that the message is held back.
      window.StartTimer(2, 5);
    } else {
      window.EndModal(0);
    }
  };
  window.WatchInput(&line[0], 1);
  window.RunFor(20);

  window.WatchInput(&line[0], 1);
  // The key-down handler empties the watch after the input has been found but before it is
  // delivered, so no "frame input" may follow this key in the log.
  frame.onKeyDown = [&](int) { window.WatchInput(nullptr, 0); };
  window.PostKey(KeyByName("a"), true);  // taken before the input found at the same pass
  window.RunFor(10);
  const std::string keyData = Recorder::Hex(MakeKeyData(KeyByName("a").keyCode, false, false));
  EXPECT_EQ(WithoutTimes(log),
            (Lines{"frame create", "frame paint", "frame input", "frame input", "dialog create",
                   "dialog paint", "dialog timer 1", "dialog timer 2", "frame paint", "frame input",
                   "frame down 41 " + keyData, "frame char 97"}));
  ::close(line[0]);
  ::close(line[1]);
}

}  // namespace
}  // namespace pxterm
