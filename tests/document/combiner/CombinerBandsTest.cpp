// The compositing routines against the walk they replaced, written out here: each colour channel
// walked alone over the whole region on the calling thread, then the alpha union. Large single
// rectangles go in bands on the pool, other large regions through the parallel walk; both must
// give the same bytes for every sample type, at tile borders and unaligned rectangles, with
// source offsets, opaque and varied alphas.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "PlaneSupport.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "document/combiner/CombinerFunctions.h"

namespace Nemro::CombinerTest {
namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;
using Nemro::Document::CombinerFunction;

// Builds the expected result: one blend operation, made for the sample types at hand, runs in
// place over each selected colour channel, and the destination alpha is united with the source
// alpha last. The colours weigh the backdrop by the alpha as it was before the union, so the two
// steps cannot trade places.
void referenceCombine(BlendFamily family, PixelPlane& dst, const tRegion<int>& region, const PixelPlane& src,
                      const PointT<int>& offset, const ChannelSet& channels, const DataChannel* sa, float opacity)
{
    const DataChannel* ab = dst.channelReadOnly(Alpha);
    const int ct = dst.colorChannelType();
    // The types go in the same order as the arguments below: result, backdrop, backdrop alpha,
    // source, source alpha.
    DataProcessingPtr op = blendFactory(family)(ct, ct, ab->type(), src.colorChannelType(), sa->type());
    op->setOpacity(opacity);
    for (Channel id : channels.filter(FilterColor)) {
        DataChannel* d = dst.channelReadWrite(id);
        DataProcessingResult result;
        result.channel = d;
        result.region = region;
        // The channel is both result and backdrop. Source and source alpha share one offset, so
        // this reference fits only calls whose alpha moves with the source or whose offset is
        // zero.
        DataProcessing(*op, result, DataProcessingArgument{d, {0, 0}}, DataProcessingArgument{ab, {0, 0}},
                       DataProcessingArgument{src.channelReadOnly(id), offset}, DataProcessingArgument{sa, offset},
                       nullptr);
    }
    if (!channels.contains(Alpha)) return;
    DataChannel* alpha = dst.channelReadWrite(Alpha);
    DataProcessingPtr unite = GetDataProcessing_alpha_blend(alpha->type(), alpha->type(), sa->type());
    unite->setOpacity(opacity);
    DataProcessingResult result;
    result.channel = alpha;
    result.region = region;
    DataProcessing(*unite, result, DataProcessingArgument{alpha, {0, 0}}, DataProcessingArgument{sa, offset}, nullptr);
}

// Fills all four channels with noise, then overwrites the alpha with the type's largest value when
// an opaque plane is wanted. The noise is drawn either way, so the flag does not shift the random
// sequence for later planes.
PixelPlane randomPlane(Random& rng, int type, const SizeT<int>& size, bool opaque)
{
    const ChannelSet cs = ChannelSet::standardChannels(ColorSpaceRGB, true);
    PixelPlane p(cs, type, size);
    for (Channel id : cs) randomize(*p.channelReadWrite(id), rng);
    if (opaque) {
        const double m = maxOf(type);
        unsigned char one[8] = {};
        encode(type, m, one);
        p.channelReadWrite(Alpha)->fillRect(p.channelReadOnly(Alpha)->bounds(), one);
    }
    return p;
}

// Takes in every channel, alpha included, so comparing two results also catches a write to a
// channel that was not selected.
std::vector<std::vector<double>> samplesOf(const PixelPlane& p)
{
    std::vector<std::vector<double>> out;
    for (Channel id : p.channelSet(FilterAll)) out.push_back(raw(*p.channelReadOnly(id)));
    return out;
}

struct Route {
    CombinerFunction function;
    BlendFamily family;
};

TEST(CombinerBands, SameBytesAsTheChannelByChannelWalk)
{
    Random rng(20261228);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {300, 260}, {1030, 70}};
    const Route routes[] = {{&Document::CombineNormal, BlendFamily::Normal},
                            {&Document::CombineMultiply, BlendFamily::Multiply},
                            {&Document::CombineSoftLight, BlendFamily::SoftLight}};
    const ChannelSet all = ChannelSet::standardChannels(ColorSpaceRGB, true);
    for (int type : {-1, -2, -3})
        for (const SizeT<int>& size : sizes)
            for (int round = 0; round < 4; ++round) {
                // Round 0 has varied alphas on both sides, round 1 an opaque destination, round 2
                // an opaque source, and round 3 shifts the source by up to 9 pixels each way,
                // which leaves destination pixels without a source.
                const PixelPlane base = randomPlane(rng, type, size, round == 1);
                const PixelPlane src = randomPlane(rng, type, size, round == 2);
                const PointT<int> offset = round == 3 ? PointT<int>(rng.uniform(-9, 9), rng.uniform(-9, 9)) : PointT<int>(0, 0);
                // The whole plane, an unaligned rectangle, two rectangles.
                std::vector<tRegion<int>> regions;
                regions.emplace_back(RectT<int>(0, 0, size.width, size.height));
                // At 300 x 260 this is columns 42 to 266 and rows 53 to 259. At 1 x 1 top and
                // bottom are both 1, so the rectangle has no height and the routines also meet an
                // empty one.
                regions.emplace_back(RectT<int>(size.width / 7, size.height / 5 + 1, size.width - size.width / 9, size.height));
                // The two rectangles overlap: at 300 x 260 they are (0, 0, 151, 131) and (100, 86,
                // 300, 260). At 1 x 1 both are the same single pixel.
                tRegion<int> two(RectT<int>(0, 0, size.width / 2 + 1, size.height / 2 + 1));
                two.Include(RectT<int>(size.width / 3, size.height / 3, size.width, size.height));
                regions.push_back(two);
                for (const Route& route : routes)
                    for (const tRegion<int>& region : regions)
                        for (float q : {1.0f, 0.6f}) {
                            SCOPED_TRACE(testing::Message() << "type " << type << " " << size.width << "x" << size.height
                                                            << " round " << round << " family " << int(route.family)
                                                            << " rects " << region.rectCount() << " opacity " << q);
                            // Both copies start from the same pixels, and base must stay unwritten
                            // because every route, region and opacity of the round begins from it
                            // again.
                            PixelPlane ours = base, theirs = base;
                            route.function(ours, region, src, offset, all, src.channelReadOnly(Alpha), true, q);
                            referenceCombine(route.family, theirs, region, src, offset, all, src.channelReadOnly(Alpha), q);
                            EXPECT_EQ(samplesOf(ours), samplesOf(theirs));
                        }
            }
}

// Colour channels only: the destination's alpha stays, the colours read it throughout.
TEST(CombinerBands, ColourChannelsWithoutTheUnion)
{
    Random rng(5);
    const SizeT<int> size(400, 300);
    const PixelPlane base = randomPlane(rng, -1, size, false);
    const PixelPlane src = randomPlane(rng, -1, size, false);
    const ChannelSet colours{int(Red), int(Blue)};
    const tRegion<int> region(RectT<int>(3, 61, 399, 300));
    PixelPlane ours = base, theirs = base;
    // The false flag places the source alpha at 0, 0 instead of at the source offset. With a zero
    // offset that is the same place, so the reference still applies.
    Document::CombineNormal(ours, region, src, {0, 0}, colours, src.channelReadOnly(Alpha), false, 0.8f);
    referenceCombine(BlendFamily::Normal, theirs, region, src, {0, 0}, colours, src.channelReadOnly(Alpha), 0.8f);
    EXPECT_EQ(samplesOf(ours), samplesOf(theirs));
}

}  // namespace
}  // namespace Nemro::CombinerTest
