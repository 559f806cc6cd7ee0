// pxterm-corpus: writes the four benchmark corpora (plain scrolling text, heavy
// SGR, cursor-addressed full-screen redraws, and a mix of line editing, scrolling
// regions and character sets) from a fixed seed, so every run measures the same bytes.
// Usage: pxterm-corpus OUTDIR [MEGABYTES]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// mt19937's sequence is fixed by the C++ standard; the distributions are not, so
// every choice is taken from the raw output.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }

 private:
  std::mt19937 engine_;
};

const char* const kWords[] = {
    "alpha", "pump",   "valve",  "status", "OK",     "pressure", "line", "batch",
    "temp",  "72.5",   "READY",  "flow",   "motor",  "hold",     "set",  "reset",
    "order", "00417",  "tank",   "level",  "alarm",  "cleared",  "mode", "auto",
    "the",   "of",     "and",    "a",      "to",     "in",       "is",   "for"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// Appends words up to about width columns.
void AppendWords(Dice& dice, std::string& out, int width) {
  int used = 0;
  for (;;) {
    const char* word = kWords[dice.Below(kWordCount)];
    int length = static_cast<int>(std::char_traits<char>::length(word));
    if (used + length + 1 > width) break;
    if (used > 0) out += ' ';
    out += word;
    used += length + (used > 0 ? 1 : 0);
  }
}

void PlainText(Dice& dice, std::string& out) {
  AppendWords(dice, out, dice.Between(10, 79));
  out += "\r\n";
}

void SgrText(Dice& dice, std::string& out) {
  static const char* const kRenditions[] = {"1", "4", "5", "7", "0", "1;31", "32;44",
                                            "0;1;4;33", "22", "24;27", "36", "0;37;40"};
  for (int used = 0; used < 70;) {
    out += "\x1b[";
    out += kRenditions[dice.Below(sizeof kRenditions / sizeof kRenditions[0])];
    out += 'm';
    const char* word = kWords[dice.Below(kWordCount)];
    out += word;
    out += ' ';
    used += static_cast<int>(std::char_traits<char>::length(word)) + 1;
  }
  out += "\x1b[m\r\n";
}

// One screen: home, every row addressed and rewritten, status fields updated.
void Redraw(Dice& dice, std::string& out) {
  out += "\x1b[H";
  if (dice.Below(4) == 0) out += "\x1b[2J";
  for (int row = 1; row <= 24; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    std::string line;
    AppendWords(dice, line, 80);
    line.resize(80, ' ');
    out += line;
  }
  for (int field = 0; field < 8; ++field) {
    out += "\x1b[" + std::to_string(dice.Between(1, 24)) + ';' +
           std::to_string(dice.Between(1, 70)) + "H\x1b[7m" + std::to_string(dice.Below(100000)) +
           "\x1b[m\x1b[K";
  }
}

void Mixed(Dice& dice, std::string& out) {
  int top = dice.Between(1, 10);
  int bottom = dice.Between(top + 2, 24);
  out += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
  out += "\x1b[" + std::to_string(dice.Between(top, bottom)) + ";1H";
  for (int step = 0; step < 12; ++step) {
    switch (dice.Below(6)) {
      case 0: out += "\x1b[" + std::to_string(dice.Between(1, 3)) + 'L'; break;
      case 1: out += "\x1b[" + std::to_string(dice.Between(1, 3)) + 'M'; break;
      case 2: out += "\x1b(0lqqqqqqqqqqk\x1b(B "; break;            // line drawing in G0
      case 3: out += "\x0ex\x0f |\x0etqqu\x0f"; break;                // G1 shifted in and out
      case 4: out += "\x1bM\x1b" "D"; break;                          // reverse index, index
      default: AppendWords(dice, out, 60); out += "\r\n"; break;    // scrolls inside the region
    }
  }
  out += "\x1b[r";
}

bool WriteCorpus(const std::string& path, void (*piece)(Dice&, std::string&),
                 std::uint32_t seed, std::size_t size) {
  Dice dice(seed);
  std::string out;
  out.reserve(size + 4096);
  while (out.size() < size) piece(dice, out);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: pxterm-corpus OUTDIR [MEGABYTES]\n");
    return 2;
  }
  std::string dir = argv[1];
  long megabytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 4;
  if (megabytes < 1 || megabytes > 1024) {
    std::fprintf(stderr, "pxterm-corpus: MEGABYTES must be 1 to 1024\n");
    return 2;
  }
  std::size_t size = static_cast<std::size_t>(megabytes) * 1000000;
  struct {
    const char* name;
    void (*piece)(Dice&, std::string&);
  } corpora[] = {{"plain.vt", PlainText}, {"sgr.vt", SgrText}, {"redraw.vt", Redraw},
                 {"mixed.vt", Mixed}};
  std::uint32_t seed = 20240601;
  for (const auto& corpus : corpora) {
    if (!WriteCorpus(dir + "/" + corpus.name, corpus.piece, seed++, size)) {
      std::fprintf(stderr, "pxterm-corpus: cannot write %s/%s\n", dir.c_str(), corpus.name);
      return 1;
    }
  }
  return 0;
}
