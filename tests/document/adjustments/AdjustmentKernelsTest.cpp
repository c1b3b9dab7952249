// The adjustments' pixel work against dense double-precision references written from their
// formulas: every sample type, sizes around the 64-pixel tile, with and without Alpha, in
// place and into another plane, and partial applies over random dirty tilings against the
// whole-plane apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/MetaData.h"
#include "support/Random.h"

namespace AdjustmentKernelsTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

// Creates the QApplication on first use and hands the same one back afterwards, so a test calls it
// first and does not depend on which test ran before it. If an application exists already, that
// one is used, since Qt allows a single instance per process.
QApplication& app()
{
    // QApplication keeps references to argc and argv for its whole life, so both are static;
    // locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = qobject_cast<QApplication*>(QCoreApplication::instance())
                                        ? nullptr
                                        : new QApplication(argc, argv);
    (void)instance;
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Full scale of a sample type in raw units. The references below scale by it, which lets one
// formula serve 8-bit, 16-bit and float.
double maxOf(int t) { return t == TypeUInt8 ? 255.0 : (t == TypeUInt16 ? 65535.0 : 1.0); }

// Raw sample values of a channel, row by row.
std::vector<double> readAll(const PixelPlane& p, Channel c)
{
    // Widening to double loses nothing for 8-bit, 16-bit or float samples, so tests may compare
    // two results with EXPECT_EQ and mean equality of the stored values.
    const DataChannel& ch = *p.channelReadOnly(c);
    const int w = p.width(), h = p.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    // The stride is exactly one row of samples, so the buffer has no padding and sample i belongs
    // to pixel (i % w, i / w).
    getData(ch, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
    std::vector<double> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char* q = &buf[i * es];
        if (ch.type() == TypeUInt8) v[i] = q[0];
        else if (ch.type() == TypeUInt16) { uint16_t s; std::memcpy(&s, q, 2); v[i] = s; }
        else { float f; std::memcpy(&f, q, 4); v[i] = f; }
    }
    return v;
}

// Inverse of readAll. v must hold width x height values, because the loop runs over v while the
// buffer is sized from the plane. Values for integer planes must lie within the type's range and
// are truncated, not rounded: 229.5 is stored as 229.
void writeAll(PixelPlane& p, Channel c, const std::vector<double>& v)
{
    DataChannel& ch = *p.channelReadWrite(c);
    const int w = p.width(), h = p.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char* q = &buf[i * es];
        if (ch.type() == TypeUInt8) q[0] = uint8_t(v[i]);
        else if (ch.type() == TypeUInt16) { uint16_t s = uint16_t(v[i]); std::memcpy(q, &s, 2); }
        else { float f = float(v[i]); std::memcpy(q, &f, 4); }
    }
    setData(ch, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
}

// A random plane; integer planes are drawn from a coarse set of values now and then so that
// equal neighbours and flat tiles occur.
PixelPlane randomPlane(const ChannelSet& set, int type, SizeT<int> size, Random& rng)
{
    PixelPlane p(set, type, size);
    const double m = maxOf(type);
    // Drawn once per plane, so a plane is coarse in all its channels or in none. Coarse 8-bit
    // values are rounded quarters of the range, such as 64 for 63.75 and 128 for 127.5.
    const bool coarse = rng.chance(0.5);
    for (Channel c : set) {
        std::vector<double> v(size_t(size.width) * size.height);
        for (double& x : v) {
            if (type == TypeFloat) x = coarse ? rng.uniform(0, 4) / 4.0 : double(float(rng.uniformReal(0, 1)));
            else x = coarse ? std::round(rng.uniform(0, 4) * m / 4) : rng.uniform(0, int(m));
        }
        writeAll(p, c, v);
    }
    return p;
}

using Pixel = std::array<double, 3>;
// Expected colour of one pixel from its source colour (raw sample values).
using PointReference = std::function<Pixel(const Pixel&, int type)>;

// One plane layout to test. The size is the width; each user adds a few rows to it so that width
// and height differ and a swap of the two would show.
struct Case {
    int type;
    int size;
    bool alpha;
};

std::vector<Case> cases()
{
    // Gives 3 x 5 x 2 = 30 layouts. Widths 63, 64 and 65 lie just below, on and just above one
    // tile, 130 is two full tiles plus a sliver of 2 pixels, and 1 is the smallest plane.
    std::vector<Case> r;
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (int s : {1, 63, 64, 65, 130})
            for (bool a : {false, true}) r.push_back({t, s, a});
    return r;
}

// Applies `adj` to an RGB plane (in place and into a second plane) and compares every pixel
// with the reference; Alpha must stay as it was (in place) or be copied (apart).
void checkPointAdjustment(const Adjustment& adj, const PointReference& ref, double tolInt, double tolFloat,
                          uint64_t seed, bool copiesAlpha = true)
{
    // The seed is fixed per call, so a failing pixel comes up again on the next run. The generator
    // runs on through all the cases, which means that adding or reordering cases changes the data
    // of those after them.
    Random rng(seed);
    for (const Case& k : cases()) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " size " << k.size << " alpha " << k.alpha);
        const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, k.alpha);
        const SizeT<int> size(k.size, k.size + 3);
        // The inputs are read out before any apply, because in the in-place round the plane passed
        // as the source is overwritten with the result.
        const PixelPlane src = randomPlane(set, k.type, size, rng);
        std::vector<std::vector<double>> in;
        for (Channel c : {Red, Green, Blue}) in.push_back(readAll(src, c));
        const double tol = k.type == TypeFloat ? tolFloat : tolInt;
        for (int apart = 0; apart < 2; ++apart) {
            // With a separate target the plane starts as unrelated random data, so a pixel the
            // kernel fails to write keeps a wrong value and is noticed. In place it starts as a
            // copy of the source.
            PixelPlane dst = apart ? randomPlane(set, k.type, size, rng) : src;
            const std::vector<double> alphaBefore = k.alpha ? readAll(dst, Alpha) : std::vector<double>();
            BufferMgr buffers;
            // The dirty set names Alpha too when the plane has it, so the check on Alpha below
            // covers a kernel that was offered the channel, not one that never heard of it.
            adj.Apply(apart ? src : dst, dst, ChannelsDirty(set, tRegion<int>(src.bounds())), 0, nullptr, buffers);
            // Shared by the three channels of one apply: after five bad samples the remaining ones
            // are skipped, which keeps a broken kernel from printing thousands of lines.
            int bad = 0;
            for (int c = 0; c < 3; ++c) {
                const std::vector<double> out = readAll(dst, Channel(Red + c));
                for (size_t i = 0; i < out.size() && bad < 5; ++i) {
                    const Pixel e = ref(Pixel{in[0][i], in[1][i], in[2][i]}, k.type);
                    // Written as a negated "within tolerance" so that a NaN result fails. NaN
                    // compares false with everything, and a plain "difference > tol" would let it
                    // through.
                    if (!(std::fabs(out[i] - e[size_t(c)]) <= tol)) {
                        ++bad;
                        ADD_FAILURE() << "channel " << c << " pixel " << i << " in (" << in[0][i] << ", " << in[1][i]
                                      << ", " << in[2][i] << ") got " << out[i] << " expected " << e[size_t(c)];
                    }
                }
            }
            if (k.alpha) {
                const std::vector<double> a = readAll(dst, Alpha);
                // A kernel that does not copy Alpha (copiesAlpha false) must leave the target's
                // own Alpha alone even when the target is a separate plane.
                EXPECT_EQ(a, apart && copiesAlpha ? readAll(src, Alpha) : alphaBefore);
            }
        }
    }
}

// A random partition of the plane into dirty regions, applied one after the other, gives the
// same planes as one apply over the whole plane.
void checkTilingIndependence(const Adjustment& adj, int type, SizeT<int> size, bool apart, uint64_t seed)
{
    Random rng(seed);
    const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
    const PixelPlane src = randomPlane(set, type, size, rng);
    // For a separate target the starting content does not matter, since the apply covers the whole
    // plane; in place this copy is the input.
    PixelPlane whole = src;
    BufferMgr b1;
    adj.Apply(apart ? src : whole, whole, ChannelsDirty(set, tRegion<int>(src.bounds())), 0, nullptr, b1);
    for (int round = 0; round < 3; ++round) {
        // Random content in a separate target makes a gap between two partial applies visible in
        // the comparison with the whole result.
        PixelPlane part = apart ? randomPlane(set, type, size, rng) : src;
        BufferMgr b2;
        // Cut the plane into random bands and blocks.
        std::vector<RectT<int>> pieces;
        int y = 0;
        // Bands of 1 to 70 rows are cut into blocks of 1 to 90 columns, each starting where the
        // last one ended. The pieces therefore cover the plane once, without gaps or overlaps, and
        // their edges fall at arbitrary places inside tiles.
        while (y < size.height) {
            const int h = std::min(size.height - y, rng.uniform(1, 70));
            int x = 0;
            while (x < size.width) {
                const int w = std::min(size.width - x, rng.uniform(1, 90));
                pieces.emplace_back(x, y, x + w, y + h);
                x += w;
            }
            y += h;
        }
        // The shuffle makes the order of the applies arbitrary, so a kernel that reads results of
        // a neighbouring piece from the target would give different pixels.
        std::shuffle(pieces.begin(), pieces.end(), rng.engine());
        for (size_t i = 0; i < pieces.size();) {
            tRegion<int> r;
            // Joins one to three pieces in one dirty region. After the shuffle these are often not
            // adjacent, so regions of several separate rectangles occur too. The minimum stops the
            // last group at the end of the list.
            const size_t n = std::min(pieces.size() - i, size_t(rng.uniform(1, 3)));
            for (size_t j = 0; j < n; ++j) r.Include(pieces[i + j]);
            i += n;
            // The same buffer manager serves all partial applies of a round, so buffers left over
            // from a region of another shape must not influence the next one.
            adj.Apply(apart ? src : part, part, ChannelsDirty(set, r), 0, nullptr, b2);
            if (!apart) {
                // In place the source is the partly adjusted plane: only a pointwise kernel
                // stays exact; the neighbour kernel is checked with a separate source.
            }
        }
        // The comparison is exact for float as well. The arithmetic for a pixel may thus not
        // depend on where its rectangle begins, for instance on whether the pixel falls in a
        // vector loop or in its scalar tail.
        for (Channel c : {Red, Green, Blue})
            EXPECT_EQ(readAll(part, c), readAll(whole, c)) << "channel " << int(c) << " round " << round;
    }
}

// ---------------------------------------------------------------------------------------------
// The kinds

TEST(AdjustmentKinds, MenuHoldsTheKindsInOrder)
{
    // QMenu is a widget, and Qt aborts when a widget is built without a QApplication.
    app();
    QMenu menu;
    // Fill must replace what the menu held. This entry has no data, which reads as 0, so if it
    // survived, the list of kinds below would start with an extra 0.
    menu.addAction(QStringLiteral("old"));
    Adjustment::Fill(&menu);
    std::vector<int> data;
    int separators = 0;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            ++separators;
            continue;
        }
        data.push_back(a->data().toInt());
        // Kind 5 is the one entry without an ellipsis. That agrees with MakePropertyUI giving no
        // panel for Invert: it acts at once.
        if (a->data().toInt() == 5) {
            EXPECT_EQ(a->text(), QStringLiteral("Invert"));
        } else {
            EXPECT_TRUE(a->text().endsWith(QStringLiteral("..."))) << a->text().toStdString();
        }
    }
    // Kind 4 has a translated name (checked in the next test) but no menu entry, so the numbers
    // jump from 3 to 5. The stored data is therefore the kind and not the position in the menu.
    EXPECT_EQ(data, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(separators, 2);
    // Positions count the separators: 0 to 2 hold kinds 0 to 2, position 4 holds kind 3 between
    // the two separators, and kind 5 follows at position 6.
    EXPECT_TRUE(menu.actions()[3]->isSeparator());
    EXPECT_TRUE(menu.actions()[5]->isSeparator());
    // Qt takes a single ampersand in a menu text as a shortcut marker and shows a doubled one as
    // one character, which is why the text carries two.
    EXPECT_EQ(menu.actions().back()->text(), QStringLiteral("Black && White..."));

    // Data of 9 and -1 lie just outside the known kinds on either side. Retranslate has to pass
    // over such entries and keep their text, not look up a name with an index out of range.
    QAction* odd = menu.addAction(QStringLiteral("odd"));
    odd->setData(9);
    QAction* negative = menu.addAction(QStringLiteral("negative"));
    negative->setData(-1);
    // Spoils the text of a known entry so that the check can tell a text set anew from one that
    // was merely left alone. Its data is untouched, and the name is found again through it.
    menu.actions()[0]->setText(QStringLiteral("changed"));
    Adjustment::Retranslate(&menu);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Levels..."));
    EXPECT_EQ(odd->text(), QStringLiteral("odd"));
    EXPECT_EQ(negative->text(), QStringLiteral("negative"));
}

TEST(AdjustmentKinds, NamesIconsCodesAndFormats)
{
    app();
    Adjustment_Invert inv;
    Adjustment_BrightnessContrast bc;
    Adjustment_Threshold th;
    Adjustment_Posterize po;
    Adjustment_BlackAndWhite bw;
    Adjustment_HueSaturation hs;
    EXPECT_EQ(inv.IconName(), QStringLiteral("adjustment/Invert"));
    EXPECT_EQ(bc.Name(), QStringLiteral("Brigtness/Contrast"));
    EXPECT_EQ(bw.Name(), QStringLiteral("Black && White"));
    EXPECT_EQ(hs.IconName(), QStringLiteral("adjustment/HueSaturation"));
    // These numbers are the same ones the menu entries carry as data, so changing one means
    // changing both.
    EXPECT_EQ(inv.Type(), 5);
    EXPECT_EQ(bc.Type(), 2);
    EXPECT_EQ(hs.Type(), 3);
    EXPECT_EQ(th.Type(), 6);
    EXPECT_EQ(po.Type(), 7);
    EXPECT_EQ(bw.Type(), 8);
    Adjustment_Invert inv2;
    EXPECT_TRUE(inv.IsEqualParameters(&inv2));
    EXPECT_EQ(inv.MakePropertyUI(nullptr), nullptr);
    EXPECT_EQ(GetTranslateText(4, 0), QStringLiteral("Color Balance"));

    // The base leaves every format alone.
    ChannelSet cmyk = ChannelSet::standardChannels(ColorSpaceCMYK, false);
    ChannelType t = TypeUInt16;
    ProfilePtr none;
    // All three arguments are passed by reference and may be rewritten; here they have to come
    // back as they went in.
    inv.MakeOriginDataFormat(cmyk, t, none);
    EXPECT_EQ(cmyk, ChannelSet::standardChannels(ColorSpaceCMYK, false));
    EXPECT_EQ(t, TypeUInt16);
    // The RGB working format.
    ChannelSet gray = ChannelSet::standardChannels(ColorSpaceGray, true);
    ProfilePtr p;
    // Gray with Alpha turns into RGB with Alpha: the colour space changes while the presence of
    // Alpha is kept. The profile starts empty and has to be filled in.
    bc.MakeOriginDataFormat(gray, t, p);
    EXPECT_EQ(gray, ChannelSet::standardChannels(ColorSpaceRGB, true));
    EXPECT_TRUE(bool(p));
    ChannelSet lab = ChannelSet::standardChannels(ColorSpaceLab, false);
    ChannelType tf = TypeUInt8;
    hs.MakeOriginDataFormat(lab, tf, p);
    EXPECT_EQ(lab, ChannelSet::standardChannels(ColorSpaceRGB, false));
    // Hue/Saturation asks for float whatever the depth of the document, which is why its pixel
    // tests further down build float planes only.
    EXPECT_EQ(tf, TypeFloat);
}

// Threshold works directly in RGB, Gray and Lab and gives each its own profile, while CMYK is
// moved to RGB. A plane of the Mask alone keeps its channel and has no profile.
TEST(AdjustmentKinds, ThresholdKeepsAProfileOfTheSpace)
{
    app();
    Adjustment_Threshold th;
    ChannelType t = TypeUInt8;
    ProfilePtr pRGB, pGray, pLab, pCmyk, pMask;
    ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, true);
    th.MakeOriginDataFormat(rgb, t, pRGB);
    ChannelSet gray = ChannelSet::standardChannels(ColorSpaceGray, false);
    th.MakeOriginDataFormat(gray, t, pGray);
    ChannelSet lab = ChannelSet::standardChannels(ColorSpaceLab, false);
    th.MakeOriginDataFormat(lab, t, pLab);
    ChannelSet cmyk = ChannelSet::standardChannels(ColorSpaceCMYK, true);
    th.MakeOriginDataFormat(cmyk, t, pCmyk);
    ChannelSet mask{int(Mask)};
    // Starts from a profile that is set, so the last check proves that the call clears it and does
    // not just leave an empty one empty.
    pMask = pRGB;
    th.MakeOriginDataFormat(mask, t, pMask);
    EXPECT_EQ(cmyk, ChannelSet::standardChannels(ColorSpaceRGB, true));
    // Compares the pointers, not the contents: CMYK must end with the very profile object that RGB
    // was given.
    EXPECT_EQ(pCmyk.get(), pRGB.get());
    EXPECT_EQ(gray, ChannelSet::standardChannels(ColorSpaceGray, false));
    ASSERT_TRUE(bool(pGray));
    ASSERT_TRUE(bool(pLab));
    EXPECT_NE(pGray.get(), pRGB.get());
    EXPECT_NE(pLab.get(), pRGB.get());
    EXPECT_NE(pGray.get(), pLab.get());
    EXPECT_FALSE(bool(pMask));
}

// ---------------------------------------------------------------------------------------------
// Invert

TEST(AdjustmentInvert, EverySampleTypeAgainstReference)
{
    Adjustment_Invert inv;
    // Each sample becomes full scale minus itself, so 8-bit 200 gives 55. Integers must match
    // exactly, while float gets 1e-7 because the reference subtracts in double. The final false
    // states that Invert does not copy Alpha into a separate target.
    checkPointAdjustment(
        inv, [](const Pixel& p, int t) { return Pixel{maxOf(t) - p[0], maxOf(t) - p[1], maxOf(t) - p[2]}; }, 0,
        1e-7, 11, false);
}

TEST(AdjustmentInvert, ChannelChoice)
{
    Adjustment_Invert inv;
    BufferMgr b;
    const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
    Random rng(3);
    PixelPlane p = randomPlane(set, TypeFloat, SizeT<int>(70, 5), rng);
    // 350 is 70 x 5, one value per pixel. 1.25 lies above the nominal range, and the result of
    // -0.25 shows that float samples are not clamped.
    writeAll(p, Red, std::vector<double>(350, 1.25));
    const std::vector<double> a0 = readAll(p, Alpha), g0 = readAll(p, Green);
    // The dirty set also names a Mask that this plane does not have; such a channel has to be
    // passed over.
    inv.Apply(p, p, ChannelsDirty(ChannelSet{int(Red), int(Green), int(Blue), int(Alpha), int(Mask)},
                                  tRegion<int>(p.bounds())),
              0, nullptr, b);
    EXPECT_EQ(readAll(p, Red)[7], double(-0.25f));
    EXPECT_EQ(readAll(p, Alpha), a0);
    // Alpha alone is inverted.
    inv.Apply(p, p, ChannelsDirty(ChannelSet{int(Alpha)}, tRegion<int>(p.bounds())), 0, nullptr, b);
    const std::vector<double> a1 = readAll(p, Alpha);
    // The expected value is formed in single precision like the stored samples, so equality can be
    // exact.
    for (size_t i = 0; i < a1.size(); ++i) ASSERT_EQ(a1[i], double(1.0f - float(a0[i])));
    const std::vector<double> g1 = readAll(p, Green);
    // Green was inverted by the first apply and not by the second. Inverting it again would have
    // brought back values near g0.
    for (size_t i = 0; i < g1.size(); ++i) ASSERT_EQ(g1[i], double(1.0f - float(g0[i])));
}

// The part of the caller's progress that the invert is given counts as done when it ends, also
// when the dirty set leaves nothing to invert (Alpha and Mask together).
TEST(AdjustmentInvert, ItsProgressPartEndsDoneAlsoWithNothingToInvert)
{
    Adjustment_Invert inv;
    BufferMgr b;
    const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
    Random rng(8);
    PixelPlane p = randomPlane(set, TypeUInt8, SizeT<int>(70, 5), rng);
    const std::vector<double> a0 = readAll(p, Alpha), r0 = readAll(p, Red);
    // The empty case runs first and must leave the pixels alone. The colours are thus inverted
    // once in total, which the last check relies on: 255 - r0, not r0.
    for (const bool nothing : {true, false}) {
        SCOPED_TRACE(nothing ? "Alpha and Mask" : "colours, Alpha and Mask");
        const ChannelSet dirty = nothing ? ChannelSet{int(Alpha), int(Mask)}
                                         : ChannelSet{int(Red), int(Green), int(Blue), int(Alpha), int(Mask)};
        ProgressData progress;
        // Hands the next operation half of the whole range. Depth 0 and position 0.5 afterwards
        // mean that the operation closed this part and counted all of it, so an early return must
        // do so as well.
        progress.setSubRange(0.5);
        inv.Apply(p, p, ChannelsDirty(dirty, tRegion<int>(p.bounds())), 0, &progress, b);
        EXPECT_EQ(progress.depth(), 0);
        EXPECT_DOUBLE_EQ(progress.position(), 0.5);
    }
    EXPECT_EQ(readAll(p, Alpha), a0);
    EXPECT_EQ(readAll(p, Red)[0], 255 - r0[0]);
}

// The per-pixel kernels count one progress step per tile of each rectangle, whichever tile loop
// runs them: with nested ranges switched off the record keeps its owner's estimate and counts the
// tiles in it; with nested ranges the caller's part ends as done.
TEST(AdjustmentKernelsProgress, TilesCountInTheOwnersRangeOnEveryPath)
{
    Adjustment_Threshold threshold;
    Adjustment_BlackAndWhite bw;
    struct Case {
        const char* what;
        const Adjustment* adjustment;
        ColorSpace space;
        int type;
    };
    const Case cases[] = {
        {"threshold RGB 8-bit", &threshold, ColorSpaceRGB, TypeUInt8},
        {"threshold RGB 16-bit", &threshold, ColorSpaceRGB, TypeUInt16},
        {"threshold RGB float", &threshold, ColorSpaceRGB, TypeFloat},
        {"threshold Lab 8-bit", &threshold, ColorSpaceLab, TypeUInt8},
        {"threshold Gray 8-bit", &threshold, ColorSpaceGray, TypeUInt8},
        {"threshold Gray float", &threshold, ColorSpaceGray, TypeFloat},
        {"black and white 8-bit", &bw, ColorSpaceRGB, TypeUInt8},
        {"black and white 16-bit", &bw, ColorSpaceRGB, TypeUInt16},
        {"black and white float", &bw, ColorSpaceRGB, TypeFloat},
    };
    Random rng(21);
    // The rows combine sample types and colour spaces because, as the progress counts show, each
    // route through the pixels has to report alike.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ChannelSet set = ChannelSet::standardChannels(k.space, false);
        PixelPlane p = randomPlane(set, k.type, SizeT<int>(150, 90), rng);
        // Columns 0..2 and rows 0..1 of the tiles: six steps.
        const ChannelsDirty dirty(set, tRegion<int>(RectT<int>(10, 10, 140, 80)));
        // The rectangle covers columns 10 to 139 and rows 10 to 79. With tiles of 64 that touches
        // columns 0, 1 and 2 and rows 0 and 1, hence 3 x 2 = 6 steps, although several tiles are
        // only partly covered.
        BufferMgr b;
        ProgressData flat;
        flat.setNestedRangesOff(true);
        // An estimate of 100 differs on purpose from the six tiles: if a kernel set its own
        // estimate here, it would overwrite that of the owner and the check would show it.
        flat.setEstimate(100);
        k.adjustment->Apply(p, p, dirty, 0, &flat, b);
        EXPECT_EQ(flat.estimate(), 100);
        EXPECT_EQ(flat.doneCount(), 6);
        ProgressData nested;
        nested.setSubRange(0.5);
        // The plane already holds the result of the first apply. That does no harm, as only the
        // progress is looked at here and the number of tiles does not depend on the pixel values.
        k.adjustment->Apply(p, p, dirty, 0, &nested, b);
        EXPECT_EQ(nested.depth(), 0);
        EXPECT_DOUBLE_EQ(nested.position(), 0.5);
    }
}

// Tiles that hold one value come out holding one value: a flat tile inverted or looked up in a
// levels table, and every tile of a contrast of -200 (the gain 0: one value whatever the source).
TEST(AdjustmentKernelsTiles, SingleValuedResultsStaySingleValuedTiles)
{
    Adjustment_Invert invert;
    Adjustment_BrightnessContrast flatten;
    // A contrast of -200 gives the gain -200 / 200 + 1 = 0, so the source drops out and every
    // sample becomes the middle, 127.5, which is cut to 127 in 8-bit.
    flatten.contrast = -200;
    Adjustment_Levels levels;
    levels.params = {{ChannelNone, {0.1f, 0.9f, 1.3f, 0.0f, 1.0f}}};
    struct Case {
        const char* what;
        const Adjustment* adjustment;
        bool flatSource;
        double expected8;  // the 8-bit result; the others are checked to be one value
    };
    const Case cases[] = {
        {"invert", &invert, true, 255 - 200},
        {"contrast -200", &flatten, false, 127},
        {"levels", &levels, true, -1},
    };
    for (const Case& k : cases)
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
            SCOPED_TRACE(testing::Message() << k.what << " type " << type);
            const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, false);
            Random rng(uint64_t(type) + 40);
            PixelPlane p = randomPlane(set, type, SizeT<int>(130, 70), rng);
            // Only the rows that need a flat input get one. The contrast row keeps its random
            // source, because its result must be flat whatever goes in.
            if (k.flatSource)
                for (Channel c : set) {
                    // The same brightness in each type: 200 of 255, and 200 x 257 = 51400 in
                    // 16-bit, since 65535 / 255 = 257.
                    const double v = type == TypeFloat ? 200.0 / 255.0 : (type == TypeUInt8 ? 200.0 : 200.0 * 257.0);
                    writeAll(p, c, std::vector<double>(size_t(130 * 70), v));
                }
            BufferMgr b;
            k.adjustment->Apply(p, p, ChannelsDirty(set, tRegion<int>(p.bounds())), 0, nullptr, b);
            for (Channel c : set) {
                const DataChannel& ch = *p.channelReadOnly(c);
                // 130 x 70 pixels take 3 x 2 tiles, five of them only partly filled by the plane,
                // so the state is checked on edge tiles too.
                for (int n = 0; n < ch.tileCount(); ++n) {
                    DataChannel::TileReadOnly tile(&ch, n);
                    ASSERT_TRUE(tile.tile());
                    // Looks at the state recorded in the tile itself. Equal samples alone would
                    // not show it, so the samples are compared separately below, across the tiles
                    // as well.
                    EXPECT_NE(tile.tile()->monotoneState(), 0) << "channel " << int(c) << " tile " << n;
                }
                const std::vector<double> out = readAll(p, c);
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](double v) { return v == out[0]; }));
                // -1 marks a row without a fixed 8-bit result. There the table's output is only
                // required to be uniform.
                if (type == TypeUInt8 && k.expected8 >= 0) EXPECT_EQ(out[0], k.expected8);
            }
        }
}

TEST(AdjustmentInvert, TilingIndependence)
{
    Adjustment_Invert inv;
    // At 150 x 140 the plane is three tiles wide and three high, the last ones partly filled. The
    // seed depends on the type, so each type gets its own cuts.
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) checkTilingIndependence(inv, t, SizeT<int>(150, 140), true, 5 + t);
}

// ---------------------------------------------------------------------------------------------
// Brightness and contrast

// v' = kB (kC (v - M) + M) in double, limited to the range; integer results truncated.
Pixel bcReference(double b, double c, const Pixel& p, int t)
{
    // Positive brightness counts double, so 100 gives the gain 200 / 200 + 1 = 2 while -100 gives
    // 0.5: equal steps up and down double and halve.
    if (b > 0) b += b;
    const double kB = b / 200 + 1, kC = c / 200 + 1, m = maxOf(t), M = m / 2;
    Pixel r;
    for (int i = 0; i < 3; ++i) {
        // Contrast comes first and turns about the middle M, then brightness scales the result
        // from zero. The order matters: swapping the two would also stretch the shift that
        // brightness causes.
        double v = kB * (kC * (p[size_t(i)] - M) + M);
        v = std::clamp(v, 0.0, m);
        // Integers are cut off, not rounded: 255 at brightness -100 gives 127.5 and is stored as
        // 127. Clamping comes first, so no negative value reaches the floor.
        r[size_t(i)] = t == TypeFloat ? v : std::floor(v);
    }
    return r;
}

TEST(AdjustmentBrightnessContrast, EverySampleTypeAgainstReference)
{
    // The pairs cover no change, each control by itself, both together with opposite signs, and a
    // contrast just below 200, where the gain is 1.995 and many samples reach the limits.
    for (auto [b, c] : std::vector<std::pair<double, double>>{{0, 0}, {37.5, 0}, {-64.2, 12}, {150, -80}, {0, 199}}) {
        SCOPED_TRACE(testing::Message() << "brightness " << b << " contrast " << c);
        Adjustment_BrightnessContrast bc;
        bc.brightness = b;
        bc.contrast = c;
        // Integer results may differ by one code where the float gain rounds across a code.
        checkPointAdjustment(bc, [&bc](const Pixel& p, int t) { return bcReference(bc.brightness, bc.contrast, p, t); }, 1, 2e-6, 17);
    }
}

// Sends one 16-bit value through the real kernel in Red, with Green and Blue at the two ends of
// the range, and returns the resulting code.
uint16_t bcOne16(double b, double c, uint16_t v)
{
    Adjustment_BrightnessContrast bc;
    bc.brightness = b;
    bc.contrast = c;
    PixelPlane p(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeUInt16, SizeT<int>(1, 1));
    writeAll(p, Red, {double(v)});
    writeAll(p, Green, {0.0});
    writeAll(p, Blue, {65535.0});
    BufferMgr buf;
    bc.Apply(p, p, ChannelsDirty(p.channelSet(7), tRegion<int>(p.bounds())), 0, nullptr, buf);
    return uint16_t(readAll(p, Red)[0]);
}

// The 8-bit counterpart, with the colour space open. All channels get the same value and the first
// one is returned, so the helper also works for CMYK.
uint8_t bcOne8(double b, double c, uint8_t v, ColorSpace space = ColorSpaceRGB)
{
    Adjustment_BrightnessContrast bc;
    bc.brightness = b;
    bc.contrast = c;
    const ChannelSet set = ChannelSet::standardChannels(space, false);
    PixelPlane p(set, TypeUInt8, SizeT<int>(1, 1));
    for (Channel ch : set) writeAll(p, ch, {double(v)});
    BufferMgr buf;
    bc.Apply(p, p, ChannelsDirty(set, tRegion<int>(p.bounds())), 0, nullptr, buf);
    return uint8_t(readAll(p, set.front())[0]);
}

TEST(AdjustmentBrightnessContrast, EdgeTable)
{
    struct Row {
        double b, c;
        int in, out;
    };
    // Worked rows: contrast 100 has the gain 1.5, so 128 gives 1.5 x 0.5 + 127.5 = 128.25, cut to
    // 128, while 0 gives -63.75 and is limited to 0. Brightness 100 takes 200 to 400, limited to
    // 255.
    for (const Row& r : std::vector<Row>{{100, 0, 100, 200}, {100, 0, 200, 255}, {-100, 0, 255, 127},
                                         {0, 100, 0, 0}, {0, 100, 255, 255}, {0, 100, 128, 128},
                                         {0, -200, 0, 127}, {0, -200, 255, 127}, {0, 0, 77, 77}})
        EXPECT_EQ(bcOne8(r.b, r.c, uint8_t(r.in)), r.out) << r.b << " " << r.c << " " << r.in;
    // In CMYK a high value is dark, so darkening has to raise it. No ink is full light, 255, which
    // halves to 127.5 and leaves an ink of 127; full ink is already black and stays 255.
    EXPECT_EQ(bcOne8(-100, 0, 0, ColorSpaceCMYK), 127);
    EXPECT_EQ(bcOne8(-100, 0, 255, ColorSpaceCMYK), 255);
    EXPECT_EQ(bcOne16(200, 0, 30000), 65535);
}

TEST(AdjustmentBrightnessContrast, SixteenBitIsExactAtTheTopAndSaturatesOutsideThePanelRange)
{
    // Brightness -0.7: gain 0.9965; the finer fixed point keeps the top of the range within a
    // code of the exact value.
    for (int v : {65535, 65000, 60001, 40000}) {
        // The gain is rounded to single precision first, as the expectation is meant for a float
        // gain. For 65535 this gives 65535 x 0.9965 = 65305.6, so 65305, and one code either way
        // is accepted.
        const double exact = std::floor(double(float(float(-0.7 / 200 + 1.0) * 1.0f)) * v);
        EXPECT_LE(std::fabs(bcOne16(-0.7, 0, uint16_t(v)) - exact), 1.0) << v;
    }
    // Far outside the panel's range (from a file): v x G would overflow 32 bits.
    EXPECT_EQ(bcOne16(5000, 0, 1), 51);
    // Brightness 1e6 is doubled to 2e6 and divided by 200, which makes the gain 10001. So 1 gives
    // 10001, 30000 goes far past the range and ends at 65535, and 0 stays 0 under any finite gain.
    EXPECT_EQ(bcOne16(1e6, 0, 30000), 65535);
    EXPECT_EQ(bcOne16(1e6, 0, 1), 10001);
    EXPECT_EQ(bcOne16(1e6, 0, 0), 0);
    // At 1e30 the gain itself no longer fits an integer type, so it has to be limited before any
    // conversion, upwards and, for -1e30, downwards to 0.
    EXPECT_EQ(bcOne16(1e30, 0, 2), 65535);
    EXPECT_EQ(bcOne16(-1e30, 0, 65535), 0);
    EXPECT_EQ(bcOne8(1e30, 0, 2), 255);
    // A NaN brightness has to give a defined result, 0. Comparisons with NaN are false, and
    // converting NaN to an integer is undefined in C++, so the kernel cannot rely on an ordinary
    // clamp followed by a cast.
    EXPECT_EQ(bcOne16(std::nan(""), 0, 100), 0);
}

TEST(AdjustmentBrightnessContrast, TilingIndependence)
{
    Adjustment_BrightnessContrast bc;
    bc.brightness = 33;
    bc.contrast = -20;
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        checkTilingIndependence(bc, t, SizeT<int>(150, 140), true, 7 + t);
        // The in-place run is valid because each pixel depends on its own value alone and the
        // pieces do not overlap, so no pixel is adjusted twice.
        checkTilingIndependence(bc, t, SizeT<int>(65, 64), false, 8 + t);
    }
}

// ---------------------------------------------------------------------------------------------
// Threshold

Pixel thresholdReference(int level, const Pixel& p, int t)
{
    const double m = maxOf(t);
    double y, tv;
    if (t == TypeFloat) {
        // Evaluated in single precision and in this order because the test allows no tolerance: a
        // last-bit difference near the level would flip the pixel between 0 and 1.
        y = double((299.0f * float(p[0]) + 587.0f * float(p[1]) + 114.0f * float(p[2])) / 1000.0f);
        tv = double(float(level) / 100.0f);
    } else {
        // The weights add up to 1000, so a grey keeps its own value: 127 in all three channels
        // gives 127.
        y = std::floor((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
        tv = std::floor(level * m / 100);
    }
    // The comparison is strict. At level 50 the 8-bit limit is floor(127.5) = 127, so 127 turns
    // black and 128 white. At level 100 nothing exceeds the limit and all is black; at level 0
    // only a luma of 0 stays black.
    const double v = y > tv ? m : 0;
    return Pixel{v, v, v};
}

TEST(AdjustmentThreshold, EverySampleTypeAgainstReference)
{
    for (int level : {0, 29, 30, 50, 77, 100}) {
        Adjustment_Threshold th;
        th.level = level;
        checkPointAdjustment(th, [&](const Pixel& p, int t) { return thresholdReference(level, p, t); }, 0, 0, 23);
    }
}

TEST(AdjustmentThreshold, EdgeTableAndOtherSpaces)
{
    EXPECT_EQ(Adjustment_Threshold::ComparisonValue(50, TypeUInt8), 127);
    EXPECT_EQ(Adjustment_Threshold::ComparisonValue(50, TypeUInt16), 32767);
    EXPECT_EQ(Adjustment_Threshold::ComparisonValue(100, TypeUInt8), 255);
    // Levels outside the range are limited, not scaled. A negative level becomes -1, which lies
    // below every code, so even a sample of 0 passes; a huge one becomes the top code, which
    // nothing exceeds.
    EXPECT_EQ(Adjustment_Threshold::ComparisonValue(-40, TypeUInt16), -1);
    EXPECT_EQ(Adjustment_Threshold::ComparisonValue(1000000, TypeUInt16), 65535);
    const Pixel grey127 = thresholdReference(50, Pixel{127, 127, 127}, TypeUInt8);
    EXPECT_EQ(grey127[0], 0);
    // Lab: L thresholded, a and b neutral (128 in 8-bit, as pixel storage has it).
    BufferMgr b;
    Adjustment_Threshold th;
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        const ChannelSet lab = ChannelSet::standardChannels(ColorSpaceLab, true);
        PixelPlane p(lab, t, SizeT<int>(3, 1));
        const double m = maxOf(t);
        // One sample below the level, one above it and one at full scale. The channels a and b
        // hold extremes, so any influence of theirs on the decision about L would show.
        writeAll(p, L, {0.2 * m, 0.9 * m, m});
        writeAll(p, A, {0, m, 0});
        writeAll(p, B, {m, 0, 0});
        writeAll(p, Alpha, {0, m, 0});
        th.Apply(p, p, ChannelsDirty(lab, tRegion<int>(p.bounds())), 0, nullptr, b);
        EXPECT_EQ(readAll(p, L), (std::vector<double>{0, m, m}));
        // The neutral value per type. It replaces whatever a and b held, so the result has no
        // colour left, while Alpha stays although it was in the dirty set.
        const double n = t == TypeUInt8 ? 128 : (t == TypeUInt16 ? 32768 : 0.5);
        EXPECT_EQ(readAll(p, A), std::vector<double>(3, n));
        EXPECT_EQ(readAll(p, B), std::vector<double>(3, n));
        EXPECT_EQ(readAll(p, Alpha), (std::vector<double>{0, m, 0}));
    }
    // Gray channel by channel; a mask alone thresholds itself.
    PixelPlane g(ChannelSet{int(Gray), int(Mask)}, TypeUInt8, SizeT<int>(2, 1));
    // The level is left at its default. 127 and 128 sit on either side of the comparison value
    // 127, so this pair pins the default down to level 50.
    writeAll(g, Gray, {127, 128});
    writeAll(g, Mask, {200, 100});
    th.Apply(g, g, ChannelsDirty(ChannelSet{int(Gray)}, tRegion<int>(g.bounds())), 0, nullptr, b);
    EXPECT_EQ(readAll(g, Gray), (std::vector<double>{0, 255}));
    EXPECT_EQ(readAll(g, Mask), (std::vector<double>{200, 100}));
    // With the Mask as the only dirty channel it is taken as the image itself. In the apply
    // before, the same channel was left alone because it was not dirty.
    th.Apply(g, g, ChannelsDirty(ChannelSet{int(Mask)}, tRegion<int>(g.bounds())), 0, nullptr, b);
    EXPECT_EQ(readAll(g, Mask), (std::vector<double>{255, 0}));
}

// A mask (or Alpha) edited alone comes to the threshold as a plane of that one channel, without
// a profile, and is thresholded itself, at every depth.
TEST(AdjustmentThreshold, ASingleAuxiliaryChannelIsThresholdedItself)
{
    Adjustment_Threshold th;
    for (const Channel c : {Mask, Alpha})
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
            // The format request has to leave the single channel as it is: turning it into RGB
            // would threshold something other than the mask.
            SCOPED_TRACE(testing::Message() << "channel " << int(c) << " type " << type);
            ChannelSet set{int(c)};
            ChannelType t = ChannelType(type);
            ProfilePtr profile;
            th.MakeOriginDataFormat(set, t, profile);
            ASSERT_EQ(set, ChannelSet{int(c)});
            EXPECT_FALSE(bool(profile));
            // 65 columns put the last one in a second tile, so the single-channel route crosses a
            // tile edge as well.
            PixelPlane p(set, type, SizeT<int>(65, 3));
            const double m = maxOf(type);
            std::vector<double> v(size_t(65 * 3));
            // Low and high values alternate, 64 and 191 in 8-bit, clearly on either side of the
            // default level. The width is odd, so the alternation carries on across rows as a
            // checkerboard, and a shift by one pixel or row would show.
            for (size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? (type == TypeFloat ? 0.75 : std::round(0.75 * m)) : (type == TypeFloat ? 0.25 : std::round(0.25 * m));
            writeAll(p, c, v);
            BufferMgr b;
            th.Apply(p, p, ChannelsDirty(set, tRegion<int>(p.bounds())), 0, nullptr, b);
            const std::vector<double> out = readAll(p, c);
            for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i % 2 ? m : 0.0) << i;
        }
}

TEST(AdjustmentThreshold, TilingIndependence)
{
    Adjustment_Threshold th;
    th.level = 40;
    // 130 x 129 leaves a last tile column of 2 pixels and a last tile row of a single pixel.
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) checkTilingIndependence(th, t, SizeT<int>(130, 129), true, 9 + t);
}

// ---------------------------------------------------------------------------------------------
// Posterize

double posterizeStep1(int p, double v, int t)
{
    if (t == TypeFloat) {
        // The float step is p codes of 255 expressed in 0 to 1. The arithmetic stays in single
        // precision because the test compares for equality.
        const float s = float(p) / 255.0f;
        const float q = std::trunc((2.0f * float(v) + s) / (2.0f * s));
        return double(std::clamp(q * s, 0.0f, 1.0f));
    }
    // The step is scaled to the type: 32 stays 32 in 8-bit and becomes 32 x 257 = 8224 in 16-bit.
    // p must be at least 1, since the next line divides by the step.
    const uint64_t s = uint64_t(p) * uint64_t(maxOf(t)) / 255u;
    // Rounds to the nearest multiple without fractions: adding half a step is written as (2v + s)
    // / (2s). With s = 32, 15 gives 62 / 64 = 0 and 16 gives 64 / 64 = 1, so halves go up.
    const uint64_t q = (2 * uint64_t(v) + s) / (2 * s);
    // The nearest multiple can lie above the range: 240 rounds to 8 x 32 = 256 and is limited to
    // 255.
    return double(std::min<uint64_t>(q * s, uint64_t(maxOf(t))));
}

// The whole-plane result: rounding, then passes that each read the previous pass; the plane's
// outer edge keeps its rounded values.
std::vector<double> posterizeReference(int p, int passes, const std::vector<double>& in, int w, int h, int t)
{
    std::vector<double> cur(in.size());
    for (size_t i = 0; i < in.size(); ++i) cur[i] = posterizeStep1(p, in[i], t);
    for (int k = 0; k < passes; ++k) {
        // Starts as a copy, so the outer edge and pixels without a matching pair keep the value of
        // the previous pass. Reading from cur and writing to next keeps a pass from seeing its own
        // results.
        std::vector<double> next = cur;
        // Only pixels with all eight neighbours are visited. A plane less than 3 pixels wide or
        // high has none and comes out merely rounded.
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                auto at = [&](int dx, int dy) { return cur[size_t(y + dy) * w + x + dx]; };
                // Opposite neighbours in the order of the search: one diagonal, left and right,
                // the other diagonal, above and below. The order is part of the result, because
                // the first equal pair wins and two pairs may offer different values.
                const std::pair<int, int> pairs[4][2] = {{{-1, 1}, {1, -1}}, {{-1, 0}, {1, 0}}, {{-1, -1}, {1, 1}},
                                                         {{0, -1}, {0, 1}}};
                for (const auto& pr : pairs) {
                    const double a = at(pr[0].first, pr[0].second), b = at(pr[1].first, pr[1].second);
                    // Exact equality is meaningful for float too: after rounding, samples of the
                    // same level were computed by the same multiplication and have identical bits.
                    if (a == b) {
                        next[size_t(y) * w + x] = a;
                        break;
                    }
                }
            }
        cur.swap(next);
    }
    return cur;
}

TEST(AdjustmentPosterize, EverySampleTypeAgainstReference)
{
    Random rng(31);
    // The pairs range from the finest step to 255, where only 0 and full scale remain (127 gives
    // 0, 128 gives 255 in 8-bit), and from no pass to three.
    for (auto [step, passes] : std::vector<std::pair<int, int>>{{32, 0}, {32, 2}, {1, 1}, {255, 0}, {7, 3}}) {
        Adjustment_Posterize po;
        po.SetParams(step, passes);
        for (const Case& k : cases()) {
            SCOPED_TRACE(testing::Message() << "step " << step << " passes " << passes << " type " << k.type
                                            << " size " << k.size << " alpha " << k.alpha);
            const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, k.alpha);
            const SizeT<int> size(k.size, k.size + 2);
            // Source and target are separate here because the passes look at neighbours, and a
            // source that changes underneath would alter what they find.
            const PixelPlane src = randomPlane(set, k.type, size, rng);
            PixelPlane dst = randomPlane(set, k.type, size, rng);
            BufferMgr b;
            po.Apply(src, dst, ChannelsDirty(set, tRegion<int>(src.bounds())), 0, nullptr, b);
            for (Channel c : {Red, Green, Blue})
                ASSERT_EQ(readAll(dst, c), posterizeReference(step, passes, readAll(src, c), size.width, size.height,
                                                              k.type));
            if (k.alpha) {
                EXPECT_EQ(readAll(dst, Alpha), readAll(src, Alpha));
            }
        }
    }
}

TEST(AdjustmentPosterize, LevelsAndLoadedValues)
{
    // Pins the reference itself to values worked out by hand, so that reference and kernel cannot
    // drift together. For 16-bit 40000: (80000 + 8224) / 16448 = 5, and 5 x 8224 = 41120.
    EXPECT_EQ(posterizeStep1(32, 15, TypeUInt8), 0);
    EXPECT_EQ(posterizeStep1(32, 16, TypeUInt8), 32);
    EXPECT_EQ(posterizeStep1(32, 240, TypeUInt8), 255);
    EXPECT_EQ(posterizeStep1(32, 40000, TypeUInt16), 41120);
    // A sample step of 0 from a file is used as 1 (no division by zero); passes are limited.
    Adjustment_Posterize po;
    // Writes the fields directly, past SetParams, as a loaded file could. Step and Passes are the
    // places where the values are limited, so the kernel has to use them and not the raw fields.
    po.sampleStep = 0;
    po.simplePasses = 1000;
    EXPECT_EQ(po.Step(), 1);
    EXPECT_EQ(po.Passes(), 8);
    PixelPlane p(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeUInt8, SizeT<int>(5, 5));
    Random rng(1);
    p = randomPlane(p.channelSet(7), TypeUInt8, SizeT<int>(5, 5), rng);
    const PixelPlane src = p;
    BufferMgr b;
    // Without passes and with the step taken as 1, 8-bit rounding changes nothing: (2v + 1) / 2 =
    // v. The plane must come out equal to its source.
    po.simplePasses = 0;
    po.Apply(src, p, ChannelsDirty(p.channelSet(7), tRegion<int>(p.bounds())), 0, nullptr, b);
    EXPECT_EQ(readAll(p, Red), readAll(src, Red));
}

TEST(AdjustmentPosterize, TilingIndependence)
{
    Adjustment_Posterize po;
    // Three passes let a pixel depend on source pixels up to three away. A partial apply has to
    // read that margin from the source, beyond its own rectangle and across tile edges, or seams
    // appear along the pieces.
    po.SetParams(20, 3);
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) checkTilingIndependence(po, t, SizeT<int>(150, 140), true, 13 + t);
}

// ---------------------------------------------------------------------------------------------
// Black and white

Pixel bwReference(const Adjustment_BlackAndWhite::sParams& prm, const Pixel& p, int t)
{
    const double m = maxOf(t);
    const double r = p[0], g = p[1], b = p[2];
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        // The hue is counted in sixths of a turn from 0 to 6, with red at 0, green at 2 and blue
        // at 4. Hues between blue and red on the red side come out negative and are moved up by 6.
        if (r == mx) h = (g - b) / d;
        else if (g == mx) h = 2 + (b - r) / d;
        else h = 4 + (r - g) / d;
        if (h < 0) h += 6;
    }
    // Sorts the weights by hue: red, yellow, green, cyan, blue, magenta and red again. The
    // repeated red lets the last sixth interpolate back to the start without a special case.
    const double table[7] = {prm.grayMix[0], prm.grayMix[5], prm.grayMix[1], prm.grayMix[3],
                             prm.grayMix[2], prm.grayMix[4], prm.grayMix[0]};
    // A tiny negative hue plus 6 can round to exactly 6. The limit then gives index 5 and fraction
    // 1, which is the closing red entry, and keeps i + 1 inside the table.
    const int i = std::min(5, int(h));
    const double f = h - i;
    // The weight acts on the colour part d only and is added to the smallest channel. A grey pixel
    // has d = 0 and so keeps its value whatever the mix is.
    const double lo = table[i] * d + mn, hi = table[i + 1] * d + mn, grey = lo + (hi - lo) * f;
    auto out = [&](double v) { return t == TypeFloat ? std::clamp(v, 0.0, 1.0) : std::clamp(std::round(v), 0.0, m); };
    // Written as a negation so that a NaN saturation counts as no tint as well. Up to 1e-6 all
    // three channels take the plain grey.
    if (!(std::fabs(prm.tintSaturation) > 1e-6)) return Pixel{out(grey), out(grey), out(grey)};
    // The grey goes in as the lightness of an HSL colour and is not limited beforehand; with
    // strong weights it can leave 0 to 1, and only the finished channels are clamped. Hue is a
    // fraction of a turn here, not an angle.
    const double Lv = grey / m, S = prm.tintSaturation, H = prm.tintHue;
    const double q = Lv < 0.5 ? Lv * (1 + S) : Lv + S - S * Lv, pp = 2 * Lv - q;
    auto comp = [&](double tt) {
        if (tt < 0) tt += 1;
        if (tt > 1) tt -= 1;
        if (tt < 1.0 / 6) return pp + (q - pp) * 6 * tt;
        if (tt < 0.5) return q;
        if (tt < 2.0 / 3) return pp + (q - pp) * (4 - 6 * tt);
        return pp;
    };
    return Pixel{out(comp(H + 1.0 / 3) * m), out(comp(H) * m), out(comp(H - 1.0 / 3) * m)};
}

TEST(AdjustmentBlackAndWhite, EverySampleTypeAgainstReference)
{
    Adjustment_BlackAndWhite::sParams a;
    Adjustment_BlackAndWhite::sParams b;
    // Weights above 1 and below 0 push many results out of the range, so the clamping at both ends
    // is tested along with the interpolation. The third set adds a tint to the same weights.
    const float mix[6] = {1.0f, -0.4f, 2.5f, 0.1f, 0.7f, -2.0f};
    std::copy(mix, mix + 6, b.grayMix);
    Adjustment_BlackAndWhite::sParams c = b;
    c.tintHue = 0.3f;
    c.tintSaturation = 0.6f;
    for (const auto& prm : {a, b, c}) {
        Adjustment_BlackAndWhite bw;
        bw.params = prm;
        // Single precision against double: a code where the sum lands on a half.
        checkPointAdjustment(bw, [&](const Pixel& p, int t) { return bwReference(prm, p, t); }, 1, 2e-5, 41);
    }
}

TEST(AdjustmentBlackAndWhite, WorkedValues)
{
    auto one = [](const Adjustment_BlackAndWhite::sParams& prm, Pixel p) {
        Adjustment_BlackAndWhite bw;
        bw.params = prm;
        PixelPlane pl(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeUInt8, SizeT<int>(1, 1));
        for (int c = 0; c < 3; ++c) writeAll(pl, Channel(Red + c), {p[size_t(c)]});
        BufferMgr b;
        bw.Apply(pl, pl, ChannelsDirty(pl.channelSet(7), tRegion<int>(pl.bounds())), 0, nullptr, b);
        return Pixel{readAll(pl, Red)[0], readAll(pl, Green)[0], readAll(pl, Blue)[0]};
    };
    Adjustment_BlackAndWhite::sParams d;
    // With the default weight of one half for red this is 0.5 x 255 = 127.5, rounded to 128.
    // Orange gives the same because its two neighbours, red and yellow, weigh alike.
    EXPECT_EQ(one(d, {255, 0, 0}), (Pixel{128, 128, 128}));
    EXPECT_EQ(one(d, {100, 100, 100}), (Pixel{100, 100, 100}));
    EXPECT_EQ(one(d, {255, 128, 0}), (Pixel{128, 128, 128}));
    Adjustment_BlackAndWhite::sParams red = d;
    red.grayMix[0] = 1.0f;
    EXPECT_EQ(one(red, {255, 0, 0})[0], 255);
    // Pure green sits at hue 2 and takes its weight from green alone, so raising the red weight
    // must not change it.
    EXPECT_EQ(one(red, {0, 255, 0})[0], 128);
    Adjustment_BlackAndWhite::sParams yellow = d;
    yellow.grayMix[5] = 0.0f;
    // Full yellow has hue (255 - 0) / 255 = 1, which lands exactly on the yellow entry, so a
    // weight of 0 gives 0.
    EXPECT_EQ(one(yellow, {255, 255, 0})[0], 0);
    red.grayMix[0] = 3.0f;
    // 3 x 255 = 765 and, below, -2 x 255 = -510 have to be limited to 255 and 0, not wrap round
    // when stored in 8 bits.
    EXPECT_EQ(one(red, {255, 0, 0})[0], 255);
    red.grayMix[0] = -2.0f;
    EXPECT_EQ(one(red, {255, 0, 0})[0], 0);
    Adjustment_BlackAndWhite::sParams tint = d;
    // Below the limit of 1e-6, so the result has to be the plain grey of the first check.
    tint.tintSaturation = 1e-7f;
    EXPECT_EQ(one(tint, {255, 0, 0}), (Pixel{128, 128, 128}));
    tint.tintSaturation = 0.5f;
    // Here d = 100, so the grey is 0.5 x 100 + 100 = 150. A tint at hue 0 raises red above it and
    // lowers green and blue by the same amount.
    const Pixel reddish = one(tint, {200, 100, 100});
    EXPECT_GT(reddish[0], reddish[1]);
    EXPECT_EQ(reddish[1], reddish[2]);
    // Black and white have no room for a tint: at lightness 0 and 1 the two HSL bounds q and pp
    // coincide, so all channels stay equal.
    EXPECT_EQ(one(tint, {0, 0, 0}), (Pixel{0, 0, 0}));
    EXPECT_EQ(one(tint, {255, 255, 255}), (Pixel{255, 255, 255}));
}

TEST(AdjustmentBlackAndWhite, TilingIndependence)
{
    Adjustment_BlackAndWhite bw;
    bw.params.grayMix[2] = 1.7f;
    for (int t : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) checkTilingIndependence(bw, t, SizeT<int>(129, 131), true, 17 + t);
}

// ---------------------------------------------------------------------------------------------
// Hue and saturation

// Hue, saturation and intensity in double (the published HSI model), and back.
void hsiRef(double r, double g, double b, double& h, double& s, double& i)
{
    i = (r + g + b) / 3;
    const double m = std::min({r, g, b}), mx = std::max({r, g, b});
    // The distance from grey relative to the intensity. Equal channels are treated first, which
    // also avoids 0 / 0 for black, where the intensity is zero.
    s = mx == m ? 0 : (m > 0 ? 1 - m / i : 1);
    const double num = 0.5 * ((r - g) + (r - b)), den = std::sqrt((r - g) * (r - g) + (r - b) * (g - b));
    // The denominator is zero for greys, which have no hue and get 0 by convention. The clamp is
    // needed because rounding can push the quotient slightly past 1, where acos returns NaN.
    h = den == 0 ? 0 : std::acos(std::clamp(num / den, -1.0, 1.0));
    // acos covers only half a turn, 0 to pi. Pixels with more blue than green lie on the other
    // half and are mirrored there.
    if (b > g) h = 2 * M_PI - h;
    s = std::clamp(s, 0.0, 1.0);
    i = std::clamp(i, 0.0, 1.0);
}

Pixel hsiBack(double h, double s, double i)
{
    double r, g, b;
    // Used with angles from 0 to 2 pi / 3, where the divisor is the cosine of at most pi / 3
    // either way, at least 0.5, so it cannot reach zero.
    auto x = [&](double hh) { return i * (1 + s * std::cos(hh) / std::cos(M_PI / 3 - hh)); };
    const double y = i * (1 - s);
    // Each third of the circle has its own smallest channel y; the second channel comes from x
    // with the angle measured from the start of that third, and the last one from the sum 3i.
    if (h <= 2 * M_PI / 3) { b = y; r = x(h); g = 3 * i - r - b; }
    else if (h <= 4 * M_PI / 3) { r = y; g = x(h - 2 * M_PI / 3); b = 3 * i - r - g; }
    else { g = y; b = x(h - 4 * M_PI / 3); r = 3 * i - g - b; }
    // A saturated colour of high intensity can have a channel above 1 in this model, so the result
    // is limited and does not always keep the intensity.
    return Pixel{std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
}

// Master changes only (the table is then the same in every bin).
Pixel hsReference(double dh, double ds, double dl, const Pixel& p)
{
    // With no change the pixel is returned as it is. Going to HSI and back would round it, and the
    // test on unchanged parameters expects the input bits.
    if (std::fabs(dh) <= 1e-6 && std::fabs(ds) <= 1e-6 && std::fabs(dl) <= 1e-6) return p;
    double h, s, i;
    hsiRef(p[0], p[1], p[2], h, s, i);
    h += dh;
    // One turn is added or taken off at most, so the hue change must stay within a full turn for
    // hsiBack to find the right third.
    if (h > 2 * M_PI) h -= 2 * M_PI;
    if (h < 0) h += 2 * M_PI;
    // The change is weighted by the root of the saturation. Greys have s = 0 and stay grey however
    // large ds is, and ds = -1 removes all colour because the root of s is never below s in this
    // range.
    s = std::clamp(s + ds * std::sqrt(s), 0.0, 1.0);
    i = std::clamp(i + dl, 0.0, 1.0);
    return hsiBack(h, s, i);
}

Pixel hsOne(const Adjustment_HueSaturation::sParams& prm, Pixel p)
{
    Adjustment_HueSaturation hs;
    hs.params = prm;
    PixelPlane pl(ChannelSet::standardChannels(ColorSpaceRGB, false), TypeFloat, SizeT<int>(1, 1));
    for (int c = 0; c < 3; ++c) writeAll(pl, Channel(Red + c), {p[size_t(c)]});
    BufferMgr b;
    hs.Apply(pl, pl, ChannelsDirty(pl.channelSet(7), tRegion<int>(pl.bounds())), 0, nullptr, b);
    return Pixel{readAll(pl, Red)[0], readAll(pl, Green)[0], readAll(pl, Blue)[0]};
}

TEST(AdjustmentHueSaturation, MasterAgainstReference)
{
    for (auto [dh, ds, dl] : std::vector<std::array<double, 3>>{{0, 0, 0}, {1.0, 0, 0}, {-2.5, 0.4, -0.2},
                                                                {0.3, -1, 0.1}, {0, 0.8, 0.3}}) {
        Adjustment_HueSaturation hs;
        // Range 0 is the master and acts on all hues. The other ranges stay at their defaults, as
        // the reference knows nothing of them.
        hs.params.ranges[0].hue = float(dh);
        hs.params.ranges[0].saturation = float(ds);
        hs.params.ranges[0].lightness = float(dl);
        // Seeded anew for each set of changes, so all sets are tried on the same planes and their
        // failures can be compared.
        Random rng(51);
        const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
        for (int size : {1, 63, 64, 65, 130}) {
            const PixelPlane src = randomPlane(set, TypeFloat, SizeT<int>(size, size + 1), rng);
            PixelPlane dst = src;
            BufferMgr b;
            hs.Apply(dst, dst, ChannelsDirty(set, tRegion<int>(src.bounds())), 0, nullptr, b);
            std::vector<std::vector<double>> in, out;
            for (Channel c : {Red, Green, Blue}) {
                in.push_back(readAll(src, c));
                out.push_back(readAll(dst, c));
            }
            EXPECT_EQ(readAll(dst, Alpha), readAll(src, Alpha));
            for (size_t i = 0; i < in[0].size(); ++i) {
                const Pixel e = hsReference(dh, ds, dl, Pixel{in[0][i], in[1][i], in[2][i]});
                // The hue of a nearly grey pixel is ill-conditioned: single precision against
                // double moves it further there.
                const double spread = std::max({in[0][i], in[1][i], in[2][i]}) - std::min({in[0][i], in[1][i], in[2][i]});
                const double tol = spread < 0.02 ? 3e-3 : 1.5e-3;  // c is rounded to float before arccos
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(out[size_t(c)][i], e[size_t(c)], tol)
                        << "pixel (" << in[0][i] << ", " << in[1][i] << ", " << in[2][i] << ") channel " << c;
            }
        }
    }
}

TEST(AdjustmentHueSaturation, WorkedValues)
{
    Adjustment_HueSaturation::sParams d;
    EXPECT_EQ(hsOne(d, {0.3, 0.6, 0.9}), (Pixel{double(0.3f), double(0.6f), double(0.9f)}));
    Adjustment_HueSaturation::sParams half = d;
    // Half a turn on pure red of 0.9: the intensity is 0.3 and the saturation 1, so red drops to 0
    // and green and blue share 0.9 as 0.45 each. The intensity is kept, not the largest channel.
    half.ranges[0].hue = float(M_PI);
    const Pixel cyan = hsOne(half, {0.9, 0, 0});
    EXPECT_NEAR(cyan[0], 0, 1e-5);
    EXPECT_NEAR(cyan[1], 0.45, 1e-5);
    EXPECT_NEAR(cyan[2], 0.45, 1e-5);
    Adjustment_HueSaturation::sParams grey = d;
    // (0.9, 0.3, 0) has the mean 0.4. Its saturation is 1, and 1 - 1 = 0, so each channel becomes
    // that mean.
    grey.ranges[0].saturation = -1;
    const Pixel g = hsOne(grey, {0.9, 0.3, 0.0});
    EXPECT_NEAR(g[0], 0.4, 1e-5);
    EXPECT_NEAR(g[1], 0.4, 1e-5);
    EXPECT_NEAR(g[2], 0.4, 1e-5);
    // Black stays grey under a positive lightness (it has no saturation).
    Adjustment_HueSaturation::sParams light = d;
    light.ranges[0].lightness = 0.2f;
    const Pixel b = hsOne(light, {0, 0, 0});
    EXPECT_NEAR(b[0], 0.2, 1e-6);
    EXPECT_NEAR(b[1], 0.2, 1e-6);
    EXPECT_NEAR(b[2], 0.2, 1e-6);
    // The Reds range crosses the seam: hues 350 and 10 degrees get its full weight, 330 and 30
    // about half; greens nothing.
    Adjustment_HueSaturation::sPrecalcParams table;
    table.params.ranges[1].lightness = 0.5f;
    // Turns the ranges into the table with one entry per hue bin; the parameters have to be set
    // before it, as the table does not follow later changes by itself.
    Create(table);
    // A turn has 1024 bins: 350 degrees falls in bin 995, 10 in bin 28 and 120 in bin 341.
    auto bin = [&](double deg) { return table.deltas[size_t(deg / 360 * 1024)].dLightness; };
    EXPECT_FLOAT_EQ(bin(350), 0.5f);
    EXPECT_FLOAT_EQ(bin(10), 0.5f);
    EXPECT_NEAR(bin(330), 0.25f, 0.01f);
    EXPECT_NEAR(bin(30), 0.25f, 0.01f);
    EXPECT_EQ(bin(120), 0.0f);
    // Entry 1024 is one past the last bin and stands for the full turn, the same hue as 0. The two
    // must agree, or reds would jump at the seam.
    EXPECT_FLOAT_EQ(table.deltas[0].dLightness, 0.5f);
    EXPECT_FLOAT_EQ(table.deltas[1024].dLightness, 0.5f);
}

TEST(AdjustmentHueSaturation, TilingIndependence)
{
    Adjustment_HueSaturation hs;
    // Combines a single hue range with a change of the master, so the table differs from bin to
    // bin and each piece has to look up the same entry for a pixel as the whole apply does.
    hs.params.ranges[3].hue = 0.7f;
    hs.params.ranges[0].saturation = 0.2f;
    checkTilingIndependence(hs, TypeFloat, SizeT<int>(140, 131), true, 61);
    checkTilingIndependence(hs, TypeFloat, SizeT<int>(65, 70), false, 62);
}

}  // namespace AdjustmentKernelsTestLocal
