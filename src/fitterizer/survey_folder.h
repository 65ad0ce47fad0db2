#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/readout.h"
#include "fitterizer/fitterizer_table.h"
#include "platform/folder.h"

namespace pixolan {

// A file the survey passed over: the caption and text of the message box that names it, since
// a file in no bank makes the list incomplete and the user must know.
struct LeftOut {
  std::string caption;
  std::string text;
  bool operator==(const LeftOut&) const = default;
};

struct SurveyReport {
  std::vector<LeftOut> left_out;
};

// Searches folder (whose path relative to the working folder is prefix, "" for the working
// folder itself) and its subfolders, depth first and subfolders before the folder's own files,
// for .z80 and then .bin files, and appends each with its measured size. Folders whose names
// begin with "." and links to folders are not searched.
void SurveyFolder(const Folder& folder, const std::string& prefix, FitterizerTable& table,
                  Readout& readout, SurveyReport& report);

// The bytes of data an ISAS text file holds, estimated from its db, dw, defb and defw lines.
std::uint64_t MeasureZ80File(File& file);
// The file's length in bytes.
std::uint64_t MeasureBinFile(File& file);

}  // namespace pixolan
