// The paste queue and the bytes of pasted text (see Paste.h).
#include "keyboard/Paste.h"

#include <algorithm>

#include "keyboard/KeyTranslation.h"

namespace pxterm {

namespace {

constexpr char kUnsendable = '?';
// The credit a pause (setup open, the line held) may gather: 20 ms of the line.
constexpr std::uint64_t kLongestCreditMs = 20;
constexpr int kLongestStep = 256;  // bytes sent in one step at most

// The code point of the UTF-8 sequence at text[i], and its length; -1 for a byte
// that starts no valid sequence (length 1).
long DecodeUtf8(const std::string& text, std::size_t i, int* length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  *length = 1;
  if (lead < 0x80) return lead;
  int extra = 0;
  long code = 0;
  long smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, smallest = 0x10000;
  } else {
    return -1;
  }
  if (i + extra >= text.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF) return -1;
  *length = 1 + extra;
  return code;
}

// Controls a clipboard may hold but that must not reach the host as if typed: an
// ESC would start a sequence, ^C interrupt, XOFF stop a host that obeys it. As
// xterm does, every C0 control but TAB (CR and LF are line ends), DEL and the C1
// controls U+0080 to U+009F are pasted as spaces; a NUL too, which cuts nothing.
bool IsPastedControl(long code) {
  return (code >= 0 && code < 0x20 && code != '\t') || (code >= 0x7F && code <= 0x9F);
}

}  // namespace

std::string PastedBytes(const std::string& utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    int length = 1;
    const long code = DecodeUtf8(utf8, i, &length);
    i += static_cast<std::size_t>(length);
    if (code == '\r' || code == '\n') {
      if (code == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
      bytes.push_back('\r');
    } else if (IsPastedControl(code)) {
      bytes.push_back(' ');
    } else if (code >= 0 && code <= 0xFF) {
      bytes.push_back(static_cast<char>(code));
    } else {
      bytes.push_back(kUnsendable);
    }
  }
  return bytes;
}

PasteQueue::PasteQueue(KeyTranslator& translator, KeyboardServices& services,
                       const ActiveSession& activeSession, Clock& clock)
    : translator_(translator), services_(services), activeSession_(activeSession), clock_(clock) {}

bool PasteQueue::Paste(const std::string& utf8) {
  const std::string bytes = PastedBytes(utf8);
  if (!Pending()) Cancel();
  if (pending_.size() - sent_ + bytes.size() > kLongestPaste) return false;
  if (!Pending()) {
    session_ = activeSession_.Index();
    lastStep_ = clock_.Now();
    credit_ = kBitsPerPastedCharacter * 1000;  // the first character goes at once
  }
  pending_ += bytes;
  return true;
}

void PasteQueue::Cancel() {
  pending_.clear();
  pending_.shrink_to_fit();  // a long paste's memory goes back
  sent_ = 0;
  credit_ = 0;
}

void PasteQueue::Step() {
  if (!Pending()) return;
  // A paste belongs to its session's line: it ends when the line goes away, as it
  // does on a session switch, rather than carry on after a hole when it returns.
  if (activeSession_.Index() != session_ || !services_.LineUp()) {
    Cancel();
    return;
  }
  const Tick now = clock_.Now();
  const std::uint64_t speed = services_.LineSpeed();
  const std::uint64_t elapsed = static_cast<std::uint32_t>(now - lastStep_);
  lastStep_ = now;
  const std::uint64_t perCharacter = kBitsPerPastedCharacter * 1000;
  credit_ = std::min(credit_ + elapsed * speed, std::max(kLongestCreditMs * speed, perCharacter));
  if (services_.TransmitQueued() > kTransmitQueueLimit) return;
  const std::size_t affordable = static_cast<std::size_t>(credit_ / perCharacter);
  const std::size_t count = std::min({affordable, pending_.size() - sent_, static_cast<std::size_t>(kLongestStep)});
  if (count == 0) return;
  credit_ -= count * perCharacter;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pending_.data() + sent_);
  sent_ += count;
  translator_.TypePasted(bytes, static_cast<int>(count));
  if (!Pending()) Cancel();
}

}  // namespace pxterm
