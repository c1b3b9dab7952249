/*
 * Passes each request for a control to a function pointer in one shared table. When that pointer,
 * or the widget it returns, is null, widget requests get a plain Qt widget and the other two do
 * nothing.
 */
#include "dataview/KitWidgets.h"

#include <QPushButton>
#include <QSlider>

namespace Nemro::DataView {

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
KitWidgetMakers& makers()
{
    static KitWidgetMakers m;
    return m;
}
}  // namespace

void SetKitWidgetMakers(const KitWidgetMakers& m) { makers() = m; }

QSlider* MakeKitSlider(Qt::Orientation orientation, QWidget* parent)
{
    if (makers().slider)
        if (QSlider* s = makers().slider(orientation, parent)) return s;
    return new QSlider(orientation, parent);
}

QPushButton* MakeKitTabButton(QWidget* parent)
{
    if (makers().tabButton)
        if (QPushButton* b = makers().tabButton(parent)) return b;
    return new QPushButton(parent);
}

void KitIgnoreScaling(QObject* object)
{
    if (object && makers().ignoreScaling) makers().ignoreScaling(object);
}

void DressKitZoomButton(QToolButton* button, bool zoomIn)
{
    if (button && makers().zoomButton) makers().zoomButton(button, zoomIn);
}

}  // namespace Nemro::DataView
