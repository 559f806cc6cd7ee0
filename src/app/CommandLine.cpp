// Parsing the terminal's command line (see CommandLine.h).

#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace pxterm {

namespace {

// "800x600" -> 800, 600; sizes from 160x120 up to 7680x4320.
bool ParseSize(const char* text, int* width, int* height) {
  int w = 0, h = 0;
  char extra = 0;
  if (std::sscanf(text, "%5dx%5d%c", &w, &h, &extra) != 2) return false;
  if (w < 160 || h < 120 || w > 7680 || h > 4320) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine* options, std::string* error) {
  options->programPath = argc > 0 ? argv[0] : "";
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto needValue = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options->help = true;
    } else if (std::strcmp(arg, "--prepare") == 0) {
      options->prepare = true;
    } else if (std::strcmp(arg, "--root") == 0) {
      const char* value = needValue("--root");
      if (!value) return false;
      options->rootDir = value;
    } else if (std::strcmp(arg, "--size") == 0) {
      const char* value = needValue("--size");
      if (!value) return false;
      if (!ParseSize(value, &options->clientWidth, &options->clientHeight)) {
        *error = std::string("--size wants WIDTHxHEIGHT such as 800x600, not ") + value;
        return false;
      }
    } else {
      *error = std::string("unknown option ") + arg + " (see --help)";
      return false;
    }
  }
  return true;
}

std::string UsageText() {
  return "Usage: pxterm [options]\n"
         "\n"
         "  --root DIR     the terminal's root folder (default: $XDG_DATA_HOME/pxterm,\n"
         "                 that is ~/.local/share/pxterm)\n"
         "  --prepare      prepare the root folder and exit: copy the delivered files\n"
         "                 that are missing, the font and the logs folder\n"
         "  --size WxH     the window's client size (default 800x600)\n"
         "  --help         this text\n";
}

}  // namespace pxterm
