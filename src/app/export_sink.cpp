/*
 * Sets up where an exporter's bytes go and closes the output afterwards. OpenSink reads the sink's
 * packed and words, so they must be set before it, and it fills sink.out, which the exporter
 * writes to and FinishExport needs. For a form with a source head the bytes pass from sink.out
 * through a SourceSink, which turns them into text in the file.
 */
#include "app/export_sink.h"

#include "app/output_paths.h"
#include "files/appender.h"
#include "formats/symbol.h"
#include "platform/folder.h"

namespace pixolan {

SourceSink::SourceSink(const OutputForm& form, File& file, bool words, std::string_view head)
    : form_(form), text_(file, 0, Appender::kTextGather), words_(words) {
  text_.write_text(head);
}

void SourceSink::take(const std::uint8_t* bytes, std::size_t n) {
  const std::size_t step = words_ ? 2 : 1;
  // Completes a word split between two calls. With words, 3 bytes and then 1 give one value in the
  // first call and keep the third byte, which is joined here with the fourth. Single-byte values
  // leave nothing pending.
  if (pending_ && n > 0) {
    const std::uint8_t word[2] = {*pending_, bytes[0]};
    text_.appended(form_.source_values(word, 2, values_++, true,
                                       reinterpret_cast<char*>(text_.room_for(2 * form_.most_value_chars))));
    pending_.reset();
    ++bytes;
    --n;
  }
  // The values of a few hundred bytes at a time, straight into the text's buffer.
  const std::size_t most = Appender::kLargestRoom / form_.most_value_chars / step * step;
  while (n >= step) {
    // Rounded down to whole values so that no word is cut: 7 bytes of words give a part of 6,
    // three values, and leave one byte for pending_.
    const std::size_t part = std::min(n, most) / step * step;
    char* room = reinterpret_cast<char*>(text_.room_for(part * form_.most_value_chars));
    text_.appended(form_.source_values(bytes, part, values_, words_, room));
    values_ += part / step;
    bytes += part;
    n -= part;
  }
  if (n > 0) pending_ = bytes[0];  // a word's low byte: its value waits for its high byte
}

void SourceSink::finish() {
  // A low byte with no high byte after it is no value (as a word the bytes cannot end with).
  text_.write_text(form_.source_end);
  text_.flush();
}

// The prefix is taken off before SymbolName and put back after it, so it is neither altered nor
// doubled: "my_tiles.asm" with "my_" passes on just "tiles". A name without the prefix gets it in
// front.
std::string OutputSymbol(std::string_view path, std::string_view prefix) {
  std::string_view file = PathName(path);
  file = file.substr(0, file.find_last_of('.'));
  if (file.starts_with(prefix)) file.remove_prefix(prefix.size());
  return std::string(prefix) + SymbolName(file, "");
}

void OpenSink(OutputKind kind, int c_bank, OutputFile& output, const std::string& path,
              std::string_view prefix, ExportSink& sink) {
  const OutputForm& form = FormOf(kind);
  // Packed is asked first, so a packed output gets no SourceSink whatever its form.
  if (sink.packed) {
    sink.out.emplace(sink.memory);
  } else if (form.source_head != nullptr) {
    const std::string head = form.source_head(OutputSymbol(path, prefix),
                                              PathName(*HeaderPath(kind, path)), sink.words, c_bank);
    // Made before sink.out, which hands its bytes to it; the constructor writes the head, so it
    // precedes all data.
    sink.source = std::make_unique<SourceSink>(form, output.file(), sink.words, head);
    sink.out.emplace(*sink.source);
  } else {
    sink.out.emplace(output.file(), 0,
                     kind == OutputKind::kBinary ? Appender::kGather : Appender::kTextGather);
  }
}

void FinishExport(OutputKind kind, int c_bank, RunOutputs& outputs, OutputFile& output,
                  const std::string& path, ExportSink& sink,
                  const std::vector<OutputConstant>& constants, std::string_view source,
                  std::string_view trailer, std::string_view prefix) {
  const std::string symbol = OutputSymbol(path, prefix);
  const OutputForm& form = FormOf(kind);
  if (form.constant != nullptr) {
    // The sizes and counts as constants, after the data they measure.
    sink.out->write_text("\r\n");
    for (const OutputConstant& c : constants) {
      sink.out->write_text(form.constant(symbol, c.what, c.value));
    }
  }
  sink.out->write_text(trailer);
  // Must come before the source's finish: bytes still gathered in out have to reach the SourceSink
  // before its closing text is written and its values are counted for the header.
  sink.out->flush();
  if (sink.source) {
    sink.source->finish();
    const std::string header_path = *HeaderPath(kind, path);
    // When the header cannot be created it is skipped, and the output itself is still finished
    // below.
    if (std::optional<OutputFile> header = outputs.create(header_path, source)) {
      const std::string h = form.header(symbol, constants, sink.source->values(), sink.words, c_bank);
      header->file().write_at(0, h.data(), h.size());
      outputs.finish(*header, header_path);
    }
  }
  outputs.finish(output, path);
}

}  // namespace pixolan
