// The device the terminal talks to for a host line or a printer: a serial line, a
// pseudo-terminal running a program, or a file. A device that is not open is the
// none handle: every operation on it does nothing, reads nothing and reports failure.
// LoopbackDevice (LoopbackDevice.h) is the test double.
#pragma once

#include <cstdint>

namespace pxterm {

enum class Parity : std::uint8_t { None, Odd, Even, Mark, Space };

// How the driver drives an output line: held off, held on, or used for handshake.
enum class LineControl : std::uint8_t { Disable, Enable, Handshake };

// The line state of a serial device. Fields a device cannot apply are kept and
// reported back as written, so setting them never fails.
struct LineState {
  std::uint32_t speed = 9600;        // bit/s
  std::uint8_t dataBits = 8;         // 5..8
  Parity parity = Parity::None;
  bool parityCheck = false;          // check parity on input
  std::uint8_t stopBits = 1;         // 1 or 2
  bool ctsOutputFlow = false;        // output waits for CTS
  bool dsrOutputFlow = false;        // output waits for DSR
  bool dsrSensitivity = false;       // input ignored while DSR is off
  LineControl dtrControl = LineControl::Enable;
  LineControl rtsControl = LineControl::Enable;
  bool xonXoffOutput = false;        // output obeys XON/XOFF from the other side
  bool xonXoffInput = false;         // the driver sends XON/XOFF itself
  std::uint8_t xonChar = 17;
  std::uint8_t xoffChar = 19;
  // Kept as the device reported them.
  std::uint16_t xonLimit = 0;
  std::uint16_t xoffLimit = 0;
  std::uint8_t errorChar = 0;
  std::uint8_t endOfFileChar = 0;
  bool binary = true;
};

// Read and write time-outs in milliseconds. readInterval at its largest with both
// read totals 0 makes every read return at once with what is waiting.
struct DeviceTimeouts {
  std::uint32_t readInterval = 0;
  std::uint32_t readMultiplier = 0;
  std::uint32_t readConstant = 0;
  std::uint32_t writeMultiplier = 0;
  std::uint32_t writeConstant = 0;
};

constexpr std::uint32_t kReadIntervalNoWait = 0xFFFFFFFFu;

// The modem lines a device reports.
struct ModemStatus {
  bool dsr = false;
  bool cts = false;
};

// How the program behind a device ended: its exit status, or the signal that ended it.
struct ProgramEnd {
  bool bySignal = false;
  int code = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  virtual bool IsOpen() const = 0;
  // Releases the device; from then on it is the none handle.
  virtual void Close() = 0;

  // Reads up to capacity bytes that wait now, never blocking. Returns the count
  // read; 0 when nothing waits, on failure and on a device that is not open.
  int Read(void* buffer, int capacity) {
    if (!IsOpen() || buffer == nullptr || capacity <= 0) return 0;
    return ReadBytes(static_cast<std::uint8_t*>(buffer), capacity);
  }

  // Writes count bytes; returns the count written (0 on failure or when not open).
  int Write(const void* bytes, int count) {
    if (!IsOpen() || bytes == nullptr || count <= 0) return 0;
    return WriteBytes(static_cast<const std::uint8_t*>(bytes), count);
  }

  // The status request: clears any line error and gives the number of bytes
  // waiting in the input queue. False (and 0) when the request fails.
  bool QueryStatus(int* inputQueued) {
    if (inputQueued != nullptr) *inputQueued = 0;
    if (!IsOpen() || inputQueued == nullptr) return false;
    return ClearErrorsAndCount(inputQueued);
  }

  // Bytes written that the device has not sent on yet (the line's transmit queue).
  // False (and 0) when the device cannot tell.
  bool QueryOutput(int* outputQueued) {
    if (outputQueued != nullptr) *outputQueued = 0;
    if (!IsOpen() || outputQueued == nullptr) return false;
    return CountOutputQueued(outputQueued);
  }

  bool GetLineState(LineState* state) { return IsOpen() && state != nullptr && ReadLineState(state); }
  bool SetLineState(const LineState& state) { return IsOpen() && WriteLineState(state); }
  bool GetTimeouts(DeviceTimeouts* timeouts) {
    return IsOpen() && timeouts != nullptr && ReadTimeouts(timeouts);
  }
  bool SetTimeouts(const DeviceTimeouts& timeouts) { return IsOpen() && WriteTimeouts(timeouts); }

  // The DTR line on or off; the break state on or off.
  bool SetDtr(bool on) { return IsOpen() && DriveDtr(on); }
  bool SetBreak(bool on) { return IsOpen() && DriveBreak(on); }

  bool GetModemStatus(ModemStatus* status) {
    if (status != nullptr) *status = ModemStatus{};
    return IsOpen() && status != nullptr && ReadModemStatus(status);
  }

  // Sends one of the terminal's own flow-control bytes (XOFF, XON). A line carries
  // it like any byte; a device whose other side would take it for input instead of
  // obeying it drops it. True when the byte went out.
  bool SendFlowControl(std::uint8_t byte) { return IsOpen() && WriteFlowControl(byte); }

  // Tells the program behind the device how many rows its page has (a program on
  // a pseudo-terminal sees them as its window size); other devices ignore it.
  void SetPageRows(int rows) {
    if (IsOpen() && rows > 0) ResizePage(rows);
  }

  // True when the line has gone away under the terminal: it hung up (a USB adapter
  // pulled out, the far side closed) or failed a read or a write for good. The
  // device stays open until it is closed; it may then be opened again.
  bool Lost() { return IsOpen() && LineLost(); }

  // True when the device runs a program as the host and that program has ended,
  // with everything it wrote read; *end says how it ended. False for other devices.
  bool ProgramEnded(ProgramEnd* end) {
    ProgramEnd ignored;
    return IsOpen() && HostProgramEnded(end != nullptr ? end : &ignored);
  }
  // Starts the device's program again, in the same device. False when it cannot.
  bool RestartProgram() { return IsOpen() && StartProgramAgain(); }

  // True when the host is a program on this machine rather than a line: it writes
  // as fast as it runs, and its device holds it back without losing a byte.
  bool RunsProgram() { return IsOpen() && HostIsProgram(); }
  // A descriptor that polls readable when input waits, for the loop to wait on;
  // -1 when the device has none (or is not open).
  int InputDescriptor() { return IsOpen() ? WatchableDescriptor() : -1; }

 protected:
  // Called only while the device is open, with valid arguments.
  virtual int ReadBytes(std::uint8_t* buffer, int capacity) = 0;
  virtual int WriteBytes(const std::uint8_t* bytes, int count) = 0;
  virtual bool ClearErrorsAndCount(int* inputQueued) = 0;
  virtual bool CountOutputQueued(int* outputQueued) = 0;
  virtual bool ReadLineState(LineState* state) = 0;
  virtual bool WriteLineState(const LineState& state) = 0;
  virtual bool ReadTimeouts(DeviceTimeouts* timeouts) = 0;
  virtual bool WriteTimeouts(const DeviceTimeouts& timeouts) = 0;
  virtual bool DriveDtr(bool on) = 0;
  virtual bool DriveBreak(bool on) = 0;
  virtual bool ReadModemStatus(ModemStatus* status) = 0;
  virtual bool WriteFlowControl(std::uint8_t byte) = 0;
  virtual void ResizePage(int rows) = 0;
  virtual bool LineLost() = 0;
  virtual bool HostProgramEnded(ProgramEnd* end) = 0;
  virtual bool StartProgramAgain() = 0;
  virtual bool HostIsProgram() = 0;
  virtual int WatchableDescriptor() = 0;
};

// True when device is a handle that is open (a null pointer is the none handle too).
inline bool IsOpenDevice(const Device* device) { return device != nullptr && device->IsOpen(); }

}  // namespace pxterm
