// The bytes a paste sends for the clipboard's UTF-8 text, malformed text included,
// and a paste that would be too long refused whole.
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
      {"a tab and escape", "\t\x1b", "\t\x1b"},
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
