#pragma once

// Base of the objects a document hands to its views with an update, so that a
// view can tell their kind at run time.
class UpdateHint {
 public:
  virtual ~UpdateHint() = default;
};
