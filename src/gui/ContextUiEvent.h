// The event filter that tools install on their context panels: it turns the gestures that close
// such a panel (keys, hiding, losing activation) into one signal accept(bool).
#pragma once

#include <QObject>
#include <QPoint>

namespace Nemro::GUI {

class ContextUiEvent : public QObject {
    Q_OBJECT

public:
    explicit ContextUiEvent(QObject* owner);

    bool done = false;     // the panel was closed through the filter; the owner clears it
    bool pressed = false;  // the left button is down on the panel
    QPoint lastPosition;   // the last global mouse position seen
    bool movable = false;  // the panel can be dragged with the left button

signals:
    void accept(bool confirmed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace Nemro::GUI
