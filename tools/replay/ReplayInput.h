// Gathers the replay tool's input: the -e texts and the files, in command-line
// order, into one byte string held in memory before any byte is fed.
#pragma once

#include <string>

#include "ReplayOptions.h"

namespace pxterm {

// Reads a whole file ("-" is standard input) into *bytes; false if it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Concatenates every source of options; no source means standard input. On an
// unreadable file returns false with a one-line description in *error.
bool GatherReplayInput(const ReplayOptions& options, std::string* bytes, std::string* error);

}  // namespace pxterm
