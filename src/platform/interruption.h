#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pixolan {

// What a run has in progress and must not leave behind when a signal ends it: the temporary
// files of its outputs and its scratch folders. The record is the process's own, as the signals
// are: one for the whole program.
enum class UnfinishedKind { kFile, kFolder };

// Runs make with the record held and records the path it returns (nothing: nothing made), so
// that no signal can come between a file's making and its record.
void TrackUnfinished(UnfinishedKind kind, const std::function<std::optional<std::string>()>& make);
// Removes the path (a folder with all it holds) and its record.
void RemoveUnfinished(const std::string& path);
// Runs finish (the rename that puts an output in place) with the record held, and forgets the
// path: a signal finds the output either unfinished or in place, never half moved.
bool FinishUnfinished(const std::string& path, const std::function<bool()>& finish);

// Runs body with the record held: no signal's removal comes between its steps, so that outputs
// put in place together are found all in place or none.
void HoldUnfinished(const std::function<void()>& body);
// Forgets the path, which is in place now or gone, without removing anything.
void ForgetUnfinished(const std::string& path);

// From now on SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break and the console's
// closing) remove every unfinished path and end the process with 128 + the signal's number, as
// shells report a program that a signal ended. Called first in main, before any thread starts.
void EndCleanlyOnInterruption();

}  // namespace pixolan
