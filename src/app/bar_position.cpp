#include "app/bar_position.h"

namespace pixolan {

int SteppedBarPosition(int value, int step, int maximum, std::uint32_t count) {
  // The common control goes from v to v + step, or past the end to v + step - end, and stays
  // within 0 .. end. Worked out at once, never step by step: a run's count of cells modulo
  // 65536 can leave the end at 0, and a loop over a million steps per batch then cost more
  // than the run.
  const long long v = value;
  const long long s = step;
  const long long end = maximum;
  const long long n = count;
  if (n == 0 || s == 0) return value;
  if (s < 0) {
    // Down to 0 and held there.
    return n > v / -s ? 0 : static_cast<int>(v - n * -s);
  }
  if (s > end) {
    // Every step passes the end and comes back s - end further on, up to the end.
    const long long d = s - end;
    return n > (end - v) / d ? maximum : static_cast<int>(v + n * d);
  }
  // From 1 .. end on, n steps land on ((v + n * s - 1) mod end) + 1; the first step from 0
  // cannot pass the end.
  long long from = v;
  long long left = n;
  if (from <= 0) {
    from = s;
    --left;
  }
  return static_cast<int>((from + left * s - 1) % end + 1);
}

}  // namespace pixolan
