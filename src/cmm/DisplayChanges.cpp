/*
 * Merges screen and display-profile signals into a single request to the profile registry. The
 * watch is a QObject child of the application, found again by its object name, so no global
 * pointer is kept. Each signal restarts a zero-length timer, and its timeout notifies the
 * registry.
 */
#include "cmm/DisplayChanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "cmm/ManagerCMM_Profile.h"
#include "platform/DisplayProfileWatch.h"

namespace Nemro::CMM {

namespace {

const char* const kWatchName = "quorvane-display-changes";

// A child of the GUI application: it lives and ends with it.
class cDisplayChanges : public QObject {
public:
    explicit cDisplayChanges(QGuiApplication* app) : QObject(app)
    {
        setObjectName(QLatin1String(kWatchName));
        // Restarting a pending single-shot timer does not add a second timeout, so a burst of
        // signals leads to one reread.
        m_reread.setSingleShot(true);
        m_reread.setInterval(0);
        connect(&m_reread, &QTimer::timeout, this, [] {
            if (cManagerCMM_Profile* registry = ManagerCMM_Profile()) registry->NotifyDisplayChanged();
        });
        connect(app, &QGuiApplication::screenAdded, this, &cDisplayChanges::changed);
        connect(app, &QGuiApplication::screenRemoved, this, &cDisplayChanges::changed);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &cDisplayChanges::changed);
        auto* x11 = new Platform::cDisplayProfileWatch(this);
        connect(x11, &Platform::cDisplayProfileWatch::ProfilesChanged, this, &cDisplayChanges::changed);
    }

    void changed() { m_reread.start(); }

private:
    QTimer m_reread;
};

cDisplayChanges* current()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    // The cast relies on the name alone, so no other direct child of the application may use it.
    return static_cast<cDisplayChanges*>(app->findChild<QObject*>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly));
}

}  // namespace

void FollowDisplayChanges()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A child object must be created on its parent's thread.
    if (!app || QThread::currentThread() != app->thread() || current()) return;
    new cDisplayChanges(app);
}

// When a watch exists, call this on the application's thread, since a QTimer can only be started
// from its own thread.
void DisplayChanged()
{
    if (cDisplayChanges* watch = current()) watch->changed();
    else if (cManagerCMM_Profile* registry = ManagerCMM_Profile()) registry->NotifyDisplayChanged();
}

}  // namespace Nemro::CMM
