/*
 * Listens to the X server for changes of the ICC profile properties on the root windows and
 * reports them with one Qt signal per batch. The constructor opens a connection, selects property
 * events and gives the socket to a notifier; when data arrives, readEvents drains the queue and
 * isProfileAtom tells by a cached name lookup whether a property counts. The methods share
 * m_connection: null means idle, because it was not opened or because the server went away.
 */
#include "platform/DisplayProfileWatch.h"

#include "platform/DisplayProfile.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QVariant>

#include <xcb/xcb.h>

namespace Nemro::Platform {

namespace {

// "_ICC_PROFILE" or "_ICC_PROFILE_" followed by a screen number.
bool IsProfileName(const char* name, int length)
{
    static const char prefix[] = "_ICC_PROFILE";
    // sizeof counts the terminating zero, so n is 12, not 13.
    const int n = int(sizeof prefix) - 1;
    if (length < n) return false;
    for (int i = 0; i < n; ++i)
        if (name[i] != prefix[i]) return false;
    if (length == n) return true;
    if (name[n] != '_' || length == n + 1) return false;
    for (int i = n + 1; i < length; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

cDisplayProfileWatch::cDisplayProfileWatch(QObject* parent) : QObject(parent)
{
    if (!DisplayProfilesFromX11()) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return;
    }
    // Property changes of every root window, on this connection alone.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
        m_roots.push_back(it.data->root);
        xcb_change_window_attributes(c, it.data->root, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(c);
    m_connection = c;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

cDisplayProfileWatch::~cDisplayProfileWatch()
{
    // The notifier goes first, while the socket it watches is still open; as a child it would
    // otherwise be deleted after this body had closed the connection.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_connection) xcb_disconnect(m_connection);
    m_connection = nullptr;
}

// Looking up a name costs a round trip to the server, so the answer, yes or no, is kept per atom.
bool cDisplayProfileWatch::isProfileAtom(uint32_t atom)
{
    auto known = m_profileAtoms.find(atom);
    if (known != m_profileAtoms.end()) return known->second;
    bool profile = false;
    if (xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr)) {
        // The name in the reply has no terminating zero, hence the explicit length.
        profile = IsProfileName(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
    }
    // Atoms are never freed while the server runs; the names looked up stay few.
    if (m_profileAtoms.size() < 4096) m_profileAtoms.emplace(atom, profile);
    return profile;
}

void cDisplayProfileWatch::readEvents()
{
    if (!m_connection) return;
    bool changed = false;
    // Drained to the end, because xcb can hold events in its own queue that would not wake the
    // notifier again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            for (uint32_t root : m_roots)
                if (notify->window == root && isProfileAtom(notify->atom)) changed = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        // The server went away: nothing more to watch.
        m_notifier->setEnabled(false);
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (changed) emit ProfilesChanged();
}

}  // namespace Nemro::Platform
