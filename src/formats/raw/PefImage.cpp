// The PEF raw image: the row codec of the compression and the mosaic reader.
#include <memory>
#include <numeric>

#include "formats/base/FileFormatError.h"
#include "formats/codecs/MakerRawCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"
#include "formats/raw/PefFileStruct.h"

namespace Nemro::Document::FileFormat {

void PefFileStruct::SetCodec()
{
    if (compression == 65535) {
        // Compressed data need the maker note's table whole: 16 length counts whose sum is the
        // number of values.
        const unsigned codes = std::accumulate(huffmanBits.begin(), huffmanBits.end(), 0u);
        if (huffmanBits.size() != 16 || codes == 0 || codes != huffmanValues.size())
            throw FileFormatError(FormatText("Damaged file!"));
        SetCodec(std::make_shared<Codecs::PentaxHuffmanCodec>(this, huffmanBits, huffmanValues));
    } else if (compression == 32773) {
        SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
    }
}

void PefFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    if (!hasPattern) throw FileFormatError(FormatText("Damaged file!"));
    ReadMosaicImage(plane, progress, true);
}

}  // namespace Nemro::Document::FileFormat
