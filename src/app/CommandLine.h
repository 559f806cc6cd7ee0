// The terminal's command-line options. Bad operator input gets one clear line on
// standard error and exit status 2.
#pragma once

#include <string>

namespace pxterm {

struct CommandLine {
  std::string programPath;
  std::string rootDir;      // --root DIR; empty = the default root folder
  bool prepare = false;     // --prepare: prepare the root folder and exit
  bool help = false;        // --help
  int clientWidth = 800;    // --size WxH
  int clientHeight = 600;
};

// Parses argv into *options. On bad usage returns false and sets *error to the
// one line to print.
bool ParseCommandLine(int argc, char** argv, CommandLine* options, std::string* error);

// The text of --help.
std::string UsageText();

}  // namespace pxterm
