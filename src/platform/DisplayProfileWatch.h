// Notice of a change of the display profiles the X server publishes: a colour daemon (or the user
// with xprop) sets, replaces or deletes the _ICC_PROFILE and _ICC_PROFILE_n properties of a root
// window. The watch holds its own connection to the server, so the toolkit's event mask on the
// root windows stays as it is.
#pragma once

#include <QObject>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace Nemro::Platform {

class cDisplayProfileWatch : public QObject {
    Q_OBJECT
public:
    // Connects to the X server when the display profiles come from it (the toolkit's xcb
    // platform, or DISPLAY without a GUI application); otherwise the watch stays idle.
    explicit cDisplayProfileWatch(QObject* parent = nullptr);
    ~cDisplayProfileWatch() override;

    // Whether the watch listens to an X server.
    bool IsWatching() const { return m_connection != nullptr; }

signals:
    // A display profile property of a root window was set, changed or deleted.
    void ProfilesChanged();

private:
    void readEvents();
    bool isProfileAtom(uint32_t atom);

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<uint32_t> m_roots;
    std::unordered_map<uint32_t, bool> m_profileAtoms;  // atom -> it names a display profile
};

}  // namespace Nemro::Platform
