// pxterm-mkatlas --root DIR --size WxH [--font FILE] [--bold-font FILE]
// Writes the 36 glyph atlas files (letters A, B and C, twelve each) into
// "\hard disk\TTFONTS\" under DIR for the cells of a client area of W x H pixels.
// The terminal draws the same glyphs itself as it needs them; files present in
// its root folder are loaded instead (glyphs changed by hand, say).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/AtlasWriter.h"
#include "platform/Files.h"

namespace {

constexpr char kUsage[] =
    "Usage: pxterm-mkatlas --root DIR --size WxH [--font FILE] [--bold-font FILE]\n"
    "\n"
    "Writes the 36 glyph atlas files (letters A, B and C, twelve each) into\n"
    "\"hard disk/TTFONTS/\" under DIR for the cells of a client area of W x H pixels:\n"
    "each file is 80 x 24 cells of its font class. The terminal draws the same glyphs\n"
    "itself as it needs them; atlas files present in its root folder are loaded\n"
    "instead (glyphs changed by hand, for example).\n"
    "\n"
    "  --root DIR        the terminal's root folder (required)\n"
    "  --size WxH        the client size, at least 80x49 (required)\n"
    "  --font FILE       the TrueType font (default: the root's \"hard disk/PXTERM/lucon.ttf\")\n"
    "  --bold-font FILE  its bold face (default: DejaVu Sans Mono Bold where the system\n"
    "                    has it; an empty FILE makes bold by emboldening)\n"
    "  --version         print the program's version and exit\n"
    "  --help            this text\n";

int Fail(const char* message) {
  std::fprintf(stderr, "pxterm-mkatlas: %s\n", message);
  return 2;
}

// Sets width and height only on success; a refused text leaves both as they were.
bool ParseSize(const char* text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  const long h = std::strtol(second, &end, 10);
  // The limits are checked while the numbers are still long, so the casts to int below cannot lose
  // anything. "640x480" passes, while "640x480x" fails on the character left over and "640x" on
  // the missing second number.
  if (end == second || *end != '\0' || w < 80 || h < 49 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rootDir;
  std::string font;
  std::string bold;
  bool boldGiven = false;
  int width = 0;
  int height = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("pxterm-mkatlas %s\n", PXTERM_VERSION);
      return 0;
    }
    // Every option from here on takes a value, so an unknown option in last place is reported as
    // missing its value.
    if (i + 1 >= argc) return Fail(("missing value after " + option).c_str());
    const char* value = argv[++i];
    if (option == "--root") rootDir = value;
    else if (option == "--font") font = value;
    else if (option == "--bold-font") { bold = value; boldGiven = true; }
    else if (option == "--size") {
      if (!ParseSize(value, width, height)) return Fail("--size wants WxH, at least 80x49");
    } else {
      return Fail(("unknown option " + option).c_str());
    }
  }
  // ParseSize accepts no width under 80, so a width of 0 means that --size was not given.
  if (rootDir.empty() || width == 0) return Fail("--root and --size are required");
  const pxterm::RootFolder root(rootDir);
  if (font.empty()) font = root.Resolve("\\hard disk\\PXTERM\\lucon.ttf");
  // An empty --bold-font is a choice of its own, so the flag, not the empty string, decides
  // whether the system's bold face is looked up.
  if (!boldGiven) bold = pxterm::SystemBoldFacePath();
  if (!pxterm::WriteGlyphAtlases(root, width, height, font, bold)) {
    std::fprintf(stderr, "pxterm-mkatlas: could not write the atlases (font %s)\n", font.c_str());
    return 1;
  }
  return 0;
}
