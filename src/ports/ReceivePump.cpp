// The receive pump: on every tick it throttles a host whose bytes pile up (XOFF or
// the DTR line), releases it again, honours line pacing, and hands at most 100
// bytes to the session's parser or, in printer controller mode, to the printer.
// A program host that has ended is said on the session's screen.
#include <cstdio>

#include "emulation/Session.h"
#include "ports/Ports.h"

namespace pxterm {

namespace {

// The sequence that ends printer controller mode.
constexpr std::uint8_t kControllerOff[4] = {0x1B, 0x5B, 0x34, 0x69};  // ESC [ 4 i
constexpr int kControllerOffLength = 4;
// The longest pause line pacing asks for; a deadline further ahead is stale.
constexpr std::uint32_t kLongestPause = 250;
// Before the notice of an ended program: CAN ends any sequence the program left
// unfinished, then plain rendition and ASCII in G0, so that the notice is legible.
constexpr char kNoticeStart[] = "\x18\x1b[m\x0f\x1b(B";

}  // namespace

void Ports::Throttle(int sessionIndex, Device* port, int waiting, FlowMode mode) {
  SessionFlow& f = flow[sessionIndex];
  const bool over = (waiting > kThrottleLevel1 && !f.mark200) ||
                    (waiting > kThrottleLevel2 && !f.mark300) ||
                    (waiting > kThrottleLevel3 && !f.mark400);
  if (over) {
    if (mode == FlowMode::Software) {
      port->SendFlowControl(kXoff);
    } else if (mode == FlowMode::Line) {
      port->SetDtr(false);
    }
    f.mark200 = true;
    if (waiting > kThrottleLevel2) f.mark300 = true;
    if (waiting > kThrottleLevel3) f.mark400 = true;
  }
  if (waiting <= kReleaseLevel && f.mark200) {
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
      session.printerControllerOn = 0;
      session.params[Param::PrinterMode].value = kPrinterNormal;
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
  if (session.cursorCol != 0) write("\r\n");
  write(notice);
}

// Bytes read from the session's port, in order: to the printer while printer
// controller mode is on, else to the session, as many at a time as it takes.
// Every byte is handed on, whatever the session leaves flagged.
void Ports::HandOn(int sessionIndex, const std::uint8_t* bytes, int count) {
  Session& session = sessions_[sessionIndex];
  for (int taken = 0; taken < count;) {
    if (session.printerControllerOn) {
      PassToPrinter(sessionIndex, bytes[taken++]);
      continue;
    }
    // Outside controller mode the match starts afresh, so a controller switched on
    // by this byte or a later one watches for its end from the first byte.
    printerMatchIndex[sessionIndex] = 0;
    taken += session.ProcessBytes(bytes + taken, count - taken);
  }
}

int Ports::ReceiveStep(int sessionIndex) {
  Session& session = sessions_[sessionIndex];
  Device* port = sessionPort[sessionIndex];
  int waiting = 0;
  if (!Open(port)) return 0;
  if (!port->QueryStatus(&waiting) || waiting <= 0) {
    ShowProgramEnd(sessionIndex, port);
    return 0;
  }
  flow[sessionIndex].xonRepeatsLeft = 0;
  Throttle(sessionIndex, port, waiting, ReceiveFlowMode(parameters_, sessionIndex));

  const Tick now = clock_.Now();
  if (Paused(sessionIndex, now)) return 0;
  flow[sessionIndex].paceUntil = 0;

  std::uint8_t bytes[kReceiveLimit];
  const int limit = waiting < kReceiveLimit ? waiting : kReceiveLimit;
  // With line pacing a scrolled line ends the step and what follows must wait in
  // the device, so the bytes are read one at a time; else one read takes them all.
  const int pacing = parameters_.Value(sessionIndex, Param::ScrollPacing);
  int count = 0;
  while (count < limit) {
    const int got = port->Read(bytes + count, pacing != 0 ? 1 : limit - count);
    if (got <= 0) break;
    HandOn(sessionIndex, bytes + count, got);
    count += got;
    if (session.lineScrolled) {
      Tick until = 0;
      if (pacing == 1) until = DeadlineAfter(now, 100);
      if (pacing == 2) until = DeadlineAfter(now, 250);
      if ((pacing == 1 || pacing == 2) && until == 0) until = 1;  // 0 would mean no pause
      flow[sessionIndex].paceUntil = until;
      session.lineScrolled = 0;
      break;
    }
  }
  if (count > 0) services_.AppendReceived(sessionIndex, bytes, count);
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

void Ports::SetSessionDtr(int sessionIndex, bool on) {
  Device* port = sessionPort[sessionIndex];
  if (Open(port)) port->SetDtr(on);
}

}  // namespace pxterm
