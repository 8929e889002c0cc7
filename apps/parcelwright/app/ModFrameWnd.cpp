/*
 * Sets up the main window and keeps its caption, message pane and saved geometry current. The
 * constructor applies default sizes before the stored geometry, and the destructor stores the
 * geometry again under the same key.
 */
#include "app/ModFrameWnd.h"

#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "app/ApplicationIcon.h"
#include "frame/Document.h"
#include "frame/FrameClientArea.h"
#include "frame/LayoutSettings.h"
#include "frame/MenuResources.h"

namespace {

const QColor kClientBackground(64, 64, 64);
constexpr char kGeometryKey[] = "frame/geometry";

}  // namespace

ModFrameWnd::ModFrameWnd(std::string title)
    : m_title(std::move(title)), m_messagePane(new QLabel(QString::fromUtf8(kIdleMessage))) {
  LoadMenuBar(Menu_MainFrame);
  // The label is created without a parent; the status bar takes ownership of it here.
  statusBar()->addWidget(m_messagePane, 1);
  statusBar()->setSizeGripEnabled(true);

  ClientArea()->SetBackground(kClientBackground);

  setWindowIcon(ApplicationIcon());
  setMinimumSize(100, 100);
  resize(800, 600);
  // Without a stored value the byte array is empty, restoreGeometry changes nothing and the 800 by
  // 600 default stands.
  restoreGeometry(LayoutSettings().value(kGeometryKey).toByteArray());
  UpdateFrameTitle();
}

ModFrameWnd::~ModFrameWnd() { LayoutSettings().setValue(kGeometryKey, saveGeometry()); }

void ModFrameWnd::UpdateFrameTitle() {
  std::string caption = m_title;
  // Qt replaces "[*]" with an asterisk while the window is marked as modified and hides it
  // otherwise.
  if (const Document* document = GetActiveDocument()) caption += " - " + document->GetTitle() + "[*]";
  setWindowTitle(QString::fromStdString(caption));
}

std::string ModFrameWnd::GetMessageText() const { return m_messagePane->text().toStdString(); }

void ModFrameWnd::SetMessageText(const std::string& text) { m_messagePane->setText(QString::fromStdString(text)); }

bool ModFrameWnd::event(QEvent* event) {
  // Menu entries describe themselves in the message pane, which returns to rest after.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    m_messagePane->setText(tip.isEmpty() ? QString::fromUtf8(kIdleMessage) : tip);
    // The event stops here, because the default handling would show the tip as a temporary message
    // that hides the pane.
    return true;
  }
  return MDSDIFrameWnd::event(event);
}
