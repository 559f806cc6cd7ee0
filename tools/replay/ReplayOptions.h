// The command line of pxterm-replay: where the input bytes come from, how the
// parameter set and tab stops are prepared, and what is printed. Parsing checks
// everything that can be checked without touching a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxterm {

struct InputSource {
  enum class Kind { Inline, File, StandardInput };
  Kind kind = Kind::Inline;
  std::string bytes;  // Inline: the decoded bytes
  std::string path;   // File: the path as given
};

enum class OutputFormat { Screen, Json, Bench };

struct ValueOverride {
  int number = 0;
  std::int32_t value = 0;
};

struct TextOverride {
  int number = 0;
  std::string text;
};

struct ReplayOptions {
  std::vector<InputSource> inputs;  // in command-line order; empty means standard input
  bool zero = false;                // --zero
  std::string settingsPath;         // --settings, empty when not given
  std::string tabsPath;             // --tabs, empty when not given
  std::vector<ValueOverride> values;  // --set, in order
  std::vector<TextOverride> texts;    // --text, in order
  OutputFormat format = OutputFormat::Screen;
  long repeat = 1;
  bool help = false;     // --help: print the usage and exit
  bool version = false;  // --version: print the version and exit
};

// The text of --help: every option with its default.
const char* ReplayUsageText();

// Fills *options from argv[1..argc-1]. On bad usage returns false with a one-line
// description in *error.
bool ParseReplayOptions(int argc, const char* const* argv, ReplayOptions* options,
                        std::string* error);

}  // namespace pxterm
