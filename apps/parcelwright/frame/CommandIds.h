#pragma once

// Command identifiers: the identity of every menu entry and keyboard shortcut.
enum CommandId : int {
  Command_None = 0,
  Command_TestArchive = 303,
  Command_ExtractArchive = 304,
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
