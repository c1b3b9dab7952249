/*
 * Keeps at most one pending callback in a single application-wide event filter: arming attaches
 * the filter and stores the callback, and the next left-button release clears it and then calls
 * it.
 */
#include "app/MouseReleaseGrabber.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

namespace {

class MouseReleaseGrabber : public QObject {
public:
    bool armed = false;
    void (*callback)(void*) = nullptr;
    void* userData = nullptr;
    QPointer<QCoreApplication> attachedTo;

    // The QPointer turns null when its application object is destroyed, so the next application
    // gets the filter even if it lands at the same address.
    void attach()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && attachedTo != app) {
            app->installEventFilter(this);
            attachedTo = app;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The state is cleared before the call, so a callback that arms the grabber again
            // keeps its new registration.
            armed = false;
            void (*cb)(void*) = callback;
            void* data = userData;
            callback = nullptr;
            userData = nullptr;
            if (cb)
                cb(data);
            // An armed release is swallowed even when the callback is null.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

MouseReleaseGrabber* grabber()
{
    // Created on first use and kept for the life of the process; it outlives each application
    // object, which only holds it as an event filter.
    static MouseReleaseGrabber* instance = new MouseReleaseGrabber;
    return instance;
}

} // namespace

void install_mouse_grabber()
{
    reset_mouse_release();
}

void catch_mouse_release(void (*callback)(void*), void* userData)
{
    MouseReleaseGrabber* g = grabber();
    g->attach();
    g->armed = true;
    g->callback = callback;
    g->userData = userData;
}

void reset_mouse_release()
{
    MouseReleaseGrabber* g = grabber();
    g->armed = false;
    g->callback = nullptr;
    g->userData = nullptr;
}
