#pragma once

#include <string>
#include <vector>

#include "AppTest.h"
#include "ModalScript.h"
#include "projectdoc/TOCDlg.h"

class ArchiveFileCtrl;
class ArchiveFolderCtrl;
class CreateArchiveDoc;
class ProjectCtrl;
class QTreeWidgetItem;

// The packager started with a pipeline, for work on archive projects through their
// windows. Dialogs are answered by m_script, questions by m_prompt.
class ProjectTest : public AppTest {
 protected:
  void SetUp() override;

  // File New, "Create Archive", the archive name, then the TOC dialog with fields.
  CreateArchiveDoc& NewProject(const std::string& name, const TOCFields& fields);
  // The steps of the New TOC dialog: fields typed, the TOC left empty, then OK.
  void ScriptTOCDialog(const TOCFields& fields);

  CreateArchiveDoc* Doc() const;
  ArchiveFolderCtrl& Tree() const;
  ArchiveFileCtrl& List() const;

  // Right-clicks the item (empty space when none) and chooses the command.
  void ContextCommand(ProjectCtrl& ctrl, QTreeWidgetItem* item, int command);
  // The tree as "label [image]" lines indented by depth, "*" marking the selection.
  std::string TreeText() const;
  // The list's rows as "name|size|type|storage|image".
  std::vector<std::string> ListRows() const;
  QTreeWidgetItem* TreeItem(const std::string& folderPath) const;
  QTreeWidgetItem* ListRow(const std::string& name) const;
  QTreeWidgetItem* SelectedTreeItem() const;

  ModalScript m_script;
};
