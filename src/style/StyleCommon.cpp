/*
 * Blends colours, reads a widget's shape tag and the application's settings, and brackets drawing
 * code with two scope guards. Each guard changes or records state in its constructor and undoes it
 * in its destructor, so it has to live on the stack around the drawing it covers.
 * FakeDisabledGuard asks StyleManager whether it should act, and readAppSetting goes through
 * styleApplication(), which may give null.
 */
#include "style/StyleCommon.h"

#include <QCoreApplication>
#include <QWidget>

#include "datastorage/foundation/Settings.h"
#include "style/StyleApplication.h"

namespace Nemro::Style {

QColor mixColors(const QColor& a, const QColor& b, int p)
{
    QColor result = a;
    const int q = 100 - p;
    result.setRed((a.red() * p + b.red() * q) / 100);
    result.setGreen((a.green() * p + b.green() * q) / 100);
    result.setBlue((a.blue() * p + b.blue() * q) / 100);
    result.setAlpha(a.alpha());
    // The RGB setters turn a colour of another spec into RGB, hence the conversion back. With p =
    // 25, reds of 200 and 100 give (200 * 25 + 100 * 75) / 100 = 125.
    return result.convertTo(a.spec());
}

QString widgetShape(const QWidget* widget)
{
    if (!widget)
        return QString();
    return widget->property(nemroShapeProperty).toString();
}

PainterIsolation::PainterIsolation(QPainter* painter, bool fullSave)
    : m_painter(painter), m_fullSave(fullSave)
{
    if (!m_painter)
        return;
    if (m_fullSave) {
        m_painter->save();
        return;
    }
    // The transform, font and render hints are not recorded here, so drawing code that changes
    // them needs fullSave.
    m_pen = m_painter->pen();
    m_brush = m_painter->brush();
    m_hadClip = m_painter->hasClipping();
    if (m_hadClip)
        m_clip = m_painter->clipRegion();
}

PainterIsolation::~PainterIsolation()
{
    if (!m_painter)
        return;
    if (m_fullSave) {
        m_painter->restore();
        return;
    }
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
    if (m_hadClip)
        m_painter->setClipRegion(m_clip, Qt::ReplaceClip);
    else
        m_painter->setClipping(false);
}

IStyleApplication* styleApplication()
{
    return dynamic_cast<IStyleApplication*>(QCoreApplication::instance());
}

QVariant readAppSetting(const QString& key, const QVariant& defaultValue)
{
    IStyleApplication* app = styleApplication();
    ISettings* settings = app ? app->styleSettings() : nullptr;
    if (!settings)
        return defaultValue;
    return settings->value(key, defaultValue);
}

}  // namespace Nemro::Style

#include <QStyleOption>

#include "style/StyleManager.h"

namespace Nemro::Style {

FakeDisabledGuard::FakeDisabledGuard(const QStyleOption* option, const QWidget* widget)
{
    if (!option || !widget || (option->state & QStyle::State_Enabled) ||
        !StyleManager::GetFakeDisabledState(widget, false))
        return;
    m_option = const_cast<QStyleOption*>(option);
    m_option->state |= QStyle::State_Enabled;
    if (m_option->palette.currentColorGroup() == QPalette::Disabled) {
        m_option->palette.setCurrentColorGroup(QPalette::Active);
        m_groupChanged = true;
    }
}

FakeDisabledGuard::~FakeDisabledGuard()
{
    if (!m_option)
        return;
    // Clearing the flag is right because the constructor sets m_option only when State_Enabled was
    // unset.
    m_option->state &= ~QStyle::State_Enabled;
    if (m_groupChanged)
        m_option->palette.setCurrentColorGroup(QPalette::Disabled);
}

}  // namespace Nemro::Style
