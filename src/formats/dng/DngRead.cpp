// The raw image of a DNG file: codec choice, the dispatch to the reader of the sample type and
// layout, the full-size readers, linearisation and the white level estimate (the reduced readers
// are DngReduced.cpp).
#include <algorithm>
#include <cmath>
#include <limits>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/codecs/DngCodecs.h"
#include "formats/codecs/LosslessJpegCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"
#include "formats/dng/DngFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace DngReadLocal {

// One overload per float source type, so pixelOf reads 16-, 24- and 32-bit samples through the
// same expression.
inline float toF(float16 v) { return ToFloat(v); }
inline float toF(float24 v) { return ToFloat(v); }
inline float toF(float v) { return v; }

// Any source type other than unsigned char and unsigned short counts as float, so a new integer
// source type would have to be added here or pixelOf would take the float path for it.
template <typename Source>
constexpr bool isFloatSource = !std::is_same_v<Source, unsigned char> && !std::is_same_v<Source, unsigned short>;

// Builds one plane pixel from the spp stored samples of a site. The layout names the channel of
// each sample from the site's active-area position, and samples that share a channel are added up.
// With black 64 a stored 100 gives 36 and a stored 60 gives 0.
template <typename Source, typename Dest, int n, typename Layout>
inline void pixelOf(PIXEL<n, Dest>& out, const Source* stored, unsigned spp, const Layout& layout, unsigned x,
                    unsigned y, int black)
{
    // The pixel buffers are reused from row to row and tile to tile, and the loop below only adds,
    // so old values must be cleared first. Channels the site does not carry stay 0.
    for (int c = 0; c < n; ++c) out.v[c] = Dest(0);
    for (unsigned k = 0; k < spp; ++k) {
        const unsigned ch = layout(x, y, static_cast<unsigned char>(k));
        // A sample whose channel the plane does not have is dropped; without the test it would be
        // written past the end of out.v.
        if (ch >= unsigned(n)) continue;
        if constexpr (isFloatSource<Source>) {
            float f = toF(stored[k]) - float(black);
            // A not-a-number fails this comparison and is added as it is; LinearizeRaw later turns
            // it into 0.
            if (f < 0) f = 0;
            out.v[ch] += f;
        } else {
            // The subtraction is done in int because an unsigned short would wrap below black. A
            // negative delta sum raises the value instead.
            int d = int(stored[k]) - black;
            if (d < 0) d = 0;
            // Sums saturate at full scale rather than wrap.
            out.v[ch] = Dest(std::min(int(out.v[ch]) + d, 65535));
        }
    }
}

// Samples of a depth without a packing of its own (below 8 bits, 9, 11, 13 and 15), most
// significant bit first without gaps, through a byte-fed bit buffer that Reset drops; a row that
// runs into the end of the data returns its complete samples.
class PackedBits : public Codecs::BaseCodec {
public:
    PackedBits(BaseReadWrite* stream, unsigned bits) : BaseCodec(stream), m_bits(bits) {}
    void Reset() override { m_buffer = m_count = 0; }
    using BaseCodec::DecodeRow;
    // Returns the number of samples stored, which callers compare with the number they asked for.
    // Running out of data ends the loop through the exception, and the short count reports it.
    int DecodeRow(unsigned short* row, int n) override
    {
        int done = 0;
        try {
            for (; done < n; ++done) {
                // Whole bytes are added until one sample is complete. For 9 bits, the bytes AB CD
                // give the buffer ABCD with 16 bits pending; the shift by 7 yields 0x157 and 7
                // bits wait for the next sample, even across calls. At most 14 pending bits plus 8
                // new ones are live, so 32 bits are enough.
                while (m_count < m_bits) {
                    m_buffer = (m_buffer << 8) | m_stream->GetChar();
                    m_count += 8;
                }
                m_count -= m_bits;
                // Samples already handed out remain above the pending bits in the buffer; the mask
                // removes them.
                row[done] = static_cast<unsigned short>((m_buffer >> m_count) & ((1u << m_bits) - 1u));
            }
        } catch (const FileFormatError&) {
        }
        return n <= 0 ? n : done;
    }

private:
    unsigned m_bits;
    uint32_t m_buffer = 0, m_count = 0;
};

}  // namespace DngReadLocal

// True for uncompressed integer depths of 1 to 7 and 9 to 15 bits, the ones whose rows may end
// inside a byte. The strip readers use it to decide whether rows must be sought one by one.
bool DngFileStruct::packedDepth() const
{
    return !isCompressed() && SampleFormat != 3 && BitsPerSample != 8 && BitsPerSample < 16 && BitsPerSample > 0;
}

// The colour count of this set has to equal the n that dispatchRead picks, or ReadImage refuses
// the file. FourColor is tested before NoColorMatrix in both places for that reason.
DataStorage::ChannelSet DngRawChannels(const DngFileStruct& dng)
{
    using namespace DataStorage;
    if (dng.FourColor) return ChannelSet{DataStorage::Green, DataStorage::Cyan, DataStorage::Magenta, DataStorage::Yellow, DataStorage::Alpha};
    if (dng.NoColorMatrix) return ChannelSet::standardChannels(ColorSpaceGray, true);
    return ChannelSet::standardChannels(ColorSpaceRGB, true);
}

// Builds a new codec from the file's tags and installs it through the overload that takes a codec.
// It is also called once per row by the strip readers for packed rows that end inside a byte, so
// it must stay free of effects on the read position and the strip counters.
void DngFileStruct::SetCodec()
{
    const bool tiled = TileWidth != 0 && TileLength != 0;
    // The subtraction wraps a version of 0 to the largest value, so the flag holds for 1 to
    // 0x0100FFFF and an absent version of 0 does not count as old.
    const bool oldVersion = uint32_t(DNGVersion - 1) < 0x0100FFFFu;
    // Bytes of one tile or image row, rounded up: 5 samples of 10 bits are 50 bits and take 7
    // bytes. The product is formed in 64 bits so that a large width cannot overflow before the
    // division.
    const uint32_t rowLength = uint32_t((uint64_t(tiled ? TileWidth : ImageWidth) * SamplesPerPixel * BitsPerSample + 7) / 8);
    using namespace Codecs;
    // Uncompressed 16-bit and float samples, and depths no packing exists for, keep the
    // structure's pass-through codec.
    PCodec codec;
    switch (Compression) {
    case 7:
        if (tiled) codec = std::make_shared<TileJpegCodec>(this, oldVersion);
        else codec = std::make_shared<StripJpegCodec>(this, oldVersion);
        break;
    case 8: codec = std::make_shared<DNGZipCodec>(this, Predictor, rowLength, SamplesPerPixel); break;
    case 32773: codec = std::make_shared<DNGPackBitsCodec>(this); break;
    case 34892:
        if (tiled) codec = std::make_shared<TileLossyJpegCodec>(this);
        else codec = std::make_shared<StripLossyJpegCodec>(this);
        break;
    default:
        switch (BitsPerSample) {
        case 8: codec = std::make_shared<Dng8Bit>(this); break;
        case 10: codec = std::make_shared<Dng10Bit>(this); break;
        case 12: codec = std::make_shared<Raw12Bit>(this); break;
        case 14: codec = std::make_shared<Dng14Bit>(this); break;
        default:
            // Float samples narrower than 16 bits get no bit reader here; ReadImage refuses them
            // before anything is decoded.
            if (BitsPerSample < 16 && SampleFormat != 3)
                codec = std::make_shared<DngReadLocal::PackedBits>(this, unsigned(BitsPerSample));
            break;
        }
    }
    // With no codec chosen, the one already installed stays in place.
    if (codec) SetCodec(codec);
}

// These numbers must match the explicit cases in SetCodec. A compression missing here could pass
// packedDepth, and the strip readers would then seek to row positions that compressed data does
// not have.
bool DngFileStruct::isCompressed() const
{
    return Compression == 7 || Compression == 8 || Compression == 32773 || Compression == 34892;
}

// Called before each strip row or tile is decoded. It moves to the next stored offset only when
// StripRow has reached RowsPerStrip, and otherwise leaves the stream where the last read ended.
// The callers advance StripRow after a read. False means that the offsets have run out or the seek
// failed.
bool DngFileStruct::nextUnit()
{
    if (StripRow == RowsPerStrip) {
        StripRow = 0;
        if (StripIndex >= StripOffsets.size()) return false;
        const uint32_t offset = StripOffsets[StripIndex++];
        if (!Seek(offset)) return false;
        // Bits left over from the previous strip or tile must not run into the first sample of the
        // new one.
        GetCodec()->Reset();
    }
    return true;
}

// Decodes the tiles in stored order, row by row from the left, and copies the part of each that
// lies in the active area into the plane. Every tile is decoded at full size, including those on
// the right and bottom edges; what reaches past the active area is cut off afterwards.
template <typename Source, typename Dest, int n, typename Layout>
void DngFileStruct::readTiles(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace DngReadLocal;
    const Layout layout(CFAPattern);
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::FilterColor);
    const unsigned spp = SamplesPerPixel;
    const size_t tileSamples = size_t(TileWidth) * TileLength * spp;
    std::vector<Source> tile(tileSamples);
    std::vector<PIXEL<n, Dest>> block(size_t(TileWidth) * TileLength);
    ProgressHelper helper(progress);
    // The estimate may exceed the true tile count by a column or a row, and it is capped because
    // the helper is given an int.
    helper.setEstimate(int(std::min<uint64_t>((uint64_t(ImageWidth / TileWidth) + 1) * (ImageLength / TileLength + 1),
                                              uint64_t(std::numeric_limits<int>::max()))));
    StripIndex = 0;
    const int W = int(Width()), H = int(Height());
    for (uint64_t tileY = 0; tileY < ImageLength; tileY += TileLength) {
        for (uint64_t tileX = 0; tileX < ImageWidth; tileX += TileWidth) {
            if (!nextUnit() || ReadDecoded(tile.data(), unsigned(tileSamples)) != int(tileSamples))
                throw FileFormatError(FormatText("Read error!"));
            ++StripRow;
            helper.NextStep();
            // A tile wholly inside the margins is dropped only after it has been read, so that
            // StripIndex stays in step with the tile positions.
            if (tileY + TileLength <= MarginTop || tileX + TileWidth <= MarginLeft) continue;
            // From here left, top, right and bottom are active-area coordinates, while skipCols
            // and skipRows count the tile's margin sites. With MarginLeft 10 and TileWidth 256,
            // the first tile skips 10 columns and fills 0 to 246; the second skips none and starts
            // at 246.
            const int top = int(std::max<int64_t>(0, int64_t(tileY) - MarginTop));
            const int skipRows = int(std::max<int64_t>(0, int64_t(MarginTop) - int64_t(tileY)));
            const int left = int(std::max<int64_t>(0, int64_t(tileX) - MarginLeft));
            const int skipCols = int(std::max<int64_t>(0, int64_t(MarginLeft) - int64_t(tileX)));
            const int right = std::min(int(TileWidth) - skipCols + left, W);
            const int bottom = std::min(int(TileLength) - skipRows + top, H);
            if (right <= left || bottom <= top) continue;
            const int w = right - left;
            for (int r = 0; top + r < bottom; ++r) {
                // The black-level deltas are indexed from the active area's origin, not from the
                // image's or the tile's.
                const int black = BlackLevelDeltaV[size_t(top + r)];
                for (int c = 0; left + c < right; ++c) {
                    const Source* s = &tile[(size_t(skipRows + r) * TileWidth + size_t(skipCols + c)) * spp];
                    const size_t at = (size_t(r) * size_t(w) + size_t(c)) ^ size_t(SwapColumnPairs);
                    pixelOf<Source, Dest, n, Layout>(block[std::min(at, block.size() - 1)], s, spp, layout,
                                                     unsigned(left + c), unsigned(top + r),
                                                     black + BlackLevelDeltaH[size_t(left + c)]);
                }
            }
            // The rows in block lie w pixels apart, not TileWidth, so the stride passed here must
            // follow the clipped width.
            DataStorage::setData(plane, Detail::RectT<int>(left, top, right, bottom), block.data(),
                                 unsigned(size_t(w) * sizeof(PIXEL<n, Dest>)), format);
        }
    }
}

// Reads one image row at a time, margins included, and writes its active part as a one-row
// rectangle. Rows are counted over the whole image, so a strip may end at any row.
template <typename Source, typename Dest, int n, typename Layout>
void DngFileStruct::readStrips(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace DngReadLocal;
    const Layout layout(CFAPattern);
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::FilterColor);
    const unsigned spp = SamplesPerPixel;
    const size_t rowSamples = size_t(ImageWidth) * spp;
    std::vector<Source> row(rowSamples);
    std::vector<PIXEL<n, Dest>> out(Width());
    ProgressHelper helper(progress);
    helper.setEstimate(int(Height()));
    StripIndex = 0;
    // Uncompressed rows of packed samples start on a byte each: when a row's bits are not a
    // whole number of bytes every row is sought to and read by a fresh codec (the packings carry
    // their pending bits from one call to the next).
    const bool packed = packedDepth() && (uint64_t(rowSamples) * BitsPerSample) % 8 != 0;
    // For 5 samples of 10 bits a row takes 7 bytes, so row 3 of a strip starts 21 bytes after the
    // strip's offset.
    const uint64_t rowBytes = (uint64_t(rowSamples) * BitsPerSample + 7) / 8;
    const size_t ask = rowSamples;
    uint64_t stripStart = 0;
    // A strip that cannot be read is a read error, as a tile is.
    auto readRow = [&] {
        // The offset has to be noted before nextUnit, which steps StripIndex past it. It stays
        // valid for all rows of the strip.
        if (StripRow == RowsPerStrip && StripIndex < StripOffsets.size()) stripStart = StripOffsets[StripIndex];
        if (!nextUnit()) throw FileFormatError(FormatText("Read error!"));
        if (packed) {
            // nextUnit has already reset StripRow to 0 for a new strip, so the product is the
            // row's distance from the strip's start.
            if (!Seek(stripStart + uint64_t(StripRow) * rowBytes)) throw FileFormatError(FormatText("Read error!"));
            SetCodec();
        }
        const int got = ReadDecoded(row.data(), unsigned(ask));
        if (got != int(rowSamples)) throw FileFormatError(FormatText("Read error!"));
        ++StripRow;
    };
    // The rows above the active area are decoded and overwritten, which keeps the stream and the
    // strip counters in step.
    for (uint32_t i = 0; i < MarginTop; ++i) readRow();
    const uint32_t W = Width();
    for (uint32_t y = 0; y < Height(); ++y) {
        readRow();
        const int blackV = BlackLevelDeltaV[y];
        for (uint32_t x = 0; x < W; ++x) {
            // With SwapColumnPairs set, column 4 is stored at 5 and column 5 at 4. The last column
            // of an odd width has no partner and stays put through the clamp: in a width of 5,
            // column 4 would go to 5 and is held at 4. Colour and black level still come from the
            // unswapped x.
            const size_t at = std::min<size_t>(size_t(x) ^ size_t(SwapColumnPairs), W - 1);
            pixelOf<Source, Dest, n, Layout>(out[at], &row[size_t(MarginLeft + x) * spp], spp, layout, x, y,
                                             blackV + BlackLevelDeltaH[x]);
        }
        DataStorage::setData(plane, Detail::RectT<int>(0, int(y), int(W), int(y) + 1), out.data(),
                             unsigned(size_t(W) * sizeof(PIXEL<n, Dest>)), format);
        helper.NextStep();
    }
}

template <typename Source, typename Dest, int n, typename Layout>
void DngFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    // The pixels are handed over as n interleaved values, so the plane must have exactly n
    // colours. A FourColor file with three samples per pixel, for example, asks for 3 against a
    // four-colour plane and is refused.
    if (plane.channelSet(DataStorage::FilterColor).count() != n)
        throw FileFormatError(FormatText("Damaged file!"));
    // The same test as in SetCodec, so the codec and the reader agree on tiles or strips.
    if (TileWidth != 0 && TileLength != 0)
        readTiles<Source, Dest, n, Layout>(plane, progress);
    else
        readStrips<Source, Dest, n, Layout>(plane, progress);
}

// Turns the file's run-time layout into template arguments. Three or four samples per pixel decide
// the layout alone; two look only at CFALayout; any other count goes by the mosaic flags, where
// the first match wins.
template <typename Source, typename Dest>
void DngFileStruct::dispatchRead(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    switch (SamplesPerPixel) {
    case 2:
        if (CFALayout == 2)
            ReadImage<Source, Dest, 3, SensorColor2>(plane, progress);
        else
            ReadImage<Source, Dest, 3, SensorColor>(plane, progress);
        return;
    case 3: ReadImage<Source, Dest, 3, SensorColor3>(plane, progress); return;
    case 4: ReadImage<Source, Dest, 4, SensorColor4>(plane, progress); return;
    default: break;
    }
    if (FourColor)
        ReadImage<Source, Dest, 4, SensorColor>(plane, progress);
    else if (Mosaic6x6)
        ReadImage<Source, Dest, 3, SensorColor6x6>(plane, progress);
    else if (MosaicEXR)
        ReadImage<Source, Dest, 3, SensorColorEXR>(plane, progress);
    else if (NoColorMatrix)
        ReadImage<Source, Dest, 1, SensorColor3>(plane, progress);
    else if (CFALayout == 2)
        ReadImage<Source, Dest, 3, SensorColor2>(plane, progress);
    else
        ReadImage<Source, Dest, 3, SensorColor>(plane, progress);
}

// Checks the pattern and depth before touching the plane, so a file refused here leaves the
// caller's plane as it was. The new plane is swapped in before reading, so a later read error
// leaves it partly filled.
void DngFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    if (UnsupportedPattern) throw FileFormatError(FormatText("The colour filter pattern of the raw data is not supported"));
    const bool isFloat = SampleFormat == 3;
    if (isFloat ? (BitsPerSample != 16 && BitsPerSample != 24 && BitsPerSample != 32) : BitsPerSample > 16)
        throw FileFormatError(FormatText("Unsupported bit depth!"));
    // Type -3 holds float samples and -2 holds 16-bit integers; LinearizeRaw tells the two apart
    // by this value.
    DataStorage::PixelPlane fresh(DngRawChannels(*this), isFloat ? -3 : -2,
                                  Detail::SizeT<int>(int(Width()), int(Height())));
    plane.swap(fresh);
    if (!isFloat) {
        // 8-bit samples are read as bytes whatever the codec; every other integer depth arrives as
        // 16-bit samples (the packed codecs widen them).
        if (BitsPerSample == 8)
            dispatchRead<unsigned char, unsigned short>(plane, progress);
        else
            dispatchRead<unsigned short, unsigned short>(plane, progress);
    } else if (BitsPerSample == 16) {
        dispatchRead<float16, float>(plane, progress);
    } else if (BitsPerSample == 24) {
        dispatchRead<float24, float>(plane, progress);
    } else {
        dispatchRead<float, float>(plane, progress);
    }
}

void DngFileStruct::LinearizeRaw(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    if (plane.colorChannelType() != -3) {
        // Black maps to 0 and white to 1: the samples above black are spread over white - black.
        const size_t n = std::min<size_t>(size_t(plane.channelSet(FilterColor).count()), BlackLevel.size());
        // Factors stay at 1 for colours whose black level is 0 or not below white, which also
        // keeps the division below from meeting zero or a negative range. White 4000 and black 400
        // give 4000 / 3600, about 1.11.
        float spread[4] = {1, 1, 1, 1};
        bool any = false, same = n > 0;
        for (size_t k = 0; k < 4 && k < n; ++k) {
            if (BlackLevel[k] != BlackLevel[0]) same = false;
            if (BlackLevel[k] > 0 && BlackLevel[k] < WhiteLevel) {
                spread[k] = float(double(WhiteLevel) / double(WhiteLevel - BlackLevel[k]));
                any = true;
            }
        }
        if (any && same && !LinearizationTable.empty()) {
            // One black level for every colour: the spread goes into the table, no second pass.
            const float black = float(BlackLevel[0]) / float(WhiteLevel);
            std::vector<float> table = LinearizationTable;
            // Stretches the table about the black point. With black 0.1 and spread 1.111, an entry
            // of 0.1 stays 0.1 and an entry of 1 becomes 1.1, so the distance above black runs
            // from 0 to 1.
            for (float& t : LinearizationTable) t = (t - black) * spread[0] + black;
            try {
                Linearize(plane, progress);
            } catch (...) {
                // The original table is put back on failure as well as on success; otherwise a
                // second call would spread it again.
                LinearizationTable.swap(table);
                throw;
            }
            LinearizationTable.swap(table);
            return;
        }
        Linearize(plane, progress);
        // Black levels that differ between colours need a factor per channel, which one shared
        // table cannot hold.
        if (any) SetWhiteBalance(plane, spread, nullptr);
        return;
    }
    // Float samples: (v - black) / (white - black), never below 0; not-a-number reads as 0.
    const int W = plane.width(), H = plane.height();
    const PixelFormat fmt = plane.pixelFormat(FilterColor);
    const int n = plane.channelSet(FilterColor).count();
    PixelPlane result(plane.channelSet(FilterAll), -3, Detail::SizeT<int>(W, H));
    std::vector<float> row(size_t(W) * size_t(n));
    const double range = FloatWhiteLevel - FloatBlackLevel;
    // An empty or reversed range falls back to a scale of 1, so only the black level is taken off.
    const float scale = range > 0 ? float(1.0 / range) : 1.0f;
    const float black = float(FloatBlackLevel);
    ProgressHelper helper(progress);
    helper.setEstimate(H);
    for (int y = 0; y < H; ++y) {
        getData(plane, Detail::RectT<int>(0, y, W, y + 1), row.data(), unsigned(row.size() * 4), fmt);
        for (float& v : row) {
            const float f = (v - black) * scale;
            // With black 100 and white 1100, a sample of 600 gives 0.5 and one of 50 gives 0,
            // while 1600 gives 1.5: values above white are kept. The comparison is false for
            // not-a-number, which is why it ends at 0.
            v = f > 0 ? f : 0.0f;
        }
        setData(result, Detail::RectT<int>(0, y, W, y + 1), row.data(), unsigned(row.size() * 4), fmt);
        helper.NextStep();
    }
    // The result replaces the plane only after the last row, so an exception on the way leaves the
    // input unchanged.
    plane.swap(result);
}

// Builds a histogram per colour and derives the neutral from them. C is the plane's colour count
// and S the number of layout lookups per pixel. A full-size mosaic pixel uses one lookup, so the
// zeros in the channels it does not carry are not counted.
template <int C, typename Layout, int S>
void DngFileStruct::FindWhiteLevel(const DataStorage::PixelPlane& plane)
{
    using namespace DataStorage;
    const PixelFormat fmt = plane.pixelFormat(FilterColor);
    if (plane.channelSet(FilterColor).count() != C) return;
    const int w = plane.width(), h = plane.height();
    const Layout layout(CFAPattern);
    // The bin count becomes the smallest power of two above WhiteLevel: 4096 for 4095, but 8192
    // for 4096.
    uint64_t bins = 1;
    while (bins <= WhiteLevel) bins <<= 1;
    RawHistograms.resize(C);
    for (auto& hist : RawHistograms) hist.assign(size_t(bins), 0u);
    const float scale = float(WhiteLevel);
    const int64_t last = int64_t(bins) - 1;
    auto count = [&](int y0, int y1, std::vector<std::vector<uint32_t>>& histograms) {
        std::vector<PIXEL<C, float>> row(size_t(std::max(w, 1)));
        for (int y = y0; y < y1; ++y) {
            getData(plane, Detail::RectT<int>(0, y, w, y + 1), row.data(), unsigned(size_t(w) * sizeof(PIXEL<C, float>)), fmt);
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < S; ++s) {
                    const unsigned k = layout(unsigned(x), unsigned(y), static_cast<unsigned char>(s));
                    if (k >= unsigned(C)) continue;
                    // Plane values are fractions of the white level; scaling and adding 0.5 rounds
                    // to the nearest raw value. With white 4095, 0.5 becomes 2048.
                    const float f = row[size_t(x)].v[k] * scale + 0.5f;
                    // Samples outside the histogram count in its first or last bin.
                    const int64_t bin = std::isnan(f) ? 0 : f >= float(last) ? last : f <= 0 ? 0 : int64_t(f);
                    ++histograms[k][size_t(bin)];
                }
        }
    };
    // Bands of rows count into histograms of their own on the worker pool (while the bins are
    // few enough for a copy per band), which are then added up: counts modulo 2^32 as one pass
    // over the rows gives them.
    const int64_t parts = bins <= (uint64_t(1) << 17) ? std::min<int64_t>(16, (int64_t(h) + 63) / 64) : 1;
    if (parts <= 1) {
        count(0, h, RawHistograms);
    } else {
        std::vector<std::vector<std::vector<uint32_t>>> partial(static_cast<size_t>(parts));
        const int64_t step = (int64_t(h) + parts - 1) / parts;
        parallelFor(parts, [&](int64_t p) {
            // Each task writes only its own element of a vector sized beforehand, so the counting
            // needs no lock.
            auto& own = partial[size_t(p)];
            own.assign(C, std::vector<uint32_t>(size_t(bins), 0u));
            // The step is rounded up, so the last band is cut at h: 1000 rows in 16 bands of 63
            // leave rows 945 to 999 for the last.
            count(int(std::min<int64_t>(h, p * step)), int(std::min<int64_t>(h, (p + 1) * step)), own);
        });
        for (const auto& own : partial)
            for (int k = 0; k < C; ++k)
                for (size_t b = 0; b < size_t(bins); ++b) RawHistograms[size_t(k)][b] += own[size_t(k)][b];
    }
    std::vector<unsigned> level(C);
    unsigned best = 0;
    for (int k = 0; k < C; ++k) {
        // The sum is kept in 64 bits and capped on the way to GetMaximum, which is passed a 32-bit
        // count.
        uint64_t total = 0;
        for (uint32_t c : RawHistograms[size_t(k)]) total += c;
        level[size_t(k)] = GetMaximum(RawHistograms[size_t(k)], unsigned(std::min<uint64_t>(total, 0xFFFFFFFFu)));
        best = std::max(best, level[size_t(k)]);
    }
    // Only added entries become 1. If every level is 0, entries that were already there keep their
    // earlier values.
    AutoNeutral.resize(C, 1.0);
    // Levels are expressed relative to the highest one: 3000, 4000 and 2000 give 0.75, 1 and 0.5.
    if (best > 0)
        for (int k = 0; k < C; ++k) AutoNeutral[size_t(k)] = double(level[size_t(k)]) / double(best);
    if (UseAutoNeutral) AsShotNeutral = AutoNeutral;
}

// Picks the layout and lookup count that fit how the plane was read; reduced must be true for
// planes from ReadReducedImage. The plane is expected in the 0 to 1 scale, since FindWhiteLevel
// multiplies by WhiteLevel.
void DngFileStruct::EstimateWhiteLevel(const DataStorage::PixelPlane& plane, bool reduced)
{
    if (SamplesPerPixel == 3)
        FindWhiteLevel<3, SensorColor3, 3>(plane);
    else if (SamplesPerPixel == 4)
        FindWhiteLevel<4, SensorColor3, 4>(plane);
    else if (reduced) {
        // A reduced pixel holds every colour of its block; it is counted once per lookup in the
        // colour the pattern names at its own position, like a full-size mosaic pixel.
        if (FourColor)
            FindWhiteLevel<4, SensorColor, 4>(plane);
        else if (Mosaic6x6)
            FindWhiteLevel<3, SensorColor6x6, 3>(plane);
        else if (NoColorMatrix)
            FindWhiteLevel<1, SensorColor3, 1>(plane);
        else
            FindWhiteLevel<3, SensorColor3, 3>(plane);
    } else if (MosaicEXR)
        FindWhiteLevel<3, SensorColorEXR, 1>(plane);
    else if (FourColor)
        FindWhiteLevel<4, SensorColor, 1>(plane);
    else if (Mosaic6x6)
        FindWhiteLevel<3, SensorColor6x6, 1>(plane);
    else if (NoColorMatrix)
        FindWhiteLevel<1, SensorColor3, 1>(plane);
    else if (CFALayout == 2)
        FindWhiteLevel<3, SensorColor2, 1>(plane);
    else
        FindWhiteLevel<3, SensorColor, 1>(plane);
}

}  // namespace Nemro::Document::FileFormat
