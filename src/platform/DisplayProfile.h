// ICC profiles of the displays as the system offers them. On X11 a colour daemon publishes each
// screen's profile on the root window (_ICC_PROFILE for the first screen, _ICC_PROFILE_n for the
// n-th); colord also knows the profile file of each output. Tests and users can set the files
// instead, with SetDisplayProfileSource or the environment variable QUORVANE_DISPLAY_PROFILE.
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Nemro::Platform {

// One display's profile: a file, or the profile's bytes when it has no file (an X11 atom).
struct sDisplayProfile {
    QString path;
    QByteArray data;
    // Where it was found, for the log ("_ICC_PROFILE_1", "colord", a file path...).
    QString origin;

    bool isEmpty() const { return path.isEmpty() && data.isEmpty(); }
};

// A provider of display profiles. `screens` names the screens in the toolkit's order (the
// outputs' names, empty when unknown; screen 0 is the primary screen; an empty list stands for
// one unnamed screen). Index n of the result is screen n; a screen without a profile has an
// empty entry and the list may be shorter than the screens.
class cDisplayProfileSource {
public:
    virtual ~cDisplayProfileSource();
    virtual QVector<sDisplayProfile> Profiles(QStringList const& screens) = 0;
};

// The system's profiles: the X server's atoms first, colord (by output name) for screens without
// one. With no X display (no DISPLAY, a toolkit platform other than xcb) and no colord the list
// is empty.
class cSystemDisplayProfiles : public cDisplayProfileSource {
public:
    QVector<sDisplayProfile> Profiles(QStringList const& screens) override;
};

// Fixed files, one per screen; an empty path leaves that screen without a profile.
class cFileDisplayProfiles : public cDisplayProfileSource {
public:
    explicit cFileDisplayProfiles(QStringList paths) : m_paths(std::move(paths)) {}
    QVector<sDisplayProfile> Profiles(QStringList const& screens) override;

private:
    QStringList m_paths;
};

// Name of the environment variable that names display profile files (one path, or one per
// screen separated by ':'); it is used when no source was set.
inline constexpr const char* kDisplayProfileVariable = "QUORVANE_DISPLAY_PROFILE";

// The display profiles from the source set last, else from the environment variable's files,
// else from the system. Callable from any thread.
QVector<sDisplayProfile> DisplayProfiles(QStringList const& screens = QStringList());
// Whether the display profiles come from the X server: under the toolkit's xcb platform, or
// without a GUI application when DISPLAY names a server.
bool DisplayProfilesFromX11();

// Replaces the source; null returns to the environment variable and the system.
void SetDisplayProfileSource(std::shared_ptr<cDisplayProfileSource> source);

// The largest profile accepted from the X server.
inline constexpr qint64 kMaxDisplayProfileBytes = 32 * 1024 * 1024;

}  // namespace Nemro::Platform
