#pragma once

#include <cstdint>

namespace pixolan {

// The settings of one batch of wave files, as the "Export Wav Files?" dialog collects them.
// The dialog belongs to the window, so the record lives here beside the other questions the
// scan asks; the converter reads it.
struct SampleOptions {
  bool accepted = false;
  bool resample = true;
  std::uint32_t resample_rate = 8192;
  bool normalize = false;          // an unfinished feature: shown disabled, no effect
  float normalize_level = 6.0f;    // likewise
};

inline constexpr std::uint32_t kMaxResampleRate = 48000;

}  // namespace pixolan
