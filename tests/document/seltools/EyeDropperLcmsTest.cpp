// The eyedropper on Lab and CMYK documents, with lcms2 as the outside reference: the document's
// pixels are lcms2's conversions of sRGB colours through the document's own profiles; clicks of
// every sample size must read the (alpha-weighted) means of those values, and a single Lab pixel's
// reading must lead lcms2 back to the sRGB colour it was made from.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <cmath>
#include <lcms2.h>
#include <vector>

#include "ToolWindow.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/tools/misc/EyeDropTool.h"

using namespace SelToolsTest;
using namespace Nemro::Document::Tool;

namespace {

constexpr double kLabScale = 255.99609375;  // a and b of colour values, as the colour engine keeps them

cmsHPROFILE openProfile(const char* name)
{
    const auto p = Nemro::CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name));
    if (!p) return nullptr;
    QBuffer buffer;
    if (!p->Save(buffer)) return nullptr;
    const QByteArray bytes = buffer.data();
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

// One lcms2 transform between two of the program's named profiles, doubles in and out.
struct Lcms {
    cmsHPROFILE from = nullptr, to = nullptr;
    cmsHTRANSFORM t = nullptr;
    Lcms(const char* fromName, cmsUInt32Number fromType, const char* toName, cmsUInt32Number toType,
         cmsUInt32Number intent = INTENT_PERCEPTUAL)
    {
        from = openProfile(fromName);
        to = openProfile(toName);
        if (from && to)
            t = cmsCreateTransform(from, fromType, to, toType, intent, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    }
    ~Lcms()
    {
        if (t) cmsDeleteTransform(t);
        if (from) cmsCloseProfile(from);
        if (to) cmsCloseProfile(to);
    }
    Lcms(const Lcms&) = delete;
    Lcms& operator=(const Lcms&) = delete;
};

// Colour components of the value's own layout from lcms2's Lab (L 0..100, a, b) or ink (0..100).
void encode(DS::ColorSpace space, const double* v, float* out)
{
    if (space == DS::ColorSpaceLab) {
        out[0] = float(v[0] / 100.0);
        out[1] = float((v[1] + 128.0) / kLabScale);
        out[2] = float((v[2] + 128.0) / kLabScale);
    } else {
        for (int k = 0; k < 4; ++k) out[k] = float(v[k] / 100.0);
    }
}

void decode(DS::ColorSpace space, const float* c, double* v)
{
    if (space == DS::ColorSpaceLab) {
        v[0] = c[0] * 100.0;
        v[1] = c[1] * kLabScale - 128.0;
        v[2] = c[2] * kLabScale - 128.0;
    } else {
        for (int k = 0; k < 4; ++k) v[k] = c[k] * 100.0;
    }
}

void chooseSize(EyeDropTool& tool, int size)
{
    for (QAction* a : tool.SampleMenu()->actions())
        if (a->data().toString() == QStringLiteral("s%1").arg(size)) a->trigger();
}

}  // namespace

TEST(EyeDropperLcms, LabAndCmykReadingsAreMeansOfLcmsValuesAndShowAsLcmsShowsThem)
{
    struct Case {
        const char* name;
        DS::ColorSpace space;
        int type;
    };
    // The program's documents always carry an alpha channel (the window's document has one
    // even when the host gives none back).
    const Case cases[] = {
        {"Lab8", DS::ColorSpaceLab, DS::TypeUInt8},     {"Lab16", DS::ColorSpaceLab, DS::TypeUInt16},
        {"LabFloat", DS::ColorSpaceLab, DS::TypeFloat}, {"CMYK8", DS::ColorSpaceCMYK, DS::TypeUInt8},
        {"CMYK16", DS::ColorSpaceCMYK, DS::TypeUInt16}, {"CMYKFloat", DS::ColorSpaceCMYK, DS::TypeFloat},
    };
    Lcms toLab("*sRGB", TYPE_RGB_DBL, "*Lab", TYPE_Lab_DBL);
    Lcms toCmyk("*sRGB", TYPE_RGB_DBL, "*CMYK", TYPE_CMYK_DBL);
    Lcms fromLab("*Lab", TYPE_Lab_DBL, "*sRGB", TYPE_RGB_DBL);
    ASSERT_TRUE(toLab.t && toCmyk.t && fromLab.t);

    const int w = 65, h = 63;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool lab = c.space == DS::ColorSpaceLab;
        const int colours = lab ? 3 : 4;
        const DS::ChannelSet channels = DS::ChannelSet::standardChannels(c.space, true);
        const DS::PixelFormat format(channels, DS::TypeFloat);
        const int n = format.count();
        // Every pixel an sRGB colour of its own, through lcms2 into the document's space; alpha
        // from 0 (skipped by the means) up to 1.
        std::vector<float> pixels(size_t(w) * h * size_t(n));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double rgb[3] = {((x * 37 + y * 11) % 256) / 255.0, ((x * 5 + y * 53) % 256) / 255.0,
                                       ((x * 17 + y * 29 + 99) % 256) / 255.0};
                double v[4] = {};
                cmsDoTransform(lab ? toLab.t : toCmyk.t, rgb, v, 1);
                float* p = &pixels[(size_t(y) * w + x) * size_t(n)];
                encode(c.space, v, p);
                p[colours] = float(((x * 3 + y * 7) % 11) / 10.0);
            }
        DS::PixelPlane plane(channels, c.type, SizeT<int>(w, h));
        DS::setData(plane, RectT<int>(0, 0, w, h), pixels.data(), unsigned(w * format.pixelSize()), format);
        // The values as stored (the plane's sample type rounds them).
        DS::getData(plane, RectT<int>(0, 0, w, h), pixels.data(), unsigned(w * format.pixelSize()), format);

        ToolWindow f(plane);
        std::vector<DS::ColorExchange> picks;
        SmartPtr<EyeDropTool> tool(new EyeDropTool);
        QObject::connect(tool.get(), &EyeDropTool::colorSelected,
                         [&picks](const DS::ColorExchange& col) { picks.push_back(col); });
        f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));

        for (int size : {1, 3, 5, 11}) {
            chooseSize(*tool, size);
            for (const PointT<int> at : {PointT<int>(0, 0), PointT<int>(64, 62), PointT<int>(32, 31), PointT<int>(63, 1)}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " at " << at.x << "," << at.y);
                // The alpha-weighted mean of the stored values over the clipped square.
                const int half = (size - 1) / 2;
                double sums[4] = {}, alpha = 0;
                int count = 0;
                for (int y = at.y - half; y < at.y - half + size; ++y)
                    for (int x = at.x - half; x < at.x - half + size; ++x) {
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        ++count;
                        const float* p = &pixels[(size_t(y) * w + x) * size_t(n)];
                        const double a = p[colours];
                        if (size > 1 && a < 10.0 / 255.0 - 1e-7) continue;
                        alpha += size > 1 ? a : 1.0;
                        for (int k = 0; k < colours; ++k) sums[k] += (size > 1 ? a : 1.0) * p[k];
                    }
                const double meanAlpha = size > 1 ? alpha / count : pixels[(size_t(at.y) * w + at.x) * size_t(n) + colours];
                picks.clear();
                const QPoint v = f.view(at.x + 0.5, at.y + 0.5);
                f.press(v);
                f.release(v);
                if (meanAlpha < 10.0 / 255.0 - 1e-7) {
                    EXPECT_TRUE(picks.empty());  // refused, nothing emitted
                    continue;
                }
                ASSERT_EQ(picks.size(), 1u);
                const DS::ColorExchange& got = picks[0];
                ASSERT_EQ(got.colorSpace, c.space);
                EXPECT_FLOAT_EQ(got.components[colours], 1.0f);  // an accepted sample is opaque
                for (int k = 0; k < colours; ++k)
                    EXPECT_NEAR(got.components[k], sums[k] / alpha, 1e-5) << "component " << k;

                // A single Lab pixel read back through lcms2 is the sRGB colour it was made from
                // (the reading's a and b scale is the one lcms2's values were stored with).
                if (size == 1 && lab) {
                    double value[3] = {}, back[3] = {};
                    decode(c.space, got.components, value);
                    cmsDoTransform(fromLab.t, value, back, 1);
                    const double rgb[3] = {((at.x * 37 + at.y * 11) % 256) / 255.0, ((at.x * 5 + at.y * 53) % 256) / 255.0,
                                           ((at.x * 17 + at.y * 29 + 99) % 256) / 255.0};
                    const double tolerance = c.type == DS::TypeUInt8 ? 0.02 : 0.002;
                    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], rgb[k], tolerance) << "sRGB " << k;
                }
            }
        }
        f.ws->SetTool(nullptr);
    }
}
