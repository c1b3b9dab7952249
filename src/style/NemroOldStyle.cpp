// The earlier style: image-drawn horizontal sliders over the "Windows" look.
#include "style/NemroOldStyle.h"

#include <QCommonStyle>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "style/StyleDrawing.h"

static void registerOldStyleResources()
{
    Q_INIT_RESOURCE(NemroStyle);
}

namespace Nemro::Style {

namespace {

QSize imageSize(const QString& path)
{
    QPixmap pixmap;
    if (!pixmap.load(path))
        return QSize(0, 0);
    return pixmap.size();
}

const QStyleOptionSlider* sliderOption(const QStyleOption* option)
{
    return typed<QStyleOptionSlider>(option, QStyleOption::SO_Slider);
}

}  // namespace

NemroOldStyle::NemroOldStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
    registerOldStyleResources();
    setObjectName(QStringLiteral("NemroOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
}

QString NemroOldStyle::prefix() const
{
    return property("ResourcePath").toString();
}

bool NemroOldStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = QString::fromUtf8(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    if (!pixmap.load(prefix() + key))
        return false;
    QPixmapCache::insert(key, pixmap);
    return true;
}

int NemroOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const
{
    int value = 0;
    switch (metric) {
    case PM_SliderThickness:
        value = imageSize(prefix() + QStringLiteral("skin/slider_brush.png")).height();
        break;
    case PM_SliderControlThickness:
        value = imageSize(prefix() + QStringLiteral("skin/slider_grey_brush.png")).height();
        break;
    case PM_SliderLength:
        value = imageSize(prefix() + QStringLiteral("skin/slider_brush.png")).width();
        break;
    case PM_SliderTickmarkOffset:
        return sliderOption(option) ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
    case PM_SliderSpaceAvailable: {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider)
            return 0;
        const int length = slider->orientation == Qt::Horizontal ? slider->rect.width()
                                                                  : slider->rect.height();
        value = length - imageSize(prefix() + QStringLiteral("skin/slider_brush.png")).width();
        break;
    }
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    if (value == -1)
        return QProxyStyle::pixelMetric(metric, option, widget);
    return value;
}

QSize NemroOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contentsSize, const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const QStyleOptionSlider* slider = sliderOption(option);
    if (!slider)
        return contentsSize;
    return sliderSizeFromContents(this, slider, contentsSize, widget);
}

int NemroOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    // Disabled text is drawn flat in its disabled colour, not embossed.
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect NemroOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl sub, const QWidget* widget) const
{
    if (control == CC_Slider) {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider)
            return QRect();
        // As the common style computes it, with this style's metrics.
        QRect ret;
        const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        const int thickness = pixelMetric(PM_SliderControlThickness, slider, widget);
        switch (sub) {
        case SC_SliderHandle: {
            const int len = pixelMetric(PM_SliderLength, slider, widget);
            const int sliderPos = sliderPositionFromValue(
                slider->minimum, slider->maximum, slider->sliderPosition,
                (slider->orientation == Qt::Horizontal ? slider->rect.width()
                                                       : slider->rect.height()) - len,
                slider->upsideDown);
            if (slider->orientation == Qt::Horizontal)
                ret.setRect(slider->rect.x() + sliderPos, slider->rect.y() + tickOffset, len,
                            thickness);
            else
                ret.setRect(slider->rect.x() + tickOffset, slider->rect.y() + sliderPos,
                            thickness, len);
            break;
        }
        case SC_SliderGroove:
            if (slider->orientation == Qt::Horizontal)
                ret.setRect(slider->rect.x(), slider->rect.y() + tickOffset,
                            slider->rect.width(), thickness);
            else
                ret.setRect(slider->rect.x() + tickOffset, slider->rect.y(), thickness,
                            slider->rect.height());
            break;
        default:
            ret = slider->rect;
            break;
        }
        return visualRect(slider->direction, slider->rect, ret);
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QStyle::SubControl NemroOldStyle::hitTestComplexControl(ComplexControl control,
                                                        const QStyleOptionComplex* option,
                                                        const QPoint& point,
                                                        const QWidget* widget) const
{
    if (control == CC_Slider && sliderOption(option))
        return sliderHitTest(this, option, point, widget);
    return QProxyStyle::hitTestComplexControl(control, option, point, widget);
}

void NemroOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QStyleOptionSlider* slider = sliderOption(option);
    if (!slider)
        return;
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        QPixmap blue, grey, left, right;
        if (getPixmap("skin/slider_blue_brush.png", blue))
            painter->drawPixmap(QRect(groove.left(), groove.top(), handle.left() - groove.left(),
                                      groove.height()),
                                blue);
        if (getPixmap("skin/slider_grey_brush.png", grey))
            painter->drawPixmap(QRect(handle.left(), groove.top(),
                                      groove.right() + 1 - handle.left(), groove.height()),
                                grey);
        if (getPixmap("skin/slider_left_brush.png", left))
            painter->drawPixmap(groove.left(), groove.top(), left);
        if (getPixmap("skin/slider_right_brush.png", right))
            painter->drawPixmap(groove.right() - 1, groove.top(), right);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        QStyleOptionSlider ticks = *slider;
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(control, &ticks, painter, widget);
    }
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal) {
        QPixmap pixmap;
        if (getPixmap("skin/slider_brush.png", pixmap))
            painter->drawPixmap(handle.left(), handle.top(), pixmap);
    }
}

}  // namespace Nemro::Style
