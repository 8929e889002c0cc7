#include "MessageBoxQuestions.h"

#include "host/Process.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString Title(const std::string& title) {
  return QString::fromStdString(title.empty() ? host::ProgramPath() : title);
}

}  // namespace

void MessageBoxQuestions::ShowInfo(const std::string& text, const std::string& title) {
  QMessageBox::information(nullptr, Title(title), QString::fromStdString(text));
}

bool MessageBoxQuestions::AskYesNo(const std::string& text, const std::string& title) {
  return QMessageBox::question(QApplication::activeWindow(), Title(title), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
