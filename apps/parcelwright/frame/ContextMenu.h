#pragma once

#include <functional>

class QMenu;
class QWidget;

// The first popup of a menu resource as a context menu of parent: each entry calls
// onCommand with its command, which its action also holds as data.
QMenu* CreateContextMenu(int menuId, QWidget* parent, std::function<void(int)> onCommand);
