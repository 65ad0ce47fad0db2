#include "session/context_menu.h"

#include "app/export_choices.h"
#include "app/window_template.h"

namespace pixolan {

namespace {

MenuEntry Action(MenuAction action, std::string_view caption, bool enabled = true) {
  MenuEntry entry;
  entry.action = action;
  entry.caption = caption;
  entry.enabled = enabled;
  return entry;
}

// The template has no room for the text syntax: it is chosen here, for this run of the
// program only, as every setting. Binary Format writes no text: no syntax to choose then.
MenuEntry SyntaxMenu(const Options& options) {
  MenuEntry menu = Action(MenuAction::kSubmenu, kSyntaxMenuCaption);
  for (const SyntaxEntry& e : SyntaxEntries()) {
    MenuEntry entry = Action(MenuAction::kSyntax, e.caption, SyntaxChoosable(options));
    entry.checkable = true;
    entry.checked = options.text_syntax == e.syntax;
    entry.value = static_cast<int>(e.syntax);
    menu.entries.push_back(entry);
  }
  return menu;
}

// The choices of a game's own layout, as the command line's flags of the same names.
MenuEntry ExportChoicesMenu(const Options& options) {
  MenuEntry menu = Action(MenuAction::kSubmenu, kExportChoicesMenuCaption);
  for (const ExportChoiceEntry& e : ExportChoiceEntries()) {
    MenuEntry entry = Action(MenuAction::kExportChoice, e.caption);
    entry.checkable = e.question.empty();
    entry.checked = entry.checkable && ChoiceOn(options, e.choice);
    entry.value = static_cast<int>(e.choice);
    menu.entries.push_back(entry);
  }
  return menu;
}

}  // namespace

std::vector<MenuEntry> ContextMenuOf(const Session& session) {
  const Options& options = session.controls().options();
  return {
      SyntaxMenu(options),
      ExportChoicesMenu(options),
      Action(MenuAction::kSeparator, ""),
      // What a user does next with the outputs; the previews wherever Export could run.
      Action(MenuAction::kOpenOutputFolder, kOpenOutputFolderCaption,
             session.last_outputs().has_value()),
      Action(MenuAction::kPreview, kPreviewEntryCaption,
             session.controls().enabled(Control::kExport)),
      Action(MenuAction::kImportPicture, kImportPictureCaption,
             session.working_folder().has_value()),
      Action(MenuAction::kImportSprites, kImportSpritesCaption,
             session.working_folder().has_value()),
      Action(MenuAction::kScanOptimized, kScanOptimizedCaption,
             session.optimized_folder().has_value()),
      Action(MenuAction::kSeparator, ""),
      Action(MenuAction::kWhatsThis, "What's &This?\tShift+F1"),
      Action(MenuAction::kAbout, kAboutEntryCaption),
  };
}

bool ChooseInSession(Session& session, const MenuEntry& entry, Prompts& prompts) {
  switch (entry.action) {
    case MenuAction::kSyntax:
      session.controls().set_text_syntax(static_cast<TextSyntax>(entry.value));
      return true;
    case MenuAction::kExportChoice:
      ChooseInMenu(session.controls(), static_cast<ExportChoice>(entry.value), prompts);
      return true;
    default:
      return false;
  }
}

}  // namespace pixolan
