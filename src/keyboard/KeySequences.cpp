// The fixed tables of key translation and the caret-notation decoder of the
// function-key texts.
#include "keyboard/KeySequences.h"

namespace pxterm {

namespace {

// Numbers start at 1, which leaves 0 free as the "not a function key" answer of FunctionKeyNumber.
struct FunctionKeyCode {
  int code;
  int number;
};

constexpr FunctionKeyCode kFunctionKeys[] = {
    {KeyCode::F1, 1}, {KeyCode::F2, 2}, {KeyCode::F3, 3},   {KeyCode::F4, 4},
    {KeyCode::F5, 5}, {KeyCode::F6, 6}, {KeyCode::F7, 7},   {KeyCode::F8, 8},
    {KeyCode::F9, 9}, {KeyCode::F10, 10}, {KeyCode::F11, 11}, {KeyCode::F12, 12},
};

// End and Home send the same sequence in both cursor-key modes; Delete is DEL.
constexpr EditKeyRecord kEditKeys[] = {
    {KeyCode::End, "\x1b[1~", "\x1b[1~"},      {KeyCode::Left, "\x1b[D", "\x1bOD"},
    {KeyCode::Home, "\x1b[H", "\x1b[H"},       {KeyCode::Insert, "\x1b[2~", "\x1b[2~"},
    {KeyCode::Delete, "\x7f", "\x7f"},         {KeyCode::Down, "\x1b[B", "\x1bOB"},
    {KeyCode::Right, "\x1b[C", "\x1bOC"},      {KeyCode::Up, "\x1b[A", "\x1bOA"},
    {KeyCode::PageDown, "\x1b[6~", "\x1b[6~"}, {KeyCode::PageUp, "\x1b[5~", "\x1b[5~"},
};

// Columns: numeric keypad with Num Lock, without; application keypad with Num
// Lock, without; echo character; local action. Keypad 3 and 9 without Num Lock
// send the page sequences ESC [ U and ESC [ V.
using Local = LocalActionCode;
constexpr KeypadRecord kKeypadKeys[] = {
    {KeyCode::Keypad1, "1", "", "\x1bOq", "", '1', Local::End},
    {KeyCode::Keypad4, "4", "\x1b[D", "\x1bOt", "\x1b[D", '4', Local::CursorLeft},
    {KeyCode::Keypad7, "7", "\x1b[H", "\x1bOw", "\x1b[H", '7', Local::CursorHome},
    {KeyCode::Keypad0, "0", "\x1bOS", "\x1bOp", "\x1bOS", '0', Local::Insert},
    {KeyCode::KeypadDot, ".", "\x7f", "\x1bOn", "\x7f", '.', Local::Delete},
    {KeyCode::Keypad2, "2", "\x1b[B", "\x1bOr", "\x1b[B", '2', Local::LineDown},
    {KeyCode::Keypad5, "5", "5", "\x1bOu", "\x1bOu", '5', Local::WriteFive},
    {KeyCode::Keypad6, "6", "\x1b[C", "\x1bOv", "\x1b[C", '6', Local::CursorRight},
    {KeyCode::Keypad8, "8", "\x1b[A", "\x1bOx", "\x1b[A", '8', Local::LineUp},
    {KeyCode::KeypadPlus, "+", "+", "+", "+", 0, Local::None},
    {KeyCode::Keypad3, "3", "\x1b[U", "\x1bOs", "\x1b[U", '3', Local::PageDown},
    {KeyCode::KeypadMinus, "-", "-", "\x1bOm", "\x1bOm", '-', Local::WriteMinus},
    {KeyCode::KeypadStar, "*", "*", "\x1bOl", "\x1bOl", '*', Local::WriteStar},
    {KeyCode::Keypad9, "9", "\x1b[V", "\x1bOy", "\x1b[V", '9', Local::PageUp},
};

}  // namespace

int FunctionKeyNumber(int keyCode) {
  for (const FunctionKeyCode& key : kFunctionKeys) {
    if (key.code == keyCode) return key.number;
  }
  return 0;
}

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. A code without a record gives nullptr, which the caller has to test for.
const EditKeyRecord* FindEditKey(int keyCode) {
  for (const EditKeyRecord& key : kEditKeys) {
    if (key.code == keyCode) return &key;
  }
  return nullptr;
}

const KeypadRecord* FindKeypadKey(int keyCode) {
  for (const KeypadRecord& key : kKeypadKeys) {
    if (key.code == keyCode) return &key;
  }
  return nullptr;
}

// Decodes from *position until the text ends or out holds capacity bytes, then stores where it
// stopped, so a long text can be fetched in pieces by calling again with the same position. Each
// step writes one byte and consumes its caret pair whole, so a full buffer never splits a pair. No
// terminator is written; the return value is the only length. At the end of the text it returns 0.
int DecodeKeyText(const std::wstring& text, std::size_t* position, std::uint8_t* out,
                  int capacity) {
  const std::size_t length = text.size();
  std::size_t i = *position;
  int count = 0;
  while (i < length && count < capacity) {
    // Only the low byte of a wide character counts: U+0141 is treated as 0x41, 'A'.
    const std::uint8_t c = static_cast<std::uint8_t>(text[i] & 0xFF);
    // A caret that is the last character has no partner and is sent as itself.
    const bool caret = c == '^' && i + 1 < length;
    const std::uint8_t next = caret ? static_cast<std::uint8_t>(text[i + 1] & 0xFF) : 0;
    // Must be tested before the control range: '^' is 0x5E, so "^^" would otherwise become 0x1E
    // instead of a literal caret.
    if (caret && next == '^') {
      out[count++] = '^';
      i += 2;
    } else if (caret && next >= 0x40) {
      // "^[" gives 0x5B - 0x40 = 0x1B, so "^[OP" decodes to the three bytes 1B 4F 50.
      out[count++] = static_cast<std::uint8_t>(next - 0x40);
      i += 2;
    } else {
      // A caret before a character below 0x40 also lands here: "^1" sends '^', and the next pass
      // sends '1'.
      out[count++] = c;
      ++i;
    }
  }
  *position = i;
  return count;
}

}  // namespace pxterm
