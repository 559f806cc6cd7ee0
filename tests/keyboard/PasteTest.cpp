// The bytes a paste sends for the clipboard's UTF-8 text, malformed text and
// controls included, and a paste that would be too long refused whole.
#include <gtest/gtest.h>

#include "keyboard/Paste.h"
#include "support/KeyboardFixture.h"

namespace pxterm {
namespace {

TEST(PasteTest, ClipboardTextBecomesTheBytesTheTerminalSends) {
  const struct {
    const char* name;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"line ends", "a\r\n\nb\r\rc\n\r", "a\r\rb\r\rc\r\r"},
      {"Latin-1 in two bytes", "\xc2\xa0\xc3\xbf", "\xa0\xff"},
      {"beyond Latin-1", "\xe2\x94\x80\xf0\x9f\x98\x80", "??"},
      {"a stray continuation byte", "a\x80" "b", "a?b"},
      {"a byte that starts nothing", "\xff", "?"},
      {"cut short at the end", "a\xe2\x94", "a??"},
      {"an overlong form", "\xc0\xaf", "??"},
      {"a tab stays", "a\tb", "a\tb"},
      // Controls become spaces, as xterm pastes them: an escape sequence, BEL, ^C,
      // XOFF, DEL, a NUL (which no longer ends the paste), C1 controls.
      {"controls", std::string("\x1b[2J\a\x03\x13\x7f\0z", 10), " [2J     z"},
      {"C1 controls", "\xc2\x9b" "1m\xc2\x80\xc2\x9f\xc2\xa0", " 1m  \xa0"},
  };
  for (const auto& c : cases) EXPECT_EQ(PastedBytes(c.text), c.bytes) << c.name;
}

TEST(PasteTest, APasteThatWouldBeTooLongIsRefusedWhole) {
  KeyboardFixture f;
  PasteQueue queue(f.translator, f.keyboard, f.activeSession, f.clock);
  EXPECT_TRUE(queue.Paste(std::string(kLongestPaste - 1, 'x')));
  EXPECT_FALSE(queue.Paste("yy"));
  EXPECT_TRUE(queue.Paste("y"));
  queue.Step();
  EXPECT_EQ(f.Sent(), "x");  // the first character at once, the rest paced
  f.activeSession.Set(1);    // the session changed: the rest is dropped
  f.clock.Advance(1000);
  queue.Step();
  EXPECT_FALSE(queue.Pending());
  EXPECT_EQ(f.Sent(), "x");
}

}  // namespace
}  // namespace pxterm
