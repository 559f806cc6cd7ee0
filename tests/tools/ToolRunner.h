// Runs a built command-line program of the project the way a user would, through
// the shell, with given arguments, standard input and environment, and captures
// its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

namespace pxterm::testing {

struct ToolResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// env entries are NAME=VALUE, set for this run only.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = "", const std::vector<std::string>& env = {});

// A fresh empty folder under the system's temporary folder, removed on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const;  // returns the path
  bool IsEmpty() const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);

}  // namespace pxterm::testing
