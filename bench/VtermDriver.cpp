// pxterm-bench-vterm: the comparison point for pxterm-replay --bench. Feeds a
// corpus to libvterm (80x24, screen layer enabled, 8-bit mode as a VT220 on a
// serial line) and prints the same line: bytes B seconds S MBps M.
// Usage: pxterm-bench-vterm [--repeat K] FILE
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kBlock = 4096;

bool ReadFile(const char* path, std::string* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, count);
  bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Replies (device attributes and the like) go nowhere, as in the replay tool.
void DiscardOutput(const char*, size_t, void*) {}

}  // namespace

int main(int argc, char** argv) {
  long repeat = 1;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::strtol(argv[++i], nullptr, 10);
    } else if (path == nullptr && argv[i][0] != '-') {
      path = argv[i];
    } else {
      path = nullptr;
      break;
    }
  }
  if (path == nullptr || repeat < 1) {
    std::fprintf(stderr, "usage: pxterm-bench-vterm [--repeat K] FILE\n");
    return 2;
  }
  std::string input;
  if (!ReadFile(path, &input)) {
    std::fprintf(stderr, "pxterm-bench-vterm: cannot read %s\n", path);
    return 2;
  }
  VTerm* vt = vterm_new(24, 80);
  vterm_set_utf8(vt, 0);
  vterm_output_set_callback(vt, DiscardOutput, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  auto start = std::chrono::steady_clock::now();
  for (long pass = 0; pass < repeat; ++pass) {
    // Fed in blocks the size a pseudo-terminal read returns; one write of several
    // megabytes crashes libvterm 0.1.4.
    for (std::size_t offset = 0; offset < input.size(); offset += kBlock) {
      std::size_t count = input.size() - offset < kBlock ? input.size() - offset : kBlock;
      vterm_input_write(vt, input.data() + offset, count);
    }
  }
  auto stop = std::chrono::steady_clock::now();

  double seconds = std::chrono::duration<double>(stop - start).count();
  double bytes = static_cast<double>(input.size()) * static_cast<double>(repeat);
  std::printf("bytes %.0f seconds %.6f MBps %.2f\n", bytes, seconds,
              seconds > 0 ? bytes / seconds / 1e6 : 0.0);
  vterm_free(vt);
  return 0;
}
