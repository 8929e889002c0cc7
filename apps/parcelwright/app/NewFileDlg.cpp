/*
 * Offers the creatable document types from one constant table and remembers the type name of the
 * row that was accepted. The table fills the list, and a selected row number then indexes the
 * table again for the description and the type name. The caller reads the chosen type after the
 * dialog has closed.
 */
#include "app/NewFileDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The list shows these entries in this order and rows are used as indexes, so sorting the list or
// adding other items to it would break the match.
constexpr NewFileDlg::NewFileType kNewFileTypes[] = {
    {"Create Archive",
     "Create a custom archive project.  This will let you add as much data to the archive as you like.  Mainly "
     "used in creating Total Conversion Mods.",
     "Create Archive"},
};

}  // namespace

std::span<const NewFileDlg::NewFileType> NewFileDlg::NewFileTypes() { return kNewFileTypes; }

NewFileDlg::NewFileDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)), m_description(new QLabel(this)) {
  setWindowTitle(QStringLiteral("New Mod Package"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const NewFileType& type : kNewFileTypes) m_list->addItem(QString::fromUtf8(type.displayName));
  m_description->setWordWrap(true);
  m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_description->setFrameShape(QFrame::StyledPanel);
  m_description->setMinimumHeight(64);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Mod Package Type"), this));
  layout->addWidget(m_list, 1);
  layout->addWidget(new QLabel(QStringLiteral("Description"), this));
  layout->addWidget(m_description);
  layout->addWidget(buttons);
  resize(360, 300);

  connect(buttons, &QDialogButtonBox::accepted, this, &NewFileDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &NewFileDlg::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &NewFileDlg::ShowDescription);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &NewFileDlg::accept);

  if (m_list->count() > 0) m_list->setCurrentRow(0);
  // Called directly as well, so that the description is set even when no selection signal was
  // sent, as with an empty list.
  ShowDescription();
}

void NewFileDlg::ShowDescription() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // Row -1 stands for no selection and must not reach the table.
  const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
  m_description->setText(row < 0 ? QString() : QString::fromUtf8(kNewFileTypes[row].description));
}

void NewFileDlg::accept() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // Stored before the base class closes the dialog. With nothing selected, m_chosenType keeps its
  // initial empty string.
  if (!selected.isEmpty()) m_chosenType = kNewFileTypes[m_list->row(selected.first())].typeName;
  QDialog::accept();
}
