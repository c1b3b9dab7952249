// The profiles the editor has without a profile file: RGB and gray display profiles made from a
// white point, primaries and curves, sRGB, the XYZ and Lab identities, and the CMYK press profile
// compiled in as a resource.
#include <QString>

#include "cmm/GammaTable.h"
#include "cmm/LUT.h"
#include "cmm/Profile.h"

// The resource file of this library lives in a static archive: it is registered explicitly
// before its first use.
static void InitCmmResources()
{
    // The macro declares and calls a function of the global namespace, so it has to be expanded
    // outside Nemro::CMM; inside it, the name would not resolve at link time.
    Q_INIT_RESOURCE(cmm);
}

namespace Nemro::CMM {

namespace {

const char* const kCopyright = "No copyright, use freely. Built into Quorvane.";

// "D50 " for a known white, "" without a white or a name.
QString WhitePointLabel(sCIExyY const* white)
{
    if (!white) return QString();
    const QString name = ShortIdentifyWhitePoint(*white);
    // The label brings its own space, so the callers' patterns close up without it: "RGB D50
    // virtual profile" with a name, "RGB virtual profile" without.
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

}  // namespace

// Each argument may be null and then leaves out its tags. Colorants need both the white point and
// the primaries; primaries alone give only the chromaticity tag. `curves` must point to three
// tables, in the order red, green, blue. The result is null when the primaries yield no matrix.
cProfile::ptr_t cProfile::CreateRGB(sCIExyY const* whitePoint, sCIExyYTriple const* primaries, cGammaTable const* curves)
{
    ptr_t p(new cProfile());
    p->deviceClass = icSigDisplayClass;
    p->colorSpace = icSigRgbData;
    p->pcs = icSigXYZData;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("RGB %1virtual profile").arg(WhitePointLabel(whitePoint)));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("RGB built-in"));
    p->SetTag(icSigCopyrightTag, QString::fromLatin1(kCopyright));
    if (whitePoint) {
        sCIEXYZ white;
        white.Set(*whitePoint);
        p->SetTag(icSigMediaWhitePointTag, white);
        if (primaries) {
            // The matrix is built for a white of luminance 1 whatever Y the caller passed, while
            // the media white tag above keeps the caller's Y.
            const sCIExyY unitWhite(whitePoint->x, whitePoint->y, 1.0f);
            mat33real_t m;
            if (!BuildRGB2XYZ_TransferMatrix(m, unitWhite, *primaries)) return ptr_t();
            // Colorants are stored relative to the D50 white of the connection space, so the
            // matrix is adapted before its columns are taken out.
            AdaptMatrixToD50(m, unitWhite);
            // Column 0 is the XYZ of red, column 1 of green and column 2 of blue; the index that
            // varies within a tag is the row.
            p->SetTag(icSigRedColorantTag, sCIEXYZ(m.m[0][0], m.m[1][0], m.m[2][0]));
            p->SetTag(icSigBlueColorantTag, sCIEXYZ(m.m[0][2], m.m[1][2], m.m[2][2]));
            p->SetTag(icSigGreenColorantTag, sCIEXYZ(m.m[0][1], m.m[1][1], m.m[2][1]));
        }
    }
    if (curves) {
        p->SetTag(icSigRedTRCTag, curves[0]);
        p->SetTag(icSigGreenTRCTag, curves[1]);
        p->SetTag(icSigBlueTRCTag, curves[2]);
    }
    if (primaries) p->SetTag(icSigChromaticityTag, primaries);
    return p;
}

cProfile::ptr_t cProfile::Create_sRGB()
{
    sCIExyYTriple primaries;
    primaries.Red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.Green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.Blue = sCIExyY(0.15f, 0.06f, 1.0f);
    sCIExyY white;
    // 6504 lies in the range the conversion accepts, so its result is not checked here.
    white.SetWhitePointFromTemp(6504);
    // Exponent 2.4, scale 1/1.055, offset 0.055/1.055, slope 1/12.92 of the linear foot, and the
    // input where the foot ends. Both parts meet there: 0.04045/12.92 and ((0.04045 +
    // 0.055)/1.055)^2.4 are both about 0.00313.
    const float params[5] = {2.4f, 0.94786733f, 0.052132703f, 0.07739938f, 0.04045f};
    cGammaTable curves[3];
    curves[0].Build(1024, 4, params);
    // CreateRGB reads three tables, so the one curve is repeated for green and blue.
    curves[1] = curves[0];
    curves[2] = curves[0];
    ptr_t p = CreateRGB(&white, &primaries, curves);
    if (!p) return p;
    // Replaces the general texts CreateRGB has just set, so these calls must stay after it.
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("sRGB IEC61966-2.1"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("sRGB built-in"));
    return p;
}

// Without a white point or curve the matching tag is left out. Nothing is computed from the white
// here, so unlike CreateRGB this has no path that returns null.
cProfile::ptr_t cProfile::CreateGray(sCIExyY const* whitePoint, cGammaTable const* curve)
{
    ptr_t p(new cProfile());
    p->deviceClass = icSigDisplayClass;
    p->colorSpace = icSigGrayData;
    p->pcs = icSigXYZData;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Gray %1virtual profile").arg(WhitePointLabel(whitePoint)));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("Gray built-in"));
    if (whitePoint) {
        sCIEXYZ white;
        white.Set(*whitePoint);
        p->SetTag(icSigMediaWhitePointTag, white);
    }
    if (curve) p->SetTag(icSigGrayTRCTag, *curve);
    return p;
}

cProfile::ptr_t cProfile::CreateXYZ()
{
    sCIExyY white;
    white.Set(sCIEXYZ(kD50_X, kD50_Y, kD50_Z));
    ptr_t p = CreateRGB(&white, nullptr, nullptr);
    if (!p) return p;
    p->deviceClass = icSigAbstractClass;
    p->colorSpace = icSigXYZData;
    p->pcs = icSigXYZData;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("XYZ identity"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("XYZ built-in"));
    // Device space and connection space are the same, so one table serves both directions and the
    // preview.
    const cLUT passThrough(0, 3, 3, false);
    p->SetTag(icSigAToB0Tag, passThrough);
    p->SetTag(icSigBToA0Tag, passThrough);
    p->SetTag(icSigPreview0Tag, passThrough);
    return p;
}

// A null white point is accepted: the profile then has no media white tag, and the description
// reads "Lab identity".
cProfile::ptr_t cProfile::CreateLab(sCIExyY const* whitePoint)
{
    ptr_t p = CreateRGB(whitePoint, nullptr, nullptr);
    if (!p) return p;
    p->deviceClass = icSigAbstractClass;
    p->colorSpace = icSigLabData;
    p->pcs = icSigLabData;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Lab %1identity").arg(WhitePointLabel(whitePoint)));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("Lab built-in"));
    const cLUT passThrough(0, 3, 3, false);
    p->SetTag(icSigAToB0Tag, passThrough);
    p->SetTag(icSigBToA0Tag, passThrough);
    return p;
}

cProfile::ptr_t cProfile::Create_CMYK()
{
    // Must run before Load, which opens a path inside the registered resource.
    InitCmmResources();
    ptr_t p(new cProfile());
    if (!p->Load(QStringLiteral(":/profile/cmyk.icc"))) return ptr_t();
    // Texts the loaded profile already has are kept; only missing ones are filled in.
    if (!p->HasTag(icSigProfileDescriptionTag)) p->SetTag(icSigProfileDescriptionTag, QStringLiteral("CMYK virtual profile"));
    if (!p->HasTag(icSigDeviceModelDescTag)) p->SetTag(icSigDeviceModelDescTag, QStringLiteral("CMYK built-in"));
    return p;
}

}  // namespace Nemro::CMM
