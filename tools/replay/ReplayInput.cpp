// Reading the replay tool's input sources.
#include "ReplayInput.h"

#include <cstdio>

namespace pxterm {
namespace {

// Collects the whole input in memory: GatherReplayInput walks the sources in order, appending
// inline bytes directly and passing other paths, "-" included, to ReadWholeFile, which drains the
// stream through ReadStream's fread loop.
bool ReadStream(std::FILE* stream, std::string* bytes) {
  char buffer[65536];
  for (;;) {
    std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
    bytes->append(buffer, count);
    // A short count means either end of file or an error, and only ferror tells them apart; an
    // empty stream succeeds.
    if (count < sizeof buffer) return std::ferror(stream) == 0;
  }
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  if (path == "-") return ReadStream(stdin, bytes);
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return false;
  bool ok = ReadStream(stream, bytes);
  std::fclose(stream);
  return ok;
}

bool GatherReplayInput(const ReplayOptions& options, std::string* bytes, std::string* error) {
  bytes->clear();
  if (options.inputs.empty()) {
    if (!ReadWholeFile("-", bytes)) {
      *error = "cannot read standard input";
      return false;
    }
    return true;
  }
  std::string fileBytes;
  for (const InputSource& source : options.inputs) {
    if (source.kind == InputSource::Kind::Inline) {
      bytes->append(source.bytes);
      continue;
    }
    // ReadWholeFile clears its target, so reading straight into *bytes would lose the earlier
    // sources.
    if (!ReadWholeFile(source.path, &fileBytes)) {
      *error = "cannot read input file " + source.path;
      return false;
    }
    bytes->append(fileBytes);
  }
  return true;
}

}  // namespace pxterm
