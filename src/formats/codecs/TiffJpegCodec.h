// TIFF JPEG strips and tiles (Compression 6 and 7): the program's own baseline sequential DCT
// decoder with Huffman entropy coding. Tables come from the JPEGTables tag, from the old-style
// table offsets, or from each strip's own header; each strip or tile is decoded one MCU row
// (a band) at a time and rows are copied out of the band. Subsampled chroma is interpolated as
// libjpeg's default decoding does it (so that the strips read as libtiff and our JPEG reader read
// the same data); that of old-style strips is repeated over its pixels, as libtiff reads them.
//
// Frames of more than four components (or two), sampling factors of 0 or in layouts the
// reconstruction cannot serve, and precisions other than 8 and 12 bits are "Damaged file!"
// from Reset; a progressive frame is refused there with its own message (before any of its
// data is read). A band that cannot be decoded (a missing or empty table, data that ends) ends the
// strip: DecodeRow returns what it delivered before it, and nothing more until the next Reset.
//
// A strip that starts with a marker is read with its markers (from SOI, or from its tables or
// scan header after an old-style interchange stream); one that starts otherwise is entropy-coded
// data under the tables and frame read before.
//
// Encoding writes baseline strips of 8-bit grey, RGB (as YCbCr, its chroma subsampled as the
// directory says) or CMYK (the inks as they are, every component at full resolution, as libtiff
// reads them) with the standard Huffman tables and quantisation tables scaled from a quality;
// the tables go into JPEGTables (Tables), each strip carries its frame and scan headers.
// Coefficients are rounded to nearest, and the rows and columns that pad the last band repeat
// the edge pixels.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "formats/base/FileFormatError.h"
#include "formats/codecs/Huffman.h"
#include "formats/codecs/TiffCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class TiffJpegCodec : public TiffCodec {
public:
    using float8X8 = std::array<float, 64>;

    explicit TiffJpegCodec(TiffFileStruct* file);
    TiffJpegCodec(TiffFileStruct* file, const QByteArray& tables);
    TiffJpegCodec(TiffFileStruct* file, const std::vector<unsigned>& q, const std::vector<unsigned>& dc,
                  const std::vector<unsigned>& ac);

    // The encoder; throws "Unsupported compression: 7" for sample counts other than 1, 3 and 4
    // and for samples that are not 8 bits.
    TiffJpegCodec(TiffFileStruct* file, unsigned quality);
    // Whether the encoder takes pixels of `samples` samples of `bits` bits.
    static bool CanEncode(unsigned samples, unsigned bits) { return bits == 8 && (samples == 1 || samples == 3 || samples == 4); }

    void Reset() override;
    int FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int DecodeRow(unsigned char* buffer, int count) override;
    int EncodeRow(const unsigned char* row, int count) override;
    void PreEncodeStrip(unsigned rows) override;
    void PreEncodeTile(unsigned width, unsigned height) override;
    QByteArray Tables() const;

    bool ReadJpegHeader();
    bool ReadJpegHeader(BaseReadWrite* stream);
    // The tables, frame and scan header of an old-style interchange stream (up to its first
    // scan), for strips that carry only their scans; what does not parse is left out.
    void ReadInterchangeFormat(const QByteArray& stream);
    void ReadDQTable(int id, unsigned long long& offset);
    void ReadDCTable(int id, unsigned long long& offset);
    void ReadACTable(int id, unsigned long long& offset);

    static const float8X8& DCT();
    // One block's samples (before the level shift) from its zigzag-ordered coefficients and the
    // quantisation table; the coefficients from zigzag position `count` on are zero (unread).
    static void DecodeDCT(float8X8& out, const short* coefficients, const std::vector<short>& quant, int count = 64);

    struct c_derived_tbl {
        std::uint32_t code[256];
        std::uint8_t length[256];
    };
    static void jpeg_make_c_derived_tbl(c_derived_tbl* table, int maxSymbol, const unsigned char* bits,
                                        const unsigned char* values);

private:
    void WriteJpegHeader();
    void EncodeStrip();
    void WriteMCU();
    void EncodeDCT(short* coefficients, const float8X8& block, const std::vector<short>& quant);
    void WriteBlock(const short* coefficients, short& predictor, const c_derived_tbl* dc, const c_derived_tbl* ac);
    void emit_bits(unsigned code, int size);
    void padBand(int storedRows);

    enum class Segment { Continue, Stop, Fail, Scan };
    Segment readSegment(BaseReadWrite& s, unsigned short marker, bool stripHeader);
    bool readHuffmanSegment(BaseReadWrite& s, int payload);
    bool readQuantSegment(BaseReadWrite& s, int payload);
    void readFrame(BaseReadWrite& s);
    void validateFrame();
    void InitBuffer();
    void DecodeStrip();
    void ReadMCU();
    bool colourTransform() const;
    // Subsampled chroma is interpolated as libjpeg's fancy upsampling does it (a triangle filter
    // over the neighbouring chroma samples, the edge samples repeated at the frame's edges): a
    // band's components are decoded whole into planes, and the chroma row below a band's last
    // one comes from the band after it, decoded ahead.
    struct BandPlanes {
        std::vector<float> plane[4];
        bool valid = false;
    };
    void storeMcuPlanes();
    void nextInterpolatedBand();
    void composeBand(int band, bool lastBand);
    void writePixels(unsigned char* out, const float* const* rows, int columns) const;
    // The reference entropy decoder (CodecPathOptions::plainJpegEntropy): bytes fetched one at a
    // time into a 32-bit buffer as the codes ask for them, each code resolved by the tree's 8-bit
    // table and a walk of the tree a bit at a time. ReadBlock returns the zigzag position after
    // the last coefficient the block's data set (1 to 64); the coefficients from there on are
    // left as they were.
    int ReadBlock(short* coefficients, int component);
    unsigned fetchByte();
    unsigned GetBits(unsigned n);
    unsigned GetHufValue(const HuffmanTree& tree);
    unsigned q(float v) const;

    // The entropy decoder of production: a 64-bit word of entropy-coded bits filled several
    // bytes at a time, and per Huffman table a lookahead table of kLookahead bits that gives a
    // code's length and symbol and, when they fit too, the extended value of its coefficient;
    // longer codes continue in a second table of the next kLongCode - kLookahead bits. It reads
    // the bytes, skips the markers and fails (a band whose data ends) exactly where the
    // byte-at-a-time reader above does: a table lookup needs 8 bits buffered and every bit a
    // code or value takes must be there, however far the word was filled ahead.
    static constexpr int kLookahead = 10, kLongCode = 16;
    struct FastEntry {
        std::int16_t value;  // the coefficient (or DC difference); with kPendingValue its size;
                             // with bits 0 in the first table, the second table's number
        std::uint8_t run;    // zeros before it, with the flags below
        std::uint8_t bits;   // bits the entry takes; 0: the code is longer than the table
    };
    static constexpr std::uint8_t kEndOfBlock = 0x80, kPendingValue = 0x40;
    struct Lookahead {
        HuffmanTree tree;  // held, so that its nodes outlive the entries made from them
        bool ac = false;
        FastEntry entries[1 << kLookahead];
        std::vector<FastEntry> longCodes;  // 1 << (kLongCode - kLookahead) entries per table
    };
    const Lookahead& lookahead(const HuffmanTree& tree, bool ac);
    static FastEntry makeEntry(unsigned p, int window, int len, unsigned symbol, bool ac);
    bool pullByte(unsigned& out);
    void fillBits();
    void needBits(int n);
    unsigned takeBits(int n);
    unsigned decodeSlow(const HuffmanTree& tree, int& codeBits);
    int readBlockFast(float* F, int component);
    int readBlockRest(float* F, int component, int k);
    void restartBits();
    static void inverseDct(float* out, const float* F, int count, bool plain);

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
    // The frame last read is progressive (it lasts as the frame's geometry does, until a
    // baseline or extended sequential frame replaces it).
    // The start-of-frame marker of a frame kind this codec does not decode (progressive,
    // arithmetic-coded, lossless, hierarchical); 0 for a baseline or extended Huffman frame.
    unsigned short unsupportedFrame = 0;
    // New-style JPEG: the directory's BitsPerSample, which every frame's precision must equal
    // (0: not checked).
    std::uint8_t directoryBits = 0;
    // The strip's or tile's width and rows from the directory, which no new-style frame passes.
    std::uint32_t unitWidth = 0, unitRows = 0;
    // ReferenceBlackWhite's stretch of Y, Cb and Cr (decoded, level-shifted) before the YCbCr
    // conversion: v * scale + offset; only when it is not the full range.
    bool rbwStretch = false;
    float rbwScale[3] = {1, 1, 1}, rbwOffset[3] = {0, 0, 0};
    std::uint32_t bitBuffer = 0, bitCount = 0;
    // Entropy-coded bytes read ahead of the decoder (dropped at Reset, which reads the headers
    // from the stream's position).
    std::vector<unsigned char> input;
    std::size_t inputPos = 0, inputLen = 0;
    // Reads more input behind the bytes not yet taken; whether `need` bytes are there then.
    bool refillInput(std::size_t need);
    unsigned char nextInput()
    {
        if (inputPos == inputLen && !refillInput(1)) throw FileFormatError(FormatText("Read error!"));
        return input[inputPos++];
    }
    bool plainEntropy = false, plainIdct = false, plainRows = false;
    std::uint64_t bitWord = 0;
    int bitsInWord = 0;
    int lastSymbolBits = 0;  // bits taken since the last AC code began
    std::vector<std::unique_ptr<Lookahead>> lookaheads;
    const Lookahead* dcFast[4] = {}, *acFast[4] = {};
    const HuffmanTree* dcTree[4] = {}, *acTree[4] = {};
    std::int32_t quantZ[4][64] = {};
    std::vector<short> dcPredictor;
    std::vector<unsigned char> bandBuffer;
    std::size_t paddedRowBytes = 0;
    std::vector<std::vector<float8X8>> blocks;
    bool interpolateChroma = false, oldStyle = false;
    BandPlanes bandNow, bandNext, *decodeInto = nullptr;
    std::vector<float> chromaAbove[2];  // the last Cb and Cr rows of the band before
    std::vector<float> chromaScratch[2], chromaFull[2];
    std::size_t planeWidth[4] = {};
    std::uint32_t mcuIndex = 0;
    std::size_t mcuOffset = 0;
    int currentRow = 0, bandLastRow = -1;
    bool rowsPending = false;
    int rowsInBand = 0;
    std::unique_ptr<c_derived_tbl> dcLumaTable, dcChromaTable, acLumaTable, acChromaTable;
};

}  // namespace Nemro::Document::FileFormat::Codecs
