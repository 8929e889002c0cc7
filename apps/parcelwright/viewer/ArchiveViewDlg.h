#pragma once

#include <QWidget>
#include <string>

class QLabel;

// The statistics panel below the archive's tree: a group "Archive Stats" around
// one text.
class ArchiveViewDlg : public QWidget {
  Q_OBJECT

 public:
  explicit ArchiveViewDlg(QWidget* parent = nullptr);

  void SetStatsText(const std::string& text);
  std::string GetStatsText() const;

 private:
  QLabel* m_stats;
};
