// Every program of the project answers --version with its name and version and
// --help with its usage, on standard output and with status 0.
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"

namespace pxterm {
namespace {

TEST(Programs, AnswerVersionAndHelp) {
  const struct {
    const char* name;
    const char* path;
  } programs[] = {{"pxterm", PXTERM_PROGRAM},
                  {"pxterm-replay", PXTERM_REPLAY},
                  {"pxterm-mkatlas", PXTERM_MKATLAS},
                  {"pxterm-log", PXTERM_LOG}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    const testing::ToolResult version = testing::RunTool(program.path, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string(program.name) + " " + PXTERM_VERSION, 0), 0u)
        << version.out;
    EXPECT_EQ(version.err, "");
    const testing::ToolResult help = testing::RunTool(program.path, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + program.name, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
}

}  // namespace
}  // namespace pxterm
