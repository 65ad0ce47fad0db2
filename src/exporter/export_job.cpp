/*
 * Carries one export from its announcement to the finished output. BeginExport checks the path,
 * opens the source and creates the output; the caller then fills an ExportSink, and FinishExport
 * asks whether the source read well before it completes the file. When PackSink has marked the
 * sink, the bytes gathered in memory are packed first and written through a second sink.
 * WriteWhole and WriteRoutine put ready-made texts in place without these steps.
 */
#include "exporter/export_job.h"

#include <utility>

#include "app/output_paths.h"
#include "formats/c_source.h"
#include "formats/packed.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

// name is what the messages show and what the base name comes from; file is what is opened and
// what job.outputs is given as the source. Each early return sets the position back to 0, so that
// no bar is left standing.
std::optional<OpenedExport> BeginExport(const ExportJob& job, std::string_view name,
                                        std::string_view file, std::string path,
                                        std::string_view announcement) {
  job.readout.set_position(0);
  job.readout.set_text(TextArea::kExport, announcement);
  // Asked before anything is opened, so a refused path creates no output; kinds without a header
  // skip the test.
  if (HeaderPath(job.kind(), path) && !IncludableInC(path)) {
    job.prompts.message_box(kInvalidFileName, CannotInclude(name));
    job.outputs.remove_stale(path, file);
    job.readout.set_position(0);
    return std::nullopt;
  }
  std::string reason;
  std::optional<File> source = job.folder.open_for_reading(file, &reason);
  if (!source) {
    job.prompts.message_box(kCouldNotOpen, WithReason(name, reason));
    // Its earlier output would stand as if it were current.
    job.outputs.remove_stale(path, file);
    job.readout.set_position(0);
    return std::nullopt;
  }
  std::optional<OutputFile> output = job.outputs.create(path, file);
  if (!output) {
    job.readout.set_position(0);
    return std::nullopt;
  }
  // path is moved only now, since create() and the stale removals above still read it.
  return OpenedExport{std::move(*source), std::move(*output), std::move(path), BaseName(name)};
}

void WriteWhole(const ExportJob& job, std::string_view source, const std::string& path,
                const std::string& text) {
  if (std::optional<OutputFile> out = job.outputs.create(path, source)) {
    out->file().write_at(0, text.data(), text.size());
    job.outputs.finish(*out, path);
  }
}

std::string RoutinePath(const ExportJob& job, const std::string& name) {
  // Named as its label is, as every output is with a prefix.
  return JoinPath(job.outputs.folder_name(kExportedFolder),
                  name + std::string(FormOf(job.kind()).unpacker_extension));
}

void WriteRoutine(const ExportJob& job, std::string_view source, const std::string& name,
                  const std::string& text, const std::string& header) {
  WriteWhole(job, source, RoutinePath(job, name), text);
  const OutputForm& form = FormOf(job.kind());
  // Forms without an unpacker header get the routine alone, and the header argument goes unused.
  if (form.unpacker_header == nullptr) return;
  WriteWhole(
      job, source,
      JoinPath(job.outputs.folder_name(kExportedFolder), name + std::string(form.header_extension)),
      header);
}

void PackSink(const ExportJob& job, ExportSink& sink, bool packed, std::string_view base,
              std::string_view suffix) {
  sink.packed = packed;
  // The label is kept aside because it has to stay readable: FinishExport writes it ahead of the
  // packed bytes instead of packing it with them.
  if (packed && job.text())
    sink.label = LabelLine(job.kind(), base, suffix, job.options.label_prefix);
}

namespace {

// The packed bytes of a text syntax: a comment with both sizes, then lines of 16 bytes.
void WritePackedText(Appender& out, const std::vector<std::uint8_t>& packed, std::size_t unpacked,
                     PackForm form) {
  out.write_text(Format("; packed%s: %s bytes, unpacked: %s (docs/packed.md)\r\n\r\n",
                        form == PackForm::kLz ? " in the lz form" : "",
                        FormatHexWord(packed.size()).c_str(), FormatHexWord(unpacked).c_str()));
  TextLine line;
  for (std::size_t at = 0; at < packed.size(); at += 16) {
    line.clear();
    line.text("\tdb ");
    line.hex_bytes(packed.data() + at, std::min<std::size_t>(16, packed.size() - at));
    line.text("\r\n");
    out.write_text(line.view());
  }
}

}  // namespace

void FinishExport(const ExportJob& job, OutputFile& output, const std::string& path,
                  ExportSink& sink, const std::vector<OutputConstant>& constants, const File& read,
                  std::string_view name, std::string_view source) {
  // A source that did not read well ends the export before the output is finished, and a header
  // from an earlier run must not stand as if it were current.
  if (!job.outputs.read_well(read, name, path, source)) {
    if (const std::optional<std::string> header = HeaderPath(job.kind(), path)) {
      job.outputs.remove_stale(*header, source);
    }
    return;
  }
  const std::string_view trailer = job.text() ? TextTrailer(job.kind()) : std::string_view();
  if (!sink.packed) {
    // The overload that takes the kind first, not a call to itself.
    FinishExport(job.kind(), job.options.c_bank, job.outputs, output, path, sink, constants, source,
                 trailer, job.options.label_prefix);
    return;
  }
  // Bytes still held by the appender must reach sink.memory before it is packed.
  sink.out->flush();
  const std::vector<std::uint8_t> packed = Pack(sink.memory, job.options.pack);
  // SIZE is what the output holds, as for every output; UNPACKED_SIZE the room it unpacks to.
  std::vector<OutputConstant> sizes;
  for (const OutputConstant& c : constants) {
    // For 300 bytes packed to 180, SIZE becomes 180 and an UNPACKED_SIZE of 300 follows it; other
    // constants, such as COUNT, pass unchanged.
    sizes.push_back(c.what == "SIZE" ? OutputConstant{"SIZE", packed.size()} : c);
    if (c.what == "SIZE") sizes.push_back({"UNPACKED_SIZE", c.value});
  }
  // The first sink served to gather the unpacked bytes; this one takes what the output will hold.
  ExportSink written;
  OpenSink(job, output, path, written);
  if (job.text()) {
    written.out->write_text(sink.label);
    WritePackedText(*written.out, packed, sink.memory.size(), job.options.pack);
  } else {
    written.out->write(packed);
  }
  FinishExport(job.kind(), job.options.c_bank, job.outputs, output, path, written, sizes, source,
               trailer, job.options.label_prefix);
}

}  // namespace pixolan
