#pragma once

namespace pixolan {

// Whether the process's standard error goes to a terminal, where a progress bar can be drawn.
bool StandardErrorIsTerminal();

}  // namespace pixolan
