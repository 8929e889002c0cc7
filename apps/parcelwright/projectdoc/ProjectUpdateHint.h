#pragma once

// The updates a project document sends its views.
enum ProjectUpdateHint : int {
  Hint_InitialUpdate = 0,  // as Hint_RebuildTree
  Hint_RebuildTree = 1000,  // the model changed
  Hint_ShowFolder = 1002,   // with a FolderInfo: select that folder and list it
  Hint_ClearFileList = 1003,
};
