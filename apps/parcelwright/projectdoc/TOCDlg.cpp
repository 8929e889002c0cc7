/*
 * Builds the shared form for a table of contents' texts and reads them back as they stand,
 * unchecked. Derived dialogs pass in the starting texts, supply OnBrowse, which runs when Browse
 * is clicked, and can store the chosen folder with SetRootPath.
 */
#include "projectdoc/TOCDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text longer than the limit is cut when it is set, so GetFields can return less than was passed
// in even if nobody typed.
QLineEdit* Field(const std::string& text, int limit, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(limit);
  edit->setText(QString::fromStdString(text));
  return edit;
}

}  // namespace

TOCDlg::TOCDlg(const std::string& caption, const TOCFields& fields, QWidget* parent)
    : QDialog(parent),
      m_name(Field(fields.name, kNameLimit, this)),
      m_alias(Field(fields.alias, kAliasLimit, this)),
      m_root(Field(fields.rootPath, kRootLimit, this)),
      m_browse(new QPushButton(QStringLiteral("Browse..."), this)),
      m_layout(new QVBoxLayout(this)) {
  setWindowTitle(QString::fromStdString(caption));
  m_root->setMinimumWidth(300);
  m_browse->setAutoDefault(false);

  auto* rootRow = new QHBoxLayout;
  rootRow->addWidget(m_root, 1);
  rootRow->addWidget(m_browse);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name:"), m_name);
  form->addRow(QStringLiteral("Alias (Data):"), m_alias);
  form->addRow(QStringLiteral("Root Folder:"), rootRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_layout->addLayout(form);
  m_layout->addWidget(buttons);
  // The dialog is held at its layout's size, so it grows by itself when a derived class adds a
  // widget.
  m_layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(buttons, &QDialogButtonBox::accepted, this, &TOCDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TOCDlg::reject);
  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

TOCFields TOCDlg::GetFields() const {
  return {m_name->text().toStdString(), m_alias->text().toStdString(), m_root->text().toStdString()};
}

// The buttons stay the last item, so the first widget goes in at index 1 and the next at 2, in the
// order of the calls.
void TOCDlg::AddBelowFields(QWidget* widget) { m_layout->insertWidget(m_layout->count() - 1, widget); }

void TOCDlg::SetRootPath(const std::string& path) { m_root->setText(QString::fromStdString(path)); }
