// The TIFF strip and tile loaders: one template over the packed sample reader of the directory's
// bit depth and sample format. Every strip or tile is opened by one seek and one codec reset and
// read through the codec (a strip row by row, a tile at once); its samples are rebuilt (the
// differencing predictors undone, signed samples moved into the unsigned range), converted to the
// plane's sample type and written a row or a tile at a time into the image plane, reduced by the
// image's scale, and into the preview plane, reduced by the preview factor (the top-left pixel of
// every block, no averaging). Separate sample planes are written channel by channel; palette
// indexes (the low 16 bits of wider samples) are looked up in the colour map (clamped to its last
// entry). Float samples are kept as
// they are (out of 0..1 too); colour premultiplied by an associated alpha is divided out.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/LoadArray.h"
#include "formats/PathOptions.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TiffFileStruct.h"
#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace TiffLoadingLocal {

template <typename L>
struct Element {
    using type = unsigned char;
};
template <> struct Element<LoadArray16> { using type = unsigned short; };
template <> struct Element<LoadArray24> { using type = uint24; };
template <> struct Element<LoadArray32> { using type = unsigned int; };
template <> struct Element<LoadArray64> { using type = unsigned long long; };
template <> struct Element<LoadArrayFloat16> { using type = float16; };
template <> struct Element<LoadArrayFloat24> { using type = float24; };
template <> struct Element<LoadArrayFloat> { using type = float; };
template <> struct Element<LoadArrayDbl> { using type = double; };

template <typename L>
constexpr bool isFloat = std::is_same_v<L, LoadArrayFloat16> || std::is_same_v<L, LoadArrayFloat24> ||
                         std::is_same_v<L, LoadArrayFloat> || std::is_same_v<L, LoadArrayDbl>;

template <typename L>
using Raw = std::conditional_t<std::is_same_v<L, LoadArray64>, unsigned long long, unsigned int>;

template <typename T>
constexpr T maxOf()
{
    if constexpr (std::is_same_v<T, float>) return 1.0f;
    else return std::numeric_limits<T>::max();
}

[[noreturn]] void readError() { throw FileFormatError(FormatText("Read error!")); }

// The most bytes `coded` stored bytes of a strip or tile can decode to, `rowBytes` bytes a row:
// the largest expansion of the compression, with room to spare (none when it is not known).
std::uint64_t decodedBound(unsigned compression, unsigned photometric, std::uint64_t coded, std::uint64_t rowBytes)
{
    constexpr std::uint64_t none = ~std::uint64_t(0);
    // Subsampled YCbCr stores fewer bytes than the rows it makes (at most 3 times fewer).
    const std::uint64_t ycc = photometric == 6 ? 3 : 1;
    auto times = [&](std::uint64_t ratio, std::uint64_t slack) {
        return coded > (none - slack) / ratio ? none : coded * ratio + slack;
    };
    switch (compression) {
    case 1: return times(ycc, 0);
    // The facsimile codes: at least one bit a row.
    case 2: case 3: case 4: case 32771: {
        const std::uint64_t rows = times(8, 8);
        return rowBytes != 0 && rows > none / rowBytes ? none : rows * rowBytes;
    }
    // LZW: a code of 9 bits or more gives a string of at most 4096 bytes.
    case 5: return times(4096 * ycc, 4096);
    // JPEG: two bits a block of 64 samples at the least, chroma upsampled up to 16 times.
    case 6: case 7: return times(4096, 65536);
    // Deflate: at most 1032 bytes a stored byte.
    case 8: case 32946: return times(1040, 4096);
    // PackBits: 128 bytes from two.
    case 32773: return times(64, 128);
    // ThunderScan: 63 samples of 4 bits from one byte.
    case 32809: return times(32, 64);
    // SGILog: runs of 129 values from two bytes of each byte plane.
    case 34676: case 34677: return times(256, 1024);
    default: return none;
    }
}

// Samples the plane stores bit for bit as the reader gives them: 8 and 16-bit integers, 32-bit
// floats.
template <typename L, typename T>
constexpr bool storedAsRead = (std::is_same_v<L, LoadArray8> && std::is_same_v<T, unsigned char>) ||
                              (std::is_same_v<L, LoadArray16> && std::is_same_v<T, unsigned short>) ||
                              (std::is_same_v<L, LoadArrayFloat> && std::is_same_v<T, float>);

// Floating-point predictor (TIFF Technote 3): the row's bytes are differenced with the stride of
// the samples per pixel, and stored as byte planes, most significant byte first.
void undoFloatPredictor(unsigned char* row, unsigned char* scratch, std::size_t samples, unsigned stride,
                        unsigned bytesPerSample)
{
    const std::size_t n = samples * bytesPerSample;
    for (std::size_t i = stride; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - stride]);
    std::memcpy(scratch, row, n);
    for (std::size_t s = 0; s < samples; ++s)
        for (unsigned b = 0; b < bytesPerSample; ++b)
            row[s * bytesPerSample + b] = scratch[(bytesPerSample - 1 - b) * samples + s];
}

// Horizontal differencing with the running sums of the K samples of a pixel kept in registers:
// each sum is ready for the next pixel at once, where adding to the sample a pixel back in
// memory waits for that sample's store.
template <typename U, unsigned K>
void undoPredictorSums(unsigned char* row, std::size_t samples)
{
    U sums[K];
    std::memcpy(sums, row, sizeof sums);
    for (std::size_t i = K; i + K <= samples; i += K)
        for (unsigned s = 0; s < K; ++s) {
            U d;
            std::memcpy(&d, row + (i + s) * sizeof(U), sizeof(U));
            sums[s] = static_cast<U>(sums[s] + d);
            std::memcpy(row + (i + s) * sizeof(U), &sums[s], sizeof(U));
        }
}

// Horizontal differencing on whole elements (the bit patterns of floating-point samples too).
// `sums`: pixels of one to four samples through undoPredictorSums (false: each sample added to
// the one a pixel before it, in memory).
template <typename U>
void undoIntegerPredictor(unsigned char* row, std::size_t samples, unsigned stride, bool sums)
{
    if (sums && samples % stride == 0 && samples >= stride) {
        switch (stride) {
        case 1: return undoPredictorSums<U, 1>(row, samples);
        case 2: return undoPredictorSums<U, 2>(row, samples);
        case 3: return undoPredictorSums<U, 3>(row, samples);
        case 4: return undoPredictorSums<U, 4>(row, samples);
        default: break;
        }
    }
    for (std::size_t i = stride; i < samples; ++i) {
        U a, b;
        std::memcpy(&a, row + i * sizeof(U), sizeof(U));
        std::memcpy(&b, row + (i - stride) * sizeof(U), sizeof(U));
        a = static_cast<U>(a + b);
        std::memcpy(row + i * sizeof(U), &a, sizeof(U));
    }
}

// A floating-point sample as the file holds it (the float planes hold any value, NaN too);
// doubles beyond the float range become the infinity of their sign.
template <typename L>
float floatSample(const L& view, unsigned i)
{
    if constexpr (std::is_same_v<L, LoadArrayDbl>) {
        const double v = view[i];
        constexpr double top = std::numeric_limits<float>::max();
        if (v > top) return std::numeric_limits<float>::infinity();
        if (v < -top) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(v);
    } else {
        return view[i];
    }
}

// The colour-map index of a floating-point sample: truncated toward zero to a signed 32-bit
// integer, of which the low 16 bits are taken (-1.0 gives 65535); NaN and values outside the
// 32-bit range give the smallest such integer, so index 0. Never a conversion out of range.
inline std::size_t floatIndex(double v)
{
    const std::int32_t i = v > -2147483649.0 && v < 2147483648.0 ? static_cast<std::int32_t>(v)
                                                                  : std::numeric_limits<std::int32_t>::min();
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(i));
}

// Associated (premultiplied) colour divided by its alpha, in bands of rows: `format` lists the
// colour channels, then Alpha. Integer results are rounded and held to the sample range; colour
// under zero alpha becomes 0.
template <typename T>
void unassociate(DS::PixelPlane& plane, const DS::PixelFormat& format, unsigned colours)
{
    const unsigned w = unsigned(plane.width()), h = unsigned(plane.height()), n = colours + 1;
    if (w == 0 || h == 0) return;
    constexpr unsigned kRows = 64;
    std::vector<T> band(std::size_t(w) * kRows * n);
    for (unsigned y = 0; y < h; y += kRows) {
        const unsigned rows = std::min(kRows, h - y);
        const Detail::RectT<int> rect(0, int(y), int(w), int(y + rows));
        DS::getData(plane, rect, band.data(), unsigned(std::size_t(w) * n * sizeof(T)), format);
        for (std::size_t p = 0; p < std::size_t(w) * rows; ++p) {
            T* px = &band[p * n];
            const T a = px[colours];
            for (unsigned c = 0; c < colours; ++c) {
                if constexpr (std::is_same_v<T, float>) {
                    px[c] = a > 0.0f ? px[c] / a : 0.0f;
                } else {
                    const unsigned long long top = std::numeric_limits<T>::max();
                    px[c] = a == 0 ? T(0)
                                   : static_cast<T>(std::min<unsigned long long>(
                                         top, (static_cast<unsigned long long>(px[c]) * top + a / 2) / a));
                }
            }
        }
        DS::setData(plane, rect, band.data(), unsigned(std::size_t(w) * n * sizeof(T)), format);
    }
}

}  // namespace TiffLoadingLocal

template <typename Loader>
void TiffFileStruct::Processing(DS::ColorSpace space, DS::PixelPlane& image, DS::PixelPlane* preview,
                                unsigned int previewLimit, unsigned int scale, DS::ProgressData* progress)
{
    using E = typename TiffLoadingLocal::Element<Loader>::type;
    using T = std::conditional_t<Loader::kChannelType == -1, unsigned char,
                                 std::conditional_t<Loader::kChannelType == -2, unsigned short, float>>;
    constexpr DS::ChannelType type = Loader::kChannelType;
    const TiffDirectoryFields& d = m_directory;
    const unsigned W = d.width, H = d.height, S = d.samplesPerPixel, N = d.bitsPerSample;
    const bool palette = d.photometric == 3;
    const bool hasAlpha = !d.extraSamples.empty();
    const bool separate = d.planarConfiguration == 2;
    const bool lab = space == DS::ColorSpaceLab;
    const bool minIsWhite = d.photometric == 0;
    // Signed samples of whole 16 to 64-bit words are moved into the unsigned range; narrower ones
    // read as stored (as ImageMagick reads them: a 1-bit signed image is not inverted). CIELab
    // has its own rule: a and b are signed at any depth, L never.
    const bool signedSamples = d.sampleFormat == 2 && !TiffLoadingLocal::isFloat<Loader> && N >= 16 && !lab;
    const bool predictorSums = formatPathOptions().registerPredictorSums;
    if (scale == 0) scale = 1;
    if (palette && d.colorMap.empty()) throw FileFormatError(FormatText("Damaged file!"));
    if (TiffLoadingLocal::isFloat<Loader> && d.predictor == 2 && sizeof(E) == 3) throw FileFormatError(FormatText("Damaged file!"));
    if (!TiffLoadingLocal::isFloat<Loader> && d.predictor == 3) throw FileFormatError(FormatText("Damaged file!"));

    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(space, true);
    const int colourCount = space == DS::ColorSpaceGray ? 1 : space == DS::ColorSpaceCMYK ? 4 : 3;
    const unsigned n = unsigned(colourCount) + (hasAlpha ? 1 : 0);
    // The plane's bytes, Alpha included, against the memory limit before anything is made.
    const unsigned long long bytes =
        (unsigned long long)((W + scale - 1) / scale) * ((H + scale - 1) / scale) * (colourCount + 1) * sizeof(T);
    if (W > 0x7FFFFFFFu || H > 0x7FFFFFFFu || bytes > m_memoryLimit) throw FileFormatError(FormatText("Image too large"));
    checkPixelBudget();
    const std::uint64_t fileBytes = std::uint64_t(std::max<long long>(0, Size()));

    const unsigned f = preview ? PreviewFactor(W, H, previewLimit) : 1;
    {
        DS::PixelPlane fresh(channels, type, Detail::SizeT<int>(int((W + scale - 1) / scale), int((H + scale - 1) / scale)));
        image.swap(fresh);
    }
    if (preview) {
        DS::PixelPlane fresh(channels, type, Detail::SizeT<int>(int((W + f - 1) / f), int((H + f - 1) / f)));
        preview->swap(fresh);
    }
    // The channel ids in the order the file's samples fill them.
    std::vector<DS::Channel> ids;
    for (DS::Channel c : channels)
        if (c != DS::Alpha) ids.push_back(c);
    if (hasAlpha) ids.push_back(DS::Alpha);

    currentChunk = 0;
    ProgressHelper helper(progress);

    const bool tiled = d.tiled;
    const unsigned bw = tiled ? d.tileWidth : W;  // block width and rows of one unit
    const unsigned rps = d.rowsPerStrip == 0 || d.rowsPerStrip > H ? H : d.rowsPerStrip;
    const unsigned k = separate ? 1 : S;  // samples per pixel in a unit
    const std::size_t rowBytes = std::size_t((std::uint64_t(bw) * k * N + 7) / 8);
    const unsigned unitRows = tiled ? d.tileLength * d.tileDepth : 1;
    // Strip rows are gathered into bands of 64 rows (the height of the planes' tiles) before
    // they are handed to the planes; a tile's rows inside the image make its block.
    constexpr unsigned kBand = 64;
    const unsigned blockWidth = tiled ? std::min(d.tileWidth, W) : W;
    const unsigned blockRows = tiled ? std::min(d.tileLength, H) : std::min(kBand, H);
    const unsigned maxM = palette ? n : (separate ? 1 : n);

    const unsigned tilesAcross = tiled ? (W + d.tileWidth - 1) / d.tileWidth : 1;
    const unsigned tilesDown = tiled ? (H + d.tileLength - 1) / d.tileLength : (H + rps - 1) / rps;
    const unsigned chunksPerPlane = tilesAcross * tilesDown;
    const unsigned planesRead = palette ? (separate && hasAlpha ? 2 : 1) : (separate ? n : 1);

    // The decoded row and the block count against the memory limit as the plane does: a few
    // bytes can declare rows of thousands of samples a pixel that no plane ever holds.
    const unsigned long long working = (unsigned long long)rowBytes + (unsigned long long)blockWidth * blockRows * maxM * sizeof(T);
    if (working > m_memoryLimit) throw FileFormatError(FormatText("Image too large"));
    // Nothing is made for what the file's data cannot fill: every strip or tile against what
    // its stored bytes can decode to.
    for (std::uint64_t i = 0; i < std::uint64_t(planesRead) * chunksPerPlane && i < d.chunkOffsets.size(); ++i) {
        const std::uint64_t offset = d.chunkOffsets[std::size_t(i)];
        // The bytes up to the end of the file, or fewer where a byte count says so: uncompressed
        // data and zero counts are read whatever the count (as libtiff reads them, the count
        // taken for bogus).
        std::uint64_t coded = offset < fileBytes ? fileBytes - offset : 0;
        if (i < d.chunkByteCounts.size() && d.chunkByteCounts[std::size_t(i)] != 0 && d.compression != 1)
            coded = std::min<std::uint64_t>(coded, d.chunkByteCounts[std::size_t(i)]);
        const std::uint64_t j = i % chunksPerPlane;
        const std::uint64_t rows = tiled ? unitRows : std::min<std::uint64_t>(rps, H - j * rps);
        if (std::uint64_t(rowBytes) * rows > TiffLoadingLocal::decodedBound(d.compression, d.photometric, coded, rowBytes))
            TiffLoadingLocal::readError();
    }
    std::vector<unsigned char> unit(rowBytes + LoadArraySpareBytes + 8, 0);
    std::vector<unsigned char> scratch(d.predictor == 3 ? rowBytes + 8 : 0);
    std::vector<T> block(std::size_t(blockWidth) * blockRows * maxM, T(0));
    std::vector<T> reduced;

    // The passes: which file plane they read and which channels they write.
    struct Pass {
        unsigned plane;               // sample plane of separate data (0 for contiguous)
        std::vector<DS::Channel> out; // channels written
        bool index;                   // palette index (the colours) rather than a sample
        unsigned firstSample;         // sample of the pixel the pass reads
    };
    std::vector<Pass> passes;
    if (palette) {
        const std::vector<DS::Channel> rgb = {DS::Red, DS::Green, DS::Blue};
        if (!separate) {
            passes.push_back({0, ids, true, 0});
        } else {
            passes.push_back({0, rgb, true, 0});
            if (hasAlpha) passes.push_back({1, {DS::Alpha}, false, 0});
        }
    } else if (!separate) {
        passes.push_back({0, ids, false, 0});
    } else {
        for (unsigned c = 0; c < n; ++c) passes.push_back({c, {ids[c]}, false, 0});
    }
    const std::uint64_t estimate = (tiled ? std::uint64_t(chunksPerPlane) : H) * passes.size();
    helper.setEstimate(int(std::min<std::uint64_t>(estimate, 0x7FFFFFFF)));

    const unsigned long long mask = N >= 64 ? ~0ull : (1ull << N) - 1;
    const unsigned long long signBit = 1ull << (N - 1);

    // The block's pixels (width x rows, m channels, rows of blockWidth pixels) at image position
    // (bx, by) into a plane reduced by `factor`: its pixels on multiples of the factor.
    auto deliver = [&](DS::PixelPlane& plane, unsigned factor, const DS::PixelFormat& format, unsigned m, unsigned bx,
                    unsigned by, unsigned width, unsigned rows) {
        if (factor == 1) {
            DS::setData(plane, Detail::RectT<int>(int(bx), int(by), int(bx + width), int(by + rows)), block.data(),
                        unsigned(std::size_t(blockWidth) * m * sizeof(T)), format);
            return;
        }
        const unsigned x0 = (bx + factor - 1) / factor * factor, y0 = (by + factor - 1) / factor * factor;
        if (x0 >= bx + width || y0 >= by + rows) return;
        const unsigned cols = (bx + width - x0 + factor - 1) / factor, lines = (by + rows - y0 + factor - 1) / factor;
        reduced.resize(std::size_t(cols) * lines * m);
        for (unsigned j = 0; j < lines; ++j)
            for (unsigned i = 0; i < cols; ++i)
                std::memcpy(&reduced[(std::size_t(j) * cols + i) * m],
                            &block[(std::size_t(y0 + j * factor - by) * blockWidth + (x0 + i * factor - bx)) * m], m * sizeof(T));
        DS::setData(plane,
                    Detail::RectT<int>(int(x0 / factor), int(y0 / factor), int(x0 / factor + cols), int(y0 / factor + lines)),
                    reduced.data(), unsigned(cols * m * sizeof(T)), format);
    };

    auto openUnit = [&]() {
        if (currentChunk >= d.chunkOffsets.size()) TiffLoadingLocal::readError();
        const std::size_t chunk = currentChunk++;
        if (!Seek(d.chunkOffsets[chunk])) TiffLoadingLocal::readError();
        GetCodec()->Reset();
        if (chunk < d.chunkByteCounts.size()) GetCodec()->SetChunkSize(d.chunkByteCounts[chunk]);
    };
    auto readInto = [&](unsigned char* at, std::size_t byteCount) {
        int got;
        std::size_t want;
        if (d.predictor == 3 || sizeof(E) == 1) {
            want = byteCount;
            got = ReadDecoded(at, unsigned(want));
        } else {
            want = byteCount / sizeof(E);
            got = ReadDecoded(reinterpret_cast<E*>(at), unsigned(want));
        }
        if (got < 0 || std::size_t(got) != want) TiffLoadingLocal::readError();
    };

    // One decoded row of samples (bw pixels, k samples each) into row `r` of the block: its
    // first `cols` pixels (those inside the image).
    auto convertRow = [&](const Pass& pass, unsigned char* row, unsigned r, unsigned m, unsigned cols) {
        if constexpr (TiffLoadingLocal::isFloat<Loader>) {
            const std::size_t samples = std::size_t(bw) * k;
            if (d.predictor == 3) TiffLoadingLocal::undoFloatPredictor(row, scratch.data(), samples, k, unsigned(sizeof(E)));
            else if (d.predictor == 2) {
                if constexpr (sizeof(E) == 2) TiffLoadingLocal::undoIntegerPredictor<std::uint16_t>(row, samples, k, predictorSums);
                else if constexpr (sizeof(E) == 4) TiffLoadingLocal::undoIntegerPredictor<std::uint32_t>(row, samples, k, predictorSums);
                else if constexpr (sizeof(E) == 8) TiffLoadingLocal::undoIntegerPredictor<std::uint64_t>(row, samples, k, predictorSums);
            }
        }
        // Whole 8, 16, 32 and 64-bit integers are summed in place, as the floats' bit patterns.
        constexpr bool whole = !TiffLoadingLocal::isFloat<Loader> && Loader::kBits % 8 == 0 && sizeof(E) != 3;
        if constexpr (whole) {
            if (d.predictor == 2) {
                const std::size_t samples = std::size_t(bw) * k;
                if constexpr (sizeof(E) == 1) TiffLoadingLocal::undoIntegerPredictor<std::uint8_t>(row, samples, k, predictorSums);
                else if constexpr (sizeof(E) == 2) TiffLoadingLocal::undoIntegerPredictor<std::uint16_t>(row, samples, k, predictorSums);
                else if constexpr (sizeof(E) == 4) TiffLoadingLocal::undoIntegerPredictor<std::uint32_t>(row, samples, k, predictorSums);
                else TiffLoadingLocal::undoIntegerPredictor<std::uint64_t>(row, samples, k, predictorSums);
            }
        }
        const Loader view(row);
        T* out = &block[std::size_t(r) * blockWidth * m];
        const bool predict = !TiffLoadingLocal::isFloat<Loader> && !whole && d.predictor == 2;
        std::vector<TiffLoadingLocal::Raw<Loader>> pixelSums;
        if (predict) pixelSums.assign(k, 0);
        auto rawAt = [&](unsigned x, unsigned s) -> TiffLoadingLocal::Raw<Loader> {
            TiffLoadingLocal::Raw<Loader> v = static_cast<TiffLoadingLocal::Raw<Loader>>(view[unsigned(std::size_t(x) * k + s)]);
            if (predict) {
                v = static_cast<TiffLoadingLocal::Raw<Loader>>((pixelSums[s] + v) & mask);
                pixelSums[s] = v;
            }
            return v;
        };
        auto sampleValue = [&](unsigned x, unsigned s) -> T {
            if constexpr (TiffLoadingLocal::isFloat<Loader>) {
                return TiffLoadingLocal::floatSample(view, unsigned(std::size_t(x) * k + s));
            } else {
                TiffLoadingLocal::Raw<Loader> v = rawAt(x, s);
                if (signedSamples) v = static_cast<TiffLoadingLocal::Raw<Loader>>(v ^ signBit);
                return static_cast<T>(Loader::Scale(v));
            }
        };
        if (pass.index) {
            const std::size_t last = d.colorMap.size() - 1;
            for (unsigned x = 0; x < cols; ++x) {
                std::size_t index;
                if constexpr (TiffLoadingLocal::isFloat<Loader>) index = TiffLoadingLocal::floatIndex(double(view[unsigned(std::size_t(x) * k)]));
                else index = std::size_t(rawAt(x, 0) & 0xFFFFu);  // wider integers: the low 16 bits
                const RGBstruct<unsigned short>& e = d.colorMap[std::min(index, last)];
                T* p = out + std::size_t(x) * m;
                if constexpr (std::is_same_v<T, unsigned char>) {
                    p[0] = static_cast<T>(e.R >> 8), p[1] = static_cast<T>(e.G >> 8), p[2] = static_cast<T>(e.B >> 8);
                } else if constexpr (std::is_same_v<T, unsigned short>) {
                    p[0] = e.R, p[1] = e.G, p[2] = e.B;
                } else {
                    p[0] = e.R / 65535.0f, p[1] = e.G / 65535.0f, p[2] = e.B / 65535.0f;
                }
                if (m == 4 && !separate) p[3] = sampleValue(x, 1);
            }
            return;
        }
        if (!predict && !signedSamples && !lab && !minIsWhite) {
            // Whole bytes and words the plane stores as they are: the row is the block's row.
            if constexpr ((std::is_same_v<Loader, LoadArray8> || std::is_same_v<Loader, LoadArray16>) &&
                          std::is_same_v<T, typename Loader::ValueType>) {
                if (separate || m == k) {
                    std::memcpy(out, row, std::size_t(cols) * (separate ? 1 : m) * sizeof(T));
                    return;
                }
            }
            // The plain case: every sample scaled by the reader (floats as they are), nothing
            // rebuilt.
            auto plain = [&](unsigned i, unsigned c) -> T {
                if constexpr (TiffLoadingLocal::isFloat<Loader>) return TiffLoadingLocal::floatSample(view, i);
                else return view.Value(i, c);
            };
            if (separate) {
                for (unsigned x = 0; x < cols; ++x) out[x] = plain(x, 0);
            } else {
                for (unsigned x = 0; x < cols; ++x)
                    for (unsigned c = 0; c < m; ++c) out[std::size_t(x) * m + c] = plain(unsigned(std::size_t(x) * k + c), c);
            }
            return;
        }
        for (unsigned x = 0; x < cols; ++x) {
            T* p = out + std::size_t(x) * m;
            for (unsigned c = 0; c < m; ++c) {
                const unsigned s = separate ? 0 : c;
                const unsigned channel = separate ? pass.plane : c;
                const bool labAB = lab && (channel == 1 || channel == 2);
                T v;
                if constexpr (TiffLoadingLocal::isFloat<Loader>) {
                    // Float CIELab holds L* 0 to 100 and a*, b* around 0.
                    const float f = float(view[unsigned(std::size_t(x) * k + s)]);
                    if (labAB) v = std::clamp((f + 128.0f) / 255.0f, 0.0f, 1.0f);
                    else if (lab && channel == 0) v = std::clamp(f / 100.0f, 0.0f, 1.0f);
                    else v = sampleValue(x, s);
                } else {
                    // Integer CIELab a and b are two's complement at the sample's depth: moved
                    // to the unsigned range, 0 at the middle.
                    TiffLoadingLocal::Raw<Loader> r = rawAt(x, s);
                    if (labAB || signedSamples) r = static_cast<TiffLoadingLocal::Raw<Loader>>(r ^ signBit);
                    v = static_cast<T>(Loader::Scale(r));
                }
                if (minIsWhite && channel == 0) v = static_cast<T>(TiffLoadingLocal::maxOf<T>() - v);
                p[c] = v;
            }
        }
    };

    // Uncompressed strips whose samples the plane stores as the file holds them (whole bytes,
    // words or floats, nothing rebuilt): the codec's rows are the block's rows, read in place
    // (the pass-through codec of uncompressed data reads a run of rows as it reads each row).
    const bool inPlace = TiffLoadingLocal::storedAsRead<Loader, T> && !tiled && d.compression == 1 &&
                         formatPathOptions().inPlaceTiffStrips && d.predictor != 2 && d.predictor != 3 &&
                         !signedSamples && !lab && !minIsWhite && GetCodec() &&
                         typeid(*GetCodec()) == typeid(Codecs::TiffCodec);
    auto readsInPlace = [&](const Pass& pass, unsigned m) {
        return inPlace && !pass.index && (separate || m == k) && rowBytes == std::size_t(bw) * (separate ? 1 : m) * sizeof(T);
    };
    for (const Pass& pass : passes) {
        const unsigned m = unsigned(pass.out.size());
        std::vector<DS::Channel> list = pass.out;
        list.push_back(DS::Channel(-1));
        const DS::PixelFormat format(list.data(), type);
        const bool toPreview = preview != nullptr;
        // The offsets of this pass's plane: separate data keeps its planes one after another.
        currentChunk = pass.plane * chunksPerPlane;
        if (std::uint64_t(currentChunk) + chunksPerPlane > d.chunkOffsets.size()) TiffLoadingLocal::readError();
        if (tiled) {
            for (unsigned ty = 0; ty < tilesDown; ++ty)
                for (unsigned tx = 0; tx < tilesAcross; ++tx) {
                    const unsigned bx = tx * d.tileWidth, by = ty * d.tileLength;
                    const unsigned cols = std::min(d.tileWidth, W - bx), rows = std::min(d.tileLength, H - by);
                    // Every row of the tile is decoded (a damaged one fails the tile), those
                    // inside the image are kept.
                    openUnit();
                    for (unsigned r = 0; r < unitRows; ++r) {
                        readInto(unit.data(), rowBytes);
                        if (r < rows) convertRow(pass, unit.data(), r, m, cols);
                    }
                    deliver(image, scale, format, m, bx, by, cols, rows);
                    if (toPreview) deliver(*preview, f, format, m, bx, by, cols, rows);
                    helper.NextStep();
                }
        } else if (readsInPlace(pass, m)) {
            // The stored rows are the block's rows: each run of rows of one strip within one band
            // is read straight into the block in one call.
            const unsigned most = unsigned(std::max<std::size_t>(1, (std::size_t(INT_MAX) / 8) / std::max<std::size_t>(rowBytes, 1)));
            for (unsigned y = 0; y < H;) {
                if (y % rps == 0) openUnit();
                const unsigned count = std::min({rps - y % rps, kBand - y % kBand, H - y, most});
                readInto(reinterpret_cast<unsigned char*>(&block[std::size_t(y % kBand) * bw * m]), rowBytes * count);
                y += count;
                if (y % kBand == 0 || y == H) {
                    const unsigned top = (y - 1) - (y - 1) % kBand, rows = y - top;
                    deliver(image, scale, format, m, 0, top, W, rows);
                    if (toPreview) deliver(*preview, f, format, m, 0, top, W, rows);
                }
                for (unsigned r = 0; r < count; ++r) helper.NextStep();
            }
        } else {
            for (unsigned y = 0; y < H; ++y) {
                if (y % rps == 0) openUnit();
                readInto(unit.data(), rowBytes);
                convertRow(pass, unit.data(), y % kBand, m, W);
                if (y % kBand == kBand - 1 || y == H - 1) {
                    const unsigned top = y - y % kBand, rows = y - top + 1;
                    deliver(image, scale, format, m, 0, top, W, rows);
                    if (toPreview) deliver(*preview, f, format, m, 0, top, W, rows);
                }
                helper.NextStep();
            }
        }
    }
    // Associated alpha (ExtraSamples 1): the file's colour is premultiplied, the planes' is not.
    if (hasAlpha && d.extraSamples[0] == 1 && !palette && !lab && !minIsWhite) {
        std::vector<DS::Channel> list = ids;
        list.push_back(DS::Channel(-1));
        const DS::PixelFormat all(list.data(), type);
        TiffLoadingLocal::unassociate<T>(image, all, unsigned(colourCount));
        if (preview) TiffLoadingLocal::unassociate<T>(*preview, all, unsigned(colourCount));
    }
    if (!hasAlpha) {
        const T opaque = TiffLoadingLocal::maxOf<T>();
        image.channelWriteOnly(DS::Alpha)->fillRect(Detail::RectT<int>(0, 0, image.width(), image.height()), &opaque);
        if (preview)
            preview->channelWriteOnly(DS::Alpha)->fillRect(Detail::RectT<int>(0, 0, preview->width(), preview->height()), &opaque);
    }
}

void TiffFileStruct::checkPixelBudget() const
{
    // The pixels of the planes' 64 x 64 tiles the image covers: a row of millions of pixels
    // takes tiles of 64 rows.
    auto tiled = [](std::uint64_t side) { return (side + 63) / 64 * 64; };
    const std::uint64_t fileBytes = std::uint64_t(std::max<long long>(0, Size()));
    if (tiled(m_directory.width) * tiled(m_directory.height) > std::max(kPixelFloor, fileBytes * kPixelsPerFileByte))
        throw FileFormatError(FormatText("Image too large"));
}

namespace TiffLoadingLocal {

// The plane turned upright from a TIFF/EXIF orientation (2 to 8); other values leave it. Mirrors
// work in place a row pair at a time; a turn fills the new plane a band of source columns at a
// time and gives each band's tiles back (filled with the shared zero tile) once it is copied, so
// that the image is held about once, not three times.
void rotate(DS::PixelPlane& plane, unsigned orientation)
{
    if (orientation < 2 || orientation > 8 || plane.width() <= 0 || plane.height() <= 0) return;
    const int w = plane.width(), h = plane.height();
    const DS::PixelFormat format = plane.pixelFormat(3);
    const std::size_t px = std::size_t(format.pixelSize());
    if (orientation <= 4) {
        const bool mirror = orientation == 2 || orientation == 3, flip = orientation == 3 || orientation == 4;
        std::vector<unsigned char> a(std::size_t(w) * px), b(std::size_t(w) * px);
        auto mirrored = [&](std::vector<unsigned char>& row) {
            if (!mirror) return;
            for (int x = 0; x < w / 2; ++x)
                std::swap_ranges(&row[std::size_t(x) * px], &row[std::size_t(x) * px] + px, &row[std::size_t(w - 1 - x) * px]);
        };
        auto rowRect = [&](int y) { return Detail::RectT<int>(0, y, w, y + 1); };
        const unsigned stride = unsigned(std::size_t(w) * px);
        for (int y = 0; y < (flip ? (h + 1) / 2 : h); ++y) {
            const int other = flip ? h - 1 - y : y;
            DS::getData(plane, rowRect(y), a.data(), stride, format);
            mirrored(a);
            if (other != y) {
                DS::getData(plane, rowRect(other), b.data(), stride, format);
                mirrored(b);
                DS::setData(plane, rowRect(y), b.data(), stride, format);
            }
            DS::setData(plane, rowRect(other), a.data(), stride, format);
        }
        return;
    }
    const int ow = h, oh = w;
    const bool fromLeft = orientation == 5 || orientation == 6;   // output row oy is source column oy
    const bool fromBottom = orientation == 6 || orientation == 7; // output column ox is source row h-1-ox
    DS::PixelPlane out(plane.channelSet(3), plane.colorChannelType(), Detail::SizeT<int>(ow, oh), plane.profile());
    constexpr int kBand = 64;  // the planes' tile side: whole source tiles are given back
    std::vector<unsigned char> source(std::size_t(kBand) * h * px), band(std::size_t(kBand) * ow * px);
    for (int x0 = 0; x0 < w; x0 += kBand) {
        const int cols = std::min(kBand, w - x0);
        DS::getData(plane, Detail::RectT<int>(x0, 0, x0 + cols, h), source.data(), unsigned(std::size_t(cols) * px), format);
        const int top = fromLeft ? x0 : w - x0 - cols;
        for (int i = 0; i < cols; ++i) {
            const int r = (fromLeft ? x0 + i : w - 1 - (x0 + i)) - top;
            unsigned char* to = &band[std::size_t(r) * ow * px];
            for (int y = 0; y < h; ++y)
                std::memcpy(to + std::size_t(fromBottom ? h - 1 - y : y) * px, &source[(std::size_t(y) * cols + i) * px], px);
        }
        DS::setData(out, Detail::RectT<int>(0, top, ow, top + cols), band.data(), unsigned(std::size_t(ow) * px), format);
        for (DS::Channel c : plane.channelSet(3))
            plane.channelWriteOnly(c)->fillRect(Detail::RectT<int>(x0, 0, x0 + cols, h), nullptr);
    }
    plane.swap(out);
}

}  // namespace TiffLoadingLocal

unsigned char TiffFileStruct::GetChar()
{
    const unsigned char c = BaseReadWrite::GetChar();
    return m_readBitsReversed ? Codecs::kBitReversed[c] : c;
}

long long TiffFileStruct::ReadBuffer(unsigned char* out, long long n)
{
    const long long got = BaseReadWrite::ReadBuffer(out, n);
    if (m_readBitsReversed)
        for (long long i = 0; i < got; ++i) out[i] = Codecs::kBitReversed[out[i]];
    return got;
}

void TiffFileStruct::ungetChar(unsigned char c)
{
    BaseReadWrite::ungetChar(m_readBitsReversed ? Codecs::kBitReversed[c] : c);
}

void TiffFileStruct::readPixels(DS::PixelPlane& image, DS::PixelPlane* preview, unsigned int previewLimit,
                                unsigned int scale, DS::ProgressData* progress)
{
    SetCodec();
    const TiffDirectoryFields& d = m_directory;
    // FillOrder 2: the uncompressed, facsimile and JPEG codecs read the bit order themselves;
    // the data of every other codec has its bits reversed as it is read (as libtiff does).
    bool reversed = false;
    if (d.fillOrder == 2) {
        switch (d.compression) {
        case 5: case 8: case 32773: case 32809: case 32946: case 34676: case 34677: reversed = true; break;
        default: break;
        }
    }
    struct ReadOrder {
        TiffFileStruct& file;
        ~ReadOrder() { file.SetReadBitsReversed(false); }
    } order{*this};
    SetReadBitsReversed(reversed);
    const DS::ColorSpace space = DirectoryColorSpace();
    if (space == DS::ColorSpaceNone) throw FileFormatError(FormatText("Unsupported color space!"));
    const bool fp = d.sampleFormat == 3;
    auto run = [&](auto tag) {
        using L = decltype(tag);
        Processing<L>(space, image, preview, previewLimit, scale, progress);
    };
    switch (d.bitsPerSample) {
    case 1: run(LoadArray1pixel(nullptr)); break;
    case 2: run(LoadArray2pixel(nullptr)); break;
    case 3: run(LoadArray3pixel(nullptr)); break;
    case 4: run(LoadArray4pixel(nullptr)); break;
    case 5: run(LoadArray5pixel(nullptr)); break;
    case 6: run(LoadArray6pixel(nullptr)); break;
    case 7: run(LoadArray7pixel(nullptr)); break;
    case 8: run(LoadArray8(nullptr)); break;
    case 9: run(LoadArray9pixel(nullptr)); break;
    case 10: run(LoadArray10pixel(nullptr)); break;
    case 11: run(LoadArray11pixel(nullptr)); break;
    case 12: run(LoadArray12pixel(nullptr)); break;
    case 13: run(LoadArray13pixel(nullptr)); break;
    case 14: run(LoadArray14pixel(nullptr)); break;
    case 15: run(LoadArray15pixel(nullptr)); break;
    case 16:
        if (fp) run(LoadArrayFloat16(nullptr));
        else run(LoadArray16(nullptr));
        break;
    case 24:
        if (fp) run(LoadArrayFloat24(nullptr));
        else run(LoadArray24(nullptr));
        break;
    case 32:
        if (fp) run(LoadArrayFloat(nullptr));
        else run(LoadArray32(nullptr));
        break;
    case 64:
        if (fp) run(LoadArrayDbl(nullptr));
        else run(LoadArray64(nullptr));
        break;
    default: throw FileFormatError(FormatText("Unsupported bit depth!"));
    }
    TiffLoadingLocal::rotate(image, d.orientation);
    if (preview) TiffLoadingLocal::rotate(*preview, d.orientation);
}

void TiffFileStruct::PlaneLayout(ImageHeader& header) const
{
    const TiffDirectoryFields& d = m_directory;
    const DS::ColorSpace space = DirectoryColorSpace();
    if (space == DS::ColorSpaceNone) throw FileFormatError(FormatText("Unsupported color space!"));
    const bool fp = d.sampleFormat == 3;
    // The sample type of the loader readPixels picks for the depth and sample format.
    DS::ChannelType type = DS::TypeUInt8;
    bool floats = false;
    switch (d.bitsPerSample) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: type = DS::TypeUInt8; break;
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: type = DS::TypeUInt16; break;
    case 16:
        type = fp ? DS::TypeFloat : DS::TypeUInt16;
        floats = fp;
        break;
    case 24: case 32: case 64:
        type = DS::TypeFloat;
        floats = fp;
        break;
    default: throw FileFormatError(FormatText("Unsupported bit depth!"));
    }
    // The refusals the read makes before its first strip.
    checkCodecDepth();
    checkPixelBudget();
    if (d.photometric == 3 && d.colorMap.empty()) throw FileFormatError(FormatText("Damaged file!"));
    if (floats && d.predictor == 2 && d.bitsPerSample == 24) throw FileFormatError(FormatText("Damaged file!"));
    if (!floats && d.predictor == 3) throw FileFormatError(FormatText("Damaged file!"));
    const bool turned = d.orientation >= 5 && d.orientation <= 8;
    header.size = Detail::SizeT<int>(int(turned ? d.height : d.width), int(turned ? d.width : d.height));
    header.channels = DS::ChannelSet::standardChannels(space, true);
    header.type = type;
}

void TiffFileStruct::ReadImage(DS::PixelPlane& image, DS::PixelPlane& preview, unsigned int previewLimit,
                               DS::ProgressData* progress)
{
    readPixels(image, &preview, previewLimit, 1, progress);
}

void TiffFileStruct::ReadScaledImage(DS::PixelPlane& image, unsigned int scale, DS::ProgressData* progress)
{
    readPixels(image, nullptr, 0, scale, progress);
}

}  // namespace Nemro::Document::FileFormat
