// Where a slider's style draws its handle, for tests that press or drag it: the option is filled
// as the slider fills its own for painting and hit tests.
#pragma once

#include <QPoint>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace SliderGeometry {

// The centre of the handle when the slider stands at `position`.
inline QPoint handleCentre(const QSlider* slider, int position)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    if (slider->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->orientation() == Qt::Horizontal
                            ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider->invertedAppearance();
    option.direction = slider->layoutDirection();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// The centre of the handle where the slider stands now.
inline QPoint handleCentre(const QSlider* slider) { return handleCentre(slider, slider->sliderPosition()); }

}  // namespace SliderGeometry
