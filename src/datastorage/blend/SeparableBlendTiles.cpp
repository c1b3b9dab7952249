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
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;

namespace SeparableBlendTilesLocal {

constexpr int kTile = 64;

int floorTile(int v) { return v >= 0 ? v / kTile : -((kTile - 1 - v) / kTile); }

bool onGrid(const PointT<int>& p) { return p.x % kTile == 0 && p.y % kTile == 0; }

bool holdsOneValue(const DataChannel::TileReadOnly& t) { return !t.tile() || t.tile()->monotoneState() != 0; }

const uint8_t* tileRow(const DataChannel::TileReadOnly& t, int y)
{
    return static_cast<const uint8_t*>(t.data()) + std::ptrdiff_t(y & (kTile - 1)) * kTile;
}

// Where a result tile whose writer has no samples writes: nowhere anyone reads (the walk
// passes such a tile over).
uint8_t* sink()
{
    alignas(32) static thread_local uint8_t samples[kTile * kTile];
    return samples;
}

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

void pass(const SeparableTilesJob& job, const RectT<int>& rect, const std::function<void(const RectT<int>&)>& walk)
{
    // The clip: where the results and every argument have pixels. The union's walk clips to
    // the alphas alone; where that is more, the whole rectangle is the walk's.
    const RectT<int> alphaClip =
        rect & job.backdropAlpha->bounds() & job.sourceAlpha->bounds().translated(job.alphaOffset);
    RectT<int> clip = alphaClip;
    for (int c = 0; c < job.channels; ++c) {
        clip &= job.results[c]->bounds();
        clip &= job.sources[c]->bounds().translated(job.sourceOffset);
    }
    if (job.unite && clip != alphaClip && !alphaClip.isEmpty()) {
        walk(rect);
        return;
    }
    if (clip.isEmpty()) return;

    const SeparableRows::Family family = SeparableRows::Family(rowsOf(job.family));
    SeparableRows::TileChannels rows;
    rows.channels = job.channels;
    rows.q8 = Samples::quantizeOpacity<-1>(job.opacity);
    const int sdx = job.sourceOffset.x / kTile, sdy = job.sourceOffset.y / kTile;
    const int adx = job.alphaOffset.x / kTile, ady = job.alphaOffset.y / kTile;

    using Reader = DataChannel::TileReadOnly;
    using Writer = DataChannel::TileReadWrite;
    Reader cb[4], cs[4];
    Writer out[4];
    for (int c = 0; c < job.channels; ++c) {
        cb[c] = Reader(job.results[c], -1);
        cs[c] = Reader(job.sources[c], -1);
    }
    for (int c = 0; c < job.channels; ++c) out[c] = Writer(job.results[c], -1, Writer::LazyCheck);
    Reader ab(job.backdropAlpha, -1), as(job.sourceAlpha, -1);
    Writer united(job.unite, -1, Writer::LazyCheck);
    auto closeAll = [&] {
        for (int c = 0; c < job.channels; ++c) {
            out[c].switchTo(-1);
            cb[c].switchTo(-1);
            cs[c].switchTo(-1);
        }
        united.switchTo(-1);
        ab.switchTo(-1);
        as.switchTo(-1);
    };

    const int lastCol = floorTile(clip.right - 1);
    for (int row = floorTile(clip.top); row <= floorTile(clip.bottom - 1); ++row) {
        const int top = std::max(clip.top, row * kTile), bottom = std::min(clip.bottom, row * kTile + kTile);
        // The blocks of this tile row left to the walk: [pendingLeft, pendingRight).
        int pendingLeft = 0, pendingRight = 0;
        auto flush = [&] {
            if (pendingRight > pendingLeft) walk(RectT<int>(pendingLeft, top, pendingRight, bottom));
            pendingLeft = pendingRight = 0;
        };
        auto leave = [&](int left, int right) {
            if (pendingRight != left) {
                flush();
                pendingLeft = left;
            }
            pendingRight = right;
        };
        for (int col = floorTile(clip.left); col <= lastCol; ++col) {
            const int left = std::max(clip.left, col * kTile), right = std::min(clip.right, col * kTile + kTile);
            // Part of a tile across (the ends of the rectangle): the walk's.
            if (right - left != kTile) {
                leave(left, right);
                continue;
            }
            const int t = row * job.backdropAlpha->tilesAcross() + col;
            ab.switchTo(t);
            as.switchTo((row - ady) * job.sourceAlpha->tilesAcross() + (col - adx));
            bool flat = holdsOneValue(ab) || holdsOneValue(as);
            for (int c = 0; c < job.channels && !flat; ++c) {
                cb[c].switchTo(row * job.results[c]->tilesAcross() + col);
                cs[c].switchTo((row - sdy) * job.sources[c]->tilesAcross() + (col - sdx));
                flat = holdsOneValue(cb[c]) || holdsOneValue(cs[c]);
            }
            if (flat) {
                closeAll();
                leave(left, right);
                continue;
            }
            flush();
            const int n = kTile * (bottom - top);
            const std::ptrdiff_t o = std::ptrdiff_t(top & (kTile - 1)) * kTile;
            for (int c = 0; c < job.channels; ++c) {
                out[c].switchTo(row * job.results[c]->tilesAcross() + col);
                rows.cb[c] = tileRow(cb[c], top);
                rows.cs[c] = tileRow(cs[c], top);
                rows.r[c] = out[c].data() ? static_cast<uint8_t*>(out[c].data()) + o : sink();
            }
            rows.ab = tileRow(ab, top);
            rows.as = tileRow(as, top);
            rows.unite = nullptr;
            if (job.unite) {
                united.switchTo(t);
                rows.unite = united.data() ? static_cast<uint8_t*>(united.data()) + o : sink();
            }
            SeparableRows::tileChannels(family, rows, n);
            closeAll();
        }
        flush();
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
