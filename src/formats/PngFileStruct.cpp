/*
 * Moves PNG images between a QIODevice and pixel planes. ReadHeader has to run first: it walks the
 * chunks once, records where they start and sets the size, depth, palette and colour space that
 * the later reads depend on. To load, a PngProxy joins the IDAT chunks into one checked stream for
 * the row codec, ReadScanLine undoes the row filters, and load expands the samples and stores
 * them. To save, WriteImage packs the plane's rows, writeFiltered chooses a filter for each, and
 * the codec's output goes through a PngProxy that cuts it into IDAT chunks. The scanline and
 * priorRow buffers are reused from row to row, so one object handles one image at a time.
 */
#include "formats/PngFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <QBuffer>
#include <QIODevice>
#include <QtDebug>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cmm/ColorMath.h"
#include "cmm/GammaTable.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "formats/LoadArray.h"
#include "formats/PathOptions.h"
#include "formats/PlaneBandWriter.h"
#include "formats/base/ProgressHelper.h"
#include "formats/SaveArray.h"
#include "formats/codecs/ZipCodecs.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace PngFileStructLocal {

// Each type is its four letters as one number with the first letter in the top byte, so it
// compares directly with the eight-byte chunk heads that ReadHeader decodes.
constexpr uint32_t kIHDR = PngChunk('I', 'H', 'D', 'R');
constexpr uint32_t kPLTE = PngChunk('P', 'L', 'T', 'E');
constexpr uint32_t kIDAT = PngChunk('I', 'D', 'A', 'T');
constexpr uint32_t kIEND = PngChunk('I', 'E', 'N', 'D');
// Not a chunk of the standard: when present it sets hasCgBI, which makes the profile inflate as
// raw deflate and 8-bit RGBA rows exchange red and blue.
constexpr uint32_t kCgBI = PngChunk('C', 'g', 'B', 'I');
constexpr uint32_t kpHYs = PngChunk('p', 'H', 'Y', 's');
constexpr uint32_t kbKGD = PngChunk('b', 'K', 'G', 'D');
constexpr uint32_t ktRNS = PngChunk('t', 'R', 'N', 'S');
constexpr uint32_t ktIME = PngChunk('t', 'I', 'M', 'E');
constexpr uint32_t kiCCP = PngChunk('i', 'C', 'C', 'P');
constexpr uint32_t ksRGB = PngChunk('s', 'R', 'G', 'B');
constexpr uint32_t kcHRM = PngChunk('c', 'H', 'R', 'M');
constexpr uint32_t kgAMA = PngChunk('g', 'A', 'M', 'A');
constexpr uint32_t ktEXt = PngChunk('t', 'E', 'X', 't');

// These bytes take positions 0 to 7, which is why ReadHeader starts its walk at position 8.
const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Continues a CRC over n more bytes. zlib takes the length as a uInt, so a larger size_t goes in
// steps of at most 2^30. With n == 0 the loop is not entered and crc comes back unchanged, even
// for the null data() of an empty vector, where crc32 itself would restart the sum.
inline uint32_t crcOf(uint32_t crc, const void* data, size_t n)
{
    const auto* p = static_cast<const Bytef*>(data);
    while (n > 0) {
        const uInt step = uInt(std::min<size_t>(n, 1u << 30));
        crc = uint32_t(crc32(crc, p, step));
        p += step;
        n -= step;
    }
    return crc;
}

// A chunk's CRC covers its type and data but not its length, so each sum starts here with the four
// type bytes, high byte first as they stand in the file.
inline uint32_t crcOfType(uint32_t type)
{
    const unsigned char b[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    return crcOf(uint32_t(crc32(0, nullptr, 0)), b, 4);
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours: the one nearest to a
// + b - c. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is
// returned. Ties go to a, then b, then c; reader and writer must agree on that order or the rows
// come out wrong.
inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

#if defined(__SSE2__)
// The Sub and Average filters over whole pixels of B bytes, a pixel's bytes side by side in one
// SSE register: `row` holds the previous row on entry and the reconstructed row on return. The
// chain from one pixel to the next is a single add (Sub) or four operations (Average: the
// rounded-up mean less the lost half) instead of a byte loop's one pass per byte.
template <unsigned B>
inline __m128i loadPixel(const uint8_t* p)
{
    // Copies exactly B bytes, so the last pixel of a row is not read past its end; the register's
    // other bytes stay zero.
    uint64_t v = 0;
    std::memcpy(&v, p, B);
    return _mm_cvtsi64_si128(static_cast<long long>(v));
}

// Stores only B bytes: a full register would overwrite the previous-row bytes that averagePixels
// has still to load and run past the end of the row.
template <unsigned B>
inline void storePixel(uint8_t* p, __m128i v)
{
    const uint64_t w = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    std::memcpy(p, &w, B);
}

// `a` carries the pixel just reconstructed and starts at zero, because a missing left neighbour
// counts as zero. The byte adds wrap modulo 256 as the filter requires. n must be a multiple of B,
// which unfilterPixels checks.
template <unsigned B>
void subPixels(uint8_t* row, const uint8_t* x, unsigned n)
{
    __m128i a = _mm_setzero_si128();
    for (unsigned i = 0; i < n; i += B) {
        a = _mm_add_epi8(loadPixel<B>(x + i), a);
        storePixel<B>(row + i, a);
    }
}

// As subPixels, but the pixel above takes part too: it is loaded from `row` before the result is
// stored over it.
template <unsigned B>
void averagePixels(uint8_t* row, const uint8_t* x, unsigned n)
{
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    for (unsigned i = 0; i < n; i += B) {
        const __m128i b = loadPixel<B>(row + i);
        // _mm_avg_epu8 rounds up while the filter rounds down, so one is taken off when the sum is
        // odd. For 3 and 4 the average gives 4, the lowest bits differ, and the mean becomes 3. No
        // ninth bit is needed for the sum.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(loadPixel<B>(x + i), mean);
        storePixel<B>(row + i, a);
    }
}
#endif

// Sub (average false) or Average over a row of whole pixels of 1 to 8 bytes; false where it does
// not apply (other pixel sizes, no SSE), for the byte loop.
bool unfilterPixels(bool average, uint8_t* row, const uint8_t* x, unsigned n, unsigned bpp)
{
#if defined(__SSE2__)
    // The zero test comes first because n % bpp would divide by it. Eight is the limit of both the
    // tables and the 64-bit pixel load.
    if (bpp == 0 || bpp > 8 || n % bpp != 0) return false;
    using Fn = void (*)(uint8_t*, const uint8_t*, unsigned);
    // Indexed by bpp - 1. The pixel size is a template argument so that each memcpy has a constant
    // length.
    static constexpr Fn sub[8] = {subPixels<1>, subPixels<2>, subPixels<3>, subPixels<4>,
                                  subPixels<5>, subPixels<6>, subPixels<7>, subPixels<8>};
    static constexpr Fn avg[8] = {averagePixels<1>, averagePixels<2>, averagePixels<3>, averagePixels<4>,
                                  averagePixels<5>, averagePixels<6>, averagePixels<7>, averagePixels<8>};
    (average ? avg : sub)[bpp - 1](row, x, n);
    return true;
#else
    (void)average, (void)row, (void)x, (void)n, (void)bpp;
    return false;
#endif
}

#if defined(__SSE2__)
// Paeth over whole pixels of up to 8 bytes, the bytes of a pixel side by side in 16-bit lanes:
// `row` holds the previous row on entry and the reconstructed row on return.
inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Needs n to be a multiple of bpp and bpp to be at most 8; unfilter tests both. Bytes are widened
// to 16 bits because the distances reach 510 and carry a sign until abs16.
void paethPixels(uint8_t* row, const uint8_t* x, unsigned n, unsigned bpp)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i a = zero, c = zero;
    for (unsigned i = 0; i < n; i += bpp) {
        uint64_t bb = 0, xx = 0;
        std::memcpy(&bb, row + i, bpp);
        std::memcpy(&xx, x + i, bpp);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bb)), zero);
        const __m128i xv = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(xx)), zero);
        // With the estimate p = a + b - c the distances simplify: p - a is b - c, p - b is a - c,
        // and p - c is a + b - 2c.
        const __m128i pa = abs16(_mm_sub_epi16(b, c));
        const __m128i pb = abs16(_mm_sub_epi16(a, c));
        const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
        // The masks are the negations of paeth's `<=` tests, so strict comparisons keep the same
        // tie order: a is given up only if pa is greater than pb or pc, and c is taken only if pb
        // is greater than pc.
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i useC = _mm_cmpgt_epi16(pb, pc);
        const __m128i bc = _mm_or_si128(_mm_and_si128(useC, c), _mm_andnot_si128(useC, b));
        const __m128i pred = _mm_or_si128(_mm_and_si128(notA, bc), _mm_andnot_si128(notA, a));
        // Keeps the sum modulo 256 and within a byte before packing: 200 + 100 gives 300 and is
        // stored as 44. Without the mask _mm_packus_epi16 would saturate it to 255.
        const __m128i out = _mm_and_si128(_mm_add_epi16(xv, pred), low);
        const uint64_t packed = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(out, zero)));
        std::memcpy(row + i, &packed, bpp);
        // `row` now holds the new pixel, so the one that was above it survives only in b; it
        // becomes the next pixel's upper-left neighbour.
        a = out;
        c = b;
    }
}
#endif

// Adam7: row start, row step, column start, column step.
struct Pass {
    unsigned rowStart, rowStep, colStart, colStep;
};
// The second entry, for example, covers rows 0, 8, 16 and so on at columns 4, 12, 20 and so on.
// The passes do not overlap, and together they cover each pixel once.
constexpr Pass kPasses[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                             {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

// The passes after which every pixel at multiples of k has been read.
inline unsigned passesFor(unsigned k)
{
    // Indexed by k. Multiples of 8 are complete after pass 1, multiples of 4 after pass 3 and
    // multiples of 2 after pass 5. Other steps, such as 3, also touch odd rows, which come only in
    // the last pass.
    static const unsigned table[9] = {7, 7, 5, 7, 3, 7, 7, 7, 1};
    return k <= 8 ? table[k] : 7;
}

// Inflates a zlib (or raw deflate) stream to its end, at most `limit` bytes; false otherwise.
bool inflateAll(const QByteArray& in, bool raw, unsigned long long limit, QByteArray& out)
{
    // Zeroed fields make zlib use its own allocator and start with no input.
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum; 15 allows the
    // largest window.
    if ((raw ? inflateInit2(&z, -15) : inflateInit(&z)) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    unsigned char piece[4096];
    bool ended = false;
    for (;;) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof piece - z.avail_out;
        if (produced) {
            // Tested before the append, so `out` never grows beyond the limit however far a small
            // input expands. `out` may hold part of the data when false is returned.
            if (static_cast<unsigned long long>(out.size()) + produced > limit) break;
            out.append(reinterpret_cast<const char*>(piece), int(produced));
        }
        // Tested after the append because the call that reports the end can also deliver the last
        // bytes.
        if (rc == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (rc != Z_OK) break;
        // All input is taken and nothing more came out, so the stream was cut off before its end
        // mark and the result stays false.
        if (produced == 0 && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return ended;
}

bool deflateAll(const QByteArray& in, QByteArray& out)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    unsigned char piece[4096];
    bool ended = false;
    for (;;) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        // The whole input is there from the start, so each call asks to finish; the loop only
        // supplies fresh output pieces until zlib reports the end.
        const int rc = deflate(&z, Z_FINISH);
        out.append(reinterpret_cast<const char*>(piece), int(sizeof piece - z.avail_out));
        if (rc == Z_STREAM_END) {
            ended = true;
            break;
        }
        // Either code can mean that the output piece was full, and the next round empties it;
        // other codes are real errors.
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    deflateEnd(&z);
    return ended;
}

// The chunk types a reader looks up in the chunk table (IDAT aside, which has a list of its own).
inline bool isReadType(uint32_t type)
{
    // ReadHeader's main walk drops types that are not listed here, and seekChunk then reports them
    // as absent. A reader for a further chunk needs its type added.
    switch (type) {
    case kIHDR: case kPLTE: case kIEND: case kCgBI: case kpHYs: case kbKGD: case ktRNS: case ktIME:
    case kiCCP: case ksRGB: case kcHRM: case kgAMA: return true;
    default: return false;
    }
}

// Detaches the row codec when the scope ends, before the IDAT channel it reads or writes goes.
struct CodecScope {
    // A CodecScope has to be declared after the PngProxy: locals are destroyed in reverse order,
    // so the codec is detached first, also when a load or save throws.
    BaseReadWrite& stream;
    ~CodecScope() { stream.SetCodec(nullptr); }
};

}  // namespace PngFileStructLocal

// ---- PngProxy -------------------------------------------------------------------------

PngProxy::PngProxy(QIODevice* device) : BaseReadWrite(device, 0x4D4D) {}

// Closes a chunk left open when a save is abandoned. A destructor must not throw, so a failure is
// only logged; a finished save has already called Close, and nothing is left to do here.
PngProxy::~PngProxy()
{
    try {
        closeChunk();
    } catch (...) {
        FormatLogWarning("PngProxy: the last IDAT chunk could not be closed");
    }
}

// Presents the data of all chunks in chunkPositions as one stream. A call never crosses a chunk's
// end: with chunks of 100 and 50 bytes, a request for 120 returns 100 and the next one at most 50.
// Returns 0 after the last chunk; read errors and wrong CRCs throw.
long long PngProxy::ReadBuffer(unsigned char* buffer, long long count)
{
    // A loop and not a single test, because an IDAT chunk may be empty and the next one must then
    // be opened.
    while (chunkBytes == 0) {
        if (nextChunk >= chunkPositions.size()) return 0;
        if (!Seek(chunkPositions[nextChunk++])) throw FileFormatError(FormatText("Read error!"));
        chunkBytes = ReadLong();
        const uint32_t type = ReadLong();
        crc = PngFileStructLocal::crcOfType(type);
        // An empty chunk has its CRC right after the type, and the check below runs only after
        // data was read.
        if (chunkBytes == 0 && ReadLong() != crc) throw FileFormatError(FormatText("CRC error!"));
    }
    const long long toRead = std::min<long long>(count, chunkBytes);
    if (toRead <= 0) return 0;
    const long long got = Device() ? Device()->read(reinterpret_cast<char*>(buffer), toRead) : -1;
    if (got <= 0) throw FileFormatError(FormatText("Read error!"));
    crc = PngFileStructLocal::crcOf(crc, buffer, size_t(got));
    // The device may deliver fewer bytes than asked for, so both the CRC and the remainder go by
    // `got`. The stored CRC is compared as soon as the chunk's last byte is in.
    chunkBytes -= uint32_t(got);
    if (chunkBytes == 0 && ReadLong() != crc) throw FileFormatError(FormatText("CRC error!"));
    return got;
}

// Appends to the open IDAT chunk, or starts one first. The length is written as zero because it is
// not known yet; closeChunk goes back and fills it in, so the device must be seekable.
long long PngProxy::WriteBuffer(const unsigned char* buffer, long long count)
{
    if (count <= 0) return 0;
    if (chunkStart == 0 && chunkBytes == 0) {
        const long long at = Position();
        // The position has to fit the 32-bit chunkStart, and zero is refused because chunkStart ==
        // 0 means that no chunk is open.
        if (at <= 0 || at > 0xFFFFFFF0ll) throw FileFormatError(FormatText("Write error!"));
        chunkStart = uint32_t(at);
        WriteLong(0);
        WriteLong(PngFileStructLocal::kIDAT);
        crc = PngFileStructLocal::crcOfType(PngFileStructLocal::kIDAT);
    }
    crc = PngFileStructLocal::crcOf(crc, buffer, size_t(count));
    BaseReadWrite::WriteBuffer(buffer, count);
    // A chunk's length may not exceed 2^31 - 1.
    if (static_cast<unsigned long long>(chunkBytes) + static_cast<unsigned long long>(count) > 0x7FFFFFFFull)
        throw FileFormatError(FormatText("Write error!"));
    chunkBytes += uint32_t(count);
    // A buffer is never split, so 8192 is a threshold and not a maximum: 8000 bytes followed by
    // 3000 make one chunk of 11000.
    if (chunkBytes >= 8192) closeChunk();
    return count;
}

// Completes the open chunk: the CRC goes behind the data, where the device stands, then the length
// goes into its place at the front. Does nothing if no chunk is open.
void PngProxy::closeChunk()
{
    if (chunkStart == 0) return;
    const uint32_t start = chunkStart, bytes = chunkBytes;
    // Cleared before the first write that can throw, so that the destructor does not try to close
    // the same chunk again.
    chunkStart = 0;
    chunkBytes = 0;
    WriteLong(crc);
    if (!Seek(start)) throw FileFormatError(FormatText("Write error!"));
    WriteLong(bytes);
    // Returns to the end of the chunk, ready for the next one; 12 is the length, type and CRC of
    // four bytes each. A chunk at 41 with 8192 data bytes ends at 8245.
    if (!Seek(static_cast<unsigned long long>(start) + 12 + bytes)) throw FileFormatError(FormatText("Write error!"));
}

// Unlike the destructor, this lets a failure on the last chunk reach the caller.
void PngProxy::Close() { closeChunk(); }

// ---- PngFileStruct: chunks ------------------------------------------------------------

PngFileStruct::PngFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4D4D) { Seek(0); }

PngFileStruct::~PngFileStruct() = default;

// Reads all n bytes or throws. With n <= 0 it returns before touching `out`, so an empty buffer's
// null pointer is allowed.
void PngFileStruct::readBytes(unsigned char* out, long long n)
{
    if (n <= 0) return;
    if (!Device() || Device()->read(reinterpret_cast<char*>(out), n) != n) throw FileFormatError(FormatText("Read error!"));
}

// Expects the device just behind the length field. The returned sum already covers the type, and
// the caller continues it over the data.
uint32_t PngFileStruct::readType(uint32_t& crc)
{
    const uint32_t type = ReadLong();
    crc = PngFileStructLocal::crcOfType(type);
    return type;
}

// The strict check, for IHDR and PLTE, without which the image cannot be decoded. The readers of
// optional chunks compare the CRC themselves and return instead.
void PngFileStruct::checkCrc(uint32_t crc)
{
    if (ReadLong() != crc) throw FileFormatError(FormatText("CRC error!"));
}

// Puts the device on the chunk's length field, so callers read the length first and then the type.
// An absent chunk gives false; a failed seek throws.
bool PngFileStruct::seekChunk(uint32_t type)
{
    const auto it = chunks.find(type);
    if (it == chunks.end()) return false;
    if (!Seek(it->second)) throw FileFormatError(FormatText("Read error!"));
    return true;
}

// Types 0 and 3 have one sample per pixel and may pack several pixels into a byte; a palette index
// has at most 8 bits. Types 2, 4 and 6 take whole bytes only. Type numbers outside these five are
// refused.
bool PngFileStruct::AllowedDepth(unsigned type, unsigned depth)
{
    switch (type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Works in two walks. The first goes from the signature to IHDR, skipping what stands before it
// but noting CgBI; the second collects the chunks behind IHDR. Only then are the chunks read and
// the colour fields derived.
void PngFileStruct::ReadHeader()
{
    const long long size = Size();
    if (!Seek(8)) throw FileFormatError(FormatText("Read error!"));
    for (;;) {
        const long long at = Position();
        const uint32_t length = ReadLong();
        const uint32_t type = ReadLong();
        if (type == PngFileStructLocal::kIHDR) {
            chunks.emplace(PngFileStructLocal::kIHDR, static_cast<unsigned long long>(at));
            break;
        }
        if (type == PngFileStructLocal::kCgBI) chunks.emplace(PngFileStructLocal::kCgBI, static_cast<unsigned long long>(at));
        // Summed in 64 bits, so a length near 2^32 cannot wrap round and send the walk backwards.
        const long long next = at + 12 + static_cast<long long>(length);
        if (next > size || !Seek(static_cast<unsigned long long>(next))) throw FileFormatError(FormatText("Read error!"));
    }
    if (!Seek(static_cast<unsigned long long>(chunks.find(PngFileStructLocal::kIHDR)->second))) throw FileFormatError(FormatText("Read error!"));
    {
        const uint32_t length = ReadLong();
        ReadLong();
        const long long next = Position() + static_cast<long long>(length) + 4;
        // An IHDR that claims to run past the end leaves the device at the end: the walk below
        // then finds nothing and the absent IDAT is reported.
        if (next <= size) Seek(static_cast<unsigned long long>(next));
        else Seek(static_cast<unsigned long long>(size));
    }
    // Each chunk's length and type in one read of eight bytes: the walk reads nothing of the
    // chunks' data.
    while (Position() + 8 <= size) {
        const long long at = Position();
        unsigned char head[8];
        if (BaseReadWrite::ReadBuffer(head, 8) != 8) throw FileFormatError(FormatText("Read error!"));
        auto be32 = [&](int i) {
            return (uint32_t(head[i]) << 24) | (uint32_t(head[i + 1]) << 16) | (uint32_t(head[i + 2]) << 8) | head[i + 3];
        };
        const uint32_t length = be32(0);
        const uint32_t type = be32(4);
        // Every IDAT chunk is image data; of the other types only the first chunk is ever read,
        // and of the types no reader looks at nothing is kept, so a file of many small chunks
        // costs a table entry only for its IDAT chunks.
        if (type == PngFileStructLocal::kIDAT)
            idatChunks.push_back(static_cast<unsigned long long>(at));
        else if (PngFileStructLocal::isReadType(type) && chunks.find(type) == chunks.end())
            chunks.emplace(type, static_cast<unsigned long long>(at));
        // Whatever follows IEND is ignored.
        if (type == PngFileStructLocal::kIEND) break;
        const long long next = at + 12 + static_cast<long long>(length);
        // A chunk that runs past the end stops the walk before IEND is recorded, so the tests
        // below refuse the image.
        if (next > size) break;
        Seek(static_cast<unsigned long long>(next));
    }
    if (idatChunks.empty()) throw FileFormatError(FormatText("Missing 'IDAT' chunk!"));
    if (chunks.find(PngFileStructLocal::kIEND) == chunks.end()) throw FileFormatError(FormatText("Missing 'IEND' chunk!"));
    // ReadIHDR comes first: the colour decisions below need its colour type and depth, and the
    // grey-ramp test also needs the palette.
    ReadIHDR();
    ReadPLTE();
    ReadpHYs();
    hasCgBI = chunks.find(PngFileStructLocal::kCgBI) != chunks.end();

    // The colour type is a set of bits: 1 for a palette, 2 for colour, 4 for an alpha sample. With
    // a palette the file stores one index per pixel.
    if (colorType & 1) {
        samplesPerPixel = 1;
        // A palette that is just an even grey ramp makes a gray image, unless iCCP or cHRM says
        // something about its colours.
        bool ramp = !palette.empty() && chunks.find(PngFileStructLocal::kiCCP) == chunks.end() && chunks.find(PngFileStructLocal::kcHRM) == chunks.end();
        if (ramp) {
            const unsigned entries = std::min<unsigned>(1u << bitDepth, unsigned(palette.size()));
            // The distance between neighbouring grey levels: 255 at 1 bit, 85 at 2, 17 at 4 and 1
            // at 8. A 4-bit ramp is therefore 0, 17, 34 up to 255. A shorter palette is judged by
            // the entries it has.
            const unsigned step = 255 / ((1u << bitDepth) - 1);
            for (unsigned i = 0; i < entries && ramp; ++i) {
                const RGBstruct<uint8_t>& e = palette[i];
                ramp = e.R == i * step && e.G == i * step && e.B == i * step;
            }
        }
        colorSpace = ramp ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
    } else if (colorType & 2) {
        colorSpace = DS::ColorSpaceRGB;
        samplesPerPixel = (colorType & 4) ? 4 : 3;
    } else {
        colorSpace = DS::ColorSpaceGray;
        samplesPerPixel = (colorType & 4) ? 2 : 1;
    }
    // Depths below 8 bits are widened to a byte per sample in the plane.
    channelType = bitDepth == 16 ? DS::TypeUInt16 : DS::TypeUInt8;
}

void PngFileStruct::ReadIHDR()
{
    seekChunk(PngFileStructLocal::kIHDR);
    // Two 32-bit sizes and five single bytes.
    if (ReadLong() != 13) throw FileFormatError(FormatText("Damaged file!"));
    uint32_t crc = 0;
    readType(crc);
    unsigned char data[13];
    readBytes(data, 13);
    crc = PngFileStructLocal::crcOf(crc, data, 13);
    width = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    height = (uint32_t(data[4]) << 24) | (uint32_t(data[5]) << 16) | (uint32_t(data[6]) << 8) | data[7];
    bitDepth = data[8];
    colorType = data[9];
    compressionMethod = data[10];
    filterMethod = data[11];
    interlaceMethod = data[12];
    // The fields are tested before the CRC, so a damaged header may be reported by its first
    // impossible value instead of a CRC error.
    if (width == 0) throw FileFormatError(FormatText("Image width is zero!"));
    if (height == 0) throw FileFormatError(FormatText("Image height is zero!"));
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        throw FileFormatError(FormatText("Invalid bit depth!"));
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        throw FileFormatError(FormatText("Invalid color type!"));
    if (compressionMethod != 0) throw FileFormatError(FormatText("Unknown compression method!"));
    if (filterMethod != 0) throw FileFormatError(FormatText("Unknown filter method!"));
    if (interlaceMethod > 1) throw FileFormatError(FormatText("Unknown interlace method!"));
    checkCrc(crc);
    // As libpng: a depth the colour type does not allow (RGB at 2 bits, a palette at 16) is
    // refused, and so is an image beyond the pixel limit or with rows beyond 31 bits.
    if (!AllowedDepth(colorType, bitDepth)) throw FileFormatError(FormatText("Invalid bit depth for the color type!"));
    // Samples per pixel by colour type. The zeros at 1 and 5 are not reached, as those types were
    // refused above.
    static const unsigned channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    // Bytes of a packed row, rounded up: 10 pixels of one 1-bit sample take 2. The sum is made in
    // 64 bits, since width is tested only below.
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * channelsOf[colorType] * bitDepth + 7) / 8;
    const unsigned long long planeRow = static_cast<unsigned long long>(width) * 4 * (bitDepth == 16 ? 2 : 1);
    // The extra byte in the row test is the filter byte. Because the row fits 31 bits with it,
    // ReadScanLine can compare its count as an int. planeRow allows for four samples per pixel,
    // the most a decoded row can have.
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
        static_cast<unsigned long long>(width) * height > kPngMaxPixels || rowBytes + 1 > 0x7FFFFFFFull ||
        planeRow > 0x7FFFFFFFull)
        throw FileFormatError(FormatText("Image is too large!"));
}

// No palette is no error here, but a present one that is too long or has a wrong CRC ends the
// load, as the indexes would have no reliable colours.
void PngFileStruct::ReadPLTE()
{
    if (!seekChunk(PngFileStructLocal::kPLTE)) return;
    const uint32_t length = ReadLong();
    // 256 entries of three bytes.
    if (length > 768) throw FileFormatError(FormatText("Invalid palette size!"));
    palette.resize(length / 3);
    uint32_t crc = 0;
    readType(crc);
    std::vector<unsigned char> bytes(palette.size() * 3);
    readBytes(bytes.data(), static_cast<long long>(bytes.size()));
    crc = PngFileStructLocal::crcOf(crc, bytes.data(), bytes.size());
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    checkCrc(crc);
}

// The resolution is optional: a chunk of the wrong length, with a wrong CRC, a zero value or no
// known unit leaves the fields as they were.
void PngFileStruct::ReadpHYs()
{
    if (!seekChunk(PngFileStructLocal::kpHYs)) return;
    if (ReadLong() != 9) return;
    uint32_t crc = 0;
    readType(crc);
    unsigned char data[9];
    readBytes(data, 9);
    crc = PngFileStructLocal::crcOf(crc, data, 9);
    if (ReadLong() != crc) return;
    const uint32_t x = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    const uint32_t y = (uint32_t(data[4]) << 24) | (uint32_t(data[5]) << 16) | (uint32_t(data[6]) << 8) | data[7];
    // Unit 1 means pixels per metre; with unit 0 the values give only an aspect ratio.
    if (x == 0 || y == 0 || data[8] != 1) return;
    // An inch is 0.0254 m, so 2835 pixels per metre become about 72 per inch.
    resolutionX = x * 0.0254;
    resolutionY = y * 0.0254;
}

// The length alone decides the kind: 1 byte is a palette index, 2 a gray value, 6 red, green and
// blue. The fields are set before the CRC is compared, so they count only when this returns true.
bool PngFileStruct::ReadbKGD()
{
    if (!seekChunk(PngFileStructLocal::kbKGD)) return false;
    const uint32_t length = ReadLong();
    uint32_t crc = 0;
    readType(crc);
    unsigned char data[6];
    if (length == 1) {
        readBytes(data, 1);
        backgroundIndex = data[0];
    } else if (length == 2) {
        readBytes(data, 2);
        backgroundGray = uint16_t((data[0] << 8) | data[1]);
    } else if (length == 6) {
        readBytes(data, 6);
        backgroundRed = uint16_t((data[0] << 8) | data[1]);
        backgroundGreen = uint16_t((data[2] << 8) | data[3]);
        backgroundBlue = uint16_t((data[4] << 8) | data[5]);
    } else {
        return false;
    }
    crc = PngFileStructLocal::crcOf(crc, data, length);
    return ReadLong() == crc;
}

// Fills either paletteAlpha or the transparent key colour, depending on the colour type. An absent
// chunk gives a quiet false, a damaged one false with a warning; the image then loads as opaque.
bool PngFileStruct::ReadtRNS()
{
    if (chunks.find(PngFileStructLocal::ktRNS) == chunks.end()) return false;
    const unsigned kind = colorType & 3;
    // One alpha byte per palette entry at most; one 16-bit key per colour sample otherwise.
    const uint32_t least = kind == 3 ? 1 : kind == 2 ? 6 : 2;
    // With no palette entries this is 0, below `least`, so any tRNS chunk of such an image is
    // refused as damaged.
    const uint32_t most = kind == 3 ? uint32_t(std::min<size_t>(256, palette.size())) : least;
    QByteArray chunk;
    if ((kind != 0 && kind != 2 && kind != 3) || !readChunkData(PngFileStructLocal::ktRNS, least, most, chunk)) {
        skipDamaged("tRNS");
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(chunk.constData());
    if (kind == 3) {
        // May be shorter than the palette; paletteEntry takes the remaining entries as opaque.
        paletteAlpha.assign(data, data + chunk.size());
    } else if (kind == 2) {
        transparentRed = uint16_t((data[0] << 8) | data[1]);
        transparentGreen = uint16_t((data[2] << 8) | data[3]);
        transparentBlue = uint16_t((data[4] << 8) | data[5]);
    } else {
        transparentGray = uint16_t((data[0] << 8) | data[1]);
    }
    return true;
}

bool PngFileStruct::ReadtIME()
{
    if (!seekChunk(PngFileStructLocal::ktIME)) return false;
    if (ReadLong() != 7) return false;
    uint32_t crc = 0;
    readType(crc);
    unsigned char data[7];
    readBytes(data, 7);
    crc = PngFileStructLocal::crcOf(crc, data, 7);
    if (ReadLong() != crc) return false;
    // The standard keeps the time in UTC.
    const QDateTime time(QDate((data[0] << 8) | data[1], data[2], data[3]), QTime(data[4], data[5], data[6], 0), Qt::UTC);
    // A date that does not exist, such as one in month 13, leaves modificationTime unchanged.
    if (!time.isValid()) return false;
    modificationTime = time;
    return true;
}

void PngFileStruct::skipDamaged(const char* type)
{
    const QString text = FormatText("The damaged '%1' chunk was skipped.").arg(QLatin1String(type));
    // A chunk can be read more than once for one image; the warning is kept once.
    if (!warnings.contains(text)) warnings.append(text);
}

// Common reader for optional chunks: false for an absent chunk, a length outside least..most or a
// wrong CRC, so that the caller can choose between skipping and warning. `data` may already be
// filled when the CRC fails, so use it only after true.
bool PngFileStruct::readChunkData(uint32_t type, uint32_t least, uint32_t most, QByteArray& data)
{
    if (!seekChunk(type)) return false;
    const uint32_t length = ReadLong();
    uint32_t crc = 0;
    readType(crc);
    // The rest of the file must hold the data and the 4-byte CRC. Testing this before the resize
    // keeps a damaged length from causing a huge allocation.
    if (length < least || length > most || static_cast<long long>(length) + 4 > Size() - Position()) return false;
    data.resize(int(length));
    readBytes(reinterpret_cast<unsigned char*>(data.data()), length);
    crc = PngFileStructLocal::crcOf(crc, data.constData(), size_t(data.size()));
    return ReadLong() == crc;
}

// Takes the first usable source in the order iCCP, sRGB, cHRM with gAMA. If none gives a profile,
// `profile` usually stays as the caller passed it. Needs colorSpace, so ReadHeader has to come
// first.
void PngFileStruct::ReadProfile(DS::ProfilePtr& profile)
{
    // A damaged colour chunk is skipped with a warning, as libpng does, and the next source of
    // colour information (or none) is taken.
    if (chunks.find(PngFileStructLocal::kiCCP) != chunks.end()) {
        QByteArray chunk;
        // A name of 1 to 79 bytes and its zero, the method byte, then the compressed profile.
        const bool read = readChunkData(PngFileStructLocal::kiCCP, 3, 0x7FFFFFFFu, chunk);
        const int zero = read ? chunk.indexOf('\0') : -1;
        // For the name "abc" the zero is at 3, the method byte at 4 and the compressed data starts
        // at 5. A chunk that could not be read has zero == -1 and goes to the damaged branch;
        // method 0 is the only one known.
        if (zero >= 1 && zero <= 79 && zero + 1 < chunk.size() && chunk[zero + 1] == '\0') {
            const QByteArray data = chunk.mid(zero + 2);
            QByteArray inflated;
            if (!PngFileStructLocal::inflateAll(data, hasCgBI, kPngMaxProfileBytes, inflated)) return;
            DS::ProfilePtr loaded(new CMM::cProfile());
            if (!loaded->Load(reinterpret_cast<const unsigned char*>(inflated.constData()), (unsigned long)inflated.size())) {
                profile = DS::ProfilePtr();
                return;
            }
            // A profile of another colour space cannot describe the rows: as libpng, it is left
            // out and the chunks after it in precedence (sRGB, cHRM) are taken.
            const CMM::icColorSpaceSignature expected = colorSpace == DS::ColorSpaceGray ? CMM::icSigGrayData : CMM::icSigRgbData;
            if (loaded->colorSpace == expected) {
                profile = loaded;
                return;
            }
            QString named;
            // Spells the four-letter signature from its top byte down for the message, leaving out
            // padding spaces and unprintable bytes.
            for (int shift = 24; shift >= 0; shift -= 8) {
                const char c = char((uint32_t(loaded->colorSpace) >> shift) & 0xFF);
                if (c > ' ' && c < 0x7F) named.append(QLatin1Char(c));
            }
            const QString text = FormatText("The colour profile is one of another colour space (%1) than the image's (%2); it was left out.")
                                     .arg(named.isEmpty() ? QStringLiteral("unnamed") : named,
                                          colorSpace == DS::ColorSpaceGray ? QStringLiteral("gray") : QStringLiteral("RGB"));
            if (!warnings.contains(text)) warnings.append(text);
        } else {
            skipDamaged("iCCP");
        }
    }
    if (chunks.find(PngFileStructLocal::ksRGB) != chunks.end()) {
        // On a gray image an sRGB chunk gives no profile and ends the search.
        if (colorSpace != DS::ColorSpaceRGB) return;
        QByteArray chunk;
        if (readChunkData(PngFileStructLocal::ksRGB, 1, 1, chunk)) {
            const unsigned char intent = static_cast<unsigned char>(chunk[0]);
            // The registry's sRGB is shared with every other user: the intent goes to a copy.
            const DS::ProfilePtr shared = RegistryProfile(DS::ColorSpaceRGB);
            if (!shared) return;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            const bool saved = shared->Save(buffer);
            buffer.close();
            DS::ProfilePtr copy(new CMM::cProfile());
            // The copy is made by saving the shared profile to memory and loading it again; if
            // either step fails, a newly created sRGB profile takes its place.
            if (!saved ||
                !copy->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size()))
                copy = CMM::cProfile::Create_sRGB();
            if (!copy) return;
            copy->SetRenderingIntent(CMM::icRenderingIntent(intent));
            profile = copy;
            return;
        }
        skipDamaged("sRGB");
    }
    // Primaries describe colour: a grey image's cHRM (and the gAMA that goes with it) give no
    // profile, as its sRGB does not.
    if (colorSpace == DS::ColorSpaceRGB && chunks.find(PngFileStructLocal::kcHRM) != chunks.end()) {
        QByteArray chunk;
        if (!readChunkData(PngFileStructLocal::kcHRM, 32, 32, chunk)) {
            skipDamaged("cHRM");
            return;
        }
        const unsigned char* data = reinterpret_cast<const unsigned char*>(chunk.constData());
        float v[8];
        for (int i = 0; i < 8; ++i) {
            const uint32_t u = (uint32_t(data[4 * i]) << 24) | (uint32_t(data[4 * i + 1]) << 16) |
                               (uint32_t(data[4 * i + 2]) << 8) | data[4 * i + 3];
            // Values are stored times 100000, so 31270 becomes 0.3127. The order is white x and y,
            // then x and y of red, green and blue.
            v[i] = float(u / 100000.0);
        }
        CMM::sCIExyY d65;
        d65.SetWhitePointFromTemp(6504);
        const double reference[8] = {d65.x, d65.y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        bool standard = true;
        for (int i = 0; i < 8; ++i) {
            // Truncation makes the tolerance just under 0.003: 0.6428 against 0.64 differs by 2.8
            // thousandths, which becomes 2 and passes, while 0.645 does not.
            const double d = std::trunc((double(v[i]) - reference[i]) * 1000.0);
            if (!(d >= -2.0 && d <= 2.0)) standard = false;
        }
        // Primaries and white point as in sRGB need no profile of their own, and gAMA is then not
        // looked at.
        if (standard) return;
        CMM::cGammaTable curve;
        bool haveGamma = false;
        if (chunks.find(PngFileStructLocal::kgAMA) != chunks.end()) {
            QByteArray g;
            if (readChunkData(PngFileStructLocal::kgAMA, 4, 4, g)) {
                const unsigned char* b = reinterpret_cast<const unsigned char*>(g.constData());
                const uint32_t value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
                if (value != 0) {
                    const float gamma = float(value) / 100000.0f;
                    curve.Build(1024, -1, &gamma);
                    haveGamma = true;
                }
            } else {
                skipDamaged("gAMA");
            }
        }
        if (!haveGamma) {
            // Without a usable gAMA value the sRGB curve is taken: x / 12.92 up to 0.04045, and
            // ((x + 0.055) / 1.055)^2.4 above.
            const float params[5] = {2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f};
            curve.Build(1024, 4, params);
        }
        CMM::cGammaTable curves[3];
        curves[0] = curve;
        curves[1] = curve;
        curves[2] = curve;
        const CMM::sCIExyY white(v[0], v[1], 1.0f);
        CMM::sCIExyYTriple primaries;
        primaries.Red = CMM::sCIExyY(v[2], v[3], 1.0f);
        primaries.Green = CMM::sCIExyY(v[4], v[5], 1.0f);
        primaries.Blue = CMM::sCIExyY(v[6], v[7], 1.0f);
        if (DS::ProfilePtr built = CMM::cProfile::CreateRGB(&white, &primaries, curves)) profile = built;
    }
}

// ---- rows -----------------------------------------------------------------------------

void PngFileStruct::unfilter(uint8_t* row, unsigned n, unsigned bpp)
{
    // On entry `row` holds the row above, on return the reconstructed one, so the caller keeps one
    // buffer from row to row and zeroes it before the first. The filtered bytes come from
    // scanline, whose first byte is the filter type.
    if (priorRow.size() < size_t(n) + 1) priorRow.resize(size_t(n) + 1);
    const uint8_t* x = scanline.data() + 1;
    // The first pixel has no left neighbour, so its bytes are handled apart and row[i - bpp] never
    // reaches before the row.
    const unsigned first = std::min(bpp, n);
    switch (scanline[0]) {
    case 1:
        if (PngFileStructLocal::unfilterPixels(false, row, x, n, bpp)) break;
        for (unsigned i = 0; i < first; ++i) row[i] = x[i];
        for (unsigned i = first; i < n; ++i) row[i] = uint8_t(x[i] + row[i - bpp]);
        break;
    case 2:
        // row[i] is still the byte above when it is read.
        for (unsigned i = 0; i < n; ++i) row[i] = uint8_t(x[i] + row[i]);
        break;
    case 3:
        if (PngFileStructLocal::unfilterPixels(true, row, x, n, bpp)) break;
        // The absent left neighbour counts as zero, which leaves half of the byte above.
        for (unsigned i = 0; i < first; ++i) row[i] = uint8_t(x[i] + (row[i] >> 1));
        // The sum is made in more than 8 bits before halving: 200 and 100 give 150, where a byte
        // sum would have wrapped to 44.
        for (unsigned i = first; i < n; ++i) row[i] = uint8_t(x[i] + ((unsigned(row[i - bpp]) + row[i]) >> 1));
        break;
    case 4: {
#if defined(__SSE2__)
        if (bpp <= 8 && n % bpp == 0) {
            PngFileStructLocal::paethPixels(row, x, n, bpp);
            break;
        }
#endif
        // The loop overwrites the row above as it goes, yet needs the upper-left byte bpp steps
        // later; priorRow keeps those old bytes.
        uint8_t* prior = priorRow.data();
        for (unsigned i = 0; i < first; ++i) {
            prior[i] = row[i];
            // With left and upper-left at zero the Paeth prediction is always the byte above, so a
            // plain add is enough.
            row[i] = uint8_t(x[i] + row[i]);
        }
        for (unsigned i = first; i < n; ++i) {
            prior[i] = row[i];
            row[i] = uint8_t(x[i] + PngFileStructLocal::paeth(row[i - bpp], prior[i], prior[i - bpp]));
        }
        break;
    }
    // Filter type 0 and any unknown type take the bytes as they are.
    default: std::memcpy(row, x, n); break;
    }
}

// Reads one packed row of byteCount bytes plus its filter byte. `row` must still hold the previous
// row of the same image or pass, or zeros for the first. Returns false with `row` untouched if the
// data ends early.
bool PngFileStruct::ReadScanLine(unsigned char* row, unsigned int byteCount)
{
    if (scanline.size() < size_t(byteCount) + 1) scanline.resize(size_t(byteCount) + 1);
    if (ReadDecoded(scanline.data(), byteCount + 1) != int(byteCount + 1)) return false;
    // CgBI rows of four 8-bit samples (colour type 6) are filtered in their stored
    // blue-green-red-alpha order: the previous row (held exchanged in `row`) goes back to that
    // order before this row is unfiltered against it. Rows of other colour types are as stored.
    const bool exchange = hasCgBI && colorType == 6 && bitDepth == 8 && byteCount >= 3;
    if (exchange)
        for (unsigned i = 2; i < byteCount; i += 4) std::swap(row[i - 2], row[i]);
    // The filter distance is in whole bytes, at least one. That fits depths under 8 bits too,
    // since only the one-sample colour types allow them.
    unfilter(row, byteCount, samplesPerPixel);
    if (exchange)
        for (unsigned i = 2; i < byteCount; i += 4) std::swap(row[i - 2], row[i]);
    return true;
}

bool PngFileStruct::ReadScanLine(unsigned short* row, unsigned int sampleCount)
{
    const unsigned n = 2 * sampleCount;
    if (scanline.size() < size_t(n) + 1) scanline.resize(size_t(n) + 1);
    if (ReadDecoded(scanline.data(), n + 1) != int(n + 1)) return false;
    // Swapping before unfiltering works because each filter combines bytes at the same place
    // within a pixel: `row` holds the row above in swapped order as well, and the filter distance
    // is even. The loop starts at 1 to leave the filter byte alone.
    if (ByteOrder() != 0x4949)
        for (unsigned i = 1; i + 1 <= n; i += 2) std::swap(scanline[i], scanline[i + 1]);
    unfilter(reinterpret_cast<uint8_t*>(row), n, 2u * samplesPerPixel);
    return true;
}

// Returns the largest of 8, 4 and 2 at which at least one side still reaches s. For 1000 x 300 and
// s = 256, 8 gives 125 and 4 gives 250, both too small, so the result is 2. Images that would fall
// short even at 2 keep 1.
unsigned int PngFileStruct::ReductionFor(unsigned int w, unsigned int h, unsigned int s)
{
    for (unsigned k : {8u, 4u, 2u})
        if (w / k >= s || h / k >= s) return k;
    return 1;
}

// Decodes the rows into `plane`. With `scaled` the plane itself is the image reduced by `factor`;
// otherwise it has full size, and `reduced`, if given, receives each k-th pixel of each k-th row.
// T is the plane's sample type, and View reads samples from the packed row. Both planes must
// already have their size.
template <typename T, typename View>
void PngFileStruct::load(DS::PixelPlane& plane, DS::PixelPlane* reduced, unsigned factor, bool scaled,
                         bool transparency, DS::ProgressData* progress)
{
    const unsigned W = width, H = height, C = samplesPerPixel, d = bitDepth;
    const unsigned k = std::max(1u, factor);
    const DS::PixelFormat format = plane.pixelFormat(transparency ? 3 : 1);
    const unsigned N = unsigned(format.count());
    const T opaque = sizeof(T) == 2 ? T(65535) : T(255);
    // Rounded up because column 0 counts: W = 10 and k = 4 give 3 columns, taken from 0, 4 and 8.
    const unsigned outW = scaled ? (W + k - 1) / k : W;
    const unsigned smallW = reduced ? unsigned(reduced->width()) : 0;
    std::vector<T> rowBuffer(size_t(N) * outW, T(0)), smallBuffer(size_t(N) * smallW, T(0));
    const bool sixteen = sizeof(T) == 2;
    const unsigned long long lineBytes = (static_cast<unsigned long long>(d) * C * W + 7) / 8;
    // Starts as zeros and keeps each decoded row, because ReadScanLine unfilters the next row
    // against it. Nothing else may write to it between rows.
    std::vector<uint8_t> lineStore(sixteen ? size_t(W) * C * 2 + 2 : size_t(lineBytes) + LoadArraySpareBytes, 0);
    const bool isPalette = (colorType & 1) != 0;
    // A colour key applies only where the file has no alpha samples, that is with one or three
    // samples per pixel.
    const bool keyed = !isPalette && transparency && (C == 1 || C == 3);
    const size_t paletteSize = palette.size();

    auto readLine = [&](unsigned columns) {
        bool ok;
        if constexpr (sizeof(T) == 2) {
            ok = ReadScanLine(reinterpret_cast<unsigned short*>(lineStore.data()), columns * C);
        } else {
            // The packed length is rounded up to a whole byte for each row: 5 columns of 1 bit
            // take 1 byte. Interlaced passes call this with fewer columns than W.
            ok = ReadScanLine(lineStore.data(), unsigned((static_cast<unsigned long long>(columns) * d * C + 7) / 8));
        }
        // Data that ends before the last row it must hold is a damaged file, not repeated rows.
        if (!ok) throw FileFormatError(FormatText("Damaged file!"));
    };
    // The samples of palette index `idx` (black beyond the palette, opaque beyond its alpha).
    auto paletteEntry = [&](unsigned idx, T* out) {
        static const RGBstruct<uint8_t> black = {0, 0, 0};
        const RGBstruct<uint8_t>& e = idx < paletteSize ? palette[idx] : black;
        // Fewer than three samples means a gray plane, whose palette is a grey ramp, so red stands
        // for all three.
        if (N < 3) {
            out[0] = T(e.R);
        } else {
            out[0] = T(e.R);
            out[1] = T(e.G);
            out[2] = T(e.B);
        }
        if (transparency) out[N - 1] = idx < paletteAlpha.size() ? T(paletteAlpha[idx]) : T(255);
    };
    // Turns pixel n of the packed row into N plane samples at `out`. n counts within the decoded
    // row, so in an interlaced pass it is not the image column.
    auto expand = [&](const View& view, unsigned n, T* out) {
        if (isPalette) return paletteEntry(unsigned(view[n]), out);
        const unsigned i = n * C;
        if (keyed) {
            bool key;
            if (C == 1) {
                out[0] = T(view.Value(i, 0));
                // The key is compared with the sample as stored, the value that also serves as a
                // palette index, and not with the one converted for the plane.
                key = unsigned(view[i]) == transparentGray;
            } else {
                out[0] = T(view.Value(i, 0));
                out[1] = T(view.Value(i + 1, 1));
                out[2] = T(view.Value(i + 2, 2));
                key = unsigned(view[i]) == transparentRed && unsigned(view[i + 1]) == transparentGreen &&
                      unsigned(view[i + 2]) == transparentBlue;
            }
            out[N - 1] = key ? T(0) : opaque;
            return;
        }
        for (unsigned j = 0; j < N; ++j) out[j] = T(view.Value(i + j, j));
    };
    auto writeRow = [&](DS::PixelPlane& target, std::vector<T>& buffer, unsigned y, unsigned w) {
        DS::setData(target, RectT<int>(0, int(y), int(w), int(y) + 1), buffer.data(), unsigned(buffer.size() * sizeof(T)),
                    format);
    };
    auto readBack = [&](DS::PixelPlane& target, std::vector<T>& buffer, unsigned y, unsigned w) {
        DS::getData(target, RectT<int>(0, int(y), int(w), int(y) + 1), buffer.data(), unsigned(buffer.size() * sizeof(T)),
                    format);
    };

    ProgressHelper helper(progress);
    // Made once for all rows: lineStore is never resized after this, so its address stays valid.
    const View view(lineStore.data());
    const unsigned P = PngFileStructLocal::passesFor(k);
    // Whole samples without palette or key are already the plane's pixels: rows go in as read.
    const bool plain = !isPalette && !keyed && N == C && d >= 8 && (!scaled || k == 1);
    const T* line = reinterpret_cast<const T*>(lineStore.data());
    if (interlaceMethod == 0 && plain) {
        // Rows gather into bands of one tile row, which go into the tiles in one transfer (for a
        // large image on a helper thread, while the next band is inflated).
        const size_t rowBytes = size_t(W) * N * sizeof(T);
        // A band is at most 64 rows and, where rows are long, at most 64 MiB: rows of 4 MiB give
        // bands of 16. A single row is always allowed.
        const unsigned bandRows = unsigned(std::clamp<size_t>((size_t(64) << 20) / rowBytes, 1, std::min(64u, H)));
        PlaneBandWriter writer(plane, format, rowBytes, bandRows,
                               PlaneBandWriter::worthThreading((unsigned long long)rowBytes * H,
                                                               (unsigned long long)rowBytes * bandRows));
        unsigned bandStart = 0;
        helper.setEstimate(int(H));
        for (unsigned y = 0; y < H; ++y) {
            readLine(W);
            // band() is asked for anew on each row, because write() may move on to another buffer.
            std::memcpy(writer.band() + size_t(y - bandStart) * rowBytes, line, rowBytes);
            if (y + 1 - bandStart == bandRows || y + 1 == H) {
                // The last band may be shorter: 150 rows go as 64, 64 and 22.
                writer.write(int(bandStart), y + 1 - bandStart);
                bandStart = y + 1;
            }
            // The reduced plane is not the writer's, so it can be written here while the helper
            // still works on `plane`. smallW is W / k rounded up, which keeps rx * k below W.
            if (reduced && y % k == 0) {
                for (unsigned rx = 0; rx < smallW; ++rx)
                    std::copy_n(line + size_t(rx) * k * N, N, smallBuffer.data() + size_t(rx) * N);
                writeRow(*reduced, smallBuffer, y / k, smallW);
            }
            helper.NextStep();
        }
        // Has to come before the alpha fill at the end of this method, which touches the plane,
        // and it lets a failure of the last bands reach the caller.
        writer.finish();
    } else if (interlaceMethod == 0 && (!scaled || k == 1) && formatPathOptions().pngExpandedRowBands) {
        // Expanded rows (palette entries, a colour key, samples under 8 bits) gather into bands
        // of one tile row as the plain rows do: each tile is opened, and checked for a single
        // value, once a band instead of once a row. Palette indexes (at most 8 bits) take their
        // entry's samples from a table made once.
        const size_t rowBytes = size_t(W) * N * sizeof(T);
        const unsigned bandRows = unsigned(std::clamp<size_t>((size_t(64) << 20) / rowBytes, 1, std::min(64u, H)));
        PlaneBandWriter writer(plane, format, rowBytes, bandRows,
                               PlaneBandWriter::worthThreading((unsigned long long)rowBytes * H,
                                                               (unsigned long long)rowBytes * bandRows));
        std::vector<T> entries;
        if (isPalette && d <= 8) {
            // One entry for each value that d bits can hold. Indexes beyond the palette are filled
            // in as well by paletteEntry, so the lookups below need no range test.
            entries.assign(size_t(N) << d, T(0));
            for (unsigned i = 0; i < (1u << d); ++i) paletteEntry(i, entries.data() + size_t(i) * N);
        }
        // 8-bit indexes into entries of three or four bytes: each entry as one 32-bit word.
        std::vector<uint32_t> words;
        if constexpr (sizeof(T) == 1 && View::kBits == 8)
            if (!entries.empty() && d == 8 && (N == 3 || N == 4)) {
                // Built through memcpy in both directions, so the samples keep their order in
                // memory whatever the machine's byte order; with three samples the fourth byte is
                // zero.
                words.resize(256);
                for (unsigned i = 0; i < 256; ++i) {
                    uint8_t bytes[4] = {};
                    std::memcpy(bytes, entries.data() + size_t(i) * N, N);
                    std::memcpy(&words[i], bytes, 4);
                }
            }
        unsigned bandStart = 0;
        helper.setEstimate(int(H));
        for (unsigned y = 0; y < H; ++y) {
            readLine(W);
            T* out = reinterpret_cast<T*>(writer.band() + size_t(y - bandStart) * rowBytes);
            // The entries' sample count fixed for the compiler: a copy of a few samples, not a call.
            // The row, the width and the table in locals: the byte stores could otherwise change
            // them for all the compiler knows, and each pixel would load them again.
            auto lookUp = [&](auto samples) {
                constexpr unsigned M = decltype(samples)::value;
                const T* const table = entries.data();
                const View indexes = view;
                const unsigned width = W;
                T* const row = out;
                if constexpr (sizeof(T) == 1 && (M == 3 || M == 4)) {
                    if (!words.empty()) {
                        // One 4-byte store a pixel; with three samples the next pixel's store
                        // overwrites the fourth byte, and the last pixel stores three.
                        const uint32_t* const word = words.data();
                        const unsigned whole = M == 4 || width == 0 ? width : width - 1;
                        for (unsigned x = 0; x < whole; ++x) std::memcpy(row + size_t(x) * M, &word[indexes[x]], 4);
                        if (M == 3 && width > 0) std::memcpy(row + size_t(width - 1) * 3, &word[indexes[width - 1]], 3);
                        return;
                    }
                }
                for (unsigned x = 0; x < width; ++x)
                    std::memcpy(row + size_t(x) * M, table + size_t(unsigned(indexes[x])) * M, M * sizeof(T));
            };
            if (!entries.empty() && N >= 1 && N <= 4) {
                switch (N) {
                case 1: lookUp(std::integral_constant<unsigned, 1>{}); break;
                case 2: lookUp(std::integral_constant<unsigned, 2>{}); break;
                case 3: lookUp(std::integral_constant<unsigned, 3>{}); break;
                default: lookUp(std::integral_constant<unsigned, 4>{}); break;
                }
            } else if (!entries.empty()) {
                for (unsigned x = 0; x < W; ++x) std::copy_n(entries.data() + size_t(unsigned(view[x])) * N, N, out + size_t(x) * N);
            } else {
                // Without a table the pixels are converted one at a time: this is the way for
                // keyed rows and for gray samples under 8 bits.
                for (unsigned x = 0; x < W; ++x) expand(view, x, out + size_t(x) * N);
            }
            // Must stay ahead of write(): `out` points into the band, which belongs to the helper
            // once it is handed over.
            if (reduced && y % k == 0) {
                for (unsigned rx = 0; rx < smallW; ++rx)
                    std::copy_n(out + size_t(rx) * k * N, N, smallBuffer.data() + size_t(rx) * N);
                writeRow(*reduced, smallBuffer, y / k, smallW);
            }
            if (y + 1 - bandStart == bandRows || y + 1 == H) {
                writer.write(int(bandStart), y + 1 - bandStart);
                bandStart = y + 1;
            }
            helper.NextStep();
        }
        writer.finish();
    } else if (interlaceMethod == 0) {
        // Reached with a reduction above 1, or whenever the expanded row bands are switched off in
        // the options.
        if (scaled) {
            const unsigned RH = (H + k - 1) / k;
            helper.setEstimate(int(RH));
            for (unsigned ry = 0; ry < RH; ++ry) {
                readLine(W);
                for (unsigned rx = 0; rx < outW; ++rx) expand(view, rx * k, rowBuffer.data() + size_t(rx) * N);
                writeRow(plane, rowBuffer, ry, outW);
                // Rows that are not kept still have to be decoded, as each is the reference for
                // the next one's filter. For H = 10 and k = 4, rows 0, 4 and 8 are used and row 9
                // is not read at all.
                if (k > 1 && ry + 1 < RH)
                    for (unsigned skip = 1; skip < k; ++skip) readLine(W);
                helper.NextStep();
            }
        } else {
            helper.setEstimate(int(H));
            for (unsigned y = 0; y < H; ++y) {
                readLine(W);
                for (unsigned x = 0; x < W; ++x) expand(view, x, rowBuffer.data() + size_t(x) * N);
                writeRow(plane, rowBuffer, y, W);
                if (reduced && y % k == 0) {
                    for (unsigned rx = 0; rx < smallW; ++rx)
                        std::copy_n(rowBuffer.data() + size_t(rx) * k * N, N, smallBuffer.data() + size_t(rx) * N);
                    writeRow(*reduced, smallBuffer, y / k, smallW);
                }
                helper.NextStep();
            }
        }
    } else {
        helper.setEstimate(int(scaled ? (H + k - 1) / k : H));
        // A scaled load can stop once each pixel it samples has been read: for k = 4 that is after
        // three of the seven passes.
        const unsigned lastPass = scaled ? P : 7;
        for (unsigned p = 0; p < lastPass; ++p) {
            const PngFileStructLocal::Pass& pass = PngFileStructLocal::kPasses[p];
            // (H - rowStart) / rowStep rounded up, arranged so that the unsigned sum cannot fall
            // below zero: H = 3 with start 4 and step 8 gives 6 / 8 = 0 rows.
            const unsigned rows = (H - 1 + pass.rowStep - pass.rowStart) / pass.rowStep;
            const unsigned cols = (W - 1 + pass.colStep - pass.colStart) / pass.colStep;
            // An empty pass has no bytes in the stream, not even filter bytes; reading a row for
            // it would take one from the next pass.
            if (rows == 0 || cols == 0) continue;
            // Each pass is filtered like an image of its own, so its first row is unfiltered
            // against zeros and not against the last row of the pass before.
            std::fill(lineStore.begin(), lineStore.end(), uint8_t(0));
            // These passes add columns to rows that earlier passes have written, so such a row is
            // read back first; writing it without that would destroy the earlier pixels. The other
            // passes begin new rows, whose unread columns are overwritten by later passes.
            const bool addsToRows = p == 1 || p == 3 || p == 5;
            // After P passes the reduced plane has all its pixels.
            const bool intoReduced = reduced && p + 1 <= P;
            for (unsigned y = pass.rowStart; y < H; y += pass.rowStep) {
                // For k of 2, 4 and 8 the passes up to P hold only rows and columns at multiples
                // of k, so the divisions are exact.
                const unsigned targetRow = scaled ? y / k : y;
                if (addsToRows) {
                    readBack(plane, rowBuffer, targetRow, outW);
                    if (intoReduced) readBack(*reduced, smallBuffer, y / k, smallW);
                }
                readLine(cols);
                for (unsigned n = 0; n < cols; ++n) {
                    const unsigned x = pass.colStart + n * pass.colStep;
                    if (x >= W) break;
                    const unsigned column = scaled ? x / k : x;
                    expand(view, n, rowBuffer.data() + size_t(column) * N);
                }
                writeRow(plane, rowBuffer, targetRow, outW);
                if (intoReduced) {
                    for (unsigned n = 0; n < cols; ++n) {
                        const unsigned x = pass.colStart + n * pass.colStep;
                        if (x >= W || x % k || y % k) continue;
                        std::copy_n(rowBuffer.data() + size_t(x) * N, N, smallBuffer.data() + size_t(x / k) * N);
                    }
                    writeRow(*reduced, smallBuffer, y / k, smallW);
                }
                helper.NextStep();
            }
        }
    }
    // The transfer format carries no alpha in this case, so the rows have left that channel unset;
    // it is filled as opaque in one go.
    if (!transparency) {
        const T value = opaque;
        if (DS::DataChannel* a = plane.channelWriteOnly(DS::Alpha)) a->fillRect(plane.bounds(), &value);
        if (reduced)
            if (DS::DataChannel* a = reduced->channelWriteOnly(DS::Alpha)) a->fillRect(reduced->bounds(), &value);
    }
}

// Full-size load that also fills the reduced plane from the same rows, so the data is decoded
// once.
template <typename T, typename View>
void PngFileStruct::Processing(DS::PixelPlane& plane, DS::PixelPlane& reduced, unsigned int factor, bool transparency,
                               DS::ProgressData* progress)
{
    load<T, View>(plane, &reduced, factor, false, transparency, progress);
}

// Load into a plane that is itself the reduced image.
template <typename T, typename View>
void PngFileStruct::Processing(DS::PixelPlane& plane, unsigned int factor, bool transparency, DS::ProgressData* progress)
{
    load<T, View>(plane, nullptr, factor, true, transparency, progress);
}

// Connects proxy and codec to the image data and calls the loader with the view and sample type
// for the bit depth. The loader has to finish its reading within the call, since both are gone
// afterwards.
template <typename Loader>
void PngFileStruct::withImageData(Loader&& loader)
{
    PngProxy proxy(Device());
    proxy.chunkPositions = idatChunks;
    SetCodec(std::make_shared<Codecs::PngZipCodec>(&proxy, hasCgBI, -1));
    PngFileStructLocal::CodecScope scope{*this};
    // tRNS is looked up only if the pixels have no alpha of their own. It moves the device, so it
    // has to be read before the first row: the proxy seeks only when it starts a chunk.
    const bool transparent = (colorType & 4) || ReadtRNS();
    switch (bitDepth) {
    // The null view and null pointer carry only types: the loaders take decltype of them and never
    // use the values.
    case 1: loader(LoadArray1pixel(nullptr), static_cast<unsigned char*>(nullptr), transparent); break;
    case 2: loader(LoadArray2pixel(nullptr), static_cast<unsigned char*>(nullptr), transparent); break;
    case 4: loader(LoadArray4pixel(nullptr), static_cast<unsigned char*>(nullptr), transparent); break;
    case 8: loader(LoadArray8(nullptr), static_cast<unsigned char*>(nullptr), transparent); break;
    case 16: loader(LoadArray16(nullptr), static_cast<unsigned short*>(nullptr), transparent); break;
    default: throw FileFormatError(FormatText("Read Error"));
    }
}

// Replaces both planes and decodes once into them. The reduced one has the size divided by
// ReductionFor's factor, rounded up. Both get an alpha channel whether the file has one or not.
void PngFileStruct::ReadImage(DS::PixelPlane& plane, DS::PixelPlane& reduced, unsigned int thumbnailSize,
                              DS::ProgressData* progress)
{
    const unsigned k = ReductionFor(width, height, thumbnailSize);
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(colorSpace, true);
    {
        DS::PixelPlane full(channels, channelType, SizeT<int>(int(width), int(height)));
        // After the swap `full` owns the old pixels, which are released at the end of the block,
        // before decoding starts. The caller's plane is already replaced if the decoding then
        // throws.
        plane.swap(full);
        DS::PixelPlane small(channels, channelType, SizeT<int>(int((width + k - 1) / k), int((height + k - 1) / k)));
        reduced.swap(small);
    }
    withImageData([&](auto view, auto sample, bool transparent) {
        using View = decltype(view);
        using T = std::remove_pointer_t<decltype(sample)>;
        Processing<T, View>(plane, reduced, k, transparent, progress);
    });
}

// Decodes straight into a reduced plane without holding the full image; a factor of 0 counts as 1.
void PngFileStruct::ReadScaledImage(DS::PixelPlane& plane, unsigned int factor, DS::ProgressData* progress)
{
    const unsigned k = std::max(1u, factor);
    {
        DS::PixelPlane fresh(DS::ChannelSet::standardChannels(colorSpace, true), channelType,
                             SizeT<int>(int((width + k - 1) / k), int((height + k - 1) / k)));
        plane.swap(fresh);
    }
    withImageData([&](auto view, auto sample, bool transparent) {
        using View = decltype(view);
        using T = std::remove_pointer_t<decltype(sample)>;
        Processing<T, View>(plane, k, transparent, progress);
    });
}

// ---- writing --------------------------------------------------------------------------

void PngFileStruct::writeChunk(uint32_t type, const QByteArray& data)
{
    // The length counts the data alone, so it is 0 for IEND.
    WriteLong(uint32_t(data.size()));
    WriteLong(type);
    if (!data.isEmpty()) BaseReadWrite::WriteBuffer(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    // The sum takes in the type and the data, the same range the readers check.
    uint32_t crc = PngFileStructLocal::crcOfType(type);
    crc = PngFileStructLocal::crcOf(crc, data.constData(), size_t(data.size()));
    WriteLong(crc);
}

namespace PngFileStructLocal {
// The bytes of v, high byte first: 300 becomes 00 00 01 2C.
QByteArray bigEndian32(uint32_t v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}
}  // namespace PngFileStructLocal

// Writes the signature and the 13 bytes that ReadIHDR expects, from the object's fields; these
// must be set before and must describe the rows given to WriteImage.
void PngFileStruct::WriteHeader()
{
    BaseReadWrite::WriteBuffer(PngFileStructLocal::kSignature, 8);
    QByteArray data = PngFileStructLocal::bigEndian32(width) + PngFileStructLocal::bigEndian32(height);
    data.append(char(bitDepth));
    data.append(char(colorType));
    data.append(char(compressionMethod));
    data.append(char(filterMethod));
    data.append(char(interlaceMethod));
    writeChunk(PngFileStructLocal::kIHDR, data);
}

void PngFileStruct::WritetIME()
{
    // The chunk has no room for a time zone, so the time goes out in UTC, as ReadtIME takes it.
    const QDateTime utc = modificationTime.toUTC();
    const int year = utc.date().year();
    QByteArray data;
    data.append(char(year >> 8));
    data.append(char(year));
    data.append(char(utc.date().month()));
    data.append(char(utc.date().day()));
    data.append(char(utc.time().hour()));
    data.append(char(utc.time().minute()));
    data.append(char(utc.time().second()));
    writeChunk(PngFileStructLocal::ktIME, data);
}

void PngFileStruct::WritetEXt()
{
    QByteArray data("Software");
    // The zero separates the keyword from the text; the text has no zero of its own, since the
    // chunk's length ends it.
    data.append('\0');
    data.append(NemroSoftware);
    writeChunk(PngFileStructLocal::ktEXt, data);
}

// Takes pixels per metre, while ReadpHYs stores its result per inch: 72 per inch has to be passed
// as 2835.
void PngFileStruct::WritepHYs(unsigned int x, unsigned int y)
{
    QByteArray data = PngFileStructLocal::bigEndian32(x) + PngFileStructLocal::bigEndian32(y);
    data.append(char(1));
    writeChunk(PngFileStructLocal::kpHYs, data);
}

void PngFileStruct::WriteIEND() { writeChunk(PngFileStructLocal::kIEND, QByteArray()); }

// Brings a text into the form of a PNG keyword: 1 to 79 printable Latin-1 bytes with no space at
// either end and no two in a row. "  My  Profile " becomes "My Profile".
QByteArray PngFileStruct::Keyword(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    QByteArray out;
    for (char ch : latin) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Leaves out the control ranges and 160, the no-break space.
        const bool printable = (c >= 32 && c <= 126) || c >= 161;
        if (!printable) continue;
        if (c == ' ' && (out.isEmpty() || out.endsWith(' '))) continue;
        out.append(ch);
    }
    // Cut before the trailing spaces are removed, because the cut itself can leave a space at the
    // end.
    if (out.size() > 79) out.truncate(79);
    while (out.endsWith(' ')) out.chop(1);
    // A keyword may not be empty, so a text with nothing usable gets a one-letter name.
    return out.isEmpty() ? QByteArray("P") : out;
}

// Writes the profile as an iCCP chunk named after its description. All steps that can return false
// come before writeChunk, so false means that no part of the chunk was written.
bool PngFileStruct::WriteProfile(const DS::ProfilePtr& profile)
{
    if (!profile) return false;
    const QString* description = profile->Tag<QString>(CMM::icSigProfileDescriptionTag);
    const QByteArray name = Keyword(description ? *description : QString());
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        const bool saved = profile->Save(buffer);
        buffer.close();
        if (!saved && bytes.isEmpty()) return false;
    }
    QByteArray compressed;
    if (!PngFileStructLocal::deflateAll(bytes, compressed)) return false;
    QByteArray data = name;
    // The first zero ends the name, the second is the compression method; ReadProfile looks for
    // the same layout.
    data.append('\0');
    data.append('\0');
    data.append(compressed);
    writeChunk(PngFileStructLocal::kiCCP, data);
    return true;
}

// Filters the row in each possible way, measures the entropy of the results and passes one of them
// to the codec. `row` holds n unfiltered bytes; bpp is the pixel size in bytes.
unsigned int PngFileStruct::writeFiltered(const uint8_t* row, unsigned int n, unsigned int bpp)
{
    for (int k = 0; k < 5; ++k)
        if (filterCandidates[k].size() < size_t(n) + 1) {
            filterCandidates[k].resize(size_t(n) + 1);
            // Byte 0 of each candidate is its filter number for good, so the chosen buffer can go
            // out as it is, filter byte included.
            filterCandidates[k][0] = uint8_t(k);
        }
    // An empty priorRow marks the first row of an image or pass; WriteImage clears it for this.
    // With nothing above, only None and Sub are tried.
    const bool havePrior = !priorRow.empty();
    unsigned counts[5][256];
    std::memset(counts, 0, sizeof counts);
    uint8_t* c0 = filterCandidates[0].data() + 1;
    uint8_t* c1 = filterCandidates[1].data() + 1;
    uint8_t* c2 = filterCandidates[2].data() + 1;
    uint8_t* c3 = filterCandidates[3].data() + 1;
    uint8_t* c4 = filterCandidates[4].data() + 1;
    const uint8_t* b = havePrior ? priorRow.data() : nullptr;
    for (unsigned i = 0; i < n; ++i) {
        const int x = row[i];
        // Neighbours come from the unfiltered rows, because those are what the reader will have
        // when it undoes the filter.
        const int a = i >= bpp ? row[i - bpp] : 0;
        c0[i] = uint8_t(x);
        // Differences wrap modulo 256: 5 - 10 is stored as 251, and the reader's 251 + 10 wraps
        // back to 5.
        c1[i] = uint8_t(x - a);
        ++counts[0][c0[i]];
        ++counts[1][c1[i]];
        if (havePrior) {
            const int up = b[i];
            const int c = i >= bpp ? b[i - bpp] : 0;
            c2[i] = uint8_t(x - up);
            c3[i] = uint8_t(x - ((a + up) >> 1));
            c4[i] = uint8_t(x - PngFileStructLocal::paeth(a, up, c));
            ++counts[2][c2[i]];
            ++counts[3][c3[i]];
            ++counts[4][c4[i]];
        }
    }
    const int candidates = havePrior ? 5 : 2;
    std::vector<std::pair<int, float>> list;
    const float total = float(n + 1);
    for (int k = 0; k < candidates; ++k) {
        float h = 0.0f;
        for (unsigned v = 0; v < 256; ++v) {
            // A value that does not occur adds nothing, and its logarithm would be infinite.
            if (!counts[k][v]) continue;
            const float p = float(counts[k][v]) / total;
            h = float(double(h) + (-double(p) * std::log(double(p))));
        }
        list.emplace_back(k, h);
    }
    // A stable sort keeps candidates that compare equal in filter order, so the choice between
    // them is always the same.
    std::stable_sort(list.begin(), list.end(), Greater());
    const int chosen = list.front().first;
    if (priorRow.size() < size_t(n) + 1) priorRow.resize(size_t(n) + 1);
    // Keeps the unfiltered row as the one above for the next call.
    std::memcpy(priorRow.data(), row, n);
    return unsigned(WriteEncoded(filterCandidates[chosen].data(), n + 1));
}

// For 8-bit samples the count is the row's length in bytes, and a pixel has as many bytes as
// samples.
unsigned int PngFileStruct::WriteScanline(const unsigned char* row, unsigned int count)
{
    return writeFiltered(row, count, samplesPerPixel);
}

unsigned int PngFileStruct::WriteScanline(const unsigned short* row, unsigned int count)
{
    const unsigned n = 2 * count;
    if (scanline.size() < size_t(n) + 1) scanline.resize(size_t(n) + 1);
    for (unsigned i = 0; i < count; ++i) {
        // Split by shifts, so the file gets the high byte first on any machine: 0x1234 goes out as
        // 12 34. The count is in samples, two bytes each.
        scanline[2 * i] = uint8_t(row[i] >> 8);
        scanline[2 * i + 1] = uint8_t(row[i]);
    }
    return writeFiltered(scanline.data(), n, 2u * samplesPerPixel);
}

// Writes the whole plane as IDAT chunks; WriteHeader and the chunks that belong before the data
// must already be out, and WriteIEND follows. The sample count comes from colorType and `alpha`,
// and has to agree with samplesPerPixel, which WriteScanline uses as its filter distance. Packer
// converts each plane sample for the file.
template <typename T, typename Packer>
void PngFileStruct::WriteImage(const DS::PixelPlane& plane, bool alpha, int level, DS::ProgressData* progress)
{
    PngProxy proxy(Device());
    auto codec = std::make_shared<Codecs::PngZipCodec>(&proxy, hasCgBI, level);
    SetCodec(codec);
    {
        PngFileStructLocal::CodecScope scope{*this};
        const DS::ColorSpace space = colorType & 2 ? DS::ColorSpaceRGB : DS::ColorSpaceGray;
        const DS::PixelFormat format(DS::ChannelSet::standardChannels(space, alpha),
                                     sizeof(T) == 2 ? DS::TypeUInt16 : DS::TypeUInt8);
        const unsigned N = unsigned(format.count());
        const unsigned W = width, H = height;
        const T opaque = sizeof(T) == 2 ? T(65535) : T(255);
        std::vector<T> pixels(size_t(N) * W), line(size_t(N) * W);
        ProgressHelper helper(progress);
        helper.setEstimate(int(H));
        auto fetch = [&](unsigned y) {
            // Preset on each call, so that alpha values getData does not fill come out opaque and
            // not as leftovers of the row before.
            if (alpha)
                for (unsigned x = 0; x < W; ++x) pixels[size_t(x) * N + N - 1] = opaque;
            DS::getData(plane, RectT<int>(0, int(y), int(W), int(y) + 1), pixels.data(),
                        unsigned(pixels.size() * sizeof(T)), format);
        };
        if (interlaceMethod == 0) {
            // The plane is read a band of one tile row at a time: its tiles are opened once a band.
            const unsigned bandRows = std::min(H, unsigned(DS::TileDescriptor::Side));
            std::vector<T> band(size_t(N) * W * bandRows);
            for (unsigned y0 = 0; y0 < H; y0 += bandRows) {
                // The last band may have fewer rows than the buffer holds; only `count` of them
                // are fetched and written.
                const unsigned count = std::min(bandRows, H - y0);
                if (alpha)
                    for (size_t i = N - 1; i < band.size(); i += N) band[i] = opaque;
                DS::getData(plane, RectT<int>(0, int(y0), int(W), int(y0 + count)), band.data(),
                            unsigned(size_t(N) * W * sizeof(T)), format);
                for (unsigned r = 0; r < count; ++r) {
                    const T* src = band.data() + size_t(r) * N * W;
                    for (size_t x = 0, i = 0; x < W; ++x)
                        for (unsigned j = 0; j < N; ++j, ++i) line[i] = Packer::Value(src[i], j);
                    WriteScanline(line.data(), N * W);
                    helper.NextStep();
                }
            }
            // Leaves no row behind, so the next image written by this object starts without one
            // above it.
            priorRow.clear();
        } else {
            for (const PngFileStructLocal::Pass& pass : PngFileStructLocal::kPasses) {
                const unsigned rows = (H - 1 + pass.rowStep - pass.rowStart) / pass.rowStep;
                const unsigned cols = (W - 1 + pass.colStep - pass.colStart) / pass.colStep;
                // Empty passes write nothing, just as load reads nothing for them.
                if (rows == 0 || cols == 0) continue;
                for (unsigned y = pass.rowStart; y < H; y += pass.rowStep) {
                    fetch(y);
                    size_t o = 0;
                    // Gathers the pass's pixels side by side; the loop visits exactly `cols`
                    // columns, so the N * cols samples written below are all set.
                    for (unsigned x = pass.colStart; x < W; x += pass.colStep)
                        for (unsigned j = 0; j < N; ++j) line[o++] = Packer::Value(pixels[size_t(x) * N + j], j);
                    WriteScanline(line.data(), N * cols);
                    helper.NextStep();
                }
                // The next pass has its own row length and must start without a row above.
                priorRow.clear();
            }
        }
        // Pushes out what the codec still holds. It has to happen while the proxy can still take
        // data, before Close completes the last chunk.
        codec->FlushData();
    }
    // Called outside the scope, with the codec already detached, so that an error on the last
    // chunk is thrown and not just logged by the destructor.
    proxy.Close();
}

// The template's body is in this source file alone, so callers elsewhere can link only to the
// sample types and packers instantiated here.
template void PngFileStruct::WriteImage<unsigned char, SaveArray8>(const DS::PixelPlane&, bool, int, DS::ProgressData*);
template void PngFileStruct::WriteImage<unsigned short, SaveArray16>(const DS::PixelPlane&, bool, int,
                                                                     DS::ProgressData*);

}  // namespace Nemro::Document::FileFormat
