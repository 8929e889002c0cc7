/*
 * By default CreateView is expected to have installed the pane itself.
 */
#include "frame/DocViewCreator.h"

bool DocViewCreator::ViewNeedsCreate() const { return false; }
