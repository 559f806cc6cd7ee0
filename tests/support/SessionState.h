// Compares everything a session holds that the host can change: each group of its
// state (cursor, margins, modes, character sets, rendition, saved cursor, parser
// registers, transmit marks), the cell store, its parameter set and tab-stop row.
#pragma once

#include <string>

#include "emulation/Session.h"

namespace pxterm {

// Empty when the two sessions hold the same state, else the first difference.
std::string DifferenceBetween(const Session& a, const Session& b);

}  // namespace pxterm
