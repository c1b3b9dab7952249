/*
 * Asks the X server whether a key is down, through a connection opened at the first question and
 * then kept. KeyDownNow turns the Qt key into a keysym, finds the keycodes that carry it in the
 * stored mapping and tests their bits in a fresh snapshot of the keyboard. A step that cannot
 * answer gives nullopt, which differs from false, the answer for a key that is up.
 */
#include "platform/KeyState.h"

#include <QCoreApplication>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace Nemro::Platform {

namespace {

uint32_t keysymOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Space: return 0x0020;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    default: return 0;
    }
}

// A connection of its own to the display, opened at the first question, with the keyboard's
// mapping as it was then.
struct Link {
    bool tried = false;
    xcb_connection_t* connection = nullptr;
    unsigned minKeycode = 0;
    unsigned perKeycode = 0;
    std::vector<uint32_t> keysyms;

    ~Link()
    {
        if (connection) xcb_disconnect(connection);
    }
    bool open()
    {
        if (tried) return connection != nullptr;
        // Set before the attempts, so a failure is final: later calls return false at once, even
        // if the application object appears afterwards.
        tried = true;
        // Only a program of the toolkit's X platform asks the X server.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->property("platformName").toString() != QLatin1String("xcb")) return false;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) {
            if (c) xcb_disconnect(c);
            return false;
        }
        const xcb_setup_t* setup = xcb_get_setup(c);
        const unsigned lo = setup->min_keycode, hi = setup->max_keycode;
        xcb_get_keyboard_mapping_reply_t* map =
            hi >= lo ? xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(lo), uint8_t(hi - lo + 1)),
                                                      nullptr)
                     : nullptr;
        if (!map) {
            xcb_disconnect(c);
            return false;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int count = xcb_get_keyboard_mapping_keysyms_length(map);
        perKeycode = map->keysyms_per_keycode;
        // Copied, since syms points into the reply that is freed next.
        keysyms.assign(syms, syms + (count > 0 ? count : 0));
        std::free(map);
        minKeycode = lo;
        connection = c;
        return true;
    }
};

} // namespace

std::optional<bool> KeyDownNow(int qtKey)
{
    const uint32_t sym = keysymOf(qtKey);
    if (!sym) return std::nullopt;
    static Link link;
    if (!link.open() || link.perKeycode == 0) return std::nullopt;
    std::vector<unsigned> codes;
    // The mapping is a flat table with perKeycode entries per keycode. With minKeycode 8 and
    // perKeycode 7, index 400 gives 8 + 400 / 7 = 65.
    for (size_t i = 0; i < link.keysyms.size(); ++i)
        if (link.keysyms[i] == sym) codes.push_back(link.minKeycode + unsigned(i / link.perKeycode));
    if (codes.empty()) return std::nullopt;
    xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(link.connection, xcb_query_keymap(link.connection), nullptr);
    if (!keys) return std::nullopt;
    bool down = false;
    // The snapshot has one bit per keycode: 65 lies in byte 8, bit 1. One pressed key among
    // several with the same keysym is enough.
    for (unsigned code : codes)
        if (code < 256 && (keys->keys[code / 8] & (1u << (code % 8)))) down = true;
    std::free(keys);
    return down;
}

} // namespace Nemro::Platform
