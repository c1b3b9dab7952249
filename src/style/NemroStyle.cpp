// Construction, palettes, image lookup, polish, standard icons and the busy-bar animation.
#include "style/NemroStyle.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCommonStyle>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include <stdexcept>

#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

static void registerStyleResources()
{
    Q_INIT_RESOURCE(NemroStyle);
}

namespace Nemro::Style {

namespace {

bool g_noPixmapCache = false;
bool g_resourcesRegistered = false;

QStyle* createWindowsBase()
{
    QStyle* base = QStyleFactory::create(QStringLiteral("Windows"));
    if (!base)
        base = QStyleFactory::create(QStringLiteral("Fusion"));
    return base;
}

}  // namespace

NemroStyle::NemroStyle() : QProxyStyle(createWindowsBase())
{
    setObjectName(QStringLiteral("NemroStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/NemroStyle/"));
    if (!g_resourcesRegistered) {
        registerStyleResources();
        g_resourcesRegistered = true;
    }
    if (qEnvironmentVariableIsSet("QT_STYLE_NO_PIXMAPCACHE"))
        g_noPixmapCache = true;
}

NemroStyle::~NemroStyle() = default;

bool NemroStyle::pixmapCacheDisabled()
{
    return g_noPixmapCache;
}

int NemroStyle::animatedBarCount() const
{
    int n = 0;
    for (const QPointer<QObject>& bar : m_animatedBars)
        if (bar)
            ++n;
    return n;
}

QCommonStyle* NemroStyle::commonStyle() const
{
    if (!m_commonStyle)
        m_commonStyle = std::make_unique<QCommonStyle>();
    return m_commonStyle.get();
}

QString NemroStyle::prefix() const
{
    return property("ResourcePath").toString();
}

bool NemroStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = prefix() + QString::fromUtf8(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    if (!StyleManager::LoadPixmap(pixmap, key, RasterizerDefault))
        return false;
    QPixmapCache::insert(key, pixmap);
    return true;
}

QPalette NemroStyle::standardPalette() const
{
    if (m_standardPalette)
        return *m_standardPalette;
    m_standardPalette = std::make_unique<QPalette>();
    QByteArray data;
    if (readStyleFile(prefix() + QStringLiteral("Standard.palette"), data)) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        XmlPaletteReader reader(&buffer);
        try {
            *m_standardPalette = reader.readStdPalette(QPalette());
        } catch (const std::exception&) {
        }
    }
    return *m_standardPalette;
}

const ExtendedPalette& NemroStyle::extendedPalette() const
{
    if (m_extendedPalette)
        return *m_extendedPalette;
    m_extendedPalette = std::make_unique<ExtendedPalette>();
    QByteArray data;
    if (readStyleFile(prefix() + QStringLiteral("Extended.palette"), data)) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        XmlPaletteReader reader(&buffer);
        try {
            *m_extendedPalette = reader.readExtPalette(ExtendedPalette());
        } catch (const std::exception&) {
        }
    }
    return *m_extendedPalette;
}

void NemroStyle::polish(QPalette& palette)
{
    QProxyStyle::polish(palette);
    const QColor alternate = palette.color(QPalette::Base).darker(110);
    palette.setBrush(QPalette::All, QPalette::AlternateBase, QBrush(alternate));
}

namespace {

bool hoverClass(QWidget* w, bool withToolButton)
{
    return qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QGroupBox*>(w) ||
           qobject_cast<QSplitterHandle*>(w) || qobject_cast<QTabBar*>(w) ||
           qobject_cast<QScrollBar*>(w) || qobject_cast<QSlider*>(w) ||
           qobject_cast<QSizeGrip*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w) || (withToolButton && qobject_cast<QToolButton*>(w));
}

bool hoverInherited(QWidget* w)
{
    return w->inherits("QWorkspaceTitleBar") || w->inherits("QDockSeparator") ||
           w->inherits("QDockWidgetSeparator") || w->inherits("Q3DockWindowResizeHandle");
}

}  // namespace

void NemroStyle::polish(QWidget* widget)
{
    if (!widget)
        return;
    const QString shape = widget->property(nemroShapeProperty).toString();
    if (shape == QLatin1String(nemroShapeTopBar)) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (QFrame* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(int(QFrame::NoFrame) | int(QFrame::Plain));
        QPalette pal = widget->palette();
        const QColor window =
            extendedPalette().getColor(Skin::TopBarBackground, pal.color(QPalette::Window));
        pal.setBrush(QPalette::All, QPalette::Window, QBrush(window));
        pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
    }
    if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString iconPrefix = widget->property(nemroIconProperty).toString();
        if (!iconPrefix.isEmpty()) {
            const QIcon icon = iconByPrefix(iconPrefix);
            if (!icon.isNull()) {
                button->setIcon(icon);
                if (!shape.isEmpty())
                    button->setIconSize(
                        icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
            }
        }
    }
    if (hoverClass(widget, true) || hoverInherited(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) ||
        qobject_cast<QToolBar*>(widget->parentWidget()))
        widget->setBackgroundRole(QPalette::Window);
    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
    StyleManager::RescaleWidget(widget, false);
}

void NemroStyle::unpolish(QWidget* widget)
{
    if (!widget)
        return;
    if (hoverClass(widget, false) || hoverInherited(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) ||
        qobject_cast<QToolBar*>(widget) || qobject_cast<QToolBar*>(widget->parentWidget()))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget))
        widget->removeEventFilter(this);
}

void NemroStyle::polish(QApplication* application)
{
    StyleManager::RescaleApplicationFont(application);
    QProxyStyle::polish(application);
}

void NemroStyle::unpolish(QApplication* application)
{
    QProxyStyle::unpolish(application);
}

QIcon NemroStyle::standardIconImplementation(StandardPixmap pixmap, const QStyleOption* option,
                                             const QWidget* widget) const
{
    const char* iconPrefix = nullptr;
    switch (pixmap) {
    case SP_FileDialogToParent: iconPrefix = "std/to_parent"; break;
    case SP_FileDialogNewFolder: iconPrefix = "std/new_folder"; break;
    case SP_FileDialogDetailedView: iconPrefix = "std/view_detail"; break;
    case SP_FileDialogContentsView: iconPrefix = "std/view_thumb"; break;
    case SP_FileDialogListView: iconPrefix = "std/view_list"; break;
    case SP_ArrowBack: iconPrefix = "std/arrow_back"; break;
    case SP_ArrowForward: iconPrefix = "std/arrow_forward"; break;
    default: break;
    }
    if (!iconPrefix)
        return QProxyStyle::standardIcon(pixmap, option, widget);
    const QIcon icon = iconByPrefix(QString::fromLatin1(iconPrefix));
    if (icon.isNull())
        return QProxyStyle::standardIcon(pixmap, option, widget);
    if (widget && qobject_cast<const QAbstractButton*>(widget))
        const_cast<QWidget*>(widget)->setProperty(nemroIconProperty,
                                                  QString::fromLatin1(iconPrefix));
    return icon;
}

QIcon NemroStyle::standardIcon(StandardPixmap pixmap, const QStyleOption* option,
                               const QWidget* widget) const
{
    return standardIconImplementation(pixmap, option, widget);
}

QPixmap NemroStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option,
                                   const QWidget* widget) const
{
    return QProxyStyle::standardPixmap(pixmap, option, widget);
}

QPixmap NemroStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                        const QStyleOption* option) const
{
    if (mode == QIcon::Disabled && option &&
        option->palette.color(QPalette::Active, QPalette::WindowText) ==
            option->palette.color(QPalette::Disabled, QPalette::WindowText))
        mode = QIcon::Active;
    return commonStyle()->generatedIconPixmap(mode, pixmap, option);
}

int NemroStyle::layoutSpacing(QSizePolicy::ControlType control1,
                              QSizePolicy::ControlType control2, Qt::Orientation orientation,
                              const QStyleOption* option, const QWidget* widget) const
{
    return layoutSpacingImplementation(control1, control2, orientation, option, widget);
}

bool NemroStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (QProgressBar* bar = qobject_cast<QProgressBar*>(watched)) {
            m_animatedBars.append(bar);
            if (m_animatedBars.size() == 1) {
                m_animationClock.start();
                m_animationTimer = startTimer(40);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        if (!m_animatedBars.isEmpty()) {
            // Also drops bars that were destroyed while they were not watched.
            m_animatedBars.erase(std::remove_if(m_animatedBars.begin(), m_animatedBars.end(),
                                                [watched](const QPointer<QObject>& p) {
                                                    return !p || p.data() == watched;
                                                }),
                                 m_animatedBars.end());
            if (m_animatedBars.isEmpty() && m_animationTimer) {
                killTimer(m_animationTimer);
                m_animationTimer = 0;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

bool NemroStyle::event(QEvent* event)
{
    // The proxy hands its events to the base style; the animation timer is this object's own.
    if (event->type() == QEvent::Timer) {
        timerEvent(static_cast<QTimerEvent*>(event));
        return true;
    }
    return QProxyStyle::event(event);
}

void NemroStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_animationTimer && m_animationTimer) {
        m_animationStep = int(m_animationClock.elapsed() / 40);
        m_animatedBars.removeAll(QPointer<QObject>());
        if (m_animatedBars.isEmpty()) {
            killTimer(m_animationTimer);
            m_animationTimer = 0;
        }
        for (const QPointer<QObject>& p : m_animatedBars) {
            QProgressBar* bar = qobject_cast<QProgressBar*>(p.data());
            if (bar && bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
        }
    }
    event->ignore();
}

}  // namespace Nemro::Style
