// The TIFF file structure as the TIFF row codecs see it: a TIFF-structured byte stream with the
// geometry and coding parameters of its selected image directory.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

#include "document/fileformat/TagsFileStruct.h"

namespace Nemro::Document::FileFormat {

// The fields of one image directory that the codecs read, with the TIFF defaults of absent tags.
struct TiffDirectoryFields {
    std::uint32_t imageWidth = 0;
    std::uint32_t imageLength = 0;
    std::uint32_t rowsPerStrip = 0;  // the reader puts ImageLength here when the tag is absent
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    bool tiled = false;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t bitsPerSample = 1;
    std::uint16_t planarConfiguration = 1;
    std::uint16_t fillOrder = 1;
    std::uint16_t photometric = 2;
    std::uint16_t subsamplingH = 1;
    std::uint16_t subsamplingV = 1;
    std::uint32_t t4Options = 0;
    std::uint16_t compression = 1;
    std::uint16_t sampleFormat = 1;
    std::uint16_t predictor = 1;
    QByteArray jpegTables;
    std::vector<std::uint32_t> jpegQTables, jpegDCTables, jpegACTables;
    // YCbCrCoefficients (Kr, Kg, Kb) and ReferenceBlackWhite, with their defaults.
    float ycbcrCoefficients[3] = {0.299f, 0.587f, 0.114f};
    float referenceBlackWhite[6] = {0, 255, 128, 255, 128, 255};
    bool hasReferenceBlackWhite = false;
    // Writing: the document colour space code of the image (3 = CMYK) and the JPEG quality.
    int colorSpace = 0;
    int jpegQuality = 75;
};

class TiffFileStruct : public TagsFileStruct {
public:
    TiffFileStruct(QIODevice* device, unsigned short byteOrder) : TagsFileStruct(device, byteOrder) {}

    TiffDirectoryFields& Directory() { return m_directory; }
    const TiffDirectoryFields& Directory() const { return m_directory; }

private:
    TiffDirectoryFields m_directory;
};

}  // namespace Nemro::Document::FileFormat
