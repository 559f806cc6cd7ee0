// The keyboard's local functions carried out on the terminal: Hold Screen on the
// active session's line, print screen by the view, pages, the view, insert mode,
// the session toggle, the transmit key, soft reset, answerback, break and setup.
// Key translation names the function; this does it with the parts it is given.
#pragma once

#include <functional>

#include "display/Display.h"
#include "emulation/ActiveSession.h"
#include "emulation/Session.h"
#include "keyboard/LocalFunction.h"
#include "ports/Ports.h"
#include "setup/ParameterSet.h"

namespace pxterm {

class LocalFunctions {
 public:
  // runSetup runs the setup dialog and applies what it changed.
  LocalFunctions(Session (&sessions)[2], const ParameterSet& parameters,
                 ActiveSession& activeSession, Ports& ports, Display& display,
                 std::function<void()> runSetup);

  void Run(LocalFunction function);

 private:
  void HoldScreen(int sessionIndex);
  void ToggleSession();
  void TransmitKey(Session& session);

  Session (&sessions_)[2];
  const ParameterSet& parameters_;
  ActiveSession& activeSession_;
  Ports& ports_;
  Display& display_;
  std::function<void()> runSetup_;
};

}  // namespace pxterm
