// Printing a session's logs (see LogPrinter.h). A line ends after LF or CR LF, and
// in what was sent also after a CR alone (the Return key); its time is that of
// the run that brought its first byte.
#include "LogPrinter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "emulation/ByteEscapes.h"

namespace pxterm {

namespace {

constexpr char kEsc = 0x1B;

struct Line {
  std::size_t firstRun = 0;  // the run that brought its first byte
  std::size_t begin = 0, end = 0;  // in its stream, the line end left out
  Stream stream = Stream::Received;
};

// The lines of one stream, each with the run index of its first byte.
void SplitLines(const TimedLog& log, Stream stream, std::vector<Line>* lines) {
  const std::string& bytes = log.Bytes(stream);
  bool open = false;
  Line line;
  line.stream = stream;
  std::size_t covered = 0;  // the end of the stream's last run so far
  for (std::size_t r = 0; r < log.runs.size(); ++r) {
    const TimedRun& run = log.runs[r];
    if (run.stream != stream) continue;
    covered = run.offset + run.size;
    for (std::size_t i = run.offset; i < run.offset + run.size; ++i) {
      if (!open) {
        line.firstRun = r;
        line.begin = i;
        open = true;
      }
      const char c = bytes[i];
      const bool lf = c == '\n';
      const bool loneCr = c == '\r' && stream == Stream::Sent &&
                          (i + 1 >= bytes.size() || bytes[i + 1] != '\n');
      if (!lf && !loneCr) continue;
      line.end = lf && i > line.begin && bytes[i - 1] == '\r' ? i - 1 : i;
      lines->push_back(line);
      open = false;
    }
  }
  if (open) {
    line.end = covered;
    lines->push_back(line);
  }
}

// Skips a control sequence or string starting at i (its introducer); returns
// the index after it.
std::size_t SkipSequence(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto skipString = [&](std::size_t k) {
    for (; k < s.size(); ++k) {
      if (at(k) == 0x07 || at(k) == 0x9C) return k + 1;
      if (at(k) == 0x1B && k + 1 < s.size() && s[k + 1] == '\\') return k + 2;
    }
    return k;
  };
  auto skipCsi = [&](std::size_t k) {
    while (k < s.size() && at(k) >= 0x20 && at(k) <= 0x3F) ++k;
    return k < s.size() && at(k) >= 0x40 && at(k) <= 0x7E ? k + 1 : k;
  };
  const unsigned char c = at(i);
  if (c == 0x9B) return skipCsi(i + 1);
  if (c == 0x90 || c == 0x9D || c == 0x98 || c == 0x9E || c == 0x9F) return skipString(i + 1);
  if (c != static_cast<unsigned char>(kEsc) || i + 1 >= s.size()) return i + 1;
  const char next = s[i + 1];
  if (next == '[') return skipCsi(i + 2);
  if (next == ']' || next == 'P' || next == 'X' || next == '^' || next == '_') return skipString(i + 2);
  std::size_t k = i + 1;
  while (k < s.size() && at(k) >= 0x20 && at(k) <= 0x2F) ++k;  // intermediates
  return k < s.size() ? k + 1 : k;
}

char Marker(Stream stream) { return stream == Stream::Received ? '<' : '>'; }

}  // namespace

std::string StripControls(const std::string& bytes) {
  std::string kept;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B || c == 0x9B || c == 0x90 || c == 0x9D || c == 0x98 || c == 0x9E || c == 0x9F) {
      i = SkipSequence(bytes, i);
      continue;
    }
    ++i;
    if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
      kept += static_cast<char>(c);
    } else if (c >= 0xA0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      kept += hex;
    }
  }
  return kept;
}

std::string PrintLines(const TimedLog& log, const PrintStyle& style) {
  std::vector<Line> lines;
  SplitLines(log, Stream::Received, &lines);
  SplitLines(log, Stream::Sent, &lines);
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.firstRun < b.firstRun || (a.firstRun == b.firstRun && a.begin < b.begin);
  });
  std::string out;
  for (const Line& line : lines) {
    const std::string bytes = log.Bytes(line.stream).substr(line.begin, line.end - line.begin);
    out += FormatTime(log.start, log.runs[line.firstRun].atMs, style.sinceStart);
    out += ' ';
    out += Marker(line.stream);
    out += ' ';
    out += style.strip ? StripControls(bytes) : EncodeEscapes(bytes);
    out += '\n';
  }
  return out;
}

std::string PrintHex(const TimedLog& log, const PrintStyle& style) {
  std::string out;
  for (const TimedRun& run : log.runs) {
    const std::string& bytes = log.Bytes(run.stream);
    const std::string time = FormatTime(log.start, run.atMs, style.sinceStart);
    for (std::size_t row = run.offset; row < run.offset + run.size; row += 16) {
      const std::size_t end = std::min(row + 16, run.offset + run.size);
      char head[32];
      std::snprintf(head, sizeof head, " %c %08zx ", Marker(run.stream), row);
      out += time + head;
      std::string text;
      for (std::size_t i = row; i < row + 16; ++i) {
        if (i >= end) {
          out += "   ";
          continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", c);
        out += hex;
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
      }
      out += "  |" + text + "|\n";
    }
  }
  return out;
}

}  // namespace pxterm
