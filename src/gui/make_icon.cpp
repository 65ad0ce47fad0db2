// make_icon SIZE FILE.png: the window's icon drawn at SIZE pixels, for the desktop's icon theme.

#include <cstdio>
#include <cstdlib>

#include "gui/icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png\n");
    return 2;
  }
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
