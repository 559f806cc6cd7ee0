// Reading the emulator's case files: each case names its settings, the bytes fed
// to one session and the results that matter. CaseRunnerTest runs every case of
// every tests/emulation/*.case file; the format is described in README.md here.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pxterm {

struct CaseLine {
  std::string keyword;
  std::string rest;  // the rest of the line after the keyword and one space
  int line = 0;
};

// Cases run their steps in order: expectations are checked where they stand, so
// one case can follow a behaviour through several inputs.
struct CaseStep {
  enum Kind { Input, Repaint, Keyboard, Expect, Calls };
  Kind kind = Input;
  std::string bytes;               // Input; Keyboard: the local function and its argument
  CaseLine expectation;            // Expect
  std::vector<std::string> calls;  // Calls: the full list of calls recorded so far
  int line = 0;
};

struct TestCase {
  std::string title;
  std::string file;
  int line = 0;
  bool zero = false;
  std::vector<std::pair<int, int>> sets;
  std::vector<std::pair<int, std::string>> texts;
  std::vector<CaseStep> steps;
  bool printerReady = true;
  bool painted = true;
  std::string error;  // a malformed case: reported as a failure
};

// A parameter by its number (0 to 149) or its catalogue name ("CommMode").
bool ParseParameter(const std::string& word, int& number);

std::vector<TestCase> ReadCaseFile(const std::string& path);

// How GoogleTest names a case in its messages.
void PrintTo(const TestCase& c, std::ostream* out);

}  // namespace pxterm
