// Artistic layers: background, relief shading, repeatable grain on any thread, moves and
// transforms of the paint.
#include <thread>

#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "document/layers/ArtisticLayer.h"

namespace ArtisticLayerTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using namespace Nemro::DataStorage;
using Holder = ArtisticLayer::sDataHolder;
using TestSupport::DenseChannel;

namespace {

// The holder starts with only a render target, an 8-bit RGB plane with alpha. Paint, height and
// auxiliary stay unset, so a test that wants paint calls addPaint before it renders.
SharedPtr<Holder> holderOf(const ISize& size)
{
    SharedPtr<Holder> h(new Holder);
    h.exclusiveData()->plane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size);
    return h;
}

// The rasters take their size from h.plane, so the plane must be set first. Each raster is created
// only when it is missing, so a second call adds its rectangle to the paint already there. The
// auxiliary channel is created but gets no values here.
void addPaint(Holder& h, const IRect& rect, uint8_t grey, float heightValue = 0.5f)
{
    const ISize size = h.plane.size();
    if (!h.paint) h.paint = PixelPlane::shared_ptr_t(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size));
    if (!h.height) h.height = DataChannel::shared_ptr_t(new DataChannel(size, TypeFloat));
    if (!h.auxiliary) h.auxiliary = DataChannel::shared_ptr_t(new DataChannel(size, TypeUInt8));
    const uint8_t px[4] = {grey, grey, grey, 255};
    fill(*h.paint.exclusiveData(), rect, px, h.paint->pixelFormat(FilterAll));
    // The value is passed by address, so the variable must have the sample type of the channel: a
    // float for TypeFloat.
    h.height.exclusiveData()->fillRect(rect, &heightValue);
}

uint8_t sample(const PixelPlane& p, Channel c, int x, int y)
{
    return At8(*p.channelReadOnly(c), x, y);
}

}  // namespace

TEST(ArtisticLayer, NoPaintNoBackgroundIsTransparent)
{
    SharedPtr<Holder> h = holderOf(ISize(64, 64));
    const uint8_t px[4] = {9, 9, 9, 255};
    // Prefilling with opaque grey makes a pixel that the render cleared (alpha 0) distinguishable
    // from one it left alone (alpha 255).
    fill(h.exclusiveData()->plane, IRect(0, 0, 64, 64), px, h->plane.pixelFormat(FilterAll));
    BufferMgr mgr;
    h.exclusiveData()->UpdateRasterPlane(IRect(10, 10, 20, 20), mgr);
    EXPECT_EQ(sample(h->plane, Alpha, 15, 15), 0);
    EXPECT_EQ(sample(h->plane, Alpha, 25, 25), 255) << "only the rectangle is rendered";
}

TEST(ArtisticLayer, BackgroundColoursAndTransition)
{
    BufferMgr mgr;
    SharedPtr<Holder> h = holderOf(ISize(130, 70));
    Holder* d = h.exclusiveData();
    d->flags = Holder::BackgroundOn;
    d->backgroundOpacity = 0.5f;
    // With transition 1 the background is plain white, so exact values can be expected. Opacity
    // 0.5 gives alpha 0.5 * 255 = 127.5, which rounds to 128.
    d->transition = 1.0f;
    d->UpdateRasterPlane(d->plane.bounds(), mgr);
    EXPECT_EQ(sample(d->plane, Red, 100, 50), 255);
    EXPECT_EQ(sample(d->plane, Alpha, 100, 50), 128);

    // The same holder is rendered again with new settings. Transition 0 gives a gradient from
    // white at the top left to about 192 at the bottom right, and the grain on it is why the
    // colour checks allow a difference of 1.
    d->transition = 0.0f;
    d->backgroundOpacity = 1.0f;
    d->UpdateRasterPlane(d->plane.bounds(), mgr);
    EXPECT_NEAR(sample(d->plane, Green, 0, 0), 255, 1);
    EXPECT_NEAR(sample(d->plane, Green, 129, 69), 192, 1) << "light grey at the bottom right, up to the grain";
    EXPECT_EQ(sample(d->plane, Alpha, 0, 0), 255);
}

TEST(ArtisticLayer, FlatPaintIsShiftedByTheLight)
{
    BufferMgr mgr;
    SharedPtr<Holder> h = holderOf(ISize(64, 64));
    Holder* d = h.exclusiveData();
    d->flags = Holder::BackgroundOn;
    d->transition = 1.0f;
    // The height is 0.5 over the whole rectangle, so (20, 20), ten pixels in from the edge, has no
    // slope around it and shows just the constant shift of the light.
    addPaint(*d, IRect(10, 10, 40, 40), 100);
    d->UpdateRasterPlane(d->plane.bounds(), mgr);
    // Grey 100: Y = 0.392157, no chroma; Y' = Y + (0.64278764 - 0.6) * 0.5 = 0.413551 -> 105.
    EXPECT_EQ(sample(d->plane, Red, 20, 20), 105);
    EXPECT_EQ(sample(d->plane, Blue, 20, 20), 105);
    EXPECT_EQ(sample(d->plane, Alpha, 20, 20), 255) << "opaque paint hides the background";
    EXPECT_EQ(sample(d->plane, Red, 50, 50), 255) << "the white background around the paint";
}

TEST(ArtisticLayer, GrainIsRepeatableForAnyAreaAndThread)
{
    // Every call builds its own holder and BufferMgr and the lambda captures nothing, so calls on
    // different threads share no object of this test. Transition 0.2 keeps part of the gradient;
    // at 1 the background would be plain white and there would be little grain to compare.
    auto render = [](const IRect& area) {
        SharedPtr<Holder> h = holderOf(ISize(200, 150));
        Holder* d = h.exclusiveData();
        d->flags = Holder::BackgroundOn;
        d->transition = 0.2f;
        BufferMgr mgr;
        d->UpdateRasterPlane(area, mgr);
        return h;
    };
    const SharedPtr<Holder> whole = render(IRect(0, 0, 200, 150));
    // This area starts inside a tile and crosses the tile edges at x = 128 and y = 64, so grain
    // that depended on where a render starts would differ from the whole picture.
    const SharedPtr<Holder> part = render(IRect(70, 30, 140, 90));
    for (int y = 30; y < 90; y += 7)
        for (int x = 70; x < 140; x += 5) ASSERT_EQ(sample(whole->plane, Red, x, y), sample(part->plane, Red, x, y));

    // Renders on several threads at once give the single-threaded result.
    std::vector<SharedPtr<Holder>> results(4);
    std::vector<std::thread> threads;
    // The index t is captured by value because the loop goes on changing it. Each thread writes
    // only its own element, and the vector already has four, so nothing is reallocated while
    // threads run.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { results[size_t(t)] = render(IRect(0, 0, 200, 150)); });
    // Joining must come before the results are read, and before the vector of threads is
    // destroyed, since destroying a joinable std::thread ends the program.
    for (auto& th : threads) th.join();
    const DenseChannel expected = DenseChannel::fromChannel(*whole->plane.channelReadOnly(Green));
    for (const auto& r : results) EXPECT_TRUE(TestSupport::sameSamples(*r->plane.channelReadOnly(Green), expected));
}

TEST(ArtisticLayer, TextureReliefZeroHasNoEffect)
{
    BufferMgr mgr;
    SharedPtr<Holder> plain = holderOf(ISize(64, 64));
    // The plain render is the reference: white background, no texture. The second holder differs
    // from it only in the texture settings, so a difference in Red comes from the texture.
    plain.exclusiveData()->flags = Holder::BackgroundOn;
    plain.exclusiveData()->transition = 1.0f;
    plain.exclusiveData()->UpdateRasterPlane(IRect(0, 0, 64, 64), mgr);

    SharedPtr<Holder> textured = holderOf(ISize(64, 64));
    Holder* d = textured.exclusiveData();
    d->flags = Holder::BackgroundOn | Holder::TextureOn;
    d->transition = 1.0f;
    DataChannel::shared_ptr_t tex(new DataChannel(ISize(8, 8), TypeUInt8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Neighbouring texels get clearly different values, for example 0, 37, 74 along the
            // first row and 91 at the start of the second, so the texture has relief in both
            // directions.
            const uint8_t v = uint8_t((x * 37 + y * 91) % 256);
            tex.exclusiveData()->fillRect(IRect(x, y, x + 1, y + 1), &v);
        }
    d->texture = tex;
    d->textureRelief = 0;
    d->UpdateRasterPlane(IRect(0, 0, 64, 64), mgr);
    EXPECT_TRUE(TestSupport::sameSamples(*d->plane.channelReadOnly(Red), DenseChannel::fromChannel(*plain->plane.channelReadOnly(Red))));
    d->textureRelief = 3;
    d->UpdateRasterPlane(IRect(0, 0, 64, 64), mgr);
    EXPECT_FALSE(TestSupport::sameSamples(*d->plane.channelReadOnly(Red), DenseChannel::fromChannel(*plain->plane.channelReadOnly(Red))));
    // The texture repeats every 8 pixels.
    EXPECT_EQ(sample(d->plane, Red, 20, 20), sample(d->plane, Red, 28, 36));
}

TEST(ArtisticLayer, MovesShareThePaintAndTransformsRenderAgain)
{
    const DocumentFrame doc = RgbDocument(ISize(128, 128));
    BufferMgr mgr;
    auto* layer = new ArtisticLayer;
    // The handle owns the layer; the raw pointer is valid as long as the handle is. The document
    // frame is declared earlier and so outlives the layer that receives its address.
    shared_ptr<Layer> handle(layer);
    SharedPtr<Holder> h = holderOf(ISize(128, 128));
    addPaint(*h.exclusiveData(), IRect(0, 0, 64, 64), 100);
    h.exclusiveData()->UpdateRasterPlane(IRect(0, 0, 128, 128), mgr);
    layer->SetDataHolder(h);
    layer->InitValidation(&doc);
    EXPECT_EQ(layer->OpacityBounds(), IRect(0, 0, 64, 64));

    // Copy on write: a clone shares the holder until written.
    shared_ptr<Layer> clone = handle;
    // The handle and the clone point to one layer until this call gives the clone its own. The
    // copied layer still refers to the same holder, which the next check confirms.
    clone.ExclusiveData();
    auto* moved = static_cast<ArtisticLayer*>(clone.get());
    EXPECT_EQ(moved->DataHolder().data(), layer->DataHolder().data());
    const DataChannel* paintAlpha = layer->DataHolder()->paint->channelReadOnly(Alpha);
    // A shift of 64 is exactly one tile, so tiles can be reused whole: tile 1 of the moved paint
    // is tile 0 of the original. Another distance would not line up with the tile grid.
    moved->Translate(IPoint(64, 0), doc.Size(), mgr, XFormStrategies());
    EXPECT_NE(moved->DataHolder().data(), layer->DataHolder().data());
    EXPECT_EQ(moved->OpacityBounds(), IRect(64, 0, 128, 64));
    EXPECT_EQ(moved->DataHolder()->paint->channelReadOnly(Alpha)->pointer_by_number(1), paintAlpha->pointer_by_number(0))
        << "the paint tiles are shared in the new frame";
    EXPECT_EQ(layer->OpacityBounds(), IRect(0, 0, 64, 64)) << "the original is unchanged";

    // A preview transform leaves the paint; the final one moves it and renders again.
    sDocXForm xf = layer->GetXForm(mgr, true);
    xf.translation.x += 32;
    // The matrices are derived from the fields, so they have to be brought up to date after
    // translation changes and before Transform uses them.
    xf.UpdateMatrices();
    ArtisticLayer preview(*layer);
    preview.Transform(layer, xf, doc.Size(), mgr, XFormPreview, nullptr);
    EXPECT_EQ(preview.DataHolder()->paint.data(), layer->DataHolder()->paint.data());
    EXPECT_EQ(sample(preview.RasterPlane(), Alpha, 40, 10), 255);
    ArtisticLayer final(*layer);
    final.Transform(layer, xf, doc.Size(), mgr, XFormStrategies(), nullptr);
    EXPECT_NE(final.DataHolder()->paint.data(), layer->DataHolder()->paint.data());
    EXPECT_EQ(At8(*final.DataHolder()->paint->channelReadOnly(Alpha), 40, 10), 255);
    // The paint covers x 0..63 before the move and 32..95 after it. Column 40 lies in both ranges,
    // while column 10 lies only in the old one, so the 0 here shows that the paint has left.
    EXPECT_EQ(At8(*final.DataHolder()->paint->channelReadOnly(Alpha), 10, 10), 0);
    // The paint itself holds 100, so 105 can only come from rendering with the light, as worked
    // out in FlatPaintIsShiftedByTheLight.
    EXPECT_EQ(sample(final.RasterPlane(), Red, 40, 10), 105) << "rendered anew with the light";
}

// Records the overall fraction after every step.
class FractionLog : public ProgressData {
public:
    // The base class counts the step first, so the recorded fraction includes it. Both overloads
    // are overridden because declaring one alone would hide the other and leave its steps out of
    // the log.
    void done() override
    {
        ProgressData::done();
        fractions.push_back(fraction());
    }
    void done(int64_t count) override
    {
        ProgressData::done(count);
        fractions.push_back(fraction());
    }
    // Entries are in the order of the steps. There is no lock around push_back, so steps must not
    // be reported from several threads at once.
    std::vector<double> fractions;
};

TEST(ArtisticLayer, ResamplingTheRastersSharesOneProgress)
{
    // Height and auxiliary each take half of the progress, one after the other.
    const ISize size(200, 130);
    SharedPtr<Holder> src = holderOf(size);
    addPaint(*src.exclusiveData(), IRect(0, 0, 100, 100), 80);
    // Without paint only height and auxiliary remain to be resampled, which gives the two halves
    // of the progress.
    src.exclusiveData()->paint.reset();
    SharedPtr<Holder> dst = holderOf(size);
    tAffineTransform<double> map;
    FractionLog progress;
    ASSERT_TRUE(dst.exclusiveData()->UpdateInternal(src.data(), size, IRect(0, 0, 200, 130), map, 2, &progress));
    ASSERT_FALSE(progress.fractions.empty());
    for (size_t i = 1; i < progress.fractions.size(); ++i)
        ASSERT_GE(progress.fractions[i] + 1e-12, progress.fractions[i - 1]) << "the fraction went back at step " << i;
    EXPECT_GT(progress.fractions.front(), 0.0);
    // The first raster owns the range up to 0.5, so even if it finishes in a single step the first
    // entry cannot be above that.
    EXPECT_LE(progress.fractions.front(), 0.5 + 1e-9);
    EXPECT_NEAR(progress.fractions.back(), 1.0, 1e-9);
    EXPECT_TRUE(dst->height && dst->auxiliary);
    // The destination began with none of the three rasters: the two that the source has were
    // created, and the one it lacks stays unset.
    EXPECT_FALSE(dst->paint);
}

}  // namespace ArtisticLayerTestLocal
