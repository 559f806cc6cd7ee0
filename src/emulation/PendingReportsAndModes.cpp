// Placeholders that keep the emulator linking while the reports, block
// transmission and modes are being written; each goes as soon as its real
// definition lands.
#include "emulation/Session.h"

namespace pxterm {


}  // namespace pxterm
