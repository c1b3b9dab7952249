#include "gui/Rollup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>

#include "gui/StyleSeam.h"

namespace Nemro::GUI {

namespace {

int g_skipHover = 0;

QBoxLayout::Direction directionFor(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::RightToolBarArea: return QBoxLayout::RightToLeft;
    case Qt::TopToolBarArea: return QBoxLayout::TopToBottom;
    case Qt::BottomToolBarArea: return QBoxLayout::BottomToTop;
    default: return QBoxLayout::LeftToRight;
    }
}

}  // namespace

int RollupBar::skipHoverCounter() { return g_skipHover; }

RollupBar::RollupBar(QWidget* parent, Qt::ToolBarArea area, QWidget* content) : QWidget(parent) {
    m_popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    m_popup->setObjectName(QStringLiteral("rollupPopup"));
    m_popupLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_popup);
    m_popupLayout->setContentsMargins(0, 0, 0, 0);
    m_popupLayout->setSpacing(0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("rollupBtn"));
    m_button->setCheckable(false);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIconSize(QSize(16, 16));
    m_button->setAutoFillBackground(true);
    setNemroShape(m_button, "None");
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // No smaller than its contents allow; as large as its place gives (a tool bar narrower than
    // the contents ask squeezes what can be squeezed rather than pushing the window wider).
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_layout->addWidget(m_button);
    setIgnoreScaling(this, true, false);
    connect(m_button, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_expandedBrush = m_collapsedBrush = m_button->palette().brush(QPalette::Window);
    m_popup->installEventFilter(this);
    setArea(area);
    setContentsWidget(content);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(250);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(350);
    connect(&m_showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    connect(&m_hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);
}

RollupBar::~RollupBar() {
    m_showTimer.stop();
    m_hideTimer.stop();
    m_popup->removeEventFilter(this);
    for (QToolButton* b : {m_outer1.data(), m_outer2.data()})
        if (b)
            disconnect(b, nullptr, this, nullptr);
}

QIcon RollupBar::iconFor(bool flag) const {
    const char* word = "left";
    switch (m_area) {
    case Qt::LeftToolBarArea: word = flag ? "left" : "right"; break;
    case Qt::RightToolBarArea: word = flag ? "right" : "left"; break;
    case Qt::TopToolBarArea: word = flag ? "top" : "bottom"; break;
    case Qt::BottomToolBarArea: word = flag ? "bottom" : "top"; break;
    default: break;
    }
    return styleIconByPrefix(QStringLiteral("png/expand_to_") + QLatin1String(word));
}

void RollupBar::rebuildIcon() {
    m_button->setIcon(iconFor(m_expanded));
    if (m_outer && m_outer1 == m_outer2 && m_outer1)
        m_outer1->setIcon(m_button->icon());
}

void RollupBar::rebuildBackground() {
    QPalette pal = m_button->palette();
    pal.setBrush(QPalette::All, QPalette::Window, m_expanded ? m_expandedBrush : m_collapsedBrush);
    m_button->setPalette(pal);
    m_button->setAutoFillBackground(true);
}

void RollupBar::setArea(Qt::ToolBarArea area) {
    if (area == m_area)
        return;
    m_area = area;
    m_layout->setDirection(directionFor(area));
    const bool vertical = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
    const QSizePolicy policy = vertical ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding)
                                        : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(policy);
    m_button->setSizePolicy(policy);
    rebuildIcon();
}

void RollupBar::setContentsWidget(QWidget* content) {
    if (content == m_content)
        return;
    if (m_content) {
        if (m_expanded)
            m_content->hide();
        m_layout->removeWidget(m_content);
        m_popupLayout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        m_content->setVisible(m_expanded);
    }
}

void RollupBar::setExpanded(bool expand) {
    const bool twoOuter = m_outer && m_outer1 != m_outer2;
    if (m_content) {
        if (expand) {
            if (m_content->parentWidget() != this) {
                m_popupLayout->removeWidget(m_content);
                m_content->setParent(this);
                m_layout->addWidget(m_content);
            }
            if (m_rollupEnabled && m_outer) {
                m_button->hide();
                if (twoOuter) {
                    if (m_outer1)
                        m_outer1->show();
                    if (m_outer2)
                        m_outer2->hide();
                }
            }
            m_content->show();
        } else {
            m_content->hide();
            if (m_rollupEnabled && m_outer) {
                m_button->show();
                if (twoOuter) {
                    if (m_outer1)
                        m_outer1->hide();
                    if (m_outer2)
                        m_outer2->show();
                }
            }
            if (!m_outer)
                g_skipHover = 1;
        }
        if (m_popup->isVisible())
            m_popup->hide();
    }
    m_expanded = expand;
    rebuildIcon();
    rebuildBackground();
    emit expandChanged(expand);
}

void RollupBar::setBackgroundBrushes(const QBrush& expanded, const QBrush& collapsed) {
    m_expandedBrush = expanded;
    m_collapsedBrush = collapsed;
    rebuildBackground();
}

void RollupBar::setEnableRollup(bool enable) {
    m_rollupEnabled = enable;
    if (!m_outer) {
        m_button->setVisible(enable);
    } else if (m_outer1 == m_outer2) {
        m_button->setVisible(enable && !m_expanded);
        if (m_outer1)
            m_outer1->setVisible(enable);
    } else {
        m_button->setVisible(enable && !m_expanded);
        if (m_outer1)
            m_outer1->setVisible(enable && m_expanded);
        if (m_outer2)
            m_outer2->setVisible(enable && !m_expanded);
    }
    if (!enable && !m_expanded)
        setExpanded(true);
}

void RollupBar::setOuterControl(QToolButton* first, QToolButton* second) {
    for (QToolButton* b : {m_outer1.data(), m_outer2.data()})
        if (b)
            disconnect(b, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    m_outer1 = first ? first : second;
    m_outer2 = second ? second : first;
    m_outer = first || second;
    if (!m_outer)
        return;
    connect(m_outer1, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    setNemroShape(m_outer1, "None");
    if (m_outer1 == m_outer2) {
        m_outer1->setIcon(m_button->icon());
    } else {
        connect(m_outer2, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        setNemroShape(m_outer2, "None");
        m_outer1->setIcon(iconFor(true));
        m_outer2->setIcon(iconFor(false));
    }
}

void RollupBar::my_rollupBtn_clicked() { setExpanded(!m_expanded); }

bool RollupBar::cursorOutside() const {
    const QPoint c = QCursor::pos();
    const QRect bar(mapToGlobal(QPoint(0, 0)), size());
    const QRect frame(m_popup->mapToGlobal(QPoint(0, 0)), m_popup->size());
    return !bar.contains(c) && !frame.contains(c);
}

void RollupBar::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    if (m_expanded)
        return;
    m_hideTimer.stop();
    if (!m_popup->isVisible() && window()->isActiveWindow()) {
        if (g_skipHover >= 1) {
            --g_skipHover;
            return;
        }
        m_showTimer.start();
    }
}

void RollupBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_expanded)
        return;
    m_showTimer.stop();
    if (m_popup->isVisible() && QApplication::activePopupWidget() == m_popup && cursorOutside())
        m_hideTimer.start();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup) {
        switch (event->type()) {
        case QEvent::Enter: m_hideTimer.stop(); break;
        case QEvent::Leave:
            if (m_popup->isVisible() && QApplication::activePopupWidget() == m_popup && cursorOutside())
                m_hideTimer.start();
            break;
        case QEvent::ContextMenu:
        case QEvent::StatusTip:
            if (QWidget* p = parentWidget()) {
                // Delivered as a non-spontaneous copy.
                if (event->type() == QEvent::StatusTip) {
                    QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
                    QApplication::sendEvent(p, &copy);
                } else {
                    auto* e = static_cast<QContextMenuEvent*>(event);
                    QContextMenuEvent copy(e->reason(), e->pos(), e->globalPos(), e->modifiers());
                    QApplication::sendEvent(p, &copy);
                }
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RollupBar::showPopup() {
    if (m_expanded || m_popup->isVisible() || !m_content)
        return;
    if (m_content->parentWidget() == this) {
        m_layout->removeWidget(m_content);
        m_content->setParent(m_popup);
        m_popupLayout->addWidget(m_content);
    }
    m_content->show();
    forceUpdateWidget(m_popup);
    const QSize hint = m_popup->sizeHint();
    const int hw = hint.width(), hh = hint.height(), bw = width(), bh = height();
    QSize size;
    QPoint pos;
    switch (m_area) {
    case Qt::LeftToolBarArea: size = QSize(hw, bh); pos = m_outer ? QPoint(0, 0) : QPoint(bw, 0); break;
    case Qt::RightToolBarArea: size = QSize(hw, bh); pos = m_outer ? QPoint(bw - hw, 0) : QPoint(-hw, 0); break;
    case Qt::TopToolBarArea: size = QSize(bw, hh); pos = m_outer ? QPoint(0, 0) : QPoint(0, bh); break;
    default: size = QSize(bw, hh); pos = m_outer ? QPoint(0, bh - hh) : QPoint(0, -hh); break;
    }
    m_popup->setFixedSize(size);
    m_popup->move(mapToGlobal(pos));
    m_popup->show();
}

void RollupBar::hidePopup() { m_popup->hide(); }

// ---- RollupBox ----

void RollupHeaderWidget::recolour() {
    QPalette pal = palette();
    const QColor c = skinColor(SkinColor::RollupHeaderColor, pal.color(QPalette::Window));
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(c));
    setPalette(pal);
}

bool RollupHeaderWidget::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        recolour();
    return QWidget::event(event);
}

void cAnimationHelper::updateCurrentValue(const QVariant& value) {
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->setFixedHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent) : QWidget(parent) {
    m_adopting = true;
    m_header = new RollupHeaderWidget(this);
    m_header->setObjectName(QStringLiteral("__RollupHeader__"));
    m_header->setFixedHeight(18);
    m_header->setAutoFillBackground(true);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->setSpacing(0);
    m_title = new QLabel(m_header);
    QFont f = m_title->font();
    f.setWeight(75);
    m_title->setFont(f);
    headerLayout->addWidget(m_title);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    m_menuButton = new QToolButton(m_header);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    setStyleIcon(m_menuButton, "Docking/menu_c", "None");
    m_menuButton->hide();
    headerLayout->addWidget(m_menuButton);
    m_expandButton = new QToolButton(m_header);
    m_expandButton->setCheckable(true);
    m_expandButton->setFocusPolicy(Qt::NoFocus);
    setStyleIcon(m_expandButton, "Docking/expander", "None");
    headerLayout->addWidget(m_expandButton);
    connect(m_expandButton, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);
    m_body = new QWidget(this);
    m_body->setContentsMargins(5, 3, 5, 3);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_body->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    setIgnoreScaling(this, true, false);
    m_animation = new cAnimationHelper(this);
    m_animation->setEasingCurve(QEasingCurve::InQuint);
    m_animation->setDuration(250);
    m_header->recolour();
    setFixedHeight(collapsedHeight());
    m_header->installEventFilter(this);
    m_body->installEventFilter(this);
    // Only the box's own widgets are filtered (the content too, once set): watching the whole
    // application would run this filter for every event of the program.
    m_adopting = false;
}

RollupBox::~RollupBox() = default;

QString RollupBox::text() const { return m_title->text(); }
void RollupBox::setText(const QString& text) { m_title->setText(text); }

int RollupBox::collapsedHeight() const { return m_header->minimumHeight(); }

int RollupBox::fullHeight() const {
    int h = collapsedHeight();
    if (m_content) {
        const QMargins m = m_body->contentsMargins();
        h += m.top() + m.bottom() + m_content->minimumHeight();
    }
    return h;
}

void RollupBox::fixHeight() { setFixedHeight(m_expanded ? fullHeight() : collapsedHeight()); }

void RollupBox::setExpanded(bool expand, bool animate) {
    if (expand == m_expanded)
        animate = false;
    m_expanded = expand;
    {
        const QSignalBlocker block(m_expandButton);
        m_expandButton->setChecked(expand);
    }
    QWidget* navigator = findChild<QWidget*>(QStringLiteral("mainNavigator"));
    if (navigator && !expand)
        navigator->hide();
    m_animation->stop();
    const int H = collapsedHeight(), F = fullHeight();
    const int start = expand ? H : F, end = expand ? F : H;
    bool animated = false;
    if (animate && !navigator) {
        m_animation->setStartValue(start);
        m_animation->setEndValue(end);
        m_animation->start();
        animated = true;
    } else {
        setFixedHeight(end);
    }
    if (navigator && expand)
        navigator->show();
    emit expandChanged(expand, animated);
}

void RollupBox::setContent(QWidget* content, bool deleteOld) {
    const bool wasAdopting = m_adopting;
    m_adopting = true;
    if (m_content) {
        QWidget* old = m_content;
        old->removeEventFilter(this);
        old->hide();
        old->setParent(nullptr);
        if (deleteOld)
            old->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(m_body);
        content->show();
        content->installEventFilter(this);
    }
    if (m_expanded) {
        if (maximumHeight() == fullHeight() && minimumHeight() == fullHeight()) {
            if (m_content)
                m_content->setGeometry(m_body->contentsRect());
        } else {
            setFixedHeight(fullHeight());
        }
    }
    m_adopting = wasAdopting;
}

void RollupBox::userToggle(bool expand) {
    emit expandClicked(expand);
    setExpanded(expand, m_animated);
}

void RollupBox::OnExpandToggled(bool checked) {
    if (checked != m_expanded)
        userToggle(checked);
}

void RollupBox::childEvent(QChildEvent* event) {
    if (event->added() && !m_adopting && event->child()->isWidgetType()) {
        auto* child = static_cast<QWidget*>(event->child());
        if (child != m_header && child != m_body) {
            setContent(child, true);
            event->accept();
            return;
        }
    }
    QWidget::childEvent(event);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_header && watched != m_body && (watched != m_content || !m_content))
        return false;
    if (watched == m_body && event->type() == QEvent::Resize && m_content) {
        m_content->setGeometry(m_body->contentsRect());
        return true;
    }
    if (watched == m_content && event->type() == QEvent::Resize) {
        fixHeight();
        return false;
    }
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && m_header->isEnabled()) {
            userToggle(!m_expanded);
            return true;
        }
    }
    return false;
}

bool RollupBox::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange && m_body) {
        forceUpdateWidget(m_body);
        fixHeight();
        if (m_content)
            m_content->update();
    }
    return QWidget::event(event);
}

}  // namespace Nemro::GUI
