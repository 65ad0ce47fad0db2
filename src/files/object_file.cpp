/*
 * Tells the two generations apart by their magic and walks a file's records, with one table of
 * header offsets per generation driving the same walk. next() takes each header through
 * header_at(), which keeps a chunk of the file between calls, and moves on by the payload length
 * found there. WalkedLength runs such a walk to its end, and the small readers turn short reads
 * into zeros.
 */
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
  // chunk_size_ starts at 0, so the first call reads. A new chunk begins at the wanted header, so
  // one that straddles the old end comes whole: a 20-byte header 16370 bytes into a full chunk of
  // 16384 causes a new read.
  if (offset < chunk_offset_ || offset - chunk_offset_ + size > chunk_size_) {
    if (chunk_.empty()) chunk_.resize(kChunkSize);
    chunk_offset_ = offset;
    chunk_size_ = file_.read_at(offset, chunk_.data(), chunk_.size());
    if (chunk_size_ < size) return nullptr;
  }
  return chunk_.data() + (offset - chunk_offset_);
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
  // Tested before the bound, so that a file of exactly 65536 records counts as ended, not as
  // stopped.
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
  // Even an empty payload moves the walk on by a header. An 8-byte header at 4 with length 10 puts
  // the next header at 22.
  offset_ = record.end();
  return record;
}

}  // namespace pixolan
