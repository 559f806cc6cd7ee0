// Pasting: text from the desktop's clipboard typed to the active session's host as
// if keyed in, through the typed keys' path (local echo, keyboard lock, block mode,
// transmit log), line ends as CR, and paced so that no line is ever overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulation/ActiveSession.h"
#include "keyboard/KeyboardServices.h"
#include "platform/Clock.h"

namespace pxterm {

class KeyTranslator;

// A paste longer than this is refused whole rather than cut short.
constexpr std::size_t kLongestPaste = 1u << 20;
// A pasted character is given the time of 12 bits at the line's speed: a start bit,
// 8 data bits, parity and 2 stop bits, the longest character frame a line carries.
// At 9600 bit/s that is 800 characters a second, a little under what the line
// carries, so its transmit queue never grows however long the paste.
constexpr std::uint32_t kBitsPerPastedCharacter = 12;
// While the line's transmit queue holds more than this (the host stopped it with
// XOFF or CTS, or the line is slower than its settings say), nothing more is sent.
constexpr int kTransmitQueueLimit = 32;

// The bytes a paste sends for UTF-8 text: CR LF, LF and CR each end a line with one
// CR, as Return does; the other controls (C0 but TAB, DEL, C1) become spaces;
// characters up to U+00FF are sent as that byte, others and malformed UTF-8 as '?'.
std::string PastedBytes(const std::string& utf8);

class PasteQueue {
 public:
  PasteQueue(KeyTranslator& translator, KeyboardServices& services,
             const ActiveSession& activeSession, Clock& clock);

  // Queues text for the active session's host, after any paste still going out.
  // False, with nothing queued, when the queue would grow past kLongestPaste.
  bool Paste(const std::string& utf8);
  // Sends what the line may take now; the main loop calls it on every tick. A
  // paste whose session is no longer the active one, or whose line went away, is
  // dropped.
  void Step();
  bool Pending() const { return sent_ < pending_.size(); }
  void Cancel();

 private:
  KeyTranslator& translator_;
  KeyboardServices& services_;
  const ActiveSession& activeSession_;
  Clock& clock_;
  std::string pending_;
  std::size_t sent_ = 0;
  int session_ = 0;
  Tick lastStep_ = 0;
  std::uint64_t credit_ = 0;  // bit-milliseconds the line has had time for
};

}  // namespace pxterm
