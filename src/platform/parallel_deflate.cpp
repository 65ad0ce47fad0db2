#include "platform/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pixolan {

namespace {

// The window of deflate: the bytes before a segment that its repeats may reach back into.
constexpr std::size_t kWindow = 32 * 1024;

struct Segment {
  std::vector<std::uint8_t> bytes;  // the window before it, then its own
  std::size_t primed = 0;           // how many of bytes are the window
  bool last = false;
  // Room for the most a segment deflates to, left as it is: of it only the deflated bytes are
  // touched (clearing it cost the caller's thread a pass over as many bytes as the picture's).
  std::unique_ptr<std::uint8_t[]> deflated;
  std::size_t room = 0;
  std::size_t made = 0;    // of it, the deflated bytes
  std::size_t length = 0;  // of its own bytes
  uLong adler = 1;         // of them
  bool done = false;
  bool ok = false;
};

// A raw deflate stream of zlib's, made once a thread and reset for each segment.
class Deflater {
 public:
  // Memory level 7, one below zlib's default: measured on the benchmark's previews, a quarter
  // less memory a thread and 0.95 of the bytes at the same speed.
  explicit Deflater(int level) {
    ok_ = deflateInit2(&z_, level, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The segment deflated into its deflated bytes, whose room its maker gave it (a thread of
  // ours allocates nothing: each would take memory of an arena of its own); its bytes are then
  // given up. Primed with its window, ended by a sync flush (the last by the stream's end).
  bool deflate_segment(Segment& s) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    if (s.primed > 0 &&
        deflateSetDictionary(&z_, s.bytes.data(), static_cast<uInt>(s.primed)) != Z_OK) {
      return false;
    }
    s.length = s.bytes.size() - s.primed;
    z_.next_in = s.bytes.data() + s.primed;
    z_.avail_in = static_cast<uInt>(s.length);
    z_.next_out = s.deflated.get();
    z_.avail_out = static_cast<uInt>(s.room);
    const int result = deflate(&z_, s.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool whole = s.last ? result == Z_STREAM_END : result == Z_OK && z_.avail_out > 0;
    if (!whole || z_.avail_in != 0) return false;
    s.made = s.room - z_.avail_out;
    s.adler =
        adler32(adler32(0L, Z_NULL, 0), s.bytes.data() + s.primed, static_cast<uInt>(s.length));
    std::vector<std::uint8_t>().swap(s.bytes);
    return true;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

void PutBe32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

struct ParallelDeflate::State {
  int level = 1;
  Output output;
  std::mutex mutex;
  std::condition_variable work;      // a segment to deflate, or the end
  std::condition_variable deflated;  // a segment done
  // The segments handed on, in order: the front is the next to be written; the first `taken`
  // of them are a thread's or done.
  std::deque<std::unique_ptr<Segment>> queue;
  std::size_t taken = 0;
  bool stopping = false;
  std::vector<std::thread> threads;
  // Made on the caller's thread, as every allocation: a thread's own memory would be an arena
  // of its own, some hundreds of kilobytes each.
  std::vector<std::unique_ptr<Deflater>> deflaters;
  bool own = false;  // the caller deflates: no thread does
  std::size_t most_in_flight = 2;
  std::unique_ptr<Segment> filling = std::make_unique<Segment>();
  uLong adler = 1;  // of the data written out so far
  bool started = false;
  bool failed = false;
  bool finished = false;

  void run_thread(Deflater& deflater);
  bool hand_on(bool last);
  bool write_out(bool all);
};

void ParallelDeflate::State::run_thread(Deflater& deflater) {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    work.wait(lock, [&] { return stopping || taken < queue.size(); });
    if (taken >= queue.size()) return;  // stopping, and nothing is left
    Segment& segment = *queue[taken++];
    lock.unlock();
    const bool ok = deflater.deflate_segment(segment);
    lock.lock();
    segment.ok = ok;
    segment.done = true;
    deflated.notify_all();
  }
}

// The segment being filled handed to the threads (or deflated here), and the next one primed
// with its last window; then what is done written out, waiting while too many are in flight.
bool ParallelDeflate::State::hand_on(bool last) {
  std::unique_ptr<Segment> segment = std::move(filling);
  segment->last = last;
  filling = std::make_unique<Segment>();
  if (!last) {
    const std::size_t keep = std::min(kWindow, segment->bytes.size());
    filling->bytes.reserve(keep + kSegment);
    filling->bytes.assign(segment->bytes.end() - static_cast<std::ptrdiff_t>(keep),
                          segment->bytes.end());
    filling->primed = keep;
  }
  // The bound of a zlib stream of the segment, and the few bytes of a sync flush's empty block.
  segment->room = compressBound(static_cast<uLong>(kSegment)) + 16;
  segment->deflated.reset(new std::uint8_t[segment->room]);
  if (own) {
    segment->ok = deflaters.front()->deflate_segment(*segment);
    segment->done = true;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (own) ++taken;
    queue.push_back(std::move(segment));
  }
  work.notify_one();
  return write_out(last);
}

// Writes the done segments at the front, in order: all of them (waiting for each), or those
// done and enough more that no more than most_in_flight stay.
bool ParallelDeflate::State::write_out(bool all) {
  for (;;) {
    std::unique_ptr<Segment> segment;
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (queue.empty()) return !failed;
      const bool wait = all || queue.size() > most_in_flight;
      if (!queue.front()->done && !wait) return !failed;
      deflated.wait(lock, [&] { return queue.front()->done; });
      segment = std::move(queue.front());
      queue.pop_front();
      --taken;
    }
    if (failed || !segment->ok) {
      failed = true;
      continue;  // the rest are waited for, so that no thread holds a segment freed
    }
    adler = adler32_combine(adler, segment->adler, static_cast<z_off_t>(segment->length));
    if (!output(segment->deflated.get(), segment->made)) failed = true;
  }
}

ParallelDeflate::ParallelDeflate(int level, unsigned threads, Output output)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.level = level;
  s.output = std::move(output);
  // Each thread's segment and one more: the caller, which makes the data, then waits rather
  // than gather segments no thread is free for.
  s.most_in_flight = std::max(threads, 1u) + 1;
  for (unsigned t = 0; t < std::max(threads, 1u); ++t) {
    s.deflaters.push_back(std::make_unique<Deflater>(level));
  }
  try {
    for (unsigned t = 0; t < threads && threads > 1; ++t) {
      Deflater& deflater = *s.deflaters[t];
      s.threads.emplace_back([&s, &deflater] { s.run_thread(deflater); });
    }
  } catch (const std::system_error&) {
    // No thread to be had: the threads made stop, and the caller deflates.
  }
  if (s.threads.size() < 2) {
    {
      const std::lock_guard<std::mutex> lock(s.mutex);
      s.stopping = true;
    }
    s.work.notify_all();
    for (std::thread& t : s.threads) t.join();
    s.threads.clear();
    s.stopping = false;
    s.own = true;
  }
}

ParallelDeflate::~ParallelDeflate() {
  State& s = *state_;
  s.write_out(true);
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  s.work.notify_all();
  for (std::thread& t : s.threads) t.join();
}

bool ParallelDeflate::write(const std::uint8_t* bytes, std::size_t n) {
  State& s = *state_;
  if (s.failed || s.finished) return false;
  if (!s.started) {
    // The zlib header: deflate with a 32 KiB window, no dictionary.
    static constexpr std::uint8_t kHeader[] = {0x78, 0x01};
    s.started = true;
    if (!s.output(kHeader, sizeof kHeader)) s.failed = true;
  }
  while (n > 0 && !s.failed) {
    Segment& f = *s.filling;
    const std::size_t room = kSegment - (f.bytes.size() - f.primed);
    const std::size_t take = std::min(room, n);
    f.bytes.insert(f.bytes.end(), bytes, bytes + take);
    bytes += take;
    n -= take;
    if (take == room && !s.hand_on(false)) s.failed = true;
  }
  return !s.failed;
}

bool ParallelDeflate::finish() {
  State& s = *state_;
  if (s.finished) return false;
  if (!s.started && !write(nullptr, 0)) return false;
  s.finished = true;
  if (s.failed || !s.hand_on(true)) return false;
  std::uint8_t trailer[4];
  PutBe32(trailer, static_cast<std::uint32_t>(s.adler));
  return s.output(trailer, sizeof trailer);
}

unsigned ParallelThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

}  // namespace pixolan
