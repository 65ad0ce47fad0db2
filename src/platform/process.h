#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixolan {

// The arguments the program was started with, after its own name, as UTF-8. On Windows they are
// read from the wide command line: argv holds them in the ANSI code page, without the letters
// outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Keeps the memory of large buffers in the process once freed, for the next buffer to take: a
// run makes several buffers of megabytes in turn, and memory handed back to the system and
// asked for again costs a fault and a page of zeros for every 4 KiB of it. Where the C library
// offers no such setting, nothing changes.
void KeepFreedMemory();

// The folder that holds the running program; empty when the system does not tell.
std::string ProgramFolder();

// The program `name` (".exe" added on Windows) beside the running one, else the first one on
// PATH; nothing when there is none that can be run.
std::optional<std::string> FindProgram(std::string_view name);

// Runs the program at path with args and waits for it: its exit status (128 + the signal's
// number when a signal ended it), or nothing when it could not be started. quiet sends what it
// prints nowhere.
std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args,
                              bool quiet = false);

}  // namespace pixolan
