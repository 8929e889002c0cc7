#include "app/ApplicationIcon.h"

// Resources compiled into a static library are registered by hand, at global scope.
static void RegisterResources() { Q_INIT_RESOURCE(parcelwright); }

QIcon ApplicationIcon() {
  static const bool registered = (RegisterResources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/parcelwright/parcelwright.png"));
}
