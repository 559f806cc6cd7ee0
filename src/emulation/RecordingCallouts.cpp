// The recording callouts: each call becomes one text line with its arguments.
#include "emulation/RecordingCallouts.h"

#include "emulation/ByteEscapes.h"

namespace pxterm {

namespace {

std::string Escape(const char* bytes, int length) {
  return EncodeEscapes(std::string_view(bytes, static_cast<std::size_t>(length)));
}

}  // namespace

void RecordingCallouts::Record(int sessionIndex, const std::string& line) {
  // Session 0 gets no prefix; session 1 ringing the bell gives "s1 bell".
  calls.push_back(sessionIndex == 0 ? line : "s" + std::to_string(sessionIndex) + " " + line);
  // Each new line ends the wait for a matching log, so only a log that comes before any other
  // recorded call can pair with a port write.
  lastPortIndex = -1;
}

void RecordingCallouts::WriteToPort(int sessionIndex, const char* bytes, int length) {
  Record(sessionIndex, "port " + Escape(bytes, length));
  replies.append(bytes, static_cast<size_t>(length));
  // Set after Record, which has just reset it to -1; the port line is the last entry in calls.
  lastPortIndex = static_cast<int>(calls.size()) - 1;
  lastPortBytes.assign(bytes, static_cast<size_t>(length));
}

void RecordingCallouts::LogTransmitted(int sessionIndex, const char* bytes, int length) {
  const std::string text(bytes, static_cast<size_t>(length));
  // Equal bytes rewrite the port line in place instead of adding one: "port A" then a log of "A"
  // leaves the single line "reply A".
  if (lastPortIndex >= 0 && text == lastPortBytes) {
    const std::string prefix = sessionIndex == 0 ? "" : "s" + std::to_string(sessionIndex) + " ";
    calls[static_cast<size_t>(lastPortIndex)] = prefix + "reply " + Escape(bytes, length);
    // The pairing is used up, so a second log of the same bytes gets its own "log" line.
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

void RecordingCallouts::ResetTerminal(int sessionIndex) {
  Record(sessionIndex, "reset");
  ++resets;
}

// Leaves no line, so a query between a port write and its log does not break their pairing.
bool RecordingCallouts::PrinterReady(int) { return printerReady; }

void RecordingCallouts::Clear() {
  calls.clear();
  replies.clear();
  prints.clear();
  resets = 0;
  bells = 0;
  lastPortIndex = -1;
  lastPortBytes.clear();
}

}  // namespace pxterm
