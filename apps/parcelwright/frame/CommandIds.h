#pragma once

// Command identifiers: the identity of every menu entry and keyboard shortcut.
enum CommandId : int {
  Command_None = 0,
  Command_BuildArchive = 302,
  Command_TestArchive = 303,
  Command_ExtractArchive = 304,
  Command_MakeProject = 308,
  Command_MakeInstallerPackage = 312,
  Command_AddFolder = 323,
  Command_Delete = 325,
  Command_AddFiles = 326,
  Command_TreeNewTOC = 505,
  Command_EditTOC = 506,
  Command_NewTOC = 510,
  Command_ArchiveInfo = 516,
  Command_RefreshFiles = 546,
  Command_AddNewFiles = 547,
  Command_StorageMenu = 559,  // the submenu that holds the four below
  Command_StorageByRules = 560,
  Command_StorageStore = 561,  // then Compress Stream and Compress Buffer: 561 + storage type
  Command_StorageStreamCompress = 562,
  Command_StorageBufferCompress = 563,
  Command_FileNew = 57600,
  Command_FileOpen = 57601,
  Command_FileClose = 57602,
  Command_FileSave = 57603,
  Command_FileSaveAs = 57604,
  Command_FileRecent1 = 57616,  // the six recent-file entries follow it
  Command_AppAbout = 57664,
  Command_AppExit = 57665,
};

inline constexpr int kRecentFileCommands = 6;
