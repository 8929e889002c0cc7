/*
 * Lays out the About box as a row with icon and version text above an OK button that closes it.
 */
#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ApplicationIcon.h"

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Parcelwright"));

  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(48, 48));
  auto* text = new QLabel(QString::fromUtf8(kVersionText), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);

  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addSpacing(12);
  row->addWidget(text, 1, Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Taken after the layout is filled, so the size hint covers all of the content; a narrower hint
  // is widened to 260 pixels.
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));

  connect(buttons, &QDialogButtonBox::accepted, this, &AboutDlg::accept);
}
