#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The frame's client area: holds the document's pane, and while there is none
// paints its background with a two-pixel sunken border.
class FrameClientArea : public QWidget {
  Q_OBJECT

 public:
  explicit FrameClientArea(QWidget* parent = nullptr);

  void SetBackground(const QColor& colour);

  QWidget* GetPane() const { return m_pane; }
  void SetPane(QWidget* pane);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> m_pane;
  QColor m_background;
};
