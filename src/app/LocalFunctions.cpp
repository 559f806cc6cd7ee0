// The keyboard's local functions (see LocalFunctions.h).
#include "app/LocalFunctions.h"

#include <utility>

#include "emulation/ParserBytes.h"

namespace pxterm {

// Carries out a local function on whichever session is active when the key arrives. Run reads the
// active index once and hands the work to that session, the ports, the display or the setup
// callback; functions that touch several of these have their own helper. The parts are held by
// reference and must outlive this object. Screen changes are partly requested through flags that
// the display and the sessions hold.
LocalFunctions::LocalFunctions(Session (&sessions)[2], const ParameterSet& parameters,
                               ActiveSession& activeSession, Ports& ports, Display& display,
                               std::function<void()> runSetup)
    : sessions_(sessions),
      parameters_(parameters),
      activeSession_(activeSession),
      ports_(ports),
      display_(display),
      runSetup_(std::move(runSetup)) {}

void LocalFunctions::Run(LocalFunction function) {
  const int s = activeSession_.Index();
  Session& session = sessions_[s];
  switch (function) {
    case LocalFunction::HoldScreen: return HoldScreen(s);
    case LocalFunction::SoftReset: return session.SoftReset();
    case LocalFunction::Setup: return runSetup_();
    case LocalFunction::Answerback: return session.SendAnswerback();
    case LocalFunction::Break: return ports_.SendBreak();
    case LocalFunction::PrintScreen:
      // The view's top and the area's row count are passed, so the printout follows what the
      // operator has scrolled to.
      return session.PrintScreen(display_.viewTop[s], display_.areaRows[s]);
    case LocalFunction::ShowPage0: return session.ShowPage(0);
    case LocalFunction::ShowPage1: return session.ShowPage(1);
    case LocalFunction::ShowPage2: return session.ShowPage(2);
    case LocalFunction::ShowPage3: return session.ShowPage(3);
    case LocalFunction::ToggleSession: return ToggleSession();
    case LocalFunction::ToggleInsertMode: return session.ToggleInsertMode();
    case LocalFunction::NextPage: return session.MovePage(1);
    case LocalFunction::PreviousPage: return session.MovePage(-1);
    case LocalFunction::ViewDown: return display_.MoveView(s, 1);
    case LocalFunction::ViewUp: return display_.MoveView(s, -1);
    case LocalFunction::TransmitKey: return TransmitKey(session);
  }
}

// The status line shows or removes "HOLD".
void LocalFunctions::HoldScreen(int sessionIndex) {
  ports_.ToggleHoldScreen(sessionIndex);
  // The mask keeps the subscript at 0 or 1.
  display_.statusRefresh[sessionIndex & 1] = 1;
}

// Only when the second session is configured.
void LocalFunctions::ToggleSession() {
  // Without a second session the key does nothing, and the active index stays as it was.
  if (parameters_.Value(0, Param::SecondSession) != 1) return;
  activeSession_.Toggle();
  // Runs after the toggle, so the new session is already the active one during layout.
  display_.LayoutSessionAreas();
  display_.statusRefresh[0] = display_.statusRefresh[1] = 1;
  // Both sessions are marked, not just the new one, because the layout covers both areas.
  sessions_[0].redrawAll = 1;
  sessions_[1].redrawAll = 1;
}

// With transmit-on-key the block goes out at once; otherwise the host is asked for
// it with ESC S and sends ESC 5 when it wants it.
void LocalFunctions::TransmitKey(Session& session) {
  // The mode is read at each key press, so a change by the host counts from the next press.
  if (session.Modes().transmitOnKey) {
    session.TransmitBlock();
    return;
  }
  const std::uint8_t request[2] = {kEsc, 'S'};
  // The length is given because the array has no closing zero.
  ports_.SendRaw(request, 2);
  session.RequestTransmission();
}

}  // namespace pxterm
