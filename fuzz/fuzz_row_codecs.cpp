// The row decoders of the file formats: the first byte picks a decoder (TIFF PackBits, LZW,
// Deflate, JPEG, YCbCr, fax, ThunderScan and SGILog strips, PSD PackBits and zip channels, PNG
// image data, BMP run lengths and bit fields, Radiance scanlines, native format tiles), the
// second the byte order and the sample type, the third and fourth the row length; the rest is
// the compressed data. Damaged data ends in a short row or an error, never a crash, a read
// outside a buffer or a hang. JPEG strips are decoded twice, by the production paths and by the
// reference paths the codecs keep (the byte-at-a-time entropy reader, the scalar inverse DCT and
// rows): the rows, their counts and the error must be the same.
#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"
#include "formats/codecs/BmpCodecs.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/PathOptions.h"
#include "formats/codecs/RgbeCodecs.h"
#include "formats/codecs/TiffCCITTCodecs.h"
#include "formats/codecs/TiffJpegCodec.h"
#include "formats/codecs/TiffLZWCodec.h"
#include "formats/codecs/TiffRareCodecs.h"
#include "formats/codecs/TiffYCbCrCodecs.h"
#include "formats/codecs/ZipCodecs.h"

namespace FF = Nemro::Document::FileFormat;
namespace C = FF::Codecs;

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

FF::Codecs::PCodec make(int kind, FF::TiffFileStruct* s)
{
    switch (kind) {
    case 0: return std::make_shared<C::TiffPackBitsCodec>(s);
    case 1: return std::make_shared<C::TiffLZWCodec>(s);
    case 2: return std::make_shared<C::TiffZipCodec>(s);
    case 3: return std::make_shared<C::PackBitsCodec>(s);
    case 4: return std::make_shared<C::ZipCodec>(s);
    case 5: return std::make_shared<C::ZipPredCodec>(s);
    case 6: return std::make_shared<C::PngZipCodec>(s, false, -1);
    case 7: return std::make_shared<C::PngZipCodec>(s, true, -1);
    case 8: return std::make_shared<C::RLE8>(s);
    case 9: return std::make_shared<C::RLE4>(s);
    case 10: return std::make_shared<C::BitFields16>(s);
    case 11: return std::make_shared<C::BitFields32>(s);
    case 12: return std::make_shared<C::NewRleCodec>(s);
    case 13: return std::make_shared<C::NemroZipCodec>(s);
    case 14: return std::make_shared<C::NemroZipPredCodec>(s);
    case 15: return std::make_shared<C::NemroLossyCodec>(s);
    case 16: return std::make_shared<C::TiffJpegCodec>(s);
    case 17: return std::make_shared<C::TiffYCbCrCodec>(s);
    case 18: return std::make_shared<C::TiffLZWYCbCrCodec>(s);
    case 19: return std::make_shared<C::TiffCCITTRLECodec>(s);
    case 20: return std::make_shared<C::TiffCCITTRLEWCodec>(s);
    case 21: return std::make_shared<C::TiffCCITT_T4Codec>(s);
    case 22: return std::make_shared<C::TiffCCITT_T6Codec>(s);
    case 23: return std::make_shared<C::TiffThunderScanCodec>(s);
    case 24: return std::make_shared<C::TiffSGILogCodec>(s);
    case 25: return std::make_shared<C::TiffSGILog32Codec>(s);
    case 26: return std::make_shared<C::TiffSGILog24Codec>(s);
    default: return std::make_shared<C::TiffCodec>(s);
    }
}

// What one decode delivered: the rows' bytes, the count of each call and the error.
struct Outcome {
    std::vector<unsigned char> bytes;
    std::vector<int> counts;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

Outcome decode(const uint8_t* data, size_t size)
{
    Outcome out;
    const int kind = data[0] % 28;
    const bool big = data[1] & 1;
    const int type = (data[1] >> 1) % 5;
    // Tiles of the native format are 4096 samples; bit 4 asks for exactly that.
    const int length = (data[1] & 16) ? 4096 : 1 + ((data[2] | (data[3] << 8)) % 4096);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data + 4), int(size - 4));
    if (!buffer.open(QIODevice::ReadOnly)) return out;
    FF::TiffFileStruct file(&buffer, big ? 0x4D4D : 0x4949);
    FF::TiffDirectoryFields& d = file.Directory();
    d.width = uint32_t(length);
    d.rowsPerStrip = 64;
    d.bitsPerSample = 8;
    if (kind >= 19 && kind <= 22) {
        // Bilevel rows: the row length is the width in pixels.
        d.bitsPerSample = 1;
        d.t4Options = data[1] >> 7;
        d.fillOrder = (data[1] & 64) ? 2 : 1;
    }
    if (kind == 23) d.bitsPerSample = 4;
    if (kind == 25 || kind == 26) d.samplesPerPixel = 3;
    if (kind == 17 || kind == 18) {
        d.samplesPerPixel = 3;
        d.ycbcrSubsampling[0] = uint16_t(1u << (data[1] >> 6 & 1));
        d.ycbcrSubsampling[1] = uint16_t(1u << (data[1] >> 7 & 1));
    }
    if (kind == 16) {
        // The frame's own samples and sampling come from the strip; the fill order from here.
        d.fillOrder = (data[1] & 64) ? 2 : 1;
    }
    try {
        auto codec = make(kind, &file);
        file.SetCodec(codec);
        if (kind <= 2 || (kind >= 16 && kind <= 22) || kind == 25) codec->Reset();
        std::vector<unsigned char> bytes(size_t(length) * 8);
        for (int row = 0; row < 64; ++row) {
            int got = 0;
            switch (type) {
            case 0: got = file.ReadDecoded(bytes.data(), unsigned(length)); break;
            case 1: got = file.ReadDecoded(reinterpret_cast<unsigned short*>(bytes.data()), unsigned(length)); break;
            case 2: got = file.ReadDecoded(reinterpret_cast<float*>(bytes.data()), unsigned(length)); break;
            case 3: got = file.ReadDecoded(reinterpret_cast<double*>(bytes.data()), unsigned(length)); break;
            default: got = file.ReadDecoded(reinterpret_cast<FF::uint24*>(bytes.data()), unsigned(length)); break;
            }
            if (kind == 16) {
                out.counts.push_back(got);
                if (got > 0) out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.begin() + std::min<size_t>(size_t(got), bytes.size()));
            }
            if (got < length) break;
        }
        codec->FlushData();
    } catch (const FF::FileFormatError& e) {
        out.error = e.Message().toStdString();
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    if (size < 4) return 0;
    C::codecPathOptions.set({});
    const Outcome fast = decode(data, size);
    if (data[0] % 28 == 16) {
        C::CodecPathOptions plain;
        plain.plainJpegEntropy = true;
        plain.plainInverseDct = true;
        plain.plainJpegRows = true;
        C::codecPathOptions.set(plain);
        const Outcome reference = decode(data, size);
        C::codecPathOptions.set({});
        if (!(fast == reference)) __builtin_trap();
    }
    return 0;
}
