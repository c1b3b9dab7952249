// Fixture profiles for the transform tests and benchmarks: each is held as ICC bytes and opened
// both by our reader and by lcms2 (the reference), so the two engines see the same data.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <lcms2.h>

#include "IccTestSupport.h"
#include "cmm/Profile.h"

namespace Nemro::CMM::Test {

struct sFixtureProfile {
    QByteArray bytes;
    cProfile::ptr_t ours;
    cmsHPROFILE lcms = nullptr;

    sFixtureProfile() = default;
    explicit sFixtureProfile(QByteArray const& data) : bytes(data), ours(LoadOurs(data)), lcms(OpenLcms(data)) {}
    ~sFixtureProfile()
    {
        if (lcms) cmsCloseProfile(lcms);
    }
    sFixtureProfile(sFixtureProfile const&) = delete;
    sFixtureProfile& operator=(sFixtureProfile const&) = delete;
    bool ok() const { return ours && lcms; }
};

inline QByteArray LcmsRGBBytes(double wx, double wy, cmsCIExyYTRIPLE const& primaries, double gamma)
{
    const cmsCIExyY white = {wx, wy, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    QByteArray bytes = TakeLcms(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// sRGB primaries on D65 with the sRGB tone curve (parametric type 4).
inline QByteArray LcmsSRGBBytes()
{
    return TakeLcms(cmsCreate_sRGBProfile());
}

// Adobe RGB (1998) compatible: its published primaries, D65, gamma 563/256.
inline QByteArray LcmsAdobeBytes()
{
    const cmsCIExyYTRIPLE p = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    return LcmsRGBBytes(0.3127, 0.3290, p, 563.0 / 256.0);
}

// ProPhoto (ROMM) RGB compatible: its published primaries, D50, gamma 1.8.
inline QByteArray LcmsProPhotoBytes()
{
    const cmsCIExyYTRIPLE p = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    return LcmsRGBBytes(0.3457, 0.3585, p, 1.8);
}

inline QByteArray LcmsGrayBytes(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    QByteArray bytes = TakeLcms(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// The version 2 Lab identity profile on D50.
inline QByteArray LcmsLabBytes()
{
    return TakeLcms(cmsCreateLab2Profile(nullptr));
}

inline QByteArray FileBytes(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Our built-in CMYK profile as ICC bytes (written by our writer, so lcms2 reads the same data).
inline QByteArray BuiltInCmykBytes()
{
    cProfile::ptr_t p = cProfile::Create_CMYK();
    return p ? SaveOurs(*p) : QByteArray();
}

}  // namespace Nemro::CMM::Test
