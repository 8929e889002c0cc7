/*
 * Holds the program's menus as constant tables and looks them up by number. Each item table is
 * wrapped by a popup that gives it a title, and the kMenus rows tie a menu number to its list of
 * popups, which FindMenuResource searches. A submenu is not part of that map: FindSubmenuResource
 * finds its entries from the command of the item that opens it. Popups and rows hold spans over
 * these static arrays, so an item table must be declared before the popup that uses it, and a
 * returned span stays valid for the whole run.
 */
#include "frame/MenuResources.h"

#include "frame/CommandIds.h"

namespace {

// An ampersand marks the letter that follows as the entry's access key, so "E&xit" is chosen with
// x. Separators carry empty strings rather than null pointers.
constexpr MenuItemResource kFileMenu[] = {
    {Command_FileNew, "&New", "Create a new document", "Ctrl+N"},
    {Command_FileOpen, "&Open...", "Open an existing document", "Ctrl+O"},
    {Command_FileClose, "&Close", "Close the document", "Ctrl+W"},
    {Command_FileSave, "&Save", "Save the document", "Ctrl+S"},
    {Command_FileSaveAs, "Save &As...", "Save the document under a new name", ""},
    {0, "", "", ""},
    {Command_FileRecent1, "Recent File", "Open this document", ""},
    {0, "", "", ""},
    {Command_AppExit, "E&xit", "Quit the program", "Ctrl+Q"},
};

constexpr MenuItemResource kHelpMenu[] = {
    {Command_AppAbout, "&About Parcelwright...", "Show the program's version", ""},
};

constexpr PopupResource kMainFrameMenu[] = {
    {"&File", kFileMenu},
    {"&Help", kHelpMenu},
};

// Command_MakeInstallerPackage is also in the project menu. The frame keeps its actions in a map
// by command, so give both entries the same text and status text when changing one.
constexpr MenuItemResource kArchiveMenuItems[] = {
    {Command_TestArchive, "&Test Archive", "Verify the archive's checksums", ""},
    {Command_ExtractArchive, "&Extract Archive", "Extract every file of the archive to a folder", ""},
    {0, "", "", ""},
    {Command_MakeProject, "Make &Project...", "Extract the archive into a folder with a project that builds it again", ""},
    {Command_MakeInstallerPackage, "Make &Installer Package...", "Make a self-extracting installer that carries the archive", ""},
};

constexpr PopupResource kArchiveMenu[] = {
    {"&Archive", kArchiveMenuItems},
};

constexpr MenuItemResource kProjectMenuItems[] = {
    {Command_ArchiveInfo, "&Archive Info", "Edit archive information", ""},
    {Command_NewTOC, "New &TOC", "Create new table of contents in the archive", ""},
    {0, "", "", ""},
    {Command_RefreshFiles, "&Refresh Files", "Refresh files in the archive", ""},
    {Command_AddNewFiles, "Add &New Files", "Add the files below the TOC root folders that the project does not hold", ""},
    {0, "", "", ""},
    {Command_BuildArchive, "&Build Archive", "Build archive from the files", ""},
    {Command_MakeInstallerPackage, "Make &Installer Package...", "Make a self-extracting installer that carries the archive", ""},
};

constexpr PopupResource kProjectMenu[] = {
    {"&Archive", kProjectMenuItems},
};

// The context menu entries leave status text and shortcut empty.
constexpr MenuItemResource kFolderContextItems[] = {
    {Command_TreeNewTOC, "&New TOC", "", ""},
    {Command_EditTOC, "&Edit TOC", "", ""},
    {0, "", "", ""},
    {Command_AddFiles, "&Add Files", "", ""},
    {Command_AddFolder, "Add &Folder", "", ""},
    {Command_AddNewFiles, "Add &New Files", "", ""},
    {0, "", "", ""},
    {Command_Delete, "&Delete", "", ""},
};

constexpr PopupResource kFolderContextMenu[] = {
    {"Folder", kFolderContextItems},
};

// The Command_StorageMenu entry stands for a submenu: FindSubmenuResource returns kStorageItems
// for it, while the other commands in this table get an empty span.
constexpr MenuItemResource kFileContextItems[] = {
    {Command_AddFiles, "&Add Files", "", ""},
    {Command_AddFolder, "Add &Folder", "", ""},
    {0, "", "", ""},
    {Command_StorageMenu, "&Storage", "", ""},
    {0, "", "", ""},
    {Command_Delete, "&Delete", "", ""},
};

// Not wrapped in a PopupResource, because the title comes from the item that opens it.
constexpr MenuItemResource kStorageItems[] = {
    {Command_StorageByRules, "By &Rules", "", ""},
    {Command_StorageStore, "&Store", "", ""},
    {Command_StorageStreamCompress, "Compress S&tream", "", ""},
    {Command_StorageBufferCompress, "Compress &Buffer", "", ""},
};

constexpr PopupResource kFileContextMenu[] = {
    {"File", kFileContextItems},
};

struct MenuResourceEntry {
  int menuId;
  std::span<const PopupResource> popups;
};

// A new menu needs a row here to be found. Keep each number in one row only, since the search
// stops at the first match.
constexpr MenuResourceEntry kMenus[] = {
    {Menu_MainFrame, kMainFrameMenu},
    {Menu_Archive, kArchiveMenu},
    {Menu_Project, kProjectMenu},
    {Menu_FolderContext, kFolderContextMenu},
    {Menu_FileContext, kFileContextMenu},
};

}  // namespace

std::span<const MenuItemResource> FindSubmenuResource(int commandId) {
  if (commandId == Command_StorageMenu) return kStorageItems;
  return {};
}

// For Menu_Project the loop passes the rows for 201 and 205 and returns the one popup of row 206;
// Menu_MainFrame returns two popups.
std::span<const PopupResource> FindMenuResource(int menuId) {
  for (const MenuResourceEntry& entry : kMenus) {
    if (entry.menuId == menuId) return entry.popups;
  }
  // An unknown number gives a span of size 0, so a caller can loop over the result without a
  // check.
  return {};
}
