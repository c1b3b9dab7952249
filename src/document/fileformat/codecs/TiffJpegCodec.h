// TIFF JPEG strips and tiles (Compression 6 and 7): the program's own baseline sequential DCT
// decoder with Huffman entropy coding. Tables come from the JPEGTables tag, from the old-style
// table offsets, or from each strip's own header; each strip or tile is decoded one MCU row
// (a band) at a time and rows are copied out of the band.
//
// Frames of more than four components (or two), sampling factors of 0 or in layouts the
// reconstruction cannot serve, and precisions other than 8 and 12 bits are "Damaged file!"
// from Reset. A band that cannot be decoded (a missing or empty table, data that ends) ends the
// strip: DecodeRow returns what it delivered before it, and nothing more until the next Reset.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "document/fileformat/codecs/Huffman.h"
#include "document/fileformat/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class TiffJpegCodec : public TiffCodec {
public:
    using float8X8 = std::array<float, 64>;

    explicit TiffJpegCodec(TiffFileStruct* file);
    TiffJpegCodec(TiffFileStruct* file, const QByteArray& tables);
    TiffJpegCodec(TiffFileStruct* file, const std::vector<unsigned>& q, const std::vector<unsigned>& dc,
                  const std::vector<unsigned>& ac);

    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* buffer, int count) override;

    bool ReadJpegHeader();
    bool ReadJpegHeader(BaseReadWrite* stream);
    void ReadDQTable(int id, unsigned long long& offset);
    void ReadDCTable(int id, unsigned long long& offset);
    void ReadACTable(int id, unsigned long long& offset);

    static const float8X8& DCT();

private:
    enum class Segment { Continue, Stop, Fail, Scan };
    Segment readSegment(BaseReadWrite& s, unsigned short marker, bool stripHeader);
    bool readHuffmanSegment(BaseReadWrite& s, int payload);
    bool readQuantSegment(BaseReadWrite& s, int payload);
    void readFrame(BaseReadWrite& s);
    void validateFrame();
    void InitBuffer();
    void DecodeStrip();
    void ReadMCU();
    void ReadBlock(short* coefficients, int component);
    void DecodeDCT(float8X8& out, const short* coefficients, const std::vector<short>& quant);
    unsigned fetchByte();
    unsigned GetBits(unsigned n);
    unsigned GetHufValue(const HuffmanTree& tree);
    unsigned q(float v) const;

    std::map<int, std::vector<short>> quantTables;
    std::map<int, HuffmanTree> dcTables, acTables;
    unsigned quantSelector[4] = {}, dcSelector[4] = {}, acSelector[4] = {};
    std::vector<std::uint8_t> hSampling, vSampling;
    std::uint32_t maxHSampling = 1, maxVSampling = 1;
    std::uint32_t photometric = 2;
    std::uint32_t restartInterval = 0, restartCounter = 0;
    std::uint32_t adobeTransform = 0;
    bool jfifSeen = false, adobeSeen = false, rgbComponentIds = false, cmyk = false;
    bool frameInvalid = false, failed = false;
    std::uint32_t bitBuffer = 0, bitCount = 0;
    std::vector<short> dcPredictor;
    std::vector<unsigned char> bandBuffer;
    std::size_t paddedRowBytes = 0;
    std::vector<std::vector<float8X8>> blocks;
    std::size_t mcuOffset = 0;
    int currentRow = 0, bandLastRow = -1;
};

}  // namespace Nemro::Document::FileFormat::Codecs
