/*
 * Severs signal connections to an object from its descendants at every depth, not just direct
 * children.
 */
#include "gui/WidgetHelpers.h"

#include <QObject>

namespace Nemro::GUI {

void disconnectChildrenFrom(QObject* receiver) {
    if (!receiver)
        return;
    for (QObject* child : receiver->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, receiver, nullptr);
}

}  // namespace Nemro::GUI
