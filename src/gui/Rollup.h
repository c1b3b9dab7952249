// Collapsible containers of the main window: a rollup bar along one side of a window that shows
// its content as a popup while collapsed, and a titled rollup box with an animated height.
#pragma once

#include <QBrush>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Nemro::GUI {

class RollupBar : public QWidget {
    Q_OBJECT

public:
    RollupBar(QWidget* parent, Qt::ToolBarArea area, QWidget* content);
    ~RollupBar() override;

    void setArea(Qt::ToolBarArea area);
    Qt::ToolBarArea area() const { return m_area; }
    void setContentsWidget(QWidget* content);
    QWidget* contentsWidget() const { return m_content; }
    void setExpanded(bool expand);
    bool isExpanded() const { return m_expanded; }
    void setBackgroundBrushes(const QBrush& expanded, const QBrush& collapsed);
    void setEnableRollup(bool enable);
    void setOuterControl(QToolButton* first, QToolButton* second);
    QToolButton* rollupButton() const { return m_button; }
    QWidget* popupFrame() const { return m_popup; }

    // The skip-hover counter shared by every bar of the process.
    static int skipHoverCounter();

public slots:
    void showPopup();
    void hidePopup();

signals:
    void expandChanged(bool expanded);

protected slots:
    // The name lacks the on_ prefix that QMetaObject::connectSlotsByName() looks for, so this slot
    // runs only where a signal is connected to it explicitly.
    void my_rollupBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QIcon iconFor(bool flag) const;
    void rebuildIcon();
    void rebuildBackground();
    bool cursorOutside() const;

    Qt::ToolBarArea m_area = Qt::NoToolBarArea;
    QWidget* m_content = nullptr;
    // This pointer and the three after it have no default value, so the constructor has to set
    // them before any method reads them.
    QWidget* m_popup;
    QBoxLayout* m_popupLayout;
    QBoxLayout* m_layout;
    QToolButton* m_button;
    // A bar starts out expanded, whereas a RollupBox starts out collapsed.
    bool m_expanded = true;
    bool m_rollupEnabled = true;
    QBrush m_expandedBrush;
    QBrush m_collapsedBrush;
    bool m_outer = false;
    // Guarded pointers: they turn null by themselves when the button they point to is destroyed,
    // so test them before each use.
    QPointer<QToolButton> m_outer1;
    QPointer<QToolButton> m_outer2;
    // Both timers are held by value, so they stop when the bar is destroyed and no timeout can
    // reach a dead bar.
    QTimer m_showTimer;
    QTimer m_hideTimer;
};

class RollupHeaderWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    void recolour();

protected:
    bool event(QEvent* event) override;
};

// Qt calls updateCurrentValue() each time the interpolated value changes, which makes the override
// the place where a running animation takes effect. Without Q_OBJECT the class can't add signals
// or slots of its own, and qobject_cast can't tell it from its base.
class cAnimationHelper : public QVariantAnimation {
public:
    using QVariantAnimation::QVariantAnimation;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit RollupBox(QWidget* parent = nullptr);
    ~RollupBox() override;

    QString text() const;
    void setText(const QString& text);
    QToolButton* expandButton() const { return m_expandButton; }
    QToolButton* menuButton() const { return m_menuButton; }
    RollupHeaderWidget* header() const { return m_header; }
    QWidget* bodyContainer() const { return m_body; }
    QWidget* content() const { return m_content; }
    bool isExpanded() const { return m_expanded; }
    // Stores the flag and nothing more: an animation that is already running is neither stopped
    // nor restarted.
    void setAnimated(bool animated) { m_animated = animated; }
    void setExpanded(bool expand, bool animate);
    void setContent(QWidget* content, bool deleteOld);
    cAnimationHelper* animation() const { return m_animation; }
    int collapsedHeight() const;
    int fullHeight() const;

public slots:
    // The two-argument form matches the signature of expandChanged(), so one box can drive
    // another. The one-argument form suits signals that carry a single bool and always asks for
    // animation. A connect by function pointer must name the overload it means.
    void doExpand(bool expand, bool animate) { setExpanded(expand, animate); }
    void doExpand(bool expand) { setExpanded(expand, true); }
    // The inverse of doExpand(): doRollup(true) ends up as setExpanded(false, true).
    void doRollup(bool rollup, bool animate) { setExpanded(!rollup, animate); }
    void doRollup(bool rollup) { setExpanded(!rollup, true); }

signals:
    void expandChanged(bool expanded, bool animated);
    void expandClicked(bool expand);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private slots:
    void OnExpandToggled(bool checked);

private:
    void userToggle(bool expand);
    void fixHeight();

    RollupHeaderWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_expandButton = nullptr;
    QToolButton* m_menuButton = nullptr;
    QWidget* m_body = nullptr;
    // Guarded, so content() returns null once the content widget has been destroyed elsewhere.
    QPointer<QWidget> m_content;
    bool m_expanded = false;
    bool m_animated = true;
    // Already true when the constructor body starts, so a childEvent() raised by a child created
    // there sees it set.
    bool m_adopting = true;
    cAnimationHelper* m_animation = nullptr;
};

}  // namespace Nemro::GUI
