#include "formats/packed.h"

#include <algorithm>

#include "formats/packed_lz.h"

namespace pixolan {

namespace {

// How many bytes from at equal bytes[at], at most kLongestByteRun.
std::size_t ByteRunAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::size_t end = std::min(bytes.size(), at + kLongestByteRun);
  std::size_t n = 1;
  while (at + n < end && bytes[at + n] == bytes[at]) ++n;
  return n;
}

// How many pairs from at equal the pair at at, at most kLongestPairRun; 0 without a pair there.
std::size_t PairRunAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return 0;
  std::size_t n = 1;
  while (n < kLongestPairRun && at + 2 * n + 2 <= bytes.size() && bytes[at + 2 * n] == bytes[at] &&
         bytes[at + 2 * n + 1] == bytes[at + 1]) {
    ++n;
  }
  return n;
}

void PutLiteral(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes,
                std::size_t from, std::size_t to) {
  while (from < to) {
    const std::size_t n = std::min(kLongestLiteral, to - from);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
    from += n;
  }
}

// A pair run pays from 3 pairs on: 3 bytes for 6, where 2 pairs would save nothing once the
// literal it cuts in two has its second control byte.
constexpr std::size_t kPairsWorthARun = 3;

}  // namespace

std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / kLongestLiteral + 2);
  std::size_t literal = 0;  // where the bytes not yet written start
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t run = ByteRunAt(bytes, at);
    const std::size_t pairs = PairRunAt(bytes, at);
    // Where bytes repeat, their pairs do too: the byte run covers as much for less.
    if (run >= kShortestByteRun) {
      PutLiteral(out, bytes, literal, at);
      out.push_back(static_cast<std::uint8_t>(kByteRun + run - kShortestByteRun));
      out.push_back(bytes[at]);
      at += run;
      literal = at;
    } else if (pairs >= kPairsWorthARun) {
      PutLiteral(out, bytes, literal, at);
      out.push_back(static_cast<std::uint8_t>(kPairRun + pairs - kShortestPairRun));
      out.push_back(bytes[at]);
      out.push_back(bytes[at + 1]);
      at += 2 * pairs;
      literal = at;
    } else {
      ++at;
    }
  }
  PutLiteral(out, bytes, literal, bytes.size());
  out.push_back(kPackedEnd);
  return out;
}

std::string_view PackFormName(PackForm form) { return form == PackForm::kLz ? "lz" : "rle"; }

std::string_view UnpackerName(PackForm form) {
  return form == PackForm::kLz ? "pixolan_unlz" : "pixolan_unpack";
}

std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes, PackForm form) {
  return form == PackForm::kLz ? PackLz(bytes) : Pack(bytes);
}

std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed, PackForm form) {
  return form == PackForm::kLz ? UnpackedSizeLz(packed) : UnpackedSize(packed);
}

std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed) {
  std::uint64_t size = 0;
  for (std::size_t at = 0; at < packed.size() && packed[at] != kPackedEnd;) {
    const std::uint8_t control = packed[at];
    const std::size_t length = control < kByteRun ? 1u + control : control < kPairRun ? 2u : 3u;
    if (at + length > packed.size()) break;
    size += control < kByteRun   ? control
            : control < kPairRun ? control - kByteRun + kShortestByteRun
                                 : 2 * (control - kPairRun + kShortestPairRun);
    at += length;
  }
  return size;
}

}  // namespace pixolan
