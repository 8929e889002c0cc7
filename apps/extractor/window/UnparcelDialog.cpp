/*
 * Builds the extractor's window from Qt widgets and connects it to the session. The constructor
 * lays out the widgets with default texts; Initialize must follow, to read the package and replace
 * those texts. From then on signals lead to small handlers that ask the session, and the session
 * reports back through the display methods. ProcessPendingEvents runs the event loop's waiting
 * work during an extraction, so handlers can be entered while OnExtract has not yet returned.
 */
#include "UnparcelDialog.h"

#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "package/StreamText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString FromWide(const std::u16string& text) { return QString::fromStdU16String(text); }

// Returns the widget it names, so that creating and naming fit into one member initializer.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The package's link is opened only as a web or mail address, never as a file or
// program on this machine.
QUrl SafeLink(const QString& link) {
  // Qt completes what a user might type: a host name without a scheme becomes an http address,
  // while an absolute path becomes a file address, which the list below refuses. An empty QUrl
  // stands for a refused link.
  const QUrl url = QUrl::fromUserInput(link);
  const QString scheme = url.scheme().toLower();
  const bool safe = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                    scheme == QLatin1String("mailto") || scheme == QLatin1String("ftp");
  return safe ? url : QUrl();
}

}  // namespace

// The session is built before the widgets, so it must not call a display method until this
// constructor has finished.
UnparcelDialog::UnparcelDialog(ExtractorQuestions& questions)
    : m_session(questions, *this),
      m_title(Named(new QLabel(QStringLiteral("Unparcel")), "title")),
      m_subtitle(Named(new QLabel(QStringLiteral("ghkghjk")), "subtitle")),
      m_link(Named(new QLabel, "link")),
      m_status(Named(new QLabel(QString::fromLatin1(UnparcelSession::kExtractToText)), "status")),
      m_destination(Named(new QLineEdit, "destination")),
      m_browse(Named(new QPushButton(QStringLiteral("Browse...")), "browse")),
      m_progress(Named(new QProgressBar, "progress")),
      m_percent(Named(new QLabel(QStringLiteral("0 %")), "percent")),
      m_infoLabel(Named(new QLabel(QString::fromLatin1(UnparcelSession::kInfoLabelText)), "infoLabel")),
      m_info(Named(new QPlainTextEdit, "info")),
      m_agreement(Named(new QCheckBox(QString::fromLatin1(UnparcelSession::kAgreementText)), "agreement")),
      m_cancel(Named(new QPushButton(QStringLiteral("Cancel")), "cancel")),
      m_extract(Named(new QPushButton(QStringLiteral("Extract")), "extract")),
      m_finish(Named(new QPushButton(QStringLiteral("Finish")), "finish")) {
  setWindowTitle(QStringLiteral("Unparcel"));

  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  auto* titleLines = new QVBoxLayout;
  titleLines->addWidget(m_title);
  titleLines->addWidget(m_subtitle);
  titleLines->addWidget(m_link);
  auto* header = new QHBoxLayout;
  header->addWidget(icon);
  header->addLayout(titleLines, 1);

  m_destination->setMaxLength(static_cast<int>(host::kMaxPath));
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  // The progress bar and percentage share a row with the destination and its button. They stay
  // hidden until ShowExtracting swaps the two pairs.
  m_progress->hide();
  m_percent->hide();
  auto* destinationRow = new QHBoxLayout;
  destinationRow->addWidget(m_destination, 1);
  destinationRow->addWidget(m_browse);
  destinationRow->addWidget(m_progress, 1);
  destinationRow->addWidget(m_percent);

  m_info->setReadOnly(true);
  m_info->setMinimumHeight(140);
  m_finish->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  buttons->addWidget(m_extract);
  buttons->addWidget(m_finish);

  // Installing this layout on the dialog makes the dialog the parent of the widgets in it and in
  // the nested layouts, so Qt deletes them with the window.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addWidget(m_status);
  layout->addLayout(destinationRow);
  layout->addWidget(m_infoLabel);
  layout->addWidget(m_info, 1);
  layout->addWidget(m_agreement);
  layout->addLayout(buttons);
  resize(520, 380);

  // Every button is a default button of the window, so none takes Return for itself.
  for (QPushButton* button : {m_browse, m_cancel, m_extract, m_finish}) button->setAutoDefault(false);
  connect(m_link, &QLabel::linkActivated, this, &UnparcelDialog::OpenLink);
  connect(m_browse, &QPushButton::clicked, this, &UnparcelDialog::OnBrowse);
  connect(m_destination, &QLineEdit::textChanged, this, &UnparcelDialog::UpdateExtractButton);
  connect(m_agreement, &QCheckBox::toggled, this, &UnparcelDialog::UpdateExtractButton);
  // Escape leads to the same reject, so the session is asked in both cases.
  connect(m_cancel, &QPushButton::clicked, this, &UnparcelDialog::reject);
  connect(m_extract, &QPushButton::clicked, this, &UnparcelDialog::OnExtract);
  connect(m_finish, &QPushButton::clicked, this, &UnparcelDialog::accept);
}

bool UnparcelDialog::Initialize(const std::u16string& packagePath) {
  // The controls are filled only after the session has read the package, as their texts come from
  // it.
  if (!m_session.Initialize(packagePath)) return false;
  InitControls();
  return true;
}

void UnparcelDialog::InitControls() {
  const PackerInternalInfo::PIPackage& package = m_session.Package();
  if (!package.Caption().empty()) setWindowTitle(FromWide(package.Caption()));
  const std::u16string titleLine = m_session.TitleLine();
  // An empty title line, like an empty caption or subtitle, leaves the constructor's text.
  if (!titleLine.empty()) m_title->setText(FromWide(titleLine));
  if (!package.Subtitle().empty()) m_subtitle->setText(FromWide(package.Subtitle()));

  const QString link = FromWide(package.Link());
  const QUrl url = SafeLink(link);
  // A refused link is shown as plain text, so markup inside it has no effect and there is nothing
  // to click.
  m_link->setTextFormat(url.isEmpty() ? Qt::PlainText : Qt::RichText);
  // Address and text are both escaped, so a "<" in the package's link appears as a character and
  // not as a tag. Both go into a single arg call, which replaces the two markers in one pass; with
  // chained calls a percent sequence in the encoded address, such as %20, could be taken for a
  // marker.
  m_link->setText(url.isEmpty() ? link
                                : QStringLiteral("<a href=\"%1\">%2</a>")
                                      .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), link.toHtmlEscaped()));
  m_link->setEnabled(!link.isEmpty());

  m_infoLabel->setText(FromWide(m_session.InfoLabel()));
  // This control shows plain text, so the bytes are first turned into text by StreamText.
  m_info->setPlainText(FromWide(StreamText(m_session.InfoText())));

  m_agreement->setVisible(package.NeedsAgreement());
  m_agreement->setText(FromWide(m_session.AgreementText()));

  m_destination->setText(FromWide(m_session.InitialDestination()));
  // Needed although textChanged is connected: the field starts empty, and setting an empty
  // destination sends no signal.
  UpdateExtractButton();
}

void UnparcelDialog::OpenLink() {
  // The address is worked out again from the package, and the one that the label's signal carries
  // is not used.
  const QUrl url = SafeLink(FromWide(m_session.Package().Link()));
  if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

void UnparcelDialog::OnBrowse() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Please choose a directory"), m_destination->text());
  // The name is empty when the user cancels, and the typed destination then stays.
  if (!folder.isEmpty()) m_destination->setText(folder);
}

void UnparcelDialog::UpdateExtractButton() {
  // Once the session has left the ready state, a change in the fields must not enable the button
  // again.
  if (m_session.State() != UnparcelSession::State_Ready) return;
  m_extract->setEnabled(
      m_session.ExtractButtonEnabled(m_destination->text().toStdU16String(), m_agreement->isChecked()));
}

void UnparcelDialog::OnExtract() {
  // A typed destination may be relative or start at "~", as on the terminal.
  const QString typed = m_destination->text();
  // An empty field is passed on as empty and not resolved as a path, so the session can tell that
  // nothing was entered.
  m_session.OnExtract(typed.isEmpty() ? std::u16string()
                                      : QString::fromStdString(host::TypedPath(typed.toStdString())).toStdU16String());
}

void UnparcelDialog::reject() {
  // The window closes only when the session agrees.
  if (m_session.OnCancel()) QDialog::reject();
}

void UnparcelDialog::closeEvent(QCloseEvent* event) {
  // During an extraction the session is still running further up the call stack, so the window
  // must stay. The close is noted as a request to abort and the event is ignored. In other states
  // QDialog's handler calls reject, and the window stays open if the session refuses there.
  if (m_session.State() == UnparcelSession::State_Extracting) {
    m_session.RequestAbort();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void UnparcelDialog::ShowLog(const std::string& log) {
  m_info->setPlainText(QString::fromStdString(log));
  // The maximum is read after the new text is set, as it depends on the length of the text.
  m_info->verticalScrollBar()->setValue(m_info->verticalScrollBar()->maximum());
}

void UnparcelDialog::SetStatusLine(const std::string& text) { m_status->setText(QString::fromStdString(text)); }

void UnparcelDialog::SetInfoLabel(const std::string& text) { m_infoLabel->setText(QString::fromStdString(text)); }

void UnparcelDialog::SetProgress(int percent, const std::string& text) {
  m_progress->setValue(percent);
  m_percent->setText(QString::fromStdString(text));
}

void UnparcelDialog::ShowExtracting() {
  m_destination->hide();
  m_browse->hide();
  m_progress->show();
  m_percent->show();
  m_extract->setEnabled(false);
  m_agreement->setEnabled(false);
  // This disables just the button: Escape still reaches reject, where the session decides.
  m_cancel->setEnabled(false);
}

void UnparcelDialog::ShowFinished() {
  m_browse->hide();
  m_cancel->setEnabled(false);
  // Finish takes the place of Extract in the button row, and its click accepts the dialog.
  m_extract->hide();
  m_finish->show();
}

// The close command asks the session while it extracts, so there is nothing to restore.
void UnparcelDialog::EndExtracting() {}

// Clicks, typing and close events are handled inside this call, which is why UpdateExtractButton
// and closeEvent look at the session's state first.
void UnparcelDialog::ProcessPendingEvents() { QCoreApplication::processEvents(); }
