// The program's own controls for the image window and the navigator. They live in the widget
// kit, which builds on this library, so the kit hands in its makers (`SetKitWidgetMakers`) before
// the first window is built; without them the plain toolkit widgets stand in.
#pragma once

#include <Qt>

class QObject;
class QPushButton;
class QSlider;
class QToolButton;
class QWidget;

namespace Nemro::DataView {

struct KitWidgetMakers {
    QSlider* (*slider)(Qt::Orientation orientation, QWidget* parent) = nullptr;
    QPushButton* (*tabButton)(QWidget* parent) = nullptr;
    // Keeps an object and its child widgets and layouts out of the interface rescaling.
    void (*ignoreScaling)(QObject* object) = nullptr;
    // Gives a zoom-in or zoom-out tool button the kit's icon and look.
    void (*zoomButton)(QToolButton* button, bool zoomIn) = nullptr;
};

void SetKitWidgetMakers(const KitWidgetMakers& makers);
QSlider* MakeKitSlider(Qt::Orientation orientation, QWidget* parent);
QPushButton* MakeKitTabButton(QWidget* parent);
// Without the kit nothing is rescaled, so there is nothing to keep out.
void KitIgnoreScaling(QObject* object);
// Without the kit the button keeps its text.
void DressKitZoomButton(QToolButton* button, bool zoomIn);

}  // namespace Nemro::DataView
