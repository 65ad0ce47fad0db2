#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/io_buffer.h"

namespace pixolan {

namespace ahead {

// The buffers produce fills ahead of consume, and what the two threads tell each other.
struct Ring {
  static constexpr std::size_t kBuffers = 4;
  explicit Ring(std::size_t bytes)
      : buffers{IoBuffer(bytes), IoBuffer(bytes), IoBuffer(bytes), IoBuffer(bytes)} {}

  std::array<IoBuffer, kBuffers> buffers;
  std::array<std::size_t, kBuffers> counts{};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t filled = 0;  // buffers made and not yet taken
  bool done = false;       // produce made its last
  bool stop = false;       // consume ended early (by an exception): produce makes no more
  std::exception_ptr failure;
};

// The producer's side: fills the buffers in turn while there is room, until produce makes
// nothing or consume stops; an exception of produce is kept for the consumer.
template <typename Make>
void ProduceInto(Ring& ring, Make& produce) {
  try {
    for (std::size_t i = 0;; i = (i + 1) % Ring::kBuffers) {
      {
        std::unique_lock lock(ring.mutex);
        ring.changed.wait(lock, [&] { return ring.filled < Ring::kBuffers || ring.stop; });
        if (ring.stop) break;
      }
      const std::size_t n = produce(ring.buffers[i].data());
      {
        const std::lock_guard lock(ring.mutex);
        ring.counts[i] = n;
        if (n == 0)
          ring.done = true;
        else
          ++ring.filled;
      }
      ring.changed.notify_all();
      if (n == 0) return;
    }
  } catch (...) {
    ring.failure = std::current_exception();
  }
  const std::lock_guard lock(ring.mutex);
  ring.done = true;
  ring.changed.notify_all();
}

// The consumer's side: takes the buffers in the order they were made, until the last.
template <typename Take>
void ConsumeFrom(Ring& ring, Take& consume) {
  for (std::size_t i = 0;; i = (i + 1) % Ring::kBuffers) {
    std::size_t n = 0;
    {
      std::unique_lock lock(ring.mutex);
      ring.changed.wait(lock, [&] { return ring.filled > 0 || ring.done; });
      if (ring.filled == 0) break;
      n = ring.counts[i];
    }
    consume(ring.buffers[i].data(), n);
    {
      const std::lock_guard lock(ring.mutex);
      --ring.filled;
    }
    ring.changed.notify_all();
  }
}

// Whatever way consume ends, produce is told and waited for before the buffers go.
struct Join {
  std::thread& thread;
  Ring& ring;
  ~Join() {
    {
      const std::lock_guard lock(ring.mutex);
      ring.stop = true;
    }
    ring.changed.notify_all();
    thread.join();
  }
};

}  // namespace ahead

// The two halves of a long conversion side by side: produce(buffer) fills a buffer of
// buffer_bytes and returns how many items it made (0: no more), consume(buffer, n) takes the
// buffers in the order they were made. With ahead, produce runs on a thread of its own, a few
// buffers ahead of consume, which runs here; without, the two take turns here. Either way
// consume sees the same buffers, and everything produce and consume changed is seen by the
// caller once this returns.
template <typename Produce, typename Consume>
void ProduceAhead(std::size_t buffer_bytes, bool ahead, Produce produce, Consume consume) {
  if (!ahead) {
    IoBuffer buffer(buffer_bytes);
    while (const std::size_t n = produce(buffer.data())) consume(buffer.data(), n);
    return;
  }
  ahead::Ring ring(buffer_bytes);
  std::thread producer([&] { ahead::ProduceInto(ring, produce); });
  {
    const ahead::Join join{producer, ring};
    ahead::ConsumeFrom(ring, consume);
  }
  if (ring.failure) std::rethrow_exception(ring.failure);
}

}  // namespace pixolan
