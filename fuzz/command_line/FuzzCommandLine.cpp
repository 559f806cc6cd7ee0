// fuzz_command_line: the command line of pxterm. An input is the arguments after
// the program's name, separated by NUL bytes. A parse that succeeds must leave every
// option in its range; one that fails must say why.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr std::size_t kMostArguments = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"pxterm"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() < kMostArguments; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  CommandLine options;
  std::string error;
  if (ParseCommandLine(static_cast<int>(words.size()), argv.data(), &options, &error)) {
    Check(error.empty(), "an error beside a successful parse");
    Check(options.clientWidth >= kSmallestWidth && options.clientWidth <= kLargestWidth, "width");
    Check(options.clientHeight >= kSmallestHeight && options.clientHeight <= kLargestHeight, "height");
    Check(options.scale >= 1 && options.scale <= 8, "scale");
    Check(!options.com1.empty() && !options.com2.empty(), "a line without a spec");
  } else {
    Check(!error.empty(), "a failed parse says why");
  }
  return 0;
}
