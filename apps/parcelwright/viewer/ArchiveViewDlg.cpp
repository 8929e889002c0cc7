/*
 * Builds the statistics panel, one selectable label inside a titled group, and passes its text in
 * and out.
 */
#include "viewer/ArchiveViewDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// The label starts without a parent; adding it to the group's layout makes the group its owner.
ArchiveViewDlg::ArchiveViewDlg(QWidget* parent) : QWidget(parent), m_stats(new QLabel) {
  m_stats->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_stats->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // With the size hint ignored, a long text cannot force the panel wider or taller than the view
  // sets it.
  m_stats->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* group = new QGroupBox(QStringLiteral("Archive Stats"), this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(m_stats);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 6);
  layout->addWidget(group);
}

void ArchiveViewDlg::SetStatsText(const std::string& text) { m_stats->setText(QString::fromStdString(text)); }

std::string ArchiveViewDlg::GetStatsText() const { return m_stats->text().toStdString(); }
