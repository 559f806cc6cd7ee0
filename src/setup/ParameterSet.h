// The two parameter sets of 150 numbered records, one per session. Every
// configurable behaviour lives here, and so do the terminal modes that the host
// changes: setup shows and saves what the host set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pxterm {

constexpr int kParameterCount = 150;
constexpr int kParameterSetCount = 2;

struct ParameterRecord {
  std::wstring text;   // text parameters (answerback, title); " " for the others once loaded
  std::wstring name;   // the name as the settings file spells it; carried, not interpreted
  std::int32_t value = 0;
};

// The parameter numbers the code gives meaning to, by their catalogue names.
namespace Param {
constexpr int Port1Speed = 0;
constexpr int Port1Format = 1;
constexpr int Port1BreakLength = 2;
constexpr int Port1Handshake = 3;
constexpr int Port1ReceiveFlow = 4;
constexpr int Port2Speed = 9;
constexpr int Port2Format = 10;
constexpr int Port2BreakLength = 11;
constexpr int Port2Handshake = 12;
constexpr int Port2ReceiveFlow = 13;
constexpr int ConformanceLevel = 18;
constexpr int CommMode = 19;
constexpr int PortRoute = 21;
constexpr int SecondSession = 23;
constexpr int PageMode = 27;
constexpr int BacklightTimeout = 28;
constexpr int BellLength = 29;
constexpr int BothSessionsShown = 30;
constexpr int AutoWrap = 31;
constexpr int ScrollAtMargin = 32;
constexpr int PageRows = 35;
constexpr int CursorVisible = 36;
constexpr int DisplayLines = 39;
constexpr int CursorStyle = 40;
constexpr int ReverseScreen = 43;
constexpr int KeyClick = 46;
constexpr int AutoRepeat = 50;
constexpr int KeypadEnterCode = 55;
constexpr int NewLineMode = 58;
constexpr int BackspaceCode = 61;
constexpr int UserKeysUnlocked = 63;
constexpr int DestructiveDelete = 65;
constexpr int TransferTermination = 66;
constexpr int LocalEcho = 67;
constexpr int DecMode53 = 69;
constexpr int AutoLineFeed = 70;
constexpr int TransmitTerminator = 71;
constexpr int DecMode102 = 72;
constexpr int PrinterMode = 73;
constexpr int PrintExtent = 75;
constexpr int PrintFormFeed = 76;
constexpr int KeypadApplication = 77;
constexpr int CursorKeysApplication = 80;
constexpr int TerminalIdentity = 81;
constexpr int StatusLineType = 85;
constexpr int AnswerbackEnabled = 87;
constexpr int AnswerbackMessage = 88;
constexpr int AnswerbackConcealed = 89;
constexpr int ProgKeyNumber = 90;
constexpr int ProgKeyVariant = 91;
constexpr int DefaultsNumber = 102;
constexpr int ScreenTitle = 108;
constexpr int ScrollPacing = 111;
}  // namespace Param

// Who reads and writes a parameter: Global ones are read from set 0 only, Session
// ones from the session's own set; Host ones are per session and also written by
// the host's control sequences.
enum class ParameterScope { Global, Session, Host };

struct CatalogueEntry {
  int number;
  const char* name;
  ParameterScope scope;
};

// The catalogue: every parameter above with its name as text and its scope.
constexpr CatalogueEntry kCatalogue[] = {
    {Param::Port1Speed, "Port1Speed", ParameterScope::Global},
    {Param::Port1Format, "Port1Format", ParameterScope::Global},
    {Param::Port1BreakLength, "Port1BreakLength", ParameterScope::Global},
    {Param::Port1Handshake, "Port1Handshake", ParameterScope::Global},
    {Param::Port1ReceiveFlow, "Port1ReceiveFlow", ParameterScope::Global},
    {Param::Port2Speed, "Port2Speed", ParameterScope::Global},
    {Param::Port2Format, "Port2Format", ParameterScope::Global},
    {Param::Port2BreakLength, "Port2BreakLength", ParameterScope::Global},
    {Param::Port2Handshake, "Port2Handshake", ParameterScope::Global},
    {Param::Port2ReceiveFlow, "Port2ReceiveFlow", ParameterScope::Global},
    {Param::ConformanceLevel, "ConformanceLevel", ParameterScope::Host},
    {Param::CommMode, "CommMode", ParameterScope::Host},
    {Param::PortRoute, "PortRoute", ParameterScope::Session},
    {Param::SecondSession, "SecondSession", ParameterScope::Global},
    {Param::PageMode, "PageMode", ParameterScope::Session},
    {Param::BacklightTimeout, "BacklightTimeout", ParameterScope::Global},
    {Param::BellLength, "BellLength", ParameterScope::Global},
    {Param::BothSessionsShown, "BothSessionsShown", ParameterScope::Global},
    {Param::AutoWrap, "AutoWrap", ParameterScope::Host},
    {Param::ScrollAtMargin, "ScrollAtMargin", ParameterScope::Session},
    {Param::PageRows, "PageRows", ParameterScope::Session},
    {Param::CursorVisible, "CursorVisible", ParameterScope::Host},
    {Param::DisplayLines, "DisplayLines", ParameterScope::Global},
    {Param::CursorStyle, "CursorStyle", ParameterScope::Session},
    {Param::ReverseScreen, "ReverseScreen", ParameterScope::Host},
    {Param::KeyClick, "KeyClick", ParameterScope::Session},
    {Param::AutoRepeat, "AutoRepeat", ParameterScope::Host},
    {Param::KeypadEnterCode, "KeypadEnterCode", ParameterScope::Session},
    {Param::NewLineMode, "NewLineMode", ParameterScope::Host},
    {Param::BackspaceCode, "BackspaceCode", ParameterScope::Host},
    {Param::UserKeysUnlocked, "UserKeysUnlocked", ParameterScope::Session},
    {Param::DestructiveDelete, "DestructiveDelete", ParameterScope::Host},
    {Param::TransferTermination, "TransferTermination", ParameterScope::Host},
    {Param::LocalEcho, "LocalEcho", ParameterScope::Session},
    {Param::DecMode53, "DecMode53", ParameterScope::Host},
    {Param::AutoLineFeed, "AutoLineFeed", ParameterScope::Session},
    {Param::TransmitTerminator, "TransmitTerminator", ParameterScope::Host},
    {Param::DecMode102, "DecMode102", ParameterScope::Host},
    {Param::PrinterMode, "PrinterMode", ParameterScope::Host},
    {Param::PrintExtent, "PrintExtent", ParameterScope::Host},
    {Param::PrintFormFeed, "PrintFormFeed", ParameterScope::Host},
    {Param::KeypadApplication, "KeypadApplication", ParameterScope::Host},
    {Param::CursorKeysApplication, "CursorKeysApplication", ParameterScope::Host},
    {Param::TerminalIdentity, "TerminalIdentity", ParameterScope::Session},
    {Param::StatusLineType, "StatusLineType", ParameterScope::Host},
    {Param::AnswerbackEnabled, "AnswerbackEnabled", ParameterScope::Session},
    {Param::AnswerbackMessage, "AnswerbackMessage", ParameterScope::Session},
    {Param::AnswerbackConcealed, "AnswerbackConcealed", ParameterScope::Host},
    {Param::ProgKeyNumber, "ProgKeyNumber", ParameterScope::Session},
    {Param::ProgKeyVariant, "ProgKeyVariant", ParameterScope::Session},
    {Param::DefaultsNumber, "DefaultsNumber", ParameterScope::Global},
    {Param::ScreenTitle, "ScreenTitle", ParameterScope::Session},
    {Param::ScrollPacing, "ScrollPacing", ParameterScope::Session},
};

// The catalogue entry of a number or a name; nullptr when the catalogue has none.
inline const CatalogueEntry* CatalogueEntryOf(int number) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}
inline const CatalogueEntry* CatalogueEntryNamed(std::string_view name) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// The two port blocks of set 0, one per serial device, in the same layout.
struct PortBlock {
  int speed;
  int format;
  int breakLength;
  int handshake;
  int receiveFlow;  // of the session with the same index, whatever device it uses
};
constexpr PortBlock kPortBlocks[2] = {
    {Param::Port1Speed, Param::Port1Format, Param::Port1BreakLength, Param::Port1Handshake,
     Param::Port1ReceiveFlow},
    {Param::Port2Speed, Param::Port2Format, Param::Port2BreakLength, Param::Port2Handshake,
     Param::Port2ReceiveFlow},
};

// CommMode: character mode sends typed data to the host; block mode passes it to
// the session's own screen instead. With local echo, character mode also shows
// typed data on the screen (block mode always does); block transmission on the
// host's request and the keyboard's transmit key work only in plain block mode.
constexpr int kCommCharacter = 0;
constexpr int kCommCharacterEcho = 1;
constexpr int kCommBlock = 2;
constexpr int kCommBlockEcho = 3;
// The host's block-mode switch adds or removes this step, keeping the echo.
constexpr int kCommBlockStep = kCommBlock - kCommCharacter;

inline bool IsBlockMode(int commMode) { return commMode >= kCommBlock; }
inline bool IsCharacterMode(int commMode) {
  return commMode == kCommCharacter || commMode == kCommCharacterEcho;
}
inline bool TransmitsBlockOnRequest(int commMode) { return commMode == kCommBlock; }

// PrinterMode.
constexpr int kPrinterNormal = 0;
constexpr int kPrinterAutoPrint = 1;   // each line feed prints the line the cursor leaves
constexpr int kPrinterController = 2;  // received bytes go to the printer, not the screen

// How a session throttles its host, from its receive flow-control code: XOFF and
// XON (codes 1, 3 and 4), the DTR line (2), or not at all (0 and any other code).
enum class FlowMode { None, Software, Line };
inline FlowMode FlowModeOf(int receiveFlow) {
  if (receiveFlow == 1 || receiveFlow == 3 || receiveFlow == 4) return FlowMode::Software;
  if (receiveFlow == 2) return FlowMode::Line;
  return FlowMode::None;
}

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

// Typed data is also written to the session's own screen by the keyboard: character
// mode with local echo, or the separate local-echo setting.
inline bool HasLocalEcho(const ParameterRecord* set) {
  return set[Param::CommMode].value == kCommCharacterEcho || set[Param::LocalEcho].value == 1;
}

// The receive flow control of a session, from its port block in set 0.
inline FlowMode ReceiveFlowMode(const ParameterSet& parameters, int sessionIndex) {
  return FlowModeOf(parameters.Value(0, kPortBlocks[sessionIndex == 1 ? 1 : 0].receiveFlow));
}

}  // namespace pxterm
