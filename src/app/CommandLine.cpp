// Parsing the terminal's command line (see CommandLine.h).

#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace pxterm {

namespace {

// "800x600" -> 800, 600, within the smallest and largest sizes; otherwise false
// with the reason in *error.
bool ParseSize(const char* text, int* width, int* height, std::string* error) {
  int w = 0, h = 0;
  char extra = 0;
  // The %5d caps each number at five characters, so neither can overflow an int. The trailing %c
  // catches leftovers: "800x600" fills two fields and passes, "800x600px" fills three and "800"
  // only one, and both are refused. A six-digit width such as "100000x600" also ends here, because
  // after 10000 the scan finds a 0 where it wants the x.
  if (std::sscanf(text, "%5dx%5d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0) {
    *error = std::string("--size wants WIDTHxHEIGHT such as 800x600, not ") + text;
    return false;
  }
  char limits[160];
  // One side too small is enough, and this test comes first, so 9000x300 is reported as below the
  // smallest size although its width is also above the largest. Both bounds themselves are
  // accepted.
  if (w < kSmallestWidth || h < kSmallestHeight) {
    std::snprintf(limits, sizeof limits,
                  "--size %dx%d is below the smallest usable size, %dx%d (80 columns of 6 "
                  "pixels, 49 lines of 8)", w, h, kSmallestWidth, kSmallestHeight);
  } else if (w > kLargestWidth || h > kLargestHeight) {
    std::snprintf(limits, sizeof limits, "--size %dx%d is above the largest size, %dx%d", w, h,
                  kLargestWidth, kLargestHeight);
  } else {
    *width = w;
    *height = h;
    // Width and height are written only once both have passed, so a refused size leaves the
    // caller's values as they were.
    return true;
  }
  *error = limits;
  // Both out-of-range cases end here, with their text copied out of the local buffer.
  return false;
}

// A whole decimal number from low to high.
bool ParseNumber(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  // A number too big for long comes back as LONG_MAX or LONG_MIN. The range test below refuses it
  // without a look at errno, as long as low and high lie strictly inside the limits of long, which
  // both callers' ranges do.
  long n = std::strtol(text, &end, 10);
  // When no digit was read, end still equals text, which covers an empty string. A rest such as
  // the "x" in "2x" leaves *end non-zero.
  if (end == text || *end != '\0' || n < low || n > high) return false;
  *value = n;
  return true;
}

}  // namespace

// Walks argv once from left to right and stops at the first error, so options read before it stay
// set in *options. An option given twice keeps its last value. --help and --version only set their
// flags, so a bad option after them still fails the call.
bool ParseCommandLine(int argc, char** argv, CommandLine* options, std::string* error) {
  // With argc 0 argv[0] is a null pointer, which a std::string must not be assigned.
  options->programPath = argc > 0 ? argv[0] : "";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = nullptr;
    // Steps i past the value, so that the loop does not read it as an option of its own. Whatever
    // follows is taken, even another option: "--root --headless" makes "--headless" the root
    // folder.
    auto takeValue = [&]() -> bool {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    long number = 0;
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--prepare") {
      options->prepare = true;
    } else if (arg == "--check") {
      options->check = true;
    } else if (arg == "--version") {
      options->version = true;
    } else if (arg == "--fullscreen") {
      options->fullscreen = true;
    } else if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--root" || arg == "--script" || arg == "--screenshot" ||
               arg == "--com1" || arg == "--com2" || arg == "--lpt1" ||
               arg == "--shell-on-exit" || arg == "--usb") {
      if (!takeValue()) return false;
      // Empty stands for "not given" in fields such as rootDir, usbDir and lpt1, so an empty
      // value, say from an unset shell variable, would silently select the default.
      if (*value == '\0') {
        *error = arg + " needs a non-empty value";
        return false;
      }
      // The last arm takes whatever the others did not match, which is --shell-on-exit. An option
      // added to the condition above also needs an arm here, or its value lands in shellOnExit.
      std::string* target = arg == "--root"         ? &options->rootDir
                            : arg == "--script"     ? &options->script
                            : arg == "--screenshot" ? &options->screenshot
                            : arg == "--com1"       ? &options->com1
                            : arg == "--com2"       ? &options->com2
                            : arg == "--lpt1"       ? &options->lpt1
                            : arg == "--usb"        ? &options->usbDir
                                                    : &options->shellOnExit;
      *target = value;
    } else if (arg == "--caps-lock") {
      if (!takeValue()) return false;
      // The match is exact, so "ON" is refused. After this test anything but "on" can only be
      // "off".
      if (std::string(value) != "on" && std::string(value) != "off") {
        *error = std::string("--caps-lock wants on or off, not ") + value;
        return false;
      }
      options->capsLockOn = std::string(value) == "on";
    } else if (arg == "--size") {
      if (!takeValue()) return false;
      // ParseSize has already filled in *error, unlike ParseNumber, whose callers word their own
      // message.
      if (!ParseSize(value, &options->clientWidth, &options->clientHeight, error)) return false;
    } else if (arg == "--scale") {
      if (!takeValue()) return false;
      if (!ParseNumber(value, 1, 8, &number)) {
        *error = std::string("--scale wants a whole number from 1 to 8, not ") + value;
        return false;
      }
      options->scale = static_cast<int>(number);
    } else if (arg == "--exit-after") {
      if (!takeValue()) return false;
      // Zero is refused because exitAfter uses 0 for never. The upper bound fits a 32-bit long as
      // well as the std::uint32_t it is cast to below.
      if (!ParseNumber(value, 1, 2000000000L, &number)) {
        *error = std::string("--exit-after wants milliseconds (a positive number), not ") + value;
        return false;
      }
      options->exitAfter = static_cast<std::uint32_t>(number);
    } else {
      *error = "unknown option " + arg + " (see --help)";
      // Names are compared whole, so "--root=DIR" ends up here, and so does a bare word without
      // dashes.
      return false;
    }
  }
  // Tested after the loop so that --script and --headless may come in either order.
  if (!options->script.empty() && !options->headless) {
    *error = "--script runs only with --headless";
    return false;
  }
  return true;
}

// The sizes, the scale range and the defaults are typed into this text, not taken from the
// constants and initialisers in CommandLine.h or the limits in ParseCommandLine, so a change there
// has to be repeated here.
std::string UsageText() {
  return "Usage: pxterm [options]\n"
         "\n"
         "  --root DIR           the terminal's root folder (default: $XDG_DATA_HOME/pxterm,\n"
         "                       that is ~/.local/share/pxterm)\n"
         "  --prepare            prepare the root folder and exit: copy the delivered files\n"
         "                       that are missing, the font and the logs folder, and\n"
         "                       remove glyph atlases an earlier version wrote there\n"
         "                       (default: a start does it first when something is\n"
         "                       missing)\n"
         "  --check              open the devices as a start would, print one line per\n"
         "                       device with its state, and exit: 0 when every device\n"
         "                       is ready (a program host's program can be started);\n"
         "                       changes nothing on disk (default: start the terminal)\n"
         "  --version            print the program's version and exit\n"
         "  --size WxH           the window's client size (default 800x600; from 480x392\n"
         "                       to 7680x4320)\n"
         "  --fullscreen         cover the whole screen, for a panel (default: a window)\n"
         "  --scale N            show each pixel N times on a desktop, 1 to 8 (default 1)\n"
         "  --headless           run with no display at all (default: an SDL window)\n"
         "  --script FILE        with --headless: take the operator from FILE (wait MS,\n"
         "                       key NAME [shift] [ctrl], type TEXT, screenshot FILE,\n"
         "                       dump FILE, quit) (default: none)\n"
         "  --exit-after MS      end the program after MS milliseconds (default: never)\n"
         "  --screenshot FILE    write the window as PNG when the program ends (default:\n"
         "                       none)\n"
         "  --com1 SPEC          the host of session 1 (default pty: your login shell)\n"
         "  --com2 SPEC          the host of session 2 (default pty)\n"
         "  --lpt1 SPEC          the printer (default file:ROOT/printer.txt)\n"
         "                       SPEC: a serial device path such as /dev/ttyUSB0 or\n"
         "                       /dev/serial/by-id/..., pty, pty:COMMAND, file:PATH\n"
         "                       (printer only: a file, a spooler's FIFO or a printer\n"
         "                       device such as /dev/usb/lp0) or none; a pty program\n"
         "                       runs in the C locale unless the environment variable\n"
         "                       PXTERM_HOST_LOCALE names another\n"
         "  --caps-lock on|off   Caps Lock at start (default on, as on the panel; on a\n"
         "                       desktop the keyboard's own lock is given back when the\n"
         "                       window loses the keyboard or closes)\n"
         "  --shell-on-exit CMD  (default none) when left, start CMD after its window is\n"
         "                       gone, unless CMD's program runs already (the name of\n"
         "                       its first word); CMD is run by /bin/sh -c, so it may\n"
         "                       carry arguments quoted as for the shell\n"
         "  --usb DIR            the folder where a USB stick is mounted (such as\n"
         "                       /media/stick): the field update reads its script\n"
         "                       from DIR/PXTRMupd/PXTERM.upd (default: the folder\n"
         "                       \"USB Storage\" in the root folder)\n"
         "  --help               this text\n";
}

}  // namespace pxterm
