// The fused pass of the 8-bit separable blends over whole-width tile blocks. Which blocks it
// takes follows from the operations' shortcut tests: with no argument tile holding a single value
// and an opacity that is not 0, the family's test decides its block process (the vector rows, as
// the family runs 8-bit samples that are not inverted) and the union's test its general form (at
// full opacity the source alpha itself as its second term, else its product by the opacity).
// The tiles are opened and written as the walk does: the argument tiles read first (a tile found
// flat just now becomes the cached one), the result tiles written with the lazy single-value
// check.
#include "datastorage/blend/SeparableBlendTiles.h"

#include <algorithm>
#include <cstdint>

#include "datastorage/blend/PathOptions.h"
#include "datastorage/blend/SeparableRows.h"
#include "datastorage/blend/TilePassWalk.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;

namespace SeparableBlendTilesLocal {

using namespace TilePassWalk;

// The rows of a family, or -1 where it has none.
int rowsOf(BlendFamily f)
{
    using SeparableRows::Family;
    switch (f) {
    case BlendFamily::Subtract: return int(Family::Subtract);
    case BlendFamily::Divide: return int(Family::Divide);
    case BlendFamily::Difference: return int(Family::Difference);
    case BlendFamily::Exclusion: return int(Family::Exclusion);
    case BlendFamily::Overlay: return int(Family::Overlay);
    case BlendFamily::HardLight: return int(Family::HardLight);
    case BlendFamily::SoftLight: return int(Family::SoftLight);
    case BlendFamily::Darken: return int(Family::Darken);
    case BlendFamily::Multiply: return int(Family::Multiply);
    case BlendFamily::ColorBurn: return int(Family::ColorBurn);
    case BlendFamily::Lighten: return int(Family::Lighten);
    case BlendFamily::Screen: return int(Family::Screen);
    case BlendFamily::ColorDodge: return int(Family::ColorDodge);
    case BlendFamily::Plus: return int(Family::Plus);
    default: return -1;
    }
}

bool fits(const SeparableTilesJob& job)
{
    const BlendPathOptions options = blendPathOptions();
    if (!options.fusedSeparable8 || !options.vectorSeparable8 || !SeparableRows::rowsAVX2()) return false;
    const int f = rowsOf(job.family);
    if (f < 0 || !SeparableRows::tileFamily(SeparableRows::Family(f))) return false;
    if (job.channels < 1 || job.channels > 4 || !job.backdropAlpha || !job.sourceAlpha) return false;
    if (job.backdropAlpha->type() != TypeUInt8 || job.sourceAlpha->type() != TypeUInt8) return false;
    if (job.unite && job.unite != job.backdropAlpha) return false;
    if (!onGrid(job.sourceOffset) || !onGrid(job.alphaOffset)) return false;
    if (Samples::quantizeOpacity<-1>(job.opacity) == 0) return false;
    for (int c = 0; c < job.channels; ++c) {
        const DataChannel* r = job.results[c];
        const DataChannel* s = job.sources[c];
        if (!r || !s || r->type() != TypeUInt8 || s->type() != TypeUInt8) return false;
        if (r == job.backdropAlpha || s == job.backdropAlpha || job.sourceAlpha == r) return false;
        for (int d = 0; d < job.channels; ++d)
            if (s == job.results[d] || (d != c && r == job.results[d])) return false;
    }
    return true;
}

void pass(const SeparableTilesJob& job, const RectT<int>& rect, const Walk& walk)
{
    const RectT<int> clip = clipOf(job, rect, walk);
    if (clip.isEmpty()) return;

    const SeparableRows::Family family = SeparableRows::Family(rowsOf(job.family));
    SeparableRows::TileChannels rows;
    rows.channels = job.channels;
    rows.q8 = Samples::quantizeOpacity<-1>(job.opacity);
    const int adx = job.alphaOffset.x / kTile, ady = job.alphaOffset.y / kTile;

    Cursors tiles(job);
    const int lastCol = floorTile(clip.right - 1);
    for (int row = floorTile(clip.top); row <= floorTile(clip.bottom - 1); ++row) {
        const int top = std::max(clip.top, row * kTile), bottom = std::min(clip.bottom, row * kTile + kTile);
        PendingBlocks pending(walk, top, bottom);
        for (int col = floorTile(clip.left); col <= lastCol; ++col) {
            const int left = std::max(clip.left, col * kTile), right = std::min(clip.right, col * kTile + kTile);
            // Part of a tile across (the ends of the rectangle): the walk's.
            if (right - left != kTile) {
                pending.leave(left, right);
                continue;
            }
            const int t = row * job.backdropAlpha->tilesAcross() + col;
            tiles.ab.switchTo(t);
            tiles.as.switchTo((row - ady) * job.sourceAlpha->tilesAcross() + (col - adx));
            if (holdsOneValue(tiles.ab) || holdsOneValue(tiles.as) || tiles.anyColourFlat(job, row, col)) {
                tiles.closeAll();
                pending.leave(left, right);
                continue;
            }
            pending.flush();
            tiles.pointRows(job, rows, row, col, top);
            rows.ab = tileRow(tiles.ab, top);
            rows.as = tileRow(tiles.as, top);
            rows.unite = job.unite ? tiles.unitedRows(t, top) : nullptr;
            SeparableRows::tileChannels(family, rows, kTile * (bottom - top));
            tiles.closeAll();
        }
        pending.flush();
    }
}

}  // namespace SeparableBlendTilesLocal

bool separableTilesFit(const SeparableTilesJob& job) { return SeparableBlendTilesLocal::fits(job); }

void separableTilesPass(const SeparableTilesJob& job, const RectT<int>& rect,
                        const std::function<void(const RectT<int>&)>& walk)
{
    SeparableBlendTilesLocal::pass(job, rect, walk);
}

}  // namespace Nemro::DataStorage
