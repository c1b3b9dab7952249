// Small helpers shared by the widget kit's composite widgets.
#pragma once

class QObject;

namespace Nemro::GUI {

// Cuts every connection from `receiver`'s descendants to `receiver`. Composite widgets call it
// first in their destructors: children are destroyed after the composite's own part, and a child
// that signals on the way out (a spin box losing the focus finishes its editing) must not reach
// slots of an object that is already half destroyed.
void disconnectChildrenFrom(QObject* receiver);

}  // namespace Nemro::GUI
