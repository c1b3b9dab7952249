#pragma once

// Gives the keyboard back to the window below when a window of the program that held it closes.
//
// A window manager hands the keyboard to the window a closed dialog belonged to. Without one (a
// bare X server, as on a kiosk or a virtual display) the X server gives it to the root window when
// the window holding it is unmapped, and every key is lost until the user clicks a window. The
// application object installs one of these as an application-wide event filter: when a window of
// the program hides while it holds the keyboard, the keyboard goes back to the window it belongs
// to (its parent widget's window, else the program's main window: a visible plain top-level
// window), unless another window of the program took it meanwhile.

#include <QObject>

class QWidget;

class KeyboardReturn : public QObject {
    Q_OBJECT

public:
    explicit KeyboardReturn(QObject* parent = nullptr);

    // The window that gets the keyboard back when `closing` hides: its parent widget's window
    // when that is shown, else the first shown plain top-level window other than `closing`
    // (neither a dialog, a pop-up, a tool window nor a tool tip); null when there is none.
    static QWidget* returnTarget(const QWidget* closing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counts the windows shown (tool tips and pop-ups aside): one shown after the closing window
    // hid takes the keyboard itself.
    unsigned m_windowsShown = 0;
};
