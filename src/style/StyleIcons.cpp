// Style icons by prefix, button properties, the fake-disabled state and widget helpers.
#include "style/StyleIcons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QSpacerItem>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QSvgRenderer>
#include <QTimer>

#include <functional>

#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleManager.h"

namespace Nemro::Style {

namespace {

QPixmap loadPng(const QString& path)
{
    return loadScaledPixmap(path, StyleManager::StyleScale());
}

// The path is a dynamic property of the current application style, so it can change when the style
// does; StyleIconEngine::refresh() compares it for that reason.
QString appResourcePath()
{
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

QString appStyleName()
{
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

using PixmapLoader = std::function<QPixmap(const QString& suffix)>;

// One state set of an icon: a missing hovered picture falls back to the normal one, a
// missing clicked picture to the hovered one; a missing disabled picture stays null.
struct StatePixmaps {
    QPixmap normal, hovered, clicked, disabled;
};

StatePixmaps loadStatePixmaps(const QPixmap& normal, const PixmapLoader& load, const QString& hovered,
                              const QString& clicked, const QString& disabled)
{
    StatePixmaps s;
    s.normal = normal;
    s.hovered = load(hovered);
    if (s.hovered.isNull())
        s.hovered = s.normal;
    // Hovered must be settled first because it is the fallback here: with just a normal picture,
    // hovered becomes normal and clicked then becomes normal too.
    s.clicked = load(clicked);
    if (s.clicked.isNull())
        s.clicked = s.hovered;
    s.disabled = load(disabled);
    return s;
}

void addStatePixmaps(QIcon& icon, const StatePixmaps& s, QIcon::State state)
{
    icon.addPixmap(s.normal, QIcon::Normal, state);
    icon.addPixmap(s.hovered, QIcon::Active, state);
    icon.addPixmap(s.clicked, QIcon::Selected, state);
    // Without a disabled picture nothing is registered, which leaves QIcon to derive the disabled
    // look from the normal one.
    if (!s.disabled.isNull())
        icon.addPixmap(s.disabled, QIcon::Disabled, state);
}

// The "-normal..." / "-checked..." icon layout; `normal` is the already loaded normal
// picture (null: no icon), `load` reads the picture of a suffix (null when missing).
QIcon normalCheckedIcon(const QPixmap& normal, const PixmapLoader& load)
{
    QIcon icon;
    if (normal.isNull())
        return icon;
    const StatePixmaps off = loadStatePixmaps(normal, load, QStringLiteral("-normal-hovered"),
                                              QStringLiteral("-normal-clicked"), QStringLiteral("-normal-disabled"));
    addStatePixmaps(icon, off, QIcon::Off);
    const QPixmap checked = load(QStringLiteral("-checked"));
    if (!checked.isNull()) {
        const StatePixmaps on = loadStatePixmaps(checked, load, QStringLiteral("-checked-hovered"),
                                                 QStringLiteral("-checked-clicked"), QStringLiteral("-checked-disabled"));
        addStatePixmaps(icon, on, QIcon::On);
    } else {
        // With no checked set, the clicked picture stands in for a checked button under the mouse.
        // The other modes of the On state get no picture of their own, so QIcon falls back to the
        // ones registered here.
        icon.addPixmap(off.clicked, QIcon::Active, QIcon::On);
    }
    return icon;
}

}  // namespace

// Expects `p` without suffix or extension and reads "p-normal.svg" first. That one is loaded
// without an existence test, since loadIconFiles has already made it; the optional pictures are
// tested before they are read. A file that can't be read or parsed counts as missing.
QIcon loadSvgIconFiles(const QString& p)
{
    const double scale = StyleManager::StyleScale();
    auto load = [&](const QString& suffix, bool mustExist) -> QPixmap {
        const QString path = p + suffix + QStringLiteral(".svg");
        if (mustExist && !styleFileExists(path))
            return QPixmap();
        QByteArray data;
        QSvgRenderer renderer;
        if (!readStyleFile(path, data) || !renderer.load(data))
            return QPixmap();
        return renderSvgPixmap(renderer, scale);
    };
    return normalCheckedIcon(load(QStringLiteral("-normal"), false),
                             [&](const QString& suffix) { return load(suffix, true); });
}

// Tries three layouts in a fixed order and takes the first that fits: a plain "p.png", then
// "p-normal.svg", then "p-normal.png". For a prefix "save" with both "save.png" and
// "save-normal.svg" present, the PNG wins and the SVG is not looked at. The result is a null icon
// when none of them loads.
QIcon loadIconFiles(const QString& p)
{
    if (p.isEmpty())
        return QIcon();
    const PixmapLoader load = [&](const QString& suffix) { return loadPng(p + suffix + QStringLiteral(".png")); };
    const QPixmap plain = load(QString());
    if (!plain.isNull()) {
        QIcon icon;
        // This layout spells its suffix "-hover", while the "-normal" and "-checked" layouts use
        // "-hovered".
        const StatePixmaps s = loadStatePixmaps(plain, load, QStringLiteral("-hover"), QStringLiteral("-clicked"),
                                                QStringLiteral("-disabled"));
        icon.addPixmap(s.normal, QIcon::Normal, QIcon::Off);
        icon.addPixmap(s.hovered, QIcon::Active, QIcon::Off);
        // Clicked is registered as Active/On here, not as Selected as in addStatePixmaps, so this
        // layout shows it for a checked button under the mouse.
        icon.addPixmap(s.clicked, QIcon::Active, QIcon::On);
        if (!s.disabled.isNull())
            icon.addPixmap(s.disabled, QIcon::Disabled, QIcon::Off);
        return icon;
    }
    if (styleFileExists(p + QStringLiteral("-normal.svg")))
        return loadSvgIconFiles(p);
    return normalCheckedIcon(load(QStringLiteral("-normal")), load);
}

StyleIconEngine::StyleIconEngine(const QString& prefix)
    : m_resourcePath(appResourcePath()), m_prefix(prefix), m_scale(StyleManager::StyleScale())
{
    resolve();
}

StyleIconEngine::~StyleIconEngine() = default;

// Looks in the current style's resources first and falls back to the NemroStyle pictures, so
// another style needs to ship just the icons it changes. The fallback is skipped when the current
// style is NemroStyle itself. If both lookups fail, m_icon stays null and the IsNullHook reports
// it.
void StyleIconEngine::resolve()
{
    m_icon = loadIconFiles(m_resourcePath + m_prefix);
    if (m_icon.isNull() && appStyleName() != QLatin1String("NemroStyle"))
        m_icon = loadIconFiles(QStringLiteral(":/Styles/NemroStyle/") + m_prefix);
}

// Called before painting and measuring, so that icons already handed to widgets follow a change of
// style or scale without being set again. The pictures are reloaded only when one of the two
// values differs from the last one seen. The new path must be stored before resolve(), which reads
// m_resourcePath; the new scale is stored just for the next comparison, as the loaders ask
// StyleManager for it themselves.
void StyleIconEngine::refresh()
{
    const QString path = appResourcePath();
    const double scale = StyleManager::StyleScale();
    if (path != m_resourcePath || scale != m_scale) {
        m_resourcePath = path;
        m_scale = scale;
        resolve();
    }
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state)
{
    refresh();
    m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    return new StyleIconEngine(*this);
}

QList<QSize> StyleIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return m_icon.availableSizes(mode, state);
}

void StyleIconEngine::virtual_hook(int id, void* data)
{
    // QIcon::isNull() ends up here. Without this answer an icon built on this engine would count
    // as non-null even when no picture was found, and the null check in setNemroIcon would not
    // work.
    if (id == QIconEngine::IsNullHook) {
        refresh();
        *static_cast<bool*>(data) = m_icon.isNull();
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

// An absolute name is loaded once into an ordinary icon, which keeps its pictures when the style
// or scale changes. Any other prefix gets an engine that resolves itself against the current
// style; the QIcon takes ownership of it.
QIcon iconByPrefix(const QString& prefix)
{
    if (StyleManager::isAbsoluteName(prefix))
        return loadIconFiles(prefix);
    return QIcon(new StyleIconEngine(prefix));
}

void setNemroShape(QWidget* widget, const char* shape)
{
    if (!widget)
        return;
    widget->setProperty(nemroShapeProperty, QString::fromLatin1(shape));
    // Asking for 512x512 yields the icon's natural size, because QIcon shrinks pixmaps to fit but
    // does not enlarge them: a 24x24 picture gives 24x24. This replaces an icon size set earlier.
    if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
        if (!button->icon().isNull())
            button->setIconSize(
                button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
}

void setNemroIcon(QAbstractButton* button, const char* prefix)
{
    if (!button)
        return;
    button->setProperty(nemroIconProperty, QString::fromLatin1(prefix));
    const QIcon icon = iconByPrefix(QString::fromLatin1(prefix));
    // When no picture exists the button keeps its previous icon, though the property already holds
    // the new prefix.
    if (icon.isNull())
        return;
    button->setIcon(icon);
    // Sized here only if a shape is already set. Since setNemroShape sizes a button that already
    // has an icon, the two functions can be called in either order with the same icon size.
    if (!button->property(nemroShapeProperty).toString().isEmpty())
        button->setIconSize(icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
}

// Unlike setNemroShape and setNemroIcon, this leaves the icon size alone and replaces the icon
// even when the new one is null.
void setStyleIcon(QAbstractButton* button, const char* prefix, const char* shape)
{
    if (!button)
        return;
    button->setProperty(nemroShapeProperty, QString::fromLatin1(shape));
    button->setProperty(nemroIconProperty, QString::fromLatin1(prefix));
    button->setIcon(iconByPrefix(QString::fromLatin1(prefix)));
}

namespace {

QPalette appStandardPalette()
{
    const QStyle* style = QApplication::style();
    return style ? style->standardPalette() : QApplication::palette();
}

// Walks down from the marked widget. The marked widget gets the fake palette, which its
// descendants inherit through Qt's palette propagation. A descendant that was disabled explicitly
// gets the standard palette instead and ends the walk on that branch, so it still looks disabled.
void applyFakePalette(QWidget* widget, const QPalette& fake, const QPalette& standard)
{
    // A widget with a palette of its own is left alone together with its whole subtree, so that
    // restoreFakePalette has no foreign palette to bring back.
    if (widget->testAttribute(Qt::WA_SetPalette))
        return;
    if (widget->property("FakeDisabled").isValid()) {
        widget->setPalette(fake);
        // This mark tells restoreFakePalette which palettes were set here and may be dropped.
        widget->setProperty("FakePalette", 1);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        widget->setPalette(standard);
        widget->setProperty("FakePalette", 1);
        return;
    }
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (QWidget* w = qobject_cast<QWidget*>(child))
            applyFakePalette(w, fake, standard);
}

void restoreFakePalette(QWidget* widget)
{
    if (widget->property("FakePalette").isValid()) {
        // Setting a default palette clears WA_SetPalette, so the widget inherits from its parent
        // again and a later applyFakePalette is not stopped by that attribute.
        widget->setPalette(QPalette());
        widget->setProperty("FakePalette", QVariant());
    }
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (QWidget* w = qobject_cast<QWidget*>(child))
            restoreFakePalette(w);
}

}  // namespace

// A state of 1 sets the mark and -1 removes it; other values do nothing. Repeating a call has no
// effect, because the presence of the "FakeDisabled" property is checked first.
void StyleManager::SetFakeDisabled(QWidget* widget, int state)
{
    if (!widget)
        return;
    if (state == 1) {
        if (widget->property("FakeDisabled").isValid())
            return;
        // The property has to be set before applyFakePalette runs, which recognises the marked
        // widget by it.
        widget->setProperty("FakeDisabled", 1);
        const QPalette standard = appStandardPalette();
        QPalette fake = standard;
        // Copies the Active colours into the Disabled group, so a widget that Qt paints as
        // disabled shows enabled colours: an Active text of black makes the Disabled text black as
        // well.
        for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
            const auto r = QPalette::ColorRole(role);
            fake.setBrush(QPalette::Disabled, r, QBrush(fake.color(QPalette::Active, r)));
        }
        applyFakePalette(widget, fake, standard);
    } else if (state == -1) {
        if (!widget->property("FakeDisabled").isValid())
            return;
        // An invalid QVariant removes the dynamic property, which is what the isValid() checks
        // rely on.
        widget->setProperty("FakeDisabled", QVariant());
        restoreFakePalette(widget);
    }
}

// Climbs to the window and tells whether the widget or an ancestor is marked; `state` carries what
// was found further down. An explicitly disabled widget without a mark ends the climb with false,
// even if a marked one was met before. For a plain button in a marked panel the result is false at
// the button, true at the panel, and stays true up to the window.
bool StyleManager::GetFakeDisabledState(const QWidget* widget, bool state)
{
    if (!widget)
        return false;
    const bool marked = widget->property("FakeDisabled").isValid();
    if (!marked && widget->testAttribute(Qt::WA_ForceDisabled))
        return false;
    const bool s = marked || state;
    if (widget->parentWidget() && !widget->isWindow())
        return GetFakeDisabledState(widget->parentWidget(), s);
    return s;
}

// The third parameter is ignored. Nothing happens when the combo box is already in the requested
// mode, so an existing line edit is kept.
void setEditable(QComboBox* combo, bool editable, bool)
{
    if (!combo || combo->isEditable() == editable)
        return;
    if (editable) {
        // setLineEdit makes the combo box editable, takes ownership of the edit and connects its
        // signals, so the disconnect has to come after it.
        QLineEdit* edit = new QLineEdit(combo);
        combo->setLineEdit(edit);
        // Leaving the field must not look up or insert the typed text.
        QObject::disconnect(edit, SIGNAL(editingFinished()), combo, nullptr);
    } else {
        combo->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Through the public API: setEditable(false) hides the line edit, deletes it later
        // and clears the combo box's reference to it.
        combo->setEditable(false);
    }
    // The popup container is made on first use of the list; asking for the view would make it.
    QWidget* existing = nullptr;
    for (QObject* child : combo->children())
        if (child->inherits("QComboBoxPrivateContainer"))
            existing = static_cast<QWidget*>(child);
    if (existing && combo->view()) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        // initFrom fills just the general widget fields. The editable flag must be set by hand, as
        // a style may answer the popup hint differently for an editable combo box.
        opt.editable = combo->isEditable();
        const bool popup = combo->style()->styleHint(QStyle::SH_ComboBox_Popup, &opt, combo);
        combo->view()->setVerticalScrollBarPolicy(popup ? Qt::ScrollBarAlwaysOff
                                                        : Qt::ScrollBarAsNeeded);
        QAbstractItemView* view = combo->view();
        // The layout waits for the next pass of the event loop. Passing the view as context
        // cancels the call if the view is destroyed before then.
        QTimer::singleShot(0, view, [view] { view->doItemsLayout(); });
        // The popup container keeps a spacer above and below the list: the menu margin of the
        // style for a popup, none otherwise; its scroll arrows follow the list.
        QWidget* container = existing;
        if (auto* box = qobject_cast<QBoxLayout*>(container->layout()); box && box->count() > 0) {
            const int margin = popup ? combo->style()->pixelMetric(QStyle::PM_MenuVMargin, &opt, combo) : 0;
            QSpacerItem* top = box->itemAt(0)->spacerItem();
            if (top)
                top->changeSize(0, margin, QSizePolicy::Minimum, QSizePolicy::Fixed);
            QSpacerItem* bottom = box->itemAt(box->count() - 1)->spacerItem();
            // With a single item in the layout, first and last are the same spacer, which needs no
            // second change.
            if (bottom && bottom != top)
                bottom->changeSize(0, margin, QSizePolicy::Minimum, QSizePolicy::Fixed);
            // A spacer does not tell its layout about a new size, so without this the old margins
            // would stay cached.
            box->invalidate();
        }
        // updateScrollers is a slot of Qt's private container class, reachable only by name; the
        // lookup avoids a runtime warning where the slot does not exist.
        if (container->metaObject()->indexOfSlot("updateScrollers()") >= 0)
            QMetaObject::invokeMethod(container, "updateScrollers");
        // The combo box chooses its item delegate again (the menu-like one for a popup, the plain
        // one otherwise) when told its style changed; a delegate set by a caller stays.
        QEvent styleChange(QEvent::StyleChange);
        QCoreApplication::sendEvent(combo, &styleChange);
    }
    // WA_Resized means that a size was set explicitly, and such a size is kept.
    if (!combo->testAttribute(Qt::WA_Resized))
        combo->adjustSize();
    combo->update();
}

// Gives the frame the colours of the surrounding window instead of those of an input field: Base
// comes from Window, and the selection from Mid with ordinary window text on it. The frame then
// has a palette of its own, so applyFakePalette passes over it and its children.
void setComponentPalette(QFrame* frame)
{
    if (!frame)
        return;
    frame->setFrameStyle(int(QFrame::NoFrame) | int(QFrame::Plain));
    frame->setLineWidth(0);
    QPalette pal = frame->palette();
    const QPalette standard = appStandardPalette();
    pal.setBrush(QPalette::All, QPalette::Light,
                 QBrush(Skin::getColor(Skin::ComponentLight, QColor(255, 255, 255))));
    pal.setBrush(QPalette::All, QPalette::Dark,
                 QBrush(Skin::getColor(Skin::ComponentDark, QColor(162, 162, 162))));
    // Each group is copied separately to keep the disabled colours of the standard palette
    // distinct; Light and Dark above are the same for all groups.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setBrush(g, QPalette::Base, QBrush(standard.color(g, QPalette::Window)));
        pal.setBrush(g, QPalette::Text, QBrush(standard.color(g, QPalette::WindowText)));
        pal.setBrush(g, QPalette::Highlight, QBrush(standard.color(g, QPalette::Mid)));
        pal.setBrush(g, QPalette::HighlightedText, QBrush(standard.color(g, QPalette::WindowText)));
    }
    frame->setPalette(pal);
}

// The frame shape must be set before this call, because it decides which dimension is fixed to one
// pixel: the height of an HLine, the width of a VLine. Other shapes keep their size.
void setOnePixelStyle(QFrame* frame)
{
    if (!frame)
        return;
    frame->setFrameShadow(QFrame::Plain);
    if (frame->frameShape() == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (frame->frameShape() == QFrame::VLine)
        frame->setFixedWidth(1);
    frame->setProperty("IgnoreScale", true);
}

}  // namespace Nemro::Style
