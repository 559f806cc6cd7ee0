// The case-file reader: one keyword per line, cases started by "case".
#include "CaseFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "emulation/ByteEscapes.h"
#include "setup/ParameterSet.h"

namespace pxterm {

namespace {

// Strips trailing spaces, tabs and carriage returns; leading blanks stay, since they are part of a
// recorded call.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

// Splits at the first '=', so a text value may itself contain '='. On failure value is untouched,
// but number may already hold an out-of-range figure.
bool ParseAssignment(const std::string& word, int& number, std::string& value) {
  const auto eq = word.find('=');
  if (eq == std::string::npos || !ParseParameter(word.substr(0, eq), number)) return false;
  value = word.substr(eq + 1);
  return true;
}

void ReadSettingLine(TestCase& c, const std::string& keyword, const std::string& rest) {
  if (keyword == "set") {
    std::istringstream words(rest);
    std::string word;
    // One line may carry several assignments. The first bad word ends the reading; the pairs
    // before it stay in the case, but its error makes the runner fail it before any step runs.
    while (words >> word) {
      int number = 0;
      std::string value;
      if (!ParseAssignment(word, number, value)) {
        c.error = "bad set " + word;
        return;
      }
      c.sets.emplace_back(number, std::atoi(value.c_str()));
    }
  } else {
    int number = 0;
    std::string value;
    // The whole rest is one assignment, so a text may contain spaces.
    if (!ParseAssignment(rest, number, value)) c.error = "bad text " + rest;
    else c.texts.emplace_back(number, value);
  }
}

}  // namespace

// Catalogue names are tried first, then plain decimal digits. A false result can still have
// changed number: "150" is stored before the range test rejects it.
bool ParseParameter(const std::string& word, int& number) {
  if (const CatalogueEntry* entry = CatalogueEntryNamed(word)) {
    number = entry->number;
    return true;
  }
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  // Capping the length keeps atoi within int range; "007" passes as 7, while "0007" is refused.
  if (word.size() > 3) return false;
  number = std::atoi(word.c_str());
  return number < kParameterCount;
}

void PrintTo(const TestCase& c, std::ostream* out) {
  *out << c.file << ":" << c.line << ": " << c.title;
}

// Problems are returned as cases with error set, so a file that cannot be opened still shows up as
// a failing test.
std::vector<TestCase> ReadCaseFile(const std::string& path) {
  std::vector<TestCase> cases;
  std::ifstream in(path);
  if (!in) {
    TestCase c;
    c.title = "(unreadable file)";
    c.file = path;
    c.error = "cannot open " + path;
    cases.push_back(c);
    return cases;
  }
  std::string raw;
  int number = 0;
  bool inCalls = false;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Tested before comments and blanks are skipped, so "  # x" counts as a call. inCalls
    // guarantees that the last step is the Calls step; the first line that doesn't fit ends the
    // list.
    if (inCalls && raw.size() > 2 && raw[0] == ' ' && raw[1] == ' ') {
      cases.back().steps.back().calls.push_back(TrimRight(raw.substr(2)));
      continue;
    }
    inCalls = false;
    const std::string line = TrimRight(raw);
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    const std::string keyword = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (keyword == "case") {
      TestCase c;
      c.title = rest;
      c.file = path;
      c.line = number;
      cases.push_back(c);
      continue;
    }
    // The placeholder case also collects the lines that follow, up to the first "case", so a stray
    // heading gives one failure.
    if (cases.empty()) {
      TestCase c;
      c.title = "(before the first case)";
      c.file = path;
      c.line = number;
      c.error = "line " + std::to_string(number) + " comes before any case";
      cases.push_back(c);
      continue;
    }
    TestCase& c = cases.back();
    if (keyword == "zero") {
      c.zero = true;
    } else if (keyword == "set" || keyword == "text") {
      // Settings are applied before the first step, wherever in the case they stand.
      ReadSettingLine(c, keyword, rest);
    } else if (keyword == "input") {
      // Input keeps its trailing spaces: they are bytes too.
      const std::string exact = raw.size() > 6 ? raw.substr(6) : "";
      std::string bytes, problem;
      if (!DecodeEscapes(exact, &bytes, &problem)) {
        c.error = "line " + std::to_string(number) + ": " + problem;
      }
      // Adjacent input lines merge: "input ab" then "input cd" is one step of "abcd", numbered
      // after the first line.
      if (c.steps.empty() || c.steps.back().kind != CaseStep::Input) {
        c.steps.push_back(CaseStep{});
        c.steps.back().line = number;
      }
      c.steps.back().bytes += bytes;
    } else if (keyword == "repaint") {
      CaseStep step;
      step.kind = CaseStep::Repaint;
      step.line = number;
      c.steps.push_back(step);
    } else if (keyword == "keyboard") {
      CaseStep step;
      step.kind = CaseStep::Keyboard;
      step.bytes = rest;
      step.line = number;
      c.steps.push_back(step);
    } else if (keyword == "printer-ready") {
      c.printerReady = rest == "1";
    } else if (keyword == "painted") {
      c.painted = rest == "1";
    } else if (keyword == "calls") {
      CaseStep step;
      step.kind = CaseStep::Calls;
      step.line = number;
      c.steps.push_back(step);
      inCalls = true;
    } else {
      // A misspelt keyword also lands here and is reported only when the runner checks the step.
      CaseStep step;
      step.kind = CaseStep::Expect;
      step.expectation = CaseLine{keyword, rest, number};
      step.line = number;
      c.steps.push_back(step);
    }
  }
  return cases;
}

}  // namespace pxterm
