// A frameless tool window used as a transient popup: it closes itself (accepted) as soon as the
// user works elsewhere; Return or Enter accept it, Escape rejects it.
#pragma once

#include <QDialog>

namespace Nemro::GUI {

class PopupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PopupDialog(QWidget* parent = nullptr);

    void ShowInPosition(const QPoint& pos);
    void done(int result) override;
    bool signalEmitted() const { return m_signalEmitted; }
    bool ignoresKeyboard() const { return m_ignoreKeyboard; }
    void setDelayClose(bool delay) { m_delayClose = delay; }

public slots:
    void Activate();
    void Deactivate();
    void SetIgnoreKeyboard() { m_ignoreKeyboard = true; }
    void SetEnabledKeyboard() { m_ignoreKeyboard = false; }
    void ResetSignalEmitted() { m_signalEmitted = false; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void closeNow();

    bool m_signalEmitted = false;
    bool m_ignoreKeyboard = false;
    bool m_delayClose = false;
    int m_closeTimerId = 0;
    bool m_activatingOther = false;
};

// Where a popup should appear near `pos`: inside the available area of that screen with a
// 2-pixel margin (right and bottom margins win for a popup larger than the area).
QRect GetPopupRectHint(const QPoint& pos, QWidget* popup);
// The same placement against a given available area.
QRect PopupRectInArea(const QPoint& pos, QSize size, const QRect& avail);

}  // namespace Nemro::GUI
