#pragma once

#include <cstdint>
#include <string_view>

namespace pixolan {

// The window's system menu: the one part of a window that the system draws itself. Where the
// system gives programs no such menu, these do nothing.

// Appends a separator and then the entry caption with command id to the system menu of the
// native window (its handle, as the toolkit hands it out).
void AppendSystemMenuEntry(std::uintptr_t native_window, unsigned id, std::string_view caption);

// Whether a native message (as the toolkit hands it out) is the choice of entry id.
bool IsSystemMenuChoice(const void* native_message, unsigned id);

}  // namespace pixolan
