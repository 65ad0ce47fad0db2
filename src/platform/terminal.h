#pragma once

#include <optional>

namespace pixolan {

// Whether the process's standard error goes to a terminal, where a progress bar can be drawn.
bool StandardErrorIsTerminal();

// The columns of the terminal standard output goes to; nothing when it goes to no terminal.
std::optional<int> StandardOutputColumns();

// Standard output and error carry the program's bytes as they are: on Windows their text mode
// would turn the CR LF of the system's texts into CR CR LF.
void UseBinaryStandardStreams();

}  // namespace pixolan
