#pragma once

#include <string>

// This host's shortcut is a desktop entry (freedesktop.org) that starts target with
// arguments in target's folder. The arguments are split at spaces outside double
// quotes, as a command line is. The shortcut path lies below the current folder, where
// missing folders are made and no link is followed. Answers 0 on success.
int CreateShortcut(const std::u16string& shortcutPath, const std::u16string& target, const std::u16string& arguments);
