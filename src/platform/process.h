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

// Where a program is looked for: beside the running one first (the window's program, installed
// with it), or on PATH alone (outside tools: a file dropped beside the program is never taken
// for the system's own).
enum class ProgramSearch { kBesideThenPath, kPathOnly };

// The program `name` (".exe" added on Windows) as search says; nothing when there is none that
// can be run.
std::optional<std::string> FindProgram(std::string_view name, ProgramSearch search);

// Runs the program at path with args and waits for it: its exit status (128 + the signal's
// number when a signal ended it), or nothing when it could not be started. quiet sends what it
// prints nowhere. With a folder, the program runs in it (not on Windows, where no caller needs
// it: nothing is started there).
std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args,
                              bool quiet = false, const std::string& folder = {});

}  // namespace pixolan
