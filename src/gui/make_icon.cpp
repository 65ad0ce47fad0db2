// make_icon SIZE FILE.png: the window's icon drawn at SIZE pixels, for the desktop's icon theme.
// make_icon ico FILE.ico: the icon of the Windows window, at 32 and 16 pixels of 16 colours,
// as its resource script takes it (src/win32/pixolan.ico is made so).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "gui/icon.h"

namespace {

void PutLe16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// One picture of an icon file: a bitmap header, 16 colours, the 4-bit pixels bottom row first,
// then the transparency mask (none), each row padded to 4 bytes.
std::vector<std::uint8_t> IconPicture(const QImage& image) {
  const int size = image.width();
  const int pixel_row = (size / 2 + 3) / 4 * 4;
  const int mask_row = (size / 8 + 3) / 4 * 4;
  std::vector<std::uint8_t> out;
  PutLe32(out, 40);
  PutLe32(out, static_cast<std::uint32_t>(size));
  PutLe32(out, static_cast<std::uint32_t>(size * 2));  // the pixels and the mask
  PutLe16(out, 1);
  PutLe16(out, 4);
  PutLe32(out, 0);
  PutLe32(out, static_cast<std::uint32_t>((pixel_row + mask_row) * size));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);
  for (int i = 0; i < 16; ++i) {
    const QRgb c = image.color(i);
    out.push_back(static_cast<std::uint8_t>(qBlue(c)));
    out.push_back(static_cast<std::uint8_t>(qGreen(c)));
    out.push_back(static_cast<std::uint8_t>(qRed(c)));
    out.push_back(0);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(pixel_row), 0);
    for (int x = 0; x < size; ++x) {
      const auto index = static_cast<std::uint8_t>(image.pixelIndex(x, y));
      row[static_cast<std::size_t>(x / 2)] |=
          x % 2 == 0 ? static_cast<std::uint8_t>(index << 4) : index;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  out.insert(out.end(), static_cast<std::size_t>(mask_row * size), 0);
  return out;
}

int WriteIco(const char* path) {
  const std::vector<std::uint8_t> pictures[] = {IconPicture(pixolan::DrawIcon(32)),
                                                IconPicture(pixolan::DrawIcon(16))};
  std::vector<std::uint8_t> out;
  PutLe16(out, 0);
  PutLe16(out, 1);  // an icon
  PutLe16(out, 2);
  std::uint32_t offset = 6 + 16 * 2;
  for (int i = 0; i < 2; ++i) {
    const unsigned size = i == 0 ? 32 : 16;
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(16);  // colours
    out.push_back(0);
    PutLe16(out, 1);  // planes
    PutLe16(out, 4);  // bits per pixel
    PutLe32(out, static_cast<std::uint32_t>(pictures[i].size()));
    PutLe32(out, offset);
    offset += static_cast<std::uint32_t>(pictures[i].size());
  }
  for (const auto& p : pictures) out.insert(out.end(), p.begin(), p.end());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_icon: could not write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png | make_icon ico FILE.ico\n");
    return 2;
  }
  if (std::strcmp(argv[1], "ico") == 0) return WriteIco(argv[2]);
  const int size = std::atoi(argv[1]);
  if (size < 4 || size > 1024) {
    std::fprintf(stderr, "make_icon: %s is no icon size\n", argv[1]);
    return 2;
  }
  if (!pixolan::DrawIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "make_icon: could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
