// Code tests of the session that case files cannot express: two sessions fed
// interleaved partial sequences, a bounded random-byte soak with the invariant
// check, random bytes fed in spans against the same bytes one at a time, and
// proof that the byte path allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "AllocationCounter.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/ScreenText.h"
#include "emulation/Session.h"
#include "setup/TabStopTable.h"
#include "support/SessionState.h"

namespace pxterm {
namespace {

// Callouts that do nothing and allocate nothing.
class QuietCallouts : public SessionCallouts {
 public:
  void WriteToPort(int, const char*, int) override {}
  void LogTransmitted(int, const char*, int) override {}
  void PrintRows(int, int, int) override {}
  bool ScrollPaint(int, int, int, int) override { return painted; }
  void FastBlank(int, int, int) override {}
  void RingBell(int) override {}
  void ResetTerminal(int) override {}
  void ResetView(int) override {}
  bool PrinterReady(int) override { return true; }
  bool painted = true;
};

struct Bound {
  ParameterRecord params[kParameterCount];
  char tabs[kTabColumns];
  std::unique_ptr<Session> session = std::make_unique<Session>();

  Bound(int index, SessionCallouts* callouts) {
    for (char& t : tabs) t = ' ';
    for (int c = 8; c < kTabColumns; c += 8) tabs[c] = 'T';
    params[Param::AutoWrap].value = 1;
    params[Param::ScrollAtMargin].value = 1;
    session->Bind(index, params, tabs, callouts);
    session->Initialise();
    session->Reset();
  }
  void Feed(const std::string& bytes) {
    for (char b : bytes) session->ProcessChar(static_cast<std::uint8_t>(b));
  }
  std::string Row(int row) const { return LineText(*session, session->PageLine(row)); }
};

TEST(Session, InterleavedPartialSequencesStayWithTheirSession) {
  RecordingCallouts recorder;
  Bound one(0, &recorder);
  Bound two(1, &recorder);
  // Each sequence is split at every awkward point and the other session's
  // bytes arrive in between.
  const std::string a = "\x1b[5;10Ha\x1b[1m\x1b(0q\x1b[3;4r\x1b[2 P";
  const std::string b = "\x1b[12;40Hb\x1b[7m\x1b)0\x0eq\x1b[?5W\x1b" "7";
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size()) one.Feed(a.substr(i, 1));
    if (i < b.size()) two.Feed(b.substr(i, 1));
  }
  const Session& s1 = *one.session;
  const Session& s2 = *two.session;
  // Session 1: page 1 chosen last, so its cursor is where DECSTBM homed it.
  EXPECT_EQ(1, s1.Cursor().page);
  EXPECT_EQ(0, s1.Cursor().row);
  EXPECT_EQ(2, s1.Margins().top[0]);
  EXPECT_EQ(3, s1.Margins().bottom[0]);
  EXPECT_EQ('a', s1.CellAt(4, 9).character);
  EXPECT_EQ('q', s1.CellAt(4, 10).character);
  EXPECT_EQ('0', s1.CellAt(4, 10).set);
  EXPECT_EQ(1, s1.Rendition().bold);
  EXPECT_EQ(0, s1.Rendition().reverse);
  // Session 2 kept its own cursor, rendition, sets and margins.
  EXPECT_EQ(0, s2.Cursor().page);
  EXPECT_EQ(11, s2.Cursor().row);
  EXPECT_EQ(41, s2.Cursor().col);
  EXPECT_EQ(11, s2.Saved().row);
  EXPECT_EQ('b', s2.CellAt(11, 39).character);
  EXPECT_EQ('0', s2.CellAt(11, 40).set);
  EXPECT_EQ(1, s2.Rendition().reverse);
  EXPECT_EQ(0, s2.Rendition().bold);
  EXPECT_EQ(0, s2.Margins().top[0]);
  EXPECT_EQ(23, s2.Margins().bottom[0]);
  EXPECT_EQ('B', s2.Charsets().gSet[0]);
  // Nothing of either landed in the other's store.
  EXPECT_EQ(' ', s2.CellAt(4, 9).character);
  EXPECT_EQ(' ', s1.CellAt(11, 39).character);
  EXPECT_STREQ("", s1.CheckStoreInvariants());
  EXPECT_STREQ("", s2.CheckStoreInvariants());
}

// Random bytes biased towards the ones that drive the parser, under several
// settings, with the invariants checked as it goes.
TEST(Session, RandomBytesKeepTheInvariants) {
  QuietCallouts quiet;
  const char alphabet[] = "\x1b[;?$\"! &>0123456789HfmrJKLMPX@ABCDEFGUVWZdghilnqpsu|}~#8()*+N"
                          "O\x0a\x0d\x08\x09\x0e\x0f\x18\x7f\x84\x85\x8d\x8e\x9b\x9c\x9d\xe3";
  const int alphabetSize = static_cast<int>(sizeof alphabet) - 1;
  std::mt19937 random(12345);
  for (int round = 0; round < 24; ++round) {
    Bound b(round % 2, &quiet);
    b.params[Param::PageMode].value = round % 3 == 0;
    b.params[Param::ScrollAtMargin].value = round % 3 == 1;
    b.params[Param::PageRows].value = round % 7;
    b.params[Param::AutoWrap].value = round % 2;
    b.session->Initialise();
    b.session->Reset();
    quiet.painted = round % 4 != 0;
    for (int i = 0; i < 20000; ++i) {
      const int pick = static_cast<int>(random() % 4);
      const std::uint8_t byte = pick == 0 ? static_cast<std::uint8_t>(random() % 256)
                                          : static_cast<std::uint8_t>(alphabet[random() % alphabetSize]);
      b.session->ProcessChar(byte);
      ASSERT_STREQ("", b.session->CheckInvariants()) << "round " << round << " byte " << i;
      // The store check scans every mark; sampling keeps the soak quick.
      if (i % 1000 == 0) {
        ASSERT_STREQ("", b.session->CheckStoreInvariants()) << "round " << round << " byte " << i;
      }
    }
    ASSERT_STREQ("", b.session->CheckStoreInvariants()) << "round " << round;
  }
}

// The same random bytes fed a byte at a time and in spans of random lengths,
// under several settings: the span path's run of characters and its one-pass
// control sequences must leave exactly what the state machine leaves. One round
// in two is rich in digits and ';', so sequences overflow their digits and lists.
TEST(Session, SpansLeaveTheSessionAsSingleBytesDo) {
  RecordingCallouts byteCalls, spanCalls;
  const std::string plain = "\x1b[;?0123456789mHJKr\x0a\x0d" "abcdefghijklmnopqrstuvwxyz ~\x7f\x9b\x18\x0e\x0f";
  const std::string digits = "\x1b[;;;0123456789012345678901234567890123456789mmHr\x0d" "ab";
  std::mt19937 random(2468);
  for (int round = 0; round < 16; ++round) {
    Bound bytes(0, &byteCalls), spans(0, &spanCalls);
    for (Bound* b : {&bytes, &spans}) {
      b->params[Param::AutoWrap].value = round % 2;
      b->params[Param::ScrollPacing].value = round % 3;
      b->params[Param::PageRows].value = round % 5;
      b->session->Initialise();
      b->session->Reset();
    }
    const std::string& alphabet = round % 2 == 0 ? plain : digits;
    std::string input;
    for (int i = 0; i < 6000; ++i) input += alphabet[random() % alphabet.size()];
    // Spans go on past a stop, as the receive pump does after its pause.
    for (char c : input) bytes.session->ProcessChar(static_cast<std::uint8_t>(c));
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    const int count = static_cast<int>(input.size());
    for (int taken = 0; taken < count;) {
      const int span = 1 + static_cast<int>(random() % 200);
      taken += spans.session->ProcessBytes(data + taken, std::min(span, count - taken)).taken;
    }
    ASSERT_EQ("", DifferenceBetween(*bytes.session, *spans.session)) << "round " << round;
    ASSERT_EQ(byteCalls.calls, spanCalls.calls) << "round " << round;
  }
}

TEST(Session, ProcessCharAllocatesNothing) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  std::string input;
  for (int i = 0; i < 200; ++i) input += "line of text \x1b[1;31mred\x1b[m\r\n";
  input += "\x1b[5;20r\x1b[10H\x1b[3L\x1b[2M\x1b[4@\x1b[3P\x1b[2J\x1b[?5W\t\x1b#8\x1b]0;title\x07\x1b\\";
  input += "\x1b[6n\x1b[c\x1b[?6n\x1b[2$w\x1b[1 P\x1b[2$}";
  StartCountingAllocations();
  for (char c : input) b.session->ProcessChar(static_cast<std::uint8_t>(c));
  const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
  const int count = static_cast<int>(input.size());
  for (int taken = 0; taken < count;)
    taken += b.session->ProcessBytes(data + taken, count - taken).taken;
  EXPECT_EQ(0, StopCountingAllocations());
}


TEST(Session, ResetClearsAllFivePagesButNotTheStatusLineOrTheModes) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  b.Feed("\x1b[1$}status\x1b[0$}\x1b[4h");
  for (int p = 0; p < kPageCount; ++p) b.Feed("\x1b[" + std::to_string(p + 1) + " Ppage");
  Session& s = *b.session;
  s.Reset();
  for (int p = 0; p < kPageCount; ++p) {
    EXPECT_EQ(' ', s.CellAt(p * kPageLines, 0).character) << "page " << p;
  }
  EXPECT_EQ('s', s.CellAt(kStatusLine, 0).character);
  EXPECT_EQ(1, s.Modes().insertMode);
  EXPECT_EQ(0, s.Cursor().page);
  EXPECT_EQ(1, s.redrawAll);
}

TEST(Session, ClearCellKeepsTheSelectedMarkAndCopyCellDoesNotCopyIt) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  Session& s = *b.session;
  // A bold line-drawing 'q' at row 3, column 4, selected from there to the row's end.
  b.Feed("\x1b[4;5H\x1b[1m\x1b(0q\x1b[4;5H\x1b" "F\x1b" "G");
  ASSERT_EQ(1, s.SelectedAt(3, 4));
  s.CopyCell(3, 4, 5, 5);
  EXPECT_EQ('q', s.CellAt(5, 5).character);
  EXPECT_EQ('0', s.CellAt(5, 5).set);
  EXPECT_EQ(1, s.CellAt(5, 5).attributes.bold);
  EXPECT_EQ(0, s.SelectedAt(5, 5));
  s.SetMark(3, 4, kMarkPainted);
  s.ClearCell(3, 4);
  EXPECT_EQ(' ', s.CellAt(3, 4).character);
  EXPECT_EQ('B', s.CellAt(3, 4).set);
  EXPECT_EQ(0, s.CellAt(3, 4).attributes.bold);
  EXPECT_EQ(1, s.SelectedAt(3, 4));
  EXPECT_EQ('x', s.MarkAt(3, 4));
}

// The store check reads the marks eight at a time; a bad byte must be found in
// every position of a word and in the tail, and the values next to the valid
// ones must not slip through.
TEST(CellStore, MarkCheckFindsEveryBadMark) {
  auto store = std::make_unique<CellStore>();
  ASSERT_STREQ("", store->CheckMarks());
  const int cells[] = {0, 1, 7, 8, 12345, kStoreCells - 9, kStoreCells - 5, kStoreCells - 1};
  const std::uint8_t badMarks[] = {'q', 'y', '!', 0x01, 0x80, 0xA0, 0xF8, 0xFF};
  for (int cell : cells) {
    const int line = cell / kStoreColumns;
    const int column = cell % kStoreColumns;
    for (std::uint8_t bad : badMarks) {
      store->SetMark(line, column, bad);
      EXPECT_STRNE("", store->CheckMarks()) << "cell " << cell << " mark " << int{bad};
    }
    for (std::uint8_t good : {kMarkChanged, kMarkPainted, std::uint8_t{0}}) {
      store->SetMark(line, column, good);
      EXPECT_STREQ("", store->CheckMarks()) << "cell " << cell << " mark " << int{good};
    }
    store->SetSelected(line, column, 2);
    EXPECT_STRNE("", store->CheckMarks()) << "cell " << cell << " selected 2";
    store->SetSelected(line, column, 1);
    EXPECT_STREQ("", store->CheckMarks()) << "cell " << cell << " selected 1";
    store->SetSelected(line, column, 0);
  }
}

// The cursor and geometry of a session are held by its operations; one never
// initialised (no page yet) is what the check must find broken.
TEST(Session, StoreCheckFindsABrokenSession) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  ASSERT_STREQ("", b.session->CheckStoreInvariants());
  const auto unready = std::make_unique<Session>();
  EXPECT_STRNE("", unready->CheckInvariants());
  EXPECT_STRNE("", unready->CheckStoreInvariants());
}

TEST(Session, StatusLineWritesTouchOnlyLine260) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  b.Feed("\x1b[10;10H\x1b[1$}");
  Session& s = *b.session;
  auto pageCharacters = [&s] {
    std::vector<std::uint8_t> characters;
    for (int line = 0; line < kStatusLine; ++line) {
      for (int column = 0; column < kStoreColumns; ++column) {
        characters.push_back(s.CellAt(line, column).character);
      }
    }
    return characters;
  };
  const std::vector<std::uint8_t> before = pageCharacters();
  b.Feed("written\x1b[K\x1b[2@\x1b[P\x1b[3X");
  EXPECT_EQ(before, pageCharacters());
  EXPECT_EQ('w', s.CellAt(kStatusLine, 9).character);
}

TEST(Session, LocalActions) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  Session& s = *b.session;
  using Local = LocalActionCode;
  struct Row {
    Local code;
    int row, col;          // where the cursor starts
    int wantRow, wantCol;  // where it ends
    char written;          // character stored at the start cell, or 0
  };
  const Row table[] = {
      {Local::LineDown, 5, 5, 6, 5, 0},       {Local::CursorLeft, 5, 5, 5, 4, 0},
      {Local::CursorLeft, 5, 0, 5, 0, 0},     {Local::WriteFive, 5, 5, 5, 6, '5'},
      {Local::CursorHome, 5, 5, 0, 0, 0},     {Local::LineUp, 5, 5, 4, 5, 0},
      {Local::CarriageReturn, 5, 5, 5, 0, 0}, {Local::WritePlus, 1, 1, 1, 2, '+'},
      {Local::WriteMinus, 1, 1, 1, 2, '-'},   {Local::WriteStar, 1, 1, 1, 2, '*'},
      {Local::WriteSlash, 1, 1, 1, 2, '/'},   {static_cast<Local>(99), 5, 5, 5, 5, 0},
  };
  for (const Row& r : table) {
    const int code = static_cast<int>(r.code);
    s.Reset();
    b.Feed("\x1b[" + std::to_string(r.row + 1) + ";" + std::to_string(r.col + 1) + "H");
    s.LocalAction(r.code);
    EXPECT_EQ(r.wantRow, s.Cursor().row) << "code " << code;
    EXPECT_EQ(r.wantCol, s.Cursor().col) << "code " << code;
    if (r.written != 0) {
      EXPECT_EQ(r.written, s.CellAt(r.row, r.col).character) << "code " << code;
    }
  }
}

TEST(Session, AnUnboundSessionIgnoresBytes) {
  auto s = std::make_unique<Session>();
  for (int b = 0; b < 256; ++b) s->ProcessChar(static_cast<std::uint8_t>(b));
  s->LocalAction(LocalActionCode::LineDown);
  s->MovePage(1);
  EXPECT_EQ(0, s->Cursor().page);
}

// A session whose links are taken away in the middle of a sequence ignores the
// rest of it, as it ignores every byte, and does not resume it once bound again.
TEST(Session, ASessionUnboundInsideASequenceIgnoresTheRest) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  b.Feed("\x1b[1");
  b.session->Bind(0, nullptr, nullptr, nullptr);
  b.Feed(";31mX");
  b.session->Bind(0, b.params, b.tabs, &quiet);
  b.Feed("7mY");
  EXPECT_EQ(0, b.session->Rendition().bold);
  EXPECT_EQ(0, b.session->Rendition().foreground);
  EXPECT_EQ(0, b.session->Rendition().reverse);
  EXPECT_EQ("7mY", b.Row(0).substr(0, 3));
}

}  // namespace
}  // namespace pxterm
