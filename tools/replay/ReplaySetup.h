// Prepares the parameter set and tab stops the replayed session starts from:
// factory defaults, an empty set, or files given on the command line, always
// read through the terminal's own loaders, then the --set/--text overrides.
#pragma once

#include <string>

#include "ReplayOptions.h"
#include "setup/ParameterSet.h"
#include "setup/TabStopTable.h"

namespace pxterm {

// Fills set 0 of *parameters and the table *tabs as the options ask. The files
// are staged in a private temporary root folder that is removed again, so no
// installed terminal's settings are ever read or written. False with a one-line
// *error when a file cannot be read or the temporary folder cannot be made.
bool PrepareReplaySettings(const ReplayOptions& options, ParameterSet* parameters,
                           TabStopTable* tabs, std::string* error);

}  // namespace pxterm
