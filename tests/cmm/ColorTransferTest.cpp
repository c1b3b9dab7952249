// Colour-converting plane transfer: general copies between planes of different colour spaces and
// profiles (compared with lcms2 converting the same pixels), and the tile walks of the
// converting copy and of the buffer reads and writes (compared pixel by pixel with the same
// processor run on single pixels).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "XFormTestSupport.h"
#include "cmm/ColorTransfer.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

namespace Nemro::DataStorage {
namespace ColorTransferTestLocal {

using TestSupport::Random;

// With all bits set this lies outside the ICC intents 0 to 3, so it cannot be mistaken for a real
// one.
const auto kDefaultIntent = CMM::icRenderingIntent(0xFFFFFFFFu);
const QFlags<CMM::eXForm_Flags> kDefaultFlags(CMM::eXForm_Flags(0xFFFFFFFFu));

ProfilePtr Registered(const char* name) { return CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name)); }

// A plane of `format` with random samples, and some whole tiles and a stripe of one value.
PixelPlane RandomPlane(Random& rng, const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
{
    // The generator is passed by reference, so successive planes differ, and an extra draw here
    // changes the data of everything generated after it in the same test.
    PixelPlane plane(format, size, profile);
    std::vector<unsigned char> buffer(size_t(size.width) * size_t(size.height) * size_t(format.pixelSize()));
    // Samples are drawn one at a time at pixel stride, because each entry of the format has its
    // own type and offset within the pixel.
    for (int k = 0; k < format.count(); ++k)
        for (int64_t p = 0; p < int64_t(size.width) * size.height; ++p)
            TestSupport::randomSamples(rng, format.entry(k).type, buffer.data() + p * format.pixelSize() + format.offset(k), 1);
    setData(plane, plane.bounds(), buffer.data(), unsigned(size.width * format.pixelSize()), format);
    std::vector<unsigned char> pixel(size_t(format.pixelSize()));
    for (int k = 0; k < format.count(); ++k) TestSupport::randomSamples(rng, format.entry(k).type, pixel.data() + format.offset(k), 1);
    // This makes the tile in column 1, row 0 single-valued, while the next fill covers 40 of 64
    // columns and leaves its tile mixed. The walks thus meet both kinds. On a plane of 100 by 70
    // both rectangles reach past the edge and rely on fill to clip them.
    fill(plane, RectT<int>(64, 0, 128, 64), pixel.data(), format);
    fill(plane, RectT<int>(0, 64, 40, 128), pixel.data(), format);
    return plane;
}

std::vector<unsigned char> Pixels(const PixelPlane& plane, const PixelFormat& format)
{
    // The rows are packed without padding, so pixel (x, y) starts at (y * width + x) * pixelSize.
    // The format may name only some of the plane's channels, as the tests do to read Gray without
    // Alpha.
    std::vector<unsigned char> out(size_t(plane.width()) * size_t(plane.height()) * size_t(format.pixelSize()));
    getData(plane, plane.bounds(), out.data(), unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

template <typename T>
T Sample(const std::vector<unsigned char>& pixels, int64_t index)
{
    // The byte buffer promises no alignment for T, so the sample is copied out and not read
    // through a cast pointer. The index counts samples, not bytes or pixels.
    T v;
    std::memcpy(&v, pixels.data() + index * int64_t(sizeof(T)), sizeof(T));
    return v;
}

// ---------------------------------------------------------------------------------------------
// General copies against lcms2.

struct sLcmsCase {
    const char* what;
    PixelFormat src;
    const char* srcProfile;  // registry name, or "adobe" for a profile made by lcms2
    // This must describe the same memory layout as `src`, since the bytes from Pixels go straight
    // into cmsDoTransform. TYPE_RGB_8, for example, goes with three interleaved 8-bit channels.
    cmsUInt32Number srcLcms;
    PixelFormat dst;
    const char* dstProfile;
    cmsUInt32Number dstLcms;
    double tolerance;  // largest CIE 1976 distance of the two results
};

// Returns the engine's profile and, through `bytes`, the same profile in serialised form for
// lcms2, so that both engines convert with identical data. An unknown name gives a null handle and
// empty bytes, which the caller asserts on.
ProfilePtr CaseProfile(const char* name, QByteArray* bytes)
{
    ProfilePtr p;
    // Wrapping the name compares the text; a plain == on two char pointers would compare
    // addresses.
    if (QByteArray(name) == "adobe") {
        *bytes = CMM::Test::LcmsAdobeBytes();
        return CMM::Test::LoadOurs(*bytes);
    }
    p = Registered(name);
    *bytes = p ? CMM::Test::SaveOurs(*p) : QByteArray();
    return p;
}

// The general copy uses the cache's default transform (perceptual, precalculated), lcms2 its
// optimised one. Tolerances: 8-bit outputs allow one code step in the darkest tones (about 1
// unit there); the lookup-table path from CMYK allows for the two engines' different
// precalculation grids, which part most in deep shadows.
TEST(ColorTransferVsLcms, GeneralCopyBetweenProfiles)
{
    const sLcmsCase cases[] = {
        {"8-bit sRGB to 16-bit CMYK", PixelFormat({Red, Green, Blue}, TypeUInt8), "*sRGB", TYPE_RGB_8,
         PixelFormat({Cyan, Magenta, Yellow, Black}, TypeUInt16), "*CMYK", TYPE_CMYK_16, 2.0},
        {"16-bit Adobe RGB to 8-bit sRGB", PixelFormat({Red, Green, Blue}, TypeUInt16), "adobe", TYPE_RGB_16,
         PixelFormat({Red, Green, Blue}, TypeUInt8), "*sRGB", TYPE_RGB_8, 1.5},
        {"8-bit sRGB to 8-bit Gray", PixelFormat({Red, Green, Blue}, TypeUInt8), "*sRGB", TYPE_RGB_8,
         PixelFormat({Gray}, TypeUInt8), "*Gray22", TYPE_GRAY_8, 1.5},
        {"16-bit CMYK to 16-bit sRGB", PixelFormat({Cyan, Magenta, Yellow, Black}, TypeUInt16), "*CMYK", TYPE_CMYK_16,
         PixelFormat({Red, Green, Blue}, TypeUInt16), "*sRGB", TYPE_RGB_16, 2.5},
        {"float Gray to float Adobe RGB", PixelFormat({Gray}, TypeFloat), "*Gray22", TYPE_GRAY_FLT,
         PixelFormat({Red, Green, Blue}, TypeFloat), "adobe", TYPE_RGB_FLT, 1.0},
    };
    Random rng(20240611);
    // Neither side is a multiple of 64, so the last tile column is 22 pixels wide and the last row
    // 2 pixels high.
    const SizeT<int> size(150, 130);
    for (const sLcmsCase& c : cases) {
        QByteArray srcBytes, dstBytes;
        const ProfilePtr srcProfile = CaseProfile(c.srcProfile, &srcBytes);
        const ProfilePtr dstProfile = CaseProfile(c.dstProfile, &dstBytes);
        ASSERT_TRUE(srcProfile && dstProfile) << c.what;
        // The default profiles travel as null handles.
        const bool srcNamed = c.srcProfile[0] == '*', dstNamed = c.dstProfile[0] == '*';
        const PixelPlane src = RandomPlane(rng, c.src, size, srcNamed ? ProfilePtr() : srcProfile);
        PixelPlane dst(c.dst, size, dstNamed ? ProfilePtr() : dstProfile);
        CMM::copy(dst, src, src.bounds(), PointT<int>(0, 0));

        CMM::Test::sFixtureProfile a(srcBytes), b(dstBytes);
        ASSERT_TRUE(a.lcms && b.lcms) << c.what;
        cmsHTRANSFORM ref = cmsCreateTransform(a.lcms, c.srcLcms, b.lcms, c.dstLcms, INTENT_PERCEPTUAL, 0);
        ASSERT_NE(ref, nullptr) << c.what;
        const std::vector<unsigned char> in = Pixels(src, c.src);
        std::vector<unsigned char> expected(size_t(size.width) * size_t(size.height) * size_t(c.dst.pixelSize()));
        // The last argument counts pixels, not bytes. Both buffers are packed, so the whole plane
        // can go through as one long row.
        cmsDoTransform(ref, in.data(), expected.data(), cmsUInt32Number(size.width * size.height));
        cmsDeleteTransform(ref);
        const std::vector<unsigned char> ours = Pixels(dst, c.dst);
        // Both results to Lab through the destination profile; their largest CIE 1976 distance.
        const int channels = c.dst.count();
        const int64_t pixels = int64_t(size.width) * size.height;
        const double deviceScale = channels == 4 ? 100.0 : 1.0;  // lcms2 takes CMYK doubles in percent
        // Brings a sample to the range the lcms2 double formats expect: 0 to 1 for RGB and Gray, 0
        // to 100 for CMYK. A 16-bit ink of 65535 becomes 65535 / 65535.0 * 100 = 100.
        auto asDouble = [&](const std::vector<unsigned char>& v, int64_t i) {
            switch (c.dst.commonType()) {
            case TypeUInt8: return v[size_t(i)] / 255.0 * deviceScale;
            case TypeUInt16: return Sample<uint16_t>(v, i) / 65535.0 * deviceScale;
            default: return double(Sample<float>(v, i)) * deviceScale;
            }
        };
        std::vector<double> mine(size_t(pixels * channels)), theirs(size_t(pixels * channels));
        for (int64_t i = 0; i < pixels * channels; ++i) mine[size_t(i)] = asDouble(ours, i), theirs[size_t(i)] = asDouble(expected, i);
        cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
        const cmsUInt32Number dbl = channels == 4 ? TYPE_CMYK_DBL : channels == 3 ? TYPE_RGB_DBL : TYPE_GRAY_DBL;
        // This transform only measures. Without optimisation or cache it evaluates the profile
        // directly, so no grid error of its own blurs the difference between the two results.
        cmsHTRANSFORM toLab = cmsCreateTransform(b.lcms, dbl, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        ASSERT_NE(toLab, nullptr);
        std::vector<cmsCIELab> labMine(static_cast<size_t>(pixels)), labTheirs(static_cast<size_t>(pixels));
        cmsDoTransform(toLab, mine.data(), labMine.data(), cmsUInt32Number(pixels));
        cmsDoTransform(toLab, theirs.data(), labTheirs.data(), cmsUInt32Number(pixels));
        cmsDeleteTransform(toLab);
        cmsCloseProfile(labProfile);
        double worst = 0.0;
        // The largest distance counts, not the mean, so a single wrong pixel or tile fails the
        // case.
        for (int64_t i = 0; i < pixels; ++i) worst = std::max(worst, cmsDeltaE(&labMine[size_t(i)], &labTheirs[size_t(i)]));
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
}

TEST(ColorTransfer, GeneralCopyConvertsColourAndCopiesAlpha)
{
    Random rng(77);
    const SizeT<int> size(100, 70);
    // The source has a Mask that the destination lacks. The copy must drop it and must not add the
    // channel, which the last check confirms.
    const PixelPlane src = RandomPlane(rng, PixelFormat({Red, Green, Blue, Alpha, Mask}, TypeUInt8), size, ProfilePtr());
    PixelPlane dst(PixelFormat({Gray, Alpha}, TypeUInt16), size, ProfilePtr());
    CMM::copy(dst, src, src.bounds(), PointT<int>(0, 0));
    // Alpha went channel by channel: exactly the converted samples.
    const DataChannel converted(*src.channelReadOnly(Alpha), TypeUInt16);
    EXPECT_TRUE(TestSupport::sameSamples(*dst.channelReadOnly(Alpha), TestSupport::DenseChannel::fromChannel(converted)));
    // Gray is the colour through the processor of the two planes.
    const auto p = CMM::tGetProcessingCMM<PixelPlane, PixelPlane>(src, dst);
    ASSERT_TRUE(p);
    const std::vector<unsigned char> rgb = Pixels(src, PixelFormat({Red, Green, Blue}, TypeUInt8));
    std::vector<uint16_t> expected(size_t(size.width) * size_t(size.height));
    p->Process(rgb.data(), expected.data(), size.width * size.height);
    const std::vector<unsigned char> gray = Pixels(dst, PixelFormat({Gray}, TypeUInt16));
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(Sample<uint16_t>(gray, int64_t(i)), expected[i]) << i;
    EXPECT_FALSE(dst.hasChannel(Mask));
}

TEST(ColorTransfer, SameProfileConvertsSampleTypesOnlyAndShares)
{
    Random rng(5);
    const SizeT<int> size(90, 90);
    const PixelPlane src = RandomPlane(rng, PixelFormat({Red, Green, Blue}, TypeUInt8), size, Registered("*sRGB"));
    PixelPlane dst16(PixelFormat({Red, Green, Blue}, TypeUInt16), size, Registered("*sRGB"));
    CMM::copy(dst16, src, src.bounds(), PointT<int>(0, 0));
    // With equal profiles the result must be bit for bit what DataChannel's own change of sample
    // type gives, with no rounding from a colour transform.
    const DataChannel red16(*src.channelReadOnly(Red), TypeUInt16);
    EXPECT_TRUE(TestSupport::sameSamples(*dst16.channelReadOnly(Red), TestSupport::DenseChannel::fromChannel(red16)));

    PixelPlane same(PixelFormat({Red, Green, Blue}, TypeUInt8), size, Registered("*sRGB"));
    CMM::copy(same, src, src.bounds(), PointT<int>(0, 0));
    // This compares channel pointers, not samples: when format and profile both match, the copy
    // shares the source's channels instead of duplicating them.
    for (Channel id : {Red, Green, Blue}) EXPECT_EQ(same.channelReadOnly(id), src.channelReadOnly(id));
}

TEST(ColorTransfer, RegionFormConvertsEachRectangle)
{
    Random rng(9);
    const SizeT<int> size(140, 100);
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const PixelPlane src = RandomPlane(rng, rgb, size, ProfilePtr());
    PixelPlane dst(PixelFormat({L, A, B}, TypeUInt8), size, ProfilePtr());
    // Filling the destination with a known pixel first shows whether the copy touches anything
    // outside the region.
    const uint8_t mark[3] = {1, 2, 3};
    fill(dst, dst.bounds(), mark, PixelFormat({L, A, B}, TypeUInt8));
    tRegion<int> region;
    region.Include(RectT<int>(3, 5, 70, 40));
    region.Include(RectT<int>(90, 60, 140, 100));
    // In this form of copy the point is an offset added to source positions, not a target corner.
    // The first rectangle lands at x from -7 to 60, so its left 7 columns are clipped, and the
    // second loses its rows past 100.
    const PointT<int> offset(-10, 7);
    CMM::copy(dst, src, region, offset);
    const auto p = CMM::tGetProcessingCMM<PixelPlane, PixelPlane>(src, dst);
    ASSERT_TRUE(p);
    const std::vector<unsigned char> in = Pixels(src, rgb);
    const std::vector<unsigned char> out = Pixels(dst, PixelFormat({L, A, B}, TypeUInt8));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Works back from the destination to the source: pixel (0, 12) comes from (10, 5). The
            // region lies inside the source plane, so the intersection test below also keeps the
            // index into `in` within bounds.
            const int sx = x - offset.x, sy = y - offset.y;
            uint8_t want[3] = {1, 2, 3};
            if (region.intersects(RectT<int>(sx, sy, sx + 1, sy + 1))) p->Process(&in[size_t(sy * size.width + sx) * 3], want, 1);
            ASSERT_EQ(0, std::memcmp(&out[size_t(y * size.width + x) * 3], want, 3)) << x << "," << y;
        }
}

// ---------------------------------------------------------------------------------------------
// The converting copy and the buffer functions, pixel by pixel against the processor.

struct sWalkCase {
    RectT<int> srcRect;
    // The place where the top left corner of srcRect lands, before any clipping. It is not an
    // offset as in the region form.
    PointT<int> dstPoint;
};

TEST(ColorTransfer, ConvertingCopyWritesEveryPixelOnce)
{
    Random rng(31);
    const SizeT<int> srcSize(200, 150), dstSize(170, 190);
    const PixelFormat in({Red, Green, Blue, Alpha}, TypeUInt16);
    const PixelFormat out({Cyan, Magenta, Yellow, Black, Alpha}, TypeUInt8);
    const PixelPlane src = RandomPlane(rng, in, srcSize, ProfilePtr());
    // One processor serves both the copy and the single-pixel reference. It carries alpha along,
    // so a pixel is 8 bytes in (four 16-bit samples) and 5 bytes out.
    const auto p = CMM::GetProcessingCMM(in, ProfilePtr(), out, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(p);
    const std::vector<unsigned char> srcPixels = Pixels(src, in);
    const sWalkCase cases[] = {
        {RectT<int>(0, 0, 200, 150), PointT<int>(0, 0)},
        {RectT<int>(10, 20, 150, 140), PointT<int>(37, 5)},      // unaligned move
        {RectT<int>(-30, -40, 100, 90), PointT<int>(-5, 61)},     // clipped on both sides
        {RectT<int>(64, 64, 192, 128), PointT<int>(0, 64)},       // aligned whole tiles
        {RectT<int>(5, 5, 6, 6), PointT<int>(169, 189)},          // one pixel in the corner
        {RectT<int>(0, 0, 50, 50), PointT<int>(170, 0)},          // fully clipped
    };
    for (const sWalkCase& c : cases) {
        // Each case gets a fresh, marked destination, so that pixels written by an earlier case
        // cannot hide a gap in this one.
        PixelPlane dst(out, dstSize, ProfilePtr());
        const uint8_t mark[5] = {11, 22, 33, 44, 55};
        fill(dst, dst.bounds(), mark, out);
        CMM::copy(dst, src, p.get(), c.srcRect, c.dstPoint);
        const std::vector<unsigned char> got = Pixels(dst, out);
        // The shift comes from the unclipped rectangle, so clipping must not move the picture. In
        // the third case it is (25, 101): source pixel (0, 0) lands at (25, 101), not at dstPoint
        // (-5, 61), and source row 89 falls just below the destination.
        const PointT<int> shift = c.dstPoint - c.srcRect.topLeft();
        for (int y = 0; y < dstSize.height; ++y)
            for (int x = 0; x < dstSize.width; ++x) {
                const int sx = x - shift.x, sy = y - shift.y;
                uint8_t want[5];
                std::memcpy(want, mark, 5);
                // A pixel is expected to change only if its source lies both in the rectangle and
                // in the plane. The second condition also guards the index, since the rectangle
                // may reach past the plane.
                if (c.srcRect.contains(sx, sy) && src.bounds().contains(sx, sy))
                    p->Process(&srcPixels[size_t(sy * srcSize.width + sx) * 8], want, 1);
                ASSERT_EQ(0, std::memcmp(&got[size_t(y * dstSize.width + x) * 5], want, 5))
                    << c.srcRect.left << "," << c.dstPoint.x << " at " << x << "," << y;
            }
    }
}

// Converting copies of large planes split tile rows over the worker pool: the same bits on one
// thread and on many, moved by whole tiles and not.
TEST(ColorTransfer, ConvertingCopyIsTheSameOnAnyNumberOfThreads)
{
    Random rng(1505);
    // That makes 18 by 15 tiles, so there are rows to share among 3 threads and fewer rows than
    // the 64 threads of the last run.
    const SizeT<int> size(1100, 900);
    const struct {
        PixelFormat in, out;
    } formats[] = {
        {PixelFormat({Red, Green, Blue}, TypeUInt8), PixelFormat({Cyan, Magenta, Yellow, Black}, TypeUInt8)},
        {PixelFormat({Red, Green, Blue, Alpha}, TypeUInt16), PixelFormat({Cyan, Magenta, Yellow, Black, Alpha}, TypeUInt8)},
        {PixelFormat({Red, Green, Blue}, TypeFloat), PixelFormat({Gray}, TypeFloat)},
    };
    const sWalkCase moves[] = {
        {RectT<int>(0, 0, 1100, 900), PointT<int>(0, 0)},
        {RectT<int>(10, 20, 1000, 880), PointT<int>(37, 84)},  // rows moved by a whole tile
        {RectT<int>(10, 20, 1000, 880), PointT<int>(5, 3)},    // unaligned move
    };
    // The thread count is shared state outside this test, so it is remembered here and put back at
    // the end for the tests that follow.
    const int saved = workThreadCount();
    for (const auto& f : formats) {
        const PixelPlane src = RandomPlane(rng, f.in, size, ProfilePtr());
        const auto p = CMM::GetProcessingCMM(f.in, ProfilePtr(), f.out, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags);
        ASSERT_TRUE(p) << f.in.commonType();
        for (const sWalkCase& c : moves) {
            std::vector<std::vector<unsigned char>> results;
            for (int threads : {1, 3, 64}) {
                // The count has to be set before the copy that is meant to use it. The run on one
                // thread is the reference for the other two.
                setWorkThreadCount(threads);
                PixelPlane dst(f.out, size, ProfilePtr());
                CMM::copy(dst, src, p.get(), c.srcRect, c.dstPoint);
                // Results are kept as raw bytes, so the float format is also held to identical
                // bits, not to a tolerance.
                results.push_back(Pixels(dst, f.out));
            }
            EXPECT_TRUE(results[0] == results[1]) << c.dstPoint.x << "," << c.dstPoint.y;
            EXPECT_TRUE(results[0] == results[2]) << c.dstPoint.x << "," << c.dstPoint.y;
        }
    }
    setWorkThreadCount(saved);
}

// A uniform source tile must yield a tile that still reports one value, not a full tile of equal
// samples. The plane has 4 by 3 tiles, and those at the right and bottom edges are only partly
// covered, yet they must qualify too.
TEST(ColorTransfer, UniformSourceGivesSingleValuedTiles)
{
    const SizeT<int> size(200, 130);
    const PixelFormat in({Red, Green, Blue}, TypeUInt8);
    const PixelFormat out({Gray}, TypeFloat);
    PixelPlane src(in, size, ProfilePtr());
    const uint8_t orange[3] = {250, 120, 10};
    fill(src, src.bounds(), orange, in);
    PixelPlane dst(out, size, ProfilePtr());
    const auto p = CMM::GetProcessingCMM(in, ProfilePtr(), out, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(p);
    CMM::copy(dst, src, p.get(), src.bounds(), PointT<int>(0, 0));
    float want = 0;
    p->Process(orange, &want, 1);
    const DataChannel* gray = dst.channelReadOnly(Gray);
    for (int n = 0; n < gray->tileCount(); ++n) {
        // The start value of -1 differs from the expected grey, so a call that leaves v unset
        // fails the comparison.
        float v = -1;
        EXPECT_TRUE(gray->getTileMonotoneValue(n, &v)) << n;
        EXPECT_EQ(v, want) << n;
    }
}

TEST(ColorTransfer, GetDataThroughAProcessor)
{
    Random rng(44);
    const SizeT<int> size(130, 100);
    const PixelFormat planeFormat({Red, Green, Blue, Alpha}, TypeUInt8);
    const PixelPlane plane = RandomPlane(rng, planeFormat, size, ProfilePtr());
    // Into the toolkit's byte order B, G, R, A in another profile.
    const PixelFormat bgra({Blue, Green, Red, Alpha}, TypeUInt8);
    const ProfilePtr adobe = CMM::Test::LoadOurs(CMM::Test::LcmsAdobeBytes());
    const auto p = CMM::GetProcessingCMM(planeFormat, ProfilePtr(), bgra, adobe, kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(p);
    const RectT<int> rect(-7, 50, 140, 120);  // beyond the plane on three sides
    // The 9 extra bytes per row make the stride 147 * 4 + 9 = 597, which is no multiple of the
    // pixel size. Code that assumed packed rows would shift each following row.
    const int stride = rect.width() * 4 + 9;
    std::vector<unsigned char> buffer(size_t(stride) * size_t(rect.height()), 0xA5);
    CMM::getData(plane, rect, buffer.data(), unsigned(stride), p.get());
    const std::vector<unsigned char> pixels = Pixels(plane, planeFormat);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            // The buffer is laid out by the requested rectangle, not by its clipped part. Plane
            // pixel (0, 50) is column 7 of the first row and starts at byte 28.
            const unsigned char* at = &buffer[size_t((y - rect.top) * stride + (x - rect.left) * 4)];
            // Pixels outside the plane must keep what the caller's buffer held; they are neither
            // cleared nor converted.
            unsigned char want[4] = {0xA5, 0xA5, 0xA5, 0xA5};
            if (plane.bounds().contains(x, y)) p->Process(&pixels[size_t(y * size.width + x) * 4], want, 1);
            ASSERT_EQ(0, std::memcmp(at, want, 4)) << x << "," << y;
        }
    // The padding after each row belongs to the caller and must stay untouched as well.
    for (int y = 0; y < rect.height(); ++y)
        for (int k = rect.width() * 4; k < stride; ++k) ASSERT_EQ(buffer[size_t(y * stride + k)], 0xA5);
}

TEST(ColorTransfer, SetDataThroughAProcessorLeavesOtherChannels)
{
    Random rng(45);
    const SizeT<int> size(100, 90);
    const PixelFormat planeFormat({Red, Green, Blue, Alpha}, TypeUInt16);
    PixelPlane plane = RandomPlane(rng, planeFormat, size, ProfilePtr());
    // Taken before the write as the reference for alpha. The processor's output format names only
    // Red, Green and Blue, so setData has nothing to store in Alpha.
    const DataChannel alphaBefore(*plane.channelReadOnly(Alpha));
    const PixelFormat lab({L, A, B}, TypeUInt8);
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt16);
    const auto p = CMM::GetProcessingCMM(lab, ProfilePtr(), rgb, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(p);
    // The rectangle sticks out 10 rows above the plane and 10 columns to its right, so reading the
    // buffer has to skip what is clipped.
    const RectT<int> rect(30, -10, 110, 70);
    std::vector<unsigned char> buffer(size_t(rect.width()) * size_t(rect.height()) * 3);
    TestSupport::randomSamples(rng, TypeUInt8, buffer.data(), int(buffer.size()));
    const std::vector<unsigned char> before = Pixels(plane, rgb);
    CMM::setData(plane, rect, buffer.data(), unsigned(rect.width() * 3), p.get());
    EXPECT_TRUE(TestSupport::sameSamples(*plane.channelReadOnly(Alpha), TestSupport::DenseChannel::fromChannel(alphaBefore)));
    const std::vector<unsigned char> after = Pixels(plane, rgb);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            uint16_t want[3];
            std::memcpy(want, &before[size_t(y * size.width + x) * 6], 6);
            // Buffer positions count from the unclipped corner. Plane pixel (30, 0) is row 10,
            // column 0 of the 80-wide buffer, so its colour starts at byte 10 * 80 * 3 = 2400.
            // Other pixels must equal the earlier snapshot.
            if (rect.contains(x, y)) p->Process(&buffer[size_t((y - rect.top) * rect.width() + (x - rect.left)) * 3], want, 1);
            ASSERT_EQ(0, std::memcmp(&after[size_t(y * size.width + x) * 6], want, 6)) << x << "," << y;
        }
}

TEST(ColorTransfer, ProcessorWithTwoExtraChannelsMovesNothing)
{
    const SizeT<int> size(20, 20);
    // Alpha and Mask are two channels beyond the colour. GetProcessingCMM still returns a
    // processor for them, but getData must leave the buffer as it was. The plane-to-plane copy
    // differs: it accepts such a source and moves alpha separately.
    const PixelFormat in({Red, Green, Blue, Alpha, Mask}, TypeUInt8);
    PixelPlane src(in, size, ProfilePtr());
    const uint8_t px[5] = {10, 20, 30, 40, 50};
    fill(src, src.bounds(), px, in);
    const auto p = CMM::GetProcessingCMM(in, ProfilePtr(), PixelFormat({Gray}, TypeUInt8), ProfilePtr(), kDefaultIntent,
                                    kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(p);
    // One byte for each of the 20 by 20 grey pixels, preset so that any write shows.
    std::vector<unsigned char> buffer(400, 0x5A);
    CMM::getData(src, src.bounds(), buffer.data(), 20, p.get());
    for (unsigned char b : buffer) ASSERT_EQ(b, 0x5A);
}

TEST(ColorTransfer, CopyFromPyramidMatchesCopyFromPlane)
{
    Random rng(12);
    const SizeT<int> size(150, 100);
    const PixelPlane plane = RandomPlane(rng, PixelFormat({Red, Green, Blue, Alpha}, TypeUInt8), size, ProfilePtr());
    const DataPyramid pyramid(plane);
    const PixelFormat out({Cyan, Magenta, Yellow, Black, Alpha}, TypeUInt16);
    // The rectangle starts 5 rows above the plane, so both copies also have to clip in the same
    // way.
    const RectT<int> rect(10, -5, 140, 90);
    const PointT<int> point(3, 17);
    PixelPlane fromPlane(out, size, ProfilePtr()), fromPyramid(out, size, ProfilePtr());
    CMM::copy(fromPlane, plane, rect, point);
    CMM::copy(fromPyramid, pyramid, rect, point);
    EXPECT_EQ(Pixels(fromPlane, out), Pixels(fromPyramid, out));
    // The colour really was converted.
    EXPECT_NE(Pixels(fromPlane, out), Pixels(PixelPlane(out, size, ProfilePtr()), out));
    // A pyramid without data must leave the destination as it was, so it is compared with a newly
    // made plane of the same format.
    PixelPlane untouched(out, size, ProfilePtr());
    CMM::copy(untouched, DataPyramid(), rect, point);
    EXPECT_EQ(Pixels(untouched, out), Pixels(PixelPlane(out, size, ProfilePtr()), out));
}

TEST(ColorTransfer, PixelStorageReadersFindTheEngine)
{
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const PixelFormat bgra({Blue, Green, Red, Alpha}, TypeUInt8);
    // A null handle and the registered *sRGB count as the same profile for RGB. With equal formats
    // there is nothing to convert, and the result tests false.
    const sRowConversion none = findRowConversion(rgb, ProfilePtr(), rgb, Registered("*sRGB"));
    EXPECT_FALSE(none);
    const ProfilePtr adobe = CMM::Test::LoadOurs(CMM::Test::LcmsAdobeBytes());
    const sRowConversion conversion = findRowConversion(rgb, adobe, bgra, ProfilePtr());
    ASSERT_TRUE(conversion);
    EXPECT_EQ(conversion.input, rgb);
    EXPECT_EQ(conversion.outputPixelSize, 4);
    // The row conversion must match a processor built without precalculation, so this flag is
    // needed for the byte comparison below. The default flags used elsewhere in these tests need
    // not give the same bits.
    const auto p = CMM::GetProcessingCMM(rgb, adobe, bgra, ProfilePtr(), kDefaultIntent, kDefaultIntent,
                                    QFlags<CMM::eXForm_Flags>(CMM::XForm_NoPrecalc));
    ASSERT_TRUE(p);
    const unsigned char in[6] = {10, 200, 30, 250, 5, 128};
    // Two BGRA pixels of 4 bytes each. Starting from zero means that an alpha byte nobody writes
    // stays 0 and fails the last check.
    unsigned char a[8] = {}, b[8] = {};
    conversion.convert(in, a, 2);
    p->Process(in, b, 2);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    // The input has no alpha, so the conversion must supply an opaque one.
    EXPECT_EQ(a[3], 255);
}

}  // namespace ColorTransferTestLocal
}  // namespace Nemro::DataStorage
