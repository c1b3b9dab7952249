// Helpers of the registry and cache tests: ICC files made by lcms2 in a temporary folder, and a
// display-profile source that tests set for the duration of a scope.
#pragma once

#include <memory>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <lcms2.h>

#include "IccTestSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "platform/DisplayProfile.h"

namespace Nemro::CMM::Test {

enum class eLcmsProfile { sRGB, Gray18, Lab, RGBGamma18 };

inline QByteArray MakeLcmsProfile(eLcmsProfile kind)
{
    switch (kind) {
    case eLcmsProfile::sRGB: return TakeLcms(cmsCreate_sRGBProfile());
    case eLcmsProfile::Gray18: {
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
        QByteArray bytes = TakeLcms(cmsCreateGrayProfile(cmsD50_xyY(), curve));
        cmsFreeToneCurve(curve);
        return bytes;
    }
    case eLcmsProfile::Lab: return TakeLcms(cmsCreateLab2Profile(nullptr));
    case eLcmsProfile::RGBGamma18: {
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        QByteArray bytes = TakeLcms(cmsCreateRGBProfile(&white, &primaries, curves));
        cmsFreeToneCurve(curve);
        return bytes;
    }
    }
    return {};
}

// Writes `bytes` to `name` in `dir` and gives the path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

// Sets the display profile files for a scope and re-reads the displays on entry and exit.
class ScopedDisplayProfiles {
public:
    explicit ScopedDisplayProfiles(const QStringList& paths)
    {
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(paths));
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    ~ScopedDisplayProfiles()
    {
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList()));
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    ScopedDisplayProfiles(const ScopedDisplayProfiles&) = delete;
    ScopedDisplayProfiles& operator=(const ScopedDisplayProfiles&) = delete;
};

}  // namespace Nemro::CMM::Test
