#pragma once

// Something a command can be routed to: the view, its document, the frame and the
// application are asked in that order, and the first that knows the command wins.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;

  // True when this target carried the command out.
  virtual bool OnCommand(int id);
  // True when this target decides whether the command is enabled (set in enabled).
  virtual bool OnUpdateCommand(int id, bool& enabled);
};
