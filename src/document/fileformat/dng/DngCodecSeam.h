// The row codecs of DNG raw images, chosen from the compression, the tiling and the sample depth.
// Create returns null where the structure's pass-through codec reads the data (uncompressed 16-bit
// and float samples) and throws FileFormatError for data no codec of this build decodes.
#pragma once

#include <cstdint>

#include "document/fileformat/BaseReadWrite.h"
#include "document/fileformat/FileFormatError.h"
#include "document/fileformat/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat::DngCodecSeam {

// Whether the compressed and packed DNG codecs are part of this build.
inline constexpr bool kHaveCodecs = false;

inline Codecs::PCodec Create(BaseReadWrite& /*stream*/, uint32_t compression, bool /*tiled*/, bool /*oldVersion*/,
                             uint32_t /*predictor*/, uint32_t /*rowLength*/, uint32_t bitsPerSample)
{
    switch (compression) {
    case 7: throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("JPEG")));
    case 8: throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("Deflate")));
    case 32773: throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("PackBits")));
    case 34892: throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("Lossy JPEG")));
    default: break;
    }
    if (bitsPerSample == 10 || bitsPerSample == 12 || bitsPerSample == 14)
        throw FileFormatError(FormatText("Unsupported bit depth!"));
    return Codecs::PCodec();
}

}  // namespace Nemro::Document::FileFormat::DngCodecSeam
