// Running tools through the shell for the tool tests.
#include "ToolRunner.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace pxterm::testing {
namespace {

namespace fs = std::filesystem;

// A tool run is turned into one shell command whose standard streams are files in a scratch
// folder, which are read back once the command has ended. Program, arguments, variables and paths
// all pass through ShellQuote, so the shell expands nothing in them. Inside single quotes only the
// quote itself needs care: it closes the string, adds an escaped quote and reopens, so it's
// becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

ScratchDir::ScratchDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("pxterm-tooltest-" + std::to_string(random()) + std::to_string(random()));
    // A false result means the name was already taken, and another is drawn, up to 16 times.
    if (fs::create_directory(candidate)) path_ = candidate.string();
  }
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  // The overload with an error code keeps the destructor from throwing when removal fails.
  if (!path_.empty()) fs::remove_all(path_, error);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::string path = path_ + "/" + name;
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return path;
}

bool ScratchDir::IsEmpty() const { return fs::is_empty(path_); }

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, const std::vector<std::string>& env) {
  ScratchDir io;
  std::string in = io.Write("stdin", input);
  std::string command;
  for (const std::string& assignment : env) command += "export " + ShellQuote(assignment) + "; ";
  command += ShellQuote(program);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " <" + ShellQuote(in) + " >" + ShellQuote(io.Path() + "/stdout") + " 2>" +
             ShellQuote(io.Path() + "/stderr");
  int raw = std::system(command.c_str());
  ToolResult result;
  // A status of -1 means that the shell could not be started or did not exit normally.
  result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  // Both files must be read before io goes out of scope and deletes them.
  result.out = ReadFileBytes(io.Path() + "/stdout");
  result.err = ReadFileBytes(io.Path() + "/stderr");
  return result;
}

}  // namespace pxterm::testing
