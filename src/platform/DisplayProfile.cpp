/*
 * Collects ICC profiles by screen index from the first source that applies: an injected object,
 * then files named by an environment variable, then the system. The system path fills one result
 * vector in two passes: root window properties supply profile bytes, then colord supplies file
 * paths for named screens that are still empty. A failed lookup leaves an entry empty or the
 * vector short instead of raising an error. The injected source pointer is kept between calls, and
 * a mutex guards it.
 */
#include "platform/DisplayProfile.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>

#include <xcb/xcb.h>

namespace Nemro::Platform {

cDisplayProfileSource::~cDisplayProfileSource() = default;

namespace {

std::mutex& SourceLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<cDisplayProfileSource>& InjectedSource()
{
    static std::shared_ptr<cDisplayProfileSource> source;
    return source;
}

constexpr int kMaxScreens = 16;

// An empty list counts as one unnamed screen, so the first atom is still looked up; 20 names are
// cut to 16.
int ScreenCount(QStringList const& screens)
{
    const int n = int(screens.size());
    return n < 1 ? 1 : (n > kMaxScreens ? kMaxScreens : n);
}

QByteArray AtomName(int screen)
{
    return screen == 0 ? QByteArray("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(screen);
}

void ReadX11Atoms(QVector<sDisplayProfile>& out, int screens)
{
    int preferred = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &preferred);
    if (!c) return;
    // xcb_connect reports failure through the connection's error state, and even a failed
    // connection must be disconnected to free it.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The display name can select an X screen, as ":0.1" selects 1, and its root is reached by
    // stepping that many times. The atoms of all screens are then read from this one root.
    for (int i = 0; i < preferred && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem <= 0 || !it.data) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = it.data->root;
    // The property request counts its length in 4-byte units: 32 MiB / 4 = 8388608.
    constexpr uint32_t kMaxLongs = uint32_t(kMaxDisplayProfileBytes / 4);

    for (int n = 0; n < screens; ++n) {
        const QByteArray name = AtomName(n);
        // The 1 means "only if it exists": the server creates no atom and answers 0 for an unknown
        // name.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = atom ? atom->atom : 0;
        std::free(atom);
        if (a == 0) continue;  // XCB_ATOM_NONE: nobody published this screen's profile
        xcb_get_property_reply_t* prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, a, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxLongs), nullptr);
        if (!prop) continue;
        const int length = xcb_get_property_value_length(prop);
        // A non-zero bytes_after means the property is longer than the requested limit, so a
        // truncated profile is dropped whole. Format 8 stands for plain bytes.
        if (prop->format != 8 || prop->bytes_after != 0 || length <= 0) {
            if (prop->bytes_after != 0)
                qWarning("Display profile %s exceeds %lld bytes; ignored\n", name.constData(),
                         static_cast<long long>(kMaxDisplayProfileBytes));
            std::free(prop);
            continue;
        }
        // Grows only when a profile is found: if screen 2 alone has one, the vector gets three
        // entries, with 0 and 1 empty.
        if (out.size() <= n) out.resize(n + 1);
        // The bytes are copied here because they belong to the reply, which is freed below.
        out[n].data = QByteArray(static_cast<const char*>(xcb_get_property_value(prop)), length);
        out[n].origin = QString::fromLatin1(name);
        std::free(prop);
    }
    xcb_disconnect(c);
}

// colord: the output's device (by its RandR name) and that device's default profile file.
QString ColordProfileFile(QDBusConnection& bus, QString const& output)
{
    static const QString service = QStringLiteral("org.freedesktop.ColorManager");
    // Applies to each of the three blocking calls, so one output can hold the caller for about
    // three seconds.
    constexpr int kTimeoutMs = 1000;
    QDBusMessage find = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/ColorManager"),
                                                       service, QStringLiteral("FindDeviceByProperty"));
    find << QStringLiteral("XRANDR_name") << output;
    const QDBusMessage device = bus.call(find, QDBus::Block, kTimeoutMs);
    if (device.type() != QDBusMessage::ReplyMessage || device.arguments().isEmpty()) return {};
    const QString devicePath = device.arguments().at(0).value<QDBusObjectPath>().path();
    if (devicePath.isEmpty()) return {};

    QDBusMessage ask = QDBusMessage::createMethodCall(service, devicePath, service + QStringLiteral(".Device"),
                                                      QStringLiteral("GetProfileForQualifiers"));
    ask << QStringList{QStringLiteral("*")};
    const QDBusMessage profile = bus.call(ask, QDBus::Block, kTimeoutMs);
    if (profile.type() != QDBusMessage::ReplyMessage || profile.arguments().isEmpty()) return {};
    const QString profilePath = profile.arguments().at(0).value<QDBusObjectPath>().path();
    if (profilePath.isEmpty()) return {};

    QDBusMessage get = QDBusMessage::createMethodCall(service, profilePath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << service + QStringLiteral(".Profile") << QStringLiteral("Filename");
    const QDBusMessage file = bus.call(get, QDBus::Block, kTimeoutMs);
    if (file.type() != QDBusMessage::ReplyMessage || file.arguments().isEmpty()) return {};
    // Properties.Get wraps its result in a D-Bus variant, hence the double unwrapping.
    return file.arguments().at(0).value<QDBusVariant>().variant().toString();
}

void ReadColord(QVector<sDisplayProfile>& out, QStringList const& screens)
{
    // ScreenCount gives 1 for an empty list; the minimum with the real size makes that 0, so
    // screens[0] is not read.
    const int count = std::min(ScreenCount(screens), int(screens.size()));
    bool missing = false;
    // The system bus is contacted only when a named screen still lacks a profile.
    for (int n = 0; n < count; ++n) missing |= !screens[n].isEmpty() && (n >= out.size() || out[n].isEmpty());
    if (!missing) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    for (int n = 0; n < count; ++n) {
        if ((n < out.size() && !out[n].isEmpty()) || screens[n].isEmpty()) continue;
        const QString file = ColordProfileFile(bus, screens[n]);
        if (file.isEmpty()) continue;
        if (out.size() <= n) out.resize(n + 1);
        out[n].path = file;
        out[n].origin = QStringLiteral("colord");
    }
}

}  // namespace

QVector<sDisplayProfile> cSystemDisplayProfiles::Profiles(QStringList const& screens)
{
    QVector<sDisplayProfile> out;
    // Must run before ReadColord, which skips the entries already filled.
    if (DisplayProfilesFromX11()) ReadX11Atoms(out, ScreenCount(screens));
    ReadColord(out, screens);
    return out;
}

QVector<sDisplayProfile> cFileDisplayProfiles::Profiles(QStringList const&)
{
    QVector<sDisplayProfile> out;
    for (QString const& path : m_paths) {
        sDisplayProfile p;
        p.path = path;
        p.origin = path;
        out.push_back(p);
    }
    return out;
}

QVector<sDisplayProfile> DisplayProfiles(QStringList const& screens)
{
    std::shared_ptr<cDisplayProfileSource> source;
    {
        // The lock covers only the pointer copy. That copy keeps the source alive if it is
        // replaced during the call, and a slow source does not block others; it can therefore be
        // entered by several threads at once.
        std::lock_guard<std::mutex> guard(SourceLock());
        source = InjectedSource();
    }
    if (source) return source->Profiles(screens);
    // A variable that is set but empty still counts: it yields one empty entry, and the system is
    // not asked.
    if (qEnvironmentVariableIsSet(kDisplayProfileVariable)) {
        const QString value = qEnvironmentVariable(kDisplayProfileVariable);
        // Position decides the screen: "a.icc::b.icc" leaves screen 1 without a profile.
        return cFileDisplayProfiles(value.split(QDir::listSeparator())).Profiles(screens);
    }
    return cSystemDisplayProfiles().Profiles(screens);
}

void SetDisplayProfileSource(std::shared_ptr<cDisplayProfileSource> source)
{
    std::lock_guard<std::mutex> guard(SourceLock());
    InjectedSource() = std::move(source);
}

bool DisplayProfilesFromX11()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Class and property are looked up by name, so this needs no QtGui header.
    if (app && app->inherits("QGuiApplication")) return app->property("platformName").toString() == QLatin1String("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

}  // namespace Nemro::Platform
