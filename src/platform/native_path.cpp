/*
 * Converts path text between the program's UTF-8 and the file system's own form. On Windows the
 * two path functions go through the two text functions, which convert to and from UTF-16;
 * elsewhere the bytes pass unchanged.
 */
#include "platform/native_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pixolan {

#if defined(_WIN32)

std::wstring WideText(std::string_view utf8) {
  // Leaves early because the system call treats a length of zero as an error.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // Without an output buffer this call only returns the length needed, with no terminating null
  // counted because the input length is explicit.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::filesystem::path NativePath(std::string_view utf8) { return {WideText(utf8)}; }
std::string Utf8Path(const std::filesystem::path& path) { return Utf8Text(path.native()); }

#else

std::filesystem::path NativePath(std::string_view utf8) { return {std::string(utf8)}; }
std::string Utf8Path(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace pixolan
