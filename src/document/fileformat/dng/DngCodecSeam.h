// The row codecs of DNG raw images, chosen from the compression, the tiling and the sample depth.
// Create returns null where the structure's pass-through codec reads the data (uncompressed 16-bit
// and float samples, and depths no packing exists for).
#pragma once

#include <cstdint>

#include "document/fileformat/BaseReadWrite.h"
#include "document/fileformat/codecs/BaseCodec.h"
#include "document/fileformat/codecs/DngCodecs.h"
#include "document/fileformat/codecs/LosslessJpegCodecs.h"
#include "document/fileformat/codecs/RawPackedCodecs.h"

namespace Nemro::Document::FileFormat::DngCodecSeam {

// Whether the compressed and packed DNG codecs are part of this build.
inline constexpr bool kHaveCodecs = true;

inline Codecs::PCodec Create(BaseReadWrite& stream, uint32_t compression, bool tiled, bool oldVersion,
                             uint32_t predictor, uint32_t rowLength, uint32_t bitsPerSample, uint32_t samplesPerPixel)
{
    using namespace Codecs;
    switch (compression) {
    case 7:
        if (tiled) return std::make_shared<TileJpegCodec>(&stream, oldVersion);
        return std::make_shared<StripJpegCodec>(&stream, oldVersion);
    case 8: return std::make_shared<DNGZipCodec>(&stream, predictor, rowLength, samplesPerPixel);
    case 32773: return std::make_shared<DNGPackBitsCodec>(&stream);
    case 34892:
        if (tiled) return std::make_shared<TileLossyJpegCodec>(&stream);
        return std::make_shared<StripLossyJpegCodec>(&stream);
    default: break;
    }
    switch (bitsPerSample) {
    case 8: return std::make_shared<Dng8Bit>(&stream);
    case 10: return std::make_shared<Dng10Bit>(&stream);
    case 12: return std::make_shared<Raw12Bit>(&stream);
    case 14: return std::make_shared<Dng14Bit>(&stream);
    default: return PCodec();
    }
}

}  // namespace Nemro::Document::FileFormat::DngCodecSeam
