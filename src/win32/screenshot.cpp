/*
 * Copies a window's pixels off its device context and writes them to disk as a PNG. SaveScreenshot
 * measures the window, has WindowPixels turn it into packed RGB, encodes that and hands the bytes
 * to an output file. Each step runs only if the one before it succeeded, and a failure returns
 * false.
 */
#include "win32/screenshot.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/folder.h"
#include "platform/png_encoder.h"

namespace pixolan {

namespace {

// The window's pixels as rows of R, G, B, top row first. Copied from the window's own device
// context: asking the window to print itself paints only its background under wine.
std::optional<std::vector<std::uint8_t>> WindowPixels(HWND window, int width, int height) {
  const HDC source = GetWindowDC(window);
  if (source == nullptr) return std::nullopt;
  const HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::optional<std::vector<std::uint8_t>> rgb;
  if (bitmap != nullptr && bits != nullptr) {
    const HGDIOBJ before = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
      // GDI may still hold the blit in its batch, so it is flushed before the bitmap's memory is
      // read directly.
      GdiFlush();
      const auto* bgra = static_cast<const std::uint8_t*>(bits);
      const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
      rgb.emplace(pixels * 3);
      // At 32 bits a pixel the rows have no padding, so one index runs through the whole picture.
      // Pixel 5 is read from bytes 20 to 22, stored blue first, and lands in bytes 15 to 17 as R,
      // G, B.
      for (std::size_t i = 0; i < pixels; ++i) {
        (*rgb)[i * 3] = bgra[i * 4 + 2];
        (*rgb)[i * 3 + 1] = bgra[i * 4 + 1];
        (*rgb)[i * 3 + 2] = bgra[i * 4];
      }
    }
    // A bitmap cannot be deleted while a device context holds it, so the former one goes back
    // first.
    SelectObject(memory, before);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(window, source);
  return rgb;
}

}  // namespace

bool SaveScreenshot(HWND window, const std::string& path) {
  RECT place;
  if (!GetWindowRect(window, &place)) return false;
  const int width = place.right - place.left, height = place.bottom - place.top;
  if (width <= 0 || height <= 0) return false;
  const std::optional<std::vector<std::uint8_t>> rgb = WindowPixels(window, width, height);
  if (!rgb) return false;
  const std::optional<std::vector<std::uint8_t>> png =
      EncodePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), *rgb);
  if (!png) return false;
  const std::string_view name = PathName(path);
  const std::optional<Folder> folder = Folder::Open(path.substr(0, path.size() - name.size()));
  if (!folder) return false;
  std::optional<OutputFile> out = folder->create_output(name);
  // The order matters: commit is reached only after every byte was written, so a short write
  // returns false uncommitted.
  return out && out->file().write_at(0, png->data(), png->size()) == png->size() && out->commit();
}

}  // namespace pixolan
