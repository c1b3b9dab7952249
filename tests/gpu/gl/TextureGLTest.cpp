// Textures, shared single-value textures, the texture grid's upload budget and the context
// stack, with a real GL context.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "gpu/FastViewport.h"
#include "gpu/NativeWindowWidget.h"
#include "gpu/VirtualImage.h"
#include "support/MessageCatcher.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::MessageCatcher;

namespace {

// Fixture that gives a test a view already shown and drawn once, so its context, capability record
// and grids can be used from the first line of the body. A test that makes GL calls itself must
// also hold a Current; the ones that only grab frames do without.
struct GLView : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        // A fatal failure in SetUp skips the test body but still runs TearDown, so vp has to be
        // set before this point.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
        vp->grabFramebuffer();
    }
    void TearDown() override
    {
        vp->DisconnectAll();
        vp.reset();
    }
    std::unique_ptr<FastViewport> vp;
};

// Scope during which the view's context is current for direct GL calls. Tests declare it first, so
// it is destroyed last, after the textures and capability guards declared below it. A failed
// MakeCurrentGPU is recorded but does not stop the test, because a constructor cannot use the
// ASSERT macros.
struct Current {
    FastViewport* vp;
    explicit Current(FastViewport* v) : vp(v) { EXPECT_TRUE(vp->MakeCurrentGPU()); }
    ~Current() { vp->DoneCurrentGPU(); }
};

// Reads the whole of level 0 into a vector with texel (x, y) at index y * Width() + x. The BGRA
// and 8_8_8_8_REV pair makes each element 0xAARRGGBB as a number on any byte order. It needs a
// current context and leaves no texture bound.
std::vector<uint32_t> readBack(const cTexture2D& t)
{
    std::vector<uint32_t> px(size_t(t.Width()) * size_t(t.Height()));
    glBindTexture(GL_TEXTURE_2D, t.Name());
    // Rows of 4-byte texels are multiples of 4, so nothing is padded. An alignment of 8 would pad
    // odd widths and write past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return px;
}

TEST_F(GLView, TextureSizesLocksAndUploads)
{
    Current cur(vp.get());
    MessageCatcher catcher;
    cTexture2D t;
    // Each side goes down to a power of two: 100 becomes 64 and 300 becomes 256. The longer side
    // sets the level count, 256, 128 and so on to 1, which makes 9.
    t.Init(100, 300, TexARGB32, TexClamp, true, FilterNearest, FilterNearest);
    EXPECT_EQ(t.Width(), 64);
    EXPECT_EQ(t.Height(), 256);
    EXPECT_EQ(t.Levels(), 9);
    sTexLockInfo info;
    const RectT<int> r(0, 0, 8, 8);
    // A rectangle can only update a texture that already has its GL object, so this lock is
    // refused until the whole-texture lock and unlock below have created one.
    EXPECT_FALSE(t.Lock(info, r, 0));
    EXPECT_TRUE(catcher.criticals().contains("Updated texture don't created\n"));
    ASSERT_TRUE(t.Lock(info, 0));
    std::memset(info.data, 0x40, size_t(info.pitch) * size_t(info.rows));
    t.Unlock(info);
    ASSERT_TRUE(t.HasObject());
    const GLuint name = t.Name();
    // The right edge, 70, lies beyond the width of 64. The lock is refused rather than clipped to
    // the columns that exist.
    const RectT<int> outside(60, 0, 70, 8);
    EXPECT_FALSE(t.Lock(info, outside, 0));
    EXPECT_TRUE(catcher.criticals().contains("Invalid locked rectange\n"));
    t.Init(100, 300, TexARGB32, TexClamp, true, FilterLinear, FilterLinear);
    EXPECT_EQ(t.Name(), name);  // same geometry: the GL object and its filters stay
    EXPECT_EQ(t.FilterMin(), FilterNearest);

    // Format 6 uploads as format 7 with an opaque fourth byte.
    cTexture2D x;
    x.Init(4, 4, TexXRGB32, TexClamp, false, FilterNearest, FilterNearest);
    ASSERT_TRUE(x.Lock(info, 0));
    for (int i = 0; i < 16; ++i) {
        // The top byte is left at zero, so the 0xFF read back can only come from the upload. The
        // last texel is 0x30 + 15 = 0x3F in its low byte.
        const uint32_t v = 0x00102030u + uint32_t(i);
        std::memcpy(info.data + 4 * i, &v, 4);
    }
    x.Unlock(info);
    const auto px = readBack(x);
    EXPECT_EQ(px[0], 0xFF102030u);
    EXPECT_EQ(px[15], 0xFF10203Fu);
    t.Release();
    x.Release();
}

// Restores the shared capability record after a test changed it.
struct CapsGuard {
    // The record is not owned and must outlive the guard.
    GPUCaps* caps;
    GPUCaps saved;
    explicit CapsGuard(GPUCaps* c) : caps(c)
    {
        // Just the format table and the extension set are saved. A test that alters another field
        // of the record has to add it here and in the destructor, or the change leaks into later
        // tests.
        std::copy(std::begin(c->formatSupported), std::end(c->formatSupported), std::begin(saved.formatSupported));
        saved.extensions = c->extensions;
    }
    // Runs on an early return from a failed ASSERT too, which a restore written at the end of a
    // test would not.
    ~CapsGuard()
    {
        std::copy(std::begin(saved.formatSupported), std::end(saved.formatSupported), std::begin(caps->formatSupported));
        caps->extensions = saved.extensions;
    }
};

// A format that the GPU does not take is uploaded in a replacement: alpha and grey as grey with
// alpha when that is supported, else as 32-bit colour.
TEST_F(GLView, UnsupportedFormatsUploadAsTheirReplacements)
{
    Current cur(vp.get());
    GPUCaps* caps = vp->getGPUCaps();
    CapsGuard guard(caps);
    // The expected values follow from the sample: grey 200 is 0xC8 in all three colours with
    // opaque alpha, and alpha 100 is 0x64 over white.
    struct Case {
        eTexFormat format;
        bool grayAlpha;  // whether format 2 is taken
        unsigned char sample;
        uint32_t expected;  // read back as 0xAARRGGBB
    } const cases[] = {
        {TexGray8, true, 200, 0xFFC8C8C8u},  {TexGray8, false, 200, 0xFFC8C8C8u},
        {TexAlpha8, true, 100, 0x64FFFFFFu}, {TexAlpha8, false, 100, 0x64FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << (c.grayAlpha ? " as 2" : " as 7"));
        // Both one-byte formats are switched off before Init, so whichever one the case asks for
        // must take the replacement path.
        caps->formatSupported[TexAlpha8] = caps->formatSupported[TexGray8] = false;
        caps->formatSupported[TexGrayAlpha8] = c.grayAlpha;
        cTexture2D t;
        t.Init(8, 4, c.format, TexClamp, false, FilterNearest, FilterNearest);
        sTexLockInfo info;
        ASSERT_TRUE(t.Lock(info, 0));
        EXPECT_EQ(info.uploadFormat, c.grayAlpha ? TexGrayAlpha8 : TexARGB32);
        // The locked memory holds one-byte samples of the requested format, whatever uploadFormat
        // says, and is converted on the way to GL. Were it 32-bit colour, filling it with 200
        // would read back as 0xC8C8C8C8, not 0xFFC8C8C8.
        std::memset(info.data, c.sample, size_t(info.pitch) * size_t(info.rows));
        info.data[0] = 0;  // not one value: the texture gets its own GL object
        t.Unlock(info);
        if (c.grayAlpha) {
            // Luminance reads back as grey and alpha bytes (as colour it would come back in red).
            std::vector<unsigned char> la(size_t(8 * 4 * 2));
            glBindTexture(GL_TEXTURE_2D, t.Name());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            // Texel 0 was zeroed above, so the check takes its neighbour and the last of the 32
            // texels.
            for (int i : {1, 31}) {
                EXPECT_EQ(la[size_t(2 * i)], (c.expected >> 16) & 255u) << i;
                EXPECT_EQ(la[size_t(2 * i + 1)], c.expected >> 24) << i;
            }
        } else {
            const auto px = readBack(t);
            EXPECT_EQ(px[1], c.expected);
            EXPECT_EQ(px[31], c.expected);
        }
        t.Release();
    }
}

// Without GL_SGIS_generate_mipmap the mip levels are reduced here: each texel of the next level
// is the sum of the four texels below it shifted right by 2.
TEST_F(GLView, MipLevelsReducedWithoutTheDriver)
{
    Current cur(vp.get());
    GPUCaps* caps = vp->getGPUCaps();
    CapsGuard guard(caps);
    // Cleared before Init and Lock, so that the whole life of this texture takes the path without
    // the driver.
    caps->extensions &= ~OGL::Extensions(OGL::EXT_SGIS_generate_mipmap);
    cTexture2D t;
    t.Init(4, 2, TexARGB32, TexClamp, true, FilterNearest, FilterNearest);
    ASSERT_EQ(t.Levels(), 3);
    sTexLockInfo info;
    ASSERT_TRUE(t.Lock(info, 0));
    // Only the lowest byte varies. Alpha stays 0xFF through each reduction: 4 * 255 >> 2 is 255,
    // and so is (255 + 255 + 1) >> 1.
    const uint32_t level0[8] = {0xFF000001u, 0xFF000002u, 0xFF000010u, 0xFF000020u,
                                0xFF000003u, 0xFF000005u, 0xFF000030u, 0xFF000044u};
    std::memcpy(info.data, level0, sizeof(level0));
    t.Unlock(info);
    glBindTexture(GL_TEXTURE_2D, t.Name());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    uint32_t level1[2] = {0, 0}, level2 = 0;
    glGetTexImage(GL_TEXTURE_2D, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, level1);
    glGetTexImage(GL_TEXTURE_2D, 2, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &level2);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(level1[0], 0xFF000002u);  // (1 + 2 + 3 + 5) >> 2
    EXPECT_EQ(level1[1], 0xFF000029u);  // (16 + 32 + 48 + 68) >> 2
    EXPECT_EQ(level2, 0xFF000016u);     // a row of two: (2 + 41 + 1) >> 1
    t.Release();
}

// The same without the driver for a rectangle upload: every texel of each level's rectangle
// (the rectangle below halved, near corner down, far corner down but at least one texel) is
// reduced from the whole 2 x 2 block below it as the texture now holds it, wherever the
// rectangle starts and whatever its sides; the other texels keep their values.
TEST_F(GLView, MipLevelsOfARectangleReducedFromWholeBlocks)
{
    Current cur(vp.get());
    GPUCaps* caps = vp->getGPUCaps();
    CapsGuard guard(caps);
    caps->extensions &= ~OGL::Extensions(OGL::EXT_SGIS_generate_mipmap);
    struct Size { int w, h; };
    // The shapes cover each kind of reduction. 8 x 8 uses 2 x 2 blocks all the way down, 16 x 4
    // goes from blocks to a single row at 4 x 1, and the last two are a single column and a single
    // row from the start.
    for (const Size size : {Size{8, 8}, Size{16, 4}, Size{1, 8}, Size{8, 1}}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        cTexture2D t;
        t.Init(size.w, size.h, TexARGB32, TexClamp, true, FilterNearest, FilterNearest);
        const int levels = t.Levels();
        // The model: every level's texels, byte by byte as the rule reduces them.
        auto model = std::vector<std::vector<uint32_t>>(static_cast<size_t>(levels));
        // A side stops at one texel while the other goes on halving: for 16 x 4, level 3 is 2 x 1.
        const auto sideOf = [&](int side, int level) { return std::max(1, side >> level); };
        // Recomputes the texels of r in one level from the model's level below, so levels must be
        // passed in rising order. Four texels are averaged by cutting off the remainder, but a
        // pair is rounded up: 1, 2, 3 and 5 give 2, and so do 1 and 2 alone.
        const auto reduceInto = [&](int level, const RectT<int>& r) {
            const int bw = sideOf(size.w, level - 1), bh = sideOf(size.h, level - 1), w = sideOf(size.w, level);
            const std::vector<uint32_t>& b = model[size_t(level - 1)];
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    uint32_t v = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        // Channels are reduced one at a time, because summing whole 32-bit texels
                        // would carry from one channel into the next.
                        const auto at = [&](int px, int py) { return (b[size_t(py * bw + px)] >> shift) & 0xFFu; };
                        uint32_t byte;
                        if (bw >= 2 && bh >= 2)
                            byte = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2;
                        else if (bw == 1)
                            byte = (at(0, 2 * y) + at(0, 2 * y + 1) + 1) >> 1;
                        else
                            byte = (at(2 * x, 0) + at(2 * x + 1, 0) + 1) >> 1;
                        v |= byte << shift;
                    }
                    model[size_t(level)][size_t(y * w + x)] = v;
                }
        };
        // Gives each texel a value that depends on its place and on the round, so stale or
        // misplaced texels show up. For x = 1, y = 2, round 1 the red is 37 + 22 + 50 = 109, the
        // green 5 + 122 + 17 = 144 and the blue 26 + 90 = 116, which gives 0xFF6D9074.
        const auto value = [](int x, int y, int round) {
            return 0xFF000000u | uint32_t((x * 37 + y * 11 + round * 50) & 0xFF) << 16 |
                   uint32_t((x * 5 + y * 61 + round * 17) & 0xFF) << 8 | uint32_t((x * y * 13 + round * 90) & 0xFF);
        };
        sTexLockInfo info;
        ASSERT_TRUE(t.Lock(info, 0));
        model[0].resize(size_t(size.w) * size_t(size.h));
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) model[0][size_t(y * size.w + x)] = value(x, y, 0);
        std::memcpy(info.data, model[0].data(), model[0].size() * 4);
        t.Unlock(info);
        for (int level = 1; level < levels; ++level) {
            model[size_t(level)].resize(size_t(sideOf(size.w, level)) * size_t(sideOf(size.h, level)));
            reduceInto(level, RectT<int>(0, 0, sideOf(size.w, level), sideOf(size.h, level)));
        }
        // Right and bottom are exclusive. Several rectangles start on odd texels, where the first
        // block below also takes in texels that were not uploaded in that round.
        const RectT<int> rects[] = {RectT<int>(1, 0, 4, 4), RectT<int>(0, 1, 4, 4), RectT<int>(1, 1, 4, 4),
                                    RectT<int>(3, 5, 8, 8), RectT<int>(2, 2, 6, 6), RectT<int>(7, 7, 8, 8),
                                    RectT<int>(0, 0, 8, 8), RectT<int>(5, 0, 6, 1)};
        // Round 0 was the whole upload above, so the rectangles start at 1 and always bring new
        // values.
        int round = 1;
        for (const RectT<int>& wanted : rects) {
            // Fits the rectangle into the texture and keeps at least one texel. On 1 x 8, (3, 5,
            // 8, 8) becomes (0, 5, 1, 8); on 16 x 4 it becomes (3, 3, 8, 4).
            const RectT<int> rect(std::min(wanted.left, size.w - 1), std::min(wanted.top, size.h - 1),
                                  std::min(wanted.right, size.w), std::min(wanted.bottom, size.h));
            SCOPED_TRACE(std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
                         std::to_string(rect.right) + ", " + std::to_string(rect.bottom));
            ASSERT_TRUE(t.Lock(info, rect, 0));
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) {
                    const uint32_t v = value(x, y, round);
                    model[0][size_t(y * size.w + x)] = v;
                    // A rectangle lock is addressed from the rectangle's own corner, with rows of
                    // rect.width() texels and not of the texture's width.
                    std::memcpy(info.data + (size_t(y - rect.top) * size_t(rect.width()) + size_t(x - rect.left)) * 4,
                                &v, 4);
                }
            t.Unlock(info);
            ++round;
            RectT<int> r = rect;
            for (int level = 1; level < levels; ++level) {
                // For example (3, 5, 8, 8) gives (1, 2, 4, 4), then (0, 1, 2, 2), then (0, 0, 1,
                // 1).
                r = RectT<int>(r.left / 2, r.top / 2, std::max(r.left / 2 + 1, r.right / 2),
                               std::max(r.top / 2 + 1, r.bottom / 2));
                reduceInto(level, r);
            }
            glBindTexture(GL_TEXTURE_2D, t.Name());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // Whole levels are compared, not just the rectangle, so a write outside it fails as
            // well. Neither the model nor the texture is reset between rounds, so each round also
            // checks what the earlier ones left.
            for (int level = 0; level < levels; ++level) {
                std::vector<uint32_t> got(model[size_t(level)].size(), 0u);
                glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, got.data());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], model[size_t(level)][i]) << "level " << level << " texel " << i;
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        t.Release();
    }
}

// Uniform textures share one cached texture per value, size, format, level count and
// addressing; a different addressing gets a texture of its own under the same key.
TEST_F(GLView, SingleValueTexturesShareByGeometryAndAddressing)
{
    Current cur(vp.get());
    GPU::cMonotoneCache& cache = vp->Context()->MonotoneCache();
    // The view may have cached entries of its own already, so only the difference is checked.
    const int before = cache.Count();
    auto upload = [](cTexture2D& t, eTexAddr addr, uint32_t value) {
        t.Init(8, 8, TexARGB32, addr, false, FilterNearest, FilterNearest);
        sTexLockInfo info;
        ASSERT_TRUE(t.Lock(info, 1));
        for (int i = 0; i < 64; ++i) std::memcpy(info.data + 4 * i, &value, 4);
        t.Unlock(info);
    };
    cTexture2D a, b, c, d;
    upload(a, TexClamp, 0xFF112233u);
    upload(b, TexRepeat, 0xFF112233u);
    upload(c, TexClamp, 0xFF112233u);
    upload(d, TexClamp, 0x00000000u);
    // The code is 1 for a shared value other than zero and -1 for fully zero texels; a texture of
    // its own has 0, as the main plane's tiles show in EmptyOverlayTilesShareOneTexture.
    EXPECT_EQ(a.MonotoneCode(), 1);
    EXPECT_EQ(d.MonotoneCode(), -1);
    EXPECT_NE(a.Name(), b.Name());
    EXPECT_EQ(a.Name(), c.Name());
    EXPECT_NE(a.Name(), d.Name());
    // Four uploads add three entries: c finds the one made for a, while b differs in addressing
    // and d in value.
    EXPECT_EQ(cache.Count() - before, 3);
    EXPECT_EQ(readBack(a)[63], 0xFF112233u);
    for (cTexture2D* t : {&a, &b, &c, &d}) t->Release();
}

TEST_F(GLView, PatternTextures)
{
    Current cur(vp.get());
    cTexture2D chess, diag;
    GenerateChess(chess, 8, QColor(1, 2, 3), QColor(4, 5, 6));
    auto px = readBack(chess);
    // The second colour fills the cell at the origin and the first its neighbour. QColor::rgba()
    // has the same 0xAARRGGBB layout as the read-back, and index 8 * 64 + 8 is texel (8, 8), one
    // cell along both axes.
    EXPECT_EQ(px[0], QColor(4, 5, 6).rgba());
    EXPECT_EQ(px[8], QColor(1, 2, 3).rgba());
    EXPECT_EQ(px[8 * 64 + 8], QColor(4, 5, 6).rgba());
    // A cell of 100 does not fit the 64-texel texture, so it is cut to 32, which leaves room for
    // one cell of each colour.
    GenerateChess(chess, 100, QColor(1, 2, 3), QColor(4, 5, 6));
    px = readBack(chess);
    EXPECT_EQ(px[31], QColor(4, 5, 6).rgba());
    EXPECT_EQ(px[32], QColor(1, 2, 3).rgba());
    GenerateDiagonal(diag, 4, QColor(Qt::white), QColor(Qt::black));
    px = readBack(diag);
    const uint32_t a = QColor(Qt::white).rgba(), b = QColor(Qt::black).rgba();
    // The first row is checked from its right end: four texels of the first colour, four of the
    // second, then the first again at 55. Four rows down, the last column has changed to the
    // second colour.
    for (int x = 60; x <= 63; ++x) EXPECT_EQ(px[size_t(x)], a) << x;
    for (int x = 56; x <= 59; ++x) EXPECT_EQ(px[size_t(x)], b) << x;
    EXPECT_EQ(px[55], a);
    EXPECT_EQ(px[4 * 64 + 63], b);
    chess.Release();
    diag.Release();
}

TEST_F(GLView, EmptyOverlayTilesShareOneTexture)
{
    QImage img(600, 400, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    // The plane carries the profile the view converts to, so source and target of the conversion
    // are the same.
    plane.setProfile(vp->MonitorProfile());
    DataPyramid base, overlay;
    QImage opaque(600, 400, QImage::Format_RGB32);
    opaque.fill(qRgb(9, 9, 9));
    PixelPlane basePlane;
    QImage2DataStorage<PixelPlane>(basePlane, opaque, false, false);
    basePlane.setProfile(vp->MonitorProfile());
    base = basePlane;
    overlay = plane;
    vp->Connect(&base, PointT<double>(0, 0), 0, 1.0f);
    vp->Connect(&overlay, PointT<double>(0, 0), 2, 1.0f);
    // The tiles get their textures while a frame is drawn, so the grids are inspected only after
    // this.
    vp->grabFramebuffer();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&overlay));
    cTextureGrid& g = item->Grid();
    // With a single tile the comparison of names below would prove nothing.
    ASSERT_GT(g.NodeCount(), 1);
    const GLuint name = g.Node(0).texture->Name();
    for (int i = 0; i < g.NodeCount(); ++i) {
        EXPECT_EQ(g.Node(i).texture->MonotoneCode(), -1);
        EXPECT_EQ(g.Node(i).texture->Name(), name);
    }
    // The main plane never shares: its tiles keep textures of their own.
    auto* main = static_cast<VirtualImage*>(vp->ItemOf(&base));
    // This plane is one colour throughout, yet the code stays 0: what decides is that it is
    // connected with effect 0, not what its pixels hold.
    for (int i = 0; i < main->Grid().NodeCount(); ++i) EXPECT_EQ(main->Grid().Node(i).texture->MonotoneCode(), 0);
    // The pyramids are locals and are destroyed before TearDown runs, so the view has to let go of
    // them here.
    vp->DisconnectAll();
}

TEST_F(GLView, UploadsAfterAScrollStayWithinTheBudget)
{
    QImage img(4096, 512, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 4) & 255));
    PixelPlane plane;
    QImage2DataStorage<PixelPlane>(plane, img, false, false);
    plane.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = plane;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp->SetImagePivotScale(PointT<double>(256, 256), PointT<double>(1, 1), false);
    vp->grabFramebuffer();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    cTextureGrid& g = item->Grid();
    // Set after the first frame, so the limit of two uploads a frame applies from the scroll on.
    g.SetBudget(2);
    uint64_t before = g.UploadCount();
    vp->SetImagePivot(PointT<double>(256 + 3 * 128, 256), false);  // three new tile columns
    vp->grabFramebuffer();
    // Exactly two tiles are uploaded, and the others stay dirty for later frames. The loop below
    // stops after 20 frames, so a queue that never empties fails the test instead of hanging it.
    EXPECT_EQ(g.UploadCount() - before, 2u);
    EXPECT_GT(g.DirtyCount(), 0);
    EXPECT_TRUE(vp->RepaintTimerActive() || vp->AnimationRequests() > 0 || g.DirtyCount() > 0);
    // Later frames finish the queue.
    for (int i = 0; i < 20 && g.DirtyCount() > 0; ++i) vp->grabFramebuffer();
    EXPECT_EQ(g.DirtyCount(), 0);
    // A full change refills every tile in one frame.
    before = g.UploadCount();
    g.MarkFullDirty(0);
    vp->SetFullRedraw();
    vp->grabFramebuffer();
    // The budget is still 2 here, but a grid marked dirty as a whole ignores it.
    EXPECT_EQ(g.UploadCount() - before, uint64_t(g.NodeCount()));
    vp->DisconnectAll();
}

TEST_F(GLView, ContextStackCountsNestedUses)
{
    FastViewport other;
    other.resize(64, 64);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.grabFramebuffer();
    OGL::cContext* a = vp->Context();
    OGL::cContext* b = other.Context();
    ASSERT_TRUE(a && b);
    OGL::PushContext(a);
    OGL::PushContext(a);
    // Counts uses, not contexts: a alone stands for both. The test holds no Current, which would
    // add a use and upset these numbers.
    EXPECT_EQ(OGL::ActiveContextCount(), 2);
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), a);
    b->DoneCurrent();  // not on top: nothing changes
    EXPECT_EQ(OGL::GetActiveContext(), a);
    OGL::PushContext(b);  // the top context is released first
    EXPECT_EQ(OGL::GetActiveContext(), b);
    EXPECT_EQ(OGL::ActiveContextCount(), 1);
    // One use of a was still open when b was pushed, and it was dropped then. Popping b therefore
    // leaves no active context instead of going back to a.
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);
}

TEST_F(GLView, OtherThreadsAreRefusedAndScreenIndexesChecked)
{
    MessageCatcher catcher;
    // Starts as true, so only a call that really returned false can pass. It is read after the
    // join, when the other thread no longer writes it.
    bool result = true;
    std::thread t([&] { result = vp->MakeCurrentGPU(); });
    t.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(catcher.criticals().contains("Attempt call GPU function from other thread\n"));
    catcher.clear();
    // An index out of range falls back to the same record that -1 gives.
    EXPECT_EQ(GPUCaps::Get(5), GPUCaps::Get(-1));
    EXPECT_TRUE(catcher.criticals().contains("Invalid screen index: 5, switch to parimary screen\n"));
}

TEST(NativeWindowWidgets, HoldTheViewAndGiveItBack)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    // Owned through the Qt parent chain, so nothing here deletes it. While the holder is its
    // parent, destroying the holder would destroy it too.
    auto* view = new QWidget(&parent);
    {
        DataView::NativeWindowWidget holder(&parent);
        EXPECT_EQ(holder.minimumSize(), QSize(200, 24));
        holder.setStuff(view);
        EXPECT_EQ(view->parentWidget(), &holder);
        holder.resize(300, 120);
        holder.show();
        EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 120));
        holder.dropStuff();
        EXPECT_EQ(view->parentWidget(), &parent);
        // Held again with no dropStuff before the scope ends, so the holder's destructor itself
        // must hand the view back to the earlier parent before Qt deletes the holder's children.
        holder.setStuff(view);
    }
    EXPECT_EQ(view->parentWidget(), &parent);
}

}  // namespace
