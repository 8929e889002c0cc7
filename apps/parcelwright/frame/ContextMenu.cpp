#include "frame/ContextMenu.h"

#include <QMenu>

#include "frame/MenuResources.h"
#include "platform/Diag.h"

QMenu* CreateContextMenu(int menuId, QWidget* parent, std::function<void(int)> onCommand) {
  const std::span<const PopupResource> popups = FindMenuResource(menuId);
  dbAssert(!popups.empty());
  auto* menu = new QMenu(QString::fromUtf8(popups[0].title), parent);
  for (const MenuItemResource& item : popups[0].items) {
    if (item.commandId == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setData(item.commandId);
    const int id = item.commandId;
    QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
  }
  return menu;
}
