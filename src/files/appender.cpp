/*
 * Sends gathered bytes to one of three targets: a vector, a ByteSink or a File. offset_ is the
 * position just after the last gathered byte, so a pending buffer begins at offset_ -
 * gathered_size(), and it must go out before offset_ jumps.
 */
#include "files/appender.h"

#include <algorithm>

#include "files/bytes.h"
#include "files/copy_alignment.h"

namespace pixolan {

void WriteHeader(Appender& out, const Record& record, RecordLayout layout,
                 std::uint32_t payload_length) {
  std::array<std::uint8_t, kMaxHeaderSize> header = record.header;
  put_le32(header.data() + layout.length_offset, payload_length);
  out.write(header.data(), layout.header_size);
}

// Reached from write() once n is at least room_. With room_ 10 and n 25, 10 bytes complete the
// buffer and flush() sends it; the other 15 start the next one.
void Appender::write_large(const std::uint8_t* bytes, std::size_t n) {
  if (n >= gather_) {
    // Out as it stands, once what was gathered is in the file before it.
    flush();
    if (memory_ != nullptr) {
      memory_->insert(memory_->end(), bytes, bytes + n);
    } else if (sink_ != nullptr) {
      sink_->take(bytes, n);
    } else {
      out_->write_at(offset_, bytes, n);
    }
    // Moved only after the write, which needs the old offset_ as its position.
    offset_ += n;
    restart();
    return;
  }
  // Fills what is gathered to the full buffer, writes it and goes on gathering.
  while (n > 0) {
    const std::size_t part = std::min(n, room_);
    std::memcpy(cursor_, bytes, part);
    cursor_ += part;
    room_ -= part;
    offset_ += part;
    bytes += part;
    n -= part;
    if (room_ == 0) flush();
  }
}

void Appender::send_pages() {
  const std::uint64_t begin = offset_ - gathered_size();
  const std::uint64_t end = offset_ - offset_ % kPage;
  // 7192 of the bytes from 1000 to 10000 go out, up to 8192, and 1808 stay.
  if (memory_ != nullptr || sink_ != nullptr || end <= begin) return flush();
  const auto whole = static_cast<std::size_t>(end - begin);
  out_->write_at(begin, start_, whole);
  const auto rest = static_cast<std::size_t>(offset_ - end);
  std::uint8_t* const kept = AlignedLike(gathered_.data(), end);
  // Source and target lie in the same buffer and may overlap, hence memmove.
  std::memmove(kept, start_ + whole, rest);
  start_ = kept;
  cursor_ = kept + rest;
  room_ = gather_ - rest;
}

// Flushing first matters, because flush() works out its file position from offset_.
void Appender::skip_to(std::uint64_t offset) {
  flush();
  offset_ = offset;
  restart();
}

void Appender::flush() {
  const std::size_t size = gathered_size();
  // A skip with nothing written after it therefore adds no zeros to memory.
  if (size == 0) return;
  if (memory_ != nullptr) {
    // Memory is written front to back: a skip leaves zeros, as a file's hole reads.
    memory_->resize(offset_ - size, 0);
    memory_->insert(memory_->end(), start_, start_ + size);
  } else if (sink_ != nullptr) {
    sink_->take(start_, size);
  } else {
    out_->write_at(offset_ - size, start_, size);
  }
  restart();
}

void Appender::write_le32(std::uint32_t value) {
  std::uint8_t bytes[4];
  put_le32(bytes, value);
  write(bytes, sizeof bytes);
}

std::uint64_t CopyPiecewise(File& in, std::uint64_t offset, std::uint64_t n, Appender& out) {
  std::array<std::uint8_t, kCopyChunk> chunk;
  std::uint64_t copied = 0;
  while (copied < n) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(n - copied, kCopyChunk));
    const std::size_t got = in.read_at(offset + copied, chunk.data(), want);
    // A short read only shortens this chunk; just a read of 0 bytes ends the copy.
    if (got == 0) break;
    out.write(chunk.data(), got);
    copied += got;
  }
  return copied;
}

// The header keeps its stated length even where the input ends early and fewer payload bytes
// follow.
void CopyRecord(File& in, const Record& record, Appender& out) {
  out.write(record.header_bytes());
  CopyPiecewise(in, record.payload_offset, record.payload_length, out);
}

}  // namespace pixolan
