#include "cli/request_checks.h"

#include "app/export_choices.h"
#include "cli/command_line.h"
#include "cli/flag_help.h"
#include "platform/desktop.h"
#include "platform/folder.h"
#include "platform/text.h"

namespace pixolan {

// The flags that exclude each other: false after each usage error is said.
bool FlagsAgree(const Request& request, std::ostream& err) {
  bool agree = true;
  if (Ticked(request, Control::kMap8bit) && Ticked(request, Control::kMap16bit)) {
    err << "pixolan: --map-8bit and --map-16bit exclude each other\n";
    agree = false;
  }
  if (request.syntax && Ticked(request, Control::kBinaryFormat)) {
    err << "pixolan: --syntax and --binary-format exclude each other\n";
    agree = false;
  }
  if (Ticked(request, Control::kIsasFormat) && Ticked(request, Control::kBinaryFormat)) {
    err << "pixolan: --isas-format and --binary-format exclude each other\n";
    agree = false;
  }
  if (request.c_bank && request.syntax != "c") {
    err << "pixolan: --c-bank goes with --syntax c\n";
    agree = false;
  }
  if (request.tile_offset && Ticked(request, Control::kAdd80ToTileNumbers)) {
    err << "pixolan: --tile-offset and --add-80-to-tile-numbers exclude each other "
           "(--add-80-to-tile-numbers is --tile-offset 128)\n";
    agree = false;
  }
  if (request.depfile && request.depfile->empty()) {
    err << "pixolan: --depfile: give the name of the file to write\n";
    agree = false;
  }
  if (request.pack && !Ticked(request, Control::kCompactTileset) &&
      !Ticked(request, Control::kCompactMaps) && !request.export_unpacker) {
    err << "pixolan: --pack goes with --compact-tileset, --compact-maps or --export-unpacker\n";
    agree = false;
  }
  if (request.pivot && !request.export_metasprites) {
    err << "pixolan: --pivot goes with --export-metasprites\n";
    agree = false;
  }
  if (request.c_bank == 0) {
    // Bank 0 is the fixed bank: data there needs no pragma, and the pragma would not put it
    // there but in RAM.
    err << "pixolan: --c-bank 0: bank 0 is the fixed bank, which needs no pragma; leave "
           "--c-bank out\n";
    agree = false;
  }
  return agree;
}

namespace {

// The scale as the edit takes it: the focus rule, then the window's 0..16 check.
bool ApplyScale(Controls& controls, Control id, const std::string& typed, std::ostream& err) {
  controls.type_scale(id, typed);
  controls.leave_scale(id);
  if (controls.scale_out_of_range() == id) {
    err << "pixolan: " << FlagName(FindScaleEdit(id)->name) << " " << typed << ": "
        << kScaleRangeMessage << '\n';
    return false;
  }
  return true;
}

}  // namespace

std::optional<SampleOptions> SampleAnswer(const Request& request, std::ostream& err) {
  SampleOptions answer;
  answer.resample = !request.no_resample;
  if (request.resample_rate) {
    // As typed into the rate edit: its leading integer, then OK's range check.
    SampleFields fields;
    fields.rate_text = *request.resample_rate;
    LeaveRateField(fields, answer);
    if (const std::optional<SampleField> bad = SampleFieldOutOfRange(answer)) {
      err << "pixolan: --resample-rate " << *request.resample_rate << ": "
          << SampleRangeMessage(*bad) << '\n';
      return std::nullopt;
    }
  }
  answer.accepted = request.wav;
  return answer;
}

namespace {

// The output folder of -o, as written less a trailing separator (a root keeps its own).
std::string ShownOutputFolder(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == kPathSeparator) &&
         dir[dir.size() - 2] != ':' && dir[dir.size() - 2] != '/' &&
         dir[dir.size() - 2] != kPathSeparator) {
    dir.pop_back();
  }
  return dir;
}

}  // namespace

// -o DIR: a usage error when it is FOLDER itself, a failed run (status 1) when it cannot
// take outputs: the status after the message; else nothing, and the session writes there.
std::optional<int> SetOutputFolder(const Request& request, Session& session, std::ostream& err) {
  if (!request.output) return std::nullopt;
  const std::string& dir = *request.output;
  if (dir.empty()) {
    err << "pixolan: -o: give a folder\n";
    return kExitUsage;
  }
  const std::string path = AbsolutePath(dir);
  if (SamePath(path, AbsolutePath(request.folder))) {
    err << "pixolan: -o " << Escaped(dir)
        << ": that is FOLDER itself, whose next scan would take the outputs for inputs\n";
    return kExitUsage;
  }
  if (const std::optional<std::string> why = WhyNoOutputFolder(path)) {
    err << "pixolan: could not open: " << Escaped(dir) << ": " << *why << '\n';
    return kExitWithMessages;
  }
  session.set_output_folder(ShownOutputFolder(dir), path);
  return std::nullopt;
}

// The metasprite tables, their pivot, the frames of sprites and the tiles' bits as the request
// says: false after the usage error of a pivot refused.
bool ApplySprites(const Request& request, Controls& controls, std::ostream& err) {
  controls.set_export_metasprites(request.export_metasprites);
  controls.set_sprites(request.frames);
  controls.set_sgb_border(request.sgb_border);
  if (request.tile_bits) controls.set_tile_bits(*request.tile_bits);
  if (!request.pivot) return true;
  const std::optional<Options::Pivot> pivot = ParsePivot(*request.pivot);
  if (!pivot) {
    err << "pixolan: --pivot " << Escaped(*request.pivot)
        << ": give X,Y, two numbers of pixels from 0 to 256\n";
    return false;
  }
  controls.set_pivot(pivot);
  return true;
}

// Ticks the boxes, sets the syntax and types the scales as the request says: false after the
// usage error of each text or scale that is refused, the others taken.
bool ApplyRequest(const Request& request, Controls& controls, std::ostream& err) {
  bool taken = true;
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    if (request.ticked[i]) controls.tick(CheckBoxes()[i].id);
  }
  if (request.syntax) {
    // A syntax is a text output: the box ticked as --isas-format ticks it.
    controls.tick(Control::kIsasFormat);
    const TextSyntax syntax = SyntaxNamed(*request.syntax).value_or(TextSyntax::kIsas);
    controls.set_text_syntax(syntax, request.c_bank.value_or(-1));
  }
  if (request.tile_offset)
    controls.set_tile_offset(static_cast<std::uint8_t>(*request.tile_offset));
  controls.set_export_tile_palettes(request.export_tile_palettes);
  controls.set_export_properties(request.export_properties);
  controls.set_export_unpacker(request.export_unpacker);
  if (!ApplySprites(request, controls, err)) taken = false;
  if (request.pack) controls.set_pack(*request.pack == "lz" ? PackForm::kLz : PackForm::kRle);
  if (request.label_prefix) {
    const std::string& p = *request.label_prefix;
    if (!ValidLabelPrefix(p)) {
      err << "pixolan: --label-prefix " << Escaped(p)
          << ": give letters, digits and underscores, not a digit first\n";
      taken = false;
    } else {
      controls.set_label_prefix(p);
    }
  }
  if (request.map_stride) {
    const std::optional<std::uint32_t> stride = ParseMapStride(*request.map_stride);
    if (!stride) {
      err << "pixolan: --map-stride " << Escaped(*request.map_stride) << ": give a number of 1 to "
          << kMostMapStride << '\n';
      taken = false;
    } else {
      controls.set_map_stride(*stride);
    }
  }
  if (request.tile_range) {
    const std::optional<Options::TileRange> range = ParseTileRange(*request.tile_range);
    if (!range) {
      err << "pixolan: --tile-range " << Escaped(*request.tile_range)
          << ": give FIRST-LAST, two tile numbers of 0 to 65535, FIRST no more than LAST\n";
      taken = false;
    } else {
      controls.set_tile_range(range);
    }
  }
  for (std::size_t i = 0; i < ScaleEdits().size(); ++i) {
    if (request.scales[i] && !ApplyScale(controls, ScaleEdits()[i].id, *request.scales[i], err)) {
      taken = false;
    }
  }
  return taken;
}

// Ends a command line whose usage errors were said, one a line: the one hint after them all.
int UsageError(std::string_view command, std::ostream& err) {
  err << "Run 'pixolan " << command << " --help' for usage.\n";
  return kExitUsage;
}

}  // namespace pixolan
