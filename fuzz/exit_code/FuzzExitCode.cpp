// fuzz_exit_code: the exit-code matcher on the transmit path. The configured code
// comes from the input (any bytes, so codes of the wrong length too), then typed
// bytes reach the ports as key translation sends them: Ctrl+X arms the matcher,
// and each send carries one or more bytes, in block mode, with the keyboard locked
// or on an open line. A plain model of the rule is run beside the ports: after
// Ctrl+X, the next seven typed bytes must be the code, one send after another;
// any other byte disarms; an exit code that is not seven characters never
// matches. The ports must agree with it after every send.
//
// Input: 8 bytes of exit code (up to the first NUL), 1 byte of modes, then
// operations: 0xFF arms, 0xFE ends a send, any other byte is typed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "support/PortsFixture.h"

namespace {

using namespace pxterm;
using fuzz::Check;

constexpr std::size_t kHeaderBytes = 9;
constexpr std::uint8_t kArm = 0xFF;
constexpr std::uint8_t kEndOfSend = 0xFE;

// The rule stated on what was typed since Ctrl+X: while that is the start of the
// code the matcher stays armed, and when it is the whole code the exit is asked.
struct Model {
  std::string code;
  bool armed = false;
  std::string typed;
  bool requested = false;

  void Arm() {
    armed = true;
    typed.clear();
  }
  void Send(const std::string& bytes) {
    if (!armed) return;
    armed = code.size() == static_cast<std::size_t>(kExitCodeChars);
    for (std::size_t i = 0; armed && i < bytes.size(); ++i) {
      typed.push_back(bytes[i]);
      armed = code.compare(0, typed.size(), typed) == 0 && typed != code;
      requested = requested || typed == code;
    }
  }
  int Place() const { return armed ? static_cast<int>(typed.size()) + 1 : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  // Made once (its sessions are large); what an input changes is set again below.
  static testing::PortsFixture* fixture = new testing::PortsFixture;
  testing::PortsFixture* f = fixture;
  f->services.exitTyped = false;
  f->Com1().ClearWritten();
  f->Com2().ClearWritten();
  f->services.transmitted[0].clear();
  f->services.transmitted[1].clear();
  f->callouts.Clear();
  char code[kExitCodeChars + 2] = {};
  std::memcpy(code, data, kExitCodeChars + 1);
  f->ports.SetExitCode(code);
  Model model;
  model.code = std::string(f->ports.exitCode);
  const std::uint8_t modes = data[kHeaderBytes - 1];
  f->Param(0, Param::CommMode) = modes % 3;
  f->Feed(0, (modes >> 2) & 1 ? "\x1b[2h" : "\x1b[2l");  // KAM
  f->Param(0, Param::SecondSession) = (modes >> 3) & 1;
  f->activeSession.Set((modes >> 4) & 1 & f->Param(0, Param::SecondSession));
  f->ports.AssignPorts();

  std::string send;
  auto flush = [&] {
    if (send.empty()) return;
    f->ports.SendKeys(reinterpret_cast<const std::uint8_t*>(send.data()),
                      static_cast<int>(send.size()));
    model.Send(send);
    send.clear();
    Check(f->ports.exitMatch == model.Place(), "the matcher's place");
    Check(f->services.exitTyped == model.requested, "the exit requested");
  };
  for (std::size_t i = kHeaderBytes; i < size; ++i) {
    if (data[i] == kArm) {
      flush();
      f->ports.ArmExitCode();
      model.Arm();
    } else if (data[i] == kEndOfSend) {
      flush();
    } else {
      send.push_back(static_cast<char>(data[i]));
    }
  }
  flush();
  return 0;
}
