/*
 * Turns the dialog's two texts into numbers: leaving a field stores its value and rewrites its
 * text from what was stored, and the range check then reads the stored numbers, not the texts.
 */
#include "app/sample_options.h"

#include <algorithm>
#include <limits>

#include "platform/text.h"

namespace pixolan {

void LeaveRateField(SampleFields& fields, SampleOptions& options) {
  long long value = LeadingInteger(fields.rate_text);
  // atoi's int: a number beyond it is held at its end, as the runtime does.
  value = std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
  // A negative rate wraps to a large unsigned one, -1 to 4294967295, so the upper limit alone
  // refuses it.
  options.resample_rate = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  fields.rate_text = Format("%d", static_cast<int>(value));
}

void LeaveLevelField(SampleFields& fields, SampleOptions& options) {
  const double value = LeadingDouble(fields.level_text);
  options.normalize_level = AsFloat32(value);
  fields.level_text = Format("%f", static_cast<double>(options.normalize_level));
}

std::optional<SampleField> SampleFieldOutOfRange(const SampleOptions& options) {
  if (options.resample_rate > kMaxResampleRate) return SampleField::kRate;
  // Put as a negation so that a NaN, for which both comparisons are false, counts as out of range.
  if (!(options.normalize_level >= 0.0f && options.normalize_level <= kMaxNormalizeLevel)) {
    return SampleField::kLevel;
  }
  return std::nullopt;
}

std::string_view SampleRangeMessage(SampleField field) {
  return field == SampleField::kRate ? "Please enter a number between 0 and 48000."
                                     : "Please enter a number between 0 and 24.";
}

}  // namespace pixolan
