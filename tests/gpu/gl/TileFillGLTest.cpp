// The texture grid's refill paths against the reference ones (gpu/PathOptions.h): tiles read on
// the worker pool, textures kept when their pixels did not change, partial frames under a
// scissor box. Every tile's texture and the frame read back must equal those of tiles read and
// uploaded one by one and of frames drawn through the depth mask alone.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/PathOptions.h"
#include "gpu/VirtualImage.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;

namespace TileFillGLTestLocal {

struct Paths {
    ~Paths() { gpuPathOptions.set({}); }
    static void reference()
    {
        gpuPathOptions.change([](GpuPathOptions& o) {
            o.pooledTileFills = false;
            o.keepUnchangedTiles = false;
            o.scissoredPartialFrames = false;
        });
    }
    static void production() { gpuPathOptions.set({}); }
};

// Samples that differ from pixel to pixel and channel to channel, with a few transparent and
// half-transparent pixels when there is alpha; of the plane's type (16-bit and float samples
// that do not fall on 8-bit values, so that the conversion for the texture rounds).
PixelPlane plane(int w, int h, int type, bool alpha, unsigned seed)
{
    ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, alpha);
    const PixelFormat format(set, ChannelType(type));
    PixelPlane p(format, SizeT<int>(w, h));
    const int channels = alpha ? 4 : 3;
    const int size = channelTypeSize(ChannelType(type));
    std::vector<unsigned char> row(size_t(w) * channels * size);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                unsigned v = (unsigned(x) * (7 + c) + unsigned(y) * (3 + 2 * c) + seed * 31 + unsigned(c) * 50) & 255u;
                if (c == 3) v = ((x + y) % 5 == 0) ? 0 : ((x * y) % 7 == 0 ? 128 : 255);
                unsigned char* at = row.data() + (size_t(x) * channels + c) * size;
                if (type == TypeUInt8) {
                    *at = static_cast<unsigned char>(v);
                } else if (type == TypeUInt16) {
                    const uint16_t s = static_cast<uint16_t>(v * 257 + ((x + c) % 200));
                    std::memcpy(at, &s, 2);
                } else {
                    const float s = float(v) / 255.0f + float((y + c) % 3) * 0.0013f;
                    std::memcpy(at, &s, 4);
                }
            }
        setData(p, RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size()), format);
    }
    return p;
}

struct TileFills : public ::testing::Test {
    void SetUp() override
    {
        vp = std::make_unique<FastViewport>();
        vp->resize(256, 192);
        vp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vp.get()));
        vp->grabFramebuffer();
    }
    void TearDown() override
    {
        vp->DisconnectAll();
        vp.reset();
    }
    QImage frame() { return vp->grabFramebuffer().convertToFormat(QImage::Format_ARGB32); }
    // Every tile refilled and the frame drawn whole.
    QImage refill(cTextureGrid& grid)
    {
        grid.MarkFullDirty(0);
        vp->SetFullRedraw();
        return frame();
    }
    // The data part of every tile's texture, tile by tile.
    std::vector<std::vector<uint32_t>> textures(cTextureGrid& grid)
    {
        std::vector<std::vector<uint32_t>> all;
        EXPECT_TRUE(vp->MakeCurrentGPU());
        for (int i = 0; i < grid.NodeCount(); ++i) {
            const cTextureGrid::sNodeInfo& n = grid.Node(i);
            std::vector<uint32_t> px;
            if (n.texture && n.texture->HasObject() && !n.dataSize.isEmpty()) {
                std::vector<uint32_t> whole(size_t(n.texture->Width()) * size_t(n.texture->Height()));
                glBindTexture(GL_TEXTURE_2D, n.texture->Name());
                glPixelStorei(GL_PACK_ALIGNMENT, 4);
                glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, whole.data());
                glBindTexture(GL_TEXTURE_2D, 0);
                // A single-value tile shares a small texture of that value: its first texel.
                const bool shared = n.texture->MonotoneCode() != 0;
                for (int y = 0; y < n.dataSize.height; ++y)
                    for (int x = 0; x < n.dataSize.width; ++x)
                        px.push_back(shared ? whole[0] : whole[size_t(y) * n.texture->Width() + x]);
            }
            all.push_back(std::move(px));
        }
        vp->DoneCurrentGPU();
        return all;
    }
    std::unique_ptr<FastViewport> vp;
};

TEST_F(TileFills, PooledAndKeptTilesEqualTilesReadOneByOne)
{
    Paths restore;
    struct Case {
        int w, h;
        double zoom;
        PointT<double> pivot;
    };
    // Tiles are 128 x 128 texels: sizes around one and two tiles, and views across the borders
    // at 100 %, at 50 % (level 1, its borders at 256 image pixels) and zoomed in.
    const Case cases[] = {{1, 1, 1.0, {0, 0}},          {63, 65, 1.0, {32, 32}},      {64, 64, 2.0, {32, 32}},
                          {127, 129, 1.0, {64, 64}},    {128, 128, 1.0, {64, 64}},    {129, 127, 1.0, {64, 64}},
                          {300, 260, 1.0, {128, 128}},  {600, 520, 0.5, {256, 256}},  {257, 255, 0.5, {128, 128}},
                          {1100, 700, 0.33, {550, 350}}};
    for (const Case& c : cases)
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
            for (bool alpha : {false, true})
                for (int effect : {0, 2}) {
                    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom << " type " << type
                                                    << " alpha " << alpha << " effect " << effect);
                    PixelPlane p = plane(c.w, c.h, type, alpha, unsigned(c.w + type));
                    p.setProfile(vp->MonitorProfile());
                    DataPyramid pyr;
                    pyr = p;
                    // Effect 2 (an overlay) checks tiles for a single value: its tiles are filled
                    // out to the whole texture and may share one.
                    vp->Connect(&pyr, PointT<double>(0, 0), DataView::DrawEffect(effect), 1.0f);
                    vp->SetImagePivotScale(c.pivot, PointT<double>(c.zoom, c.zoom), false);
                    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
                    ASSERT_TRUE(item);
                    cTextureGrid& grid = item->Grid();
                    Paths::reference();
                    const QImage before = refill(grid);
                    const auto expected = textures(grid);
                    Paths::production();
                    const QImage pooled = refill(grid);
                    EXPECT_EQ(textures(grid), expected);
                    EXPECT_EQ(pooled, before);
                    // The same pixels again: every texture kept, the frame unchanged.
                    const uint64_t kept = grid.KeptCount();
                    const QImage again = refill(grid);
                    EXPECT_EQ(grid.KeptCount() - kept, uint64_t(expected.size() - size_t(std::count_if(
                        expected.begin(), expected.end(), [](const auto& t) { return t.empty(); }))));
                    EXPECT_EQ(textures(grid), expected);
                    EXPECT_EQ(again, before);
                    vp->Disconnect(&pyr);
                }
}

TEST_F(TileFills, OnlyTheTilesWhosePixelsChangedAreUploaded)
{
    Paths restore;
    PixelPlane p = plane(700, 600, TypeUInt8, true, 3);
    p.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = p;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp->SetImagePivotScale(PointT<double>(256, 256), PointT<double>(1, 1), false);
    frame();
    auto* item = static_cast<VirtualImage*>(vp->ItemOf(&pyr));
    cTextureGrid& grid = item->Grid();
    // One pixel on each side of the border between tiles (1, 1) and (2, 1), and the same value
    // written again into tile (1, 2): two tiles change, the rest keep their textures.
    const PixelFormat rgba({Red, Green, Blue, Alpha}, TypeUInt8);
    const unsigned char red[4] = {255, 0, 0, 255};
    fill(pyr, tRegion<int>(RectT<int>(255, 200, 257, 201)), red, rgba);
    unsigned char same[4];
    getData(pyr, RectT<int>(200, 300, 201, 301), same, 4, rgba);
    fill(pyr, tRegion<int>(RectT<int>(200, 300, 201, 301)), same, rgba);
    const uint64_t uploads = TextureStats().wholeUploads + TextureStats().rectUploads;
    const uint64_t filled = grid.UploadCount(), kept = grid.KeptCount();
    const QImage changed = refill(grid);
    int drawn = 0;
    for (int i = 0; i < grid.NodeCount(); ++i)
        if (!grid.Node(i).dataSize.isEmpty()) ++drawn;
    EXPECT_EQ(grid.UploadCount() - filled, uint64_t(drawn));
    EXPECT_EQ(grid.KeptCount() - kept, uint64_t(drawn - 2));
    EXPECT_EQ(TextureStats().wholeUploads + TextureStats().rectUploads - uploads, 2u);
    const PointT<int> at = vp->Image2Viewport(PointT<int>(256, 200));
    EXPECT_EQ(changed.pixel(at.x, at.y), 0xFFFF0000u);
    EXPECT_EQ(changed.pixel(at.x - 1, at.y), 0xFFFF0000u);
    // Against the reference path, textures and frame.
    const auto ours = textures(grid);
    Paths::reference();
    EXPECT_EQ(refill(grid), changed);
    EXPECT_EQ(textures(grid), ours);
    // A texture given back (hidden view, lost context) never counts as holding its pixels.
    Paths::production();
    refill(grid);
    grid.CleanupGPU();
    const uint64_t keptBefore = grid.KeptCount();
    vp->SetFullRedraw();
    EXPECT_EQ(frame(), changed);
    EXPECT_EQ(grid.KeptCount(), keptBefore);
    vp->Disconnect(&pyr);
}

TEST_F(TileFills, ScissoredPartialFramesEqualFullFrames)
{
    Paths restore;
    PixelPlane p = plane(800, 700, TypeUInt8, false, 5);
    p.setProfile(vp->MonitorProfile());
    DataPyramid pyr;
    pyr = p;
    vp->Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp->SetImagePivotScale(PointT<double>(300, 300), PointT<double>(1, 1), false);
    frame();
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const unsigned char colours[2][3] = {{250, 10, 10}, {10, 250, 10}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "scissor box" : "depth mask alone");
        if (round == 1) Paths::reference();
        // Two changes far apart: the box around them holds unchanged pixels between.
        const unsigned char* c = colours[round];
        fill(pyr, tRegion<int>(RectT<int>(190, 220, 195, 226)), c, rgb);
        fill(pyr, tRegion<int>(RectT<int>(400, 380, 402, 381)), c, rgb);
        pyr.NotifyChanges();
        const QImage partial = frame();
        EXPECT_TRUE(vp->LastFramePartial());
        vp->SetFullRedraw();
        const QImage full = frame();
        EXPECT_FALSE(vp->LastFramePartial());
        EXPECT_EQ(partial, full);
        const PointT<int> a = vp->Image2Viewport(PointT<int>(192, 222)), b = vp->Image2Viewport(PointT<int>(401, 380));
        EXPECT_EQ(partial.pixel(a.x, a.y) & 0xFFFFFFu, (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]);
        EXPECT_EQ(partial.pixel(b.x, b.y) & 0xFFFFFFu, (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]);
    }
    vp->Disconnect(&pyr);
}

}  // namespace TileFillGLTestLocal
