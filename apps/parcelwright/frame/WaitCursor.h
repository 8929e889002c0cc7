#pragma once

// Shows the busy cursor over the whole program for its lifetime.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Shows the busy cursor again after something replaced it.
  void Renew();
};
