// The reduced raw readers of DNG thumbnails: the stored samples are read strip by strip or tile by
// tile and every block of sensor sites (two columns by two rows; four by two for the four-by-four
// mosaics) becomes one pixel of a plane half as wide and half as high (a quarter as wide for
// four-by-four mosaics), without demosaicing. A four-by-four block reads the first two columns of
// both rows. Staggered strips (CFALayout 2) of four-by-four and six-by-six mosaics read a block
// from its first row alone: the four sites from its first column on, every sample of each; the
// window of a row's last pixel may reach past the active area, and a site past the stored row is
// left out. Each colour of a result pixel is
// the value of the last site of the block that carries it (nothing is averaged, no neighbour is
// consulted: a colour the block lacks, as some two-by-two blocks of six-by-six mosaics do, is 0);
// the planes keep the file's raw range less the per-row and per-column black-level deltas.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/dng/DngFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace DngReducedLocal {

template <typename T>
constexpr bool isFloatSample = !std::is_same_v<T, unsigned char> && !std::is_same_v<T, unsigned short>;

inline float decode(float16 v) { return ToFloat(v); }
inline float decode(float24 v) { return ToFloat(v); }
inline float decode(float v) { return v; }

// One stored sample less the black-level delta of its site: floats in single precision, clamped
// at +0 (not-a-number stays); integers clamped to 0..65535.
template <typename T, typename U>
inline U sampleValue(const T& x, int black, float blackF)
{
    if constexpr (std::is_same_v<U, float>) {
        const float v = decode(x) - blackF;
        return 0.0f > v ? 0.0f : v;
    } else {
        const int i = int(x) - black;
        return U(i < 0 ? 0 : i > 65535 ? 65535 : i);
    }
}

// Where the samples of one traversal live: `base` is the buffer's first site, `rowStride` the
// samples between buffer rows; buffer site (r, c) has the active coordinates (c - col0, r - row0).
// Active columns from colEnd on lie past the buffer's rows.
template <typename T>
struct SiteView {
    const T* base;
    size_t rowStride;
    unsigned spp;
    int64_t col0, row0;
    int64_t colEnd;
    const T* at(int64_t ax, int64_t ay) const
    {
        return base + size_t(ay + row0) * rowStride + size_t(ax + col0) * spp;
    }
};

}  // namespace DngReducedLocal

template <typename T, typename U, int N, typename SC, int F>
void DngFileStruct::ReadReducedImage(DataStorage::PixelPlane& out, DataStorage::ChannelSet channels,
                                     DataStorage::ProgressData* progress)
{
    using namespace DngReducedLocal;
    static_assert(isFloatSample<T> == std::is_same_v<U, float>, "float samples give float planes");
    constexpr bool sixBySix = std::is_same_v<SC, SensorColor6x6>;
    constexpr bool mosaic = !std::is_same_v<SC, SensorColor3> && !std::is_same_v<SC, SensorColor4>;

    // A mosaic whose pattern is shorter than its layout reads cannot be read.
    if constexpr (mosaic) {
        if (CFAPattern.size() < (sixBySix ? 36 : 16)) throw FileFormatError(FormatText("Damaged file!"));
    }
    const SC layout(CFAPattern);

    const bool packing = MosaicEXR;
    const uint32_t W = packing ? Width() >> 1 : Width();
    const uint32_t TW = packing ? TileWidth >> 1 : TileWidth;
    const uint32_t IW = packing ? ImageWidth >> 1 : ImageWidth;
    const uint32_t left = packing ? MarginLeft >> 1 : MarginLeft;
    const unsigned S = packing ? 2u : SamplesPerPixel;
    const uint32_t H = Height(), TL = TileLength, IL = ImageLength, top = MarginTop;
    // The column deltas count sensor columns under the packing (two per stored pixel).
    const unsigned deltaStep = packing ? 2u : 1u;
    const bool tiled = TW != 0 && TL != 0;

    const uint32_t RW = TW ? (W % TW) / F + (W / TW) * (TW / F) : W / F;
    const uint32_t RH = (TL & 1u) ? ((H % TL) >> 1) + (H / TL) * (TL >> 1) : H >> 1;

    constexpr int planeType = std::is_same_v<U, float> ? -3 : -2;
    DataStorage::PixelPlane fresh(channels, planeType, Detail::SizeT<int>(int(RW), int(RH)));
    // The pixels are handed over as N values of the plane's type: a channel set of another size
    // (a file whose samples do not match its colour planes) is refused.
    if (fresh.channelSet(DataStorage::FilterColor).count() != N || S == 0)
        throw FileFormatError(FormatText("Damaged file!"));
    out.swap(fresh);
    const DataStorage::PixelFormat format = out.pixelFormat(DataStorage::FilterColor);
    StripIndex = 0;
    ProgressHelper helper(progress);

    // Samples of a site that the block rule stores: all of them from three on, else the first.
    const unsigned used = S >= 3 ? S : 1u;
    // Staggered strips of four-by-four and six-by-six mosaics: a block is the four sites of its
    // first row, every sample of each; the second row only keeps the strips' pace. Otherwise (and
    // for the two-column mosaics, whose staggered strips would lose a colour in every pixel) a block
    // is the first two columns of both rows.
    const bool staggeredRow = (F == 4 || sixBySix) && !tiled && CFALayout == 2;
    const int blockRows = staggeredRow ? 1 : 2;
    const int readColumns = staggeredRow ? 4 : 2;
    const unsigned stored = staggeredRow ? S : used;

    // Fills one result pixel from the block whose first site has the active coordinates (x0, y0).
    auto fill = [&](PIXEL<N, U>& pixel, const SiteView<T>& view, int64_t x0, int64_t y0) {
        for (int k = 0; k < N; ++k) pixel.v[k] = U(0);
        for (int dy = 0; dy < blockRows; ++dy) {
            const int64_t ay = y0 + dy;
            const int rowDelta = BlackLevelDeltaV[size_t(ay)];
            for (int dx = 0; dx < readColumns; ++dx) {
                const int64_t ax = x0 + dx;
                if (ax >= view.colEnd) break;
                const int black = rowDelta + BlackLevelDeltaH[size_t(ax) * deltaStep];
                const float blackF = float(black);
                const T* site = view.at(ax, ay);
                for (unsigned s = 0; s < stored; ++s) {
                    const unsigned k = layout(unsigned(ax), unsigned(ay), static_cast<unsigned char>(s));
                    // A plane the pixel does not have takes nothing.
                    if (k >= unsigned(N)) continue;
                    pixel.v[k] = sampleValue<T, U>(site[s], black, blackF);
                }
            }
        }
    };

    // Uncompressed rows of packed samples start on a byte each: when a row's bits are not a whole
    // number of bytes every row is sought to and read by a fresh codec, as the full-size reader does.
    const uint64_t rowSamples = uint64_t(S) * IW;
    const bool packedRows = !tiled && packedDepth() && (rowSamples * BitsPerSample) % 8 != 0;
    const uint64_t rowBytes = (rowSamples * BitsPerSample + 7) / 8;
    uint64_t stripStart = 0;
    // One strip row or one tile; false when it cannot be sought to or comes back short.
    auto readStep = [&](T* into, uint64_t count) {
        if (packedRows && StripRow == RowsPerStrip && StripIndex < StripOffsets.size())
            stripStart = StripOffsets[StripIndex];
        if (!nextUnit()) return false;
        if (packedRows) {
            if (!Seek(stripStart + uint64_t(StripRow) * rowBytes)) return false;
            SetCodec();
        }
        const int got = ReadDecoded(into, unsigned(count));
        ++StripRow;
        return got >= 0 && uint64_t(got) == count;
    };

    if (tiled) {
        helper.setEstimate(int(std::min<uint64_t>((uint64_t(IL / TL) + 1) * (uint64_t(IW / TW) + 1),
                                                  uint64_t(std::numeric_limits<int>::max()))));
        const uint64_t tileSamples = uint64_t(TL) * TW * S;
        std::vector<T> tile(static_cast<size_t>(tileSamples));
        std::vector<PIXEL<N, U>> block(size_t(TL >> 1) * size_t(TW / F) + 1);
        uint64_t Y = 0;
        for (uint64_t ty = 0; ty < IL; ty += TL) {
            const bool above = ty + TL <= top;
            const uint64_t sy = ty < top ? top - ty : 0;
            const uint64_t ny = above ? 0 : (TL - sy) >> 1;
            const uint64_t y0 = Y, y1 = std::max(y0, std::min<uint64_t>(Y + ny, RH));
            uint64_t X = 0;
            for (uint64_t tx = 0; tx < IW; tx += TW) {
                if (!readStep(tile.data(), tileSamples)) throw FileFormatError(FormatText("Read error!"));
                if (above || tx + TW <= left) {
                    helper.NextStep();
                    continue;
                }
                const uint64_t sx = tx < left ? left - tx : 0;
                const uint64_t nx = (TW - sx) / F;
                const uint64_t x0 = X, x1 = std::max(x0, std::min<uint64_t>(X + nx, RW));
                X += nx;
                SiteView<T> view{tile.data(),
                                 size_t(TW) * S,
                                 S,
                                 int64_t(left) - int64_t(tx),
                                 int64_t(top) - int64_t(ty),
                                 int64_t(tx + TW) - int64_t(left)};
                const uint64_t w = x1 - x0;
                for (uint64_t yy = 0; yy < y1 - y0; ++yy)
                    for (uint64_t xx = 0; xx < w; ++xx)
                        fill(block[size_t(yy * w + xx)], view, int64_t(tx + sx + F * xx) - int64_t(left),
                             int64_t(ty + sy + 2 * yy) - int64_t(top));
                if (w && y1 > y0)
                    DataStorage::setData(out, Detail::RectT<int>(int(x0), int(y0), int(x1), int(y1)), block.data(),
                                         unsigned(w * sizeof(PIXEL<N, U>)), format);
                helper.NextStep();
            }
            Y += ny;
        }
        return;
    }

    // Strips: rows pair globally, whatever the strips' boundaries.
    helper.setEstimate(int(RH));
    std::vector<T> rows(size_t(rowSamples) * 2 + 1);
    std::vector<PIXEL<N, U>> line(size_t(RW) + 1);
    // A strip that cannot be read is a read error, as a tile is.
    auto readRow = [&](T* into) {
        if (!readStep(into, rowSamples)) throw FileFormatError(FormatText("Read error!"));
    };
    for (uint32_t i = 0; i < top; ++i) readRow(rows.data());
    for (uint32_t y = 0; y < RH; ++y) {
        readRow(rows.data());
        if (!staggeredRow) readRow(rows.data() + size_t(rowSamples));
        const SiteView<T> view{rows.data(), size_t(rowSamples), S, int64_t(left), -int64_t(2) * y,
                               int64_t(IW) - int64_t(left)};
        for (uint32_t x = 0; x < RW; ++x) fill(line[x], view, int64_t(F) * x, int64_t(2) * y);
        DataStorage::setData(out, Detail::RectT<int>(0, int(y), int(RW), int(y) + 1), line.data(),
                             unsigned(size_t(RW) * sizeof(PIXEL<N, U>)), format);
        if (staggeredRow) readRow(rows.data());
        helper.NextStep();
    }
}

uint32_t DngFileStruct::ReducedFactor() const
{
    if (MosaicEXR) return 4;
    if (CFALayout != 2) return 2;
    if (SamplesPerPixel == 2) return 4;
    if (SamplesPerPixel == 3 || SamplesPerPixel == 4 || FourColor || Mosaic6x6 || NoColorMatrix) return 2;
    return SampleFormat == 3 ? 2 : 4;
}

template <typename T, typename U>
void DngFileStruct::dispatchReduced(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    const DataStorage::ChannelSet channels = DngRawChannels(*this);
    switch (SamplesPerPixel) {
    case 2:
        if (CFALayout == 2)
            ReadReducedImage<T, U, 3, SensorColor2, 4>(plane, channels, progress);
        else
            ReadReducedImage<T, U, 3, SensorColor, 2>(plane, channels, progress);
        return;
    case 3: ReadReducedImage<T, U, 3, SensorColor3, 2>(plane, channels, progress); return;
    case 4: ReadReducedImage<T, U, 4, SensorColor4, 2>(plane, channels, progress); return;
    default: break;
    }
    if (FourColor)
        ReadReducedImage<T, U, 4, SensorColor, 2>(plane, channels, progress);
    else if (Mosaic6x6)
        ReadReducedImage<T, U, 3, SensorColor6x6, 2>(plane, channels, progress);
    else if (NoColorMatrix)
        ReadReducedImage<T, U, 1, SensorColor3, 2>(plane, channels, progress);
    else if (CFALayout == 2 && !DngReducedLocal::isFloatSample<T>)
        ReadReducedImage<T, U, 3, SensorColor2, 4>(plane, channels, progress);
    else
        ReadReducedImage<T, U, 3, SensorColor, 2>(plane, channels, progress);
}

void DngFileStruct::ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    if (UnsupportedPattern) throw FileFormatError(FormatText("The colour filter pattern of the raw data is not supported"));
    const bool isFloat = SampleFormat == 3;
    if (isFloat ? (BitsPerSample != 16 && BitsPerSample != 24 && BitsPerSample != 32) : BitsPerSample > 16)
        throw FileFormatError(FormatText("Unsupported bit depth!"));
    if (!isFloat) {
        // 8-bit samples are read as bytes, every other integer depth as 16-bit samples, as the
        // full-size reader reads them.
        if (BitsPerSample == 8)
            dispatchReduced<unsigned char, unsigned short>(plane, progress);
        else
            dispatchReduced<unsigned short, unsigned short>(plane, progress);
    } else if (BitsPerSample == 16) {
        dispatchReduced<float16, float>(plane, progress);
    } else if (BitsPerSample == 24) {
        dispatchReduced<float24, float>(plane, progress);
    } else {
        dispatchReduced<float, float>(plane, progress);
    }
}

}  // namespace Nemro::Document::FileFormat
