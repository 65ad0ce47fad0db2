/*
 * Run-length packs bytes in one pass. Pack measures the run at each position, lets short ones
 * gather as pending literals, and flushes those before each long run and once at the end.
 * UnpackedSize walks the resulting blocks by their control bytes alone.
 */
#include "app/packed.h"

#include <algorithm>

namespace pixolan {

namespace {

// How many bytes from at equal bytes[at], at most kLongestRun.
std::size_t RunAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::size_t end = std::min(bytes.size(), at + kLongestRun);
  std::size_t n = 1;
  while (at + n < end && bytes[at + n] == bytes[at]) ++n;
  return n;
}

void PutLiteral(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes,
                std::size_t from, std::size_t to) {
  // With nothing pending no block is written: a control byte of 0 would read as the end.
  while (from < to) {
    const std::size_t n = std::min(kLongestLiteral, to - from);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
    from += n;
  }
}

}  // namespace

std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / kLongestLiteral + 2);
  std::size_t literal = 0;  // where the bytes not yet written start
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t run = RunAt(bytes, at);
    if (run < kShortestRun) {
      // literal stays where it is, so these bytes wait for the next flush.
      at += run;
      continue;
    }
    PutLiteral(out, bytes, literal, at);
    // A run of 3 gives 0x80 and one of 130 gives 0xff: RunAt's cap keeps the control within a
    // byte.
    out.push_back(static_cast<std::uint8_t>(0x80 + run - kShortestRun));
    out.push_back(bytes[at]);
    at += run;
    literal = at;
  }
  PutLiteral(out, bytes, literal, bytes.size());
  out.push_back(kPackedEnd);
  return out;
}

std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed) {
  std::uint64_t size = 0;
  for (std::size_t at = 0; at < packed.size() && packed[at] != kPackedEnd;) {
    const std::uint8_t control = packed[at];
    // Control 5 spans 6 bytes and counts 5; 0x82 spans 2 and also counts 5.
    const std::size_t length = control < 0x80 ? 1u + control : 2u;
    if (at + length > packed.size()) break;
    size += control < 0x80 ? control : control - 0x80 + kShortestRun;
    at += length;
  }
  return size;
}

}  // namespace pixolan
