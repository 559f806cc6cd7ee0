// Command-line parsing of pxterm-replay. Every option taking a value accepts it
// as the next argument or after '=' (--set=35=3); "--" ends the options.
#include "ReplayOptions.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "emulation/ByteEscapes.h"

namespace pxterm {
namespace {

// Turns the argument vector into a ReplayOptions value in one left-to-right pass.
// ParseReplayOptions sorts each argument into an input, a flag or an option with a value and hands
// it to AddFile, ApplyFlag or ApplyValueOption. The -e texts and the files land in the same list,
// so their relative order survives. Numbers are range-checked before an override is stored. The
// first failure stops the parse and leaves in *options whatever was applied before it.
constexpr int kParameterNumbers = 150;

// Accepts a decimal number within low..high, both included, that fills the text to its end; a sign
// may lead. *value is written only on success.
bool ParseInteger(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  // strtoll skips leading white space; a number given on the command line should not have any.
  if (text[0] == ' ' || text[0] == '\t') return false;
  *value = parsed;
  return true;
}

// Splits "N=REST" and checks N is a parameter number.
bool ParseNumbered(const std::string& option, const std::string& argument, int* number,
                   std::string* rest, std::string* error) {
  // The first '=' separates, so the rest may hold more of them: "35=a=b" gives number 35 and rest
  // "a=b". The rest may also be empty, which --text accepts and --set refuses through
  // ParseInteger.
  std::size_t equals = argument.find('=');
  long long parsed = 0;
  if (equals == std::string::npos) {
    *error = option + " needs N=VALUE, got \"" + argument + "\"";
    return false;
  }
  if (!ParseInteger(argument.substr(0, equals), 0, kParameterNumbers - 1, &parsed)) {
    *error = option + ": parameter number must be 0 to 149, got \"" +
             argument.substr(0, equals) + "\"";
    return false;
  }
  *number = static_cast<int>(parsed);
  *rest = argument.substr(equals + 1);
  return true;
}

// Must name the same options as the branches of ApplyValueOption. One missing here would end up in
// ApplyFlag as unknown; one listed here without a branch there would be accepted and do nothing.
bool TakesValue(std::string_view name) {
  return name == "-e" || name == "--settings" || name == "--tabs" || name == "--set" ||
         name == "--text" || name == "--repeat";
}

bool ApplyValueOption(const std::string& name, const std::string& value, ReplayOptions* options,
                      std::string* error) {
  if (name == "-e") {
    InputSource source;
    // The source keeps its default kind, Inline, which GatherReplayInput relies on to append the
    // decoded bytes.
    if (!DecodeEscapes(value, &source.bytes, error)) return false;
    options->inputs.push_back(std::move(source));
  } else if (name == "--settings") {
    options->settingsPath = value;
  } else if (name == "--tabs") {
    options->tabsPath = value;
  } else if (name == "--set") {
    ValueOverride entry;
    std::string text;
    long long parsed = 0;
    if (!ParseNumbered(name, value, &entry.number, &text, error)) return false;
    // These limits make the narrowing cast below lossless: 2147483648 is refused, not wrapped.
    if (!ParseInteger(text, INT32_MIN, INT32_MAX, &parsed)) {
      *error = "--set: value must be an integer, got \"" + text + "\"";
      return false;
    }
    entry.value = static_cast<std::int32_t>(parsed);
    options->values.push_back(entry);
  } else if (name == "--text") {
    TextOverride entry;
    if (!ParseNumbered(name, value, &entry.number, &entry.text, error)) return false;
    options->texts.push_back(std::move(entry));
  } else if (name == "--repeat") {
    long long parsed = 0;
    // The upper bound fits even a 32-bit long, so the cast below keeps the count.
    if (!ParseInteger(value, 1, 1000000000, &parsed)) {
      *error = "--repeat needs a positive count, got \"" + value + "\"";
      return false;
    }
    options->repeat = static_cast<long>(parsed);
  }
  // An empty path stands for "not given" in ReplayOptions, so "--tabs=" would otherwise be
  // silently ignored.
  if ((name == "--settings" || name == "--tabs") && value.empty()) {
    *error = name + " needs a file name";
    return false;
  }
  return true;
}

bool ApplyFlag(const std::string& name, ReplayOptions* options, std::string* error) {
  if (name == "--zero") {
    options->zero = true;
  } else if (name == "--json") {
    // The output options share one field, so the last one on the command line wins.
    options->format = OutputFormat::Json;
  } else if (name == "--screen") {
    options->format = OutputFormat::Screen;
  } else if (name == "--bench") {
    options->format = OutputFormat::Bench;
  } else if (name == "--help" || name == "-h") {
    options->help = true;
  } else if (name == "--version") {
    options->version = true;
  } else {
    *error = "unknown option " + name;
    return false;
  }
  return true;
}

// "-" is kept as the path too, because ReadWholeFile picks standard input by the path, not by the
// kind.
void AddFile(const std::string& path, ReplayOptions* options) {
  InputSource source;
  source.kind = path == "-" ? InputSource::Kind::StandardInput : InputSource::Kind::File;
  source.path = path;
  options->inputs.push_back(std::move(source));
}

}  // namespace

// Written out by hand, so a new option, default or limit in the parser, such as the 0 to 149
// range, has to be repeated here.
const char* ReplayUsageText() {
  return "Usage: pxterm-replay [options] [FILE ...]\n"
         "\n"
         "Feeds bytes to one emulated session, as the terminal's receive pump hands them to\n"
         "the parser, and prints what the session holds. The input is every -e TEXT and\n"
         "FILE in order (- is standard input); with none of them, standard input.\n"
         "\n"
         "  -e TEXT          input bytes given inline, with the escapes \\e \\r \\n \\t \\\\\n"
         "                   and \\xHH (default: none)\n"
         "  --zero           start from an empty parameter set and no tab stops (default:\n"
         "                   the factory settings and tab stops of session 1)\n"
         "  --settings FILE  load the parameter set from a settings file (default: the\n"
         "                   factory settings)\n"
         "  --tabs FILE      load the tab stops from a tab file (default: the factory tab\n"
         "                   stops)\n"
         "  --set N=V        after loading, set parameter N (0 to 149) to the integer V;\n"
         "                   repeatable (default: none)\n"
         "  --text N=TEXT    after loading, set the text of parameter N; repeatable\n"
         "                   (default: none)\n"
         "  --screen         print the current page and the cursor (the default output)\n"
         "  --json           print the final state as one JSON object\n"
         "  --bench          print only the parser's throughput\n"
         "  --repeat K       feed the whole input K times (default 1)\n"
         "  --version        print the program's version and exit\n"
         "  --help           this text\n"
         "\n"
         "Options with a value also take it after '=' (--set=35=3); -- ends the options.\n";
}

bool ParseReplayOptions(int argc, const char* const* argv, ReplayOptions* options,
                        std::string* error) {
  *options = ReplayOptions();
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // A lone "-" and an empty argument count as inputs, and after "--" so does anything else, even
    // "-e".
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      AddFile(argument, options);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument;
    std::string value;
    bool hasValue = false;
    std::size_t equals = argument.find('=');
    // Only names with two dashes are split: "--set=35=3" becomes "--set" and "35=3", which
    // ParseNumbered splits again, while "-e=x" stays whole and is an unknown option.
    if (argument.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    if (TakesValue(name)) {
      if (!hasValue) {
        if (i + 1 >= argc) {
          *error = name + " needs a value";
          return false;
        }
        // Taken as it stands, even with a leading dash: "--settings --zero" names a file "--zero".
        // Advancing i keeps the loop from parsing the value as an argument of its own.
        value = argv[++i];
      }
      if (!ApplyValueOption(name, value, options, error)) return false;
    } else if (hasValue) {
      *error = "option " + name + " takes no value";
      return false;
    } else if (!ApplyFlag(name, options, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace pxterm
