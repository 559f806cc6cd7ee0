// The names of the glyph atlas files.
#include "display/GlyphAtlas.h"

#include <cstdio>

namespace pxterm {

void AtlasFileName(char letter, int k, char* buffer, int size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "\\hard disk\\TTFONTS\\bit%c%i.bmp", letter, k);
}

}  // namespace pxterm
