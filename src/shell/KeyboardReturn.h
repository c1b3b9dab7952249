#pragma once

// Gives the keyboard back to the window below when a window of the program closes.
//
// A window manager hands the keyboard to the window a closed dialog belonged to. Without one (a
// bare X server, as on a kiosk or a virtual display) the X server gives it to the root window when
// the window holding it is unmapped, and every key is lost until the user clicks a window. The
// application object installs one of these as an application-wide event filter: when a window of
// the program hides, the keyboard goes back to the window it belongs to (its parent widget's
// window, else the program's main window: a visible plain top-level window), unless another window
// of the program took it or was shown meanwhile. It does so at once when the closing window holds
// the keyboard; when the toolkit hands the keyboard to the hidden window shortly after the hide (a
// click on the window's OK button gives it the keyboard, reported after the click has closed it);
// and when the program loses the keyboard shortly after a window that had held it, or that was
// just clicked, hid, before the keyboard found any other window.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

class KeyboardReturn : public QObject {
    Q_OBJECT

public:
    explicit KeyboardReturn(QObject* parent = nullptr);

    // The window that gets the keyboard back when `closing` hides: its parent widget's window
    // when that is shown, else the first shown plain top-level window other than `closing`
    // (neither a dialog, a pop-up, a tool window nor a tool tip); null when there is none.
    static QWidget* returnTarget(const QWidget* closing);

    // How long after a window hid a loss of the keyboard is taken as the hide's (milliseconds).
    static constexpr int LateLossMs = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusWindowChanged(QWindow* focus);
    // Gives `target` the keyboard unless a window other than it and `closed` holds it or a window
    // was shown since `shownBefore` was counted.
    void giveBack(QWidget* target, QWindow* closed, unsigned shownBefore);

    // Counts the windows shown (tool tips and pop-ups aside): one shown after the closing window
    // hid takes the keyboard itself.
    unsigned m_windowsShown = 0;
    // The last window that hid, where the keyboard goes back to, and since when.
    QPointer<QWindow> m_closed;
    QPointer<QWidget> m_target;
    bool m_closedHeld = false;
    // The window of the last mouse press, and since when.
    QPointer<QWindow> m_pressed;
    QElapsedTimer m_sincePress;
    unsigned m_shownAtHide = 0;
    QElapsedTimer m_sinceHide;
};
