/*
 * Lays out a one-field form above OK and Cancel and returns the field's text as UTF-8.
 */
#include "projectdoc/ArchiveNameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ArchiveNameDlg::ArchiveNameDlg(const std::string& name, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Edit Archive"));
  // The limit is set before the text, so a longer name passed in is cut just like typed input. It
  // counts UTF-16 units, not bytes: 63 letters "é" come back from GetName as 126 bytes.
  m_name->setMaxLength(kNameLimit);
  m_name->setText(QString::fromStdString(name));
  m_name->setMinimumWidth(240);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Name:"), m_name);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(buttons, &QDialogButtonBox::accepted, this, &ArchiveNameDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ArchiveNameDlg::reject);
}

std::string ArchiveNameDlg::GetName() const { return m_name->text().toStdString(); }
