// The fused pass of the 8-bit Normal blend over whole-width tile blocks. Which blocks it takes
// follows from the operations' shortcut tests: with no argument tile holding a single value and
// an opacity that is not 0, the Normal blend's test (asked for every block at opacity 1) decides
// the source-over (case General, or GeneralFullOpacity at opacity 1, whose alpha a = mul16(sa
// 257, 65535) = sa 257 is General's at q = 65535), computed by the vector rows; the union's test
// decides its general form, whose value ab + a - ab a in 16 bits is the source-over's own divisor
// (the union's opacity term mul16(sa, k) is the source-over's a: both quantise the opacity in the
// working type of the source alpha). Over a backdrop alpha tile that holds the maximum alone
// (the other tiles varied, the source alpha 8-bit) the Normal blend's test decides the
// interpolation (OpaqueBackdropFullOpacity, or OpaqueBackdrop below opacity 1: lerpRow by
// mul8(sa, q8) either way) and the union's test leaves the alpha tile as it is, so the pass
// interpolates every colour channel and does not touch the alpha; over one of a single value
// between 0 and the maximum both tests decide their general forms as over varied alphas, so the
// pass runs its rows on a tile of that value. The tiles are opened and
// written as the walk does: the
// argument tiles read first (a tile found flat just now becomes the cached one), the result
// tiles written with the lazy single-value check.
#include "datastorage/blend/NormalBlendTiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "datastorage/blend/NormalBlendRows.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/blend/TilePassWalk.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;

namespace NormalBlendTilesLocal {

using namespace TilePassWalk;

// The opacity in 16 bits as the source-over uses it: quantised in the working type (that of the
// source alpha, the colours being 8-bit), widened to 16 bits.
uint16_t opacity16(const NormalTilesJob& job)
{
    if (job.sourceAlpha->type() == TypeUInt16) return Samples::quantizeOpacity<-2>(job.opacity);
    return uint16_t(Samples::quantizeOpacity<-1>(job.opacity) * 257u);
}

// The single value of an open 8-bit tile that holds one.
int oneValueOf(const DataChannel::TileReadOnly& t)
{
    uint8_t v = 0;
    t.getMonotoneValue(&v);
    return v;
}

// A tile of samples all `v` (the samples of a backdrop alpha tile that holds one value).
const uint8_t* evenTile(uint8_t v)
{
    alignas(32) static thread_local uint8_t samples[kTile * kTile];
    static thread_local int filled = -1;
    if (filled != v) {
        std::memset(samples, v, sizeof samples);
        filled = v;
    }
    return samples;
}

bool fits(const NormalTilesJob& job)
{
    if (!blendPathOptions().fusedNormal8 || !blendPathOptions().vectorNormal8 || !NormalBlendRows::normalRowsAVX2())
        return false;
    if (!channelsFit(job)) return false;
    const int sa = job.sourceAlpha->type();
    if (sa != TypeUInt8 && sa != TypeUInt16) return false;
    if (opacity16(job) == 0) return false;
    return true;
}

void pass(const NormalTilesJob& job, const RectT<int>& rect, const Walk& walk)
{
    NormalBlendRows::OverChannels rows;
    rows.channels = job.channels;
    const uint16_t q16 = opacity16(job);
    rows.q16 = q16;
    rows.wide = blendPathOptions().wideNormal8;
    rows.compact = blendPathOptions().compactNormal8;
    rows.narrow = blendPathOptions().narrowNormal8;
    rows.direct = blendPathOptions().directCarryNormal8;
    const bool narrowRows = rows.narrow;
    const bool alpha16 = job.sourceAlpha->type() == TypeUInt16;
    const bool flatRows = blendPathOptions().compactNormal8;
    const bool opaqueRows = !alpha16 && flatRows;

    // What a block's test found, for its work.
    int abValue = -1;
    bool opaque = false, even = false, evenSource = false;
    uint8_t asScaled = 0;
    forEachBlock(
        job, rect, walk,
        [&](Cursors& tiles, int row, int col) {
            // An opaque backdrop (its alpha tile one value, the maximum) under an 8-bit source
            // alpha: the interpolation of every channel in one pass, the union's tile untouched.
            // A backdrop alpha tile of one value between 0 and the maximum: the source-over and
            // the union as over varied alphas, from a tile of that value.
            const bool abFlat = holdsOneValue(tiles.ab);
            abValue = abFlat && flatRows && tiles.ab.tile() ? oneValueOf(tiles.ab) : -1;
            opaque = opaqueRows && abValue == 255;
            even = abValue > 0 && abValue < 255;
            // An 8-bit source alpha tile of one value other than 0 (a layer of opaque pixels
            // under its opacity) over a varied or opaque backdrop alpha: the rows at full
            // opacity on a tile of the value's product by the opacity in 8 bits, the alpha of
            // both operations' single-value cases. Not the maximum at full opacity (the source
            // covers the backdrop), nor over a backdrop alpha of one value (the union one value
            // too).
            const bool asFlat = holdsOneValue(tiles.as);
            const int asValue = asFlat && opaqueRows && narrowRows && tiles.as.tile() ? oneValueOf(tiles.as) : -1;
            evenSource = asValue > 0 && !(asValue == 255 && q16 == 65535) && (!abFlat || opaque);
            asScaled = evenSource ? Samples::mul<-1>(uint8_t(asValue), uint8_t(q16 / 257)) : 0;
            rows.q16 = evenSource ? uint16_t(65535) : q16;
            return !((abFlat && !opaque && !even) || (asFlat && !evenSource) || tiles.anyColourFlat(job, row, col));
        },
        [&](Cursors& tiles, int row, int col, int t, int top, int bottom) {
            const int n = kTile * (bottom - top);
            tiles.pointRows(job, rows, row, col, top);
            if (opaque) {
                rows.as8 = evenSource ? evenTile(asScaled) : tileRow(tiles.as, top);
                rows.as16 = nullptr;
                NormalBlendRows::lerpChannels(rows, n);
                return;
            }
            rows.ab = even ? evenTile(uint8_t(abValue)) : tileRow(tiles.ab, top);
            rows.as8 = alpha16 ? nullptr : evenSource ? evenTile(asScaled) : tileRow(tiles.as, top);
            rows.as16 = alpha16 ? reinterpret_cast<const uint16_t*>(tileRow(tiles.as, top)) : nullptr;
            rows.unite = job.unite ? tiles.unitedRows(t, top) : nullptr;
            NormalBlendRows::overChannels(rows, n);
        });
}

}  // namespace NormalBlendTilesLocal

bool normalTilesFit(const NormalTilesJob& job) { return NormalBlendTilesLocal::fits(job); }

void normalTilesPass(const NormalTilesJob& job, const RectT<int>& rect,
                     const std::function<void(const RectT<int>&)>& walk)
{
    NormalBlendTilesLocal::pass(job, rect, walk);
}

}  // namespace Nemro::DataStorage
