// The two parameter sets of 150 numbered records, one per session. Every
// configurable behaviour lives here, and so do the terminal modes that the host
// changes: setup shows and saves what the host set.
#pragma once

#include <cstdint>
#include <string>

namespace pxterm {

constexpr int kParameterCount = 150;
constexpr int kParameterSetCount = 2;

struct ParameterRecord {
  std::wstring text;   // text parameters (answerback, title); " " for the others once loaded
  std::wstring name;   // the name as the settings file spells it; carried, not interpreted
  std::int32_t value = 0;
};

// Parameter numbers the code gives meaning to. G: read from set 0 only;
// S: per session; H: also written by the host.
namespace Param {
constexpr int Port1Speed = 0;            // G
constexpr int Port1Format = 1;           // G
constexpr int Port1BreakLength = 2;      // G
constexpr int Port1Handshake = 3;        // G
constexpr int Port1ReceiveFlow = 4;      // G
constexpr int Port2Speed = 9;            // G
constexpr int Port2Format = 10;          // G
constexpr int Port2BreakLength = 11;     // G
constexpr int Port2Handshake = 12;       // G
constexpr int Port2ReceiveFlow = 13;     // G
constexpr int ConformanceLevel = 18;     // S, H
constexpr int CommMode = 19;             // S, H
constexpr int PortRoute = 21;            // S
constexpr int SecondSession = 23;        // G
constexpr int PageMode = 27;             // S
constexpr int BacklightTimeout = 28;     // G
constexpr int BellLength = 29;           // G
constexpr int BothSessionsShown = 30;    // G
constexpr int AutoWrap = 31;             // S, H
constexpr int ScrollAtMargin = 32;       // S
constexpr int PageRows = 35;             // S
constexpr int CursorVisible = 36;        // S, H
constexpr int DisplayLines = 39;         // G
constexpr int CursorStyle = 40;          // S
constexpr int ReverseScreen = 43;        // S, H
constexpr int KeyClick = 46;             // S
constexpr int AutoRepeat = 50;           // S, H
constexpr int KeypadEnterCode = 55;      // S
constexpr int NewLineMode = 58;          // S, H
constexpr int BackspaceCode = 61;        // S, H
constexpr int UserKeysUnlocked = 63;     // S
constexpr int DestructiveDelete = 65;    // S, H
constexpr int TransferTermination = 66;  // S, H
constexpr int LocalEcho = 67;            // S
constexpr int DecMode53 = 69;            // S, H
constexpr int AutoLineFeed = 70;         // S
constexpr int TransmitTerminator = 71;   // S, H
constexpr int DecMode102 = 72;           // S, H
constexpr int PrinterMode = 73;          // S, H
constexpr int PrintExtent = 75;          // S, H
constexpr int PrintFormFeed = 76;        // S, H
constexpr int KeypadApplication = 77;    // S, H
constexpr int CursorKeysApplication = 80;  // S, H
constexpr int TerminalIdentity = 81;     // S
constexpr int StatusLineType = 85;       // S, H
constexpr int AnswerbackEnabled = 87;    // S
constexpr int AnswerbackMessage = 88;    // S, text
constexpr int AnswerbackConcealed = 89;  // S, H
constexpr int ProgKeyNumber = 90;        // S
constexpr int ProgKeyVariant = 91;       // S
constexpr int DefaultsNumber = 102;      // G
constexpr int ScreenTitle = 108;         // S, text
constexpr int ScrollPacing = 111;        // S
}  // namespace Param

// Set 0 belongs to session 1, set 1 to session 2. At process start every value is
// 0 and every string empty; loading a settings file first clears values to 0 and
// texts to " ".
struct ParameterSet {
  ParameterRecord records[kParameterSetCount][kParameterCount];

  ParameterRecord* Set(int set) { return records[set]; }
  const ParameterRecord* Set(int set) const { return records[set]; }
  std::int32_t& Value(int set, int number) { return records[set][number].value; }
  std::int32_t Value(int set, int number) const { return records[set][number].value; }
  std::wstring& Text(int set, int number) { return records[set][number].text; }
  const std::wstring& Text(int set, int number) const { return records[set][number].text; }
};

}  // namespace pxterm
