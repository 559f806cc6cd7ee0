// The running programs and starting one: the terminal starts the system shell on
// exit when no process of that name is running.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxterm {

// Executable file names (no folder) of the processes running now, one per process.
std::vector<std::string> RunningProcessNames();

// True when a running process's executable name equals name, ignoring case.
bool IsProcessRunning(std::string_view name);

// Starts the program at a Linux path with no arguments, detached from this process
// (it is never waited for and leaves no zombie). False when it could not be started.
bool StartProgram(const std::string& path);

}  // namespace pxterm
