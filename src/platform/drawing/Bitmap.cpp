// Bitmap files (being built).
#include "platform/drawing/Bitmap.h"

namespace pxterm {
bool DecodeBmp(const std::uint8_t*, std::size_t, Surface&) { return false; }
bool ReadBmpFile(const std::string&, Surface&) { return false; }
std::vector<std::uint8_t> EncodeBmp(const Surface&) { return {}; }
bool WriteBmpFile(const std::string&, const Surface&) { return false; }
bool WritePngFile(const std::string&, const Surface&) { return false; }
}  // namespace pxterm
