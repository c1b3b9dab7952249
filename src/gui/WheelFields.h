#pragma once
// The wheel rule of every window of the editor: a combo box, spin box, slider or tab bar changes
// with the wheel only while it holds the focus the user gave it (a click, Tab, Backtab or a
// mnemonic); over any other such field the wheel scrolls the scroll area that holds the field,
// or does nothing. One object, installed on the application, serves all its windows (the main
// window, its dialogs and every other top-level window); popups keep the toolkit's behaviour.

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace Nemro::GUI {

class WheelFieldRule : public QObject {
    Q_OBJECT
public:
    // Where the wheel over `control` (a field the user did not choose) goes for a window that
    // decides it itself: the widget to send the turn to, or null for the nearest scroll area.
    using ScrollTarget = std::function<QWidget*(QWidget* control)>;

    explicit WheelFieldRule(QObject* parent = nullptr);
    ~WheelFieldRule() override;

    // Installs the rule on the running application (idempotent).
    void install();
    // A window whose wheel over an unchosen field goes where `target` says.
    void setScrollTarget(QWidget* window, ScrollTarget target);

    // Whether the wheel over `w` changes what it shows.
    static bool isWheelField(const QWidget* w);
    // The field a wheel over `w` would change: `w` or the field holding it in its window; null
    // when there is none.
    static QWidget* wheelEditedControl(QWidget* w);
    // Whether a focus given for `reason` is the user's own choice of the widget.
    static bool isUserFocusReason(int reason);

    // The field the user last chose in `window`, while it is there.
    QWidget* userFocus(const QWidget* window) const;

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    static bool ruledWindow(const QWidget* window);
    void forget(QObject* window);
    QHash<const QObject*, QPointer<QWidget>> m_userFocus;
    QHash<const QObject*, ScrollTarget> m_targets;
    bool m_installed = false;
};

} // namespace Nemro::GUI
