// The fixed tables of key translation: function-key numbers, what the editing and
// cursor keys send, the keypad's four strings and local echo per key, and the
// decoder of the caret notation that function-key texts are written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulation/LocalAction.h"
#include "platform/KeyCodes.h"

namespace pxterm {

// F1..F12 as 1..12; 0 for any other key code.
int FunctionKeyNumber(int keyCode);

// One editing or cursor key: the string with cursor keys in normal mode and in
// application mode.
struct EditKeyRecord {
  int code;
  const char* normal;
  const char* application;
};

// One keypad key: the string for each keypad mode and Num Lock state ("" sends
// nothing), the character echoed with Num Lock on (0: none) and the local action
// with it off.
struct KeypadRecord {
  int code;
  const char* numericNumLock;
  const char* numeric;
  const char* applicationNumLock;
  const char* application;
  char echo;
  LocalActionCode action;
};

// The record of a key code, or nullptr when the key is not in the table.
const EditKeyRecord* FindEditKey(int keyCode);
const KeypadRecord* FindKeypadKey(int keyCode);

// Room for a decoded function-key text: one byte per character at most, and the
// file and the setup editor keep at most 49 characters.
constexpr int kDecodedKeyTextBytes = 64;

// Decodes caret notation from text, starting at *position, into out (at most
// capacity bytes) and advances *position past what was decoded. Each character is
// narrowed to its low byte. "^^" is one '^'; '^' and a character of code 0x40 or
// more is that code less 0x40 (so "^[" is ESC and "^@" the byte 0); a '^' before a
// lower character or at the end stands for itself. Returns the bytes written;
// a text longer than capacity is decoded in several calls, never cut.
int DecodeKeyText(const std::wstring& text, std::size_t* position, std::uint8_t* out,
                  int capacity);

}  // namespace pxterm
