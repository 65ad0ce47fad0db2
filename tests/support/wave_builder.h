#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace fixture {

// A RIFF wave file from plain numbers: the "fmt " chunk, any extra chunks before "data", and the
// sample bytes as given.
struct Wave {
  std::uint16_t format_tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8192;
  std::uint16_t bits = 8;
  Bytes data;
  // Chunks between "fmt " and "data", such as LIST or fact.
  std::vector<std::pair<std::string, Bytes>> extra_chunks;
  // A chunk between the form type "WAVE" and "fmt ", which the converter does not accept.
  std::optional<std::pair<std::string, Bytes>> before_format;
  // The data length to state; unset: data.size().
  std::optional<std::uint32_t> stated_data_length;
};
Bytes MakeWave(const Wave& plan);

}  // namespace fixture
