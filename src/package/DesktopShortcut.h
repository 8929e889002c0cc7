#pragma once

#include <string>

// A shortcut at shortcutPath that starts target with arguments in target's folder:
// a shell link on Windows, a desktop entry (freedesktop.org) elsewhere. The arguments
// are one command line. The shortcut path lies below the current folder, where
// missing folders are made and no link is followed. Answers 0 on success.
int CreateShortcut(const std::u16string& shortcutPath, const std::u16string& target, const std::u16string& arguments);
