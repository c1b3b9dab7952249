#include "document/combiner/CombinerFunctions.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QtGlobal>

#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendTiles.h"
#include "datastorage/blend/SeparableBlendTiles.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/WorkerPool.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::tRegion;

namespace {

// How a mode composites: its family, the family over a CMYK destination, whether that
// destination sets the inverted flag, and whether the colour space is looked at at all.
struct ModeRoute {
    int code;
    BlendFamily family;
    BlendFamily cmykFamily;
    bool invertForCmyk;
    bool looksAtColorSpace;
};

constexpr ModeRoute kNormal{2, BlendFamily::Normal, BlendFamily::Normal, false, false};
constexpr ModeRoute kDarken{10, BlendFamily::Darken, BlendFamily::Lighten, false, true};
constexpr ModeRoute kMultiply{11, BlendFamily::Multiply, BlendFamily::Screen, false, true};
constexpr ModeRoute kColorBurn{12, BlendFamily::ColorBurn, BlendFamily::ColorDodge, false, true};
constexpr ModeRoute kLighten{20, BlendFamily::Lighten, BlendFamily::Darken, false, true};
constexpr ModeRoute kScreen{21, BlendFamily::Screen, BlendFamily::Multiply, false, true};
constexpr ModeRoute kColorDodge{22, BlendFamily::ColorDodge, BlendFamily::ColorBurn, false, true};
constexpr ModeRoute kLinearDodge{23, BlendFamily::Plus, BlendFamily::Plus, true, true};
constexpr ModeRoute kOverlay{30, BlendFamily::Overlay, BlendFamily::Overlay, false, false};
constexpr ModeRoute kSoftLight{31, BlendFamily::SoftLight, BlendFamily::SoftLight, false, false};
constexpr ModeRoute kHardLight{32, BlendFamily::HardLight, BlendFamily::HardLight, false, false};
constexpr ModeRoute kDifference{40, BlendFamily::Difference, BlendFamily::Difference, true, true};
constexpr ModeRoute kExclusion{41, BlendFamily::Exclusion, BlendFamily::Exclusion, true, true};
constexpr ModeRoute kSubtract{42, BlendFamily::Subtract, BlendFamily::Subtract, true, true};
constexpr ModeRoute kDivide{43, BlendFamily::Divide, BlendFamily::Divide, true, true};

constexpr const ModeRoute* kRoutes[] = {&kNormal,      &kDarken,     &kMultiply,  &kColorBurn, &kLighten,
                                        &kScreen,      &kColorDodge, &kLinearDodge, &kOverlay, &kSoftLight,
                                        &kHardLight,   &kDifference, &kExclusion, &kSubtract,  &kDivide};

DataProcessingArgument sourceAlphaArgument(const DataChannel* sourceAlpha, const PointT<int>& sourceOffset,
                                           bool alphaAtSourceOffset)
{
    return DataProcessingArgument{sourceAlpha, alphaAtSourceOffset ? sourceOffset : PointT<int>(0, 0)};
}

// Large regions are walked on the worker pool: each result tile by one thread, so the result is
// the serial walk's bit for bit; small ones on the caller, where waking the pool costs more.
constexpr int64_t kParallelArea = 16 * 64 * 64;

WalkMode walkFor(const tRegion<int>& region)
{
    return region.area() >= kParallelArea ? WalkMode::Parallel : WalkMode::Serial;
}

// One rectangle of a large area, the source another plane: the rectangle goes in bands one tile
// row high, each band on one thread of the pool, all its colour channels and then its alpha
// union, so that a band's alpha tiles are read from the caches for every channel. Each result
// tile is computed by the serial walk of its own channel over the same piece of the rectangle
// (bands follow the tile rows), and a band's alpha union writes only its own tiles after its
// colour channels have read them: the result is the one of the channels walked one after the
// other over the whole rectangle, bit for bit. The Normal blend of 8-bit channels takes its whole
// tiles in one pass for all channels and the union (NormalBlendTiles.h), and so do the separable
// families over samples as they are (SeparableBlendTiles.h, `separable` their family, Normal
// where the operation is not one of them or its samples are inverted), also in rectangles too
// small for the pool, and leave the rest of each band to that walk.
bool combineInBands(const BaseDataProcessing& op, bool normal, BlendFamily separable, PixelPlane& destination,
                    const tRegion<int>& region,
                    const PixelPlane& source, const PointT<int>& sourceOffset, const ChannelSet& channels,
                    const DataProcessingArgument& srcAlpha, float opacity)
{
    if (region.rectCount() != 1 || &source == &destination || srcAlpha.channel == destination.channelReadOnly(Alpha))
        return false;
    const bool large = region.area() >= kParallelArea;
    const bool fusable = normal || separable != BlendFamily::Normal;
    if (!large && !fusable) return false;
    struct Pair {
        DataChannel* result;
        const DataChannel* source;
    };
    std::vector<Pair> pairs;
    for (Channel id : channels.filter(FilterColor)) {
        if (!destination.hasChannel(id) || !source.hasChannel(id)) continue;
        pairs.push_back({destination.channelReadWrite(id), source.channelReadOnly(id)});
    }
    // With the union, Alpha is taken for writing before any walk, so that the colour channels
    // read the channel object that the union writes.
    DataChannel* united = channels.contains(Alpha) ? destination.channelReadWrite(Alpha) : nullptr;
    const DataChannel* alpha = united ? united : destination.channelReadOnly(Alpha);
    for (const Pair& p : pairs)
        if (srcAlpha.channel == p.result || p.source == p.result || p.source == alpha) return false;

    // The pass's job of either kind: the channel pairs, the alphas, the offsets and the opacity.
    NormalTilesJob fused;
    const bool fits = !pairs.empty() && pairs.size() <= 4;
    if (fits) {
        fused.channels = int(pairs.size());
        for (size_t c = 0; c < pairs.size(); ++c) {
            fused.results[c] = pairs[c].result;
            fused.sources[c] = pairs[c].source;
        }
        fused.backdropAlpha = alpha;
        fused.unite = united;
        fused.sourceAlpha = srcAlpha.channel;
        fused.sourceOffset = sourceOffset;
        fused.alphaOffset = srcAlpha.offset;
        fused.opacity = opacity;
    }
    const bool useFused = normal && fits && normalTilesFit(fused);
    SeparableTilesJob fusedSeparable;
    bool useSeparable = !normal && separable != BlendFamily::Normal && fits;
    if (useSeparable) {
        static_cast<NormalTilesJob&>(fusedSeparable) = fused;
        fusedSeparable.family = separable;
        useSeparable = separableTilesFit(fusedSeparable);
    }
    if (!large && !useFused && !useSeparable) return false;

    DataProcessingPtr unite;
    if (united) {
        unite = GetDataProcessing_alpha_blend(united->type(), united->type(), srcAlpha.channel->type());
        if (unite) unite->setOpacity(opacity);
    }
    // The channel-by-channel walk of one piece of the rectangle.
    auto walkPiece = [&](const RectT<int>& piece) {
        const tRegion<int> band(piece);
        for (const Pair& p : pairs) {
            DataProcessingResult result;
            result.channel = p.result;
            result.region = band;
            DataProcessing(op, result, DataProcessingArgument{p.result, {0, 0}}, DataProcessingArgument{alpha, {0, 0}},
                           DataProcessingArgument{p.source, sourceOffset}, srcAlpha, nullptr);
        }
        if (unite) {
            DataProcessingResult result;
            result.channel = united;
            result.region = band;
            DataProcessing(*unite, result, DataProcessingArgument{united, {0, 0}}, srcAlpha, nullptr);
        }
    };
    const std::function<void(const RectT<int>&)> walk = walkPiece;
    const RectT<int> rect = region.BoundsBox();
    if (!large) {
        if (useSeparable) separableTilesPass(fusedSeparable, rect, walk);
        else normalTilesPass(fused, rect, walk);
        return true;
    }
    constexpr int kTile = DataStorage::TileDescriptor::Side;
    const int firstRow = rect.top >= 0 ? rect.top / kTile : -((kTile - 1 - rect.top) / kTile);
    const int64_t bands = (int64_t(rect.bottom) - int64_t(firstRow) * kTile + kTile - 1) / kTile;
    parallelFor(bands, [&](int64_t k) {
        const int top = std::max(rect.top, int((firstRow + k) * kTile));
        const int bottom = std::min<int64_t>(rect.bottom, (firstRow + k + 1) * kTile);
        const RectT<int> band(rect.left, top, rect.right, bottom);
        if (useFused) normalTilesPass(fused, band, walk);
        else if (useSeparable) separableTilesPass(fusedSeparable, band, walk);
        else walkPiece(band);
    });
    return true;
}

// The routines need the destination's Alpha and a source alpha; without them nothing changes.
bool hasAlphas(const PixelPlane& destination, const DataChannel* sourceAlpha)
{
    if (sourceAlpha && destination.hasChannel(Alpha)) return true;
    qCritical("Layer compositing needs the destination's alpha and a source alpha\n");
    return false;
}

// The alpha union of the destination's Alpha with the source alpha at the opacity.
void uniteAlpha(PixelPlane& destination, const tRegion<int>& region, const DataProcessingArgument& sourceAlpha,
                float opacity)
{
    DataChannel* alpha = destination.channelReadWrite(Alpha);
    DataProcessingPtr op = GetDataProcessing_alpha_blend(alpha->type(), alpha->type(), sourceAlpha.channel->type());
    if (!op) return;
    op->setOpacity(opacity);
    DataProcessingResult result;
    result.channel = alpha;
    result.region = region;
    DataProcessing(*op, result, DataProcessingArgument{alpha, {0, 0}}, sourceAlpha, nullptr, walkFor(region));
}

void combine(const ModeRoute& route, PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
             const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel* sourceAlpha,
             bool alphaAtSourceOffset, float opacity)
{
    if (!hasAlphas(destination, sourceAlpha)) return;
    const DataProcessingArgument srcAlpha = sourceAlphaArgument(sourceAlpha, sourceOffset, alphaAtSourceOffset);
    const bool cmyk =
        route.looksAtColorSpace && destination.channelSet(FilterAll).incompleteColorSpace() == ColorSpaceCMYK;
    const BlendFamily family = cmyk ? route.cmykFamily : route.family;
    const BlendFactory factory = blendFactory(family);
    if (!factory) {
        qCritical("Blend mode %d is not available: the %s blend is not part of this program\n", route.code,
                  blendFamilyName(family));
        return;
    }

    // The backdrop alpha: the destination's Alpha, which no colour channel's run changes.
    const DataChannel* backdropAlpha = destination.channelReadOnly(Alpha);
    const int colorType = destination.colorChannelType();
    DataProcessingPtr op =
        factory(colorType, colorType, backdropAlpha->type(), source.colorChannelType(), sourceAlpha->type());
    if (!op) return;
    op->setOpacity(opacity);
    op->invertedSamples = cmyk && route.invertForCmyk;
    const bool normal = family == BlendFamily::Normal && !op->invertedSamples;
    const BlendFamily separable = op->invertedSamples ? BlendFamily::Normal : family;
    if (combineInBands(*op, normal, separable, destination, region, source, sourceOffset, channels, srcAlpha, opacity))
        return;
    const WalkMode mode = walkFor(region);

    for (Channel id : channels.filter(FilterColor)) {
        if (!destination.hasChannel(id) || !source.hasChannel(id)) continue;
        DataChannel* d = destination.channelReadWrite(id);
        DataProcessingResult result;
        result.channel = d;
        result.region = region;
        DataProcessing(*op, result, DataProcessingArgument{d, {0, 0}},
                       DataProcessingArgument{backdropAlpha, {0, 0}},
                       DataProcessingArgument{source.channelReadOnly(id), sourceOffset}, srcAlpha, nullptr, mode);
    }
    op = {};

    if (channels.contains(Alpha)) uniteAlpha(destination, region, srcAlpha, opacity);
}

}  // namespace

#define NEMRO_COMBINER_BODY(name, route)                                                                              \
    void name(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,                         \
              const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel* sourceAlpha,            \
              bool alphaAtSourceOffset, float opacity)                                                                \
    {                                                                                                                 \
        combine(route, destination, region, source, sourceOffset, channels, sourceAlpha, alphaAtSourceOffset,         \
                opacity);                                                                                             \
    }

NEMRO_COMBINER_BODY(CombineNormal, kNormal)
NEMRO_COMBINER_BODY(CombineDarken, kDarken)
NEMRO_COMBINER_BODY(CombineMultiply, kMultiply)
NEMRO_COMBINER_BODY(CombineColorBurn, kColorBurn)
NEMRO_COMBINER_BODY(CombineLighten, kLighten)
NEMRO_COMBINER_BODY(CombineScreen, kScreen)
NEMRO_COMBINER_BODY(CombineColorDodge, kColorDodge)
NEMRO_COMBINER_BODY(CombineLinearDodge, kLinearDodge)
NEMRO_COMBINER_BODY(CombineOverlay, kOverlay)
NEMRO_COMBINER_BODY(CombineSoftLight, kSoftLight)
NEMRO_COMBINER_BODY(CombineHardLight, kHardLight)
NEMRO_COMBINER_BODY(CombineDifference, kDifference)
NEMRO_COMBINER_BODY(CombineExclusion, kExclusion)
NEMRO_COMBINER_BODY(CombineSubtract, kSubtract)
NEMRO_COMBINER_BODY(CombineDivide, kDivide)

#undef NEMRO_COMBINER_BODY

void CombineDissolve(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
                     const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel* sourceAlpha,
                     bool alphaAtSourceOffset, float)
{
    if (!hasAlphas(destination, sourceAlpha)) return;
    const DataProcessingArgument srcAlpha = sourceAlphaArgument(sourceAlpha, sourceOffset, alphaAtSourceOffset);
    DataProcessingPtr op =
        GetDataProcessing_copy_not_zero(destination.colorChannelType(), source.colorChannelType(), sourceAlpha->type());
    if (!op) return;
    for (Channel id : channels.filter(FilterColor)) {
        if (!destination.hasChannel(id) || !source.hasChannel(id)) continue;
        DataProcessingResult result;
        result.channel = destination.channelReadWrite(id);
        result.region = region;
        DataProcessing(*op, result, DataProcessingArgument{source.channelReadOnly(id), sourceOffset}, srcAlpha,
                       nullptr);
    }
    op = {};
    if (channels.contains(Alpha)) uniteAlpha(destination, region, srcAlpha, 1.0f);
}

bool IsCombinerModeAvailable(int mode)
{
    if (mode == 3) return true;
    for (const ModeRoute* route : kRoutes) {
        if (route->code == mode) return blendFactory(route->family) && blendFactory(route->cmykFamily);
    }
    return false;
}

}  // namespace Nemro::Document
