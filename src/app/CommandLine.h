// The terminal's command-line options. Bad operator input gets one clear line on
// standard error and exit status 2.
#pragma once

#include <cstdint>
#include <string>

namespace pxterm {

struct CommandLine {
  std::string programPath;
  std::string rootDir;      // --root DIR; empty = the default root folder
  bool prepare = false;     // --prepare: prepare the root folder and exit
  bool check = false;       // --check: open the devices, say their state and exit
  bool help = false;        // --help
  bool version = false;     // --version
  int clientWidth = 800;    // --size WxH
  int clientHeight = 600;
  bool fullscreen = false;  // --fullscreen
  int scale = 1;            // --scale N
  bool headless = false;    // --headless
  std::string script;       // --script FILE
  std::uint32_t exitAfter = 0;  // --exit-after MS; 0 = never
  std::string screenshot;   // --screenshot FILE, written when the program ends
  std::string com1 = "pty";  // --com1 SPEC
  std::string com2 = "pty";  // --com2 SPEC
  std::string lpt1;          // --lpt1 SPEC; empty = file:ROOT/printer.txt
  std::string shellOnExit;   // --shell-on-exit CMD
  std::string usbDir;        // --usb DIR: the panel's "\USB Storage"; empty = under the root
  bool capsLockOn = true;    // --caps-lock on|off: Caps Lock at start
};

// Parses argv into *options. On bad usage returns false and sets *error to the
// one line to print.
bool ParseCommandLine(int argc, char** argv, CommandLine* options, std::string* error);

// The text of --help: every option with its default.
std::string UsageText();

// The smallest and the largest client sizes --size takes. The smallest keeps every
// cell at least 6 x 8 pixels in the 80 columns and 49 lines of the densest layout,
// the least that draws every glyph legibly.
constexpr int kSmallestWidth = 480, kSmallestHeight = 392;
constexpr int kLargestWidth = 7680, kLargestHeight = 4320;

}  // namespace pxterm
