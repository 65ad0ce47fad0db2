/*
 * Compares two byte vectors for use inside a gtest expectation, reporting sizes and the first
 * difference instead of dumping both.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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

}  // namespace fixture
