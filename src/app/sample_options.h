#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixolan {

// The settings of one batch of wave files, as the "Export Wav Files?" dialog collects them.
// A plain record with no dependencies, so that the scan can ask for it through the prompts.
struct SampleOptions {
  bool accepted = false;
  bool resample = true;
  std::uint32_t resample_rate = 8192;
  bool normalize = false;        // an unfinished feature: shown disabled, no effect
  float normalize_level = 6.0f;  // likewise
};

// The dialog's title, also the caption of its range message.
inline constexpr std::string_view kSampleDialogTitle = "Export Wav Files?";

inline constexpr std::uint32_t kMaxResampleRate = 48000;
inline constexpr float kMaxNormalizeLevel = 24.0f;

// The dialog's two number fields, shared by the window and the command line.
struct SampleFields {
  std::string rate_text = "8192";
  std::string level_text = "6";
};

// The rate edit loses the focus: its leading integer is taken (as the 32-bit field holds it) and
// shown again as "%d".
void LeaveRateField(SampleFields& fields, SampleOptions& options);
// The level edit loses the focus: its leading number is taken and shown again as "%f".
void LeaveLevelField(SampleFields& fields, SampleOptions& options);

enum class SampleField { kRate, kLevel };
// OK's check: the rate from 0 to 48000, the level from 0 to 24; the first field that fails.
std::optional<SampleField> SampleFieldOutOfRange(const SampleOptions& options);
// The message OK shows for a field out of range.
std::string_view SampleRangeMessage(SampleField field);

}  // namespace pixolan
