// fuzz_session: feeds arbitrary host bytes to two sessions at once, in
// interleaved chunks, checking the cheap session invariants after every byte.
// A sample of the inputs (the first and every kWholeCheckEvery-th) also gets the
// whole check, which costs far more than a typical input: every mark of both
// stores is scanned, and each session has a twin fed the same bytes alone, in
// one span; the pairs must then match exactly, so any state one session leaks
// into the other, and any way the span path parts from the byte path, is caught.
//
// Input: 9 bytes choosing the parameters of each session and the chunk length,
// then the bytes: the first half goes to session 1, the second half to session 2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "FuzzSupport.h"
#include "support/SessionState.h"
#include "emulation/RecordingCallouts.h"
#include "emulation/Session.h"
#include "setup/ParameterSet.h"
#include "setup/TabStopTable.h"

namespace {

using namespace pxterm;

constexpr std::size_t kConfigBytes = 4;
constexpr std::size_t kHeaderBytes = 2 * kConfigBytes + 1;
constexpr unsigned kWholeCheckEvery = 16;

[[noreturn]] void Fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fuzz_session: %s: %s\n", what, detail);
  std::abort();
}

// Sets the parameters of one set from four bytes of the input.
void ChooseParameters(const std::uint8_t* config, ParameterSet& parameters, int set) {
  auto value = [&](int number, int v) { parameters.Value(set, number) = v; };
  value(Param::PageRows, config[0] % 8);  // 0..4 pick a size, 5 and up give 50 rows
  value(Param::AutoWrap, config[1] & 1);
  value(Param::PageMode, (config[1] >> 1) & 1);
  value(Param::ScrollAtMargin, (config[1] >> 2) & 1);
  value(Param::NewLineMode, (config[1] >> 3) & 1);
  value(Param::AutoLineFeed, (config[1] >> 4) & 1);
  value(Param::DestructiveDelete, (config[1] >> 5) & 1);
  value(Param::AnswerbackEnabled, (config[1] >> 6) & 1);
  value(Param::StatusLineType, config[2] % 3);
  value(Param::CommMode, (config[2] >> 2) % 3);
  value(Param::PrinterMode, (config[2] >> 4) % 3);
  value(Param::TerminalIdentity, config[3] % 6);
  value(Param::ConformanceLevel, (config[3] >> 3) % 4);
  value(Param::TransferTermination, (config[3] >> 5) & 1);
  parameters.Text(set, Param::AnswerbackMessage) = L"ab\r\x1b[c";
}

bool WantsOriginMode(const std::uint8_t* config) { return (config[1] & 0x80) != 0; }

// Memory for one session, allocated once and rebuilt in place for every input:
// a new session each time keeps the runs independent, and reusing the memory
// spares the sanitiser a large allocation, and its page faults, per run.
class SessionSlot {
 public:
  SessionSlot() : storage(::operator new(sizeof(Session))) {}
  SessionSlot(const SessionSlot&) = delete;
  SessionSlot& operator=(const SessionSlot&) = delete;

  Session* Fresh() {
    if (live != nullptr) live->~Session();
    live = new (storage) Session();
    return live;
  }

 private:
  void* storage;
  Session* live = nullptr;
};

// One session with its own callouts, bound to one set and tab row.
struct Harness {
  explicit Harness(SessionSlot& slot) : session(slot.Fresh()) {}
  RecordingCallouts calls;
  Session* session;

  void Start(int index, ParameterSet& parameters, TabStopTable& tabs, bool originMode) {
    calls.painted = index == 0;  // one session answers as if shown alone, one as if beside
    session->Bind(index, parameters.Set(index), tabs.Row(index), &calls);
    session->Initialise();
    session->Reset();
    if (originMode) Feed(reinterpret_cast<const std::uint8_t*>("\x1b[?6h"), 5, "origin mode");
  }

  // After a paced scroll the receive pump pauses and goes on.
  void Feed(const std::uint8_t* bytes, std::size_t count, const char* who) {
    for (const std::uint8_t* end = bytes + count; bytes != end; ++bytes) {
      session->ProcessChar(*bytes);
      const char* broken = session->CheckInvariants();
      if (broken[0] != '\0') Fail(who, broken);
    }
  }

  // A twin is fed without the check, its pair was checked byte by byte; and in
  // spans, as the pump hands over what it read, so the comparison also holds the
  // span path to the byte path.
  void FeedTwin(const std::uint8_t* bytes, std::size_t count) {
    const int total = static_cast<int>(count);
    for (int taken = 0; taken < total;) {
      taken += session->ProcessBytes(bytes + taken, total - taken).taken;
    }
  }

  // The scan of every mark in the store, too slow to run after each byte.
  void CheckStore(const char* who) const {
    const char* broken = session->CheckStoreInvariants();
    if (broken[0] != '\0') Fail(who, broken);
  }
};

// The tables the sessions start from, the same for every input but the
// parameters its header chooses.
void PrepareTables(const std::uint8_t* data, ParameterSet& parameters, TabStopTable& tabs) {
  for (int row = 0; row < kTabRows; ++row) {
    for (int column = 0; column < kTabColumns; ++column) {
      tabs.rows[row][column] = column % 8 == 0 && column > 0 ? kTabStop : ' ';
    }
  }
  for (int set = 0; set < kParameterSetCount; ++set) {
    for (int number = 0; number < kParameterCount; ++number) {
      parameters.Value(set, number) = 0;
      parameters.Text(set, number) = L" ";
    }
    ChooseParameters(data + set * kConfigBytes, parameters, set);
  }
}

// Prepares the tables from the input's header and starts both sessions on them.
void StartPair(const std::uint8_t* config, ParameterSet& parameters, TabStopTable& tabs,
               Harness& first, Harness& second) {
  PrepareTables(config, parameters, tabs);
  first.Start(0, parameters, tabs, WantsOriginMode(config));
  second.Start(1, parameters, tabs, WantsOriginMode(config + kConfigBytes));
}

void Compare(const Harness& together, const Harness& alone, const char* who) {
  std::string difference = DifferenceBetween(*together.session, *alone.session);
  if (!difference.empty()) Fail(who, difference.c_str());
  if (together.calls.replies != alone.calls.replies) Fail(who, "replies differ");
  if (together.calls.prints != alone.calls.prints) Fail(who, "print requests differ");
  if (together.calls.bells != alone.calls.bells) Fail(who, "bell counts differ");
}

// Feeds the twins alone and compares them with the pair fed interleaved, after
// scanning the pair's stores.
void WholeCheck(const std::uint8_t* config, const std::uint8_t* bytes, std::size_t firstCount,
                std::size_t count, const Harness& first, const Harness& second) {
  static ParameterSet twinParameters;
  static TabStopTable twinTabs;
  static SessionSlot slots[2];
  Harness firstAlone(slots[0]), secondAlone(slots[1]);
  StartPair(config, twinParameters, twinTabs, firstAlone, secondAlone);
  firstAlone.FeedTwin(bytes, firstCount);
  secondAlone.FeedTwin(bytes + firstCount, count - firstCount);

  first.CheckStore("session 1");
  second.CheckStore("session 2");
  Compare(first, firstAlone, "session 1 disturbed by session 2");
  Compare(second, secondAlone, "session 2 disturbed by session 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  const std::uint8_t* config = data;
  std::size_t chunk = 1 + data[2 * kConfigBytes] % 16;
  const std::uint8_t* bytes = data + kHeaderBytes;
  std::size_t count = size - kHeaderBytes;
  std::size_t firstCount = count / 2;

  // The pair fed interleaved, sharing one parameter set and one tab table as
  // the terminal's two sessions do.
  static ParameterSet parameters;
  static TabStopTable tabs;
  static SessionSlot slots[2];
  Harness first(slots[0]), second(slots[1]);
  StartPair(config, parameters, tabs, first, second);

  for (std::size_t a = 0, b = firstCount; a < firstCount || b < count;) {
    std::size_t take = std::min(chunk, firstCount - a);
    first.Feed(bytes + a, take, "session 1");
    a += take;
    take = std::min(chunk, count - b);
    second.Feed(bytes + b, take, "session 2");
    b += take;
  }

  static fuzz::EveryNth wholeCheck(kWholeCheckEvery);
  if (wholeCheck.Next()) WholeCheck(config, bytes, firstCount, count, first, second);
  return 0;
}
