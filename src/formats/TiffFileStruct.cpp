/*
 * Reads TIFF files: it picks the directory with the full image, turns its tags into checked
 * fields, chooses the matching decoder, and loads ICC profiles and thumbnails. ReadMetaData parses
 * the tag tree and hands one directory to SetDirectory, which fills m_directory and has
 * checkGeometry refuse sizes and lists that do not fit together. SetCodec, DirectoryColorSpace,
 * AddStdContainer and LoadICCProfile work from that shared state, so a successful SetDirectory has
 * to come before them. LoadThumbnail calls SetDirectory again for a candidate that is not JPEG,
 * after which the state describes that thumbnail and no longer the main image.
 */
#include "formats/TiffFileStruct.h"

#include <optional>

#include <QBuffer>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "formats/base/CheckedProduct.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/TiffCCITTCodecs.h"
#include "formats/codecs/TiffCodec.h"
#include "formats/codecs/TiffJpegCodec.h"
#include "formats/codecs/TiffLZWCodec.h"
#include "formats/codecs/TiffRareCodecs.h"
#include "formats/codecs/TiffYCbCrCodecs.h"
#include "formats/codecs/ZipCodecs.h"
#include "formats/FormatSlots.h"
#include "formats/PathOptions.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace TiffFileStructLocal {

// A tag counts as there when its node holds a value or at least an attribute. The readers below
// test this first, so that a missing tag keeps its default instead of becoming 0.
bool present(const PDataNode& node) { return node.Count() > 0 || !node.Attributes().isEmpty(); }

unsigned firstUInt(const PDataNode& node) { return node.GetValue(0).toUInt(); }

// Serves only the text of the "Unsupported compression" error. A code without a name here is shown
// as its number, so the message still tells which one the file uses.
QString compressionName(unsigned c)
{
    switch (c) {
    case 32766: return QStringLiteral("NeXT");
    case 32895: return QStringLiteral("IT8 CT w/padding");
    case 32896: return QStringLiteral("IT8 Linework RLE");
    case 32897: return QStringLiteral("IT8 Monochrome picture");
    case 32898: return QStringLiteral("IT8 Binary line art");
    case 32908: return QStringLiteral("PixarFilm");
    case 32909: return QStringLiteral("PixarLog");
    case 32947: return QStringLiteral("Kodak DCS");
    case 34661: return QStringLiteral("ISO JBIG");
    case 34712: return QStringLiteral("JP2000");
    case 34925: return QStringLiteral("LZMA");
    default: return QString::number(c);
    }
}

// Has to stay in step with the switch in SetCodec, which has a case for each code listed here. A
// code accepted here without a case there would reach its default branch, which returns without
// installing a codec.
bool acceptedCompression(unsigned c)
{
    switch (c) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 32771: case 32773: case 32809: case 32946: case 34676: case 34677: return true;
    default: return false;
    }
}

// The noreturn mark matters to checkGeometry: it dereferences an optional right after the call
// that handles the empty case, which is valid only because this function always throws.
[[noreturn]] void damaged() { throw FileFormatError(FormatText("Damaged file!")); }

}  // namespace TiffFileStructLocal

TiffFileStruct::TiffFileStruct(QIODevice* device) : TiffFileStruct(device, 0) {}

TiffFileStruct::TiffFileStruct(QIODevice* device, unsigned short byteOrder) : TagsFileStruct(device, byteOrder)
{
    // The base class has already received the device when this test runs. A null one ends
    // construction with an exception, so callers never get an object that was built on a null
    // device.
    if (!device) throw FileFormatError(FormatText("Can not create TiffFileStruct!"));
}

TiffFileStruct::~TiffFileStruct() = default;

// Returns false for a directory that cannot be used as an image and throws FileFormatError where
// the user should get a specific reason. The fields are overwritten as the tags are read, so after
// either kind of failure m_directory can be partly filled.
bool TiffFileStruct::SetDirectory(const PContainerNode& directory, unsigned int defaultOrientation)
{
    if (!directory.HoldsAnything()) return false;
    // The defaults go in before any tag is read, because this method runs more than once on the
    // same object. For a field set here, a tag that is absent or outside its accepted range leaves
    // the default standing: a Predictor of 9, for example, leaves 1.
    TiffDirectoryFields& d = m_directory;
    d.width = d.height = 0;
    d.compression = 1;
    d.samplesPerPixel = 1;
    d.photometric = 2;
    d.sampleFormat = 1;
    d.predictor = 1;
    d.tileWidth = d.tileLength = 0;
    d.tileDepth = 1;
    d.bitsPerSample = 1;
    d.planarConfiguration = 1;
    d.inkSet = 1;
    d.ycbcrSubsampling[0] = d.ycbcrSubsampling[1] = 1;
    d.t4Options = 0;
    d.fillOrder = 1;
    d.tiled = false;
    d.extraSamples.clear();
    d.colorMap.clear();
    d.jpegQTables.clear();
    d.jpegInterchange.clear();
    d.jpegDCTables.clear();
    d.jpegACTables.clear();
    d.resolutionUnit = 2;
    // The caller's orientation stands in when the directory has no valid one. LoadThumbnail uses
    // this to give a thumbnail the orientation found for the whole file.
    d.orientation = static_cast<std::uint16_t>(defaultOrientation);
    d.hasReferenceBlackWhite = false;

    auto node = [&](const char* name) { return directory.GetDataNode(name); };
    PDataNode n = node("Orientation");
    if (TiffFileStructLocal::present(n) && TiffFileStructLocal::firstUInt(n) >= 1 && TiffFileStructLocal::firstUInt(n) <= 8) d.orientation = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    // Width and height have no usable default, so they are read without a presence test and a zero
    // is refused with its own message. Later divisions and the strip count rely on both being at
    // least 1.
    d.width = TiffFileStructLocal::firstUInt(node("ImageWidth"));
    if (d.width == 0) throw FileFormatError(FormatText("Image width is zero!"));
    d.height = TiffFileStructLocal::firstUInt(node("ImageLength"));
    if (d.height == 0) throw FileFormatError(FormatText("Image height is zero!"));
    // Without a RowsPerStrip tag the whole image is one strip. The height must already be known
    // here.
    d.rowsPerStrip = d.height;
    n = node("Compression");
    if (TiffFileStructLocal::present(n)) {
        const unsigned c = TiffFileStructLocal::firstUInt(n);
        if (!TiffFileStructLocal::acceptedCompression(c))
            throw FileFormatError(FormatText("Unsupported compression: %1").arg(TiffFileStructLocal::compressionName(c)));
        d.compression = static_cast<std::uint16_t>(c);
    }
    n = node("Predictor");
    if (TiffFileStructLocal::present(n) && TiffFileStructLocal::firstUInt(n) >= 1 && TiffFileStructLocal::firstUInt(n) <= 3) d.predictor = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    n = node("BitsPerSample");
    if (TiffFileStructLocal::present(n)) d.bitsPerSample = TiffFileStructLocal::firstUInt(n);
    // Checked before the SGILog override below, so a depth of 0 or above 64 is refused for those
    // files too.
    if (d.bitsPerSample == 0 || d.bitsPerSample > 64) throw FileFormatError(FormatText("Invalid bit depth!"));
    n = node("SamplesPerPixel");
    if (TiffFileStructLocal::present(n)) d.samplesPerPixel = TiffFileStructLocal::firstUInt(n);
    n = node("PlanarConfiguration");
    if (TiffFileStructLocal::present(n) && (TiffFileStructLocal::firstUInt(n) == 1 || TiffFileStructLocal::firstUInt(n) == 2))
        d.planarConfiguration = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    n = node("InkSet");
    if (TiffFileStructLocal::present(n) && (TiffFileStructLocal::firstUInt(n) == 1 || TiffFileStructLocal::firstUInt(n) == 2)) d.inkSet = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    n = node("ExtraSamples");
    // Values of 3 and above are dropped, so this list can be shorter than the tag. Its being empty
    // or not decides the guessed photometric value below and the sample count that checkGeometry
    // demands.
    for (int i = 0; i < n.Count(); ++i)
        if (n.GetValue(i).toUInt() < 3) d.extraSamples.push_back(n.GetValue(i).toUInt());
    n = node("SampleFormat");
    if (TiffFileStructLocal::present(n) && TiffFileStructLocal::firstUInt(n) >= 1 && TiffFileStructLocal::firstUInt(n) <= 6) d.sampleFormat = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    // The SGILog codecs deliver unsigned 16-bit display values whatever depth and sample format
    // the file names (those describe what its writer was handed, floats or signed log values).
    if (d.compression == 34676 || d.compression == 34677) {
        d.bitsPerSample = 16;
        d.sampleFormat = 1;
    }

    auto fillList = [](const PDataNode& from, std::vector<std::uint32_t>& to) {
        to.resize(size_t(from.Count()));
        for (int i = 0; i < from.Count(); ++i) to[size_t(i)] = from.GetValue(i).toUInt();
    };
    n = node("StripOffsets");
    // Strip and tile offsets share one list, with the strip tag taking precedence. Whether the
    // chunks are treated as tiles is decided separately, by the tile size tags. With neither
    // offset tag there is no pixel data to find, and the directory is turned down.
    if (!TiffFileStructLocal::present(n)) n = node("TileOffsets");
    if (!TiffFileStructLocal::present(n)) return false;
    fillList(n, d.chunkOffsets);
    n = node("StripByteCounts");
    if (!TiffFileStructLocal::present(n)) n = node("TileByteCounts");
    if (TiffFileStructLocal::present(n)) fillList(n, d.chunkByteCounts);
    else d.chunkByteCounts.clear();
    const PDataNode tw = node("TileWidth"), tl = node("TileLength");
    // Both sides are needed for a tiled layout; a directory with only one of them is handled as
    // strips.
    if (TiffFileStructLocal::present(tw) && TiffFileStructLocal::present(tl)) {
        d.tiled = true;
        d.tileWidth = TiffFileStructLocal::firstUInt(tw);
        d.tileLength = TiffFileStructLocal::firstUInt(tl);
        n = node("TileDepth");
        if (TiffFileStructLocal::present(n)) d.tileDepth = TiffFileStructLocal::firstUInt(n);
    }
    n = node("RowsPerStrip");
    if (TiffFileStructLocal::present(n)) d.rowsPerStrip = TiffFileStructLocal::firstUInt(n);
    n = node("ColorMap");
    if (n.Count() >= 3) {
        // The tag stores all reds, then all greens, then all blues. With 768 values a third is
        // 256, so entry 5 is built from values 5, 261 and 517. One or two values left over after
        // dividing by three are ignored.
        const int third = n.Count() / 3;
        d.colorMap.resize(size_t(third));
        for (int i = 0; i < third; ++i)
            d.colorMap[size_t(i)] = {static_cast<unsigned short>(n.GetValue(i).toUInt()),
                                     static_cast<unsigned short>(n.GetValue(third + i).toUInt()),
                                     static_cast<unsigned short>(n.GetValue(2 * third + i).toUInt())};
    }
    n = node("YCbCrSubSampling");
    if (TiffFileStructLocal::present(n)) {
        if (n.Count() != 2) return false;
        const unsigned h = n.GetValue(0).toUInt(), v = n.GetValue(1).toUInt();
        auto ok = [](unsigned f) { return f == 1 || f == 2 || f == 4; };
        // Each factor must be 1, 2 or 4, and the vertical one may not exceed the horizontal one:
        // 2,1 and 4,2 pass, while 1,2 is turned down.
        if (!ok(h) || !ok(v) || v > h) return false;
        d.ycbcrSubsampling[0] = static_cast<std::uint16_t>(h);
        d.ycbcrSubsampling[1] = static_cast<std::uint16_t>(v);
    }
    n = node("YCbCrCoefficients");
    if (n.Count() >= 3)
        for (int i = 0; i < 3; ++i) d.ycbcrCoefficients[i] = n.GetValue(i).toFloat();
    n = node("ReferenceBlackWhite");
    // The black and white pairs of the three channels are taken as a complete set of six or not at
    // all, and the flag tells which of the two happened.
    if (n.Count() >= 6) {
        d.hasReferenceBlackWhite = true;
        for (int i = 0; i < 6; ++i) d.referenceBlackWhite[i] = n.GetValue(i).toFloat();
    }
    n = node("JPEGTables");
    if (TiffFileStructLocal::present(n)) d.jpegTables = n.GetValue(0).toByteArray();
    fillList(node("JPEGQTables"), d.jpegQTables);
    n = node("JPEGInterchangeFormatArray");
    if (TiffFileStructLocal::present(n)) d.jpegInterchange = n.GetValue(0).toByteArray();
    fillList(node("JPEGDCTables"), d.jpegDCTables);
    fillList(node("JPEGACTables"), d.jpegACTables);

    n = node("PhotometricInterpretation");
    if (TiffFileStructLocal::present(n)) {
        const unsigned p = TiffFileStructLocal::firstUInt(n);
        switch (p) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 9: case 10: case 32803: case 32844: case 32845: break;
        case 6:
            // YCbCr data is accepted at 8 or 12 bits a sample only. The test relies on the depth
            // having been settled above.
            if (d.bitsPerSample != 8 && d.bitsPerSample != 12) return false;
            break;
        default: return false;
        }
        d.photometric = static_cast<std::uint16_t>(p);
    } else {
        // With no photometric tag the meaning is guessed from the sample count, which needs
        // ExtraSamples and ColorMap to have been read already. One sample is palette when there is
        // a colour map, otherwise gray with white as zero. Four samples are CMYK without extra
        // samples, but RGB plus an extra one when the list has an entry.
        switch (d.samplesPerPixel) {
        case 1: d.photometric = d.colorMap.empty() ? 0 : 3; break;
        case 2:
            if (d.extraSamples.empty()) return false;
            d.photometric = d.colorMap.empty() ? 0 : 3;
            break;
        case 3: d.photometric = 2; break;
        case 4: d.photometric = d.extraSamples.empty() ? 5 : 2; break;
        default: return false;
        }
    }
    n = node("FillOrder");
    // Anything other than 2, including a missing tag, means the usual order with the high bit
    // first.
    d.fillOrder = TiffFileStructLocal::present(n) && TiffFileStructLocal::firstUInt(n) == 2 ? 2 : 1;
    n = node("T4Options");
    if (TiffFileStructLocal::present(n)) d.t4Options = TiffFileStructLocal::firstUInt(n);
    n = node("ResolutionUnit");
    if (TiffFileStructLocal::present(n) && TiffFileStructLocal::firstUInt(n) >= 1 && TiffFileStructLocal::firstUInt(n) <= 3) d.resolutionUnit = static_cast<std::uint16_t>(TiffFileStructLocal::firstUInt(n));
    n = node("XResolution");
    if (TiffFileStructLocal::present(n)) d.xResolution = n.GetValue(0).toDouble();
    n = node("YResolution");
    if (TiffFileStructLocal::present(n)) d.yResolution = n.GetValue(0).toDouble();

    // Runs after all the fields are filled and throws if they disagree. Only then is the directory
    // remembered, so m_chosenDirectory never names one that was turned down, and LoadICCProfile
    // can look for the profile in it.
    checkGeometry();
    m_chosenDirectory = directory;
    return true;
}

// What the loaders rely on, refused here so that no list or buffer is read past its end.
void TiffFileStruct::checkGeometry() const
{
    const TiffDirectoryFields& d = m_directory;
    const std::uint64_t w = d.width, h = d.height, spp = d.samplesPerPixel, bits = d.bitsPerSample;
    // With separate planes each sample has its own set of chunks and a row holds one sample a
    // pixel. With interleaved data there is one set, and a row holds all the samples. Three planes
    // thus triple the chunk count but divide the row length by three.
    const std::uint64_t planes = d.planarConfiguration == 2 ? spp : 1;
    const std::uint64_t perChunk = d.planarConfiguration == 2 ? 1 : spp;
    std::uint64_t chunks, rowBytes, chunkRows;
    if (d.tiled) {
        // Tile sides that are not multiples of 16 are read as well (other readers take them too).
        if (d.tileWidth == 0 || d.tileLength == 0 || d.tileDepth == 0) TiffFileStructLocal::damaged();
        // Across and down are each up to 2^32, planes up to 2^16: their product can pass 64 bits.
        const std::optional<std::uint64_t> n =
            CheckedProduct({(w + d.tileWidth - 1) / d.tileWidth, (h + d.tileLength - 1) / d.tileLength, planes});
        if (!n) TiffFileStructLocal::damaged();
        chunks = *n;
        // Bits are rounded up to whole bytes: a row of 10 one-bit samples takes (10 + 7) / 8 = 2
        // bytes.
        rowBytes = (std::uint64_t(d.tileWidth) * perChunk * bits + 7) / 8;
        chunkRows = std::uint64_t(d.tileLength) * d.tileDepth;
    } else {
        // A strip height of 0 or more than the image height is treated as one strip over the full
        // height, which also keeps the next division away from zero. For 1000 rows in strips of 64
        // the result is 1063 / 64 = 16 strips a plane, the last one short.
        const std::uint64_t r = d.rowsPerStrip == 0 || d.rowsPerStrip > h ? h : d.rowsPerStrip;
        chunks = ((h + r - 1) / r) * planes;
        rowBytes = (w * perChunk * bits + 7) / 8;
        chunkRows = 1;
    }
    // The test for zero samples is needed on its own: with separate planes it would make the chunk
    // count 0, and any offset list would then look long enough.
    if (spp == 0 || d.chunkOffsets.size() < chunks) TiffFileStructLocal::damaged();
    // An empty list is allowed, but one that is there must cover each chunk. Longer lists pass in
    // both tests.
    if (!d.chunkByteCounts.empty() && d.chunkByteCounts.size() < chunks) TiffFileStructLocal::damaged();
    // One decoded row or tile must fit the codecs' 31-bit counts.
    if (!ProductAtMost({rowBytes, chunkRows}, 0x7FFFFFF0ull)) TiffFileStructLocal::damaged();
    // The samples the loaders take from a pixel: the colour channels, the index of a palette
    // image, and the alpha of the first extra sample.
    unsigned needed = 0;
    switch (d.photometric) {
    case 0: case 1: case 3: case 4: needed = 1; break;
    case 2: case 8: needed = 3; break;
    case 5: needed = 4; break;
    case 6: needed = 3; break;
    case 32844: needed = 1; break;
    case 32845: needed = 3; break;
    default: needed = 0; break;
    }
    // The first extra sample is read as alpha, so RGB with an extra sample needs four samples and
    // CMYK five. Photometric values that fall to the default need no minimum beyond the one sample
    // checked above.
    if (needed && !d.extraSamples.empty()) ++needed;
    if (spp < needed) TiffFileStructLocal::damaged();
}

// SetCodec calls this before it builds anything. SetDirectory does not, so the fields of an image
// can be filled even when its depth rules out decoding.
void TiffFileStruct::checkCodecDepth() const
{
    const TiffDirectoryFields& d = m_directory;
    switch (d.compression) {
    case 2: case 3: case 4: case 32771:
        // The facsimile codes paint one bit a sample.
        if (d.bitsPerSample != 1) throw FileFormatError(FormatText("Unsupported bit depth!"));
        break;
    case 32809:
        // ThunderScan rows are 4-bit samples, two a byte.
        if (d.bitsPerSample != 4) throw FileFormatError(FormatText("Unsupported bit depth!"));
        break;
    default: break;
    }
}

// Needs the fields from SetDirectory and must be called again when another directory is chosen,
// because the choice depends on compression, photometric value and JPEG tables together.
void TiffFileStruct::SetCodec()
{
    const TiffDirectoryFields& d = m_directory;
    checkCodecDepth();
    Codecs::PCodec codec;
    switch (d.compression) {
    case 1:
        // Uncompressed and LZW data hold YCbCr samples as stored, so photometric 6 needs the codec
        // variants made for it. The JPEG codec below is used for 6 and 7 whatever the photometric
        // value.
        if (d.photometric == 6) codec = std::make_shared<Codecs::TiffYCbCrCodec>(this);
        else codec = std::make_shared<Codecs::TiffCodec>(this);
        break;
    case 2: codec = std::make_shared<Codecs::TiffCCITTRLECodec>(this); break;
    case 3: codec = std::make_shared<Codecs::TiffCCITT_T4Codec>(this); break;
    case 4: codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(this); break;
    case 5:
    {
        std::shared_ptr<Codecs::TiffLZWCodec> lzw;
        if (d.photometric == 6) lzw = std::make_shared<Codecs::TiffLZWYCbCrCodec>(this);
        else lzw = std::make_shared<Codecs::TiffLZWCodec>(this);
        // The table form comes from the program's path options, not from the file, and is set
        // before the codec is handed over.
        lzw->UsePackedTable(formatPathOptions().packedLzwTable);
        codec = lzw;
        break;
    }
    case 6:
    case 7:
    {
        std::shared_ptr<Codecs::TiffJpegCodec> jpeg;
        // Tables come from the first source that is complete: the JPEGTables stream, then the
        // three separate lists of old-style files, then none, which leaves the codec without
        // tables from the directory. One missing list out of the three rules out the second
        // source.
        if (!d.jpegTables.isEmpty()) jpeg = std::make_shared<Codecs::TiffJpegCodec>(this, d.jpegTables);
        else if (!d.jpegQTables.empty() && !d.jpegDCTables.empty() && !d.jpegACTables.empty())
            jpeg = std::make_shared<Codecs::TiffJpegCodec>(this, std::vector<unsigned>(d.jpegQTables.begin(), d.jpegQTables.end()),
                                                           std::vector<unsigned>(d.jpegDCTables.begin(), d.jpegDCTables.end()),
                                                           std::vector<unsigned>(d.jpegACTables.begin(), d.jpegACTables.end()));
        else jpeg = std::make_shared<Codecs::TiffJpegCodec>(this);
        // Old-style: the interchange stream holds the tables and the frame of strips that carry
        // only their scans.
        if (d.compression == 6 && d.jpegTables.isEmpty() && !d.jpegInterchange.isEmpty())
            jpeg->ReadInterchangeFormat(d.jpegInterchange);
        codec = jpeg;
        break;
    }
    case 8:
    case 32946: codec = std::make_shared<Codecs::TiffZipCodec>(this); break;
    case 32771: codec = std::make_shared<Codecs::TiffCCITTRLEWCodec>(this); break;
    case 32773: codec = std::make_shared<Codecs::TiffPackBitsCodec>(this); break;
    case 32809: codec = std::make_shared<Codecs::TiffThunderScanCodec>(this); break;
    case 34676:
        // The same compression code covers two layouts, and the photometric value tells them
        // apart: 32844 goes to the TiffSGILogCodec, anything else to the 32-bit variant.
        if (d.photometric == 32844) codec = std::make_shared<Codecs::TiffSGILogCodec>(this);
        else codec = std::make_shared<Codecs::TiffSGILog32Codec>(this);
        break;
    case 34677: codec = std::make_shared<Codecs::TiffSGILog24Codec>(this); break;
    // Leaves whatever codec was set before in place.
    default: return;
    }
    // The base class must be named here, since this class's own SetCodec without parameters hides
    // the inherited one.
    BaseReadWrite::SetCodec(codec);
}

// Tells the space of the samples as the codecs deliver them, which need not be the space stored in
// the file. Palette images count as RGB because their colour map entries are RGB.
DS::ColorSpace TiffFileStruct::DirectoryColorSpace() const
{
    const TiffDirectoryFields& d = m_directory;
    switch (d.photometric) {
    case 0: case 1: case 4: return DS::ColorSpaceGray;
    case 2: case 3: return DS::ColorSpaceRGB;
    case 5: return DS::ColorSpaceCMYK;
    case 6:
        // YCbCr counts as RGB for the compressions whose SetCodec branch picks a YCbCr or JPEG
        // codec. With another compression no space is claimed.
        return d.compression == 1 || d.compression == 5 || d.compression == 6 || d.compression == 7 ? DS::ColorSpaceRGB
                                                                                                      : DS::ColorSpaceNone;
    case 8: return DS::ColorSpaceLab;
    // With more than one sample a pixel this value is reported as RGB, although one sample is
    // enough for checkGeometry.
    case 32844: return d.samplesPerPixel == 1 ? DS::ColorSpaceGray : DS::ColorSpaceRGB;
    case 32845: return DS::ColorSpaceRGB;
    default: return DS::ColorSpaceNone;
    }
}

bool TiffFileStruct::ReadMetaData(PContainerNode root)
{
    // Classic TIFF only: 42 after the byte-order mark (43 is BigTIFF, with 64-bit offsets).
    ReadFormat();
    const unsigned short version = ReadWord();
    if (version == 43) throw FileFormatError(FormatText("BigTIFF files are not supported"));
    if (!TagsFileStruct::ReadMetaData(root)) return false;
    const PContainerNode tmp = root.GetSubContainer("TMP");
    PContainerNode chosen;
    bool found = false;
    // The first full image in file order wins. Mask 5 covers the bits for a reduced-size copy and
    // for a transparency mask: type 1 gives 1 and is passed over, while type 2, a page of a
    // multi-page file, gives 0 and is taken.
    for (const PContainerNode& c : tmp.SubContainers()) {
        if (!c.Name().startsWith("IFD")) continue;
        const PDataNode type = c.GetDataNode("NewSubfileType");
        // An absent NewSubfileType is 0: a full image.
        if (!TiffFileStructLocal::present(type) || (TiffFileStructLocal::firstUInt(type) & 5) == 0) {
            chosen = c;
            found = true;
            break;
        }
        // Sub-directories are searched before the next main directory. If IFD0 is a preview of
        // type 1 and has a sub-directory of type 0, that one is chosen ahead of IFD1.
        for (const PContainerNode& s : c.SubContainers()) {
            if (!s.Name().startsWith("SubIFD")) continue;
            const PDataNode st = s.GetDataNode("NewSubfileType");
            // Unlike a main directory, a sub-directory has to state its type, so one without the
            // tag is not mistaken for the full image.
            if (TiffFileStructLocal::present(st) && (TiffFileStructLocal::firstUInt(st) & 5) == 0) {
                chosen = s;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    // When all directories are marked as reduced copies or masks, the first one is used so that
    // the file can still be opened.
    if (!found) chosen = root.FindContainer("/TMP/IFD0");
    if (!SetDirectory(chosen, 1)) return false;
    // Chunk reading must start over, as the count belongs to the directory read before.
    currentChunk = 0;
    return true;
}

// Run this after ReadMetaData: size and resolution come from m_directory, while the camera and
// author texts are taken from IFD0 even when a sub-directory was chosen. Width and height are
// stored as in the file, without the swap for orientation that GetImageInfo makes.
void TiffFileStruct::AddStdContainer(PContainerNode root)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    const QString make = ifd0.GetDataNode("Make").GetValue(0).toString().trimmed();
    const QString model = ifd0.GetDataNode("Model").GetValue(0).toString().trimmed();
    const QString artist = ifd0.GetDataNode("Artist").GetValue(0).toString().trimmed();
    const QString copyright = ifd0.GetDataNode("Copyright").GetValue(0).toString().trimmed();
    PContainerNode std = root.GetSubContainer("STD");
    // Existing STD, TMP and FileHints containers are reused, and a new one is added only when
    // there is none, so entries from other readers are kept.
    if (!std.HoldsAnything()) {
        std = PContainerNode("STD");
        root.AddNode(std);
    }
    const TiffDirectoryFields& d = m_directory;
    std.AddNode(PDataNode("XResolution", d.xResolution));
    std.AddNode(PDataNode("YResolution", d.yResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(d.resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(d.width)));
    std.AddNode(PDataNode("Height", unsigned(d.height)));
    if (!make.isEmpty()) std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty()) std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty()) std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty()) std.AddNode(PDataNode("Copyright", copyright));
    PContainerNode tmp = root.GetSubContainer("TMP");
    if (!tmp.HoldsAnything()) {
        tmp = PContainerNode("TMP");
        root.AddNode(tmp);
    }
    PContainerNode hints = tmp.GetSubContainer("FileHints");
    if (!hints.HoldsAnything()) {
        hints = PContainerNode("FileHints");
        tmp.AddNode(hints);
    }
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("TIFF")));
}

bool TiffFileStruct::LoadICCProfile(const PContainerNode& root, DS::ProfilePtr& profile)
{
    // The profile of the image read first: a sub-directory's image can carry its own.
    PDataNode node = m_chosenDirectory.GetDataNode("InterColorProfile");
    // IFD0 is consulted only when the chosen directory has no profile tag. A tag that is there but
    // empty or unreadable gives false without trying IFD0.
    if (!TiffFileStructLocal::present(node)) {
        const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
        if (!ifd0.HoldsAnything()) return false;
        node = ifd0.GetDataNode("InterColorProfile");
        if (!TiffFileStructLocal::present(node)) return false;
    }
    const QByteArray bytes = node.GetValue(0).toByteArray();
    profile = DS::ProfilePtr(new CMM::cProfile);
    if (bytes.isEmpty() ||
        !profile->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        // The half-built profile is dropped, so false after a failed load never comes with an
        // unusable object.
        profile = DS::ProfilePtr();
        return false;
    }
    return true;
}

bool TiffFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root)) return false;
    const TiffDirectoryFields& d = m_directory;
    // Orientations 5 to 8 include a quarter turn, so the reported sides are swapped: 4000 by 3000
    // stored with orientation 6 is reported as 3000 by 4000.
    const bool turned = d.orientation >= 5;
    info.width = int32_t(turned ? d.height : d.width);
    info.height = int32_t(turned ? d.width : d.height);
    info.bitsPerSample = int32_t(d.bitsPerSample);
    info.samplesPerPixel = int32_t(d.samplesPerPixel);
    info.colorSpace = int32_t(DirectoryColorSpace());
    return d.width != 0 && d.height != 0;
}

// Finds the largest reduction of 8, 4, 2 or 1 that leaves at least one side at the limit or above,
// and gives 1 when even halving goes below it. For 4000 by 3000 and a limit of 1000, an eighth
// gives 500 by 375, which is too small; a quarter gives 1000 by 750, so the result is 4.
unsigned int TiffFileStruct::PreviewFactor(unsigned int w, unsigned int h, unsigned int limit)
{
    unsigned f = 8;
    if ((w >> 3) < limit && (h >> 3) < limit) {
        f = 4;
        if ((w >> 2) < limit && (h >> 2) < limit) {
            f = 2;
            if ((w >> 1) < limit && (h >> 1) < limit) f = 1;
        }
    }
    return f;
}

bool TiffFileStruct::LoadThumbnail(PContainerNode root, DS::PixelPlane& plane, unsigned int kinds,
                                   unsigned int minimumSize, DS::ProgressData* progress)
{
    const std::list<QByteArray> candidates = GetListOfImages(root, kinds);
    unsigned orientation = 1;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.HoldsAnything() && TiffFileStructLocal::present(ifd0.GetDataNode("Orientation")))
        orientation = TiffFileStructLocal::firstUInt(ifd0.GetDataNode("Orientation"));
    const PContainerNode info = root.FindContainer("/TMP/MakerNote/CameraInfo");
    const PDataNode cam = info.GetDataNode("CameraOrientation");
    // The camera's own value takes precedence over the tag of IFD0 and is translated to TIFF
    // orientations: 0 becomes 1, 1 becomes 6 and 2 becomes 8. Larger values are ignored.
    if (TiffFileStructLocal::present(cam) && TiffFileStructLocal::firstUInt(cam) < 3) orientation = TiffFileStructLocal::firstUInt(cam) == 0 ? 1 : TiffFileStructLocal::firstUInt(cam) == 1 ? 6 : 8;

    int index = int(candidates.size());
    // Candidates are tried from the end of the list, and index follows the position so that the
    // first entry can be recognised as the last resort.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        --index;
        const PContainerNode c = root.FindContainer(*it);
        if (!c.HoldsAnything()) continue;
        const PDataNode jpegOffset = c.GetDataNode("JPEGInterchangeFormat");
        const PDataNode jpegLength = c.GetDataNode("JPEGInterchangeFormatLength");
        const bool isJpeg = TiffFileStructLocal::present(jpegOffset) && TiffFileStructLocal::present(jpegLength);
        const PDataNode jpegArray = c.GetDataNode("JPEGInterchangeFormatArray");
        unsigned w = 0, h = 0;
        // The size is needed before decoding, to compare it with the minimum. It comes from the
        // tags if both are there, otherwise from the JPEG header; a candidate with neither is
        // skipped.
        if (TiffFileStructLocal::present(c.GetDataNode("ImageWidth")) && TiffFileStructLocal::present(c.GetDataNode("ImageLength"))) {
            w = TiffFileStructLocal::firstUInt(c.GetDataNode("ImageWidth"));
            h = TiffFileStructLocal::firstUInt(c.GetDataNode("ImageLength"));
        } else if (isJpeg) {
            if (TiffFileStructLocal::present(jpegArray)) {
                QByteArray bytes = jpegArray.GetValue(0).toByteArray();
                // The buffer works directly on this byte array, which therefore has to outlive the
                // JPEG reader using it.
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                JpegFileStruct jpeg(&buffer, false);
                jpeg.ReadHeader(false, false);
                w = jpeg.Width();
                h = jpeg.Height();
            } else {
                const auto size = ReadJpegSize(TiffFileStructLocal::firstUInt(jpegOffset));
                w = size.first;
                h = size.second;
            }
        } else {
            continue;
        }
        // The longer side decides. With a minimum of 256, a candidate of 160 by 120 is passed over
        // and one of 640 by 480 is taken. Index 0 is exempt, so a small picture is returned rather
        // than none.
        if (std::max(w, h) < minimumSize && index != 0) continue;
        if (!isJpeg) {
            // This replaces the fields and the chosen directory, and the calls below depend on it:
            // the colour space is this candidate's, and LoadICCProfile looks in its directory
            // before IFD0. A result of false moves on to the next candidate, while an exception
            // leaves the search.
            if (!SetDirectory(c, orientation)) continue;
            currentChunk = 0;
            ReadScaledImage(plane, 1, progress);
            DS::ProfilePtr profile;
            const DS::ColorSpace space = DirectoryColorSpace();
            if (LoadICCProfile(root, profile)) {
                FileFormatBase::VerificationProfile(profile, space);
            } else {
                // Without a loadable profile in the file, the plane gets the registered one for
                // its colour space.
                profile = RegistryProfile(space);
            }
            plane.setProfile(profile);
            return true;
        }
        // JPEG candidates do not pass through SetDirectory, so their own orientation tag has to be
        // applied here.
        const PDataNode own = c.GetDataNode("Orientation");
        if (TiffFileStructLocal::present(own)) orientation = TiffFileStructLocal::firstUInt(own);
        if (TiffFileStructLocal::present(jpegArray)) {
            QByteArray bytes = jpegArray.GetValue(0).toByteArray();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            JpegFileStruct jpeg(&buffer, false);
            jpeg.ReadHeader(true, false);
            jpeg.ReadScaledImage(plane, 1, false, orientation, progress);
        } else {
            // With no extracted copy of the stream, the JPEG is read in place, through this file
            // at the offset from the tag.
            JpegFileStruct jpeg(this, TiffFileStructLocal::firstUInt(jpegOffset));
            jpeg.ReadHeader(true, false);
            jpeg.ReadScaledImage(plane, 1, false, orientation, progress);
        }
        return true;
    }
    return false;
}

}  // namespace Nemro::Document::FileFormat
