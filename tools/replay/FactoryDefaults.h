// The factory-default settings and tab stops of session 1, as delivered in the
// data folder of the source tree, built into the replay tool so that it needs
// no data folder at run time.
#pragma once

#include <string_view>

namespace pxterm {

std::string_view FactorySettingsFile();  // the bytes of eiavals.txt
std::string_view FactoryTabFile();       // the bytes of termtabs.txt

}  // namespace pxterm
