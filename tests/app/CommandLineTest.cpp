// Command-line parsing: options, values and the one-line errors of bad usage.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace pxterm {
namespace {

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

TEST(CommandLine, RejectsBadUsageWithOneLine) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"}, {"--root"}, {"--size", "800"}, {"--size", "800x600x2"},
      {"--size", "10x10"}, {"--size", "-800x600"}, {"--usb"}, {"--usb", ""},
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
