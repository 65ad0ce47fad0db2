#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/batch_export_choice.h"
#include "app/sample_options.h"

namespace pixolan {

// The caption of the message box that names a file that could not be opened or created.
inline constexpr std::string_view kCouldNotOpen = "could not open";
// The caption of the message box that names an output that could not be written in full, and
// why; the earlier output of that name is left as it was.
inline constexpr std::string_view kCouldNotWrite = "could not write";
// The caption of the message box that names a file whose reading failed part way (an I/O
// error): nothing is written from it.
inline constexpr std::string_view kCouldNotRead = "could not read";
// The caption of the message box that names a file left out of a run because its name holds a
// control character: no label or text line may carry one.
inline constexpr std::string_view kInvalidFileName = "invalid file name";
// The caption of the message box that names a file left out because it holds more records
// than any file of the tile designer or the map builder comes near.
inline constexpr std::string_view kTooManyRecordsCaption = "too many records";
// The caption of the message box that names an input which claims more than it holds; what it
// lacks is exported as the box says, so that the user knows the output is not what the file
// promised.
inline constexpr std::string_view kIncompleteFile = "incomplete file";
// The caption of the message box that names a map the optimizer copies unchanged because its
// rewritten form would not fit the sizes of its file format.
inline constexpr std::string_view kMapTooLarge = "map too large";

// A message's text for a path and the system's reason, "PATH: REASON"; the path alone when
// there is no reason.
inline std::string WithReason(std::string_view path, std::string_view reason) {
  std::string text(path);
  if (!reason.empty()) text.append(": ").append(reason);
  return text;
}

// Every question the system asks the user and every message box it shows. The core never
// shows anything itself: the window, the command line and the tests each supply their own.
struct Prompts {
  virtual ~Prompts() = default;
  // A modal message box with an OK button alone.
  virtual void message_box(std::string_view caption, std::string_view text) = 0;
  // The "Export Multiple Tilesets?" dialog; Cancel answers with both boxes off.
  virtual BatchExportChoice ask_batch_export() = 0;
  // The "Export Wav Files?" dialog; Cancel answers with accepted off.
  virtual SampleOptions ask_sample_options() = 0;
  // A line of text for one of the window's choices, with question above the field and initial
  // in it; nothing when cancelled. Where no one can answer (the command line, whose flags
  // answer instead), nothing.
  virtual std::optional<std::string> ask_text(std::string_view caption, std::string_view question,
                                              std::string_view initial) {
    (void)caption;
    (void)question;
    (void)initial;
    return std::nullopt;
  }
};

}  // namespace pixolan
