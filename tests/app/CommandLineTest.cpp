// Command-line parsing: options, values and the one-line errors of bad usage.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace pxterm {
namespace {

// Puts a program name in front, as main receives it, so args holds only what a user would type. It
// is taken by value because of that insertion. No null pointer follows the last argument: the
// count alone marks the end.
bool Parse(std::vector<const char*> args, CommandLine* options, std::string* error) {
  args.insert(args.begin(), "pxterm");
  return ParseCommandLine(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                          options, error);
}

TEST(CommandLine, ReadsRootSizeAndPrepare) {
  CommandLine options;
  std::string error;
  ASSERT_TRUE(Parse({"--root", "some dir", "--size", "1024x768", "--prepare", "--usb", "/media/stick"},
                    &options, &error));
  EXPECT_EQ(options.rootDir, "some dir");
  EXPECT_EQ(options.usbDir, "/media/stick");
  EXPECT_EQ(options.clientWidth, 1024);
  EXPECT_EQ(options.clientHeight, 768);
  EXPECT_TRUE(options.prepare);
}

TEST(CommandLine, ReadsCheckAndVersion) {
  CommandLine options;
  std::string error;
  ASSERT_TRUE(Parse({"--check", "--com1", "/dev/ttyUSB0", "--version"}, &options, &error));
  EXPECT_TRUE(options.check);
  EXPECT_TRUE(options.version);
  EXPECT_TRUE(options.capsLockOn);  // as the panel starts
  ASSERT_TRUE(Parse({"--caps-lock", "off"}, &options, &error));
  EXPECT_FALSE(options.capsLockOn);
  ASSERT_TRUE(Parse({"--caps-lock", "on"}, &options, &error));
  EXPECT_TRUE(options.capsLockOn);
}

// A size outside what the terminal can show says the limit it broke.
TEST(CommandLine, SizeOutsideTheUsableRangeNamesTheLimit) {
  // An empty error marks a size that is accepted. Both limits are themselves valid, and the rows
  // after them miss by one pixel: 479 against 480, 391 against 392, 7681 against 7680.
  const struct {
    const char* size;
    const char* error;
  } cases[] = {
      {"480x392", ""},
      {"7680x4320", ""},
      {"479x600", "--size 479x600 is below the smallest usable size, 480x392 (80 columns of 6 "
                  "pixels, 49 lines of 8)"},
      {"800x391", "--size 800x391 is below the smallest usable size, 480x392 (80 columns of 6 "
                  "pixels, 49 lines of 8)"},
      {"7681x600", "--size 7681x600 is above the largest size, 7680x4320"},
      {"800 by 600", "--size wants WIDTHxHEIGHT such as 800x600, not 800 by 600"},
  };
  for (const auto& c : cases) {
    CommandLine options;
    std::string error;
    EXPECT_EQ(Parse({"--size", c.size}, &options, &error), *c.error == '\0') << c.size;
    EXPECT_EQ(error, c.error);
  }
}

// Every option --help names is one the command line takes.
TEST(CommandLine, HelpNamesOnlyOptionsThatExist) {
  const std::string help = UsageText();
  int named = 0;
  for (std::size_t at = help.find("\n  --"); at != std::string::npos;
       at = help.find("\n  --", at + 1)) {
    // at is the newline, so at + 3 skips it and two spaces: a line "  --usb DIR" yields "--usb",
    // up to the next space.
    const std::string option = help.substr(at + 3, help.find(' ', at + 3) - at - 3);
    CommandLine options;
    std::string error;
    // The return value is ignored, since a missing value is a failure that still proves the option
    // is known.
    Parse({option.c_str()}, &options, &error);  // an option with a value then lacks it
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
    ++named;
  }
  // If the layout of the help text changed, the search could match nothing and the loop would pass
  // without testing an option.
  EXPECT_GT(named, 10);  // the option lines were found
}

TEST(CommandLine, RejectsBadUsageWithOneLine) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"}, {"--root"}, {"--size", "800"}, {"--size", "800x600x2"},
      {"--size", "10x10"}, {"--size", "-800x600"}, {"--usb"}, {"--usb", ""},
      {"--caps-lock"}, {"--caps-lock", "Off"},
  };
  for (const auto& args : bad) {
    CommandLine options;
    std::string error;
    EXPECT_FALSE(Parse(args, &options, &error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace pxterm
