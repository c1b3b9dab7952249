#include "gui/StyleSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "cmm/Processing.h"
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::GUI {

bool usingNemroStyle() { return true; }

QColor skinColor(SkinColor, const QColor& fallback) { return fallback; }

QIcon styleIconByPrefix(const QString&) { return QIcon(); }

void setNemroShape(QWidget* widget, const char* shape) {
    if (widget)
        widget->setProperty("nemroShape", QString::fromLatin1(shape));
}

void setStyleIcon(QAbstractButton* button, const char* prefix, const char* shape) {
    if (!button)
        return;
    button->setIcon(styleIconByPrefix(QString::fromLatin1(prefix)));
    setNemroShape(button, shape);
}

void setIgnoreScaling(QObject* object, bool ignore, bool children) {
    if (!object)
        return;
    object->setProperty("nemroIgnoreScaling", ignore);
    if (children)
        for (QObject* c : object->findChildren<QObject*>())
            c->setProperty("nemroIgnoreScaling", ignore);
}

void setFakeDisabledSeam(QWidget* widget, int mode) {
    if (!widget)
        return;
    if (mode == 1) {
        if (widget->property("FakeDisabled").isValid())
            return;
        widget->setProperty("FakeDisabled", true);
        QPalette pal = widget->style()->standardPalette();
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            pal.setBrush(QPalette::Disabled, QPalette::ColorRole(role),
                         pal.brush(QPalette::Active, QPalette::ColorRole(role)));
        widget->setPalette(pal);
    } else if (mode == -1) {
        widget->setProperty("FakeDisabled", QVariant());
        widget->setPalette(QPalette());
    }
}

void forceUpdateWidget(QWidget* widget) {
    if (!widget)
        return;
    widget->ensurePolished();
    for (QWidget* c : widget->findChildren<QWidget*>())
        c->ensurePolished();
    widget->updateGeometry();
    widget->update();
}

void convertForDisplay(QRgb* pixels, int count, const QWidget* widget) {
    if (!pixels || count <= 0)
        return;
    using namespace Nemro::DataStorage;
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return;
    const ProfilePtr display = registry->Get(registry->ProfileName(widget ? widget->screen() : nullptr));
    const PixelFormat argb = PixelFormat::qrgbaFormat();
    const auto intent = CMM::icRenderingIntent(unsigned(-1));
    const SmartPtr<CMM::cProcessing> processing =
        GetProcessingCMM(argb, ProfilePtr(), argb, display, intent, intent, QFlags<CMM::eXForm_Flags>(0x40));
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
    if (processing)
        processing->Process(pixels, pixels, count);
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

QColor displayColor(const QColor& colour, const QWidget* widget) {
    QRgb px = colour.rgb() | 0xFF000000u;
    convertForDisplay(&px, 1, widget);
    return QColor(px);
}

QColor disabledGrey(const QColor& c) {
    const int g = (5 * c.blue() + 16 * c.green() + 11 * c.red()) >> 5;
    return QColor(g, g, g, c.alpha());
}

}  // namespace Nemro::GUI
