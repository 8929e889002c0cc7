/*
 * Lets the user edit an ordered list of storage rules as table rows and gives the edited list back
 * only once every row passes the checks. The table holds the working state: text cells for the
 * wildcard and sizes, a combo box for the storage. m_rules keeps the list passed in until OK
 * succeeds. Rules enter the table through InsertRow and come back through ReadRow, which also
 * reports what is wrong with a row. Code that changes the rows finishes with UpdateButtons,
 * because the row count can change without the current cell changing.
 */
#include "projectdoc/StorageRulesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <limits>
#include <string>

#include "filesystem/ArchiveFormat.h"
#include "frame/Application.h"
#include "project/UserPrompt.h"

namespace {

constexpr char kExplanation[] =
    "Rules are tried from the top: the first that matches a file's name (or its path, for a wildcard "
    "with a folder) and size decides how it is stored. Sizes are in bytes and include their bounds; an "
    "empty size sets no bound. A file that no rule matches is compressed as a stream.";

// Any negative size shows as an empty cell, so a bound of -5 would be read back as -1.
QString SizeText(int32_t size) { return size < 0 ? QString() : QString::number(size); }

// A size typed into the table: empty for no bound (-1), else a whole number of bytes.
bool ParseSize(const QString& typed, int32_t& size) {
  // Blanks around the number are dropped, so a cell holding only spaces counts as empty.
  const std::string text = typed.trimmed().toStdString();
  if (text.empty()) {
    size = -1;
    return true;
  }
  // Parsing into 64 bits lets 2147483648 be read and then refused as too large for int32_t. The
  // end check refuses "10k", where parsing stops at the k, and the sign check refuses "-1". On
  // failure size keeps its old value.
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  size = static_cast<int32_t>(value);
  return true;
}

// Row 0 is "Rule 1", which matches the numbers the table shows in its row header.
std::string RuleName(int row) { return "Rule " + std::to_string(row + 1); }

}  // namespace

StorageRulesDlg::StorageRulesDlg(const std::vector<StorageRule>& rules, QWidget* parent)
    : QDialog(parent),
      m_table(new QTableWidget(0, Column_Count, this)),
      m_add(new QPushButton(QStringLiteral("&Add"), this)),
      m_remove(new QPushButton(QStringLiteral("&Remove"), this)),
      m_up(new QPushButton(QStringLiteral("Move &Up"), this)),
      m_down(new QPushButton(QStringLiteral("Move &Down"), this)),
      m_defaults(new QPushButton(QStringLiteral("De&faults"), this)),
      m_rules(rules) {
  setWindowTitle(QStringLiteral("Storage Rules"));
  m_table->setHorizontalHeaderLabels(
      {QStringLiteral("Wildcard"), QStringLiteral("Minimum Size"), QStringLiteral("Maximum Size"),
       QStringLiteral("Storage")});
  m_table->verticalHeader()->setSectionsClickable(false);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->horizontalHeader()->setSectionResizeMode(Column_Wildcard, QHeaderView::Stretch);
  for (int column = Column_MinSize; column < Column_Count; ++column)
    m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  m_table->setMinimumSize(520, 220);

  auto* side = new QVBoxLayout;
  // Without this, Enter in the dialog could press one of these buttons instead of OK.
  for (QPushButton* button : {m_add, m_remove, m_up, m_down, m_defaults}) {
    button->setAutoDefault(false);
    side->addWidget(button);
  }
  // Index 2 puts a gap after Add and Remove. That gap then counts as an item itself, so index 5
  // falls between Move Down and Defaults.
  side->insertSpacing(2, 8);
  side->insertSpacing(5, 8);
  side->addStretch(1);
  auto* tableRow = new QHBoxLayout;
  tableRow->addWidget(m_table, 1);
  tableRow->addLayout(side);

  auto* explanation = new QLabel(QString::fromUtf8(kExplanation), this);
  explanation->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tableRow, 1);
  layout->addWidget(explanation);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &StorageRulesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &StorageRulesDlg::reject);
  connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
  connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
  connect(m_defaults, &QPushButton::clicked, this, [this] { ShowRules(StorageRule::DefaultRules()); });
  connect(m_table, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });

  // The signals are connected by now. ShowRules leaves the row buttons disabled while no row is
  // current, and choosing the first cell then refreshes them through currentCellChanged.
  ShowRules(rules);
  if (m_table->rowCount() > 0) m_table->setCurrentCell(0, Column_Wildcard);
  m_table->setFocus();
}

QComboBox* StorageRulesDlg::GetStorageBox(int row) const {
  return qobject_cast<QComboBox*>(m_table->cellWidget(row, Column_Storage));
}

// Replaces all rows, unsaved edits included. Defaults comes through here too, so m_rules is
// untouched and Cancel still drops the change.
void StorageRulesDlg::ShowRules(const std::vector<StorageRule>& rules) {
  m_table->setRowCount(0);
  for (const StorageRule& rule : rules) InsertRow(m_table->rowCount(), rule);
  UpdateButtons();
}

// Fills every column of the new row, because RowRule and OnMove use the cells and the box without
// checking for null.
void StorageRulesDlg::InsertRow(int row, const StorageRule& rule) {
  m_table->insertRow(row);
  m_table->setItem(row, Column_Wildcard, new QTableWidgetItem(QString::fromStdString(rule.m_wildcard)));
  for (const auto& [column, size] : {std::pair{Column_MinSize, rule.m_minSize}, {Column_MaxSize, rule.m_maxSize}}) {
    auto* item = new QTableWidgetItem(SizeText(size));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setItem(row, column, item);
  }
  auto* storage = new QComboBox(m_table);
  // The types are added in number order, so the index of the box is the storage number itself.
  for (uint8_t type = 0; type < kCompressionTypeCount; ++type) storage->addItem(QString::fromUtf8(CompressionTypeText(type)));
  // A number beyond the listed types leaves nothing selected and an index of -1, which ReadRow
  // refuses.
  storage->setCurrentIndex(rule.m_storage);
  m_table->setCellWidget(row, Column_Storage, storage);
}

// Reads a row without judging it: the results of ParseSize are ignored, so a size that does not
// parse keeps the value a new StorageRule has. ReadRow parses the sizes again to find such cells.
StorageRule StorageRulesDlg::RowRule(int row) const {
  StorageRule rule;
  rule.m_wildcard = m_table->item(row, Column_Wildcard)->text().trimmed().toStdString();
  ParseSize(m_table->item(row, Column_MinSize)->text(), rule.m_minSize);
  ParseSize(m_table->item(row, Column_MaxSize)->text(), rule.m_maxSize);
  rule.m_storage = GetStorageBox(row)->currentIndex();
  return rule;
}

// Only the first problem is reported, and the column set with it decides where the cursor goes.
// The size comparison needs both bounds: 100 to 50 is refused, 100 to 100 fits files of exactly
// 100 bytes, and 100 with no maximum passes.
bool StorageRulesDlg::ReadRow(int row, StorageRule& rule) {
  rule = RowRule(row);
  std::string problem;
  int column = Column_Wildcard;
  if (rule.m_wildcard.empty()) {
    problem = RuleName(row) + " has no wildcard.";
  } else if (!ParseSize(m_table->item(row, Column_MinSize)->text(), rule.m_minSize)) {
    problem = RuleName(row) + ": the minimum size must be a whole number of bytes, or empty for no bound.";
    column = Column_MinSize;
  } else if (!ParseSize(m_table->item(row, Column_MaxSize)->text(), rule.m_maxSize)) {
    problem = RuleName(row) + ": the maximum size must be a whole number of bytes, or empty for no bound.";
    column = Column_MaxSize;
  } else if (rule.m_minSize >= 0 && rule.m_maxSize >= 0 && rule.m_minSize > rule.m_maxSize) {
    problem = RuleName(row) + " applies to no file: its minimum size is larger than its maximum size.";
    column = Column_MinSize;
  } else if (rule.m_storage < 0) {
    // A project file may hold a storage number that is none of the three.
    problem = RuleName(row) + " has no storage chosen.";
    column = Column_Storage;
  }
  if (problem.empty()) return true;
  Application::Instance()->Prompt().MessageBox(problem, {}, UserPrompt::Buttons_Ok);
  m_table->setCurrentCell(row, column);
  m_table->setFocus();
  return false;
}

void StorageRulesDlg::accept() {
  // Rows are collected in a local list, so a bad row leaves m_rules unchanged and the dialog open.
  // An empty table is accepted as an empty list.
  std::vector<StorageRule> rules(static_cast<size_t>(m_table->rowCount()));
  for (int row = 0; row < m_table->rowCount(); ++row) {
    if (!ReadRow(row, rules[static_cast<size_t>(row)])) return;
  }
  m_rules = std::move(rules);
  QDialog::accept();
}

void StorageRulesDlg::OnAdd() {
  // Below the current rule, where the user is looking; a new rule stores everything
  // until it is told otherwise, so it changes nothing unnoticed about compression.
  const int row = m_table->currentRow() + 1;
  // With no current row, currentRow() is -1 and the rule goes in at row 0.
  InsertRow(row, {"*.*", -1, -1, FCT_Store});
  m_table->setCurrentCell(row, Column_Wildcard);
  m_table->editItem(m_table->item(row, Column_Wildcard));
  UpdateButtons();
}

void StorageRulesDlg::OnRemove() {
  const int row = m_table->currentRow();
  if (row < 0) return;
  m_table->removeRow(row);
  // The rule that moves up into the gap becomes current, or the new last one if the last was
  // removed: of three rows, removing row 2 selects min(2, 1) = 1.
  if (m_table->rowCount() > 0) m_table->setCurrentCell(std::min(row, m_table->rowCount() - 1), Column_Wildcard);
  UpdateButtons();
}

void StorageRulesDlg::OnMove(int offset) {
  const int row = m_table->currentRow();
  const int target = row + offset;
  if (row < 0 || target < 0 || target >= m_table->rowCount()) return;
  // The rows swap what they hold, typed texts included, checked or not.
  for (int column = Column_Wildcard; column < Column_Storage; ++column) {
    const QString text = m_table->item(row, column)->text();
    m_table->item(row, column)->setText(m_table->item(target, column)->text());
    m_table->item(target, column)->setText(text);
  }
  // Only the indexes are swapped, an unset -1 included. The boxes stay in their rows, since the
  // table deletes a cell widget that is replaced.
  const int storage = GetStorageBox(row)->currentIndex();
  GetStorageBox(row)->setCurrentIndex(GetStorageBox(target)->currentIndex());
  GetStorageBox(target)->setCurrentIndex(storage);
  // The selection follows the moved rule, so repeated clicks carry the same rule further.
  m_table->setCurrentCell(target, m_table->currentColumn());
  UpdateButtons();
}

// The first row cannot move up nor the last down, so with a single current row only Remove is
// enabled among these three.
void StorageRulesDlg::UpdateButtons() {
  const int row = m_table->currentRow();
  m_remove->setEnabled(row >= 0);
  m_up->setEnabled(row > 0);
  m_down->setEnabled(row >= 0 && row + 1 < m_table->rowCount());
}
