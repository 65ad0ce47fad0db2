#include "files/object_file.h"

#include <algorithm>
#include <cstring>

#include "files/bytes.h"

namespace pixolan {

Generation ReadGeneration(File& file) {
  std::array<std::uint8_t, kMagicSize> magic{};
  if (file.read_at(0, magic.data(), magic.size()) != magic.size()) return Generation::kUnknown;
  if (std::memcmp(magic.data(), "GBO0", kMagicSize) == 0) return Generation::kGbo0;
  if (std::memcmp(magic.data(), "GBO1", kMagicSize) == 0) return Generation::kGbo1;
  return Generation::kUnknown;
}

std::size_t ReadZeroFilled(File& file, std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
  const std::size_t got = file.read_at(offset, dst, n);
  std::fill(dst + got, dst + n, std::uint8_t{0});
  return got;
}

std::uint16_t ReadLe16At(File& file, std::uint64_t offset) {
  std::uint8_t bytes[2];
  ReadZeroFilled(file, offset, bytes, sizeof bytes);
  return le16(bytes);
}

std::uint32_t ReadLe32At(File& file, std::uint64_t offset) {
  std::uint8_t bytes[4];
  ReadZeroFilled(file, offset, bytes, sizeof bytes);
  return le32(bytes);
}

std::string TerminatedText(const std::uint8_t* bytes, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  const void* zero = std::memchr(text, 0, size);
  return std::string(text,
                     zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : size);
}

const std::uint8_t* RecordWalker::header_at(std::uint64_t offset) {
  const std::size_t size = layout_.header_size;
  if (offset < block_offset_ || offset - block_offset_ + size > block_size_) {
    if (block_.empty()) block_.resize(kBlockSize);
    block_offset_ = offset;
    block_size_ = file_.read_at(offset, block_.data(), block_.size());
    if (block_size_ < size) return nullptr;
  }
  return block_.data() + (offset - block_offset_);
}

std::uint64_t WalkedLength(File& file) {
  const Generation generation = ReadGeneration(file);
  if (generation == Generation::kUnknown) return std::min<std::uint64_t>(file.size(), kMagicSize);
  RecordWalker walk(file, generation == Generation::kGbo0 ? kGbo0Layout : kGbo1Layout);
  std::uint64_t end = kFirstRecordOffset;
  while (const std::optional<Record> record = walk.next()) {
    end = std::max(end, record->payload_offset + record->payload_length);
  }
  return std::min(end, file.size());
}

std::optional<Record> RecordWalker::next() {
  const std::uint8_t* header = header_at(offset_);
  if (header == nullptr) return std::nullopt;
  if (records_ == kMaxRecords) {
    stopped_at_bound_ = true;
    return std::nullopt;
  }
  ++records_;
  Record record;
  record.header_size = layout_.header_size;
  std::copy(header, header + layout_.header_size, record.header.begin());
  record.type = le16(record.header.data() + layout_.type_offset);
  record.payload_length = le32(record.header.data() + layout_.length_offset);
  record.header_offset = offset_;
  record.payload_offset = offset_ + layout_.header_size;
  offset_ = record.end();
  return record;
}

void WriteHeader(Appender& out, const Record& record, RecordLayout layout,
                 std::uint32_t payload_length) {
  std::array<std::uint8_t, kMaxHeaderSize> header = record.header;
  put_le32(header.data() + layout.length_offset, payload_length);
  out.write(header.data(), layout.header_size);
}

void Appender::write_large(const std::uint8_t* bytes, std::size_t n) {
  if (n >= gather_) {
    // Out as it stands, once what was gathered is in the file before it.
    flush();
    if (memory_ != nullptr) {
      memory_->insert(memory_->end(), bytes, bytes + n);
    } else {
      out_->write_at(offset_, bytes, n);
    }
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
  if (memory_ != nullptr || end <= begin) return flush();
  const auto whole = static_cast<std::size_t>(end - begin);
  out_->write_at(begin, start_, whole);
  const auto rest = static_cast<std::size_t>(offset_ - end);
  std::uint8_t* const kept = AlignedLike(gathered_.data(), end);
  std::memmove(kept, start_ + whole, rest);
  start_ = kept;
  cursor_ = kept + rest;
  room_ = gather_ - rest;
}

void Appender::skip_to(std::uint64_t offset) {
  flush();
  offset_ = offset;
  restart();
}

void Appender::flush() {
  const std::size_t size = gathered_size();
  if (size == 0) return;
  if (memory_ != nullptr) {
    // Memory is written front to back: a skip leaves zeros, as a file's hole reads.
    memory_->resize(offset_ - size, 0);
    memory_->insert(memory_->end(), start_, start_ + size);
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
  std::array<std::uint8_t, kCopyPiece> piece;
  std::uint64_t copied = 0;
  while (copied < n) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(n - copied, kCopyPiece));
    const std::size_t got = in.read_at(offset + copied, piece.data(), want);
    if (got == 0) break;
    out.write(piece.data(), got);
    copied += got;
  }
  return copied;
}

void CopyRecord(File& in, const Record& record, Appender& out) {
  out.write(record.header_bytes());
  CopyPiecewise(in, record.payload_offset, record.payload_length, out);
}

}  // namespace pixolan
