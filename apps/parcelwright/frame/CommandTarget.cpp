/*
 * Default handlers claim no command, so routing goes on to the next target.
 */
#include "frame/CommandTarget.h"

bool CommandTarget::OnCommand(int) { return false; }

bool CommandTarget::OnUpdateCommand(int, bool&) { return false; }
