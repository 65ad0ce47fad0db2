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
  constexpr std::size_t kBuffers = 4;
  std::array<IoBuffer, kBuffers> buffers = {IoBuffer(buffer_bytes), IoBuffer(buffer_bytes),
                                            IoBuffer(buffer_bytes), IoBuffer(buffer_bytes)};
  std::array<std::size_t, kBuffers> counts{};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t filled = 0;  // buffers made and not yet taken
  bool done = false;       // produce made its last
  bool stop = false;       // consume ended early (by an exception): produce makes no more
  std::exception_ptr failure;
  std::thread producer([&] {
    try {
      for (std::size_t i = 0;; i = (i + 1) % kBuffers) {
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return filled < kBuffers || stop; });
          if (stop) break;
        }
        const std::size_t n = produce(buffers[i].data());
        {
          const std::lock_guard lock(mutex);
          counts[i] = n;
          if (n == 0) done = true;
          else ++filled;
        }
        changed.notify_all();
        if (n == 0) return;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    done = true;
    changed.notify_all();
  });
  // Whatever way consume ends, produce is told and waited for before the buffers go.
  struct Join {
    std::thread& thread;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~Join() {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
      thread.join();
    }
  } join{producer, mutex, changed, stop};
  for (std::size_t i = 0;; i = (i + 1) % kBuffers) {
    std::size_t n = 0;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return filled > 0 || done; });
      if (filled == 0) break;
      n = counts[i];
    }
    consume(buffers[i].data(), n);
    {
      const std::lock_guard lock(mutex);
      --filled;
    }
    changed.notify_all();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pixolan
