// Code tests of the session that case files cannot express: two sessions fed
// interleaved partial sequences, a bounded random-byte soak with the invariant
// check, and proof that the byte path allocates nothing.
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
  EXPECT_EQ(1, s1.page);
  EXPECT_EQ(0, s1.cursorRow);
  EXPECT_EQ(2, s1.topMargin[0]);
  EXPECT_EQ(3, s1.bottomMargin[0]);
  EXPECT_EQ('a', s1.cellChar[Session::CellIndex(4, 9)]);
  EXPECT_EQ('q', s1.cellChar[Session::CellIndex(4, 10)]);
  EXPECT_EQ('0', s1.cellSet[Session::CellIndex(4, 10)]);
  EXPECT_EQ(1, s1.rendition.bold);
  EXPECT_EQ(0, s1.rendition.reverse);
  // Session 2 kept its own cursor, rendition, sets and margins.
  EXPECT_EQ(0, s2.page);
  EXPECT_EQ(11, s2.cursorRow);
  EXPECT_EQ(41, s2.cursorCol);
  EXPECT_EQ(11, s2.savedCursor.row);
  EXPECT_EQ('b', s2.cellChar[Session::CellIndex(11, 39)]);
  EXPECT_EQ('0', s2.cellSet[Session::CellIndex(11, 40)]);
  EXPECT_EQ(1, s2.rendition.reverse);
  EXPECT_EQ(0, s2.rendition.bold);
  EXPECT_EQ(0, s2.topMargin[0]);
  EXPECT_EQ(23, s2.bottomMargin[0]);
  EXPECT_EQ('B', s2.gSet[0]);
  // Nothing of either landed in the other's store.
  EXPECT_EQ(' ', s2.cellChar[Session::CellIndex(4, 9)]);
  EXPECT_EQ(' ', s1.cellChar[Session::CellIndex(11, 39)]);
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

TEST(Session, ProcessCharAllocatesNothing) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  std::string input;
  for (int i = 0; i < 200; ++i) input += "line of text \x1b[1;31mred\x1b[m\r\n";
  input += "\x1b[5;20r\x1b[10H\x1b[3L\x1b[2M\x1b[4@\x1b[3P\x1b[2J\x1b[?5W\t\x1b#8\x1b]0;title\x07\x1b\\";
  input += "\x1b[6n\x1b[c\x1b[?6n\x1b[2$w\x1b[1 P\x1b[2$}";
  StartCountingAllocations();
  for (char c : input) b.session->ProcessChar(static_cast<std::uint8_t>(c));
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
    EXPECT_EQ(' ', s.cellChar[Session::CellIndex(p * kPageLines, 0)]) << "page " << p;
  }
  EXPECT_EQ('s', s.cellChar[Session::CellIndex(kStatusLine, 0)]);
  EXPECT_EQ(1, s.insertMode);
  EXPECT_EQ(0, s.page);
  EXPECT_EQ(1, s.redrawAll);
}

TEST(Session, ClearCellKeepsTheSelectedMarkAndCopyCellDoesNotCopyIt) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  Session& s = *b.session;
  const int a = Session::CellIndex(3, 4);
  const int c = Session::CellIndex(3, 5);
  s.cellSelected[a] = 1;
  s.cellAttr[a].bold = 1;
  s.cellChar[a] = 'q';
  s.cellSet[a] = '0';
  s.CopyCell(3, 4, 3, 5);
  EXPECT_EQ('q', s.cellChar[c]);
  EXPECT_EQ('0', s.cellSet[c]);
  EXPECT_EQ(1, s.cellAttr[c].bold);
  EXPECT_EQ(0, s.cellSelected[c]);
  s.cellMark[a] = ' ';
  s.ClearCell(3, 4);
  EXPECT_EQ(' ', s.cellChar[a]);
  EXPECT_EQ('B', s.cellSet[a]);
  EXPECT_EQ(0, s.cellAttr[a].bold);
  EXPECT_EQ(1, s.cellSelected[a]);
  EXPECT_EQ('x', s.cellMark[a]);
}

// The store check reads the marks eight at a time; a bad byte must be found in
// every position of a word and in the tail, and the values next to the valid
// ones must not slip through.
TEST(Session, StoreCheckFindsEveryBadMark) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  Session& s = *b.session;
  ASSERT_STREQ("", s.CheckStoreInvariants());
  const int cells[] = {0, 1, 7, 8, 12345, kStoreCells - 9, kStoreCells - 5, kStoreCells - 1};
  const std::uint8_t badMarks[] = {'q', 'y', '!', 0x01, 0x80, 0xA0, 0xF8, 0xFF};
  for (int cell : cells) {
    const std::uint8_t mark = s.cellMark[cell];
    for (std::uint8_t bad : badMarks) {
      s.cellMark[cell] = bad;
      EXPECT_STRNE("", s.CheckStoreInvariants()) << "cell " << cell << " mark " << int{bad};
    }
    for (std::uint8_t good : {kMarkChanged, kMarkPainted, std::uint8_t{0}}) {
      s.cellMark[cell] = good;
      EXPECT_STREQ("", s.CheckStoreInvariants()) << "cell " << cell << " mark " << int{good};
    }
    s.cellMark[cell] = mark;
    s.cellSelected[cell] = 2;
    EXPECT_STRNE("", s.CheckStoreInvariants()) << "cell " << cell << " selected 2";
    s.cellSelected[cell] = 1;
    EXPECT_STREQ("", s.CheckStoreInvariants()) << "cell " << cell << " selected 1";
    s.cellSelected[cell] = 0;
  }
  s.cursorRow = s.rows;
  EXPECT_STRNE("", s.CheckInvariants());
  EXPECT_STRNE("", s.CheckStoreInvariants());
}

TEST(Session, StatusLineWritesTouchOnlyLine260) {
  QuietCallouts quiet;
  Bound b(0, &quiet);
  b.Feed("\x1b[10;10H\x1b[1$}");
  Session& s = *b.session;
  std::vector<std::uint8_t> before(s.cellChar, s.cellChar + kStatusLine * kStoreColumns);
  b.Feed("written\x1b[K\x1b[2@\x1b[P\x1b[3X");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), s.cellChar));
  EXPECT_EQ('w', s.cellChar[Session::CellIndex(kStatusLine, 9)]);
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
    s.cursorRow = r.row;
    s.cursorCol = r.col;
    s.LocalAction(r.code);
    EXPECT_EQ(r.wantRow, s.cursorRow) << "code " << code;
    EXPECT_EQ(r.wantCol, s.cursorCol) << "code " << code;
    if (r.written != 0) {
      EXPECT_EQ(r.written, s.cellChar[Session::CellIndex(r.row, r.col)]) << "code " << code;
    }
  }
}

TEST(Session, AnUnboundSessionIgnoresBytes) {
  auto s = std::make_unique<Session>();
  for (int b = 0; b < 256; ++b) s->ProcessChar(static_cast<std::uint8_t>(b));
  s->LocalAction(LocalActionCode::LineDown);
  s->MovePage(1);
  EXPECT_EQ(0, s->page);
}

}  // namespace
}  // namespace pxterm
