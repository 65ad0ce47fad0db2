#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "support/temp_folder.h"

namespace fixture {

// Equal bytes, or a failure that names the first offset where they differ.
inline ::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(a - actual.begin());
  char detail[160];
  // When one side is a prefix of the other, its value reads "end": {1, 2} against {1, 2, 3}
  // differs at offset 2, end vs 3.
  std::snprintf(detail, sizeof detail,
                "sizes %zu and %zu; first difference at offset %zu: %s vs %s", actual.size(),
                expected.size(), at, a == actual.end() ? "end" : std::to_string(*a).c_str(),
                e == expected.end() ? "end" : std::to_string(*e).c_str());
  return ::testing::AssertionFailure() << detail;
}

// The bytes of the "\tdb $xx,..." lines of a text output (ISAS, RGBDS), in order.
inline Bytes DbBytes(const Bytes& text) {
  Bytes out;
  const std::string s(text.begin(), text.end());
  const std::regex byte(R"(\$([0-9a-f]{2}))");
  for (std::size_t at = s.find("\tdb "); at != std::string::npos; at = s.find("\tdb ", at + 1)) {
    std::string line = s.substr(at, s.find('\r', at) - at);
    line = line.substr(0, line.find(';'));  // not the comment's numbers
    for (auto m = std::sregex_iterator(line.begin(), line.end(), byte); m != std::sregex_iterator();
         ++m) {
      out.push_back(static_cast<std::uint8_t>(std::stoi((*m)[1], nullptr, 16)));
    }
  }
  return out;
}

}  // namespace fixture
