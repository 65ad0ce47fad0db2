#include "formats/packed_lz.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace pixolan {

namespace {

// The blocks' lengths: the short forms hold them in the control byte, the long forms in a
// byte of their own, up to 256.
constexpr std::size_t kLongest = 256;
constexpr std::size_t kShortLiteral = 31;
constexpr std::size_t kShortestCopy = 3;
constexpr std::size_t kShortNear = 34;
constexpr std::size_t kShortFar = 18;
constexpr std::size_t kShortCopyLongest = 9;
constexpr int kShortCopyDistances = 8;  // 1, 2, 4 ... 128
constexpr std::size_t kShortRows = 8;
constexpr std::size_t kShortestRun = 3;
constexpr std::size_t kShortRun = 18;
constexpr std::size_t kShortestPairs = 2;
constexpr std::size_t kShortPairs = 9;
constexpr std::size_t kNearest = 256;
constexpr std::size_t kFarthest = 65536;

// A stretch that one block covers from this long on is taken as it comes, without weighing
// its every length: the parse stays fast on large maps of long runs, at the cost of a byte
// now and then.
constexpr std::size_t kTakenAsItComes = 128;
// How many earlier places of the same three bytes the search for a copy looks at.
constexpr int kSearchDepth = 64;

enum class Kind : std::uint8_t {
  kLiteral,
  kNear,
  kShort,
  kFar,
  kRows,
  kByteRun,
  kCount,
  kPairRun,
  kPairCount
};

// How the parse arrived at a place: the block that ends there.
struct Step {
  std::uint32_t from = 0;
  std::uint32_t distance = 0;  // of a copy
  std::uint16_t units = 0;     // bytes, pairs or rows
  Kind kind = Kind::kLiteral;
  std::uint8_t mode = 0;  // of rows
};

constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();

bool RowHolds(int mode, std::uint8_t low, std::uint8_t high) {
  switch (static_cast<LzRowMode>(mode)) {
    case LzRowMode::kHighZero:
      return high == 0;
    case LzRowMode::kHighOnes:
      return high == 0xff;
    case LzRowMode::kHighSame:
      return high == low;
    case LzRowMode::kHighInverse:
      return high == static_cast<std::uint8_t>(~low);
    case LzRowMode::kLowZero:
      return low == 0;
    case LzRowMode::kLowOnes:
      return low == 0xff;
  }
  return false;
}

// The byte a row sends: the one the other follows from.
std::uint8_t SentByte(int mode, std::uint8_t low, std::uint8_t high) {
  return mode >= static_cast<int>(LzRowMode::kLowZero) ? high : low;
}

// The earlier places of each three bytes, newest first, for the copies.
class CopyFinder {
 public:
  explicit CopyFinder(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), head_(1u << 16, -1), previous_(bytes.size(), -1) {}

  struct Found {
    std::size_t near_length = 0, near_distance = 0;
    std::size_t far_length = 0, far_distance = 0;
  };

  // Takes every place before `at` into the chains, then finds the longest copies to `at`.
  Found find(std::size_t at) {
    while (inserted_ < at) insert(inserted_++);
    Found found;
    if (at + kShortestCopy > bytes_.size()) return found;
    const std::size_t most = std::min(kLongest, bytes_.size() - at);
    int depth = 0;
    for (std::int64_t from = head_[Hash(at)]; from >= 0 && depth < kSearchDepth;
         from = previous_[static_cast<std::size_t>(from)], ++depth) {
      const std::size_t distance = at - static_cast<std::size_t>(from);
      if (distance > kFarthest) break;
      std::size_t n = 0;
      while (n < most && bytes_[static_cast<std::size_t>(from) + n] == bytes_[at + n]) ++n;
      if (n > found.far_length) found.far_length = n, found.far_distance = distance;
      if (distance <= kNearest && n > found.near_length) {
        found.near_length = n, found.near_distance = distance;
      }
      if (n == most) break;
    }
    return found;
  }

 private:
  std::size_t Hash(std::size_t at) const {
    return (bytes_[at] * 0x9e5u ^ bytes_[at + 1] * 0x3bu ^ bytes_[at + 2]) & 0xffffu;
  }
  void insert(std::size_t at) {
    if (at + kShortestCopy > bytes_.size()) return;
    const std::size_t h = Hash(at);
    previous_[at] = head_[h];
    head_[h] = static_cast<std::int64_t>(at);
  }

  std::span<const std::uint8_t> bytes_;
  std::vector<std::int64_t> head_;
  std::vector<std::int64_t> previous_;
  std::size_t inserted_ = 0;
};

// The least cost of a literal ending at each place, from the costs before it: a sliding
// minimum of cost - place over the literals' two ranges of lengths.
class LiteralWindow {
 public:
  LiteralWindow(std::size_t shortest, std::size_t longest, std::uint32_t control)
      : shortest_(shortest), longest_(longest), control_(control) {}

  // The best start of a literal ending at `at`, and its cost; kUnreached for none.
  std::pair<std::size_t, std::uint32_t> best(const std::vector<std::uint32_t>& cost,
                                             std::size_t at) {
    while (at >= shortest_ && added_ <= at - shortest_) {
      const std::size_t i = added_++;
      if (cost[i] == kUnreached) continue;
      while (!starts_.empty() && Value(cost, starts_.back()) >= Value(cost, i)) starts_.pop_back();
      starts_.push_back(i);
    }
    while (!starts_.empty() && starts_.front() + longest_ < at) starts_.pop_front();
    if (starts_.empty()) return {0, kUnreached};
    const std::size_t from = starts_.front();
    return {from, static_cast<std::uint32_t>(cost[from] + control_ + (at - from))};
  }

 private:
  static std::int64_t Value(const std::vector<std::uint32_t>& cost, std::size_t i) {
    return static_cast<std::int64_t>(cost[i]) - static_cast<std::int64_t>(i);
  }
  std::size_t shortest_, longest_;
  std::uint32_t control_;
  std::size_t added_ = 0;
  std::deque<std::size_t> starts_;
};

class Parse {
 public:
  explicit Parse(std::span<const std::uint8_t> bytes)
      : bytes_(bytes),
        cost_(bytes.size() + 1, kUnreached),
        steps_(bytes.size() + 1),
        finder_(bytes) {}

  std::vector<Step> run();

 private:
  void relax(std::size_t to, std::uint32_t cost, const Step& step) {
    if (cost < cost_[to]) cost_[to] = cost, steps_[to] = step;
  }
  // Blocks of `units` 1..most from `at`, each covering units * width bytes, at `short_cost` up
  // to short_most units and one more beyond. Returns the bytes the longest covers.
  std::size_t relax_lengths(std::size_t at, std::size_t first, std::size_t most,
                            std::size_t short_most, std::uint32_t short_cost, std::size_t width,
                            Step step) {
    step.from = static_cast<std::uint32_t>(at);
    for (std::size_t u = first; u <= most; ++u) {
      step.units = static_cast<std::uint16_t>(u);
      relax(at + u * width, cost_[at] + short_cost + (u > short_most ? 1 : 0), step);
    }
    return most >= first ? most * width : 0;
  }
  void pull_literal(std::size_t at);
  std::size_t push_copies(std::size_t at);
  std::size_t push_short_copies(std::size_t at);
  std::size_t push_runs(std::size_t at);
  std::size_t push_pairs(std::size_t at);
  void push_rows(std::size_t at);

  std::span<const std::uint8_t> bytes_;
  std::vector<std::uint32_t> cost_;
  std::vector<Step> steps_;
  CopyFinder finder_;
  LiteralWindow short_literals_{1, kShortLiteral, 1};
  LiteralWindow long_literals_{kShortLiteral + 1, kLongest, 2};
};

void Parse::pull_literal(std::size_t at) {
  for (LiteralWindow* window : {&short_literals_, &long_literals_}) {
    const auto [from, cost] = window->best(cost_, at);
    if (cost == kUnreached) continue;
    Step step;
    step.from = static_cast<std::uint32_t>(from);
    step.units = static_cast<std::uint16_t>(at - from);
    relax(at, cost, step);
  }
}

std::size_t Parse::push_copies(std::size_t at) {
  const CopyFinder::Found found = finder_.find(at);
  Step near{0, static_cast<std::uint32_t>(found.near_distance), 0, Kind::kNear, 0};
  Step far{0, static_cast<std::uint32_t>(found.far_distance), 0, Kind::kFar, 0};
  const std::size_t a = relax_lengths(at, kShortestCopy, found.near_length, kShortNear, 2, 1, near);
  const std::size_t b = relax_lengths(at, kShortestCopy, found.far_length, kShortFar, 3, 1, far);
  return std::max(a, b);
}

std::size_t Parse::push_short_copies(std::size_t at) {
  std::size_t covered = 0;
  for (int k = 0; k < kShortCopyDistances; ++k) {
    const std::size_t distance = std::size_t{1} << k;
    if (distance > at) break;
    const std::size_t most = std::min(kShortCopyLongest, bytes_.size() - at);
    std::size_t n = 0;
    while (n < most && bytes_[at + n] == bytes_[at + n - distance]) ++n;
    Step step{0, static_cast<std::uint32_t>(distance), 0, Kind::kShort, 0};
    covered = std::max(covered, relax_lengths(at, 2, n, kShortCopyLongest, 1, 1, step));
  }
  return covered;
}

std::size_t Parse::push_runs(std::size_t at) {
  const std::size_t most = std::min(kLongest, bytes_.size() - at);
  std::size_t run = 1, count = 1;
  while (run < most && bytes_[at + run] == bytes_[at]) ++run;
  while (count < most && bytes_[at + count] == static_cast<std::uint8_t>(bytes_[at] + count)) {
    ++count;
  }
  const std::size_t a =
      relax_lengths(at, kShortestRun, run, kShortRun, 2, 1, Step{0, 0, 0, Kind::kByteRun, 0});
  const std::size_t b =
      relax_lengths(at, kShortestRun, count, kShortRun, 2, 1, Step{0, 0, 0, Kind::kCount, 0});
  return std::max(a, b);
}

std::size_t Parse::push_pairs(std::size_t at) {
  if (at + 2 * kShortestPairs > bytes_.size()) return 0;
  const std::size_t most = std::min(kLongest, (bytes_.size() - at) / 2);
  const std::uint8_t first = bytes_[at], second = bytes_[at + 1];
  std::size_t same = 1, counting = 1;
  while (same < most && bytes_[at + 2 * same] == first && bytes_[at + 2 * same + 1] == second) {
    ++same;
  }
  while (counting < most && bytes_[at + 2 * counting] == first &&
         bytes_[at + 2 * counting + 1] == static_cast<std::uint8_t>(second + counting)) {
    ++counting;
  }
  const std::size_t a =
      relax_lengths(at, kShortestPairs, same, kShortPairs, 3, 2, Step{0, 0, 0, Kind::kPairRun, 0});
  const std::size_t b = relax_lengths(at, kShortestPairs, counting, kShortPairs, 3, 2,
                                      Step{0, 0, 0, Kind::kPairCount, 0});
  return std::max(a, b);
}

void Parse::push_rows(std::size_t at) {
  const std::size_t most = std::min(kLongest, (bytes_.size() - at) / 2);
  for (int mode = 0; mode < kLzRowModes; ++mode) {
    std::size_t rows = 0;
    while (rows < most && RowHolds(mode, bytes_[at + 2 * rows], bytes_[at + 2 * rows + 1])) {
      ++rows;
    }
    // Each row sends a byte of its own beyond the control byte.
    Step step{0, 0, 0, Kind::kRows, static_cast<std::uint8_t>(mode)};
    step.from = static_cast<std::uint32_t>(at);
    for (std::size_t k = 1; k <= rows; ++k) {
      step.units = static_cast<std::uint16_t>(k);
      relax(at + 2 * k, cost_[at] + (k > kShortRows ? 2 : 1) + static_cast<std::uint32_t>(k), step);
    }
  }
}

std::vector<Step> Parse::run() {
  const std::size_t n = bytes_.size();
  cost_[0] = 0;
  for (std::size_t at = 0; at < n;) {
    if (at > 0) pull_literal(at);
    // Rows cost a byte each: however many they cover, they are no reason to pass places by.
    push_rows(at);
    const std::size_t covered =
        std::max({push_copies(at), push_short_copies(at), push_runs(at), push_pairs(at)});
    if (covered >= kTakenAsItComes) {
      // The block that covers most, chosen at its longest: the places it passes are not
      // weighed as starts.
      at += covered;
      continue;
    }
    ++at;
  }
  pull_literal(n);
  std::vector<Step> taken;
  for (std::size_t at = n; at > 0; at = steps_[at].from) taken.push_back(steps_[at]);
  std::reverse(taken.begin(), taken.end());
  return taken;
}

void PutControl(std::vector<std::uint8_t>& out, std::uint8_t short_base, std::size_t units,
                std::size_t short_first, std::size_t short_most, std::uint8_t long_control) {
  if (units <= short_most) {
    out.push_back(static_cast<std::uint8_t>(short_base + units - short_first));
  } else {
    out.push_back(long_control);
    out.push_back(static_cast<std::uint8_t>(units & 0xff));
  }
}

void PutDistance(std::vector<std::uint8_t>& out, std::uint32_t distance, bool far) {
  out.push_back(static_cast<std::uint8_t>((distance - 1) & 0xff));
  if (far) out.push_back(static_cast<std::uint8_t>((distance - 1) >> 8));
}

int Log2(std::uint32_t power) {
  int k = 0;
  while ((1u << k) < power) ++k;
  return k;
}

void PutStep(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes, const Step& s) {
  const std::uint8_t* at = bytes.data() + s.from;
  switch (s.kind) {
    case Kind::kLiteral:
      PutControl(out, kLzLiteral, s.units, 1, kShortLiteral, kLzLong);
      out.insert(out.end(), at, at + s.units);
      return;
    case Kind::kNear:
      PutControl(out, kLzNear, s.units, kShortestCopy, kShortNear, kLzLong + 1);
      PutDistance(out, s.distance, false);
      return;
    case Kind::kShort:
      out.push_back(static_cast<std::uint8_t>(kLzShort | Log2(s.distance) << 3 | (s.units - 2)));
      return;
    case Kind::kFar:
      PutControl(out, kLzFar, s.units, kShortestCopy, kShortFar, kLzLong + 2);
      PutDistance(out, s.distance, true);
      return;
    case Kind::kRows:
      PutControl(out, static_cast<std::uint8_t>(kLzRows + 8 * s.mode), s.units, 1, kShortRows,
                 static_cast<std::uint8_t>(kLzLongRows + s.mode));
      for (std::size_t r = 0; r < s.units; ++r)
        out.push_back(SentByte(s.mode, at[2 * r], at[2 * r + 1]));
      return;
    case Kind::kByteRun:
    case Kind::kCount:
      PutControl(out, s.kind == Kind::kByteRun ? kLzByteRun : kLzCount, s.units, kShortestRun,
                 kShortRun, s.kind == Kind::kByteRun ? kLzLong + 3 : kLzLong + 4);
      out.push_back(at[0]);
      return;
    case Kind::kPairRun:
    case Kind::kPairCount:
      PutControl(out, s.kind == Kind::kPairRun ? kLzPairRun : kLzPairCount, s.units, kShortestPairs,
                 kShortPairs, s.kind == Kind::kPairRun ? kLzLong + 5 : kLzLong + 6);
      out.push_back(at[0]);
      out.push_back(at[1]);
      return;
  }
}

// A block's length in the packed data and what it unpacks to; {0, 0} at the end byte or a
// control byte that is not written.
struct Block {
  std::size_t packed = 0;
  std::size_t unpacked = 0;
};

Block BlockAt(std::span<const std::uint8_t> packed, std::size_t at) {
  const std::uint8_t c = packed[at];
  if (c == kLzEnd || c >= kLzUnused) return {};
  if (c < kLzNear) return {1u + c, c};
  if (c < kLzShort) return {2, c - kLzNear + kShortestCopy};
  if (c < kLzFar) return {1, (c & 7u) + 2};
  if (c < kLzRows) return {3, c - kLzFar + kShortestCopy};
  if (c < kLzByteRun) return {2u + (c & 7u), 2 * ((c & 7u) + 1)};
  if (c < kLzPairRun) return {2, (c & 0x0fu) + kShortestRun};
  if (c < kLzLong) return {3, 2 * ((c & 7u) + kShortestPairs)};
  if (at + 1 >= packed.size()) return {};
  const std::size_t n = packed[at + 1] == 0 ? kLongest : packed[at + 1];
  switch (c - kLzLong) {
    case 0:
      return {2 + n, n};  // literal
    case 1:
      return {3, n};  // near copy
    case 2:
      return {4, n};  // far copy
    case 3:
    case 4:
      return {3, n};  // runs
    case 5:
    case 6:
      return {4, 2 * n};  // pairs
    default:
      return {2 + n, 2 * n};  // rows
  }
}

}  // namespace

std::uint64_t UnpackedSizeLz(std::span<const std::uint8_t> packed) {
  std::uint64_t size = 0;
  for (std::size_t at = 0; at < packed.size();) {
    const Block block = BlockAt(packed, at);
    if (block.packed == 0 || at + block.packed > packed.size()) break;
    size += block.unpacked;
    at += block.packed;
  }
  return size;
}

std::vector<std::uint8_t> PackLz(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / 128 + 3);
  for (const Step& step : Parse(bytes).run()) PutStep(out, bytes, step);
  out.push_back(kLzEnd);
  return out;
}

}  // namespace pixolan
