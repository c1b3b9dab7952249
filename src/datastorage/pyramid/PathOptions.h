// The reference paths of the resampling (the affine maps, the nearest-neighbour reductions, the
// halvings and the pyramids' level builds):
// the paths that faster ones replaced, kept so that the tests can compare the two and the
// benchmarks can measure what each saves. Production never changes them. One word holds them
// all; a call reads them where it starts (pyramidPathOptions), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

#include <cstdint>

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it. The comments
// name the switches as "turns X off and on": true is on.
struct alignas(8) PyramidPathOptions {
    // Turns the faster paths off and on (the per-tile column and row tables of axis-aligned maps
    // in the channel forms, the row kernels for one, three and four channels in the plane forms, 2
    // x 2 boxes taken straight from the tiles instead of from a copied block), so that the general
    // paths can serve as their reference. On by default.
    bool fastPaths : 1 = true;
    // Turns the byte-shuffle form of the exact 8-bit bilinear rows off and on (on by default,
    // where the processor has SSSE3); off, those rows take the plain exact form.
    bool shuffledRows : 1 = true;
    // Turns the eight-pixel bilinear runs off and on (on by default, where the processor has
    // AVX2): the rows of opaque inner plane tiles under rotated and sheared maps, and the interior
    // pixels of the tiles mapped pixel by pixel (channel forms, plane tiles at the image border);
    // off, those pixels take the per-pixel loops.
    bool gatheredRows : 1 = true;
    // Turns the sixteen-pixel AVX-512 form of those rows and of the rows of axis-aligned maps
    // (scaledRows) off and on (on by default, where the processor has it); off, they run eight
    // pixels at a time with AVX2.
    bool wideRows : 1 = true;
    // Turns the AVX2 form of the nearest-neighbour offset tables off and on (on by default, where
    // the processor has AVX2); off, the tables are filled pixel by pixel.
    bool vectorOffsets : 1 = true;
    // Turns the AVX-512 form of those tables off and on (on by default, where the processor has
    // it; the AVX2 form must be on too): eight rows at a time instead of four; off, they take the
    // AVX2 form. The same tables either way.
    bool wideOffsets : 1 = true;
    // Turns the AVX-512 gathers of the nearest-neighbour samples through those tables off and on
    // (on by default, where the processor has them): sixteen samples a step; off, sample by sample.
    bool wideGathers : 1 = true;
    // Without AVX-512: eight samples a step by AVX2 gathers (wideGathers on too), or sample by
    // sample (off, the default: the gathers took 1.4-1.8x the time of the plain loop).
    bool avx2Gathers : 1 = false;
    // Turns off and on the nearest-neighbour samples taken straight from the source tiles (on by
    // default; the AVX-512 tables and gathers must be on too): a map that reads other channels
    // than it writes gathers each tile part's samples from the source tiles of its block (at most
    // 4 x 4) without copying the block first; off, the block is copied and the samples gathered
    // from it.
    bool tileTaps : 1 = true;
    // Turns off and on the tables shared by the channels of one nearest-neighbour call over
    // several channels (on by default): each destination tile part's offset table made once for
    // all of them, the tiles over the pool once; off, a call per channel, each making its own.
    bool sharedNearestTables : 1 = true;
    // Turns the fused rows of the map x -> 2x off and on (on by default; the faster paths must be
    // on too): bilinear pixels whose taps lie inside the source, computed from 2 x 2 box rows kept
    // in a small ring straight from the source tiles (HalfBilinear.h); off, they take the paths
    // above.
    bool halfRows : 1 = true;
    // Turns off and on the look at the samples the fused x0.5 rows of a tile read before the rest
    // of the tile's source block, when the block is tested for a single value (on by default);
    // off, the block is looked at from its first tile on. The same answer either way.
    bool coreFirstChecks : 1 = true;
    // Turns the sixteen-pixel (AVX-512) and eight-pixel (AVX2) rows of axis-aligned bilinear maps
    // off and on (on by default, where the processor has either; the faster paths must be on too);
    // off, those rows take the exact integer rows or the four-pixel float rows.
    bool scaledRows : 1 = true;
    // Turns the integer rows of quarter fractions off and on (on by default; the sixteen- and
    // eight-pixel rows must be on too, scaledRows), in both forms (wideRows): 8-bit and
    // 16-bit samples of tiles whose every column fraction, and rows whose fraction, is 0, 1/4, 1/2
    // or 3/4 (maps by 2, shifted by whole or half pixels, flipped) take integer sums in quarters,
    // ((4 - fv)(gu a + fu b) + fv (gu c + fu d) + 8) >> 4, the bits of the float rows; off, they
    // take the float rows.
    bool quarterRows : 1 = true;
    // Turns the alpha-weighted bilinear rows off and on (on by default, where the processor has
    // AVX-512 or AVX2; the faster paths must be on too, and for axis-aligned maps the scaled
    // rows): the interior pixels of plane tiles whose source alpha is not opaque, sixteen pixels a
    // step with AVX-512 and eight with AVX2 (wideRows), bilinear and bicubic; off, they take
    // the per-pixel loop.
    bool weightedRows : 1 = true;
    // Turns the paired form of the alpha-weighted rows of axis-aligned maps off and on (on by
    // default, where the processor has AVX-512, or AVX2 and FMA (eight pixels a step); the weighted
    // rows must be on too): one to four colour channels, two destination rows per pass where they
    // read the same source rows, the integer alpha weights by an exact reciprocal, and whole
    // destination tiles of one value per channel written without their copy; off, those rows take
    // the form before.
    bool weightedRowPairs : 1 = true;
    // Turns off and on the narrow taps of the sixteen- and eight-column rows (on by default): where
    // every group's taps lie within 16 (8) samples, one conversion of 16 (8) samples and one
    // permutation per tap row; off, two conversions and a two-register permutation (two
    // permutations and a blend), the path before. The same taps.
    bool narrowTaps : 1 = true;
    // Turns the row-by-row box reductions off and on (on by default): the doBoxed forms with alpha
    // weights and the interleaved means of the bicubic forms, each row's alpha weights and
    // weighted samples computed eight at a time where the processor has AVX2, then summed box by
    // box in the same order; off, they take the sample-by-sample loops.
    bool boxedRows : 1 = true;
    // Turns the whole-tile opens of opaque bilinear plane tiles off and on (on by default): a tile
    // whose every pixel the stepped rows write is opened without copying the shared tile first;
    // off, it is copied as other tiles are.
    bool opaqueWholeTiles : 1 = true;
    // Turns the shelf of part buffers off and on (on by default): the buffers and tables of a
    // call's parts kept for the next call of the same kind; off, every call makes its own.
    bool keptPartBuffers : 1 = true;
    // Turns the paired-row 2 x 2 box means of the bicubic forms off and on (on by default; the
    // row-by-row box reductions must be on too): the alpha-weighted interleaved means of up to
    // four channels, sixteen a step from two source rows at once where the processor has AVX-512,
    // and the plain means of one channel through the box-halving rows; off, they take the row-by-
    // row forms.
    bool pairedBoxes : 1 = true;
    // Turns the windowed taps of the alpha-weighted bicubic rows off and on (on by default): under
    // axis-aligned maps, a step whose sixteen pixels read one block row span of at most 32 samples
    // takes its taps by permutes from float rows of the reduced block and its alpha weights, made
    // once per tile (float samples under other maps read those rows two taps per gathered
    // element); off, every tap is gathered from the interleaved block.
    bool windowedTaps : 1 = true;
    // Turns off and on the skip of the rows that the sixteen-pixel rows of an axis-aligned channel
    // map wrote whole (on by default): the inner rows of a tile without edge columns; off, the
    // per-row loop after those rows visits them too, and leaves them as they are.
    bool skipWrittenRows : 1 = true;
    // Turns off and on the kept columns of the stepped rows of opaque plane tiles under axis-
    // aligned maps (on by default): stepped once per tile column and kept for the tiles below;
    // off, every tile steps its own. The same columns either way.
    bool keptStepColumns : 1 = true;
    // Turns off and on the sixteen-pixel rows of plane tiles at the image border under axis-
    // aligned maps, without alpha in the source or the destination (on by default; the scaled rows
    // must be on too, scaledRows): the pixels whose taps all lie inside the source take the
    // rows of the channel form; off, they take the exact integer rows and the per-pixel loop.
    bool edgeScaledRows : 1 = true;
    // Turns off and on the fill of a bilinear or nearest plane map's destination colour channels
    // in its parts (on by default; a destination without alpha, other than the source): each part
    // fills its own tiles of the rectangle before it maps them; off, the whole rectangle is filled
    // on the caller first.
    bool fillInParts : 1 = true;
    // Turns off and on the last parts by channel of bilinear and nearest plane maps of opaque
    // colour into a plane without alpha (on by default; several threads, calls of few tile parts):
    // the first tiles, handed out last, in parts of one colour channel each; off, each part maps
    // every colour channel of its tiles.
    bool channelParts : 1 = true;
    // Turns off and on the sixteen-pixel (AVX-512) and eight-pixel (AVX2) bicubic rows of opaque
    // plane pieces under rotated, sheared and scaled maps (on by default, where the processor has
    // either; one, three or four colour channels): the pixels whose sixteen taps lie inside the
    // block, on the stepped grid's coordinates; off, every pixel takes the per-pixel loop.
    bool cubicSteppedRows : 1 = true;
    // Turns off and on the fill in the parts of the tiles the fused x0.5 rows of a plane map write
    // whole (on by default; with the fill in the parts): off, every tile of those parts is filled
    // before it is mapped, as before.
    bool unfilledHalfTiles : 1 = true;
    // Turns off and on the fill of only the pixels outside the fused x0.5 rows' part of the other
    // tiles that reach into it (on by default; with the fill in the parts): off, such a tile is
    // filled whole before it is mapped, as before.
    bool halfRemainderFills : 1 = true;
    // Turns off and on the table cells of plane tiles under axis-aligned maps whose weighted or
    // border rows have column and row tables (on by default): the pixels those rows leave to the
    // per-pixel loop take the tables' source points, cells and fractions; off, each is mapped
    // again. The same cells either way.
    bool tableCells : 1 = true;
    // Turns off and on the plane rows' states kept with the parts' buffers (on by default): the
    // taps, weights and sums the rows keep per channel, reset before each tile; off, each part
    // makes its own.
    bool keptRowStates : 1 = true;
    // Turns off and on the masked copies of the source blocks of channel tiles and of the colour
    // and alpha blocks of nearest and bilinear plane tiles (on by default, where the processor has
    // AVX-512BW): each tile part's rows by 64-byte and masked moves; off, the blocks are copied by
    // getData. The same samples either way.
    bool maskedBlocks : 1 = true;
    // Turns off and on the column and row tables of axis-aligned bilinear and bicubic channel maps
    // shared by the parts of a call (on by default): each made once per tile column and tile row
    // by the first part that needs it; off, every part buffer makes its own.
    bool sharedAxisTables : 1 = true;
    // Turns off and on the tile-keyed tables of the part buffers kept for a later call dropped by
    // the first part of that call that takes them (on by default); off, the caller drops them when
    // its call ends (the path before).
    bool tablesDroppedInParts : 1 = true;
    // The byte-shuffle gathers of the nearest-neighbour rows (where the processor has SSSE3);
    // false: every sample copied on its own.
    bool nearestShuffles : 1 = true;
    // The nearest-neighbour rows fetch the source rows of the next destination tile ahead; false:
    // the reads before.
    bool nearestFetchAhead : 1 = true;
    // A call makes the column runs and row pieces once per tile column; false: every destination
    // tile builds its own again (the path before).
    bool nearestColumnPlans : 1 = true;
    // The rows of 8-, 16- and 32-bit samples gathered by AVX-512 permutes of up to 64 destination
    // bytes (where the processor has AVX-512 BW, and VBMI for 8-bit samples); false: by the
    // 16-byte shuffles.
    bool nearestWideGathers : 1 = true;
    // Two runs' columns that fit one register share a permute of 8-bit samples; false: each
    // permute keeps to one run's columns (two permutes and two stores).
    bool nearestPairedRuns : 1 = true;
    // The permute rows that read one source tile row go through one loop (spans, where the source
    // rectangle is at least as high as the destination rectangle); false: one destination row per
    // call, each looking again at its source row, its readers and its fetches ahead.
    bool nearestSpanRows : 1 = true;
    // The last rows of a span fetch the first rows of the next one (the next source tile row's, or
    // the part's next tile's); false: the form before.
    bool nearestSpanFetches : 1 = true;
    // Nearest calls keep their column and row tables for the next call; false: every call makes
    // its own (the path before the kept plans).
    bool nearestKeptPlans : 1 = true;
    // The span rows of 16- and 32-bit reductions ask for the destination rows ahead; false: they
    // do not (the path before).
    bool nearestWriteFetches : 1 = true;
    // Whole destination tiles of 16- and 32-bit reductions into 16 MiB of destination samples or
    // more written by non-temporal stores; false: by ordinary stores (the path before).
    bool nearestStreamedTiles : 1 = true;

    // Pyramids rebuild the stale tiles of several levels below the one asked for block by block,
    // each block of tiles through every level while its samples are in the caches; false: one
    // whole level after the other. The same bits either way.
    bool blockBuilds : 1 = true;
    // The level builds by 2x2 means (data pyramids and scaled pyramids) read their source channel
    // under a read scope where nothing writes it meanwhile, give back the tiles their writers
    // replace in batches, split levels of few tile rows into runs of tiles, and, for sources
    // larger than the caches, fetch the source tiles of each part's next tile while it builds the
    // one before; false: the builds before. The same bits either way.
    bool streamedBuilds : 1 = true;
    // BoxHalving::halveTile fetches the next tile's sources ahead; false: the reads before.
    bool boxFetchAhead : 1 = true;
    // BoxHalving::halveTile runs the rows of halveRowsWide where the processor has them; false:
    // the SSE2 rows.
    bool boxWideRows : 1 = true;
    // A whole-width part of the bilinear map x -> 2x (HalfBilinear) fetches the source rows of the
    // next destination tile to its right while it reads its own; false: the reads before.
    bool halfFetchAhead : 1 = true;
    // The whole tiles of HalfBilinear calls into large float channels take streamed stores
    // (HalfBilinear::streamsInto); false: the ordinary stores.
    bool halfStreamedTiles : 1 = true;
    // HalfBilinear's parts of tiles that the whole-tile rows do not take (a part narrower than
    // the tile or reading fewer than three source tile columns) run AVX2 rows where the processor
    // has AVX2 but not AVX-512 (or the row form is at most AVX2); false: the plain rows there (the
    // path before). The same bits either way.
    bool halfPartRows : 1 = true;
    // The fused rows of the map x -> 2x also take the last destination column of an even source
    // width and the last row of an even height (their outer taps the source's last box again,
    // as the general paths clamp them; a finite fill); false: those pixels take the general
    // paths (the path before). The same bits either way.
    bool halfEdgeRows : 1 = true;
    // HalfBilinear's whole-tile AVX2 rows with their loops over a box row's registers unrolled
    // (the box rows kept in registers); false: the loops (the path before). The same bits.
    bool halfUnrolledRows : 1 = true;
    // HalfBilinear's rows: 0 the widest the processor has, 1 at most AVX2 (the whole-tile rows;
    // other parts the AVX2 part rows, or plain with halfPartRows off), 2 the plain rows (the same arithmetic per sample) on every processor
    // and sample size (HalfBilinear::RowForm).
    unsigned halfRowForm : 2 = 0;
    // The widest form BicubicRows::products() and sumProducts() take: 0 plain, 1 SSE2, 2 AVX2,
    // 3 AVX-512 (a form the processor lacks gives the widest it has).
    unsigned bicubicWidestForm : 2 = 3;
};
static_assert(sizeof(PyramidPathOptions) == 8, "the options are one word");

// The sizes from which some calls change their stores or fetches, each as the log2 of a number
// of bytes of samples (0: every size). Production never changes them; the tests move them to
// reach those paths with small images, or out of reach. Read where a call starts.
struct alignas(8) PyramidSizeOptions {
    // Destination float channels from 2^halfStreamFrom bytes take HalfBilinear's streamed
    // stores: from 16 MiB (16 Mpx x0.5) they were about a tenth faster.
    uint8_t halfStreamFrom = 24;
    // Sources from 2^reductionFetchFrom bytes are fetched ahead by the reductions by two
    // (BoxHalving::fetchesAhead): 8 MiB, unlikely to be in the caches already.
    uint8_t reductionFetchFrom = 23;
    // Nearest-neighbour reductions into 2^nearestStreamFrom bytes of destination samples or
    // more write their whole 16- and 32-bit tiles by non-temporal stores (16 MiB).
    uint8_t nearestStreamFrom = 24;
    // A reduction counts each thread it takes as costing the time of moving reductionThreadKiB
    // KiB of samples (BoxHalving::reductionThreads): 256 KiB, about 8 us.
    uint16_t reductionThreadKiB = 256;

    // The size a field names, in bytes.
    static constexpr int64_t bytes(uint8_t log2) { return log2 == 0 ? 0 : int64_t(1) << (log2 & 63); }
};

// The options in force: pyramidPathOptions() reads them; pyramidPathOptions.set and pyramidPathOptions.change replace
// them.
extern PathOptionsWord<PyramidPathOptions> pyramidPathOptions;
// The sizes in force: pyramidSizeOptions() reads them; set and change replace them.
extern PathOptionsWord<PyramidSizeOptions> pyramidSizeOptions;

}  // namespace Nemro::DataStorage
