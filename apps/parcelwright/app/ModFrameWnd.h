#pragma once

#include <string>

#include "frame/MDSDIFrameWnd.h"

class QLabel;

// The packager's main frame: caption "title - document" (with "*" while it has
// unsaved changes), a status bar whose message pane rests at "Ready", a dark grey
// client area and the program icon. Its size and place are kept between runs.
class ModFrameWnd : public MDSDIFrameWnd {
  Q_OBJECT

 public:
  static constexpr const char* kIdleMessage = "Ready";

  explicit ModFrameWnd(std::string title);
  ~ModFrameWnd() override;

  void UpdateFrameTitle() override;

  std::string GetMessageText() const override;
  void SetMessageText(const std::string& text) override;

 protected:
  bool event(QEvent* event) override;

 private:
  std::string m_title;
  QLabel* m_messagePane;
};
