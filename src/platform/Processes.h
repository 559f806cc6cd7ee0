// The running programs and starting one: the terminal starts the system shell on
// exit when no process of that name is running.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxterm {

// The /proc folders of the processes running now ("/proc/1234").
std::vector<std::string> ProcessFolders();

// The kernel's name of the process whose /proc folder is procDir: the file name it
// was started from (for a script, the script's), cut to 15 characters. Empty when
// it cannot be read.
std::string KernelName(const std::string& procDir);

// The full path of this process's own program file, as the kernel knows it
// (whatever name it was started by); empty when it cannot be read.
std::string OwnProgramPath();

// Executable file names (no folder) of the processes running now, one per process.
std::vector<std::string> RunningProcessNames();

// True when a running process is the program name, ignoring case: its executable
// file is called so, or the kernel's name of it is (a script's own file name, which
// the kernel keeps to its first 15 characters).
bool IsProcessRunning(std::string_view name);

// A command's first word, without the quotes the shell would remove.
std::string CommandFirstWord(std::string_view command);

// The name a command's program runs under: the last path component of the command's
// first word, without the quotes the shell would remove.
std::string CommandProgramName(std::string_view command);

// Why the program of a command run by /bin/sh -c cannot be started: its first word
// names no executable file (a path, or a name found neither on PATH nor among the
// shell's own commands). Empty when it can be.
std::string ProgramStartProblem(const std::string& command);

// Starts command through /bin/sh -c (so it may carry arguments, quoted as for the
// shell), detached from this process: it is never waited for and leaves no zombie.
// False when the shell could not be started.
bool StartCommand(const std::string& command);

// Starts command unless its program is running already. True when it was started.
bool StartCommandUnlessRunning(const std::string& command);

}  // namespace pxterm
