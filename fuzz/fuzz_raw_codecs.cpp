// The raw and DNG row decoders: the first byte picks a decoder (packed samples, DNG Deflate,
// PackBits, baseline and lossless JPEG, the Canon, Fujifilm, Leaf, Nikon, Olympus, Panasonic,
// Pentax, Samsung and Sony decoders), the second the byte order, the sample type and the
// decoder's own parameters, the third and fourth the row length; the rest is the data (for the
// decoders that take a table, the table first: its length in the fifth byte). Damaged data ends
// in a short row or an error, never a crash, a read outside a buffer or a hang.
#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/CameraRawCodecs.h"
#include "formats/codecs/CanonRawCodecs.h"
#include "formats/codecs/DngCodecs.h"
#include "formats/codecs/LosslessJpegCodecs.h"
#include "formats/codecs/MakerRawCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"

namespace FF = Nemro::Document::FileFormat;
namespace C = FF::Codecs;

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Kinds run from 0 to 32, and 32 is the one that reaches the default case of make. The number is
// the modulus for the first input byte, so changing it remaps existing inputs to other decoders.
constexpr int kKinds = 33;

// The parameters are cut from the same flags byte that the caller uses for byte order (bit 0) and
// sample type, so they vary together. The kind numbers are repeated in needsReset and in the entry
// point's table, tile and sample type tests; renumbering a case means changing those too.
C::PCodec make(int kind, unsigned flags, FF::BaseReadWrite* s, std::vector<unsigned char>& table, unsigned length)
{
    // Eight entries, because the index is three bits of flags.
    static const unsigned predictors[] = {1, 2, 3, 34892, 34893, 34894, 34895, 4};
    switch (kind) {
    case 0: return std::make_shared<C::Dng8Bit>(s);
    case 1: return std::make_shared<C::Dng10Bit>(s);
    case 2: return std::make_shared<C::Raw12Bit>(s);
    case 3: return std::make_shared<C::Dng14Bit>(s);
    case 4: return std::make_shared<C::Raw12BitR>(s);
    case 5: return std::make_shared<C::PackedRaw>(s);
    case 6: return std::make_shared<C::Packed12Bit>(s);
    case 7: return std::make_shared<C::Packed12BitR>(s);
    case 8: return std::make_shared<C::Packed14BitR>(s);
    case 9: return std::make_shared<C::Canon10Bit>(s);
    case 10:
        // The codec is given a row length that differs from the one the caller reads by: length
        // 300 becomes 600 or 100, and lengths 1 and 2 become 0 by the division. With flags 0xB0
        // the predictor is entry 3 and the doubled length is used.
        return std::make_shared<C::DNGZipCodec>(s, predictors[(flags >> 4) & 7], (flags & 0x80) ? length * 2 : length / 3,
                                                1 + ((flags >> 1) & 3));
    case 11: return std::make_shared<C::DNGPackBitsCodec>(s);
    case 12: return std::make_shared<C::TileLossyJpegCodec>(s);
    case 13: return std::make_shared<C::StripLossyJpegCodec>(s);
    case 14: return std::make_shared<C::TileJpegCodec>(s, flags & 0x80);
    case 15: return std::make_shared<C::StripJpegCodec>(s, flags & 0x80);
    case 16:
        return std::make_shared<C::CanonHuffmanCodec>(s, table, 1 << 13, 1 + length % 97, 1 + ((flags >> 1) % 6),
                                                      (flags >> 5) & 3);
    case 17: return std::make_shared<C::CRWHuffmanCodec>(s, length, (flags >> 1) & 3);
    // Kind 17 passes 0 to 3 as the last argument; here it is fixed at 4 and a further argument
    // takes the two bits.
    case 18: return std::make_shared<C::CRWHuffmanCodec>(s, length, 4, (flags >> 1) & 3);
    case 19: return std::make_shared<C::FujiCodec>(s);
    case 20: return std::make_shared<C::FujiHuffmanCodec>(s);
    case 21: return std::make_shared<C::LeafJpegCodec>(s);
    case 22: {
        std::vector<unsigned short> curve;
        // The largest entry is 4095 * 3 = 12285, which fits an unsigned short. Without the flag
        // the curve stays empty.
        if (flags & 0x80)
            for (unsigned i = 0; i < 4096; ++i) curve.push_back(static_cast<unsigned short>(i * 3));
        unsigned short vpred[4] = {100, 200, 300, 400};
        return std::make_shared<C::NikonHuffmanCodec>(s, (flags >> 1) % 6, (flags >> 4) & 3, vpred, curve);
    }
    case 23: return std::make_shared<C::Nikon12Bit>(s);
    case 24: return std::make_shared<C::OlympusHuffmanCodec>(s, length / 2 + 1);
    case 25: return std::make_shared<C::PanasonicCodec>(s, (flags & 0x80) ? 8200 : 0);
    case 26: return std::make_shared<C::PanasonicUnpacked>(s, 8 + ((flags >> 1) & 15));
    case 27: {
        // Up to 16 bytes become the counts and the rest the values: a table of 40 bytes splits
        // into 16 and 24, one of 10 leaves no values.
        std::vector<unsigned char> counts(table.begin(), table.begin() + long(std::min<size_t>(16, table.size())));
        std::vector<unsigned char> values(table.begin() + long(counts.size()), table.end());
        return std::make_shared<C::PentaxHuffmanCodec>(s, counts, values);
    }
    case 28: return std::make_shared<C::SamsungHuffmanCodec>(s);
    case 29: return std::make_shared<C::SamsungCodec>(s);
    case 30: return std::make_shared<C::SamsungCodec5>(s);
    case 31: return std::make_shared<C::SonyHuffmanCodec>(s);
    default: {
        std::vector<unsigned> points;
        // The last point can fall below the one before it: flags 0xB8 gives 4095 - 28 * 40 = 2975,
        // under 3000, so the list is not always ascending.
        if (flags & 0x80) points = {0, 1000 + (flags & 0x7F), 1700, 2400, 3000, 4095 - ((flags >> 1) & 31) * 40};
        return std::make_shared<C::Sony8Bit>(s, points);
    }
    }
}

bool needsReset(int kind) { return kind == 1 || kind == 3 || (kind >= 10 && kind <= 15) || kind == 20 || kind == 27 || kind == 30; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    // Byte 4 is read as the table length for kinds 16 and 27; for the others it is already data.
    if (size < 5) return 0;
    const int kind = data[0] % kKinds;
    const unsigned flags = data[1];
    const bool big = flags & 1;
    // The range is 1 to 4096, never zero: bytes 0x00 0x10 make 4096, which wraps to 0 and gives 1.
    const unsigned length = 1 + ((data[2] | (data[3] << 8)) % 4096);
    size_t at = 4;
    std::vector<unsigned char> table;
    if (kind == 16 || kind == 27) {
        // The stated length is cut to what the input holds: 20 stated with 8 bytes left takes 8,
        // and the decoder then gets no data.
        const size_t n = std::min<size_t>(data[4], size - 5);
        table.assign(data + 5, data + 5 + n);
        at = 5 + n;
    }
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + at), int(size - at));
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    FF::BaseReadWrite file(&buffer, big ? 0x4D4D : 0x4949);
    // Construction is inside the try as well, so a FileFormatError from a constructor is an
    // accepted result. Any other exception type escapes and stops the run.
    try {
        auto codec = make(kind, flags, &file, table, length);
        file.SetCodec(codec);
        if (needsReset(kind)) codec->Reset();
        // Tiles decode in one call: room for a whole tile of 4096 x 4 samples.
        const bool tile = kind == 12 || kind == 14;
        const unsigned n = tile ? length * 4 : length;
        // The widest sample type read below takes 4 bytes, so 8 per sample leaves room to spare.
        std::vector<unsigned char> bytes(size_t(n) * 8 + 8);
        // Only kinds 10 to 15 vary the sample type; the rest are read as 16-bit samples.
        const int type = (kind >= 10 && kind <= 15) ? int((flags >> 1) % 7) : 1;
        // The row limit bounds the work when a decoder keeps returning full rows.
        for (int row = 0; row < (tile ? 1 : 64); ++row) {
            int got = 0;
            switch (type) {
            case 0: got = file.ReadDecoded(bytes.data(), n); break;
            case 1: got = file.ReadDecoded(reinterpret_cast<unsigned short*>(bytes.data()), n); break;
            case 2: got = file.ReadDecoded(reinterpret_cast<FF::uint24*>(bytes.data()), n); break;
            case 3: got = file.ReadDecoded(reinterpret_cast<unsigned int*>(bytes.data()), n); break;
            case 4: got = file.ReadDecoded(reinterpret_cast<FF::float16*>(bytes.data()), n); break;
            case 5: got = file.ReadDecoded(reinterpret_cast<FF::float24*>(bytes.data()), n); break;
            default: got = file.ReadDecoded(reinterpret_cast<float*>(bytes.data()), n); break;
            }
            if (got < int(n)) break;
        }
    } catch (const FF::FileFormatError&) {
    }
    return 0;
}
