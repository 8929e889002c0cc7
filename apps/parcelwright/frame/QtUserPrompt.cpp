/*
 * Asks the user's questions through Qt and turns the results back into the program's own answers
 * and paths. Filter strings in the "name|patterns|" form are converted for Qt, and both
 * single-file choosers share RunFileDialog. File and folder choosers take their first folder from
 * StartFolder and store the folder of a successful choice in m_lastFolder for the next one. A
 * cancelled choice returns false and leaves the caller's path and the remembered folder unchanged.
 */
#include "frame/QtUserPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "host/FileSystem.h"
#include "host/HostPath.h"

namespace {

// "Archive (*.big)|*.big|" becomes "Archive (*.big)": Qt reads the patterns from the
// parentheses and wants them separated by spaces.
QStringList ToQtFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  // Parts come in pairs of name and patterns. The bound i + 1 drops a last name without patterns,
  // and skipping empty parts has already removed what the closing bars leave.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    const qsizetype paren = name.indexOf(QLatin1String(" ("));
    // The name loses its own parenthesis because the patterns are appended again from the second
    // part: "Archive (*.big)|*.big;*.dat|" gives "Archive (*.big *.dat)".
    if (paren >= 0) name.truncate(paren);
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
  }
  return filters;
}

// "big" for "Archive (*.big)|*.big||": the extension a saved name gets when it has none,
// so the dialog also asks before replacing a file of that full name.
QString DefaultSuffix(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|', Qt::SkipEmptyParts);
  if (parts.size() < 2) return {};
  const QString pattern = parts[1].split(u';').first().trimmed();
  // Only a plain extension will do. "*.*" has a second star at index 2 and gives no suffix, while
  // "*.tar.gz" gives "tar.gz". Of several patterns, the first one counts.
  if (!pattern.startsWith(QLatin1String("*.")) || pattern.indexOf(u'*', 1) >= 0) return {};
  return pattern.mid(2);
}

// A busy cursor must not hide that the program now waits for the user.
class NormalCursor {
 public:
  // Qt keeps override cursors on a stack, so the destructor brings back whatever busy cursor was
  // set before. Each object must be a local that lives as long as its dialog.
  NormalCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
};

// A file dialog that refuses a chosen file before it asks about replacing it.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(const QString& caption, const QString& folder, const UserPrompt::Refusal& refusal,
                    UserPrompt& prompt)
      : QFileDialog(QApplication::activeWindow(), caption, folder), m_refusal(refusal), m_prompt(prompt) {}

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder skips the refusal, since accepting one in a file dialog means opening it and not
    // choosing it.
    if (m_refusal && !files.isEmpty() && !host::IsFolder(files.first().toStdString())) {
      const std::string text = m_refusal(files.first().toStdString());
      if (!text.empty()) {
        m_prompt.MessageBox(text, {}, UserPrompt::Buttons_Ok);
        // Returning without the base call keeps the dialog open. The base accept, which asks about
        // replacing a file, is reached only when there is no objection.
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  // Held by reference, so the refusal must outlive the dialog. RunFileDialog's parameter does,
  // even for the temporary that ChooseFile passes.
  const UserPrompt::Refusal& m_refusal;
  UserPrompt& m_prompt;
};

}  // namespace

QtUserPrompt::QtUserPrompt(std::string title) : m_title(std::move(title)) {}

UserPrompt::Answer QtUserPrompt::MessageBox(const std::string& text, const std::string& caption, Buttons buttons) {
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::Warning;
  switch (buttons) {
    case Buttons_Ok:
      break;
    case Buttons_OkCancel:
      standard = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons_YesNo:
      standard = QMessageBox::Yes | QMessageBox::No;
      icon = QMessageBox::Question;
      break;
    case Buttons_YesNoCancel:
      standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      icon = QMessageBox::Question;
      break;
  }
  // Declared before the box and so destroyed after it: the normal cursor stays until the box is
  // gone.
  NormalCursor cursor;
  QMessageBox box(icon, QString::fromStdString(caption.empty() ? m_title : caption), QString::fromStdString(text),
                  standard, QApplication::activeWindow());
  // What the program asks yes or no about cannot be undone.
  if (buttons == Buttons_YesNo) box.setDefaultButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer_Ok;
    case QMessageBox::Yes:
      return Answer_Yes;
    case QMessageBox::No:
      return Answer_No;
    default:
      return Answer_Cancel;
  }
}

bool QtUserPrompt::ChooseFile(const std::string& caption, const std::string& filter, bool forSaving,
                              std::string& path) {
  return RunFileDialog(caption, filter, forSaving, path, {});
}

bool QtUserPrompt::ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                                  const Refusal& refusal) {
  return RunFileDialog(caption, filter, true, path, refusal);
}

// On entry path is the proposal and may be empty, a folder or a file; on success it becomes the
// chosen file.
bool QtUserPrompt::RunFileDialog(const std::string& caption, const std::string& filter, bool forSaving,
                                 std::string& path, const Refusal& refusal) {
  NormalCursor cursor;
  CheckedFileDialog dialog(QString::fromStdString(caption), QString::fromStdString(StartFolder(path)), refusal, *this);
  dialog.setNameFilters(ToQtFilters(filter));
  if (forSaving) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultSuffix(filter));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // A proposed file is split in two: its folder went to the constructor through StartFolder, and
  // its bare name is preselected here. A proposed folder has no name to select.
  if (!path.empty() && !host::IsFolder(path)) dialog.selectFile(QString::fromStdString(std::string(host::NameOf(path))));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().first().toStdString();
  m_lastFolder = host::FolderOf(path);
  return true;
}

bool QtUserPrompt::ChooseFiles(const std::string& caption, const std::string& filter, const std::string& folder,
                               std::vector<std::string>& paths) {
  NormalCursor cursor;
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(caption),
                     QString::fromStdString(StartFolder(folder)));
  dialog.setNameFilters(ToQtFilters(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // Keeps the path of a symbolic link as the user chose it, not that of its target.
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // Cleared only after a successful choice, so a cancelled dialog leaves the caller's list as it
  // was. The check above ensures that front() has an element.
  paths.clear();
  for (const QString& file : dialog.selectedFiles()) paths.push_back(file.toStdString());
  m_lastFolder = host::FolderOf(paths.front());
  return true;
}

bool QtUserPrompt::ChooseFolder(const std::string& caption, std::string& path) {
  NormalCursor cursor;
  const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(caption),
                                                           QString::fromStdString(StartFolder(path)));
  if (folder.isEmpty()) return false;
  path = folder.toStdString();
  // Here the choice is itself the folder to remember, so no parent is taken.
  m_lastFolder = path;
  return true;
}

std::string QtUserPrompt::StartFolder(const std::string& proposal) const {
  // A proposal that is not an existing folder counts as a file path, even if the file does not
  // exist yet, and its parent folder is used.
  if (!proposal.empty()) return host::IsFolder(proposal) ? proposal : host::FolderOf(proposal);
  if (!m_lastFolder.empty()) return m_lastFolder;
  return QDir::homePath().toStdString();
}
