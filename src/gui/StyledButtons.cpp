/*
 * Tabs, tool buttons and state icons are painted or assembled here from the palette, the skin
 * colours and resource images. The tab paints itself only under the program's own styles and
 * leaves the work to QPushButton otherwise. The tool-button style turns a button's state into an
 * icon mode and state, and iconByPrefix fills those same pairs from image files, so the two must
 * agree on which picture stands for which state. Controls other than tool buttons are handed to
 * the application style.
 */
#include "gui/StyledButtons.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "gui/StyleSeam.h"
#include "style/StyleIcons.h"

NemroStyledPushBTab::NemroStyledPushBTab(QWidget* parent) : QPushButton(parent) {
    setAutoFillBackground(true);
    setPalette(QApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(20);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // Exclusivity works among auto-exclusive buttons with the same parent, so each strip of tabs
    // needs a parent of its own.
    setAutoExclusive(true);
    setFlat(true);
}

bool NemroStyledPushBTab::event(QEvent* event) {
    // The constructor copied the application palette; it is fetched again here so that the tab's
    // colours follow a new style.
    if (event->type() == QEvent::StyleChange)
        setPalette(QApplication::palette());
    return QPushButton::event(event);
}

void NemroStyledPushBTab::paintEvent(QPaintEvent* event) {
    if (!Nemro::GUI::usingNemroStyle()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QPalette& pal = palette();
    const QPalette::ColorGroup group = isEnabled() ? (isActiveWindow() ? QPalette::Active : QPalette::Inactive)
                                                   : QPalette::Disabled;
    p.fillRect(rect(), pal.color(group, QPalette::Window));
    // W and H are the last pixel column and row, not sizes: a tab 60 by 20 has W = 59 and H = 19.
    const int W = width() - 1, H = height() - 1;
    p.setPen(Nemro::GUI::skinColor(Nemro::GUI::SkinColor::TabLineHighlight, pal.color(group, QPalette::Dark)));
    if (isChecked()) {
        // The outline of the checked tab is open at the bottom, so that it seems to join the page
        // below. At 60 by 20 it runs (1,19), (1,0), (58,0), (58,19), and the two short lines after
        // it continue the base line to the edges.
        const QPoint frame[] = {QPoint(1, H), QPoint(1, 0), QPoint(W - 1, 0), QPoint(W - 1, H)};
        p.drawPolyline(frame, 4);
        p.drawLine(0, H, 1, H);
        p.drawLine(W - 1, H, W, H);
    } else {
        p.drawLine(0, H, W + 1, H);
    }
    QApplication::style()->drawItemText(&p, rect(), Qt::AlignCenter, pal, isEnabled(), text(), QPalette::ButtonText);
}

NemroToolButtonStyle::NemroToolButtonStyle() = default;
NemroToolButtonStyle::~NemroToolButtonStyle() = default;

// The base is QCommonStyle, so the rectangles and primitives used below come from there and not
// from the application style.
void NemroToolButtonStyle::drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    if (control != CC_ToolButton) {
        QApplication::style()->drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    const QRect button = subControlRect(control, tool, SC_ToolButton, widget);
    const QRect menu = subControlRect(control, tool, SC_ToolButtonMenu, widget);
    QStyleOption plain;
    plain.palette = tool->palette;
    if (tool->subControls & SC_ToolButton) {
        // Disabled wins over hover, and hover counts only for auto-raise buttons.
        QIcon::Mode mode = QIcon::Normal;
        if (!(tool->state & State_Enabled))
            mode = QIcon::Disabled;
        else if ((tool->state & State_AutoRaise) && (tool->state & State_MouseOver))
            mode = QIcon::Active;
        // Pressed and checked look the same: both select the On pictures.
        const QIcon::State state = (tool->state & (State_Sunken | State_On)) ? QIcon::On : QIcon::Off;
        // The icon never exceeds the button: a 24 pixel icon size in a 16 pixel button asks for a
        // 16 pixel picture.
        const QSize size(qMin(tool->iconSize.width(), tool->rect.width()), qMin(tool->iconSize.height(), tool->rect.height()));
        const QPixmap pm = tool->icon.pixmap(size, mode, state);
        drawItemPixmap(painter, button, Qt::AlignCenter, pm);
    }
    if (tool->subControls & SC_ToolButtonMenu) {
        plain.rect = menu;
        plain.state = tool->state;
        if (tool->activeSubControls & SC_ToolButtonMenu)
            plain.state |= State_Sunken;
        // An auto-raise button that is disabled or not under the mouse loses its raised look, so
        // the panel behind the arrow is drawn only if it is sunken or on. The arrow itself is
        // drawn in either case.
        if ((tool->state & State_AutoRaise) && !((tool->state & State_Enabled) && (tool->state & State_MouseOver)))
            plain.state &= ~State_Raised;
        if (plain.state & (State_Raised | State_Sunken | State_On))
            drawPrimitive(PE_IndicatorButtonDropDown, &plain, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &plain, painter, widget);
    }
    // Text is centred in the same rectangle as the icon and would lie over it; the zoom buttons in
    // ViewKitWidgets drop their text once they have an icon.
    if (!tool->text.isEmpty())
        drawItemText(painter, button, Qt::AlignCenter, tool->palette, tool->state & State_Enabled, tool->text,
                     QPalette::ButtonText);
}

// QComboBox::setEditable is not virtual, so a call through a QComboBox pointer bypasses this one.
void NemroComboBox::setEditable(bool editable) { Nemro::Style::setEditable(this, editable, true); }

void NemroComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit popupHided();
}

namespace Nemro::GUI {

QPixmap loadPixmapForButton(const QString& name) {
    QPixmap pm(QStringLiteral(":/png/Resources/") + name);
    if (pm.isNull())
        pm = QPixmap(QStringLiteral(":/png/") + name);
    return pm;
}

QIcon iconByPrefix(const QString& prefix) {
    struct Slot {
        const char* suffix;
        QIcon::Mode mode;
        QIcon::State state;
        bool alsoActive;
    };
    static const Slot kSlots[] = {
        {"-normal.png", QIcon::Normal, QIcon::Off, false},
        {"-pressed.png", QIcon::Normal, QIcon::On, true},
        {"-hot.png", QIcon::Active, QIcon::Off, false},
        {"-disabled.png", QIcon::Disabled, QIcon::Off, false},
        {"-pressed-disabled.png", QIcon::Disabled, QIcon::On, false},
    };
    QIcon icon;
    for (const Slot& s : kSlots) {
        const QPixmap pm = loadPixmapForButton(prefix + QLatin1String(s.suffix));
        if (pm.isNull())
            continue;
        icon.addPixmap(pm, s.mode, s.state);
        // A pressed auto-raise button is usually under the mouse too, and then
        // NemroToolButtonStyle asks for Active with On; the pressed picture is registered for that
        // pair as well.
        if (s.alsoActive)
            icon.addPixmap(pm, QIcon::Active, s.state);
    }
    // With no image found the icon is null, which callers can test to keep a text label.
    return icon;
}

}  // namespace Nemro::GUI
