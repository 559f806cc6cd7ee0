// What the tests of the delivered data share: the delivered data folder copied into
// a throw-away root for each test, the settings files in pairs, and the number of
// codes each operator parameter's choice list must offer.
#pragma once

#include <string>

#include "setup/ParameterSet.h"
#include "support/TempRoot.h"

namespace pxterm {

using testing::DeliveredRoot;

// The settings files in pairs: [0] for session 1 (set 0), [1] for session 2.
constexpr const char* kSettingsPairs[][2] = {
    {"eiavals.txt", "auxvals.txt"},
    {"eiaterm.txt", "auxterm.txt"},
    {"eiadef1.txt", "auxdef1.txt"},
};

// A parameter that the operator sets in setup, with the number of codes that have
// a meaning of their own (its choice list must offer at least these). Its name and
// whether it is global come from the catalogue.
struct OperatorParameter {
  int number;
  int codes;
  const char* Name() const { return CatalogueEntryOf(number)->name; }
  bool Global() const { return CatalogueEntryOf(number)->scope == ParameterScope::Global; }
};

constexpr OperatorParameter kOperatorParameters[] = {
    {Param::Port1Speed, 10}, {Param::Port1Format, 10}, {Param::Port1BreakLength, 4},
    {Param::Port1Handshake, 4}, {Param::Port1ReceiveFlow, 3}, {Param::Port2Speed, 10},
    {Param::Port2Format, 10}, {Param::Port2BreakLength, 4}, {Param::Port2Handshake, 4},
    {Param::Port2ReceiveFlow, 3}, {Param::ConformanceLevel, 5}, {Param::CommMode, 4},
    {Param::PortRoute, 5}, {Param::SecondSession, 2}, {Param::PageMode, 2},
    {Param::BacklightTimeout, 5}, {Param::BellLength, 4}, {Param::BothSessionsShown, 2},
    {Param::AutoWrap, 2}, {Param::ScrollAtMargin, 2}, {Param::PageRows, 6},
    {Param::CursorVisible, 2}, {Param::DisplayLines, 3}, {Param::CursorStyle, 4},
    {Param::ReverseScreen, 2}, {Param::KeyClick, 2}, {Param::AutoRepeat, 2},
    {Param::KeypadEnterCode, 4}, {Param::NewLineMode, 4}, {Param::BackspaceCode, 4},
    {Param::UserKeysUnlocked, 2}, {Param::DestructiveDelete, 2},
    {Param::TransferTermination, 2}, {Param::LocalEcho, 2}, {Param::DecMode53, 2},
    {Param::AutoLineFeed, 2}, {Param::TransmitTerminator, 6}, {Param::DecMode102, 2},
    {Param::PrinterMode, 3}, {Param::PrintExtent, 2}, {Param::PrintFormFeed, 2},
    {Param::KeypadApplication, 2}, {Param::CursorKeysApplication, 2},
    {Param::TerminalIdentity, 5}, {Param::StatusLineType, 4}, {Param::AnswerbackEnabled, 2},
    {Param::ProgKeyNumber, 13}, {Param::ProgKeyVariant, 6}, {Param::DefaultsNumber, 1},
    {Param::ScrollPacing, 3},
};

}  // namespace pxterm
