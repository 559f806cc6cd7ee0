// The receive pump: on every tick it throttles a host whose bytes pile up (XOFF or
// the DTR line), releases it again, honours line pacing, and hands the bytes its
// budget allows (100 at the panel's own speeds) to the session's parser or, in
// printer controller mode, to the printer. A program host that has ended is said
// on the session's screen.
#include <climits>
#include <cstdio>

#include "emulation/Session.h"
#include "ports/Ports.h"

namespace pxterm {

namespace {

// The sequence that ends printer controller mode.
constexpr std::uint8_t kControllerOff[4] = {0x1B, 0x5B, 0x34, 0x69};  // ESC [ 4 i
constexpr int kControllerOffLength = 4;
// Line pacing's pause after a scrolled line, by the ScrollPacing setting: 1 is
// 100 ms, 2 is 250 ms, any other value no pause.
constexpr std::uint32_t kPacingPauses[] = {0, 100, 250};
constexpr int kPacingCodes = sizeof kPacingPauses / sizeof kPacingPauses[0];
std::uint32_t PacingPause(int code) {
  return code > 0 && code < kPacingCodes ? kPacingPauses[code] : 0;
}
constexpr std::uint32_t LongestPause() {
  std::uint32_t longest = 0;
  for (std::uint32_t pause : kPacingPauses) longest = pause > longest ? pause : longest;
  return longest;
}
// The longest pause line pacing asks for; a deadline further ahead is stale.
constexpr std::uint32_t kLongestPause = LongestPause();
// Before the notice of an ended program: CAN ends any sequence the program left
// unfinished, then plain rendition and ASCII in G0, so that the notice is legible.
constexpr char kNoticeStart[] = "\x18\x1b[m\x0f\x1b(B";
// The panel's fastest own speed in bit/s: the step and the levels were made for
// it, and a faster line gets them in proportion.
constexpr std::uint32_t kPanelFastestSpeed = 19200;

}  // namespace

ReceiveBudget ReceiveBudgetFor(std::uint32_t lineSpeed, bool programHost) {
  ReceiveBudget budget;
  if (programHost) {
    budget.stepLimit = kProgramStepLimit;
    for (int& level : budget.throttleLevels) level = INT_MAX;
    budget.readsWhatComes = true;
    budget.pacedScrolls = false;
    return budget;
  }
  if (lineSpeed <= kPanelFastestSpeed) return budget;
  const int scale = static_cast<int>((lineSpeed + kPanelFastestSpeed - 1) / kPanelFastestSpeed);
  budget.stepLimit *= scale;
  for (int& level : budget.throttleLevels) level *= scale;
  budget.releaseLevel *= scale;
  budget.pacedScrolls = false;
  return budget;
}

ReceiveBudget Ports::Budget(int sessionIndex) {
  Device* port = sessionPort[sessionIndex & 1];
  return ReceiveBudgetFor(LineSpeed(sessionIndex), Open(port) && port->RunsProgram());
}

void Ports::Throttle(int sessionIndex, Device* port, int waiting, FlowMode mode,
                     const ReceiveBudget& budget) {
  SessionFlow& f = flow[sessionIndex];
  const int(&level)[3] = budget.throttleLevels;
  const bool over = (waiting > level[0] && !f.mark200) || (waiting > level[1] && !f.mark300) ||
                    (waiting > level[2] && !f.mark400);
  if (over) {
    if (mode == FlowMode::Software) {
      port->SendFlowControl(kXoff);
    } else if (mode == FlowMode::Line) {
      port->SetDtr(false);
    }
    f.mark200 = true;
    if (waiting > level[1]) f.mark300 = true;
    if (waiting > level[2]) f.mark400 = true;
  }
  if (waiting <= budget.releaseLevel && f.mark200) {
    if (mode == FlowMode::Software) {
      SendXon(sessionIndex);
    } else if (mode == FlowMode::Line) {
      port->SetDtr(true);
    }
    f.mark200 = f.mark300 = f.mark400 = false;
  }
}

// paceUntil 0 means "no pause". A pause is never more than 250 ms ahead, so a
// deadline that appears further ahead is one that passed long ago: this keeps the
// test right across the wrap of the tick and after a long hold.
bool Ports::Paused(int sessionIndex, Tick now) const {
  const Tick until = flow[sessionIndex].paceUntil;
  if (until == 0) return false;
  const std::uint32_t ahead = until - now;
  return ahead != 0 && ahead <= kLongestPause;
}

void Ports::PassToPrinter(int sessionIndex, std::uint8_t byte) {
  Session& session = sessions_[sessionIndex];
  int& match = printerMatchIndex[sessionIndex];
  if (byte == kControllerOff[match]) {
    if (++match == kControllerOffLength) {
      session.SetPrinterController(false);
      match = 0;
    }
    return;
  }
  Device* printer = printerPort;
  const bool available =
      Open(printer) && (printer != deviceLpt1 || services_.PrinterReady());
  if (available) {
    if (match > 0) printer->Write(kControllerOff, match);
    printer->Write(&byte, 1);
  }
  match = 0;
}

// Written through the session as local text, once: the host is sent nothing.
void Ports::ShowProgramEnd(int sessionIndex, Device* port) {
  ProgramEnd end;
  if (programEndShown_[sessionIndex] || !port->ProgramEnded(&end)) return;
  programEndShown_[sessionIndex] = true;
  char notice[96];
  std::snprintf(notice, sizeof notice,
                end.bySignal ? "[program ended by signal %d; press Return to start it again]\r\n"
                             : "[program ended, status %d; press Return to start it again]\r\n",
                end.code);
  Session& session = sessions_[sessionIndex];
  auto write = [&session](const char* text) {
    for (const char* c = text; *c != '\0'; ++c) session.ProcessChar(static_cast<std::uint8_t>(*c));
  };
  write(kNoticeStart);
  if (session.Cursor().col != 0) write("\r\n");
  write(notice);
}

// Bytes read from the session's port, in order: to the printer while printer
// controller mode is on, else to the session, as many at a time as it takes.
// Every byte is handed on, whatever the session stopped for; true when a scroll
// asked for line pacing's pause.
bool Ports::HandOn(int sessionIndex, const std::uint8_t* bytes, int count) {
  Session& session = sessions_[sessionIndex];
  bool pacedScroll = false;
  for (int taken = 0; taken < count;) {
    if (session.Modes().printerControllerOn) {
      PassToPrinter(sessionIndex, bytes[taken++]);
      continue;
    }
    // Outside controller mode the match starts afresh, so a controller switched on
    // by this byte or a later one watches for its end from the first byte.
    printerMatchIndex[sessionIndex] = 0;
    const Processed processed = session.ProcessBytes(bytes + taken, count - taken);
    taken += processed.taken;
    if (processed.stop == StopReason::PacedScroll) pacedScroll = true;
  }
  return pacedScroll;
}

int Ports::ReceiveStep(int sessionIndex) {
  Device* port = sessionPort[sessionIndex];
  int waiting = 0;
  leftWaiting_[sessionIndex] = false;
  if (!Open(port)) return 0;
  if (!port->QueryStatus(&waiting) || waiting <= 0) {
    ShowProgramEnd(sessionIndex, port);
    return 0;
  }
  flow[sessionIndex].xonRepeatsLeft = 0;
  const ReceiveBudget budget = Budget(sessionIndex);
  Throttle(sessionIndex, port, waiting, ReceiveFlowMode(parameters_, sessionIndex), budget);

  if (Paused(sessionIndex, clock_.Now())) return 0;
  flow[sessionIndex].paceUntil = 0;
  const int count = ReadAndHandOn(sessionIndex, port, waiting, budget);
  leftWaiting_[sessionIndex] = count < waiting;
  if (count > 0) services_.AppendReceived(sessionIndex, received_, count);
  return count;
}

// Reads what the budget allows and hands it on. With line pacing a scrolled line
// ends the step and what follows must wait in the device, so the bytes are read
// one at a time; else each read takes all it can.
int Ports::ReadAndHandOn(int sessionIndex, Device* port, int waiting, const ReceiveBudget& budget) {
  const Tick start = clock_.Now();
  const int limit = budget.readsWhatComes || waiting > budget.stepLimit ? budget.stepLimit : waiting;
  const int pacing = parameters_.Value(sessionIndex, Param::ScrollPacing);
  int count = 0;
  while (count < limit) {
    const int got = port->Read(received_ + count, pacing != 0 ? 1 : limit - count);
    if (got <= 0) break;
    const bool pacedScroll = HandOn(sessionIndex, received_ + count, got);
    count += got;
    if (pacedScroll) {
      const std::uint32_t pause = PacingPause(pacing);
      Tick until = 0;
      if (pause != 0) {
        until = DeadlineAfter(start, pause);
        if (until == 0) until = 1;  // 0 would mean no pause
      }
      flow[sessionIndex].paceUntil = until;
      break;
    }
    if (budget.readsWhatComes && clock_.Now() - start >= kProgramStepMs) break;
  }
  return count;
}

int Ports::InputDescriptors(int* fds, int capacity) {
  int count = 0;
  const Tick now = clock_.Now();
  for (int s = 0; s < 2; ++s) {
    Device* port = sessionPort[s];
    if (!sessionEnabled[s] || held_[s] || !Open(port) || programEndShown_[s] || Paused(s, now)) {
      continue;
    }
    if (leftWaiting_[s] && Budget(s).pacedScrolls) continue;
    const int fd = port->InputDescriptor();
    bool known = fd < 0;
    for (int i = 0; i < count && !known; ++i) known = fds[i] == fd;
    if (!known && count < capacity) fds[count++] = fd;
  }
  return count;
}

void Ports::SendXon(int sessionIndex) {
  SessionFlow& f = flow[sessionIndex];
  if (f.xonRepeatsLeft == 0) f.xonRepeatsLeft = 3;
  if (ReceiveFlowMode(parameters_, sessionIndex) != FlowMode::Software) {
    f.xonRepeatsLeft = 0;
    return;
  }
  f.xonRepeatDue = DeadlineAfter(clock_.Now(), kXonRepeatMilliseconds);
  Device* port = sessionPort[sessionIndex];
  if (Open(port)) port->SendFlowControl(kXon);
  --f.xonRepeatsLeft;
}

void Ports::RepeatXons() {
  const Tick now = clock_.Now();
  for (int s = 0; s < 2; ++s) {
    if (flow[s].xonRepeatsLeft > 0 && DeadlinePassed(now, flow[s].xonRepeatDue)) SendXon(s);
  }
}

// Logged only when it went out: a program host that would read it as Ctrl+S is
// never sent it.
void Ports::SendHoldXoff(int sessionIndex) {
  Device* port = sessionPort[sessionIndex];
  if (Open(port) && port->SendFlowControl(kXoff)) services_.LogTransmitted(sessionIndex, &kXoff, 1);
}

void Ports::ToggleHoldScreen(int sessionIndex) {
  const int s = sessionIndex & 1;
  const FlowMode mode = ReceiveFlowMode(parameters_, s);
  Device* port = sessionPort[s];
  if (held_[s]) {
    held_[s] = false;
    if (mode == FlowMode::Software) SendXon(s);
    if (mode == FlowMode::Line && Open(port)) port->SetDtr(true);
  } else if (mode == FlowMode::Software) {
    held_[s] = true;
    SendHoldXoff(s);
  } else if (mode == FlowMode::Line) {
    held_[s] = true;
    if (Open(port)) port->SetDtr(false);
  }
}

}  // namespace pxterm
