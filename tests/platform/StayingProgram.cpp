// A program for the process tests: appends "started" and its arguments, one line,
// to the file that PXTERM_TEST_MARKER names, then stays for three seconds so that
// it can be found running.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* marker = std::getenv("PXTERM_TEST_MARKER");
  if (marker == nullptr) return 1;
  if (std::FILE* out = std::fopen(marker, "a")) {
    std::fputs("started", out);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "|%s", argv[i]);
    std::fputs("\n", out);
    std::fclose(out);
  }
  ::sleep(3);
  return 0;
}
