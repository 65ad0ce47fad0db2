#pragma once

#include <cmath>
#include <cstdint>

namespace pixolan {

// The Game Boy Color's 5 bits of a channel: the tile designer's 0..255 times its factor and
// 1/8, truncated, at most 31. The palette export writes it; the device check expects it on the
// screen.
inline std::uint8_t ScaleChannel(std::uint8_t value, float scale) {
  // The product of an 8-bit number and a 32-bit float is exact in double precision.
  const double scaled =
      std::trunc(static_cast<double>(value) * static_cast<double>(scale) * (1.0 / 8.0));
  return scaled > 31.0 ? 31 : scaled < 0.0 ? 0 : static_cast<std::uint8_t>(scaled);
}

}  // namespace pixolan
