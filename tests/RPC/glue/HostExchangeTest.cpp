// Host image exchange against an in-process stand-in host record: tiling, sample conversions,
// alpha handling and refusals. The channel itself is covered by GlueExchangeTest.

#include "RPC/glue/HostExchange.h"
#include "support/MessageCatcher.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;

namespace {

// A host that keeps one interleaved image and serves advanceState from it directly.
struct LocalHost {
    PI::FilterRecord record{};
    int width = 0, height = 0, planes = 0, bytes = 1;
    std::vector<unsigned char> image;
    std::vector<unsigned char> in, out;
    std::vector<RectT<int>> inRects, outRects;
    PI::Rect heldOut{};
    int heldPlane = -1;
    // As hosts do, the output buffer holds the image's pixels when handed out (otherwise 0).
    bool outHoldsImage = false;

    unsigned char* at(int x, int y, int p) { return &image[bytes * (p + planes * (x + std::size_t(width) * y))]; }
};
LocalHost* g_host = nullptr;

void commitOut()
{
    LocalHost& h = *g_host;
    const PI::Rect o = h.heldOut;
    const int w = o.right - o.left;
    for (int y = o.top; y < o.bottom; ++y)
        for (int x = o.left; x < o.right; ++x)
            std::memcpy(h.at(x, y, h.heldPlane), &h.out[h.bytes * ((x - o.left) + std::size_t(w) * (y - o.top))], h.bytes);
    h.heldOut = PI::Rect{};
}

PI::OSErr localAdvanceState()
{
    LocalHost& h = *g_host;
    PI::FilterRecord& r = h.record;
    if (h.heldOut.right > h.heldOut.left)
        commitOut();
    const PI::Rect i = r.inRect;
    if (i.right > i.left && i.bottom > i.top) {
        h.inRects.emplace_back(i.left, i.top, i.right, i.bottom);
        const int w = i.right - i.left;
        h.in.assign(std::size_t(w) * (i.bottom - i.top) * h.bytes, 0);
        for (int y = i.top; y < i.bottom; ++y)
            for (int x = i.left; x < i.right; ++x)
                std::memcpy(&h.in[h.bytes * ((x - i.left) + std::size_t(w) * (y - i.top))], h.at(x, y, r.inLoPlane), h.bytes);
        r.inData = h.in.data();
        r.inRowBytes = w * h.bytes;
    }
    const PI::Rect o = r.outRect;
    if (o.right > o.left && o.bottom > o.top) {
        h.outRects.emplace_back(o.left, o.top, o.right, o.bottom);
        h.out.assign(std::size_t(o.right - o.left) * (o.bottom - o.top) * h.bytes, 0);
        if (h.outHoldsImage)
            for (int y = o.top; y < o.bottom; ++y)
                for (int x = o.left; x < o.right; ++x)
                    std::memcpy(&h.out[h.bytes * ((x - o.left) + std::size_t(o.right - o.left) * (y - o.top))],
                                h.at(x, y, r.outLoPlane), h.bytes);
        r.outData = h.out.data();
        r.outRowBytes = (o.right - o.left) * h.bytes;
        h.heldOut = o;
        h.heldPlane = r.outLoPlane;
    }
    return 0;
}

class Exchange : public ::testing::Test {
protected:
    void setUp(int mode, int w, int h, int planes, int bytes)
    {
        host.width = w;
        host.height = h;
        host.planes = planes;
        host.bytes = bytes;
        host.image.assign(std::size_t(w) * h * planes * bytes, 0);
        host.record.imageMode = static_cast<PI::int16>(mode);
        host.record.wholeSize = PI::Point{static_cast<PI::int16>(h), static_cast<PI::int16>(w)};
        host.record.imageSize = host.record.wholeSize;
        host.record.advanceState = &localAdvanceState;
        g_host = &host;
        Nemro::Host::setFilterRecord(&host.record);
    }
    void TearDown() override
    {
        Nemro::Host::setFilterRecord(nullptr);
        g_host = nullptr;
    }
    LocalHost host;
};

TEST_F(Exchange, ReadsTileByTileRowByRow)
{
    setUp(PI::plugInModeGrayScale, 100, 70, 1, 1);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            *host.at(x, y, 0) = static_cast<unsigned char>(x + 3 * y);
    DS::DataChannel channel(DS::SizeT<int>(1, 1), DS::TypeUInt8);
    ASSERT_TRUE(Nemro::Host::getChannel(&channel, DS::Gray, Nemro::Host::documentBounds()));
    const std::vector<RectT<int>> expected = {
        {0, 0, 64, 64}, {64, 0, 100, 64}, {0, 64, 64, 70}, {64, 64, 100, 70}};
    ASSERT_EQ(host.inRects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.inRects[i].left, expected[i].left);
        EXPECT_EQ(host.inRects[i].top, expected[i].top);
        EXPECT_EQ(host.inRects[i].right, expected[i].right);
        EXPECT_EQ(host.inRects[i].bottom, expected[i].bottom);
    }
    EXPECT_EQ(channel.width(), 100);
    EXPECT_EQ(channel.height(), 70);
    DS::DataChannel::TileReadOnly tile(&channel, 3);
    EXPECT_EQ(tile.dataT<std::uint8_t>()[(69 - 64) * 64 + (99 - 64)], static_cast<unsigned char>(99 + 3 * 69));
}

TEST_F(Exchange, MissingHostAlphaReadsOpaqueWithoutHostAccess)
{
    setUp(PI::plugInModeRGBColor, 10, 10, 3, 1);
    DS::PixelPlane plane;
    ASSERT_TRUE(Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), true));
    EXPECT_TRUE(plane.hasChannel(DS::Alpha));
    EXPECT_EQ(host.inRects.size(), 3u); // Red, Green, Blue only
    DS::DataChannel::TileReadOnly alpha(plane.channelReadOnly(DS::Alpha), 0);
    EXPECT_EQ(alpha.dataT<std::uint8_t>()[9 * 64 + 9], 255);

    DS::PixelPlane noAlpha;
    ASSERT_TRUE(Nemro::Host::Host2DataStorage(noAlpha, Nemro::Host::documentBounds(), false));
    EXPECT_FALSE(noAlpha.hasChannel(DS::Alpha));
    EXPECT_EQ(noAlpha.channelCount(), 3);
}

TEST_F(Exchange, ReadOnlyHostAlphaIsSkippedOnWrite)
{
    setUp(PI::plugInModeRGBColor, 10, 10, 4, 1);
    host.record.inTransparencyMask = 1;
    host.record.outTransparencyMask = 0;
    DS::PixelPlane plane;
    ASSERT_TRUE(Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), false));
    ASSERT_TRUE(plane.hasChannel(DS::Alpha));
    ASSERT_TRUE(Nemro::Host::DataStorage2Host(plane, Nemro::Host::documentBounds()));
    EXPECT_EQ(host.outRects.size(), 3u);
}

TEST_F(Exchange, CmykIsInvertedOnTheHostSide)
{
    setUp(PI::plugInModeCMYKColor, 4, 4, 4, 1);
    *host.at(1, 1, 0) = 0;
    *host.at(2, 1, 0) = 200;
    DS::DataChannel cyan(DS::SizeT<int>(1, 1), DS::TypeUInt8);
    ASSERT_TRUE(Nemro::Host::getChannel(&cyan, DS::Cyan, Nemro::Host::documentBounds()));
    DS::DataChannel::TileReadOnly t(&cyan, 0);
    EXPECT_EQ(t.dataT<std::uint8_t>()[64 + 1], 255);
    EXPECT_EQ(t.dataT<std::uint8_t>()[64 + 2], 55);
    *host.at(1, 1, 0) = 9;
    ASSERT_TRUE(Nemro::Host::putChannel(&cyan, DS::Cyan, Nemro::Host::documentBounds()));
    localAdvanceState(); // the host takes over the last output block
    EXPECT_EQ(*host.at(1, 1, 0), 0);
    EXPECT_EQ(*host.at(2, 1, 0), 200);
}

// Whole host images of every depth, with and without ink inversion, at sizes around the tile:
// each editor sample is the host sample converted alone (CMYK inverted first), and writing the
// plane back gives the host image again, bit for bit.
TEST_F(Exchange, WholeImagesRoundTripAtTileEdges)
{
    struct Mode {
        int mode, planes, bytes;
    };
    const Mode modes[] = {{PI::plugInModeRGBColor, 3, 1}, {PI::plugInModeRGB48, 3, 2}, {PI::plugInModeRGB96, 3, 4},
                          {PI::plugInModeCMYKColor, 4, 1}, {PI::plugInModeCMYK64, 4, 2}};
    const std::pair<int, int> sizes[] = {{1, 1}, {63, 65}, {64, 64}, {65, 63}, {130, 70}};
    std::uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const Mode& m : modes)
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(::testing::Message() << "mode " << m.mode << ", " << w << " x " << h);
            setUp(m.mode, w, h, m.planes, m.bytes);
            for (std::size_t i = 0; i < host.image.size(); i += std::size_t(m.bytes)) {
                const std::uint32_t r = next() >> 8;
                if (m.bytes == 1) host.image[i] = static_cast<unsigned char>(r);
                if (m.bytes == 2) { const std::uint16_t v = static_cast<std::uint16_t>(r % 32769); std::memcpy(&host.image[i], &v, 2); }
                if (m.bytes == 4) { const float v = float(r % 65536) / 65535.0f; std::memcpy(&host.image[i], &v, 4); }
            }
            const std::vector<unsigned char> original = host.image;
            DS::PixelPlane plane;
            ASSERT_TRUE(Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), false));
            const int type = Nemro::Host::hostChannelType();
            const DS::PixelFormat format = Nemro::Host::getPixelFormat(false);
            for (int e = 0; e < format.count(); ++e) {
                const DS::Channel id = DS::Channel(format.entry(e).channel);
                const int p = Nemro::Host::hostPlane(id);
                const DS::DataChannel* channel = plane.channelReadOnly(id);
                ASSERT_TRUE(channel);
                std::vector<unsigned char> samples(std::size_t(w) * h * m.bytes);
                DS::getData(*channel, channel->bounds(), samples.data(), unsigned(w * m.bytes));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        unsigned char hostSample[4], expect[4];
                        std::memcpy(hostSample, host.at(x, y, p), std::size_t(m.bytes));
                        if (m.mode == PI::plugInModeCMYKColor) hostSample[0] = static_cast<unsigned char>(~hostSample[0]);
                        if (m.mode == PI::plugInModeCMYK64) {
                            std::uint16_t v;
                            std::memcpy(&v, hostSample, 2);
                            v = static_cast<std::uint16_t>(32768 - v);
                            std::memcpy(hostSample, &v, 2);
                        }
                        ASSERT_TRUE(Nemro::Host::convertMemoryHost2Nemro(expect, hostSample, type, type, 1));
                        ASSERT_EQ(std::memcmp(&samples[(std::size_t(y) * w + x) * m.bytes], expect, std::size_t(m.bytes)), 0)
                            << "plane " << p << " at " << x << ", " << y;
                    }
            }
            std::fill(host.image.begin(), host.image.end(), 0);
            ASSERT_TRUE(Nemro::Host::DataStorage2Host(plane, Nemro::Host::documentBounds()));
            localAdvanceState(); // the host takes over the last output block
            EXPECT_TRUE(host.image == original);
            host.record.outRect = PI::Rect{};
            host.heldOut = PI::Rect{};
            host.inRects.clear();
            host.outRects.clear();
        }
}

// The editor's composite has no colour under fully transparent pixels (it gives 0 there): written
// from it, the host keeps the colour it has under them, at every depth, in tiles transparent
// throughout and in mixed ones; every other sample is written. A host whose alpha is read-only
// gets every colour sample, and so does a plane written plainly (a filter's result).
TEST_F(Exchange, ColourUnderTransparentPixelsStaysTheHosts)
{
    struct Mode {
        int mode, planes, bytes;
    };
    const Mode modes[] = {{PI::plugInModeRGBColor, 4, 1}, {PI::plugInModeRGB48, 4, 2}, {PI::plugInModeRGB96, 4, 4},
                          {PI::plugInModeCMYKColor, 5, 1}, {PI::plugInModeGrayScale, 2, 1}};
    for (const Mode& m : modes)
        for (const bool writableAlpha : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "mode " << m.mode << (writableAlpha ? "" : ", read-only alpha"));
            const int w = 130, h = 67;
            setUp(m.mode, w, h, m.planes, m.bytes);
            host.outHoldsImage = true;
            host.record.inTransparencyMask = 1;
            host.record.outTransparencyMask = writableAlpha ? 1 : 0;
            const int alphaPlane = m.planes - 1;
            // Columns 0..69 transparent (a whole tile and part of the next), the rest opaque
            // except every third pixel.
            auto transparentAt = [](int x, int y) { return x < 70 || (x + y) % 3 == 0; };
            std::uint32_t seed = 7;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int p = 0; p < m.planes; ++p) {
                        const std::uint32_t r = (seed = seed * 1664525u + 1013904223u) >> 8;
                        const bool a = p == alphaPlane;
                        const bool clear = a && transparentAt(x, y);
                        if (m.bytes == 1) *host.at(x, y, p) = clear ? 0 : a ? 255 : static_cast<unsigned char>(1 + r % 254);
                        if (m.bytes == 2) { const std::uint16_t v = clear ? 0 : a ? 32768 : static_cast<std::uint16_t>(1 + r % 32767); std::memcpy(host.at(x, y, p), &v, 2); }
                        if (m.bytes == 4) { const float v = clear ? 0.0f : a ? 1.0f : float(1 + r % 65534) / 65535.0f; std::memcpy(host.at(x, y, p), &v, 4); }
                    }
            const std::vector<unsigned char> original = host.image;
            DS::PixelPlane plane;
            ASSERT_TRUE(Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), false));
            // What the composite gives: no colour under alpha 0 (the first colour channel
            // cleared everywhere there), and one opaque pixel painted.
            const DS::Channel first = DS::Channel(Nemro::Host::getPixelFormat(false).entry(0).channel);
            DS::DataChannel* colour = plane.channelReadWrite(first);
            const int bytes = DS::channelTypeSize(colour->type());
            std::vector<unsigned char> samples(std::size_t(w) * h * bytes);
            DS::getData(*colour, colour->bounds(), samples.data(), unsigned(w * bytes));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (transparentAt(x, y) || (x == 100 && y == 10))
                        std::memset(&samples[(std::size_t(y) * w + x) * bytes], 0, std::size_t(bytes));
            DS::setData(*colour, colour->bounds(), samples.data(), unsigned(w * bytes));
            ASSERT_TRUE(Nemro::Host::DataStorage2Host(plane, Nemro::Host::documentBounds(), true));
            localAdvanceState(); // the host takes over the last output block
            long wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int p = 0; p < m.planes; ++p) {
                        const std::size_t i = std::size_t(m.bytes) * (p + m.planes * (x + std::size_t(w) * y));
                        const bool painted = p == 0 && x == 100 && y == 10;
                        const bool cleared = p == 0 && transparentAt(x, y) && !writableAlpha;
                        const bool expectOriginal = !painted && !cleared;
                        const bool same = std::memcmp(&host.image[i], &original[i], std::size_t(m.bytes)) == 0;
                        wrong += same != expectOriginal;
                    }
            EXPECT_EQ(wrong, 0);
            host.record.outRect = PI::Rect{};
            host.heldOut = PI::Rect{};
            ASSERT_TRUE(Nemro::Host::DataStorage2Host(plane, Nemro::Host::documentBounds()));
            localAdvanceState();
            long kept = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    kept += transparentAt(x, y) && std::memcmp(host.at(x, y, 0), &original[std::size_t(m.bytes) * m.planes * (x + std::size_t(w) * y)], std::size_t(m.bytes)) == 0;
            EXPECT_EQ(kept, 0) << "written plainly, every colour sample is the plane's";
            host.record.outRect = PI::Rect{};
            host.heldOut = PI::Rect{};
        }
}

TEST_F(Exchange, RectanglesOutsideTheDocumentAreRefused)
{
    setUp(PI::plugInModeGrayScale, 10, 10, 1, 1);
    DS::DataChannel channel(DS::SizeT<int>(1, 1), DS::TypeUInt8);
    EXPECT_FALSE(Nemro::Host::getChannel(&channel, DS::Gray, RectT<int>(20, 20, 30, 30)));
    EXPECT_FALSE(Nemro::Host::putChannel(&channel, DS::Gray, RectT<int>(20, 20, 30, 30)));
    EXPECT_FALSE(Nemro::Host::getChannel(&channel, DS::Gray, RectT<int>()));
    EXPECT_TRUE(host.inRects.empty());
}

TEST_F(Exchange, UnsupportedModeGivesNoFormat)
{
    setUp(PI::plugInModeIndexedColor, 4, 4, 1, 1);
    Nemro::TestSupport::MessageCatcher catcher;
    EXPECT_EQ(Nemro::Host::getPixelFormat(false).count(), 0);
    DS::PixelPlane plane;
    EXPECT_FALSE(Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), false));
    EXPECT_TRUE(catcher.criticals().contains("Unknown host channel type: -1\n"));
}

// What the document-profile resolver was asked.
struct ResolverCall {
    std::vector<unsigned char> bytes;
    DS::ColorSpace expected = DS::ColorSpaceNone, planeSpace = DS::ColorSpaceNone;
};
std::vector<ResolverCall> g_resolverCalls;
DS::ProfilePtr recordingResolver(const unsigned char* data, std::size_t size, DS::ColorSpace expected,
                                 DS::ColorSpace planeSpace)
{
    ResolverCall call;
    if (size)
        call.bytes.assign(data, data + size);
    call.expected = expected;
    call.planeSpace = planeSpace;
    g_resolverCalls.push_back(call);
    return DS::ProfilePtr();
}

// Host handles are byte vectors.
PI::int32 vectorHandleSize(PI::Handle h)
{
    return h ? PI::int32(reinterpret_cast<std::vector<char>*>(h)->size()) : 0;
}
int g_locks = 0;
PI::Ptr lockVectorHandle(PI::Handle h, PI::Boolean)
{
    ++g_locks;
    return h ? reinterpret_cast<std::vector<char>*>(h)->data() : nullptr;
}
void unlockVectorHandle(PI::Handle)
{
    --g_locks;
}

TEST_F(Exchange, DocumentProfileIsResolvedOnceFromTheHostsBytesAndMode)
{
    struct Case {
        int mode;
        DS::ColorSpace expected, planeSpace;
    };
    const Case cases[] = {
        {PI::plugInModeGrayScale, DS::ColorSpaceGray, DS::ColorSpaceGray},
        {PI::plugInModeGray16, DS::ColorSpaceGray, DS::ColorSpaceGray},
        {PI::plugInModeRGBColor, DS::ColorSpaceRGB, DS::ColorSpaceRGB},
        {PI::plugInModeRGB48, DS::ColorSpaceRGB, DS::ColorSpaceRGB},
        {PI::plugInModeCMYKColor, DS::ColorSpaceCMYK, DS::ColorSpaceCMYK},
        {PI::plugInModeCMYK64, DS::ColorSpaceCMYK, DS::ColorSpaceCMYK},
        {PI::plugInModeLabColor, DS::ColorSpaceLab, DS::ColorSpaceLab},
        {PI::plugInModeLab48, DS::ColorSpaceLab, DS::ColorSpaceLab},
        {PI::plugInModeRGB96, DS::ColorSpaceNone, DS::ColorSpaceRGB},
        {PI::plugInModeGray32, DS::ColorSpaceNone, DS::ColorSpaceGray},
        {PI::plugInModeIndexedColor, DS::ColorSpaceNone, DS::ColorSpaceNone},
    };
    std::vector<char> icc = {'a', 'c', 's', 'p', 0, 1, 2};
    PI::HandleProcs procs{};
    procs.getSizeProc = &vectorHandleSize;
    procs.lockProc = &lockVectorHandle;
    procs.unlockProc = &unlockVectorHandle;
    const auto previous = Nemro::Host::setDocumentProfileResolver(&recordingResolver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setUp(c.mode, 4, 4, 1, 1);
        host.record.handleProcs = &procs;
        host.record.iCCprofileData = reinterpret_cast<PI::Handle>(&icc);
        host.record.iCCprofileSize = PI::int32(icc.size());
        Nemro::Host::resetDocumentProfileForTests();
        g_resolverCalls.clear();
        g_locks = 0;
        EXPECT_FALSE(Nemro::Host::DocumentProfile());
        EXPECT_FALSE(Nemro::Host::DocumentProfile());
        ASSERT_EQ(g_resolverCalls.size(), 1u);
        EXPECT_EQ(g_resolverCalls[0].bytes, std::vector<unsigned char>(icc.begin(), icc.end()));
        EXPECT_EQ(g_resolverCalls[0].expected, c.expected);
        EXPECT_EQ(g_resolverCalls[0].planeSpace, c.planeSpace);
        EXPECT_EQ(g_locks, 0);
    }
    // A size beyond the handle reads only the handle; no handle procedures, a null handle or a
    // size below 1 give no bytes.
    struct Bytes {
        bool procs;
        bool handle;
        PI::int32 size;
        std::size_t expected;
    };
    for (const Bytes& b : {Bytes{true, true, 1000, icc.size()}, Bytes{true, true, 3, 3}, Bytes{true, true, 0, 0},
                           Bytes{true, true, -5, 0}, Bytes{false, true, 7, 0}, Bytes{true, false, 7, 0}}) {
        setUp(PI::plugInModeGrayScale, 4, 4, 1, 1);
        host.record.handleProcs = b.procs ? &procs : nullptr;
        host.record.iCCprofileData = b.handle ? reinterpret_cast<PI::Handle>(&icc) : nullptr;
        host.record.iCCprofileSize = b.size;
        Nemro::Host::resetDocumentProfileForTests();
        g_resolverCalls.clear();
        Nemro::Host::DocumentProfile();
        ASSERT_EQ(g_resolverCalls.size(), 1u);
        EXPECT_EQ(g_resolverCalls[0].bytes.size(), b.expected) << b.size;
        EXPECT_EQ(g_resolverCalls[0].expected, DS::ColorSpaceGray);
    }
    Nemro::Host::setDocumentProfileResolver(previous);
    Nemro::Host::resetDocumentProfileForTests();
}

TEST(SampleConversion, Host16RoundTripsExactlyThrough16And8Bit)
{
    std::vector<std::uint16_t> host(32769), back(32769);
    std::vector<std::uint16_t> editor(32769);
    for (int v = 0; v <= 32768; ++v)
        host[v] = static_cast<std::uint16_t>(v);
    ASSERT_TRUE(Nemro::Host::convertMemoryHost2Nemro(editor.data(), host.data(), DS::TypeUInt16, DS::TypeUInt16, 32769));
    ASSERT_TRUE(Nemro::Host::convertMemoryNemro2Host(back.data(), editor.data(), DS::TypeUInt16, DS::TypeUInt16, 32769));
    EXPECT_EQ(back, host);
    EXPECT_EQ(editor[0], 0);
    EXPECT_EQ(editor[32768], 65535);

    std::vector<std::uint8_t> e8(256), again(256);
    std::vector<std::uint16_t> h16(256);
    for (int v = 0; v < 256; ++v)
        e8[v] = static_cast<std::uint8_t>(v);
    ASSERT_TRUE(Nemro::Host::convertMemoryNemro2Host(h16.data(), e8.data(), DS::TypeUInt16, DS::TypeUInt8, 256));
    ASSERT_TRUE(Nemro::Host::convertMemoryHost2Nemro(again.data(), h16.data(), DS::TypeUInt8, DS::TypeUInt16, 256));
    EXPECT_EQ(again, e8);
    EXPECT_EQ(h16[255], 32768);
}

// Every 16-bit value both ways against the rules written plainly (with the division), on a run
// whose length is not a multiple of any vector width and from an odd sample on.
TEST(SampleConversion, Every16BitValueFollowsThePlainRules)
{
    const int count = 65536 + 5;
    std::vector<std::uint16_t> in(count + 1), out(count + 1);
    for (int i = 0; i < count; ++i)
        in[std::size_t(i) + 1] = static_cast<std::uint16_t>(i * 40503u); // every value, shuffled
    ASSERT_TRUE(Nemro::Host::convertMemoryHost2Nemro(out.data() + 1, in.data() + 1, DS::TypeUInt16, DS::TypeUInt16, count));
    for (int i = 1; i <= count; ++i) {
        const std::uint32_t v = in[std::size_t(i)];
        const std::uint32_t expect = v > 32768 ? 65535 : (v * 65535 + 16384) >> 15;
        ASSERT_EQ(out[std::size_t(i)], expect) << v;
    }
    ASSERT_TRUE(Nemro::Host::convertMemoryNemro2Host(out.data() + 1, in.data() + 1, DS::TypeUInt16, DS::TypeUInt16, count));
    for (int i = 1; i <= count; ++i) {
        const std::uint64_t v = in[std::size_t(i)];
        ASSERT_EQ(out[std::size_t(i)], (v * 32768 + 32767) / 65535) << v;
    }
}

TEST(SampleConversion, TableOfSingleSamples)
{
    struct Case {
        int editorType, hostType;
        bool toHost;
        double in;
        double expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {DS::TypeFloat, DS::TypeUInt16, true, 1.5, 32768},
        {DS::TypeFloat, DS::TypeUInt16, true, -0.25, 0},
        {DS::TypeFloat, DS::TypeUInt16, true, nan, 0},
        {DS::TypeFloat, DS::TypeUInt8, true, 1.5, 255},
        {DS::TypeFloat, DS::TypeUInt8, true, -1.0, 0},
        {DS::TypeFloat, DS::TypeUInt8, true, 0.5, 128},
        {DS::TypeUInt16, DS::TypeUInt16, false, 40000, 65535}, // beyond the host's range
        {DS::TypeUInt8, DS::TypeUInt16, false, 40000, 255},
        {DS::TypeFloat, DS::TypeUInt16, false, 16384, 0.5},
        {DS::TypeUInt16, DS::TypeFloat, false, 2.0, 65535},
        {DS::TypeUInt16, DS::TypeFloat, false, nan, 0},
        {DS::TypeUInt8, DS::TypeUInt8, false, 77, 77},
        {DS::TypeUInt16, DS::TypeUInt8, false, 1, 257},
        {DS::TypeUInt8, DS::TypeUInt16, true, 1, 129},
    };
    for (const Case& c : cases) {
        unsigned char src[8] = {}, dst[8] = {};
        const int srcType = c.toHost ? c.editorType : c.hostType;
        const int dstType = c.toHost ? c.hostType : c.editorType;
        if (srcType == DS::TypeUInt8) src[0] = static_cast<std::uint8_t>(c.in);
        if (srcType == DS::TypeUInt16) { std::uint16_t v = static_cast<std::uint16_t>(c.in); std::memcpy(src, &v, 2); }
        if (srcType == DS::TypeFloat) { float v = static_cast<float>(c.in); std::memcpy(src, &v, 4); }
        const bool ok = c.toHost ? Nemro::Host::convertMemoryNemro2Host(dst, src, c.hostType, c.editorType, 1)
                                 : Nemro::Host::convertMemoryHost2Nemro(dst, src, c.editorType, c.hostType, 1);
        ASSERT_TRUE(ok);
        double got = 0;
        if (dstType == DS::TypeUInt8) got = dst[0];
        if (dstType == DS::TypeUInt16) { std::uint16_t v; std::memcpy(&v, dst, 2); got = v; }
        if (dstType == DS::TypeFloat) { float v; std::memcpy(&v, dst, 4); got = v; }
        EXPECT_EQ(got, c.expected) << "editor " << c.editorType << " host " << c.hostType << " in " << c.in;
    }
}

TEST(SampleConversion, UnknownTypesAreRefusedAndZeroCountsSucceed)
{
    Nemro::TestSupport::MessageCatcher catcher;
    unsigned char a[4] = {}, b[4] = {};
    EXPECT_FALSE(Nemro::Host::convertMemoryHost2Nemro(a, b, DS::TypeUInt8, DS::TypeDouble, 1));
    EXPECT_FALSE(Nemro::Host::convertMemoryNemro2Host(a, b, DS::TypeUInt8, DS::TypeDouble, 1));
    EXPECT_TRUE(Nemro::Host::convertMemoryHost2Nemro(a, b, DS::TypeUInt8, DS::TypeUInt8, 0));
    EXPECT_TRUE(catcher.criticals().contains("Unknown host channel type: -4\n"));
    EXPECT_TRUE(catcher.criticals().contains("Unknown nemro channel type: -4\n"));
}

} // namespace
