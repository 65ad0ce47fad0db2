#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "app/controls.h"
#include "app/sample_options.h"
#include "cli/request.h"
#include "session/session.h"

namespace pixolan {

// The checks of a request before it runs. Each says its usage errors on err, one a line, and
// goes on, so that a command line hears of all of them at once; UsageError ends with the hint.

// The flags that exclude each other: false after each usage error is said.
bool FlagsAgree(const Request& request, std::ostream& err);
// The answers of the wave dialog the flags give; nothing after the rate's usage error.
std::optional<SampleOptions> SampleAnswer(const Request& request, std::ostream& err);
// Ticks the boxes, sets the syntax and types the scales as the request says: false after the
// usage error of each text or scale that is refused, the others taken.
bool ApplyRequest(const Request& request, Controls& controls, std::ostream& err);
// -o DIR: a usage error when it is FOLDER itself, a failed run (status 1) when it cannot
// take outputs: the status after the message; else nothing, and the session writes there.
std::optional<int> SetOutputFolder(const Request& request, Session& session, std::ostream& err);
// Ends a command line whose usage errors were said: the one hint after them all; status 2.
int UsageError(std::string_view command, std::ostream& err);

}  // namespace pixolan
