#pragma once

#include <QIcon>

namespace pixolan {

// The program's icon: a grid of tiles in the handheld's four greens, drawn at 32 x 32 and
// 16 x 16 in 16 colours.
QIcon MakeIcon();

}  // namespace pixolan
