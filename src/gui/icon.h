#pragma once

#include <QIcon>
#include <QImage>

namespace pixolan {

// The program's icon: a grid of tiles in the handheld's four greens, drawn at 32 x 32 and
// 16 x 16 in 16 colours.
QIcon MakeIcon();
// The same drawing at any size (a multiple of 4 draws the grid evenly), for the desktop's
// icon files.
QImage DrawIcon(int size);

}  // namespace pixolan
