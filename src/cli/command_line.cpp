#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cctype>
#include <optional>

#include "app/control.h"
#include "app/export_choices.h"
#include "app/help_texts.h"
#include "app/no_effect.h"
#include "app/title.h"
#include "cli/depfile.h"
#include "cli/terminal_prompts.h"
#include "cli/terminal_readout.h"
#include "cli/warnings.h"
#include "cli/wrapped_help.h"
#include "platform/desktop.h"
#include "platform/folder.h"
#include "platform/output_file.h"
#include "platform/text.h"
#include "session/session.h"

namespace pixolan {

namespace {

// "pixolan VERSION (TITLE)": the version of the build first, as packaging tools read it.
std::string VersionLine() {
  return std::string("pixolan ") + PIXOLAN_VERSION + " (" + std::string(kWindowTitle) + ")";
}

// "--" and the Options field's name with '-' for '_'.
std::string FlagName(std::string_view field) {
  std::string flag = "--";
  for (char c : field) flag += c == '_' ? '-' : c;
  return flag;
}

// The names --syntax takes: the syntaxes' rows of the forms' table.
std::vector<std::string> SyntaxNames() {
  std::vector<std::string> names;
  for (const OutputForm& form : OutputForms()) {
    if (!form.name.empty()) names.emplace_back(form.name);
  }
  return names;
}

// The window's help text of a control without its caption ("Red Scale: "), its first letter
// made a capital: for the flags whose help says what the window's does.
std::string WindowHelp(Control id) {
  const std::string_view text = HelpText(id);
  const std::size_t colon = text.find(':');
  std::string help(colon == std::string_view::npos ? text : text.substr(colon + 1));
  help.erase(0, help.find_first_not_of(' '));
  if (!help.empty() && help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 32);
  return help;
}

// A flag's description. The window's help texts speak of ticking boxes and ramble; these say
// the same for a command line, or the window's own text where it says it already.
std::string FlagHelp(Control id) {
  if (const CheckBox* box = FindCheckBox(id)) {
    return box->flag_help.empty() ? WindowHelp(id) : std::string(box->flag_help);
  }
  if (FindScaleEdit(id) != nullptr) return WindowHelp(id) + " From 0 to 16; default 1.";
  return "";
}

// What one call asks for.
struct Request {
  std::array<bool, kCheckBoxCount> ticked{};         // by the boxes' table, CheckBoxes()
  std::array<std::optional<std::string>, 3> scales;  // red, green, blue, as typed
  bool wav = false;
  bool no_resample = false;
  std::optional<std::string> resample_rate;
  bool batch_palettes = false;
  bool batch_tilesets = false;
  bool quiet = false;
  bool verbose = false;
  std::optional<std::string> syntax;  // --syntax isas|rgbds|c
  std::optional<int> c_bank;
  std::optional<int> tile_offset;  // scan, export: added to the tile bytes of maps
  std::optional<std::string> tile_range;
  std::optional<std::string> map_stride;  // export: the cells of a padded row (column)
  bool export_tile_palettes = false;
  bool export_unpacker = false;
  std::optional<std::string> label_prefix;
  bool export_properties = false;      // scan, export: FIRST-LAST of the tileset
  bool strict = false;                 // status 1 also for what the scan passed over
  std::optional<std::string> depfile;  // optimize, export, preview: a Makefile rule
  bool phony_targets = false;
  bool prune = false;                 // remove the outputs no source writes any more
  std::optional<std::string> output;  // -o DIR: the outputs into DIR
  bool optimized = false;             // preview: optimized/ too
  std::optional<int> scale;           // preview: each pixel a square of N
  // import: the pictures and, last, the folder; the tileset's name, the tile size, the choices.
  std::vector<std::string> import_paths;
  std::optional<std::string> import_name;
  std::string tile_size = "8x8";
  bool dmg = false;
  bool import_hflip = false;
  bool import_vflip = false;
  bool force = false;
  bool device = false;  // preview: the device check
  std::string folder;
};

// Numbers as game developers write them, 42, 0x2A, $2A or %101010, handed on as decimal; any
// other text is left for the option's own check to refuse.
CLI::Validator NumberForms() {
  return CLI::Validator(
      [](std::string& text) {
        if (const std::optional<std::uint32_t> n = ParseNumber(text, 0xffffffffu)) {
          text = std::to_string(*n);
        }
        return std::string();
      },
      "", "number forms");
}

void AddRunOptions(CLI::App& command, Request& request) {
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    const CheckBox& box = CheckBoxes()[i];
    command.add_flag(FlagName(box.name), request.ticked[i], FlagHelp(box.id))->group("Options");
  }
  for (std::size_t i = 0; i < ScaleEdits().size(); ++i) {
    const ScaleEdit& edit = ScaleEdits()[i];
    command.add_option(FlagName(edit.name), request.scales[i], FlagHelp(edit.id))
        ->type_name("F")
        ->group("Options");
  }
  command
      .add_flag("--wav", request.wav,
                "Accept \"Export Wav Files?\": convert the folder's wave files into 4-bit "
                "samples in exported/. Without it, nothing is converted.")
      ->group("Dialogs");
  command
      .add_flag("--no-resample", request.no_resample,
                "Untick \"Resample to:\": convert at the source rate.")
      ->group("Dialogs");
  command
      .add_option("--resample-rate", request.resample_rate,
                  "The rate to resample to, 0 to 48000 Hz (default 8192).")
      ->transform(NumberForms())
      ->type_name("N")
      ->group("Dialogs");
  command
      .add_flag("--batch-palettes", request.batch_palettes,
                "In a folder of several tilesets, export every tileset's palettes.")
      ->group("Dialogs");
  command
      .add_flag("--batch-tilesets", request.batch_tilesets,
                "In a folder of several tilesets, export every tileset's tiles.")
      ->group("Dialogs");
  command
      .add_flag("--strict", request.strict,
                "End with status 1 also when the scan passed over a file that is no valid map, "
                "found several tilesets or an invalid one, or the run printed a warning; each is "
                "said, also under -q. Before the command too.")
      ->group("Options");
  command
      .add_option("-o,--output", request.output,
                  "Write the outputs into DIR (made when missing; the folder it is in must "
                  "exist) instead of FOLDER/optimized, FOLDER/exported or FOLDER/preview. "
                  "DIR is taken as written, relative to the current folder.")
      ->type_name("DIR")
      ->group("Options");
  command.add_option("FOLDER", request.folder, "The working folder.")->required();
}

// Why a ticked flag's box ended up off or disabled after the scan, in the flags' words.
std::string NoEffectReason(Control id, ScanOutcome outcome, const Controls& controls,
                           const Workspace& ws) {
  const NoEffect why = WhyNoEffect(id, controls, outcome, ws);
  if (!why.needs.empty()) {
    std::string text = "it needs ";
    for (std::size_t i = 0; i < why.needs.size(); ++i) {
      if (i > 0) text += " or ";
      text += FlagName(FindCheckBox(why.needs[i])->name);
    }
    return text;
  }
  // In a folder of several tilesets these two boxes are the batch dialog's: name its flags.
  if (outcome == ScanOutcome::kSeveralTilesets &&
      (id == Control::kExportPalette || id == Control::kExportTileset)) {
    return why.reason + ", whose export --batch-palettes and --batch-tilesets choose";
  }
  return why.reason;
}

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

void WarnOfOptimization(const OptimizationReport& report, const Workspace& ws, Warnings& warnings) {
  if (report.conversion_skipped) {
    warnings.no_effect("--convert-to-8x8", Format("the tiles are %dx%d, not whole multiples of 8",
                                                  ws.tile_width, ws.tile_height));
  }
  for (const OptimizationReport::UnknownCells& map : report.unknown_cells) {
    warnings.say(map.cells == 1
                     ? map.map + ": 1 cell names no tile of the tileset and was kept as it was"
                     : Format("%s: %s cells name no tile of the tileset and were kept as they were",
                              map.map.c_str(), std::to_string(map.cells).c_str()));
  }
}

// --syntax and --c-bank, of the commands that write text, and --tile-offset.
void AddSyntaxOptions(CLI::App& command, Request& request) {
  command
      .add_option("--tile-offset", request.tile_offset,
                  "Add N to every tile byte written into a map, modulo 256, for a game that "
                  "loads its tiles after N others (--add-80-to-tile-numbers is --tile-offset 128).")
      ->transform(NumberForms())
      ->check(CLI::Range(0, 255))
      ->type_name("N")
      ->group("Options");
  command
      .add_option("--tile-range", request.tile_range,
                  "The tileset export holds only the tiles FIRST to LAST, as the tileset counts "
                  "them; a map cell naming another tile is a warning.")
      ->type_name("FIRST-LAST")
      ->group("Options");
  command
      .add_flag("--export-tile-palettes", request.export_tile_palettes,
                "Also write NAME_tile_palettes: the palette number of every 8x8 block, in the "
                "order of the tileset export.")
      ->group("Options");
  command
      .add_flag("--export-unpacker", request.export_unpacker,
                "Also write pixolan_unpack, the routine that unpacks the packed outputs "
                "(docs/packed.md), in the syntax of the text outputs: .s for sdcc's assembler "
                "(ISAS and binary), .asm for RGBDS, .c and .h for C. The compact boxes write it "
                "anyway.")
      ->group("Options");
  command
      .add_flag("--export-properties", request.export_properties,
                "Also write each new map's own location properties other than palette and "
                "priority, NAME_prop_PROPERTY: one byte a cell, two where a value reaches 256.")
      ->group("Options");
  command
      .add_option("--label-prefix", request.label_prefix,
                  "Start every RGBDS label and constant and every C identifier with P (letters, "
                  "digits and underscores, not a digit first), so that two folders that both "
                  "hold tiles.gbr link into one game.")
      ->type_name("P")
      ->group("Options");
  command
      .add_option("--syntax", request.syntax,
                  "The text syntax: isas (the ISAS text, as --isas-format), rgbds (RGBDS "
                  "assembly, .asm) or c (C for GBDK, .c and .h). Implies the text output.")
      ->check(CLI::IsMember(SyntaxNames()))
      ->type_name("SYNTAX")
      ->group("Options");
  command
      .add_option("--c-bank", request.c_bank,
                  "With --syntax c: put the data in ROM bank N for GBDK (#pragma bank N and "
                  "a NAME_BANK define); 255: GBDK's autobanker places it, and NAME_BANK and "
                  "BANK(NAME) read the bank it chose.")
      ->transform(NumberForms())
      ->check(CLI::Range(0, 511))
      ->type_name("N")
      ->group("Options");
}

// --map-stride, of the export.
void AddMapStrideOption(CLI::App& command, Request& request) {
  command
      .add_option("--map-stride", request.map_stride,
                  "Pad each row of a map's row outputs (each column of its column outputs) to N "
                  "cells with tile 0 and attribute 0, as a screen map of N cells a row (32) "
                  "lays it out; a map wider (higher) than N is refused.")
      ->transform(NumberForms())
      ->type_name("N")
      ->group("Options");
}

// --depfile and --phony-targets, of the commands whose outputs a Makefile builds.
void AddDepfileOptions(CLI::App& command, Request& request) {
  command
      .add_option("--depfile", request.depfile,
                  "Write FILE: a Makefile rule that makes every output of the run depend on "
                  "every file it read. Every run that ends well writes it anew (a failed one "
                  "leaves it), so it can be the target (the stamp) of the Makefile's rule for "
                  "the run.")
      ->type_name("FILE")
      ->group("Options");
  command
      .add_flag("--prune", request.prune,
                "Remove the outputs that the last run of this command listed and this one did "
                "not write (of sources no longer in the folder), naming each.")
      ->group("Options");
  command
      .add_flag("--phony-targets", request.phony_targets,
                "With --depfile: an empty rule for each file read, so that a build goes on "
                "when one is removed.")
      ->group("Options");
}

void AddPreviewOptions(CLI::App& command, Request& request) {
  command.add_flag("--optimized", request.optimized,
                   "Draw FOLDER/optimized beside the originals and say whether each "
                   "optimized map draws as its original.");
  command
      .add_option("--scale", request.scale,
                  "Make each pixel a square of N (1 to 4; 1: the pictures at their own size, "
                  "as an imported picture is). Default: 4, 2 or 1 by the picture's size.")
      ->transform(NumberForms())
      ->check(CLI::Range(1, 4))
      ->type_name("N");
  command.add_flag("--device", request.device,
                   "Also run each map on an emulated Game Boy Color (a ROM built with "
                   "Debian's sdcc, run in libmgba) and say whether its screen equals the "
                   "preview: preview/MAP_device.png. With --convert-to-gameboy-format, on the "
                   "original Game Boy: the maps converted and exported 8-bit (with "
                   "--add-80-to-tile-numbers as it is given), compared by colour index. With "
                   "--compact-tileset and --compact-maps, the ROM unpacks the packed exports "
                   "with pixolan_unpack.");
}

// Whether the request ticks the box id.
bool Ticked(const Request& request, Control id) {
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    if (CheckBoxes()[i].id == id) return request.ticked[i];
  }
  return false;
}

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
  if (request.c_bank == 0) {
    // Bank 0 is the fixed bank: data there needs no pragma, and the pragma would not put it
    // there but in RAM.
    err << "pixolan: --c-bank 0: bank 0 is the fixed bank, which needs no pragma; leave "
           "--c-bank out\n";
    agree = false;
  }
  return agree;
}

// The output folder of -o, as written less a trailing separator (a root keeps its own).
std::string ShownOutputFolder(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == kPathSeparator) &&
         dir[dir.size() - 2] != ':' && dir[dir.size() - 2] != '/' &&
         dir[dir.size() - 2] != kPathSeparator) {
    dir.pop_back();
  }
  return dir;
}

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

// The ticked flags that the scan left without effect, and why.
void SayWhatHasNoEffect(const Request& request, ScanOutcome outcome, Session& session,
                        Warnings& warnings) {
  const Controls& controls = session.controls();
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    const CheckBox& box = CheckBoxes()[i];
    if (!request.ticked[i] || (controls.enabled(box.id) && controls.checked(box.id))) continue;
    warnings.no_effect(FlagName(box.name),
                       NoEffectReason(box.id, outcome, controls, session.workspace()));
  }
}

// The flags beyond the boxes, and the boxes the command does not use, that do nothing in this
// run, as the boxes the scan turned off are said.
void SayWhatTheRunDoesNotUse(const std::string& command, const Request& request,
                             const Session& session, Warnings& warnings) {
  const Options& o = session.controls().options();
  const bool exports = command == "export" || command == "scan";
  if (command == "export" && o.copy_palette_properties) {
    warnings.no_effect("--copy-palette-properties",
                       "it copies palettes into the maps that Optimize writes, and the export "
                       "writes what the maps hold");
  }
  const bool maps = (o.export_rows || o.export_columns) && session.workspace().map_count > 0;
  if (exports && request.tile_offset && !maps) {
    warnings.no_effect("--tile-offset", "no map is exported");
  }
  if (request.phony_targets && !request.depfile) {
    warnings.no_effect("--phony-targets", "it needs --depfile");
  }
  if (command == "export" && o.compact_tileset && !o.export_tileset) {
    warnings.no_effect("--compact-tileset", "it needs --export-tileset");
  }
  if (command == "export" && o.compact_maps && !o.export_rows && !o.export_columns) {
    warnings.no_effect("--compact-maps", "it needs --export-rows or --export-columns");
  }
}

// The preview, and the device check after it when asked: false when the button is not
// available.
bool RunPreviews(const Request& request, Session& session, TerminalReadout& readout,
                 std::ostream& out) {
  const std::optional<PreviewReport> report =
      session.preview(request.optimized, static_cast<std::uint32_t>(request.scale.value_or(0)));
  readout.clear_progress();
  if (!report) return false;
  if (!request.quiet) {
    for (const std::string& map : report->same) {
      out << "pixolan preview: " << map << " draws as its original\n";
    }
  }
  if (!request.device) return true;
  const std::optional<DeviceReport> device = session.check_on_device();
  readout.clear_progress();
  if (device && !request.quiet) {
    for (const std::string& map : device->same) {
      out << "pixolan preview: " << map << " shows on the device as the preview draws it\n";
    }
  }
  return true;
}

// What a strict run fails for beyond the message boxes, each said on a line of its own: the
// files the scan passed over as no valid map, several tilesets or an invalid one. Whether any.
bool SayWhatIsNotValid(const Session& session, ScanOutcome outcome, std::ostream& err) {
  for (const PassedOver& file : session.passed_over()) {
    err << "pixolan: " << Escaped(file.name) << ": no valid map: " << Escaped(file.why) << '\n';
  }
  if (outcome == ScanOutcome::kSeveralTilesets) {
    err << "pixolan: the folder holds more than one tileset; Optimize and the map exports need "
           "exactly one\n";
  }
  if (outcome == ScanOutcome::kInvalidTileset) {
    err << "pixolan: the folder's tileset is not valid\n";
  }
  return !session.passed_over().empty() || outcome == ScanOutcome::kSeveralTilesets ||
         outcome == ScanOutcome::kInvalidTileset;
}

// After the status lines: how many outputs the run put in place and where, those it left as
// they stood among them ("wrote 6 files into exported/ (3 unchanged)").
std::string WroteLine(const std::vector<std::string>& written, std::size_t unchanged) {
  if (written.empty()) return "wrote no file\n";
  const std::string& first = written.front();
  const std::string folder = first.substr(0, first.size() - PathName(first).size());
  std::string line = Format("wrote %s into %s", Counted(written.size(), "file", "files").c_str(),
                            Escaped(folder).c_str());
  if (unchanged > 0) line += Format(" (%s unchanged)", std::to_string(unchanged).c_str());
  return line + "\n";
}

// Presses the command's button after the scan: false when it is not available.
bool PressButton(const std::string& command, const Request& request, Session& session,
                 TerminalReadout& readout, std::ostream& out, Warnings& warnings) {
  if (command == "optimize") {
    const std::optional<OptimizationReport> report = session.optimize();
    readout.clear_progress();
    if (report) WarnOfOptimization(*report, session.workspace(), warnings);
    return report.has_value();
  }
  if (command == "export") {
    const bool available = session.export_run();
    readout.clear_progress();
    return available;
  }
  if (command == "preview") return RunPreviews(request, session, readout, out);
  return true;  // scan: no button
}

// Ends a command line whose usage errors were said, one a line: the one hint after them all.
int UsageError(std::string_view command, std::ostream& err) {
  err << "Run 'pixolan " << command << " --help' for usage.\n";
  return kExitUsage;
}

int RunScanCommand(const std::string& command, const Request& request, std::ostream& out,
                   std::ostream& err, bool draw_progress) {
  // Every usage error of the command line is said before it ends, not the first alone.
  bool usage = FlagsAgree(request, err);
  const std::optional<SampleOptions> samples = SampleAnswer(request, err);
  usage = usage && samples;
  const std::int64_t started = FileClockNow();

  TerminalReadout readout(out, err, draw_progress && !request.quiet, request.verbose);
  TerminalPrompts prompts(err, {request.batch_palettes, request.batch_tilesets},
                          samples.value_or(SampleOptions{}),
                          [&readout] { readout.clear_progress(); });
  Session session(readout, prompts);
  if (!ApplyRequest(request, session.controls(), err)) usage = false;
  if (!usage) return UsageError(command, err);
  session.set_prune(request.prune);
  if (const std::optional<int> status = SetOutputFolder(request, session, err)) {
    return *status == kExitUsage ? UsageError(command, err) : *status;
  }

  const ScanOutcome outcome = session.scan(AbsolutePath(request.folder));
  readout.clear_progress();
  // Said even under -q: a script that names a folder which is not there has failed.
  const bool no_folder = outcome == ScanOutcome::kInvalidDirectory;
  if (no_folder)
    err << "pixolan: " << Escaped(request.folder) << ": no folder of that name can be entered\n";
  Warnings warnings(err);
  SayWhatHasNoEffect(request, outcome, session, warnings);
  SayWhatTheRunDoesNotUse(command, request, session, warnings);
  // Under --strict what the scan passed over fails the run and is said even under -q.
  const bool not_valid = request.strict && SayWhatIsNotValid(session, outcome, err);

  const bool available = PressButton(command, request, session, readout, out, warnings);
  for (const std::string& warning : session.warnings()) warnings.say(warning);
  const bool strict_failure = request.strict && (warnings.count() > 0 || not_valid);
  const bool failed = prompts.message_count() > 0 || !available || no_folder || strict_failure;
  // A run that failed leaves the earlier dependency file as it stands, older than what changed:
  // a stamp made now would tell make that the outputs are up to date.
  const bool depfile_written = !request.depfile || failed ||
                               WriteDepfile({*request.depfile, request.folder,
                                             request.output.has_value(), request.phony_targets},
                                            session, started, err);
  for (const std::string& path : session.pruned()) {
    err << "pixolan: pruned " << Escaped(path) << ": no source of this run writes it any more\n";
  }
  if (!available && !no_folder) {
    // The one-line reason, also under -q, where the blocks that hold it are not printed.
    std::string reason = readout.text(TextArea::kFile);
    for (char& c : reason) c = (c == '\r' || c == '\n') ? ' ' : c;
    err << "pixolan " << command << ": the button is not available: " << reason << '\n';
  }
  if (!request.quiet) {
    readout.print_blocks();
    if (available && command != "scan") out << WroteLine(session.written(), session.unchanged());
  }
  return failed || !depfile_written ? kExitWithMessages : kExitDone;
}

// "WxH" of --tile-size, as CLI11 has checked it to be one of the four.
TileSize ParseTileSize(const std::string& text) {
  const std::size_t x = text.find('x');
  return {static_cast<std::uint32_t>(std::stoul(text.substr(0, x))),
          static_cast<std::uint32_t>(std::stoul(text.substr(x + 1)))};
}

int RunImportCommand(const Request& request, std::ostream& out, std::ostream& err,
                     bool draw_progress) {
  bool usage = true;
  if (request.import_paths.size() < 2) {
    err << "pixolan import: give one picture at least, and the folder last\n";
    usage = false;
  }
  if (request.import_name && (request.import_name->empty() ||
                              request.import_name->find_first_of("/\\") != std::string::npos ||
                              HoldsControlCharacter(*request.import_name))) {
    err << "pixolan import: --name " << Escaped(*request.import_name)
        << ": give a file name, no folder\n";
    usage = false;
  }
  if (!usage) return UsageError("import", err);
  TerminalReadout readout(out, err, draw_progress && !request.quiet, request.verbose);
  TerminalPrompts prompts(err, {}, {}, [&readout] { readout.clear_progress(); });
  Session session(readout, prompts);
  ImportRequest import;
  import.pictures.assign(request.import_paths.begin(), request.import_paths.end() - 1);
  import.folder = AbsolutePath(request.import_paths.back());
  import.name = request.import_name.value_or("");
  import.options.tile = ParseTileSize(request.tile_size);
  import.options.dmg = request.dmg;
  import.options.hflip_redundancy = request.import_hflip;
  import.options.vflip_redundancy = request.import_vflip;
  import.force = request.force;
  const ImportReport report = session.import_pictures(import);
  readout.clear_progress();
  if (report.written && !request.quiet) out << ImportSummary(report) << '\n';
  return !report.written || prompts.message_count() > 0 ? kExitWithMessages : kExitDone;
}

int RunFitterizeCommand(const Request& request, std::ostream& out, std::ostream& err,
                        bool draw_progress) {
  TerminalReadout readout(out, err, draw_progress && !request.quiet, request.verbose);
  TerminalPrompts prompts(err, {}, {}, [&readout] { readout.clear_progress(); });
  Session session(readout, prompts);
  // A folder that is not there ends the run as it ends every other command: with status 1.
  if (!request.folder.empty() && !session.set_working_folder(AbsolutePath(request.folder))) {
    err << "pixolan: " << Escaped(request.folder) << ": no folder of that name can be entered\n";
    return kExitWithMessages;
  }
  if (!session.working_folder()) {
    err << "pixolan fitterize: the desktop folder cannot be opened; name a FOLDER\n";
    return kExitWithMessages;
  }
  session.fitterize();
  readout.clear_progress();
  if (!request.quiet) readout.print_blocks();
  // A file left out of every bank was named in a message: the list is incomplete.
  return prompts.message_count() > 0 ? kExitWithMessages : kExitDone;
}

}  // namespace

namespace {

// The commands, their flags and their help, filling request as they are parsed.
// The commands that scan a folder and press a button: their flags.
void DescribeRunCommands(CLI::App& app, Request& request) {
  struct Command {
    const char* name;
    const char* help;
  };
  const Command kRunCommands[] = {
      {"scan", "Scan FOLDER and print what the window would show."},
      {"optimize", "Scan FOLDER, then press Optimize: writes FOLDER/optimized (-o: DIR)."},
      {"export", "Scan FOLDER, then press Export: writes FOLDER/exported (-o: DIR)."},
      {"preview",
       "Scan FOLDER, then draw its tileset and maps into FOLDER/preview/ (-o: DIR) as PNG "
       "pictures."},
  };
  for (const Command& c : kRunCommands) {
    CLI::App* command = app.add_subcommand(c.name, c.help);
    command->fallthrough();
    AddRunOptions(*command, request);
    const std::string_view name = c.name;
    if (name == "scan" || name == "export") AddSyntaxOptions(*command, request);
    if (name == "export") AddMapStrideOption(*command, request);
    if (name == "preview") AddPreviewOptions(*command, request);
    AddDepfileOptions(*command, request);
  }
}

void DescribeImport(CLI::App& app, Request& request) {
  CLI::App* import = app.add_subcommand(
      "import",
      "Make PNG pictures into FOLDER's tileset NAME.gbr and one map PICTURE.gbm each, with the "
      "fewest palettes there are: the shape of folder the other commands work on.");
  import->fallthrough();
  import
      ->add_option("--name", request.import_name,
                   "The tileset's name, NAME.gbr (default: the first picture's name).")
      ->type_name("NAME");
  import
      ->add_option("--tile-size", request.tile_size,
                   "The tiles' size: 8x8 (default), 8x16, 16x16 or 32x32; a picture's sides must "
                   "be multiples of it.")
      ->check(CLI::IsMember({"8x8", "8x16", "16x16", "32x32"}))
      ->type_name("WxH");
  import->add_flag("--dmg", request.dmg,
                   "For the original Game Boy: at most 4 greys, in one palette.");
  import->add_flag("--hflip-redundancy", request.import_hflip,
                   "A tile and its mirror image left to right are one tile, the cells flipped.");
  import->add_flag("--vflip-redundancy", request.import_vflip,
                   "A tile and its mirror image top to bottom are one tile, the cells flipped.");
  import->add_flag("--force", request.force,
                   "Replace files of the names the import writes, and import beside another "
                   "tileset of the folder.");
  import
      ->add_option("PICTURES", request.import_paths,
                   "The pictures (PNG files), then FOLDER, where the files go.")
      ->required();
}

void DescribeCommands(CLI::App& app, Request& request) {
  app.allow_windows_style_options(false);  // -x and --name everywhere: /data is no option
  // -V as the assembler toolchain's programs have it.
  app.set_version_flag("-V,--version", VersionLine());
  app.set_help_all_flag("--help-all", "Print the help of every command, with all their flags.");
  app.require_subcommand(1);
  const std::string footer =
      "A run behaves as the window does when the same folder is chosen, the same boxes ticked "
      "and the button pressed. Exit status: 0 done, 1 done but a message was shown or the "
      "button was not available, 2 usage error.";
  app.footer(footer);
  app.add_flag("-q,--quiet", request.quiet, "Print nothing but errors.");
  app.add_flag("-v,--verbose", request.verbose,
               "Print every status text as it is set, in order, one block per change.");
  // Before the command, as -q and -v go; each command that takes it lists it among its own.
  app.add_flag("--strict", request.strict,
               "End with status 1 also for a warning or for what the scan passed over, before "
               "or after the command.");
  DescribeRunCommands(app, request);
  DescribeImport(app, request);
  CLI::App* fitterize = app.add_subcommand(
      "fitterize",
      "Press Fitterizer on FOLDER (not scanned): packs its .z80, .asm and .bin files into 16 KiB "
      "banks and writes FOLDER/bank_list.txt. Without FOLDER, the desktop folder.");
  fitterize->add_option("FOLDER", request.folder, "The folder to survey.");
  fitterize->fallthrough();
  // Listed for the help; its arguments go to pixolan-gui as they are.
  app.add_subcommand("gui",
                     "Open the window (the program pixolan-gui); FOLDER, if given, is scanned "
                     "once it shows. --screenshot FILE.png draws it and exits. See pixolan gui "
                     "--help.");
  // The program's own flags work before or after the command: each command's help lists them.
  const std::string general =
      "General flags, before or after the command:\n"
      "  -q,--quiet                  Print nothing but errors.\n"
      "  -v,--verbose                Print every status text as it is set, in order, one block "
      "per change.\n"
      "  -V,--version                Display program version information and exit.\n\n";
  for (CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() != "gui") command->footer(general + footer);
  }
}

// The window's arguments are its own: everything after "gui" goes to it untouched. Nothing
// when the command is not gui.
std::optional<int> RunGuiCommand(const std::vector<std::string>& args, std::ostream& err,
                                 const GuiLauncher& launch_gui) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '-') continue;
    if (args[i] != "gui") return std::nullopt;
    if (!launch_gui) {
      err << "pixolan gui: this program was built without the window\n";
      return kExitUsage;
    }
    return launch_gui(
        std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
  }
  return std::nullopt;
}

// The first flag of args that neither the command args[0] nor the program knows, as a message
// that names it alone, and the commands that do have it: CLI11 would take the flag's value for
// the folder and list both as "not expected". Nothing when every flag is known.
std::optional<std::string> UnknownFlag(const CLI::App& app, const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const CLI::App* command = nullptr;
  for (const CLI::App* c : app.get_subcommands({})) {
    if (c->get_name() == args[0]) command = c;
  }
  if (command == nullptr) return std::nullopt;
  const auto known = [&](const std::string& name) -> const CLI::Option* {
    const CLI::Option* option = command->get_option_no_throw(name);
    return option != nullptr ? option : app.get_option_no_throw(name);
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;  // what follows is no flag
    const bool long_flag = arg.size() > 2 && arg.compare(0, 2, "--") == 0;
    const bool short_flag =
        arg.size() == 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])) != 0;
    if (!long_flag && !short_flag) continue;
    const std::string name = arg.substr(0, arg.find('='));
    if (const CLI::Option* option = known(name)) {
      // Its value (a number may start with '-') is no flag.
      if (option->get_type_size() != 0 && arg.find('=') == std::string::npos) ++i;
      continue;
    }
    std::vector<std::string> owners;
    for (const CLI::App* other : app.get_subcommands({})) {
      if (other != command && other->get_option_no_throw(name) != nullptr) {
        owners.push_back(other->get_name());
      }
    }
    std::string text = args[0] + ": " + name + " is no flag of this command";
    for (std::size_t k = 0; k < owners.size(); ++k) {
      text += (k == 0 ? " (a flag of " : k + 1 == owners.size() ? " and " : ", ") + owners[k];
    }
    return owners.empty() ? text : text + ")";
  }
  return std::nullopt;
}

// Parses args: nothing when a command is to run, else the status (help, version, usage error).
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err, int columns) {
  // CLI11 would take an unknown command for a missing one; say what was typed.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    try {
      app.get_subcommand(args[0]);
    } catch (const CLI::OptionNotFound&) {
      err << "pixolan: unknown command '" << args[0] << "'\nRun 'pixolan --help' for usage.\n";
      return kExitUsage;
    }
  }
  if (const std::optional<std::string> unknown = UnknownFlag(app, args)) {
    err << "pixolan: " << *unknown << "\nRun 'pixolan " << args[0] << " --help' for usage.\n";
    return kExitUsage;
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << WrappedHelp(app.help(), static_cast<std::size_t>(columns));
    return kExitDone;
  } catch (const CLI::CallForAllHelp&) {
    out << WrappedHelp(app.help("", CLI::AppFormatMode::All), static_cast<std::size_t>(columns));
    return kExitDone;
  } catch (const CLI::CallForVersion&) {
    out << VersionLine() << '\n';
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    err << "pixolan: " << e.what() << "\nRun 'pixolan --help' for usage.\n";
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool draw_progress, const GuiLauncher& launch_gui, int columns) {
  CLI::App app(
      "Prepares the tile designer's tilesets, the map builder's maps and wave files of one "
      "folder for a Game Boy game: optimize, export, convert samples, fit ROM banks.",
      "pixolan");
  Request request;
  DescribeCommands(app, request);
  if (const std::optional<int> status = RunGuiCommand(args, err, launch_gui)) return *status;
  if (const std::optional<int> status = Parse(app, args, out, err, columns)) return *status;
  for (const CLI::App* command : app.get_subcommands()) {
    const std::string name = command->get_name();
    if (name == "fitterize") return RunFitterizeCommand(request, out, err, draw_progress);
    if (name == "import") return RunImportCommand(request, out, err, draw_progress);
    return RunScanCommand(name, request, out, err, draw_progress);
  }
  return kExitUsage;
}

}  // namespace pixolan
