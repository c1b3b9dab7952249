#include "dataview/KitWidgets.h"

#include <QPushButton>
#include <QSlider>

namespace Nemro::DataView {

namespace {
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

}  // namespace Nemro::DataView
