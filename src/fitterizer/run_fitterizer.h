#pragma once

#include "app/prompts.h"
#include "app/readout.h"
#include "fitterizer/fitterizer_table.h"
#include "fitterizer/survey_folder.h"
#include "platform/folder.h"

namespace pixolan {

inline constexpr std::uint64_t kBankSize = 16384;

// The Fitterizer button: surveys the folder tree, sorts the files largest first and fits them
// into 16 KiB ROM banks one bank at a time, first fit, and writes the plan to bank_list.txt in
// the folder. It moves or changes no file but that list.
SurveyReport RunFitterizer(const Folder& folder, FitterizerTable& table, Readout& readout,
                           Prompts& prompts);

// The list's text for a table already sorted, largest first.
std::string BankList(const FitterizerTable& table, Readout& readout);

}  // namespace pixolan
