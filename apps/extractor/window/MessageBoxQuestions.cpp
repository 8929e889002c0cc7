/*
 * Shows the extractor's questions as Qt message boxes, each of which holds up its caller until the
 * user has answered.
 */
#include "MessageBoxQuestions.h"

#include <QApplication>
#include <QMessageBox>

QString MessageBoxQuestions::Title(const std::string& title) const {
  return QString::fromStdString(title.empty() ? m_packagePath : title);
}

void MessageBoxQuestions::ShowInfo(const std::string& text, const std::string& title) {
  QMessageBox::information(nullptr, Title(title), QString::fromStdString(text));
}

// Just the Yes button gives true, so dismissing the box in another way counts as No.
bool MessageBoxQuestions::AskYesNo(const std::string& text, const std::string& title) {
  return QMessageBox::question(QApplication::activeWindow(), Title(title), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
