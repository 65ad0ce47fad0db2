#pragma once

#include <algorithm>
#include <cstdint>

namespace pixolan {

// Where the common controls' progress bar stands after count steps of step from value, in a
// range of 0 to maximum.
int SteppedBarPosition(int value, int step, int maximum, std::uint32_t count);

// The bar as the runs set it, its range starting at 0: what the windows keep and show when
// they paint.
struct BarState {
  int maximum = 100;
  int step = 10;
  int value = 0;

  void set_range(std::uint16_t max) {
    maximum = max;
    value = std::clamp(value, 0, maximum);
  }
  void set_position(int position) { value = std::clamp(position, 0, maximum); }
  void step_by(std::uint32_t count) { value = SteppedBarPosition(value, step, maximum, count); }
};

}  // namespace pixolan
