#pragma once

#include <cstdint>

namespace pixolan {

// The progress bar that every run drives. Its range is 0 to max with max at most 65535: callers
// pass their counts modulo 65536, as the 16-bit range of the bar takes them.
struct Progress {
  virtual ~Progress() = default;
  virtual void set_range(std::uint16_t max) = 0;
  virtual void set_step(int step) = 0;
  virtual void set_position(int position) = 0;
  virtual void step() = 0;
};

// A count taken to the bar's 16 bits.
inline std::uint16_t ProgressRange(std::uint64_t count) {
  return static_cast<std::uint16_t>(count);
}

}  // namespace pixolan
