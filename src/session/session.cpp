#include "session/session.h"

#include <algorithm>
#include <functional>

#include "app/output_paths.h"
#include "app/window_template.h"
#include "exporter/export_run.h"
#include "files/sgb_border.h"
#include "importer/sprite_sheets.h"
#include "optimizer/merge_tilesets.h"
#include "platform/desktop.h"
#include "platform/text.h"
#include "preview/border_check.h"
#include "samples/wave_sample.h"

namespace pixolan {

namespace {

// The files a run on the workspace reads: its tileset and its maps, and with optimized their
// copies in optimized/ as well.
std::vector<std::string> MapsAndTileset(const Workspace& ws, bool optimized) {
  std::vector<std::string> files = {ws.tileset_file};
  for (std::size_t i = 0; i < static_cast<std::size_t>(ws.map_count); ++i) {
    files.push_back(ws.map_files[i]);
  }
  if (optimized) {
    files.push_back(JoinPath(kOptimizedFolder, ws.tileset_name));
    for (std::size_t i = 0; i < static_cast<std::size_t>(ws.map_count); ++i) {
      files.push_back(JoinPath(kOptimizedFolder, ws.map_names[i]));
    }
  }
  return files;
}

// The message boxes of the exports made for the device check: they concern copies in a scratch
// folder, so each says so, lest a path such as exported/x.bin be taken for the user's own.
class ScratchPrompts : public Prompts {
 public:
  explicit ScratchPrompts(Prompts& prompts) : prompts_(prompts) {}
  void message_box(std::string_view caption, std::string_view text) override {
    prompts_.message_box(kDeviceCheck,
                         "the exports for the device, made from copies in a scratch folder: " +
                             std::string(caption) + ": " + std::string(text));
  }
  BatchExportChoice ask_batch_export() override { return prompts_.ask_batch_export(); }
  SampleOptions ask_sample_options() override { return prompts_.ask_sample_options(); }

 private:
  Prompts& prompts_;
};

// A readout that shows what it is told on another and keeps the file area's last text: the
// scan's, which a refused import puts back.
class FileTextKept : public Readout {
 public:
  explicit FileTextKept(Readout& shown) : shown_(shown) {}
  void set_text(TextArea area, std::string_view text) override {
    if (area == TextArea::kFile) file_text_ = text;
    shown_.set_text(area, text);
  }
  void waiting(TextArea area, std::string_view text) override { shown_.waiting(area, text); }
  void set_range(std::uint16_t max) override { shown_.set_range(max); }
  void set_step(int step) override { shown_.set_step(step); }
  void set_position(int position) override { shown_.set_position(position); }
  void step() override { shown_.step(); }
  void step_by(std::uint32_t count) override { shown_.step_by(count); }
  const std::string& file_text() const { return file_text_; }

 private:
  Readout& shown_;
  std::string file_text_;
};

// The most of an outputs list that is read: a line an output, some thousands of them.
constexpr std::size_t kMaxListSize = 4 << 20;

// The names an outputs list holds, one a line: the files of the output folder it lies in.
std::vector<std::string> ReadOutputsList(const Folder& folder, const std::string& list) {
  std::vector<std::string> names;
  std::optional<File> file = folder.open_for_reading(list);
  if (!file) return names;
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), kMaxListSize)),
                   '\0');
  text.resize(file->read_at(0, text.data(), text.size()));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// The outputs list of the run named run, in the output folder named folder_name. Hidden and
// of no input's extension, so that no scan takes it for one.
std::string OutputsList(std::string_view folder_name, std::string_view run) {
  return JoinPath(folder_name, ".pixolan-" + std::string(run) + ".list");
}

// What the runs of this program write into the output folder outputs: the outputs its lists
// name (an output folder of -o may hold the lists of several runs) and the lists themselves.
std::vector<std::string> OurOutputs(const Folder& outputs) {
  std::vector<std::string> ours;
  for (const FolderEntry& list : outputs.list(".pixolan-*.list")) {
    if (list.is_folder || list.is_link) continue;
    ours.push_back(list.name);
    for (std::string& name : ReadOutputsList(outputs, list.name)) ours.push_back(std::move(name));
  }
  return ours;
}

}  // namespace

Session::Session(Readout& readout, Prompts& prompts)
    : readout_(readout),
      prompts_(prompts),
      controls_(Controls::AtStart()),
      workspace_(std::make_unique<Workspace>()),
      working_folder_(Folder::Open(DesktopFolder())) {
  readout_.set_text(TextArea::kOptimization, kNoTilesUsed);
  readout_.set_text(TextArea::kFile, kNoTilesetsFound);
}

std::optional<FolderLock> Session::lock_outputs(const Folder& folder, std::string_view sub,
                                                TextArea area) {
  // A folder that cannot be made a plain folder (a link, a file) takes no outputs, and each of
  // them says so: it is neither locked nor swept.
  if (!folder.create_folder(sub)) return std::nullopt;
  const std::string path = folder.resolve(sub);
  std::string reason;
  std::optional<FolderLock> lock = FolderLock::Take(
      path,
      [&] {
        readout_.waiting(area, Format("waiting for another run that writes %s", path.c_str()));
      },
      &reason);
  if (!lock) {
    // The run goes on, each output with its own checks, but not as if it held the folder.
    prompts_.message_box(kCouldNotOpen,
                         WithReason(Escaped(path), "its lock could not be taken: " + reason));
    return lock;
  }
  if (const std::optional<Folder> outputs = folder.enter(sub)) {
    for (const std::string& removed : outputs->remove_stale_temporaries(OurOutputs(*outputs))) {
      readout_.set_text(area, Format("removed %s: a temporary output a killed run left",
                                     Escaped(JoinPath(sub, removed)).c_str()));
    }
  }
  return lock;
}

std::optional<OutputsElsewhere> Session::elsewhere(std::string_view usual) const {
  if (!output_folder_) return std::nullopt;
  return OutputsElsewhere{std::string(usual), output_folder_->first, output_folder_->second};
}

Folder Session::outputs_view(std::string_view usual) const {
  const std::optional<OutputsElsewhere> where = elsewhere(usual);
  return where ? working_folder_->with_outputs(*where) : *working_folder_;
}

ScanRuns Session::scan_runs(std::optional<FolderLock>& exported_lock) {
  ScanRuns runs;
  runs.exports_elsewhere = elsewhere(kExportedFolder);
  // The waves and the batch export write exported/: locked from the first until the scan ends.
  const auto lock = [this, &exported_lock](const RunOutputs& outputs) {
    if (!exported_lock) {
      exported_lock =
          lock_outputs(outputs.folder(), outputs.folder_name(kExportedFolder), TextArea::kExport);
    }
  };
  runs.export_wave_sample = [this, lock](const Folder& folder, const FoundFile& wave,
                                         const SampleOptions& options, RunOutputs& outputs) {
    lock(outputs);
    last_outputs_ = outputs.folder().resolve(outputs.folder_name(kExportedFolder));
    SampleJob job{folder,
                  readout_,
                  prompts_,
                  outputs,
                  options,
                  KindOf(controls_.options()),
                  controls_.options().c_bank};
    job.label_prefix = controls_.options().label_prefix;
    scan_read_.push_back(wave.file);
    ExportWaveSample(job, wave.name, wave.file);
  };
  // The samples are listed in their output folder as a run's outputs are, so that --prune
  // removes the sample of a wave file no longer there.
  runs.waves_done = [this, lock](const RunOutputs& outputs) {
    // What the list names is pruned under the lock, as every output is written; a folder
    // that is not there has nothing to prune, and is not made for it.
    const std::string folder_name = outputs.folder_name(kExportedFolder);
    if (prune_ && outputs.folder().enter(folder_name)) lock(outputs);
    scan_written_ = outputs.written();
    settle_outputs(outputs.folder(), "scan", folder_name, scan_written_);
  };
  runs.export_run = [this, lock](const Folder& folder, RunOutputs& outputs) {
    lock(outputs);
    ExportRun(controls_.options(), *workspace_, folder, readout_, prompts_, controls_, outputs);
  };
  return runs;
}

ScanOutcome Session::scan(std::string_view path) {
  scan_read_.clear();
  scan_written_.clear();
  pruned_.clear();
  std::optional<FolderLock> exported_lock;
  FileTextKept kept(readout_);
  ScanResult result =
      ScanFolder(path, *workspace_, controls_, kept, prompts_, scan_runs(exported_lock));
  scan_file_text_ = kept.file_text();
  run_outputs_.reset();  // a new folder starts a new run
  preview_lock_.reset();
  preview_view_.reset();
  if (result.folder) working_folder_ = std::move(result.folder);
  passed_over_ = std::move(result.passed_over);
  return result.outcome;
}

bool Session::no_tileset(std::string_view run) {
  if (!workspace_->tileset_name.empty()) return false;
  // The batch of several tilesets leaves the buttons enabled with no tileset named: the run
  // says why it does nothing, rather than failing to open a file of no name.
  prompts_.message_box(
      kCouldNotOpen,
      Format("no tileset for %s: the folder holds more than one gbr file (tileset), and it needs "
             "exactly one (Optimize merges them into one with Merge Tilesets)",
             std::string(run).c_str()));
  return true;
}

std::optional<OptimizationReport> Session::optimize() {
  if (!controls_.enabled(Control::kOptimize) || !working_folder_) return std::nullopt;
  const bool merge = workspace_->tileset_name.empty() &&
                     controls_.enabled(Control::kMergeTilesets) &&
                     controls_.checked(Control::kMergeTilesets);
  if (!merge && no_tileset("Optimize")) return OptimizationReport{};
  const Folder into = outputs_view(kOptimizedFolder);
  const std::string folder_name = into.outputs_name(kOptimizedFolder);
  const std::optional<FolderLock> lock = lock_outputs(into, folder_name, TextArea::kOptimization);
  RunOutputs outputs(into, prompts_);
  OptimizationReport report;
  if (merge) {
    // The boxes' options alone: the folder's own state, of several tilesets, stays as its scan
    // left it.
    MergeReport merged =
        RunMergedOptimization(controls_.options(), *working_folder_, readout_, prompts_, outputs);
    read_ = std::move(merged.read);
    report = std::move(merged.optimization);
  } else {
    read_ = MapsAndTileset(*workspace_, false);
    report = RunOptimization(controls_.options(), *workspace_, *working_folder_, readout_, prompts_,
                             controls_, outputs);
  }
  written_ = outputs.written();
  unchanged_ = outputs.unchanged();
  settle_outputs(into, "optimize", folder_name, written_);
  return report;
}

bool Session::borders_alone() const {
  return controls_.options().sgb_border &&
         (!controls_.enabled(Control::kExport) || workspace_->tileset_name.empty());
}

bool Session::no_borders(std::string_view run) {
  if (!BorderFiles(*working_folder_).empty()) return false;
  prompts_.message_box(kCouldNotOpen,
                       Format("nothing for %s: the folder holds no border (NAME.border, which "
                              "import --sgb-border makes) and no one tileset",
                              std::string(run).c_str()));
  return true;
}

std::vector<std::string> Session::files_read(bool optimized) const {
  std::vector<std::string> files;
  if (!borders_alone()) files = MapsAndTileset(*workspace_, optimized);
  if (controls_.options().sgb_border) {
    for (std::string& border : BorderFiles(*working_folder_)) files.push_back(std::move(border));
  }
  return files;
}

bool Session::export_run() {
  if (!working_folder_) return false;
  // A folder's borders belong to no tileset: they are exported where there is none.
  const bool alone = borders_alone();
  if (!controls_.enabled(Control::kExport) && !alone) return false;
  if (alone ? no_borders("Export") : no_tileset("Export")) return true;
  warnings_.clear();
  // Said, rather than an empty exported/ made in silence.
  if (NothingToExport(controls_.options())) {
    prompts_.message_box(kNothingToExport, kNothingToExportText);
    return true;
  }
  const Folder into = outputs_view(kExportedFolder);
  const std::string folder_name = into.outputs_name(kExportedFolder);
  const std::optional<FolderLock> lock = lock_outputs(into, folder_name, TextArea::kExport);
  RunOutputs outputs(into, prompts_);
  read_ = files_read(false);
  // A run of the borders alone turns on no button the scan left off.
  Controls kept = controls_;
  ExportRun(controls_.options(), *workspace_, *working_folder_, readout_, prompts_,
            alone ? kept : controls_, outputs, &warnings_);
  written_ = outputs.written();
  unchanged_ = outputs.unchanged();
  settle_outputs(into, "export", folder_name, written_);
  // The window shows what the run warns of where the run's texts show, under its last one.
  if (!warnings_.empty()) {
    std::string text(kExportReadout);
    for (const std::string& warning : warnings_) text += "\r\nwarning: " + warning;
    readout_.set_text(TextArea::kExport, text);
  }
  return true;
}

ImportReport Session::import_pictures(const ImportRequest& request) {
  return RunImport(request, readout_, prompts_);
}

ImportReport Session::import_into_working_folder(std::vector<std::string> pictures) {
  if (!working_folder_) return {};
  ImportRequest request;
  request.pictures = std::move(pictures);
  request.folder = working_folder_->path();
  request.options.hflip_redundancy = controls_.options().hflip_redundancy;
  request.options.vflip_redundancy = controls_.options().vflip_redundancy;
  ImportReport report = import_pictures(request);
  // Refused, the import leaves the folder as the scan found it: its text comes back, rather
  // than the import's last ("choosing the palettes and the tiles...").
  if (!report.written) readout_.set_text(TextArea::kFile, scan_file_text_);
  return report;
}

ImportReport Session::import_sprites_into_working_folder(std::vector<std::string> sheets) {
  if (!working_folder_) return {};
  const std::optional<std::string> answer = prompts_.ask_text(
      kImportSpritesTitle,
      "The frames' size, WxH pixels (and 8x16 after it for sprites of 8x16):", "16x16");
  if (!answer) return {};
  const std::optional<SpriteFrames> frames = ParseSpriteFrames(*answer);
  if (!frames) {
    prompts_.message_box(kImportSpritesTitle,
                         Format("%s: give WxH, W a multiple of 8 and H of the sprites' height, "
                                "each at most 256, and 8x16 after it for sprites of 8x16",
                                Escaped(*answer).c_str()));
    return {};
  }
  ImportRequest request;
  request.pictures = std::move(sheets);
  request.folder = JoinPath(working_folder_->path(), kSpritesFolder);
  request.options.tile = frames->sprite;
  request.frame = frames->frame;
  request.options.hflip_redundancy = controls_.options().hflip_redundancy;
  request.options.vflip_redundancy = controls_.options().vflip_redundancy;
  return import_pictures(request);
}

std::optional<PreviewReport> Session::preview(bool optimized, std::uint32_t scale) {
  if (!working_folder_) return std::nullopt;
  // Wherever Export could run there is a tileset to draw; the borders need none.
  const bool alone = borders_alone();
  if (!controls_.enabled(Control::kExport) && !alone) return std::nullopt;
  if (alone ? no_borders("the preview") : no_tileset("the preview")) return PreviewReport{};
  start_preview_outputs();
  read_ = files_read(optimized);
  std::optional<PreviewReport> report =
      alone ? PreviewReport{}
            : RunPreview(optimized, *workspace_, *working_folder_, readout_, *run_outputs_,
                         prompts_, scale, controls_.options().sprites);
  if (report && controls_.options().sgb_border) {
    WriteBorders(*working_folder_, readout_, *run_outputs_, prompts_, *report, scale);
  }
  written_ = run_outputs_->written();
  unchanged_ = run_outputs_->unchanged();
  settle_outputs(*preview_view_, "preview", run_outputs_->folder_name(kPreviewFolder), written_);
  return report;
}

void Session::start_preview_outputs() {
  preview_lock_.reset();
  run_outputs_.reset();
  preview_view_ = outputs_view(kPreviewFolder);
  run_outputs_ = std::make_unique<RunOutputs>(*preview_view_, prompts_);
  preview_lock_ =
      lock_outputs(*preview_view_, run_outputs_->folder_name(kPreviewFolder), TextArea::kExport);
}

namespace {

// The folder's copies in scratch optimized with the boxes choose sets, then the optimized
// folder scanned and exported with exporting: the folder whose exported/ holds them, or
// nothing. Their texts concern the scratch folder, no folder of the user's: shown nowhere.
std::optional<Folder> OptimizeThenExport(const Folder& scratch,
                                         const std::function<void(Controls&)>& choose,
                                         const Options& exporting, Prompts& prompts) {
  SilentReadout unseen;
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  ScanResult scan = ScanFolder(scratch.path(), *ws, controls, unseen, prompts, {});
  if (!scan.folder || !controls.enabled(Control::kOptimize)) return std::nullopt;
  choose(controls);
  const OptimizationReport optimized =
      RunOptimization(controls.options(), *ws, *scan.folder, unseen, prompts, controls);
  if (optimized.too_many_tiles) return std::nullopt;
  std::optional<Folder> outputs = scratch.enter("optimized");
  if (!outputs) return std::nullopt;
  auto converted = std::make_unique<Workspace>();
  Controls after = Controls::AtStart();
  ScanResult rescan = ScanFolder(outputs->path(), *converted, after, unseen, prompts, {});
  if (!rescan.folder) return std::nullopt;
  ExportRun(exporting, *converted, *rescan.folder, unseen, prompts, after);
  return rescan.folder;
}

// What the device check proves: with the conversion to the original Game Boy's format ticked,
// that device (the maps converted as Optimize converts them with the boxes as they stand,
// then their 8-bit exports with the +$80 box's numbers); else the Game Boy Color, from the
// packed exports when the compact boxes are ticked.
DeviceTarget TargetOf(const Controls& controls) {
  const auto ticked = [&controls](Control id) {
    return controls.enabled(id) && controls.checked(id);
  };
  DeviceTarget target;
  if (ticked(Control::kConvertToGameboyFormat)) {
    target = {DeviceModel::kOriginal, controls.checked(Control::kAdd80ToTileNumbers)};
  } else {
    target.packed_tiles = ticked(Control::kCompactTileset);
    target.packed_maps = ticked(Control::kCompactMaps);
    target.pack = controls.options().pack;
  }
  target.sprites = controls.options().sprites;
  return target;
}

}  // namespace

std::optional<Folder> Session::export_borders(const Folder& scratch) {
  // The borders' binary exports alone, of no tileset: the scratch folder holds the borders.
  ScratchPrompts prompts(prompts_);
  Options options;
  options.sgb_border = true;
  const auto none = std::make_unique<Workspace>();
  Controls controls = controls_;
  SilentReadout unseen;
  ExportRun(options, *none, scratch, unseen, prompts, controls);
  return scratch;
}

std::optional<Folder> Session::export_for_device(const Folder& scratch,
                                                 const DeviceTarget& target) {
  // The exports the ROM is made of: binary tileset, palette and 16-bit rows with the
  // attributes apart (packed, 8-bit rows: a byte a cell of each, as video memory takes them),
  // at the default scales, whatever the other boxes say; larger tiles are cut to 8x8 first by
  // the optimizer, with no other option, in the scratch folder.
  ScratchPrompts prompts(prompts_);
  Options options;
  options.export_tileset = options.export_rows = true;
  if (target.model == DeviceModel::kOriginal) {
    options.map_8bit = true;
    options.add_80_to_tile_numbers = target.add_80_to_tile_numbers;
    // The boxes as the user set them: the scratch folder's copies scan as the folder did.
    return OptimizeThenExport(
        scratch, [this](Controls& c) { c = controls_; }, options, prompts);
  }
  if (target.sprites) {
    // The frames' metasprite tables, pivots at their centres, as binary bytes beside the tiles
    // and the palettes, and the routine that places them.
    options.export_palette = options.export_metasprites = true;
    options.export_rows = false;
    Controls controls = controls_;
    SilentReadout unseen;
    ExportRun(options, *workspace_, scratch, unseen, prompts, controls);
    return scratch;
  }
  options.export_palette = options.separate_attributes = true;
  options.compact_tileset = target.packed_tiles;
  options.compact_maps = target.packed_maps;
  options.pack = target.pack;
  // Packed maps as the device takes them into video memory: a byte a cell each, the tile
  // numbers and the attributes.
  options.map_16bit = !target.packed_maps;
  options.map_8bit = target.packed_maps;
  if (workspace_->tile_width == 8 && workspace_->tile_height == 8) {
    Controls controls = controls_;
    SilentReadout unseen;
    ExportRun(options, *workspace_, scratch, unseen, prompts, controls);
    return scratch;
  }
  return OptimizeThenExport(
      scratch, [](Controls& c) { c.tick(Control::kConvertTo8x8); }, options, prompts);
}

std::optional<DeviceReport> Session::check_on_device() {
  if (!working_folder_) return std::nullopt;
  const bool alone = borders_alone();
  if (!controls_.enabled(Control::kExport) && !alone) return std::nullopt;
  if (alone ? no_borders("the device check") : no_tileset("the device check")) {
    return DeviceReport{};
  }
  const DeviceTarget target = TargetOf(controls_);
  const auto export_into = [this, &target](const Folder& scratch) {
    return export_for_device(scratch, target);
  };
  // After a preview, one run with it: a screen never replaces a picture the preview wrote.
  if (!run_outputs_) start_preview_outputs();
  std::optional<DeviceReport> report =
      alone ? DeviceReport{}
            : RunDeviceCheck(*workspace_, *working_folder_, export_into, readout_, *run_outputs_,
                             prompts_, target);
  if (controls_.options().sgb_border) {
    const DeviceReport borders = RunBorderCheck(
        *working_folder_, [this](const Folder& scratch) { return export_borders(scratch); },
        readout_, *run_outputs_, prompts_);
    report->same.insert(report->same.end(), borders.same.begin(), borders.same.end());
    report->differ.insert(report->differ.end(), borders.differ.begin(), borders.differ.end());
  }
  written_ = run_outputs_->written();
  unchanged_ = run_outputs_->unchanged();
  settle_outputs(*preview_view_, "preview", run_outputs_->folder_name(kPreviewFolder), written_);
  return report;
}

namespace {

// Whether name is a plain name of a file in the output folder, no folder and no ".." in it:
// only such a name of a list is ever removed.
bool PlainOutputName(std::string_view name) {
  return !name.empty() && name != "." && name.find("..") == std::string_view::npos &&
         name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

}  // namespace

void Session::settle_outputs(const Folder& outputs, std::string_view run,
                             std::string_view folder_name,
                             const std::vector<std::string>& written) {
  if (!written.empty()) last_outputs_ = outputs.resolve(folder_name);
  // It names the files by their names in the folder, so that it holds however the folder is
  // written (-o).
  const std::string list = OutputsList(folder_name, run);
  std::vector<std::string> listed;
  for (const std::string& path : written) listed.emplace_back(PathName(path));
  // What the earlier list named and this run did not write: removed with prune, else listed
  // on, so that a later run with prune still finds it.
  for (const std::string& name : ReadOutputsList(outputs, list)) {
    if (!PlainOutputName(name)) continue;
    if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
    const std::string path = JoinPath(folder_name, name);
    std::optional<File> standing = outputs.open_for_reading(path);
    if (!standing) continue;  // gone already, or no regular file: nothing to remove
    standing.reset();
    if (!prune_) {
      listed.push_back(name);
    } else if (outputs.remove_output(path)) {
      pruned_.push_back(path);
    }
  }
  // The list, written as every output is; a run that wrote nothing leaves the earlier one.
  if (written.empty()) return;
  std::string text;
  for (const std::string& name : listed) text += name + "\n";
  std::string reason;
  std::optional<OutputFile> out = outputs.create_output(list, &reason);
  // A short write fails the commit, which then holds the system's reason.
  if (out) out->file().write_at(0, text.data(), text.size());
  if (out && out->commit()) return;
  // A list that stays as it was misleads the next --prune: said as every output's failure.
  prompts_.message_box(kCouldNotWrite, WithReason(Escaped(list), out ? out->failure() : reason));
}

std::optional<std::string> Session::optimized_folder() const {
  if (!working_folder_) return std::nullopt;
  const std::optional<Folder> optimized = working_folder_->enter(kOptimizedFolder);
  if (!optimized) return std::nullopt;
  return optimized->path();
}

SurveyReport Session::fitterize() {
  if (!working_folder_) return {};
  return RunFitterizer(*working_folder_, fitterizer_table_, readout_, prompts_);
}

bool Session::press(Control button) {
  switch (button) {
    case Control::kOptimize:
      optimize();
      return true;
    case Control::kExport:
      export_run();
      return true;
    case Control::kFitterizer:
      fitterize();
      return true;
    default:
      return false;
  }
}

bool Session::set_working_folder(std::string_view path) {
  std::optional<Folder> folder = Folder::Open(path);
  if (!folder) return false;
  run_outputs_.reset();
  preview_lock_.reset();
  preview_view_.reset();
  working_folder_ = std::move(folder);
  return true;
}

}  // namespace pixolan
