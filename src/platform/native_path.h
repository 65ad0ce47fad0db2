#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pixolan {

// Paths are UTF-8 text everywhere in the program. On Windows the file system's names are wide
// characters and a plain char string would be read in the ANSI code page, losing every letter
// outside it: so a path crosses to the system only through these, as wide text there.
std::filesystem::path NativePath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);

#if defined(_WIN32)
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);
#endif

}  // namespace pixolan
