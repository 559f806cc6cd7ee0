// The mapping between the terminal's line state and termios, apart from the
// device so that every format can be checked without a serial port.
#pragma once

#include <termios.h>

#include "platform/devices/Device.h"

namespace pxterm {

// Sets a raw termios from state. False when the speed is not a standard one.
bool LineStateToTermios(const LineState& state, termios* termiosState);

// The line state a termios describes; fields termios cannot hold come from kept.
void LineStateFromTermios(const termios& termiosState, const LineState& kept, LineState* state);

}  // namespace pxterm
