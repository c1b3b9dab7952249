// Style list, creation and application; interface scaling of widgets, layouts and fonts.
#include "style/StyleManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopWidget>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>
#include <functional>

#include "style/LoadableStyle.h"
#include "style/NemroOldStyle.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleApplication.h"

namespace Nemro::Style {

namespace {

// Puts a style in place and makes minimum and maximum sizes, layout margins, spacings and the
// application font follow one scale. applyStyle and applyScale both end in RescaleWidget over the
// top-level windows, which walks child widgets and hands their layouts to RescaleLayout. The first
// time a scale other than 1.0 meets a value, the unscaled value is stored in a dynamic property of
// the object. Later passes multiply that stored value, so truncation does not add up and 1.0 gives
// the original back. The pixmap loaders get their bytes through readStyleFile.
constexpr int kMaxSize = 16777215;
// Logical DPI divided by 96, kept for the whole process. A negative value means not measured yet.
double g_nativeRatio = -1.0;

NemroStyle* appNemroStyle()
{
    return qobject_cast<NemroStyle*>(QApplication::style());
}

// A property set to an invalid QVariant counts as absent, which is how SetIgnoreScaling takes its
// mark away.
bool present(const QObject* object, const char* name)
{
    return object->property(name).isValid();
}

// Guarded snapshots: re-polishing or a style-change event may delete other widgets.
QList<QPointer<QWidget>> guarded(const QWidgetList& widgets)
{
    QList<QPointer<QWidget>> list;
    list.reserve(widgets.size());
    for (QWidget* w : widgets)
        list.append(w);
    return list;
}

// Truncates toward zero: 5 at 1.25 gives 6.25 and so 6.
int scaled(int value, double scale)
{
    return int(value * scale);
}

// With clamp, a product that reaches kMaxSize becomes kMaxSize, so an unlimited dimension stays
// unlimited when scaled up: a maximum of 200 x 16777215 at 1.5 becomes 300 x 16777215.
QSize scaledSize(const QSize& size, double scale, bool clamp)
{
    auto dim = [&](int v) {
        const double r = v * scale;
        if (clamp && r >= kMaxSize)
            return kMaxSize;
        return int(r);
    };
    return QSize(dim(size.width()), dim(size.height()));
}

}  // namespace

QStringList StyleManager::styleNames()
{
    QStringList names{QStringLiteral("NemroStyle"), QStringLiteral("DarkStyle")};
    names += LoadableStyle::styleNames();
    names += ZipStyle::styleNames();
    return names;
}

// The fixed names are compared first, so a loadable or zip style of the same name cannot replace
// them; a loadable style in turn wins over a zip style. The caller owns the result until it is
// given to QApplication.
QStyle* StyleManager::createStyle(const QString& name)
{
    if (name == QLatin1String("NemroStyle"))
        return new NemroStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    // Reached only by asking for the name: styleNames does not list it.
    if (name == QLatin1String("NemroOldStyle"))
        return new NemroOldStyle;
    if (NemroStyle* style = LoadableStyle::create(name))
        return style;
    if (NemroStyle* style = ZipStyle::create(name))
        return style;
    return new NemroStyle;
}

void StyleManager::applyStyle(QStyle* style)
{
    applyStyle(style, StoredScale());
}

double StyleManager::StoredScale()
{
    bool ok = false;
    const double scale = readAppSetting(QStringLiteral("UIScale"), 0.0).toDouble(&ok);
    // NaN compares false with both limits, so the range test alone would let it through. The
    // default 0.0 for a missing entry also fails the test and comes out as automatic.
    if (!ok || !std::isfinite(scale) || scale < 0.5 || scale > 4.0)
        return 0.0;
    return scale;
}

void StyleManager::applyStyle(QStyle* style, double scale)
{
    if (!style)
        return;
    if (scale == 0.0)
        scale = NativeScale();
    QApplication::setDesktopSettingsAware(false);
    // Set before the style is installed, because setStyle polishes the existing widgets and they
    // must meet the new scale. A style of another class gets no scale itself, though the windows
    // below are still rescaled.
    if (NemroStyle* nemro = qobject_cast<NemroStyle*>(style))
        nemro->setInterfaceScale(scale);
    QApplication::setPalette(style->standardPalette());
    // Pixmaps cached for the previous style or scale must not be drawn again.
    QPixmapCache::clear();
    // QApplication takes ownership here and deletes the style it owned before, so no pointer to
    // that one may be used past this line.
    QApplication::setStyle(style);
    const QList<QPointer<QWidget>> tops = guarded(QApplication::topLevelWidgets());
    for (const QPointer<QWidget>& w : tops)
        if (w)
            RescaleWidget(w, scale, true);
    // The scale is handed over before the change is announced.
    if (IStyleApplication* app = styleApplication()) {
        app->setStyleScale(scale);
        app->emitStyleChanged();
    }
}

bool StyleManager::isAbsoluteName(const QString& name)
{
    // An empty name counts as absolute so that realName returns it empty instead of turning it
    // into the bare resource folder.
    if (name.isEmpty())
        return true;
    const QChar c = name.at(0);
    // Besides path separators, ':' starts a Qt resource path and '$' a name inside a zip style's
    // archive.
    if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') ||
        c == QLatin1Char('$'))
        return true;
    // A colon in second place marks a drive, as in "C:/icons/a.png".
    return name.size() > 1 && name.at(1) == QLatin1Char(':');
}

// Folder and name are joined without a separator, so "ResourcePath" has to end with one. When the
// style has no such property, the name comes back unchanged.
QString StyleManager::realName(const QString& name)
{
    if (isAbsoluteName(name))
        return name;
    const QStyle* style = QApplication::style();
    const QString path = style ? style->property("ResourcePath").toString() : QString();
    return path + name;
}

double StyleManager::StyleScale()
{
    if (const NemroStyle* style = appNemroStyle())
        return style->interfaceScale();
    return 1.0;
}

// 144 gives a ratio of 1.5; zero or less restores the unmeasured mark, and the next NativeScale
// reads the screen.
void StyleManager::resetNativeScaleForTesting(double dpi)
{
    g_nativeRatio = dpi > 0 ? dpi / 96.0 : -1.0;
}

// The screen is asked once and the ratio kept, so a later change of its DPI is not noticed. Ratios
// above 1 are rounded to halves, others to quarters: 120 DPI is 1.25, doubled 2.5, rounded to 3,
// giving 1.5; 72 DPI is 0.75, times four 3, giving 0.75.
double StyleManager::NativeScale()
{
    if (g_nativeRatio < 0) {
        double dpi = 96.0;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchX();
        g_nativeRatio = dpi / 96.0;
    }
    const double r = g_nativeRatio;
    if (r > 1.0) {
        const double v = 2 * r;
        return int(v < 0 ? v - 0.5 : v + 0.5) * 0.5;
    }
    const double v = 4 * r;
    return int(v < 0 ? v - 0.5 : v + 0.5) * 0.25;
}

// Changes the scale under the running style without replacing it: unpolish everything at the old
// scale, switch, polish again, then notify the widgets. With an application style of another class
// only the sizes below are rescaled.
void StyleManager::applyScale(double scale)
{
    if (scale == 0.0)
        scale = NativeScale();
    if (NemroStyle* style = appNemroStyle()) {
        QPixmapCache::clear();
        const QList<QPointer<QWidget>> all = guarded(QApplication::allWidgets());
        // Unpolishing comes before setInterfaceScale, so the style still has the scale it polished
        // these widgets with.
        for (const QPointer<QWidget>& w : all)
            if (w && w->windowType() != Qt::Desktop && w->testAttribute(Qt::WA_WState_Polished) &&
                w->style() == style)
                style->unpolish(w);
        style->unpolish(qApp);
        style->setInterfaceScale(scale);
        style->polish(qApp);
        for (const QPointer<QWidget>& w : all) {
            if (!w || w->windowType() == Qt::Desktop || !w->testAttribute(Qt::WA_WState_Polished))
                continue;
            // A polished widget that uses another style object, such as the one Qt puts in for a
            // style sheet, is not polished directly; setting its own sheet again makes Qt apply it
            // anew.
            if (w->style() == style)
                style->polish(w);
            else
                w->setStyleSheet(w->styleSheet());
        }
        // A separate pass, so that a StyleChange handler runs only after the polishing of all
        // widgets is done. Widgets given their own style are left out.
        for (const QPointer<QWidget>& w : all) {
            if (!w || w->windowType() == Qt::Desktop || w->testAttribute(Qt::WA_SetStyle))
                continue;
            QEvent e(QEvent::StyleChange);
            QApplication::sendEvent(w, &e);
            // The handler may have deleted the widget, so the pointer is tested again.
            if (w)
                w->update();
        }
    }
    const QList<QPointer<QWidget>> tops = guarded(QApplication::topLevelWidgets());
    for (const QPointer<QWidget>& w : tops)
        if (w && w->windowType() != Qt::Desktop)
            RescaleWidget(w, scale, true);
    // Unlike applyStyle, this passes the scale on without emitStyleChanged.
    if (IStyleApplication* app = styleApplication())
        app->setStyleScale(scale);
}

// Does nothing under an application style of another class: StyleScale is 1.0 there, and widgets
// with stored sizes would fall back to their unscaled ones.
void StyleManager::RescaleWidget(QWidget* widget, bool recursive)
{
    if (!appNemroStyle())
        return;
    RescaleWidget(widget, StyleScale(), recursive);
}

void StyleManager::RescaleWidget(QWidget* widget, double scale, bool recursive)
{
    if (!widget)
        return;
    // The mark exempts only this widget's own limits; its layout and children are still visited
    // below.
    if (!present(widget, "IgnoreScale")) {
        const QLayout::SizeConstraint constraint =
            widget->layout() ? widget->layout()->sizeConstraint() : QLayout::SetDefaultConstraint;
        // With these constraints the layout sets the widget's minimum itself, so a scaled value
        // would compete with it. The maximum is treated likewise below.
        if (constraint != QLayout::SetMinimumSize && constraint != QLayout::SetMinAndMaxSize) {
            // A minimum width of 101 becomes 151 at 1.5 and exactly 202 at 2.0, since both start
            // from the stored 101. A minimum that other code sets after the property exists is
            // overwritten at the next rescale.
            if (present(widget, "MinSizeScaled")) {
                widget->setMinimumSize(
                    scaledSize(widget->property("MinSizeScaled").toSize(), scale, false));
            } else if (scale != 1.0 && widget->minimumSize() != QSize(0, 0)) {
                // Stored before the size is changed; afterwards minimumSize() would return the
                // scaled value.
                widget->setProperty("MinSizeScaled", widget->minimumSize());
                widget->setMinimumSize(scaledSize(widget->minimumSize(), scale, false));
            }
        }
        if (constraint != QLayout::SetMaximumSize && constraint != QLayout::SetMinAndMaxSize) {
            if (present(widget, "MaxSizeScaled")) {
                widget->setMaximumSize(
                    scaledSize(widget->property("MaxSizeScaled").toSize(), scale, true));
            } else if (scale != 1.0 && widget->maximumSize() != QSize(kMaxSize, kMaxSize)) {
                widget->setProperty("MaxSizeScaled", widget->maximumSize());
                widget->setMaximumSize(scaledSize(widget->maximumSize(), scale, true));
            }
        }
    }
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        // A widget's layout is one of its QObject children and is rescaled even when recursive is
        // false; that flag governs only child widgets.
        if (QLayout* layout = qobject_cast<QLayout*>(child))
            RescaleLayout(layout, scale);
        else if (QWidget* w = qobject_cast<QWidget*>(child)) {
            if (recursive)
                RescaleWidget(w, scale, true);
        }
    }
}

namespace {

// Grid and form layouts pass alwaysStore, so even a spacing of 0 is recorded and kept. Otherwise a
// 0 is not stored, and a spacing set later is picked up at the next pass. A spacing of 6 becomes 9
// at 1.5 and 6 again at 1.0.
void rescaleSpacing(QLayout* layout, const char* name, int current, bool alwaysStore,
                    double scale, const std::function<void(int)>& set)
{
    if (present(layout, name)) {
        set(scaled(layout->property(name).toInt(), scale));
    } else if (scale != 1.0 && (alwaysStore || current != 0)) {
        layout->setProperty(name, current);
        set(scaled(current, scale));
    }
}

QString joinInts(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Keeps the minimum sizes of a grid's rows or columns as a comma-separated list, one number per
// line of the grid: minimums 20 and 0 are stored as "20,0" and set to 30 and 0 at 1.5.
void rescaleGridLines(QGridLayout* grid, const char* name, int count, double scale,
                      const std::function<int(int)>& get, const std::function<void(int, int)>& set)
{
    if (present(grid, name)) {
        const QStringList parts =
            grid->property(name).toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
        // If the grid has gained rows or columns since the list was stored, the numbers no longer
        // match its lines and the sizes stay as they are.
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i)
            set(i, scaled(parts[i].toInt(), scale));
    } else if (scale != 1.0) {
        QList<int> values;
        for (int i = 0; i < count; ++i)
            values << get(i);
        for (int i = 0; i < count; ++i)
            set(i, scaled(values[i], scale));
        grid->setProperty(name, joinInts(values));
    }
}

}  // namespace

void StyleManager::RescaleLayout(QLayout* layout, double scale)
{
    if (!layout)
        return;
    if (!present(layout, "IgnoreScale")) {
        if (present(layout, "MarginsScaled")) {
            // The rectangle is only a container: x, y, width and height hold left, top, right and
            // bottom. Read the last two with width() and height(), because QRect::right() and
            // bottom() are computed from the position.
            const QRect m = layout->property("MarginsScaled").toRect();
            layout->setContentsMargins(scaled(m.x(), scale), scaled(m.y(), scale),
                                       scaled(m.width(), scale), scaled(m.height(), scale));
        } else if (scale != 1.0) {
            const QMargins m = layout->contentsMargins();
            if (m.left() || m.top() || m.right() || m.bottom()) {
                layout->setProperty("MarginsScaled",
                                    QRect(m.left(), m.top(), m.right(), m.bottom()));
                layout->setContentsMargins(scaled(m.left(), scale), scaled(m.top(), scale),
                                           scaled(m.right(), scale), scaled(m.bottom(), scale));
            }
        }
        // Grid and form layouts keep two spacings, and their spacing() returns -1 when the two
        // differ, so each is scaled by itself.
        if (QGridLayout* grid = qobject_cast<QGridLayout*>(layout)) {
            rescaleSpacing(layout, "VSpacingScaled", grid->verticalSpacing(), true, scale,
                           [grid](int v) { grid->setVerticalSpacing(v); });
            rescaleSpacing(layout, "HSpacingScaled", grid->horizontalSpacing(), true, scale,
                           [grid](int v) { grid->setHorizontalSpacing(v); });
            rescaleGridLines(
                grid, "MinRowScaled", grid->rowCount(), scale,
                [grid](int i) { return grid->rowMinimumHeight(i); },
                [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            rescaleGridLines(
                grid, "MinColumnScaled", grid->columnCount(), scale,
                [grid](int i) { return grid->columnMinimumWidth(i); },
                [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (QFormLayout* form = qobject_cast<QFormLayout*>(layout)) {
            rescaleSpacing(layout, "VSpacingScaled", form->verticalSpacing(), true, scale,
                           [form](int v) { form->setVerticalSpacing(v); });
            rescaleSpacing(layout, "HSpacingScaled", form->horizontalSpacing(), true, scale,
                           [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            rescaleSpacing(layout, "SpacingScaled", layout->spacing(), false, scale,
                           [layout](int v) { layout->setSpacing(v); });
        }
    }
    // Nested layouts are visited even when this one is marked "IgnoreScale". Widgets placed in a
    // layout are children of the parent widget and are reached by RescaleWidget instead.
    const QObjectList children = layout->children();
    for (QObject* child : children)
        if (QLayout* sub = qobject_cast<QLayout*>(child))
            RescaleLayout(sub, scale);
}

// Only sets or clears marks; sizes already scaled stay until the next rescale.
void StyleManager::SetIgnoreScaling(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    object->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        if (qobject_cast<QWidget*>(child) || qobject_cast<QLayout*>(child))
            SetIgnoreScaling(child, ignore, true);
}

// Uses the scale of the current application style, so call it after that scale has changed. The
// base is 12 pixels unless "FontSizeScaled" is already set: 12 at 1.5 gives 18. The lower bound of
// 1 is there because QFont accepts no pixel size of zero or less.
void StyleManager::RescaleApplicationFont(QApplication* application)
{
    if (!application)
        return;
    const double scale = StyleScale();
    QFont font = QApplication::font();
    if (present(application, "FontSizeScaled")) {
        font.setPixelSize(std::max(1, scaled(application->property("FontSizeScaled").toInt(), scale)));
    } else {
        application->setProperty("FontSizeScaled", 12);
        font.setPixelSize(std::max(1, scaled(12, scale)));
    }
    QApplication::setFont(font);
}

// On failure data keeps its old content, and error is filled only when given.
bool readStyleFile(const QString& path, QByteArray& data, QString* error)
{
    if (path.startsWith(QLatin1Char('$'))) {
        std::unique_ptr<ZipEngine> engine = ZipEngineHandler::createFromAny(path);
        if (!engine) {
            if (error)
                *error = QStringLiteral("File not found!");
            return false;
        }
        if (!engine->open(QIODevice::ReadOnly)) {
            if (error)
                *error = engine->errorString();
            return false;
        }
        data = engine->readAll();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    data = file.readAll();
    return true;
}

bool styleFileExists(const QString& path)
{
    // Finding an engine for the name is enough; the entry is not opened.
    if (path.startsWith(QLatin1Char('$')))
        return ZipEngineHandler::createFromAny(path) != nullptr;
    return QFile::exists(path);
}

QPixmap loadScaledPixmap(const QString& path, double scale)
{
    QByteArray data;
    QPixmap pixmap;
    if (!readStyleFile(path, data) || !pixmap.loadFromData(data))
        return QPixmap();
    if (scale == 1.0)
        return pixmap;
    // Only the height is computed, 15 at 1.5 giving 22; the width follows from the aspect ratio.
    return pixmap.scaledToHeight(int(pixmap.height() * scale), Qt::SmoothTransformation);
}

QPixmap renderSvgPixmap(QSvgRenderer& renderer, double scale)
{
    const QSize size = renderer.defaultSize();
    QImage image(int(size.width() * scale), int(size.height() * scale), QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    // A new QImage has undefined content, and the SVG need not cover all of it.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted.
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

// The path is used as given, so a relative name must go through realName first. If an SVG cannot
// be read or parsed, pixmap keeps its old content; a failed raster image leaves it null.
bool StyleManager::LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter)
{
    const double scale = StyleScale();
    if (path.endsWith(QLatin1String("svg"))) {
        QByteArray data;
        QSvgRenderer renderer;
        if (!readStyleFile(path, data) || !renderer.load(data))
            return false;
        pixmap = renderSvgPixmap(renderer, scale);
    } else {
        pixmap = loadScaledPixmap(path, scale);
    }
    return !pixmap.isNull();
}

// Works from the innermost layouts outward, so each outer one is computed from fresh size hints.
// activate() lays out at once instead of waiting for the posted layout request.
void ForceInvalidateLayout(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* sub = item->layout())
            ForceInvalidateLayout(sub);
        else
            item->invalidate();
    }
    layout->invalidate();
    layout->activate();
}

// Children come first, because a parent's layout depends on their size hints.
void ForceUpdateWidget(QWidget* widget)
{
    if (!widget)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (QWidget* w = qobject_cast<QWidget*>(child))
            ForceUpdateWidget(w);
    ForceInvalidateLayout(widget->layout());
}

// A stored 1.5 selects index 4, after "Auto", the separator, 100% and 125%; a value not in the
// list leaves "Auto" selected. Filling changes the current index, so slots already connected to
// the combo run during this call.
void FillUIScaleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    const double current = readAppSetting(QStringLiteral("UIScale"), 0.0).toDouble();
    combo->addItem(QApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(1);
    for (double f : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        combo->addItem(QString::number(int(f * 100)) + QLatin1Char('%'), f);
    int index = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // The separator has no data, which would otherwise read as 0.0. Exact comparison works
        // because the listed factors are multiples of a quarter, which a double holds exactly.
        if (data.isValid() && data.toDouble() == current) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

// Items show the translated name but carry the untranslated one, which is compared with the
// setting and which createStyle understands. An unknown stored name selects the first entry.
void FillThemeCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    const QString fallback = QApplication::style() ? QApplication::style()->objectName() : QString();
    const QString current = readAppSetting(QStringLiteral("Style"), fallback).toString();
    const QStringList names = StyleManager::styleNames();
    for (const QString& name : names)
        combo->addItem(QApplication::translate("StyleName", name.toUtf8().constData()), name);
    int index = 0;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == current) {
            index = i;
            break;
        }
    combo->setCurrentIndex(index);
}

}  // namespace Nemro::Style
