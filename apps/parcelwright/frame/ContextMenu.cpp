/*
 * Builds a menu from a resource table, recursing wherever an entry's command has a submenu
 * resource of its own.
 */
#include "frame/ContextMenu.h"

#include <QMenu>

#include "frame/MenuResources.h"
#include "platform/Diag.h"

namespace {

void AddItems(QMenu* menu, std::span<const MenuItemResource> items, const std::function<void(int)>& onCommand) {
  for (const MenuItemResource& item : items) {
    if (item.commandId == 0) {
      menu->addSeparator();
      continue;
    }
    // The entry of a submenu gets no connection to the callback; its command is kept as data on
    // the submenu's action, where code can find it.
    if (const std::span<const MenuItemResource> subItems = FindSubmenuResource(item.commandId); !subItems.empty()) {
      QMenu* submenu = menu->addMenu(QString::fromUtf8(item.text));
      submenu->menuAction()->setData(item.commandId);
      AddItems(submenu, subItems, onCommand);
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setData(item.commandId);
    const int id = item.commandId;
    // The lambda holds its own copy of the callback, so the caller's may go out of scope while the
    // menu lives.
    QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
  }
}

}  // namespace

QMenu* CreateContextMenu(int menuId, QWidget* parent, std::function<void(int)> onCommand) {
  const std::span<const PopupResource> popups = FindMenuResource(menuId);
  dbAssert(!popups.empty());
  auto* menu = new QMenu(QString::fromUtf8(popups[0].title), parent);
  AddItems(menu, popups[0].items, onCommand);
  return menu;
}
