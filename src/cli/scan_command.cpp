#include "cli/scan_command.h"

#include "app/no_effect.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/depfile.h"
#include "cli/flag_help.h"
#include "cli/request_checks.h"
#include "cli/terminal_prompts.h"
#include "cli/terminal_readout.h"
#include "cli/warnings.h"
#include "platform/desktop.h"
#include "platform/folder.h"
#include "platform/output_file.h"
#include "platform/text.h"
#include "session/session.h"

namespace pixolan {

namespace {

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

}  // namespace

void DescribeRunCommand(CLI::App& command, std::string_view name, Request& request) {
  AddRunOptions(command, request);
  if (name == "scan" || name == "export") {
    AddSyntaxOptions(command, request);
    AddMetaspriteOptions(command, request);
  }
  if (name == "scan" || name == "export" || name == "preview") {
    AddPackOption(command, request);
    AddBorderOption(command, request);
  }
  if (name == "export") AddMapStrideOption(command, request);
  if (name == "preview") AddPreviewOptions(command, request);
  AddDepfileOptions(command, request);
}

int RunScanCommand(std::string_view name, const Request& request, const Streams& streams) {
  const std::string command(name);
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  const bool draw_progress = streams.draw_progress;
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
    // The one-line reason, also under -q, where the sections that hold it are not printed.
    std::string reason = readout.text(TextArea::kFile);
    for (char& c : reason) c = (c == '\r' || c == '\n') ? ' ' : c;
    err << "pixolan " << command << ": the button is not available: " << reason << '\n';
  }
  if (!request.quiet) {
    readout.print_sections();
    if (available && command != "scan") out << WroteLine(session.written(), session.unchanged());
  }
  return failed || !depfile_written ? kExitWithMessages : kExitDone;
}

}  // namespace pixolan
