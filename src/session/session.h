#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/controls.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/scan_folder.h"
#include "files/workspace.h"
#include "fitterizer/run_fitterizer.h"
#include "importer/import_run.h"
#include "optimizer/optimization_run.h"
#include "platform/folder.h"
#include "platform/folder_lock.h"
#include "preview/device_check.h"
#include "preview/preview_run.h"

namespace pixolan {

// Everything one window holds for the life of the program: the working folder, the
// Workspace and the controls. Both front ends drive it; it wires the scan's hand-overs and the
// buttons to the runs.
class Session {
 public:
  // The state at start-up: the controls as the window opens them, the desktop folder as the
  // working folder.
  Session(Readout& readout, Prompts& prompts);

  Controls& controls() { return controls_; }
  const Controls& controls() const { return controls_; }
  const Workspace& workspace() const { return *workspace_; }
  // The working folder; nothing when the desktop folder could not be opened at start-up and
  // no folder has been scanned since.
  const std::optional<Folder>& working_folder() const { return working_folder_; }

  // Browse or a drop: scans the folder at path, which becomes the working folder if it can be
  // entered.
  ScanOutcome scan(std::string_view path);
  // The .gbm files the last scan passed over as no valid map, and why.
  const std::vector<PassedOver>& passed_over() const { return passed_over_; }
  // The files the last run read and the outputs it put in place (those left unchanged among
  // them), by their paths in the working folder: the rule of a Makefile's dependency file.
  const std::vector<std::string>& read() const { return read_; }
  const std::vector<std::string>& written() const { return written_; }
  // The same of the last scan's wave files and their samples.
  const std::vector<std::string>& scan_read() const { return scan_read_; }
  const std::vector<std::string>& scan_written() const { return scan_written_; }
  // How many of written() were left as they stood, their bytes unchanged.
  std::size_t unchanged() const { return unchanged_; }
  // With prune, each run removes the outputs that the earlier run of its kind listed and it did
  // not write (a map removed from the folder leaves its outputs, a wave its sample); pruned()
  // names them, since the last scan.
  void set_prune(bool prune) { prune_ = prune; }
  // The command line's -o DIR: the outputs of every run (Optimize's, Export's, the previews',
  // the scan's waves) go into DIR, shown as written, at path (absolute), instead of the working
  // folder's optimized/, exported/ or preview/.
  void set_output_folder(std::string shown, std::string path) {
    output_folder_ = {std::move(shown), std::move(path)};
  }
  const std::vector<std::string>& pruned() const { return pruned_; }
  // The folder of the last run's outputs (Optimize's, Export's, the previews', the scan's
  // waves), by its absolute path; nothing before any run wrote.
  const std::optional<std::string>& last_outputs() const { return last_outputs_; }
  // The working folder's optimized/, when Optimize has made it: a folder that can be scanned.
  std::optional<std::string> optimized_folder() const;
  // The last export's warnings (the run went on): what the 8-bit form drops of a map, cells
  // naming tiles outside --tile-range, a range past the tileset's end.
  const std::vector<std::string>& warnings() const { return warnings_; }
  // The Optimize button; nothing when the button is not available.
  std::optional<OptimizationReport> optimize();
  // The Export button; false when the button is not available.
  bool export_run();
  // Pictures of the scanned folder's tileset and maps in preview/ (a command of the command
  // line; the window has no control for it); nothing when no valid tileset was found.
  std::optional<PreviewReport> preview(bool optimized, std::uint32_t scale = 0);
  // The command line's import: pictures made into a tileset and maps in a folder, which the
  // scan after it finds.
  ImportReport import_pictures(const ImportRequest& request);
  // The window's import: the pictures into the working folder, mirror images one tile as the
  // redundancy boxes say. Nothing is imported without a working folder.
  ImportReport import_into_working_folder(std::vector<std::string> pictures);
  // The window's import of sprite sheets: the frames' size asked ("16x16", or "16x32 8x16"
  // for sprites of 8x16), then the sheets made into the working folder's sprites/, mirror
  // images one tile as the redundancy boxes say. Nothing when the question is cancelled or its
  // answer refused (a box says what it takes).
  ImportReport import_sprites_into_working_folder(std::vector<std::string> sheets);
  // The device check of the scanned folder's maps (8x8 tiles); nothing when no valid tileset
  // was found.
  std::optional<DeviceReport> check_on_device();
  // The Fitterizer button, on the working folder.
  SurveyReport fitterize();
  // A window's click on one of the buttons that start a run (Optimize, Export, Fitterizer);
  // false, and nothing done, for any other control.
  bool press(Control button);
  // Makes path the working folder without a scan, as the command line's fitterize does; false
  // when it cannot be entered.
  bool set_working_folder(std::string_view path);
  const FitterizerTable& fitterizer_table() const { return fitterizer_table_; }

 private:
  ScanRuns scan_runs(std::optional<FolderLock>& exported_lock);
  // A new run of the previews (the device check after them shares it): its outputs' view of
  // the working folder, their claims, and the lock of their folder.
  void start_preview_outputs();
  // True after a message box when no tileset is named (the batch of several tilesets left
  // none) for the run named run.
  bool no_tileset(std::string_view run);
  // Whether a run does the folder's Super Game Boy borders alone: they are asked for, and
  // there is no tileset (or no button) for the rest.
  bool borders_alone() const;
  // True after a message box when the folder holds no border for the run named run, which
  // does the borders alone.
  bool no_borders(std::string_view run);
  // The files a run on the working folder reads: its tileset and maps (with optimized, their
  // copies in optimized/) but for a run of the borders alone, and its borders when they are
  // asked for.
  std::vector<std::string> files_read(bool optimized) const;
  // Takes the lock of folder's output subfolder sub (made where missing) for a run that reports
  // in area, and removes the temporary outputs that killed runs left there.
  std::optional<FolderLock> lock_outputs(const Folder& folder, std::string_view sub, TextArea area);
  // The exports of the device check made in its scratch folder (a copy of the working
  // folder's sources) for target: the folder whose exported/ holds them, or nothing.
  std::optional<Folder> export_for_device(const Folder& scratch, const DeviceTarget& target);
  // The binary exports of the borders the scratch folder holds, for their device check.
  std::optional<Folder> export_borders(const Folder& scratch);
  // Where the outputs of usual are put elsewhere, if the command line said so.
  std::optional<OutputsElsewhere> elsewhere(std::string_view usual) const;
  // The working folder as the outputs of usual see it: with them elsewhere when so put.
  Folder outputs_view(std::string_view usual) const;

  Readout& readout_;
  Prompts& prompts_;
  Controls controls_;
  std::unique_ptr<Workspace> workspace_;
  std::optional<Folder> working_folder_;
  // The names the last preview's pictures claimed, which its device check shares.
  std::optional<Folder> preview_view_;  // where they go; before them, which refer to it
  std::unique_ptr<RunOutputs> run_outputs_;
  std::optional<FolderLock> preview_lock_;  // held with them
  std::vector<PassedOver> passed_over_;
  std::vector<std::string> read_;
  std::vector<std::string> written_;
  std::vector<std::string> scan_read_;
  std::vector<std::string> scan_written_;
  std::string scan_file_text_;  // the file area's text the last scan left
  std::size_t unchanged_ = 0;
  bool prune_ = false;
  std::optional<std::pair<std::string, std::string>> output_folder_;  // shown, path
  std::vector<std::string> pruned_;
  std::vector<std::string> warnings_;
  std::optional<std::string> last_outputs_;
  // Records the run's outputs in the list of its kind in its output folder (named folder_name
  // in outputs) and, with prune, removes what the earlier list named that the run did not
  // write.
  void settle_outputs(const Folder& outputs, std::string_view run, std::string_view folder_name,
                      const std::vector<std::string>& written);
  FitterizerTable fitterizer_table_;
};

}  // namespace pixolan
