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
    if (!channelsFit(job) || job.sourceAlpha->type() != TypeUInt8) return false;
    return Samples::quantizeOpacity<-1>(job.opacity) != 0;
}

void pass(const SeparableTilesJob& job, const RectT<int>& rect, const Walk& walk)
{
    const SeparableRows::Family family = SeparableRows::Family(rowsOf(job.family));
    SeparableRows::TileChannels rows;
    rows.channels = job.channels;
    rows.q8 = Samples::quantizeOpacity<-1>(job.opacity);
    forEachBlock(
        job, rect, walk,
        [&](Cursors& tiles, int row, int col) {
            return !holdsOneValue(tiles.ab) && !holdsOneValue(tiles.as) && !tiles.anyColourFlat(job, row, col);
        },
        [&](Cursors& tiles, int row, int col, int t, int top, int bottom) {
            tiles.pointRows(job, rows, row, col, top);
            rows.ab = tileRow(tiles.ab, top);
            rows.as = tileRow(tiles.as, top);
            rows.unite = job.unite ? tiles.unitedRows(t, top) : nullptr;
            SeparableRows::tileChannels(family, rows, kTile * (bottom - top));
        });
}

}  // namespace SeparableBlendTilesLocal

bool separableTilesFit(const SeparableTilesJob& job) { return SeparableBlendTilesLocal::fits(job); }

void separableTilesPass(const SeparableTilesJob& job, const RectT<int>& rect,
                        const std::function<void(const RectT<int>&)>& walk)
{
    SeparableBlendTilesLocal::pass(job, rect, walk);
}

}  // namespace Nemro::DataStorage
