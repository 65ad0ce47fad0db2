#include "gui/icon.h"

#include <QImage>
#include <QPixmap>

namespace pixolan {

namespace {

QImage Draw(int size) {
  QImage image(size, size, QImage::Format_Indexed8);
  image.setColorCount(16);
  // The four greens of the screen, then their darker and lighter neighbours.
  const QRgb kColours[16] = {0xff0f380f, 0xff306230, 0xff8bac0f, 0xff9bbc0f, 0xff000000, 0xff1d4a1d,
                             0xff4f7f2f, 0xffb4d43c, 0xffc8e070, 0xffe0f0b0, 0xffffffff, 0xff204020,
                             0xff608040, 0xff709020, 0xffa0c050, 0xff405830};
  for (int i = 0; i < 16; ++i) image.setColor(i, kColours[i]);
  const int cell = size / 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int tx = x / cell, ty = y / cell, px = x % cell, py = y % cell;
      int colour;
      if (px == 0 || py == 0) {
        colour = 0;  // the grid between the tiles
      } else if ((tx + ty) % 2 == 0) {
        colour = (px + py) % 4 < 2 ? 2 : 3;  // a patterned tile
      } else {
        colour = px > py ? 1 : 7;  // a slope tile, and its mirror image across the grid
        if (tx % 2 == 0) colour = px < cell - py ? 1 : 7;
      }
      image.setPixel(x, y, static_cast<uint>(colour));
    }
  }
  return image;
}

}  // namespace

QImage DrawIcon(int size) { return Draw(size); }

QIcon MakeIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(Draw(32)));
  icon.addPixmap(QPixmap::fromImage(Draw(16)));
  return icon;
}

}  // namespace pixolan
