// Paste and copy in the running terminal (headless window, virtual clock, loop-back
// hosts): pasted text reaches the host through the typed keys' path, paced to the
// line, controls as spaces, and ended when its line goes away; a mouse selection
// is shown inverted on the presented picture only, copied as the text the screen
// shows, and taken away when that text changes. Without a pointer nothing changes.

#include <string>
#include <vector>

#include "RunningTerminalFixture.h"
#include "keyboard/Paste.h"

namespace pxterm {
namespace {

// Every repaint mark of the store, line by line.
std::vector<std::uint8_t> AllMarks(const Session& session) {
  std::vector<std::uint8_t> marks;
  for (int line = 0; line < kStoreLines; ++line) {
    for (int column = 0; column < kStoreColumns; ++column) marks.push_back(session.MarkAt(line, column));
  }
  return marks;
}

class PasteAndCopyTest : public RunningTerminalTest {
 protected:
  void SetUp() override {
    RunningTerminalTest::SetUp();
    Start();
    window_->RunFor(1000);  // start-up and the glyph phase
    Com(1).ClearWritten();
  }
  void AttachPointer() { window_->PostMouse(MouseButton::None, false, 0, 0); }
  void ShiftInsert() {
    window_->PostKey(KeyByName("LeftShift"), true);
    window_->PostKey(KeyByName("Insert"), true);
    window_->PostKey(KeyByName("Insert"), false);
    window_->PostKey(KeyByName("LeftShift"), false);
  }
  // Bytes for session 1 as its host would send them.
  void FeedSession(const std::string& bytes) {
    app_->sessions[0].ProcessBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
  }
  // The client pixel in the middle of a screen cell.
  int X(int column) const { return app_->display.originX + column * app_->display.cellWidth + 2; }
  int Y(int row) const { return app_->display.originY + row * app_->display.cellHeight + 2; }
};

TEST_F(PasteAndCopyTest, PastedTextReachesTheHostAsTypedWithLineEndsAsCarriageReturns) {
  const struct {
    const char* name;
    std::string clipboard;
    std::string sent;
  } cases[] = {
      {"short text", "echo hi", "echo hi"},
      {"line feeds", "ls\npwd\n", "ls\rpwd\r"},
      {"CR LF and a lone CR", "a\r\nb\rc", "a\rb\rc"},
      {"Latin-1 and beyond", "caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 ?"},
  };
  AttachPointer();
  for (const auto& c : cases) {
    window_->SetClipboardText(Clipboard::Clipboard, c.clipboard);
    Com(1).ClearWritten();
    ShiftInsert();
    window_->RunFor(200);
    EXPECT_EQ(Com(1).Written(), c.sent) << c.name;
  }
  // The middle button pastes the primary selection.
  window_->SetClipboardText(Clipboard::Primary, "from primary");
  Com(1).ClearWritten();
  window_->PostMouse(MouseButton::Middle, true, X(10), Y(10));
  window_->PostMouse(MouseButton::Middle, false, X(10), Y(10));
  window_->RunFor(200);
  EXPECT_EQ(Com(1).Written(), "from primary");
}

// Longer than the transmit log's 5000-byte buffer and a serial driver's 4 KiB
// transmit buffer: every byte arrives, in order, logged, never faster than a
// character per 12 bit times of the 9600 bit/s line; a host holding the line
// (its transmit queue full) holds the paste, and nothing is lost.
TEST_F(PasteAndCopyTest, ALongPasteIsPacedToTheLineAndLosesNothing) {
  std::string text;
  for (int line = 0; text.size() < 6000; ++line) text += "line " + std::to_string(line) + " of the paste\n";
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard, text);
  ShiftInsert();
  const std::uint32_t perSecond = 9600 / kBitsPerPastedCharacter;
  std::size_t sent = 0;
  for (int ms = 100; ms <= 1000; ms += 100) {
    window_->RunFor(100);
    sent = Com(1).Written().size();
    EXPECT_LE(sent, 1 + perSecond * ms / 1000 + 4) << ms;  // a tick's rounding
  }
  EXPECT_GE(sent, perSecond * 9 / 10);
  Com(1).outputQueued = kTransmitQueueLimit + 1;  // the host stopped the line
  window_->RunFor(500);
  EXPECT_EQ(Com(1).Written().size(), sent);
  Com(1).outputQueued = 0;
  window_->RunFor(8000);
  std::string expected = text;
  for (char& ch : expected) ch = ch == '\n' ? '\r' : ch;
  EXPECT_EQ(Com(1).Written(), expected);
  EXPECT_FALSE(app_->paste.Pending());
  app_->logs.FlushLogs();
  std::string transmitLog;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "HARD DISK" / "PXTERM" / "logs")) {
    const std::string name = entry.path().filename().string();
    if (name[0] == 'W' && name[1] != '2') transmitLog += ReadFile(entry.path());
  }
  EXPECT_NE(transmitLog.find(expected), std::string::npos);
}

TEST_F(PasteAndCopyTest, APasteHonoursLocalEchoKeyboardLockAndBlockMode) {
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard, "ab\ncd");
  app_->parameters.Value(0, Param::LocalEcho) = 1;  // echo as typed: "ab", CR, "cd"
  ShiftInsert();
  window_->RunFor(200);
  EXPECT_EQ(Com(1).Written(), "ab\rcd");
  EXPECT_EQ(Screen().substr(0, 3), "cd\n");

  app_->parameters.Value(0, Param::LocalEcho) = 0;
  FeedSession("\x1b[2h");  // KAM, locked: nothing goes out, as with typed keys
  Com(1).ClearWritten();
  ShiftInsert();
  window_->RunFor(200);
  EXPECT_EQ(Com(1).Written(), "");
  FeedSession("\x1b[2l");

  app_->parameters.Value(0, Param::CommMode) = 2;  // block mode: onto the screen only
  window_->SetClipboardText(Clipboard::Clipboard, "BLOCK");
  ShiftInsert();
  window_->RunFor(200);
  EXPECT_EQ(Com(1).Written(), "");
  EXPECT_NE(Screen().find("BLOCK"), std::string::npos);
}

TEST_F(PasteAndCopyTest, WithoutAPointerShiftInsertIsTheInsertKeyAsBefore) {
  window_->SetClipboardText(Clipboard::Clipboard, "not pasted");
  ShiftInsert();
  window_->RunFor(200);
  EXPECT_EQ(Com(1).Written(), "\x1b[2~");
  EXPECT_FALSE(window_->PointerPresent());
}

TEST_F(PasteAndCopyTest, ASelectionIsShownInvertedAndCopiedAsTheScreenShowsIt) {
  Com(1).Receive("\x1b[2;1Hfirst line   \x1b[3;1Hsecond \x1b(0lqqk\x1b(B end  \x1b[4;1H  third");
  window_->RunFor(200);
  const Session& session = app_->sessions[0];
  const std::vector<std::uint8_t> marks = AllMarks(session);
  const Surface before = window_->WindowSurface();

  // From "line" on screen row 2 (page row 1) to "th" of row 4 (page row 3).
  AttachPointer();
  window_->PostMouse(MouseButton::Left, true, X(6), Y(2));
  window_->PostMouse(MouseButton::None, false, X(20), Y(3));
  window_->PostMouse(MouseButton::None, false, X(3), Y(4));
  window_->PostMouse(MouseButton::Left, false, X(3), Y(4));
  window_->RunFor(10);
  const std::string copied = "line\nsecond \u250C\u2500\u2500\u2510 end\n  th";
  EXPECT_EQ(window_->ClipboardText(Clipboard::Clipboard), copied);
  EXPECT_EQ(window_->ClipboardText(Clipboard::Primary), copied);

  // Inverted on the presented picture only: the window surface, the cells and
  // their marks are as before.
  const Surface& shown = window_->PresentedFrame();
  const Surface& surface = window_->WindowSurface();
  EXPECT_EQ(shown.Pixel(X(6), Y(2)), surface.Pixel(X(6), Y(2)) ^ kWhite);
  EXPECT_EQ(shown.Pixel(X(79), Y(3)), surface.Pixel(X(79), Y(3)) ^ kWhite);
  EXPECT_EQ(shown.Pixel(X(5), Y(2)), surface.Pixel(X(5), Y(2)));
  EXPECT_EQ(shown.Pixel(X(4), Y(4)), surface.Pixel(X(4), Y(4)));
  for (int y = 0; y < surface.Height(); y += 2) {
    for (int x = 0; x < surface.Width(); x += 2) ASSERT_EQ(surface.Pixel(x, y), before.Pixel(x, y));
  }
  EXPECT_EQ(AllMarks(session), marks);

  // A key ends the selection shown; the clipboard keeps its text.
  window_->PostKey(KeyByName("a"), true);
  window_->PostKey(KeyByName("a"), false);
  window_->RunFor(10);
  EXPECT_EQ(window_->PresentedFrame().Pixel(X(6), Y(2)), surface.Pixel(X(6), Y(2)));
  EXPECT_EQ(window_->ClipboardText(Clipboard::Clipboard), copied);

  // A click without a drag selects nothing and copies nothing; nor does a press on
  // the indicator line.
  window_->SetClipboardText(Clipboard::Clipboard, "kept");
  window_->PostMouse(MouseButton::Left, true, X(6), Y(2));
  window_->PostMouse(MouseButton::Left, false, X(6), Y(2));
  window_->PostMouse(MouseButton::Left, true, X(6), Y(0));
  window_->PostMouse(MouseButton::None, false, X(30), Y(3));
  window_->PostMouse(MouseButton::Left, false, X(30), Y(3));
  window_->RunFor(10);
  EXPECT_EQ(window_->ClipboardText(Clipboard::Clipboard), "kept");
  EXPECT_EQ(window_->InvertedCount(), 0);
}

// Controls in pasted text reach the host as spaces, as xterm pastes them: no
// escape sequence, bell, ^C, XOFF (which would stop a host obeying it) or DEL is
// typed by a paste. A NUL is a space too, and the text after it goes as well.
TEST_F(PasteAndCopyTest, PastedControlsReachTheHostAsSpaces) {
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard,
                            std::string("rm\x1b[2J\a\x03\x13\x7f\0after\x11\tend\xc2\x9b" "1m", 25));
  ShiftInsert();
  window_->RunFor(300);
  EXPECT_EQ(Com(1).Written(), "rm [2J     after \tend 1m");
}

// A paste more than a paste may hold is refused whole, and said.
TEST_F(PasteAndCopyTest, APasteTooLongIsRefusedAndSaid) {
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard, std::string(kLongestPaste + 1, 'x'));
  ::testing::internal::CaptureStderr();
  ShiftInsert();
  window_->RunFor(200);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pxterm: nothing pasted: 1048577 bytes are more than a paste may hold (1048576)\n");
  EXPECT_EQ(Com(1).Written(), "");
}

// A paste ends when its line goes away (an adapter pulled out), as it does on a
// session switch: when the line comes back, nothing more of it is sent, so the
// host never gets a paste with a hole in the middle.
TEST_F(PasteAndCopyTest, APasteEndsWhenItsLineGoesAway) {
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard, std::string(4000, 'p'));
  ShiftInsert();
  window_->RunFor(1000);
  ASSERT_GT(Com(1).Written().size(), 100u);
  Com(1).lost = true;
  window_->RunFor(1500);  // the watch closes the line
  EXPECT_FALSE(Com(1).open);
  EXPECT_FALSE(app_->paste.Pending());
  Com(1).ClearWritten();
  Com(1).lost = false;
  Com(1).open = true;  // plugged in again
  window_->RunFor(3000);
  EXPECT_EQ(Com(1).Written().find('p'), std::string::npos);
}

// A selection goes when the host writes over the text under it (a scroll here),
// as in xterm: the highlight is taken off and releasing the button copies
// nothing, rather than text that was never shown selected.
TEST_F(PasteAndCopyTest, ASelectionGoesWhenTheTextUnderItChanges) {
  Com(1).Receive("\x1b[2;1Hfirst\r\nsecond");
  window_->RunFor(200);
  AttachPointer();
  window_->SetClipboardText(Clipboard::Clipboard, "kept");
  window_->PostMouse(MouseButton::Left, true, X(0), Y(2));
  window_->PostMouse(MouseButton::None, false, X(5), Y(3));
  window_->RunFor(10);
  EXPECT_GT(window_->InvertedCount(), 0);
  Com(1).Receive("\x1b[24;1H\r\n");  // the page scrolls up one line
  window_->RunFor(100);
  EXPECT_EQ(window_->InvertedCount(), 0);
  window_->PostMouse(MouseButton::Left, false, X(5), Y(3));
  window_->RunFor(10);
  EXPECT_EQ(window_->ClipboardText(Clipboard::Clipboard), "kept");
  // Text written elsewhere leaves a selection alone.
  window_->PostMouse(MouseButton::Left, true, X(0), Y(1));
  window_->PostMouse(MouseButton::None, false, X(5), Y(2));
  Com(1).Receive("\x1b[10;1Hfar away");
  window_->RunFor(100);
  window_->PostMouse(MouseButton::Left, false, X(5), Y(2));
  window_->RunFor(10);
  EXPECT_EQ(window_->ClipboardText(Clipboard::Clipboard), "first\nsecond");
}

}  // namespace
}  // namespace pxterm
