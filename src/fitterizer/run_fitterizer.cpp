/*
 * Plans which files share a ROM bank and writes the plan as text. RunFitterizer surveys the folder
 * tree into the table, sorts it in place, then has BankList turn it into the list's text. The
 * caller's table is emptied first and is left sorted. The sort must come before BankList, which
 * looks only forward from each file.
 */
#include "fitterizer/run_fitterizer.h"

#include <utility>
#include <vector>

#include "app/run_outputs.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::string_view kBankListName = "bank_list.txt";

// The exchange sort of the bank plan: each position takes every larger size that follows it,
// in turn. Among equal sizes the order is this sequence's, not always the order found.
void SortLargestFirst(FitterizerTable& table, Readout& readout) {
  auto& e = table.entries;
  // Writing o + 1 on the left keeps an empty table from wrapping size() - 1 round.
  for (std::size_t o = 0; o + 1 < e.size(); ++o) {
    for (std::size_t j = o + 1; j < e.size(); ++j) {
      // Sizes 5 (a), 5 (b), 9 become 9, 5 (b), 5 (a): the swap carries a behind b.
      if (e[j].size > e[o].size) std::swap(e[j], e[o]);
    }
    readout.step();
  }
}

}  // namespace

// The first unplaced file opens a bank and later ones join while they fit. Sizes 10000, 9000,
// 6000, 384 give 10000 + 6000 + 384 = 16384, exactly full, then 9000 alone.
std::string BankList(const FitterizerTable& table, Readout& readout) {
  const auto& e = table.entries;
  std::vector<bool> placed(e.size(), false);
  std::string text;
  std::uint32_t bank = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    std::vector<bool> member(e.size(), false);
    std::uint64_t total = 0;
    if (!placed[i] && e[i].size <= kBankSize) {
      member[i] = true;
      total = e[i].size;
      for (std::size_t k = i + 1; k < e.size(); ++k) {
        if (!placed[k] && total + e[k].size <= kBankSize) {
          member[k] = true;
          total += e[k].size;
        }
      }
    }
    // Zero when file i is already placed, exceeds a bank or is empty; no heading is written and no
    // bank number used up.
    if (total > 0) {
      text += ";" + std::string(81, '*') + "\r\n";
      text += Format("bank: %s size: %s\r\n", FormatHexWord(bank).c_str(),
                     FormatHexWord(total).c_str());
      for (std::size_t k = i; k < e.size(); ++k) {
        if (!member[k]) continue;
        text += Format("\t%s ; %s\r\n", e[k].path.c_str(), FormatHexWord(e[k].size).c_str());
        placed[k] = true;
      }
      ++bank;
    }
    readout.step();
  }
  return text;
}

SurveyReport RunFitterizer(const Folder& folder, FitterizerTable& table, Readout& readout,
                           Prompts& prompts) {
  table.entries.clear();
  SurveyReport report;
  SurveyFolder(folder, "", table, readout, report);
  for (const LeftOut& file : report.left_out) prompts.message_box(file.caption, file.text);
  readout.set_range(ProgressRange(table.entries.size()));
  readout.set_position(0);
  readout.set_text(TextArea::kOptimization, "fitterizing: sorting");
  SortLargestFirst(table, readout);

  // A bank_list.txt that is a link or a folder is refused: the list never goes through it.
  RunOutputs outputs(folder, prompts);
  std::optional<OutputFile> list = outputs.create(std::string(kBankListName), kBankListName);
  // The plan is not built without an output, but the caller still gets the survey's report.
  if (!list) {
    readout.set_position(0);
    return report;
  }
  readout.set_text(TextArea::kOptimization, "fitterizing: organizing");
  readout.set_position(0);
  const std::string text = BankList(table, readout);
  list->file().write_at(0, text.data(), text.size());
  outputs.finish(*list, kBankListName);
  readout.set_text(TextArea::kOptimization, "fitterizing: complete");
  readout.set_position(0);
  return report;
}

}  // namespace pixolan
