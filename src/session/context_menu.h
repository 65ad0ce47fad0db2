#pragma once

#include <string>
#include <vector>

#include "app/prompts.h"
#include "session/session.h"

namespace pixolan {

// What an entry of the window's context menu does. Both windows draw the menu from
// ContextMenuOf and carry out the entry chosen: the session's own choices through
// ChooseInSession, the window's own (a folder opened, a picture chosen, help) themselves.
enum class MenuAction {
  kSubmenu,
  kSeparator,
  kSyntax,            // value: the TextSyntax
  kExportChoice,      // value: the ExportChoice
  kOpenOutputFolder,  // the folder of the last run's outputs in the file manager
  kPreview,           // the previews drawn, then their folder opened
  kImportPicture,     // pictures chosen and made into the working folder's tileset and maps
  kImportSprites,     // sprite sheets chosen, their frames' size asked, made into sprites/
  kScanOptimized,     // the optimized copies scanned as the working folder
  kWhatsThis,         // the next click asks for the help of the control under it
  kAbout,
};

struct MenuEntry {
  MenuAction action = MenuAction::kSeparator;
  std::string caption;  // with its "&" accelerator
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  int value = 0;
  std::vector<MenuEntry> entries;  // a submenu's
};

// The context menu as it stands for the session: the text syntax, the export choices, what a
// user does next with the outputs, the help and the About box.
std::vector<MenuEntry> ContextMenuOf(const Session& session);

// Carries out an entry that is the session's own: a syntax chosen, an export choice turned
// over or asked for (its questions through prompts). False for the window's own entries.
bool ChooseInSession(Session& session, const MenuEntry& entry, Prompts& prompts);

}  // namespace pixolan
