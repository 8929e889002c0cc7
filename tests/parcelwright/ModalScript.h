#pragma once

#include <QDialog>
#include <QTimer>
#include <deque>
#include <functional>
#include <typeinfo>
#include <string>

// Acts on the program's modal dialogs as they open, one step per dialog in the order
// given, as the user would. A dialog the script did not expect ends the test program
// at once: dialogs that come back until answered would otherwise never let it end.
class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The next dialog is a Dialog; action runs on it once ready(dialog) holds.
  template <class Dialog>
  ModalScript& Then(std::function<void(Dialog&)> action, std::function<bool(Dialog&)> ready = {}) {
    Step step;
    step.expected = typeid(Dialog).name();
    step.check = [ready](QDialog& dialog) {
      auto* typed = dynamic_cast<Dialog*>(&dialog);
      if (typed == nullptr) return Check_WrongType;
      return !ready || ready(*typed) ? Check_Ready : Check_NotReady;
    };
    step.act = [action](QDialog& dialog) { action(dynamic_cast<Dialog&>(dialog)); };
    m_steps.push_back(std::move(step));
    return *this;
  }
  bool Finished() const { return m_steps.empty(); }

 private:
  enum Check { Check_Ready, Check_NotReady, Check_WrongType };
  struct Step {
    std::string expected;
    std::function<Check(QDialog&)> check;
    std::function<void(QDialog&)> act;
  };

  void Poll();

  QTimer m_timer;
  std::deque<Step> m_steps;
};
