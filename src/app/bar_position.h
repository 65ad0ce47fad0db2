#pragma once

#include <cstdint>

namespace pixolan {

// Where the common controls' progress bar stands after count steps of step from value, in a
// range of 0 to maximum: the windows keep the bar's state as the runs set it and show it when
// they paint.
int SteppedBarPosition(int value, int step, int maximum, std::uint32_t count);

}  // namespace pixolan
