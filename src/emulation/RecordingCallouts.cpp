// The recording callouts: each call becomes one text line with its arguments.
#include "emulation/RecordingCallouts.h"

#include <cstdio>

namespace pxterm {

std::string RecordingCallouts::Escape(const char* bytes, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case 0x1B: out += "\\e"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

void RecordingCallouts::Record(int sessionIndex, const std::string& line) {
  calls.push_back(sessionIndex == 0 ? line : "s" + std::to_string(sessionIndex) + " " + line);
  lastPortIndex = -1;
}

void RecordingCallouts::WriteToPort(int sessionIndex, const char* bytes, int length) {
  Record(sessionIndex, "port " + Escape(bytes, length));
  replies.append(bytes, static_cast<size_t>(length));
  lastPortIndex = static_cast<int>(calls.size()) - 1;
  lastPortBytes.assign(bytes, static_cast<size_t>(length));
}

void RecordingCallouts::LogTransmitted(int sessionIndex, const char* bytes, int length) {
  const std::string text(bytes, static_cast<size_t>(length));
  if (lastPortIndex >= 0 && text == lastPortBytes) {
    const std::string prefix = sessionIndex == 0 ? "" : "s" + std::to_string(sessionIndex) + " ";
    calls[static_cast<size_t>(lastPortIndex)] = prefix + "reply " + Escape(bytes, length);
    lastPortIndex = -1;
    return;
  }
  Record(sessionIndex, "log " + Escape(bytes, length));
}

void RecordingCallouts::PrintRows(int sessionIndex, int firstLine, int lastLine) {
  Record(sessionIndex, "print " + std::to_string(firstLine) + " " + std::to_string(lastLine));
  prints.emplace_back(firstLine, lastLine);
}

bool RecordingCallouts::ScrollPaint(int sessionIndex, int count, int firstRow, int lastRow) {
  Record(sessionIndex, "scroll " + std::to_string(count) + " " + std::to_string(firstRow) + " " +
                           std::to_string(lastRow));
  return painted;
}

void RecordingCallouts::FastBlank(int sessionIndex, int firstRow, int rowCount) {
  Record(sessionIndex, "blank " + std::to_string(firstRow) + " " + std::to_string(rowCount));
}

void RecordingCallouts::RingBell(int sessionIndex) {
  Record(sessionIndex, "bell");
  ++bells;
}

bool RecordingCallouts::PrinterReady(int) { return printerReady; }

void RecordingCallouts::Clear() {
  calls.clear();
  replies.clear();
  prints.clear();
  bells = 0;
  lastPortIndex = -1;
  lastPortBytes.clear();
}

}  // namespace pxterm
