#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "session/session.h"

namespace pixolan {

// The dependency file a run of the command line writes (--depfile): its name, the working
// folder and the outputs' folder as the user wrote them, and whether an empty rule follows
// for each file read (--phony-targets).
struct DepfileRequest {
  std::string path;        // as the user wrote it
  std::string folder;      // FOLDER, as the user wrote it
  bool outputs_elsewhere;  // -o DIR: the outputs are named from the current folder
  bool phony_targets = false;
};

// Writes the Makefile rule of the run the session made: every output a target that depends
// on every file it read (the scan's waves and samples first), names escaped for make, and
// with phony targets an empty rule for each file read. Written as every output is (never
// through a link, never over anything but a plain file, never over a file of the run), and
// stamped with the run's start, started (FileClockNow()). False after a line on err.
bool WriteDepfile(const DepfileRequest& request, const Session& session, std::int64_t started,
                  std::ostream& err);

}  // namespace pixolan
