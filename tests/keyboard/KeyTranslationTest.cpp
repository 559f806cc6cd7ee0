// What keys send to the host through the ports: function-key texts with their
// fallback and caret notation, Return, Backspace and keypad Enter by their codes,
// the keypad and editing sequences by mode and Num Lock, character keys through the
// key-code table, the key click, and the program repeat of held character keys.
#include <gtest/gtest.h>

#include "support/KeyboardFixture.h"

namespace pxterm {
namespace {

// Each case builds a new KeyboardFixture, sets parameters, lock states or table entries on it,
// presses keys by name through Down and compares the bytes that Sent returns. Sent gives back
// everything sent since the fixture was built, so a test with several key-downs compares the whole
// run, and sharing a fixture between cases would mix their output. Time in the repeat tests moves
// only where a test advances the fixture's clock.
const std::string kEsc = "\x1b";

TEST(FunctionKeys, SessionTextModifierEntryFallbackAndCaretNotation) {
  struct Case {
    const char* title;
    int session;
    bool shift, ctrl;
    std::wstring own;       // KeyText(session group, F5, entry of the modifiers)
    std::wstring fallback;  // KeyText(6, F5, same entry)
    std::string sent;
  };
  // A caret and the character after it become one control byte, the character's code less 0x40:
  // "^[" gives 0x1B, "^M" 0x0D and "^@" 0. Pairs are taken from the left, so "^^^M" is a literal
  // caret and then CR. The string with the zero byte needs its explicit length 2, or it would end
  // at the zero. The wide literal is split because "b" is a hex digit and would join the escape;
  // 0x141 is narrowed to its low byte 0x41, "A".
  const Case cases[] = {
      {"own text", 0, false, false, L"abc", L"zz", "abc"},
      {"Shift in session 2", 1, true, false, L"s2", L"zz", "s2"},
      {"Ctrl entry", 0, false, true, L"c", L"", "c"},
      {"Shift+Ctrl entry", 1, true, true, L"sc", L"", "sc"},
      {"leading space falls back", 1, true, false, L" s2", L"fb", "fb"},
      {"empty falls back", 0, false, false, L"", L"fb", "fb"},
      {"both empty send nothing", 0, false, false, L"", L"", ""},
      {"caret escape", 0, false, false, L"^[[17~", L"", kEsc + "[17~"},
      {"doubled caret", 0, false, false, L"a^^b", L"", "a^b"},
      {"caret before a digit", 0, false, false, L"^1", L"", "^1"},
      {"caret at the end", 0, false, false, L"x^", L"", "x^"},
      {"caret before a caret escape", 0, false, false, L"^^^M", L"", "^\r"},
      {"caret at-sign is a zero byte", 0, false, false, L"^@x", L"", std::string("\0x", 2)},
      {"wide characters narrowed", 0, false, false, L"\x141" L"b", L"", "Ab"},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(1, Param::PortRoute) = 3;  // session 2 on COM2
    // The route has to be in the parameters before the ports are assigned, or session 2 would not
    // be on COM2, where its bytes are looked for below.
    f.ports.AssignPorts();
    f.activeSession.Set(c.session);
    // Shift counts 1 and Ctrl 2, so the four modifier states pick entries 0 to 3. The key index 4
    // in the next lines is F5, because keys count from 0.
    const int entry = (c.shift ? 1 : 0) + (c.ctrl ? 2 : 0);
    f.functionKeys->Entry(c.session, 4, entry)->text = c.own;
    f.functionKeys->Entry(kFallbackKeyGroup, 4, entry)->text = c.fallback;
    f.Down("F5", c.shift, c.ctrl);
    LoopbackDevice& host = c.session == 0 ? f.Com1() : f.Com2();
    EXPECT_EQ(host.Written(), c.sent) << c.title;
    // The decoded text must go out in a single write, not byte by byte; when both texts are empty
    // there may be no write at all.
    EXPECT_LE(host.writes.size(), 1u) << c.title << ": one write per key";
  }
}

TEST(FunctionKeys, EveryKeyReadsItsOwnNumber) {
  const char* names[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                         "F7", "F8", "F9", "F10", "F11", "F12"};
  KeyboardFixture f;
  // Each key gets a different letter, so a wrong or shifted key index shows up as a wrong letter
  // or order in the string compared below.
  for (int k = 0; k < 12; ++k) {
    f.functionKeys->Entry(0, k, 0)->text = std::wstring(1, static_cast<wchar_t>('A' + k));
  }
  for (const char* name : names) f.Down(name);
  EXPECT_EQ(f.Sent(), "ABCDEFGHIJKL");
}

TEST(FunctionKeys, ATextLongerThanTheDecodeBufferIsSentWhole) {
  KeyboardFixture f;
  std::wstring text;
  std::string expected;
  // 300 wide characters decode to 150 CR bytes, so a text cut off at a buffer's end would come out
  // too short.
  for (int i = 0; i < 150; ++i) {
    text += L"^M";
    expected += '\r';
  }
  f.functionKeys->Entry(0, 0, 0)->text = text;
  f.Down("F1");
  EXPECT_EQ(f.Sent(), expected);
}

TEST(ReturnAndEnter, BytesByNewLineAndEnterCodes) {
  struct Case { int code; bool shift; std::string sent; };
  // Shift matters only for code 3 and for the out-of-range -1, which also gives DEL with Shift;
  // code 0 stays CR with Shift. The same table serves Return and keypad Enter, although each reads
  // its own parameter.
  const Case cases[] = {
      {0, false, "\r"}, {1, false, "\r\n"}, {2, false, "\t"},
      {3, false, "\b"}, {3, true, "\x7f"},  {-1, true, "\x7f"}, {0, true, "\r"},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::NewLineMode) = c.code;
    f.Down("Return", c.shift);
    EXPECT_EQ(f.Sent(), c.sent) << "Return, code " << c.code << " shift " << c.shift;

    KeyboardFixture g;
    g.Param(0, Param::KeypadEnterCode) = c.code;
    g.Down("KPEnter", c.shift);
    EXPECT_EQ(g.Sent(), c.sent) << "keypad Enter, code " << c.code << " shift " << c.shift;
  }
}

TEST(ReturnAndEnter, ApplicationKeypadEnterIgnoresNumLockAndEnterCode) {
  for (bool numLock : {false, true}) {
    KeyboardFixture f;
    f.Param(0, Param::KeypadApplication) = 1;
    // Code 1 would send CR LF from this key in numeric mode, so the expected ESC O M shows that
    // application mode is decided before the enter code is looked at.
    f.Param(0, Param::KeypadEnterCode) = 1;
    f.translator.state.numLockOn = numLock;
    f.Down("KPEnter");
    EXPECT_EQ(f.Sent(), kEsc + "OM") << numLock;
  }
}

TEST(ReturnAndEnter, LocalEchoReturnsTheCursorToColumnZero) {
  struct Case { int commMode, localEcho; int column; };
  // The cursor returns when either CommMode or LocalEcho is 1, and stays at column 5 when both are
  // 0.
  const Case cases[] = {{0, 0, 5}, {0, 1, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    for (const char* key : {"Return", "KPEnter"}) {
      KeyboardFixture f;
      // Return now sends CR LF, which makes the row check below meaningful: a line feed echoed
      // locally would move the cursor to row 1.
      f.Param(0, Param::NewLineMode) = 1;
      f.Param(0, Param::CommMode) = c.commMode;
      f.Param(0, Param::LocalEcho) = c.localEcho;
      // The sequence counts from 1, so this puts the cursor at row 0, column 5 in the zero-based
      // terms of Cursor.
      f.Feed(0, "\x1b[1;6H");
      f.Down(key);
      EXPECT_EQ(f.sessions[0].Cursor().col, c.column) << key << " " << c.commMode << c.localEcho;
      EXPECT_EQ(f.sessions[0].Cursor().row, 0) << "the line feed is the host's to echo";
    }
  }
}

TEST(Backspace, ByteByBackspaceCodeShiftAndCtrl) {
  struct Case { int code; bool shift, ctrl; std::string sent; };
  // Code 0 sends BS and, with Shift, DEL; code 1 swaps the two; code 2 is DEL and code 3 BS
  // whatever Shift says. The unknown code 9 acts like 0. Ctrl changes nothing, as the two code 1
  // rows with it show.
  const Case cases[] = {
      {0, false, false, "\b"},   {0, true, false, "\x7f"}, {1, false, false, "\x7f"},
      {1, true, false, "\b"},    {2, false, false, "\x7f"}, {2, true, false, "\x7f"},
      {3, false, false, "\b"},   {3, true, false, "\b"},   {9, false, false, "\b"},
      {9, true, false, "\x7f"},  {1, false, true, "\x7f"}, {1, true, true, "\b"},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::BackspaceCode) = c.code;
    f.Down("Backspace", c.shift, c.ctrl);
    EXPECT_EQ(f.Sent(), c.sent) << c.code << c.shift << c.ctrl;
  }
}

TEST(Backspace, LocalEchoMovesTheCursorLeftFirst) {
  KeyboardFixture f;
  f.Param(0, Param::LocalEcho) = 1;
  // Column 4 counted from 1 is column 3 from 0, so one step left ends at 2.
  f.Feed(0, "\x1b[1;4H");
  f.Down("Backspace");
  EXPECT_EQ(f.sessions[0].Cursor().col, 2);
  EXPECT_EQ(f.Sent(), "\b");
}

TEST(Keypad, StringsByKeypadModeAndNumLock) {
  struct Case { const char* key; bool application, numLock; std::string sent; };
  // Application mode alone does not give KP4 its ESC O string: without Num Lock it stays a cursor
  // key. KP5 and KPMinus do send theirs without Num Lock. KPPlus is "+" in all four states, and
  // KP1 without Num Lock sends nothing in either mode.
  const Case cases[] = {
      {"KP4", false, true, "4"},          {"KP4", false, false, kEsc + "[D"},
      {"KP4", true, true, kEsc + "Ot"},   {"KP4", true, false, kEsc + "[D"},
      {"KPPlus", false, true, "+"},       {"KPPlus", false, false, "+"},
      {"KPPlus", true, true, "+"},        {"KPPlus", true, false, "+"},
      {"KP1", false, false, ""},          {"KP1", true, false, ""},
      {"KP3", false, false, kEsc + "[U"}, {"KP9", true, false, kEsc + "[V"},
      {"KP5", false, false, "5"},         {"KP5", true, false, kEsc + "Ou"},
      {"KP0", false, false, kEsc + "OS"}, {"KPDot", false, false, "\x7f"},
      {"KPDot", true, true, kEsc + "On"}, {"KPMinus", true, false, kEsc + "Om"},
      {"KPStar", false, true, "*"},       {"KP8", true, true, kEsc + "Ox"},
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.Param(0, Param::KeypadApplication) = c.application ? 1 : 0;
    f.translator.state.numLockOn = c.numLock;
    f.Down(c.key);
    EXPECT_EQ(f.Sent(), c.sent) << c.key << " app " << c.application << " num " << c.numLock;
  }
}

TEST(Keypad, LocalEchoWritesTheDigitWithNumLockAndMovesWithout) {
  KeyboardFixture f;
  f.Param(0, Param::LocalEcho) = 1;
  f.translator.state.numLockOn = 1;
  f.Down("KP7");
  f.Down("KPPlus");
  // The plus reaches the host but is not echoed, so the row holds only the digit.
  EXPECT_EQ(f.Row(0, 0), "7");
  EXPECT_EQ(f.Sent(), "7+");
  f.translator.state.numLockOn = 0;
  f.Down("KP4");  // cursor left
  EXPECT_EQ(f.sessions[0].Cursor().col, 0);
  f.Down("KP6");  // no local action for right in this table: the cursor stays
  EXPECT_EQ(f.Row(0, 0), "7");
}

TEST(EditKeys, SequencesByCursorKeyMode) {
  struct Case { const char* key; std::string normal, application; };
  // Only the four arrows change from ESC [ to ESC O in application mode; the other keys must send
  // the same in both.
  const Case cases[] = {
      {"Left", kEsc + "[D", kEsc + "OD"},   {"Right", kEsc + "[C", kEsc + "OC"},
      {"Up", kEsc + "[A", kEsc + "OA"},     {"Down", kEsc + "[B", kEsc + "OB"},
      {"Home", kEsc + "[H", kEsc + "[H"},   {"End", kEsc + "[1~", kEsc + "[1~"},
      {"Insert", kEsc + "[2~", kEsc + "[2~"}, {"Delete", "\x7f", "\x7f"},
      {"PgUp", kEsc + "[5~", kEsc + "[5~"}, {"PgDn", kEsc + "[6~", kEsc + "[6~"},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      KeyboardFixture f;
      f.Param(0, Param::CursorKeysApplication) = mode;
      f.Down(c.key);
      EXPECT_EQ(f.Sent(), mode ? c.application : c.normal) << c.key << " mode " << mode;
    }
  }
}

TEST(EditKeys, HeldLeftSendsOnEveryKeyDownWhateverAutoRepeatSays) {
  for (int autoRepeat : {0, 1}) {
    KeyboardFixture f;
    f.Param(0, Param::AutoRepeat) = autoRepeat;
    f.Down("Left");
    for (int i = 0; i < 4; ++i) {
      // Four steps of 10 ms stay far below the 100 ms interval of the program repeat, so these
      // sends cannot come from it.
      f.clock.Advance(10);
      // False means the key-down was not consumed as a program repeat, although its sequence was
      // sent.
      EXPECT_FALSE(f.Down("Left", false, false, true));
    }
    EXPECT_EQ(f.Sent(), kEsc + "[D" + kEsc + "[D" + kEsc + "[D" + kEsc + "[D" + kEsc + "[D")
        << autoRepeat;
  }
}

TEST(CharacterKeys, TableFieldByModifiersAndLocks) {
  struct Case { const char* key; bool shift, ctrl, caps; std::string sent; };
  // Shift and Caps Lock together cancel out and give the small letter again.
  const Case cases[] = {
      {"a", false, false, false, "a"}, {"a", true, false, false, "A"},
      {"a", false, false, true, "A"},  {"a", true, false, true, "a"},
      {"a", false, true, false, "\x01"}, {"7", false, true, false, ""},  // Ctrl field 0
  };
  for (const Case& c : cases) {
    KeyboardFixture f;
    f.translator.state.capsLockOn = c.caps;
    f.Down(c.key, c.shift, c.ctrl);
    EXPECT_EQ(f.Sent(), c.sent) << c.key << c.shift << c.ctrl << c.caps;
  }
}

TEST(CharacterKeys, OnlyBytesOneTo127AreSent) {
  KeyboardFixture f;
  // The record is found through the same folding of key codes that the lookup uses, so the changed
  // entry is the one this key reads.
  const int q = KeyCodeRecordIndex(KeyByName("q").keyCode);
  f.keyCodes->records[q].fields[KeyField::Plain] = 0x80;
  const int w = KeyCodeRecordIndex(KeyByName("w").keyCode);
  f.keyCodes->records[w].fields[KeyField::Plain] = 0x17F;  // low byte 0x7F
  f.Down("q");
  f.Down("w");
  f.Down(";");  // no table entry
  // 0x80 is just above the range and the missing entry gives 0, so both are dropped; 0x17F passes
  // because only its low byte, 127, counts.
  EXPECT_EQ(f.Sent(), "\x7f");
}

// A key that types a Latin-1 letter on the desktop's layout (ñ where the US ';'
// is): its byte on a line of 8 data bits, capital as Shift and Caps Lock say;
// nothing with Ctrl or on a 7-bit line. The key-code table's ';' is not sent.
TEST(CharacterKeys, Latin1LettersOfTheLayoutGoOutOnEightBitLinesOnly) {
  const struct {
    int letter;
    bool shift, capsLock, ctrl, eightBitLine;
    std::string sent;
  } cases[] = {
      {0xF1, false, false, false, true, "\xF1"}, {0xF1, true, false, false, true, "\xD1"},
      {0xF1, false, true, false, true, "\xD1"},  {0xF1, true, true, false, true, "\xF1"},
      {0xDF, true, false, false, true, "\xDF"},  {0xFF, false, true, false, true, "\xFF"},
      {0xFC, false, false, true, true, ""},      {0xF1, false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    KeyboardFixture f;
    const int semicolon = KeyCodeRecordIndex(KeyByName(";").keyCode);
    // With this entry filled, a wrong fall back to the key-code table would show as a ";" in the
    // cases that expect nothing.
    f.keyCodes->records[semicolon].fields[KeyField::Plain] = ';';
    f.keyboard.eightBitLine = c.eightBitLine;
    f.translator.state.capsLockOn = c.capsLock;
    f.DownKey(kVkLatin1Letter + c.letter, KeyByName(";").keyCode, c.shift, c.ctrl);
    EXPECT_EQ(f.Sent(), c.sent) << std::hex << c.letter << c.shift << c.capsLock << c.ctrl
                                << c.eightBitLine;
  }
}

TEST(CharacterKeys, LocalEchoWritesTheByteAndTurnsCarriageReturnIntoColumnZero) {
  KeyboardFixture f;
  f.Param(0, Param::LocalEcho) = 1;
  f.Down("h");
  f.Down("i");
  EXPECT_EQ(f.Row(0, 0), "hi");
  f.Down("m", false, true);  // Ctrl+M is CR
  EXPECT_EQ(f.sessions[0].Cursor().col, 0);
  // The CR moves the cursor without erasing what was echoed.
  EXPECT_EQ(f.Row(0, 0), "hi");
  EXPECT_EQ(f.Sent(), "hi\r");
}

TEST(CharacterKeys, CapsLockAndNumLockFollowThePlatformToggles) {
  KeyboardFixture f;
  // The platform's toggle is changed before the key-down, since the translator's own state is
  // expected to match it once the key has been handled.
  f.keyboard.capsLock = true;
  f.Down("CapsLock");
  EXPECT_EQ(f.translator.state.capsLockOn, 1);
  f.Down("a");
  f.keyboard.capsLock = false;
  f.Down("CapsLock");
  f.Down("a");
  EXPECT_EQ(f.Sent(), "Aa");
  f.keyboard.numLock = true;
  f.Down("NumLock");
  EXPECT_EQ(f.translator.state.numLockOn, 1);
  f.keyboard.numLock = false;
  f.Down("NumLock");
  EXPECT_EQ(f.translator.state.numLockOn, 0);
}

// Key-downs of one held key: the first press, then the keyboard's own repeats every
// 40 ms for 400 ms.
std::string HoldKey(KeyboardFixture& f, int autoRepeat) {
  f.Param(0, Param::AutoRepeat) = autoRepeat;
  f.Down("a");
  for (int t = 40; t <= 400; t += 40) {
    f.clock.Advance(40);
    f.Down("a", false, false, true);
  }
  return f.Sent();
}

TEST(KeyClick, TypedBytesClickByTheActiveSessionsSetPastedAndLocalOnesDoNot) {
  KeyboardFixture f;
  // Only session 2 has the click switched on, so the first "a", typed in session 1, stays silent.
  f.Param(1, Param::KeyClick) = 1;
  f.Down("a");
  EXPECT_EQ(f.keyboard.clicks, 0);
  f.activeSession.Set(1);
  f.Down("b");
  f.Down("Return");
  EXPECT_EQ(f.keyboard.clicks, 2) << "a character key and Return";
  const std::uint8_t pasted[] = {'c'};
  f.translator.TypePasted(pasted, 1);
  f.Down("ScrollLock", false, true);
  EXPECT_EQ(f.keyboard.clicks, 2);
}

TEST(ProgramRepeat, HeldKeyRepeatsOnlyWithAutoRepeatAndAtMostEvery100Ms) {
  KeyboardFixture off;
  EXPECT_EQ(HoldKey(off, 0), "a");
  KeyboardFixture on;
  // The interval runs from the last byte sent and must be exceeded: 40 and 80 ms are too early,
  // 120 sends and starts it anew, 160 and 200 are too early again, and 240 sends. The key-down at
  // 400 comes only 40 ms after the send at 360.
  EXPECT_EQ(HoldKey(on, 1), "aaaa") << "repeats at 120, 240 and 360 ms";
  KeyboardFixture other;
  EXPECT_EQ(HoldKey(other, 2), "a") << "only the value 1 repeats";
}

TEST(ProgramRepeat, TheRepeatIsConsumedAndOtherKeyDownsAreNot) {
  KeyboardFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  // The first press sends its byte and still returns false; only a key-down answered by the
  // program repeat returns true.
  EXPECT_FALSE(f.Down("a"));
  f.clock.Advance(150);
  EXPECT_TRUE(f.Down("a", false, false, true));
  f.clock.Advance(10);
  EXPECT_FALSE(f.Down("a", false, false, true)) << "not yet due: dropped, left to default";
  EXPECT_EQ(f.Sent(), "aa");
}

TEST(ProgramRepeat, AFreshPressWithShiftIsANewCharacterNotARepeat) {
  KeyboardFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  f.Key("a");
  // 200 ms is past the repeat interval, so a repeat would be due; the "A" shows that a press not
  // flagged as a repeat is looked up afresh with its modifiers.
  f.clock.Advance(200);
  f.Down("LeftShift", true);
  f.Down("a", true);
  EXPECT_EQ(f.Sent(), "aA");
}

TEST(ProgramRepeat, TheRepeatedByteIsEchoedLikeTheFirst) {
  KeyboardFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  f.Param(0, Param::LocalEcho) = 1;
  f.Down("b");
  f.clock.Advance(150);
  f.Down("b", false, false, true);
  EXPECT_EQ(f.Row(0, 0), "bb");
  EXPECT_EQ(f.Sent(), "bb");
}

TEST(ProgramRepeat, NothingRepeatsBeforeTheFirstCharacter) {
  KeyboardFixture f;
  f.Param(0, Param::AutoRepeat) = 1;
  // The wait rules out the interval as the reason for silence: nothing is sent because no
  // character has been typed yet.
  f.clock.Advance(500);
  f.DownKey(0, 0, false, false, true);  // a repeat of an unknown key (code 0)
  EXPECT_EQ(f.Sent(), "");
}

TEST(ProgramRepeat, WorksAcrossTheWrapOfTheTick) {
  KeyboardFixture f;
  f.clock.Advance(0xFFFFFFFFu - 1000 - 50);  // 50 ms below the wrap
  f.Param(0, Param::AutoRepeat) = 1;
  f.Down("c");
  // The tick goes from 0xFFFFFFCD past zero to 0x32. The unsigned difference is still 101, just
  // over the interval, whereas comparing the two ticks directly would take the later one for the
  // earlier.
  f.clock.Advance(101);
  f.Down("c", false, false, true);
  EXPECT_EQ(f.Sent(), "cc");
}

}  // namespace
}  // namespace pxterm
