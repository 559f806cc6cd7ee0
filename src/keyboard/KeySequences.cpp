// The fixed tables of key translation and the caret-notation decoder of the
// function-key texts.
#include "keyboard/KeySequences.h"

namespace pxterm {

namespace {

struct FunctionKeyCode {
  int code;
  int number;
};

constexpr FunctionKeyCode kFunctionKeys[] = {
    {0x05, 1}, {0x06, 2}, {0x04, 3}, {0x0C, 4},  {0x03, 5},  {0x0B, 6},
    {0x83, 7}, {0x0A, 8}, {0x01, 9}, {0x09, 10}, {0x78, 11}, {0x07, 12},
};

// End and Home send the same sequence in both cursor-key modes; Delete is DEL.
constexpr EditKeyRecord kEditKeys[] = {
    {0x169, "\x1b[1~", "\x1b[1~"}, {0x16B, "\x1b[D", "\x1bOD"},
    {0x16C, "\x1b[H", "\x1b[H"},   {0x170, "\x1b[2~", "\x1b[2~"},
    {0x171, "\x7f", "\x7f"},       {0x172, "\x1b[B", "\x1bOB"},
    {0x174, "\x1b[C", "\x1bOC"},   {0x175, "\x1b[A", "\x1bOA"},
    {0x17A, "\x1b[6~", "\x1b[6~"}, {0x17D, "\x1b[5~", "\x1b[5~"},
};

// Columns: numeric keypad with Num Lock, without; application keypad with Num
// Lock, without; echo character; local action. Keypad 3 and 9 without Num Lock
// send the page sequences ESC [ U and ESC [ V.
using Local = LocalActionCode;
constexpr KeypadRecord kKeypadKeys[] = {
    {0x69, "1", "", "\x1bOq", "", '1', Local::End},
    {0x6B, "4", "\x1b[D", "\x1bOt", "\x1b[D", '4', Local::CursorLeft},
    {0x6C, "7", "\x1b[H", "\x1bOw", "\x1b[H", '7', Local::CursorHome},
    {0x70, "0", "\x1bOS", "\x1bOp", "\x1bOS", '0', Local::Insert},
    {0x71, ".", "\x7f", "\x1bOn", "\x7f", '.', Local::Delete},
    {0x72, "2", "\x1b[B", "\x1bOr", "\x1b[B", '2', Local::LineDown},
    {0x73, "5", "5", "\x1bOu", "\x1bOu", '5', Local::WriteFive},
    {0x74, "6", "\x1b[C", "\x1bOv", "\x1b[C", '6', Local::CursorRight},
    {0x75, "8", "\x1b[A", "\x1bOx", "\x1b[A", '8', Local::LineUp},
    {0x79, "+", "+", "+", "+", 0, Local::None},
    {0x7A, "3", "\x1b[U", "\x1bOs", "\x1b[U", '3', Local::PageDown},
    {0x7B, "-", "-", "\x1bOm", "\x1bOm", '-', Local::WriteMinus},
    {0x7C, "*", "*", "\x1bOl", "\x1bOl", '*', Local::WriteStar},
    {0x7D, "9", "\x1b[V", "\x1bOy", "\x1b[V", '9', Local::PageUp},
};

}  // namespace

int FunctionKeyNumber(int keyCode) {
  for (const FunctionKeyCode& key : kFunctionKeys) {
    if (key.code == keyCode) return key.number;
  }
  return 0;
}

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

int DecodeKeyText(const std::wstring& text, std::size_t* position, std::uint8_t* out,
                  int capacity) {
  const std::size_t length = text.size();
  std::size_t i = *position;
  int count = 0;
  while (i < length && count < capacity) {
    const std::uint8_t c = static_cast<std::uint8_t>(text[i] & 0xFF);
    const bool caret = c == '^' && i + 1 < length;
    const std::uint8_t next = caret ? static_cast<std::uint8_t>(text[i + 1] & 0xFF) : 0;
    if (caret && next == '^') {
      out[count++] = '^';
      i += 2;
    } else if (caret && next >= 0x40) {
      out[count++] = static_cast<std::uint8_t>(next - 0x40);
      i += 2;
    } else {
      out[count++] = c;
      ++i;
    }
  }
  *position = i;
  return count;
}

}  // namespace pxterm
