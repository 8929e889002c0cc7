#pragma once

#include <span>

// The program's menus by resource number, as a resource script would hold them.
enum MenuResourceId : int {
  Menu_MainFrame = 201,  // the frame's menu bar
  Menu_Archive = 205,    // shown while an archive is open
  Menu_Project = 206,    // shown while an archive project is open
  Menu_FolderContext = 503,  // the project's folder tree
  Menu_FileContext = 504,    // the project's file list
};

// One entry; command 0 is a separator.
struct MenuItemResource {
  int commandId;
  const char* text;
  const char* statusText;
  const char* shortcut;  // in Qt's key sequence syntax, or empty
};

struct PopupResource {
  const char* title;
  std::span<const MenuItemResource> items;
};

// The popups of a menu resource (a menu bar has several, a type menu one);
// empty when there is no such resource.
std::span<const PopupResource> FindMenuResource(int menuId);
// The entries of the submenu that an item with this command opens; empty for an
// item that carries out its command.
std::span<const MenuItemResource> FindSubmenuResource(int commandId);
