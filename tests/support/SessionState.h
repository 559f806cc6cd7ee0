// Compares everything a session holds that the host can change: the cell store,
// cursor, margins, modes, character sets, rendition, saved cursor, parser state
// with the parameters gathered so far, its parameter set and its tab-stop row.
#pragma once

#include <string>

#include "emulation/Session.h"

namespace pxterm {

// Empty when the two sessions hold the same state, else the first difference.
std::string DifferenceBetween(const Session& a, const Session& b);

}  // namespace pxterm
