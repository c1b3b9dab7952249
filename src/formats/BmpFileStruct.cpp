/*
 * Reads and writes BMP headers and turns the stored rows into pixel planes. GetFileHeader has to
 * run before GetInfoHeader, because the room for the colour table is worked out from pixelOffset;
 * both have to run before an image is read. ReadImage and ReadScaledImage choose a row codec,
 * create the planes and go through byBitCount to load, which decodes row by row and converts to
 * the plane's format. ReadImage fills a full plane and a reduced one in the same pass, while
 * ReadScaledImage fills a reduced plane alone.
 */
#include "formats/BmpFileStruct.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QIODevice>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/LoadArray.h"
#include "formats/PathOptions.h"
#include "formats/PlaneBandWriter.h"
#include "formats/base/ProgressHelper.h"
#include "formats/codecs/BmpCodecs.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace BmpFileStructLocal {

// The largest embedded profile taken.
constexpr unsigned long long kMaxProfileBytes = 64ull << 20;

// A copy of a shared profile that may take an intent of its own.
DS::ProfilePtr privateCopy(const DS::ProfilePtr& shared)
{
    // The copy is made by saving the profile to memory and parsing it again, so changes to it do
    // not reach the shared object. If either step fails, an sRGB profile is returned instead.
    if (!shared) return shared;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const bool saved = shared->Save(buffer);
    buffer.close();
    DS::ProfilePtr copy(new CMM::cProfile());
    if (saved && copy->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size()))
        return copy;
    return CMM::cProfile::Create_sRGB();
}

// Bits are rounded up to whole bytes, then to a multiple of four. Five pixels of 24 bits take 15
// bytes and are stored in 16; 33 pixels of 1 bit take 5 and are stored in 8.
unsigned long long storedRowBytes(unsigned bitCount, unsigned long long w)
{
    return (((static_cast<unsigned long long>(bitCount) * w + 7) >> 3) + 3) & ~3ull;
}

// The largest band of rows held for the plane: wider rows go in one at a time.
constexpr unsigned long long kMaxBandBytes = 16ull << 20;

}  // namespace BmpFileStructLocal

BmpFileStruct::BmpFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4949) { Seek(0); }

BmpFileStruct::~BmpFileStruct() = default;

// Reads 2 + 4 + 2 + 2 + 4 = 14 bytes, so the info header starts at offset 14. The signature is
// stored but not compared here.
void BmpFileStruct::GetFileHeader()
{
    if (!Seek(0)) throw FileFormatError(FormatText("Read error!"));
    signature = ReadWord();
    fileSize = ReadLong();
    reserved1 = ReadWord();
    reserved2 = ReadWord();
    pixelOffset = ReadLong();
}

void BmpFileStruct::GetInfoHeader()
{
    if (!Seek(14)) throw FileFormatError(FormatText("Read error!"));
    headerSize = ReadLong();
    if (headerSize == 12) {
        // The OS/2 core header: 16-bit sizes, no compression, three-byte table entries.
        width = int32_t(ReadWord());
        height = int32_t(ReadWord());
        planes = ReadWord();
        bitCount = ReadWord();
    } else {
        // 16 bytes reach just to the end of bitCount (4 + 4 + 4 + 2 + 2). For sizes from 16 to 39
        // the later fields are not read and keep what they held.
        if (headerSize < 16) throw FileFormatError(FormatText("Damaged file!"));
        width = int32_t(ReadLong());
        height = int32_t(ReadLong());
        planes = ReadWord();
        bitCount = ReadWord();
        if (headerSize >= 40) {
            compression = ReadLong();
            imageSize = ReadLong();
            xPelsPerMeter = int32_t(ReadLong());
            yPelsPerMeter = int32_t(ReadLong());
            colorsUsed = ReadLong();
            colorsImportant = ReadLong();
        }
        // Larger headers append their fields to the smaller ones, so each block goes on from the
        // position where the one before it stopped.
        if (headerSize >= 108) {
            for (uint32_t& m : masks) m = ReadLong();
            colorSpaceType = ReadLong();
            for (uint32_t& e : endPoints) e = ReadLong();
            for (uint32_t& g : gamma) g = ReadLong();
        }
        if (headerSize >= 124) {
            intent = ReadLong();
            profileData = ReadLong();
            profileSize = ReadLong();
        }
    }
    const unsigned long long w = static_cast<unsigned long long>(width < 0 ? 0 : width), h = Height();
    // These limits come before any buffer or plane is sized from the header. The sides are tested
    // before w * h is formed. Twice the stored row must fit an int because 16-bit rows double when
    // decoded and the codecs take int lengths; w * 4 does the same for rows of four-byte pixels.
    if (width <= 0 || h == 0 || w > kBmpMaxSide || h > kBmpMaxSide || w * h > kBmpMaxPixels || BmpFileStructLocal::storedRowBytes(bitCount, w) * 2 + 1 > 0x7FFFFFFFull ||
        w * 4 > 0x7FFFFFFFull)
        throw FileFormatError(FormatText("Damaged file!"));
    GetPalette();
    // Gray needs at least 256 entries, each with equal blue, green and red. A ramp of 16 grays
    // therefore still loads as RGB, as do depths above 8 bits, whose table is empty.
    bool gray = colorTable.size() >= 256;
    for (const Private::RGBQUAD& e : colorTable)
        if (e.blue != e.green || e.green != e.red) gray = false;
    colorSpace = gray ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
    channelType = DS::TypeUInt8;
}

void BmpFileStruct::GetPalette()
{
    colorTable.clear();
    // Above 8 bits the pixels hold colours themselves, and the table stays empty.
    if (bitCount > 8) return;
    const bool core = headerSize == 12;
    const unsigned entrySize = core ? 3 : 4;
    // A count of 0 stands for the full table, and a larger one is cut to what the depth can index:
    // at 4 bits both 0 and 200 give 16 entries.
    unsigned long long entries = colorsUsed ? colorsUsed : (1ull << bitCount);
    entries = std::min<unsigned long long>(entries, 1ull << bitCount);
    // With a 40-byte header the table starts at 54; pixels at 118 leave 64 bytes, room for 16
    // entries of four bytes. A pixelOffset before the table sets no such limit.
    const unsigned long long tableStart = 14ull + headerSize;
    // The table lies between the headers and the pixels: it cannot hold more than fits there.
    if (pixelOffset >= tableStart) entries = std::min<unsigned long long>(entries, (pixelOffset - tableStart) / entrySize);
    if (!Seek(tableStart)) throw FileFormatError(FormatText("Read error!"));
    std::vector<uint8_t> bytes(size_t(entries * entrySize));
    if (!bytes.empty() &&
        (!Device() || Device()->read(reinterpret_cast<char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())))
        throw FileFormatError(FormatText("Read error!"));
    colorTable.resize(size_t(entries));
    for (size_t i = 0; i < colorTable.size(); ++i) {
        const uint8_t* p = bytes.data() + i * entrySize;
        // Entries are stored blue, green, red. The fourth byte exists only in four-byte entries,
        // so p[3] must not be touched for a core header.
        colorTable[i] = {p[0], p[1], p[2], core ? uint8_t(0) : p[3]};
    }
}

// Gives the ICC number of the intent, or -1 for a value that has none, in which case the profile
// keeps its own.
int BmpFileStruct::IccIntent(uint32_t bmpIntent)
{
    switch (bmpIntent) {
    case 1: return 2;  // LCS_GM_BUSINESS: saturation
    case 2: return 1;  // LCS_GM_GRAPHICS: relative colorimetric
    case 4: return 0;  // LCS_GM_IMAGES: perceptual
    case 8: return 3;  // LCS_GM_ABS_COLORIMETRIC
    default: return -1;
    }
}

// The argument is assigned only when the result is true. Exceptions end as false, so a bad profile
// does not stop the image from loading. The stream position may move, which does no harm to load
// because it seeks to the pixels itself.
bool BmpFileStruct::LoadICCProfile(DS::ProfilePtr& profile)
{
    // Smaller headers carry no intent and no profile fields.
    if (headerSize < 124) return false;
    try {
        if (colorSpaceType == 0x73524742u) {
            CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
            if (!registry) return false;
            // The registry's sRGB is shared: the file's intent goes to a copy.
            DS::ProfilePtr copy = BmpFileStructLocal::privateCopy(registry->Get(registry->ProfileName(DS::ColorSpaceRGB)));
            if (!copy) return false;
            const int icc = IccIntent(intent);
            if (icc >= 0) copy->SetRenderingIntent(CMM::icRenderingIntent(icc));
            profile = copy;
            return true;
        }
        if (colorSpaceType == 0x4D424544u) {
            // The stored offset counts from the start of the info header, which follows the 14
            // bytes of the file header.
            const unsigned long long at = 14ull + profileData;
            const long long size = Size();
            if (profileSize == 0 || at >= static_cast<unsigned long long>(size)) return false;
            // The declared size is cut to the bytes left in the device and to the 64 MB limit:
            // 3000 declared with 1000 left reads 1000.
            const unsigned long long n =
                std::min<unsigned long long>({profileSize, static_cast<unsigned long long>(size) - at, BmpFileStructLocal::kMaxProfileBytes});
            std::vector<unsigned char> bytes(size_t(n), 0);
            if (!Seek(at)) return false;
            Device()->read(reinterpret_cast<char*>(bytes.data()), qint64(n));
            DS::ProfilePtr loaded(new CMM::cProfile());
            if (!loaded->Load(bytes.data(), (unsigned long)n)) return false;
            profile = loaded;
            return true;
        }
    } catch (...) {
    }
    return false;
}

// Picks the codec that unpacks rows for the given compression and depth. It uses headerSize, so
// the headers must have been read.
void BmpFileStruct::SetCodec(unsigned int compression_, unsigned int bits)
{
    unsigned long long pos = 54;
    // Reading at an explicit position leaves the stream position alone.
    auto mask = [&](unsigned long long at) {
        pos = at;
        return ReadLong(pos);
    };
    if (compression_ == 1) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::RLE8>(this));
    } else if (compression_ == 2) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::RLE4>(this));
    } else if (compression_ == 3) {
        // The masks follow the first 40 bytes of the info header: 14 + 40 = 54, then four bytes
        // each. With a 40-byte header there is no alpha mask, and what lies at 66 is other data.
        const uint32_t r = mask(54), g = mask(58), b = mask(62);
        const uint32_t a = headerSize > 40 ? mask(66) : 0;
        if (bits == 16)
            BaseReadWrite::SetCodec(std::make_shared<Codecs::BitFields16>(this, uint16_t(r), uint16_t(g), uint16_t(b),
                                                                          uint16_t(a)));
        else
            BaseReadWrite::SetCodec(std::make_shared<Codecs::BitFields32>(this, r, g, b, a));
    } else if (bits == 16) {
        // Without masks, 16-bit pixels hold five bits each of red (10 to 14), green (5 to 9) and
        // blue (0 to 4), and no alpha.
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BitFields16>(this, 0x7C00, 0x3E0, 0x1F, 0));
    } else {
        // The remaining rows are already in the layout that load expects, so the pass-through
        // codec will do.
        BaseReadWrite::SetCodec(nullptr);
    }
}

// Gives the largest step up to 8 that still leaves at least one side of m or more, or 1 if there
// is none. For 5000 x 3000 and m = 1000, a step of 4 leaves 1250 x 750, while 8 would leave 625 x
// 375, so the result is 4.
unsigned int BmpFileStruct::ScaleFor(unsigned int w, unsigned int h, unsigned int m)
{
    if ((w >> 1) < m && (h >> 1) < m) return 1;
    if ((w >> 2) < m && (h >> 2) < m) return 2;
    if ((w >> 3) < m && (h >> 3) < m) return 4;
    return 8;
}

// Decodes the rows from pixelOffset on. With scaled set, plane already has the reduced size and
// takes every s-th pixel of every s-th row. Otherwise plane has the full size, and reduced, if
// given, receives the samples in the same pass.
template <typename View>
void BmpFileStruct::load(DS::PixelPlane& plane, DS::PixelPlane* reduced, unsigned s, bool scaled, bool withAlpha,
                         DS::ProgressData* progress)
{
    const unsigned W = Width(), H = Height();
    const bool topDown = height < 0;
    const unsigned long long R = BmpFileStructLocal::storedRowBytes(bitCount, W);
    // 16-bit pixels are decoded to four bytes each, twice their stored size. Three such pixels are
    // stored in 8 bytes and decoded into 16, of which 12 are used.
    const unsigned long long decoded = bitCount == 16 ? 2 * R : R;
    std::vector<uint8_t> row(size_t(decoded) + LoadArraySpareBytes, 0);
    const DS::PixelFormat format = plane.pixelFormat(withAlpha ? 3 : 1);
    const unsigned p = unsigned(format.pixelSize());
    const unsigned planeW = unsigned(plane.width());
    std::vector<uint8_t> out((size_t(p) * planeW + 3) & ~size_t(3), 0);
    const unsigned smallW = reduced ? unsigned(reduced->width()) : 0;
    std::vector<uint8_t> small((size_t(p) * smallW + 3) & ~size_t(3), 0);
    const bool table = bitCount <= 8;
    // The view points into row, so that buffer must not be resized from here on.
    const View view(row.data());
    static const Private::RGBQUAD black = {0, 0, 0, 0};

    // Converts n pixels of the decoded row, taking every k-th: with k = 4 these are pixels 0, 4, 8
    // and so on.
    auto convert = [&](unsigned n, unsigned k, uint8_t* dst) {
        for (unsigned x = 0; x < n; ++x) {
            uint8_t* o = dst + size_t(x) * p;
            const unsigned at = x * k;
            if (table) {
                // The table may be shorter than the depth allows, so an index past its end gives
                // black instead of reading outside it.
                const unsigned idx = unsigned(view[at]);
                const Private::RGBQUAD& e = idx < colorTable.size() ? colorTable[idx] : black;
                // One-byte pixels are gray, where the three colours of an entry are equal and red
                // can stand for them.
                if (p == 1) {
                    o[0] = e.red;
                } else {
                    o[0] = e.red;
                    o[1] = e.green;
                    o[2] = e.blue;
                    if (p == 4) o[3] = 255;
                }
            } else if (withAlpha) {
                const unsigned i = at * 4;
                o[0] = uint8_t(view[i + 2]);
                o[1] = uint8_t(view[i + 1]);
                o[2] = uint8_t(view[i]);
                o[3] = uint8_t(view[i + 3]);
            } else {
                const unsigned i = at * 3;
                o[0] = uint8_t(view[i + 2]);
                o[1] = uint8_t(view[i + 1]);
                o[2] = uint8_t(view[i]);
            }
        }
    };
    // remaining counts this row too. Only the last row may come up short; what the decoder did not
    // fill then keeps the bytes already in the buffer.
    auto read = [&](unsigned remaining) {
        const int got = ReadDecoded(row.data(), unsigned(decoded));
        if (remaining >= 2 && got != int(decoded)) throw FileFormatError(FormatText("Read error!"));
    };

    // The skip codes of a run-length stream (delta, end of line, end of bitmap) leave pixels at
    // index 0, and a few bytes of them can declare a huge image. The planes start in entry 0's
    // colour, held by shared flat tiles, and rows that hold index 0 alone are passed over: the work
    // and memory follow the rows the data paints, not the declared size.
    const bool runLength = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
    if (runLength) {
        // The row buffer is still all zero here, so its first pixel has index 0 and converts to
        // the colour of entry 0. This has to happen before the first row is decoded.
        convert(1, 1, out.data());
        DS::fill(plane, plane.bounds(), out.data(), format);
        if (reduced) DS::fill(*reduced, reduced->bounds(), out.data(), format);
    }
    auto indexZero = [&]() {
        if (!runLength) return false;
        const uint8_t* b = row.data();
        const uint8_t* e = b + decoded;
        return std::find_if(b, e, [](uint8_t v) { return v != 0; }) == e;
    };

    ProgressHelper helper(progress);
    if (!Seek(pixelOffset)) throw FileFormatError(FormatText("Read error!"));
    // Bands of whole tile rows: each tile of the plane is written, and checked for a single value,
    // once instead of once a row. Rows of 16 bits and more are decoded to blue, green, red (and
    // alpha) bytes, which go to the plane's channels in that order straight from the band.
    static const DS::Channel bgr[] = {DS::Blue, DS::Green, DS::Red, DS::Channel(-1)};
    static const DS::Channel bgra[] = {DS::Blue, DS::Green, DS::Red, DS::Alpha, DS::Channel(-1)};
    const bool direct = !table;
    // Direct rows are handed over as decoded, padding included; indexed rows are first converted
    // to the plane's format.
    const size_t bandStride = direct ? size_t(decoded) : out.size();
    const unsigned bandRows = std::min(H, 64u);
    // Run-length images stay out because their rows of index 0 are to be passed over, and scaled
    // ones because they skip rows. Bands above the memory limit use the row-by-row loop as well.
    if (formatPathOptions().bmpTileRowBands && !runLength && (!scaled || s == 1) &&
        bandStride * bandRows <= BmpFileStructLocal::kMaxBandBytes) {
        // Naming the channels in stored order makes a conversion of direct rows unnecessary.
        const DS::PixelFormat bandFormat = direct ? DS::PixelFormat(withAlpha ? bgra : bgr, DS::TypeUInt8) : format;
        const unsigned q = unsigned(bandFormat.pixelSize());
        // Each whole band goes into the plane (for a large image on the writer's helper thread,
        // while the next band is read). A bottom-up file fills a band from its end and hands the
        // bands over from the bottom one up.
        PlaneBandWriter writer(plane, bandFormat, bandStride, bandRows,
                               PlaneBandWriter::worthThreading((unsigned long long)bandStride * H,
                                                               (unsigned long long)bandStride * bandRows));
        // The row before, in the band being filled or the one handed over last: a cut last row
        // keeps its bytes, as the row buffer did (zero when there is none).
        const uint8_t* previous = nullptr;
        helper.setEstimate(int(H));
        for (unsigned i = 0; i < H; ++i) {
            const unsigned y = topDown ? i : H - 1 - i;
            // Bands start at multiples of 64, so y % 64 is the row's place in its band. A
            // bottom-up image of 100 rows begins with y = 99 in place 35 and completes its first
            // band, rows 64 to 99, at y = 64.
            uint8_t* at = writer.band() + size_t(y % 64) * bandStride;
            if (direct) {
                const int got = ReadDecoded(at, unsigned(decoded));
                if (H - i >= 2 && got != int(decoded)) throw FileFormatError(FormatText("Read error!"));
                // A negative result counts as no bytes, so the whole row is then filled in below.
                const size_t kept = size_t(std::clamp(got, 0, int(decoded)));
                if (kept < decoded) {
                    if (previous) std::memmove(at + kept, previous + kept, size_t(decoded) - kept);
                    else std::memset(at + kept, 0, size_t(decoded) - kept);
                }
                previous = at;
            } else {
                read(H - i);
                convert(W, 1, at);
            }
            // The samples are taken before the band is handed over, while its rows can still be
            // read here. With s = 4, image row 8 becomes reduced row 2.
            if (reduced && y % s == 0) {
                for (unsigned x = 0; x < smallW; ++x) std::memcpy(small.data() + size_t(x) * q, at + size_t(x) * s * q, q);
                const int ry = int(y / s);
                DS::setData(*reduced, RectT<int>(0, ry, int(smallW), ry + 1), small.data(), unsigned(small.size()),
                            bandFormat);
            }
            // The band is whole when the next row lies in another tile row, or there is none.
            if (topDown ? (y % 64 == 63 || y + 1 == H) : (y % 64 == 0)) {
                // The band at the lower edge may hold fewer than 64 rows, so its height is cut at
                // H.
                const unsigned top = y - y % 64, bottom = std::min(H, top + 64);
                writer.write(int(top), bottom - top);
            }
            helper.NextStep();
        }
        // Bands may still be with the helper thread, so this has to come before the alpha channel
        // is filled below.
        writer.finish();
    } else if (!scaled) {
        helper.setEstimate(int(H));
        for (unsigned i = 0; i < H; ++i) {
            read(H - i);
            const unsigned y = topDown ? i : H - 1 - i;
            // Both planes already hold the colour of entry 0, so neither needs this row.
            if (indexZero()) {
                helper.NextStep();
                continue;
            }
            convert(W, 1, out.data());
            DS::setData(plane, RectT<int>(0, int(y), int(W), int(y) + 1), out.data(), unsigned(out.size()), format);
            // Point sampling by the image row, so that every row of the reduced plane is filled.
            if (reduced && y % s == 0) {
                // The reduced width is rounded up, so the last sample still lies inside the row:
                // 10 pixels with s = 4 give three samples, at 0, 4 and 8.
                for (unsigned x = 0; x < smallW; ++x)
                    std::memcpy(small.data() + size_t(x) * p, out.data() + size_t(x) * s * p, p);
                const int ry = int(y / s);
                DS::setData(*reduced, RectT<int>(0, ry, int(smallW), ry + 1), small.data(), unsigned(small.size()),
                            format);
            }
            helper.NextStep();
        }
    } else {
        const unsigned rows = unsigned(plane.height());
        helper.setEstimate(int(rows));
        for (unsigned j = 0; j < rows; ++j) {
            read(rows - j);
            // The rows kept are counted in stored order. For 10 bottom-up rows and s = 4 they are
            // stored rows 0, 4 and 8, which are image rows 9, 5 and 1 and go to plane rows 2, 1
            // and 0.
            const unsigned y = topDown ? j : rows - 1 - j;
            if (!indexZero()) {
                convert(planeW, s, out.data());
                DS::setData(plane, RectT<int>(0, int(y), int(planeW), int(y) + 1), out.data(), unsigned(out.size()),
                            format);
            }
            // The rows between have to be decoded to bring the codec to the next one wanted. After
            // the last row kept nothing more is read.
            if (j + 1 < rows)
                for (unsigned skip = 1; skip < s; ++skip) ReadDecoded(row.data(), unsigned(decoded));
            helper.NextStep();
        }
    }
    // These sources carry no alpha of their own, so the channel is filled as opaque in one go,
    // once the rows are in place.
    if (!withAlpha) {
        const uint8_t opaque = 255;
        if (DS::DataChannel* a = plane.channelWriteOnly(DS::Alpha)) a->fillRect(plane.bounds(), &opaque);
        if (reduced)
            if (DS::DataChannel* a = reduced->channelWriteOnly(DS::Alpha)) a->fillRect(reduced->bounds(), &opaque);
    }
}

template <typename View>
void BmpFileStruct::Processing(DS::PixelPlane& plane, DS::PixelPlane& reduced, unsigned int s, bool withAlpha,
                               DS::ProgressData* progress)
{
    // plane has the full size here, and s applies to reduced alone.
    load<View>(plane, &reduced, s, false, withAlpha, progress);
}

template <typename View>
void BmpFileStruct::Processing(DS::PixelPlane& plane, unsigned int s, bool withAlpha, DS::ProgressData* progress)
{
    // Here plane is itself the reduced image, and s is the step through the source.
    load<View>(plane, nullptr, s, true, withAlpha, progress);
}

// Chooses the view type that fits the decoded rows and tells run whether they hold four bytes a
// pixel. The view passed is built on null and serves only for its type, so run must not read
// through it.
template <typename Run>
void BmpFileStruct::byBitCount(Run&& run)
{
    switch (bitCount) {
    case 1: run(LoadArray1pixel(nullptr), false); break;
    case 4: run(LoadArray4pixel(nullptr), false); break;
    case 8:
    case 24: run(LoadArray8(nullptr), false); break;
    // The 16-bit codec has already expanded its pixels to four bytes, so both depths are handled
    // alike from here on.
    case 16:
    case 32: run(LoadArray8(nullptr), true); break;
    default: throw FileFormatError(FormatText("Unsupported color space!"));
    }
}

namespace BmpFileStructLocal {
// An alpha channel that is 0 everywhere was never meant as alpha: the image is opaque.
void repairAlpha(DS::PixelPlane& plane)
{
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    uint8_t value = 1;
    // Nothing changes unless the whole channel holds one value and that value is 0; a single pixel
    // with another alpha keeps the channel as it is.
    if (!alpha || !alpha->isMonotone(&value) || value != 0) return;
    const uint8_t opaque = 255;
    plane.channelWriteOnly(DS::Alpha)->fillRect(plane.bounds(), &opaque);
}
}  // namespace BmpFileStructLocal

// Needs the headers read first. What both planes held before is replaced, and limit sets the
// reduction through ScaleFor.
void BmpFileStruct::ReadImage(DS::PixelPlane& plane, DS::PixelPlane& reduced, unsigned int limit,
                              DS::ProgressData* progress)
{
    SetCodec(compression, bitCount);
    const unsigned W = Width(), H = Height();
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(colorSpace, true);
    const unsigned s = ScaleFor(W, H, limit);
    {
        // The new planes are swapped in, and the old contents go away with the temporaries at the
        // end of the block, before the rows are decoded.
        DS::PixelPlane full(channels, DS::TypeUInt8, SizeT<int>(int(W), int(H)));
        plane.swap(full);
        // Sizes are rounded up, so a 10 x 7 image with s = 4 gives 3 x 2.
        DS::PixelPlane small(channels, DS::TypeUInt8, SizeT<int>(int((W + s - 1) / s), int((H + s - 1) / s)));
        reduced.swap(small);
    }
    byBitCount([&](auto view, bool alpha) { Processing<decltype(view)>(plane, reduced, s, alpha, progress); });
    const DS::DataChannel* a = plane.channelReadOnly(DS::Alpha);
    uint8_t value = 1;
    // The full plane decides for both. The reduced one could be 0 throughout by chance of sampling
    // while the image has real alpha elsewhere. The test has to come before repairAlpha, which
    // changes the channel.
    if (a && a->isMonotone(&value) && value == 0) {
        BmpFileStructLocal::repairAlpha(plane);
        const uint8_t opaque = 255;
        reduced.channelWriteOnly(DS::Alpha)->fillRect(reduced.bounds(), &opaque);
    }
}

void BmpFileStruct::ReadScaledImage(DS::PixelPlane& plane, unsigned int scale, DS::ProgressData* progress)
{
    SetCodec(compression, bitCount);
    // A scale of 0 would divide by zero below, so it is taken as 1.
    const unsigned s = std::max(1u, scale);
    const unsigned W = Width(), H = Height();
    {
        DS::PixelPlane fresh(DS::ChannelSet::standardChannels(colorSpace, true), DS::TypeUInt8,
                             SizeT<int>(int((W + s - 1) / s), int((H + s - 1) / s)));
        plane.swap(fresh);
    }
    byBitCount([&](auto view, bool alpha) { Processing<decltype(view)>(plane, s, alpha, progress); });
    // Only the sampled pixels exist here, so they alone decide whether the alpha is kept.
    BmpFileStructLocal::repairAlpha(plane);
}

// Writes both headers from the current position; the caller must have set the fields and placed
// the stream at the start. The layout has no core form: headerSize should be 40, 108 or 124 for
// the number written to match the bytes that follow.
void BmpFileStruct::WriteHeader()
{
    WriteWord(0x4D42);
    WriteLong(fileSize);
    WriteWord(0);
    WriteWord(0);
    WriteLong(pixelOffset);
    WriteLong(headerSize);
    WriteLong(uint32_t(width));
    // The cast keeps the bits of a negative height, so a top-down image is still marked as one and
    // reads back as such.
    WriteLong(uint32_t(height));
    WriteWord(planes);
    WriteWord(bitCount);
    WriteLong(compression);
    WriteLong(imageSize);
    WriteLong(uint32_t(xPelsPerMeter));
    WriteLong(uint32_t(yPelsPerMeter));
    WriteLong(colorsUsed);
    WriteLong(colorsImportant);
    if (headerSize >= 108) {
        for (uint32_t m : masks) WriteLong(m);
        WriteLong(colorSpaceType);
        for (uint32_t e : endPoints) WriteLong(e);
        for (uint32_t g : gamma) WriteLong(g);
    }
    if (headerSize >= 124) {
        WriteLong(intent);
        WriteLong(profileData);
        WriteLong(profileSize);
        // The last four bytes of the 124-byte header, which GetInfoHeader does not read.
        WriteLong(0);
    }
}

}  // namespace Nemro::Document::FileFormat
