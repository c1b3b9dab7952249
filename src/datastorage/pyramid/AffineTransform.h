// Affine resampling of channels and pixel planes with nearest-neighbour, bilinear and bicubic
// (Keys, a = -0.75) kernels.
//
// The map takes destination coordinates to source coordinates (it is never inverted here):
// destination pixel (x, y) is sampled at the image of its centre (x + 0.5, y + 0.5); source
// pixel (i, j) covers [i, i + 1) x [j, j + 1). Only the destination rectangle (clipped to the
// destination) is written; pixels that no source pixel reaches get the fill value (channel
// forms, and plane forms without destination alpha) or stay transparent (plane forms with
// destination alpha). Strong reductions (a destination step of two or more source pixels) first
// average the source over whole-pixel boxes (bilinear and bicubic), and pixels whose footprint
// straddles the source's border are blended by their coverage.
//
// The plane forms resample the colour channels (ids 1 to 12) and Alpha; the destination holds
// every colour channel of the source with the same sample type, and its other channels are not
// touched. `fill` is null (the full value) or one value per colour channel of the source in
// increasing id order, used only when the destination has no alpha.
//
// The result is false only when the progress object's stop flag was found set after a computed
// tile (the destination then holds a partial result); long work reads it after every tile.
#pragma once

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"

namespace Nemro::DataStorage {

// The source rectangle that the pixels of `r` can reach: the mapped corners spanned, left and
// top truncated toward zero, right and bottom truncated plus one. No kernel margin. A map with
// non-finite values gives an empty rectangle.
RectT<int> nearestTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m);
inline RectT<int> bilinearTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m)
{
    return nearestTransformBounds(r, m);
}
inline RectT<int> bicubicTransformBounds(const RectT<int>& r, const tAffineTransform<double>& m)
{
    return nearestTransformBounds(r, m);
}

// T is unsigned char, unsigned short or float, the sample type of every channel used.
template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, T fill);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool nearestTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, const T* fill);

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                       const tAffineTransform<double>& m, ProgressData* progress, T fill);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bilinearTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                       ProgressData* progress, const T* fill);

// `clamp` limits float results to 0..1 (8-bit and 16-bit results are always limited to their
// range); the plane form always limits float results.
template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, T fill, bool clamp);
template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bicubicTransform(const S& src, D& dst, const RectT<int>& rect, const tAffineTransform<double>& m,
                      ProgressData* progress, const T* fill);

// Box pre-reductions of one source block of width x height samples, in place. Integer samples
// are summed in 64 bits, so no box size wraps.
namespace ns_bilinearTransform {
// Plain means, written in compact rows of ceil(width / bx) boxes; partial boxes at the right and
// bottom are divided by their own sample counts (integer division truncates).
template <typename T, typename Acc>
void doBoxed(int bx, int by, int width, int height, T* data, std::vector<Acc>& sums);
// Alpha-weighted means of a colour block (alpha: the unreduced alpha block), rounded for
// integer samples; boxes of no weight keep the plain sum.
template <typename T>
void doBoxed(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
             std::vector<float>& alphaSums);
}  // namespace ns_bilinearTransform

namespace ns_bicubicTransform {
// As above, but every one of `stride` interleaved channels is reduced and box (i, j) is written
// at position (i, j) of the unreduced block (row stride width x stride).
template <typename T, typename Acc>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride);
template <typename T>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
             std::vector<float>& weightSums, int stride);
}  // namespace ns_bicubicTransform

// For tests: turns the faster paths off and on (the per-tile column and row tables of axis-aligned
// maps in the channel forms, the row kernels for one, three and four channels in the plane forms,
// 2 x 2 boxes taken straight from the tiles instead of from a copied block), so that the general
// paths can serve as their reference. On by default.
namespace ns_affineTesting {
void setFastPaths(bool on);
// Turns the byte-shuffle form of the exact 8-bit bilinear rows off and on (on by default, where
// the processor has SSSE3); off, those rows take the plain exact form.
void setShuffledRows(bool on);
// Turns the eight-pixel bilinear runs off and on (on by default, where the processor has AVX2):
// the rows of opaque inner plane tiles under rotated and sheared maps, and the interior pixels of
// the tiles mapped pixel by pixel (channel forms, plane tiles at the image border); off, those
// pixels take the per-pixel loops.
void setGatheredRows(bool on);
// Turns the sixteen-pixel AVX-512 form of those rows and of the rows of axis-aligned maps
// (setScaledRows) off and on (on by default, where the processor has it); off, they run eight
// pixels at a time with AVX2.
void setWideRows(bool on);
// Turns the AVX2 form of the nearest-neighbour offset tables off and on (on by default, where the
// processor has AVX2); off, the tables are filled pixel by pixel.
void setVectorOffsets(bool on);
// Turns the AVX-512 form of those tables off and on (on by default, where the processor has
// it; the AVX2 form must be on too): eight rows at a time instead of four; off, they take the
// AVX2 form. The same tables either way.
void setWideOffsets(bool on);
// Turns the AVX-512 gathers of the nearest-neighbour samples through those tables off and on
// (on by default, where the processor has them): sixteen samples a step; off, sample by sample.
void setWideGathers(bool on);
// Turns off and on the nearest-neighbour samples taken straight from the source tiles (on by
// default; the AVX-512 tables and gathers must be on too): a map that reads other channels than
// it writes gathers each tile part's samples from the source tiles of its block (at most 4 x 4)
// without copying the block first; off, the block is copied and the samples gathered from it.
void setTileTaps(bool on);
// Turns the fused rows of the map x -> 2x off and on (on by default; the faster paths must be on
// too): bilinear pixels whose taps lie inside the source, computed from 2 x 2 box rows kept in a
// small ring straight from the source tiles (HalfBilinear.h); off, they take the paths above.
void setHalfRows(bool on);
// Turns off and on the look at the samples the fused x0.5 rows of a tile read before the rest of
// the tile's source block, when the block is tested for a single value (on by default); off, the
// block is looked at from its first tile on. The same answer either way.
void setCoreFirstChecks(bool on);
// Turns the sixteen-pixel (AVX-512) and eight-pixel (AVX2) rows of axis-aligned bilinear maps off
// and on (on by default, where the processor has either; the faster paths must be on too); off,
// those rows take the exact integer rows or the four-pixel float rows.
void setScaledRows(bool on);
// Turns the integer rows of quarter fractions off and on (on by default; the sixteen- and
// eight-pixel rows must be on too, setScaledRows), in both forms (setWideRows): 8-bit and 16-bit samples of tiles whose every column fraction, and rows whose
// fraction, is 0, 1/4, 1/2 or 3/4 (maps by 2, shifted by whole or half pixels, flipped) take
// integer sums in quarters, ((4 - fv)(gu a + fu b) + fv (gu c + fu d) + 8) >> 4, the bits of the
// float rows; off, they take the float rows.
void setQuarterRows(bool on);
// Whether those integer rows give the bits of the float rows for every 8-bit pair of first-row
// taps with sampled second-row pairs and for drawn 16-bit quadruples, at every quarter fraction
// in the sixteen- and eight-column forms the processor has (true without AVX2).
bool quarterRowsMatchFloatRows();
// Turns the alpha-weighted bilinear rows off and on (on by default, where the processor has
// AVX-512 or AVX2; the faster paths must be on too, and for axis-aligned maps the scaled rows):
// the interior pixels of plane tiles whose source alpha is not opaque, sixteen pixels a step with
// AVX-512 and eight with AVX2 (setWideRows), bilinear and bicubic; off, they take the per-pixel
// loop.
void setWeightedRows(bool on);
// Turns the paired form of the alpha-weighted rows of axis-aligned maps off and on (on by default,
// where the processor has AVX-512; the weighted rows must be on too): one to four colour channels,
// two destination rows per pass where they read the same source rows, the integer alpha weights
// by an exact reciprocal, and whole destination tiles of one value per channel written without
// their copy; off, those rows take the form before.
void setWeightedRowPairs(bool on);
// Whether the reciprocal form of the integer alpha weights of those rows gives the bits of the
// division a / full for every 8-bit and 16-bit sample value (true without AVX-512).
bool reciprocalAlphaWeightsExact();
// Turns off and on the narrow taps of the sixteen-column rows (on by default): where every
// group's taps lie within 16 samples, one conversion of 16 samples and one permutation per tap
// row; off, two conversions and a two-register permutation, the path before. The same taps.
void setNarrowTaps(bool on);
// Turns the row-by-row box reductions off and on (on by default): the doBoxed forms with alpha
// weights and the interleaved means of the bicubic forms, each row's alpha weights and weighted
// samples computed eight at a time where the processor has AVX2, then summed box by box in the
// same order; off, they take the sample-by-sample loops.
void setBoxedRows(bool on);
// Turns the whole-tile opens of opaque bilinear plane tiles off and on (on by default): a tile
// whose every pixel the stepped rows write is opened without copying the shared tile first; off,
// it is copied as other tiles are.
void setOpaqueWholeTiles(bool on);
// Turns the shelf of part buffers off and on (on by default): the buffers and tables of a call's
// parts kept for the next call of the same kind; off, every call makes its own.
void setKeptPartBuffers(bool on);
// Turns the paired-row 2 x 2 box means of the bicubic forms off and on (on by default; the
// row-by-row box reductions must be on too): the alpha-weighted interleaved means of up to four
// channels, sixteen a step from two source rows at once where the processor has AVX-512, and the
// plain means of one channel through the box-halving rows; off, they take the row-by-row forms.
void setPairedBoxes(bool on);
// Turns the windowed taps of the alpha-weighted bicubic rows off and on (on by default): under
// axis-aligned maps, a step whose sixteen pixels read one block row span of at most 32 samples
// takes its taps by permutes from float rows of the reduced block and its alpha weights, made
// once per tile (float samples under other maps read those rows two taps per gathered element);
// off, every tap is gathered from the interleaved block.
void setWindowedTaps(bool on);
// Turns off and on the skip of the rows that the sixteen-pixel rows of an axis-aligned channel map
// wrote whole (on by default): the inner rows of a tile without edge columns; off, the per-row
// loop after those rows visits them too, and leaves them as they are.
void setSkipWrittenRows(bool on);
// Turns off and on the masked copies of the source blocks of channel tiles and of the colour and
// alpha blocks of nearest and bilinear plane tiles (on by default, where the processor has
// AVX-512BW): each tile part's rows by 64-byte and masked moves; off, the blocks are copied by
// getData. The same samples either way.
void setMaskedBlocks(bool on);
// Turns off and on the column and row tables of axis-aligned bilinear and bicubic channel maps
// shared by the parts of a call (on by default): each made once per tile column and tile row by
// the first part that needs it; off, every part buffer makes its own.
void setSharedAxisTables(bool on);
// Turns off and on the tile-keyed tables of the part buffers kept for a later call dropped by the
// first part of that call that takes them (on by default); off, the caller drops them when its
// call ends (the path before).
void setTablesDroppedInParts(bool on);
// Turns off and on the kept columns of the stepped rows of opaque plane tiles under axis-aligned
// maps (on by default): stepped once per tile column and kept for the tiles below; off, every tile
// steps its own. The same columns either way.
void setKeptStepColumns(bool on);
// Turns off and on the sixteen-pixel rows of plane tiles at the image border under axis-aligned
// maps, without alpha in the source or the destination (on by default; the scaled rows must be
// on too, setScaledRows): the pixels whose taps all lie inside the source take the rows of the
// channel form; off, they take the exact integer rows and the per-pixel loop.
void setEdgeScaledRows(bool on);
// Turns off and on the fill of a bilinear or nearest plane map's destination colour channels in
// its parts (on by default; a destination without alpha, other than the source): each part fills
// its own tiles of the rectangle before it maps them; off, the whole rectangle is filled on the
// caller first.
void setFillInParts(bool on);
// Turns off and on the last parts by channel of bilinear and nearest plane maps of opaque colour
// into a plane without alpha (on by default; several threads, calls of few tile parts): the first
// tiles, handed out last, in parts of one colour channel each; off, each part maps every colour
// channel of its tiles.
void setChannelParts(bool on);
// Turns off and on the fill in the parts of the tiles the fused x0.5 rows of a plane map write
// whole (on by default; with the fill in the parts): off, every tile of those parts is filled
// before it is mapped, as before.
void setUnfilledHalfTiles(bool on);
// Turns off and on the fill of only the pixels outside the fused x0.5 rows' part of the other
// tiles that reach into it (on by default; with the fill in the parts): off, such a tile is filled
// whole before it is mapped, as before.
void setHalfRemainderFills(bool on);
// Turns off and on the table cells of plane tiles under axis-aligned maps whose weighted or border
// rows have column and row tables (on by default): the pixels those rows leave to the per-pixel
// loop take the tables' source points, cells and fractions; off, each is mapped again. The same
// cells either way.
void setTableCells(bool on);
// Turns off and on the plane rows' states kept with the parts' buffers (on by default): the taps,
// weights and sums the rows keep per channel, reset before each tile; off, each part makes its own.
void setKeptRowStates(bool on);
}

}  // namespace Nemro::DataStorage
