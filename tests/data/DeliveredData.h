// The delivered data folder copied into a throw-away root for each test, and the
// parameters the terminal gives meaning to, as the delivered files must carry them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Files.h"

namespace pxterm {

class DeliveredRoot {
 public:
  DeliveredRoot() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("pxterm-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(PXTERM_DELIVERED_DATA, dir_, std::filesystem::copy_options::recursive);
  }
  ~DeliveredRoot() { std::filesystem::remove_all(dir_); }
  DeliveredRoot(const DeliveredRoot&) = delete;
  DeliveredRoot& operator=(const DeliveredRoot&) = delete;

  RootFolder Root() const { return RootFolder(dir_.string()); }
  std::filesystem::path DataDir() const { return dir_ / "HARD DISK" / "PXTERM"; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(DataDir() / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(DataDir() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
};

// The settings files in pairs: [0] for session 1 (set 0), [1] for session 2.
constexpr const char* kSettingsPairs[][2] = {
    {"eiavals.txt", "auxvals.txt"},
    {"eiaterm.txt", "auxterm.txt"},
    {"eiadef1.txt", "auxdef1.txt"},
};

// A parameter that the operator sets in setup, with the number of codes that have
// a meaning of their own (its choice list must offer at least these).
struct OperatorParameter {
  int number;
  const char* name;
  bool global;
  int codes;
};

constexpr OperatorParameter kOperatorParameters[] = {
    {0, "Port1Speed", true, 10},         {1, "Port1Format", true, 10},
    {2, "Port1BreakLength", true, 4},    {3, "Port1Handshake", true, 4},
    {4, "Port1ReceiveFlow", true, 3},    {9, "Port2Speed", true, 10},
    {10, "Port2Format", true, 10},       {11, "Port2BreakLength", true, 4},
    {12, "Port2Handshake", true, 4},     {13, "Port2ReceiveFlow", true, 3},
    {18, "ConformanceLevel", false, 5},  {19, "CommMode", false, 4},
    {21, "PortRoute", false, 5},         {23, "SecondSession", true, 2},
    {27, "PageMode", false, 2},          {28, "BacklightTimeout", true, 5},
    {29, "BellLength", true, 4},         {30, "BothSessionsShown", true, 2},
    {31, "AutoWrap", false, 2},          {32, "ScrollAtMargin", false, 2},
    {35, "PageRows", false, 6},          {36, "CursorVisible", false, 2},
    {39, "DisplayLines", true, 3},       {40, "CursorStyle", false, 4},
    {43, "ReverseScreen", false, 2},     {46, "KeyClick", false, 2},
    {50, "AutoRepeat", false, 2},        {55, "KeypadEnterCode", false, 4},
    {58, "NewLineMode", false, 4},       {61, "BackspaceCode", false, 4},
    {63, "UserKeysUnlocked", false, 2},  {65, "DestructiveDelete", false, 2},
    {66, "TransferTermination", false, 2}, {67, "LocalEcho", false, 2},
    {69, "DecMode53", false, 2},         {70, "AutoLineFeed", false, 2},
    {71, "TransmitTerminator", false, 6}, {72, "DecMode102", false, 2},
    {73, "PrinterMode", false, 3},       {75, "PrintExtent", false, 2},
    {76, "PrintFormFeed", false, 2},     {77, "KeypadApplication", false, 2},
    {80, "CursorKeysApplication", false, 2}, {81, "TerminalIdentity", false, 5},
    {85, "StatusLineType", false, 4},    {87, "AnswerbackEnabled", false, 2},
    {90, "ProgKeyNumber", false, 13},    {91, "ProgKeyVariant", false, 6},
    {102, "DefaultsNumber", true, 1},    {111, "ScrollPacing", false, 3},
};

}  // namespace pxterm
