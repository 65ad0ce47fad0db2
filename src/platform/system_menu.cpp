/*
 * Adds an entry to a window's system menu on Windows and recognises its choice among native
 * messages; the same id must go to both functions.
 */
#include "platform/system_menu.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pixolan {

#if defined(_WIN32)

void AppendSystemMenuEntry(std::uintptr_t native_window, unsigned id, std::string_view caption) {
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(native_window), FALSE);
  if (menu == nullptr) return;
  // Our captions are ASCII: each character is its own wide character.
  std::wstring wide(caption.begin(), caption.end());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, id, wide.c_str());
}

bool IsSystemMenuChoice(const void* native_message, unsigned id) {
  const MSG* msg = static_cast<const MSG*>(native_message);
  // Windows uses the low four bits of wParam itself, so they are masked off: 0x0012 matches id
  // 0x0010, but an id with low bits set never matches.
  return msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == id;
}

#else

void AppendSystemMenuEntry(std::uintptr_t, unsigned, std::string_view) {}

bool IsSystemMenuChoice(const void*, unsigned) { return false; }

#endif

}  // namespace pixolan
