// The program's own controls for the image window and the navigator. They live in the widget
// kit, which builds on this library, so the kit hands in its makers (`SetKitWidgetMakers`) before
// the first window is built; without them the plain toolkit widgets stand in.
#pragma once

#include <Qt>

class QPushButton;
class QSlider;
class QWidget;

namespace Nemro::DataView {

struct KitWidgetMakers {
    QSlider* (*slider)(Qt::Orientation orientation, QWidget* parent) = nullptr;
    QPushButton* (*tabButton)(QWidget* parent) = nullptr;
};

void SetKitWidgetMakers(const KitWidgetMakers& makers);
QSlider* MakeKitSlider(Qt::Orientation orientation, QWidget* parent);
QPushButton* MakeKitTabButton(QWidget* parent);

}  // namespace Nemro::DataView
