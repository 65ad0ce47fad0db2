/*
 * Logs readout calls for later checks: each text goes both to a list of all areas and to a history
 * tagged by area, which texts and text search.
 */
#include "support/recording_readout.h"

namespace fixture {

void RecordingReadout::set_text(pixolan::TextArea area, std::string_view text) {
  history_.emplace_back(area, std::string(text));
  all_texts.emplace_back(text);
}

void RecordingReadout::set_range(std::uint16_t max) { ranges.push_back(max); }

void RecordingReadout::set_position(int value) {
  position = value;
  positions.push_back(position);
}

void RecordingReadout::step() {
  position += step_size;
  ++steps;
  positions.push_back(position);
}

void RecordingReadout::step_by(std::uint32_t count) {
  // A batch moves the bar once: with step_size 2, a count of 3 adds 6 to position and 3 to steps,
  // but one entry to positions.
  position += step_size * static_cast<int>(count);
  steps += static_cast<int>(count);
  positions.push_back(position);
}

std::vector<std::string> RecordingReadout::texts(pixolan::TextArea area) const {
  std::vector<std::string> out;
  for (const auto& [a, t] : history_) {
    if (a == area) out.push_back(t);
  }
  return out;
}

std::string RecordingReadout::text(pixolan::TextArea area) const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (it->first == area) return it->second;
  }
  return "";
}

}  // namespace fixture
