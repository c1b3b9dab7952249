// The writing half of PsdFileStruct: header, colour mode data, image resources, the layer and
// mask information with its records and channel data, and the merged image. Lengths that are
// known only after their data are written as placeholders and patched by seeking back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QColor>
#include <QImage>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileFormatBase.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "formats/psd/PathOptions.h"
#include "formats/base/ProgressHelper.h"
#include "formats/TagsFileStruct.h"
#include "formats/psd/PsdFileStruct.h"

namespace Nemro::Document::FileFormat {

// WriteLayerData reads parallelPsdChannels through this word: off, the channels are encoded one by
// one straight onto the device; on, they are encoded in batches on the worker pool. The bytes
// written have to be the same either way. constinit makes the compiler reject an initial value
// that would need code to run at start-up.
constinit DataStorage::PathOptionsWord<PsdPathOptions> psdPathOptions;

namespace DS = Nemro::DataStorage;
using Detail::RectT;

namespace PsdWriterLocal {

// Every failed seek, short write or negative codec result in this file ends here, so a save stops
// with an exception rather than going on with offsets that no longer match the data.
[[noreturn]] void writeError() { throw FileFormatError(FormatText("Write error!")); }

// Maps a blend mode number to its four-character key. divider matters for mode 1 alone: a group's
// section block then gets "pass", while a layer record gets "norm".
uint32_t blendKey(int mode, bool divider)
{
    switch (mode) {
    case 1: return divider ? PsdKey("pass") : PsdKey("norm");
    case 3: return PsdKey("diss");
    case 10: return PsdKey("dark");
    case 11: return PsdKey("mul ");
    case 12: return PsdKey("idiv");
    case 20: return PsdKey("lite");
    case 21: return PsdKey("scrn");
    case 22: return PsdKey("div ");
    case 23: return PsdKey("lddg");
    case 30: return PsdKey("over");
    case 31: return PsdKey("sLit");
    case 32: return PsdKey("hLit");
    case 40: return PsdKey("diff");
    case 41: return PsdKey("smud");
    case 42: return PsdKey("fsub");
    case 43: return PsdKey("fdiv");
    // A mode without a key is stored as normal, so an unmapped blend mode does not stop the save,
    // but it does not survive a reload either.
    default: return PsdKey("norm");
    }
}

// The low three lock bits are stored in mirrored order: 4 becomes 1, 2 stays 2 and 1 becomes 4.
// Locks of 6 therefore give 3, and locks of 1 give 4.
uint32_t protectionFlags(int32_t locks)
{
    // Bit 0x10 outranks the others: the top bit is written alone and the finer locks are dropped.
    if (locks & 0x10) return 0x80000000u;
    uint32_t v = 0;
    if (locks & 4) v |= 1;
    if (locks & 2) v |= 2;
    if (locks & 1) v |= 4;
    return v;
}

// Depths other than 8 and 16 fall through to float, so a depth of 32 needs no test of its own.
DS::ChannelType typeOfDepth(uint16_t depth)
{
    return depth == 8 ? DS::TypeUInt8 : depth == 16 ? DS::TypeUInt16 : DS::TypeFloat;
}

void putRange(PsdFileStruct& out, const BlendingRange& r)
{
    out.PutChar(r.blackLow);
    out.PutChar(r.blackHigh);
    out.PutChar(r.whiteLow);
    out.PutChar(r.whiteHigh);
}

}  // namespace PsdWriterLocal

using namespace PsdWriterLocal;

// Fills in a length placeholder written earlier at offset at, then returns to where writing had
// stopped, so the caller carries on as if nothing had happened. The device must be seekable, and
// wide must match the width of the placeholder: writing 8 bytes over a 4-byte one would destroy
// the data after it. With wide false the length has to fit 32 bits.
void PsdFileStruct::patchLength(long long at, uint64_t length, bool wide)
{
    const long long end = Position();
    if (!Seek(uint64_t(at))) writeError();
    if (wide)
        WriteLongLong(length);
    else
        WriteLong(uint32_t(length));
    if (!Seek(uint64_t(end))) writeError();
}

// ---- header and colour mode data --------------------------------------------------------------

void PsdFileStruct::WriteFileHeader()
{
    WriteBuffer(reinterpret_cast<const unsigned char*>("8BPS"), 4);
    // The version written here governs the rest of the file: 2 makes the section, layer info and
    // channel lengths 8 bytes wide and the row counts 4 bytes instead of 2, as the tests for
    // version == 2 below show.
    WriteWord(version);
    const unsigned char reserved[6] = {};
    WriteBuffer(reserved, 6);
    WriteWord(channelCount);
    WriteLong(height);
    WriteLong(width);
    WriteWord(depth);
    WriteWord(colorMode);
}

uint64_t PsdFileStruct::WriteColorModeData()
{
    // Only indexed and duotone images have colour mode data; the section is empty for every mode
    // written here (an HDR toning block for 32-bit files is optional, and readers that skip the
    // section only for indexed images lose their place after one).
    WriteLong(0);
    return 4;
}

// ---- image resources --------------------------------------------------------------------------

uint64_t PsdFileStruct::writeResource(uint16_t id, const QByteArray& data)
{
    WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
    WriteWord(id);
    WriteWord(0);
    WriteLong(uint32_t(data.size()));
    WriteBuffer(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    uint64_t n = 12 + uint64_t(data.size());
    // Blocks start on even offsets. The pad byte counts in the return value but not in the block's
    // own length word: 5 bytes of data store a length of 5 and return 18.
    if (data.size() & 1) {
        PutChar(0);
        ++n;
    }
    return n;
}

// Builds the JPEG preview and its description, which WriteImageResources later stores, so it has
// to run before that.
void PsdFileStruct::MakeThumbnail(const DS::PixelPlane& plane)
{
    // Clearing first means that a failed or null preview leaves no old JPEG behind;
    // WriteImageResources omits the resource when the data is empty.
    thumbnailData.clear();
    QImage image;
    if (!DS::ThumbnailToQImage(image, plane, 160) || image.isNull()) return;
    DS::PixelPlane rgb;
    DS::QImage2DataStorage<DS::PixelPlane>(rgb, image.convertToFormat(QImage::Format_ARGB32), false, true);
    // JPEG has no alpha, so transparent parts are laid over white before the RGB rows are read.
    FileFormatBase::UniteWithWhite(rgb);
    QBuffer device(&thumbnailData);
    device.open(QIODevice::WriteOnly);
    {
        JpegFileStruct out(&device);
        jpeg_compress_struct* c = out.compressor;
        c->image_width = JDIMENSION(rgb.width());
        c->image_height = JDIMENSION(rgb.height());
        c->in_color_space = JCS_RGB;
        c->input_components = 3;
        // libjpeg derives its defaults from the input colour space, so that is set above. The
        // density, marker, coding and quality settings come after, because setting the defaults
        // would overwrite them.
        out.SetDefaults();
        c->density_unit = 1;
        c->X_density = 72;
        c->Y_density = 72;
        c->write_Adobe_marker = TRUE;
        c->optimize_coding = TRUE;
        out.SetQuality(100);
        out.StartCompress(1);
        const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8);
        std::vector<unsigned char> row(size_t(rgb.width()) * 3);
        // next_scanline is advanced by libjpeg as it accepts rows, so it serves as both the loop
        // counter and the row to fetch.
        while (c->next_scanline < c->image_height) {
            const int y = int(c->next_scanline);
            DS::getData(rgb, RectT<int>(0, y, rgb.width(), y + 1), row.data(), unsigned(row.size()), format);
            unsigned char* rows[1] = {row.data()};
            out.WriteScanlines(rows, 1);
        }
        out.FinishCompress();
    }
    device.close();
    thumbnailInfo.format = 1;
    thumbnailInfo.width = uint32_t(rgb.width());
    thumbnailInfo.height = uint32_t(rgb.height());
    // Row size of the uncompressed 24-bit picture, rounded up to a multiple of 4: a width of 150
    // gives 450, stored as 452. totalSize follows from this padded size, whereas compressedSize is
    // the real length of the JPEG.
    thumbnailInfo.widthBytes = (thumbnailInfo.width * 3 + 3) & ~3u;
    thumbnailInfo.totalSize = thumbnailInfo.widthBytes * thumbnailInfo.height;
    thumbnailInfo.compressedSize = uint32_t(thumbnailData.size());
    thumbnailInfo.bitsPerPixel = 24;
    thumbnailInfo.planes = 1;
}

// Writes the resource section behind a 4-byte length that is patched at the end. total counts just
// the blocks, and the return value adds the length word. Optional blocks are left out when their
// source is empty. layersOrAlpha gates the target layer and the selected layer ids.
uint64_t PsdFileStruct::WriteImageResources(const shared_ptr<MetaData>& metadata, const PContainerNode& exif,
                                           bool layersOrAlpha)
{
    const long long at = Position();
    WriteLong(0);
    uint64_t total = 0;
    auto be16 = [](QByteArray& b, unsigned v) { b.append(char(v >> 8)).append(char(v)); };
    auto be32 = [&](QByteArray& b, uint32_t v) { be16(b, v >> 16); be16(b, v & 0xFFFF); };
    // Converts to 16.16 fixed point with rounding: 72 becomes 72 * 65536 = 4718592. The upper
    // limit of 32767 keeps the value within a signed 32-bit reading.
    auto toFixed = [](double v) { return uint32_t(std::clamp(v, 0.0, 32767.0) * 65536.0 + 0.5); };

    {
        // 16.16 fixed point pixels per inch whatever the unit; the unit word only names the unit
        // the resolution is shown in (1 inch, 2 centimetre); width and height unit 3.
        bool centimetre = resolutionUnit == 3;
        const double perInch = centimetre ? 2.54 : 1.0;
        uint32_t x = toFixed(xResolution * perInch), y = toFixed(yResolution * perInch);
        // A resolution that rounds to no whole pixel an inch (as readers show it) is written as
        // the default.
        constexpr uint32_t half = 0x8000;
        // 0x8000 is 0.5 in 16.16. One axis below it is enough to replace both, so the pair never
        // mixes a real value with a default; the default is per inch, hence the unit reset.
        if (x < half || y < half) {
            x = y = toFixed(JpegFileStruct::ScreenResolution());
            centimetre = false;
        }
        const unsigned unit = centimetre ? 2 : 1;
        QByteArray r;
        be32(r, x);
        be16(r, unit);
        be16(r, 3);
        be32(r, y);
        be16(r, unit);
        be16(r, 3);
        total += writeResource(1005, r);
    }
    if (layersOrAlpha) {
        QByteArray r;
        be16(r, targetLayerIndex);
        total += writeResource(1024, r);
    }
    {
        const QByteArray iptc = TagsFileStruct::WriteIPTC(metadata);
        if (!iptc.isEmpty()) total += writeResource(1028, iptc);
    }
    if (metadata) {
        if (const auto& nemro = metadata->GetSection("NEMRO")) {
            std::vector<std::pair<double, uint8_t>> guides;
            for (const auto& [name, direction] : {std::pair<const char*, uint8_t>("GuidelinesHorz", 1),
                                                  std::pair<const char*, uint8_t>("GuidelinesVert", 0)}) {
                const QStringList parts = nemro->GetValue(name).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
                for (const QString& part : parts) {
                    bool ok = false;
                    const double v = part.trimmed().toDouble(&ok);
                    // Text that is no number, and infinities or NaN, are skipped, so one bad entry
                    // does not cost the other guides. The count written below is taken from what
                    // was accepted.
                    if (ok && std::isfinite(v)) guides.emplace_back(v, direction);
                }
            }
            if (!guides.empty()) {
                QByteArray r;
                be32(r, 1);
                be32(r, 576);
                be32(r, 576);
                be32(r, uint32_t(guides.size()));
                for (const auto& [position, direction] : guides) {
                    // Guide positions are stored in 1/32 units, truncated towards zero: 10.5
                    // becomes 336. The clamp comes before the integer cast because casting an
                    // out-of-range double is undefined in C++.
                    be32(r, uint32_t(int32_t(std::clamp(std::trunc(position * 32.0), -2147483648.0, 2147483647.0))));
                    r.append(char(direction));
                }
                total += writeResource(1032, r);
            }
        }
    }
    total += writeResource(1035, QByteArray(NemroSoftware));
    if (!thumbnailData.isEmpty()) {
        QByteArray r;
        const PsdThumbnailInfo& t = thumbnailInfo;
        // Six 32-bit words and two 16-bit words make a 28-byte header, with the JPEG bytes
        // directly behind it.
        for (uint32_t v : {t.format, t.width, t.height, t.widthBytes, t.totalSize, t.compressedSize}) be32(r, v);
        be16(r, t.bitsPerPixel);
        be16(r, t.planes);
        total += writeResource(1036, r + thumbnailData);
    }
    if (!iccProfile.isEmpty()) total += writeResource(1039, iccProfile);
    if (!alphaIdentifiers.empty()) {
        QByteArray r;
        for (uint32_t v : alphaIdentifiers) be32(r, v);
        total += writeResource(1053, r);
    }
    if (exif.HoldsAnything()) {
        // A big-endian TIFF structure of the first directory with its EXIF and GPS directories,
        // whole: a resource has no segment limit as a JPEG marker has.
        QByteArray block;
        {
            QBuffer buffer(&block);
            buffer.open(QIODevice::ReadWrite);
            TagsFileStruct out(&buffer, 0x4D4D);
            // The TIFF header takes 8 bytes: the big-endian mark, the number 42 and the offset of
            // the first directory. That offset is 8 because the directory follows at once.
            out.WriteWord(0x4D4D);
            out.WriteWord(42);
            out.WriteLong(8);
            std::vector<unsigned> relocations;
            unsigned link = 0;
            if (TagsFileStruct::SaveTiffIfd(exif, out, relocations, link) == 0) block.clear();
        }
        // A block of 8 bytes or fewer holds no more than the TIFF header, so it is not worth a
        // resource. A failed directory was cleared above and is dropped by the same test.
        if (block.size() > 8) total += writeResource(1058, block);
    }
    if (metadata) {
        const auto& section = metadata->GetSection("XMP");
        if (section && section->IsExistValue("XMLPacket")) {
            const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
            if (!packet.isEmpty()) total += writeResource(1060, packet);
        }
    }
    if (layersOrAlpha && !selectedLayerIds.empty()) {
        QByteArray r;
        // The count is a 16-bit word, so it is capped at 65535, and the loop stops at the same
        // number to keep the count and the list in step.
        be16(r, unsigned(std::min<size_t>(selectedLayerIds.size(), 0xFFFF)));
        size_t n = 0;
        for (uint32_t v : selectedLayerIds) {
            if (n++ == 0xFFFF) break;
            be32(r, v);
        }
        total += writeResource(1069, r);
    }
    patchLength(at, total, false);
    return total + 4;
}

// ---- layer and mask information ---------------------------------------------------------------

uint64_t PsdFileStruct::WriteLayerAndMaskInfo()
{
    const bool wide = version == 2;
    if (layers.size() > MaxLayerRecords) throw FileFormatError(FormatText("Too many layers!"));
    const long long at = Position();
    if (wide)
        WriteLongLong(0);
    else
        WriteLong(0);
    uint64_t total = WriteLayerInfo();
    total += uint64_t(WriteLong(0));
    total += WriteAdditionalLayerInfo();
    patchLength(at, total, wide);
    return total + (wide ? 8 : 4);
}

// The records come before the channel data but hold its encoded lengths, so they are written
// twice: once to reserve their space, then again over the same bytes after WriteLayerData has set
// each channel's length. The closing seek returns to the end of the padded data.
uint64_t PsdFileStruct::writeLayerInfoBody(unsigned compression)
{
    const bool wide = version == 2;
    const long long at = Position();
    if (wide)
        WriteLongLong(0);
    else
        WriteLong(0);
    const long long records = Position();
    const uint64_t recordBytes = WriteLayerStruct();
    uint64_t body = recordBytes + WriteLayerData(compression);
    // The padding is part of the stored length, so it has to be added before the length word is
    // rewritten.
    while (body % 4) {
        PutChar(0);
        ++body;
    }
    const long long end = Position();
    if (!Seek(uint64_t(at))) writeError();
    if (wide)
        WriteLongLong(body);
    else
        WriteLong(uint32_t(body));
    if (!Seek(uint64_t(records))) writeError();
    // The second pass carries the channel lengths; its size equals the first one's.
    if (WriteLayerStruct() != recordBytes) writeError();
    if (!Seek(uint64_t(end))) writeError();
    return body + (wide ? 8 : 4);
}

// Layers of 8 bits go here with compression 1. Other depths, or a document without layers, leave a
// zero length of the right width, and WriteAdditionalLayerInfo carries 16 and 32 bit layers
// instead.
uint64_t PsdFileStruct::WriteLayerInfo()
{
    if (depth != 8 || layers.empty()) {
        if (version == 2) return uint64_t(WriteLongLong(0));
        return uint64_t(WriteLong(0));
    }
    return writeLayerInfoBody(1);
}

uint64_t PsdFileStruct::WriteAdditionalLayerInfo()
{
    if ((depth != 16 && depth != 32) || layers.empty()) return 0;
    WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
    WriteBuffer(reinterpret_cast<const unsigned char*>(depth == 32 ? "Lr32" : "Lr16"), 4);
    // The length word that writeLayerInfoBody writes doubles as the length of this tagged block,
    // so just the 8 bytes of signature and key are added.
    return 8 + writeLayerInfoBody(3);
}

uint64_t PsdFileStruct::WriteLayerStruct()
{
    const bool wide = version == 2;
    if (layers.size() > MaxLayerRecords) throw FileFormatError(FormatText("Too many layers!"));
    const int count = int(layers.size());
    // A negative count tells readers that the first alpha channel of the merged image is its
    // transparency: 3 layers are then stored as -3, or 0xFFFD in 16 bits.
    uint64_t total = uint64_t(WriteWord(uint16_t(hasMergedTransparency ? -count : count)));
    for (const PSDLayerStruct& r : layers) {
        // An empty rectangle (a fully transparent layer) is stored as the empty rectangle at 0.
        const RectT<int> b = r.bounds.isEmpty() ? RectT<int>(0, 0, 0, 0) : r.bounds;
        WriteLong(uint32_t(b.top));
        WriteLong(uint32_t(b.left));
        WriteLong(uint32_t(b.bottom));
        WriteLong(uint32_t(b.right));
        WriteWord(uint16_t(r.channels.size()));
        total += 18;
        for (const ChannelStruct& c : r.channels) {
            WriteWord(uint16_t(c.psdId));
            if (wide)
                WriteLongLong(c.length);
            else
                WriteLong(uint32_t(std::min<uint64_t>(c.length, 0xFFFFFFFFu)));
            total += wide ? 10 : 6;
        }
        WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
        WriteLong(blendKey(r.blendMode, false));
        // The clamp keeps the product within a byte and the cast cuts the fraction: an opacity of
        // 0.5 gives 127.5, stored as 127.
        PutChar(uint8_t(std::clamp(r.opacity, 0.0f, 1.0f) * 255.0f));
        PutChar(r.clipping);
        PutChar(r.flags);
        PutChar(0);
        const long long extraAt = Position();
        WriteLong(0);
        uint64_t extra = WriteLayerMaskData(r);
        extra += WriteLayerBlendingRanges(r);
        extra += WriteLayerName(r.name);
        extra += WriteLayerTags(r);
        patchLength(extraAt, extra, false);
        // 16 covers the signature, the blend key, the four single bytes and the extra length word.
        // The 18 above covers the rectangle and the channel count.
        total += 16 + extra;
    }
    return total;
}

uint64_t PsdFileStruct::WriteLayerMaskData(const PSDLayerStruct& r)
{
    const RectT<int>& m = r.maskRect;
    // A mask without area is stored as a bare zero length, 4 bytes in all. Otherwise 20 bytes
    // follow the length word: the rectangle, colour, flags and two bytes of padding.
    if (!(m.right > m.left && m.bottom > m.top)) return uint64_t(WriteLong(0));
    WriteLong(20);
    WriteLong(uint32_t(m.top));
    WriteLong(uint32_t(m.left));
    WriteLong(uint32_t(m.bottom));
    WriteLong(uint32_t(m.right));
    PutChar(r.maskColor);
    PutChar(r.maskFlags);
    PutChar(0);
    PutChar(0);
    return 24;
}

uint64_t PsdFileStruct::WriteLayerBlendingRanges(const PSDLayerStruct& r)
{
    // Five pairs of ranges, grey and four channels, at 8 bytes a pair make the fixed 40. Missing
    // channel ranges are filled with default ones and those past the fourth are not written, so
    // the size does not depend on the layer.
    WriteLong(40);
    putRange(*this, r.grayRanges.source);
    putRange(*this, r.grayRanges.destination);
    for (size_t i = 0; i < 4; ++i) {
        const BlendingRanges ranges = i < r.channelRanges.size() ? r.channelRanges[i] : BlendingRanges();
        putRange(*this, ranges.source);
        putRange(*this, ranges.destination);
    }
    return 44;
}

// Reduces a name to one byte a character, at most 255 because the length is stored in one byte.
// Code units below 256 are kept and others become '?'. The full name is kept separately by the
// "luni" block in WriteLayerTags.
QByteArray PsdFileStruct::PascalName(const QString& name)
{
    QByteArray out;
    out.reserve(std::min(name.size(), 255));
    for (QChar c : name) {
        if (out.size() == 255) break;
        // A surrogate pair is one character: one '?' for both halves.
        if (c.isLowSurrogate()) continue;
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    }
    return out;
}

uint64_t PsdFileStruct::WriteLayerName(const QString& name)
{
    const QByteArray bytes = PascalName(name);
    PutChar(uint8_t(bytes.size()));
    WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    uint64_t n = 1 + uint64_t(bytes.size());
    // The length byte counts towards the alignment: "Layer" takes 1 + 5 = 6 bytes and gets two
    // zeros, while an empty name takes 4 bytes.
    while (n % 4) {
        PutChar(0);
        ++n;
    }
    return n;
}

uint64_t PsdFileStruct::WriteLayerTags(const PSDLayerStruct& r)
{
    uint64_t total = 0;
    // Adds the whole block to total in advance, so the code after each call must write exactly
    // length bytes.
    auto head = [&](const char* key, uint32_t length) {
        WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
        WriteBuffer(reinterpret_cast<const unsigned char*>(key), 4);
        WriteLong(length);
        total += 12 + length;
    };
    {
        const uint32_t units = uint32_t(r.name.size());
        // The character count word plus two bytes a UTF-16 unit, rounded up to 4: 5 units need 14
        // bytes and are stored as 16. The extra zero word for an odd count supplies the
        // difference.
        const uint32_t length = (4 + 2 * units + 3) & ~3u;
        head("luni", length);
        WriteLong(units);
        for (QChar c : r.name) WriteWord(c.unicode());
        if (units & 1) WriteWord(0);
    }
    if (r.adjustmentKey == PsdKey("nvrt")) head("nvrt", 0);
    head("lnsr", 4);
    WriteLong(r.nameSource);
    head("lyid", 4);
    WriteLong(r.id);
    if (r.sectionType != 0) {
        // Section type 3 stores its type alone. Other types add a signature and the group's blend
        // key, 12 bytes together, and this is where pass-through is recorded.
        head("lsct", r.sectionType == 3 ? 4 : 12);
        WriteLong(r.sectionType);
        if (r.sectionType != 3) {
            WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
            WriteLong(blendKey(r.blendMode, true));
        }
    }
    head("lspf", 4);
    WriteLong(protectionFlags(r.locks));
    if (!r.blendRestrictions.empty()) {
        head("brst", uint32_t(4 * r.blendRestrictions.size()));
        for (uint32_t v : r.blendRestrictions) WriteLong(v);
    }
    // Blocks whose length is known once their data is out.
    auto patched = [&](const char* key, auto write) {
        WriteBuffer(reinterpret_cast<const unsigned char*>("8BIM"), 4);
        WriteBuffer(reinterpret_cast<const unsigned char*>(key), 4);
        const long long at = Position();
        WriteLong(0);
        const uint64_t length = write();
        patchLength(at, length, false);
        total += 12 + length;
    };
    if (r.typeData.HoldsAnything()) patched("TySh", [&] { return WriteLayerTextData(r); });
    if (r.nameSource == PsdKey("shap") && r.shapesData) {
        const ShapesLayer::sDataHolder::sParamsFill& p = r.shapesData->params;
        if (p.fillMode == 2)
            patched("GdFl", [&] { return WriteGradient(r); });
        else
            patched("SoCo", [&] { return WriteSolidColor(p.fillColor); });
        // A stroke with exactly these settings is left out of the file; a difference in a single
        // one is enough to write the "vstk" block.
        const bool plainStroke = p.penMode == 1 && p.penStyle == 1 && p.capStyle == 0 && p.joinStyle == 0 &&
                                 p.penWidth == 1 && p.penOpacity == 100 &&
                                 p.penColor.IsEqual(DS::ColorExchange(QColor(Qt::black)));
        if (!plainStroke) patched("vstk", [&] { return WriteVectorStrokeData(r); });
        if (r.shapesData->shapes && !r.shapesData->shapes->Paths().empty())
            patched("vmsk", [&] { return WriteVectorMask(r); });
    }
    return total;
}

// Encodes one channel to out and records the byte count in c.length for the second pass over the
// records. Depth and colour space are read from this object, not from out, because the part
// writers in WriteLayerData are constructed with just a device and a version.
uint64_t PsdFileStruct::encodeLayerChannel(PsdFileStruct& out, ChannelStruct& c, bool empty, unsigned compression) const
{
    if (empty || !c.data) {
        // An empty channel still has its compression word, so its length is 2, not 0.
        out.WriteWord(0);
        return c.length = 2;
    }
    // A channel of another sample type than the file's is converted: the record's length
    // always describes the bytes that follow it.
    const DS::ChannelType fileType = typeOfDepth(depth);
    DS::DataChannel::shared_ptr_t data = c.data;
    if (data->type() != fileType) data = DS::DataChannel::shared_ptr_t(new DS::DataChannel(*c.data, fileType));
    // CMYK ink is stored inverted in 8 and 16 bits, but alpha and mask are not ink and keep their
    // values. The float branch below ignores this flag.
    const bool invert = colorSpace == DS::ColorSpaceCMYK && c.channel != DS::Alpha && c.channel != DS::Mask;
    switch (fileType) {
    case DS::TypeUInt8:
        c.length = invert ? out.WriteChannel<unsigned char, PsdSample8Inv>(*data, compression)
                          : out.WriteChannel<unsigned char, PsdSample8>(*data, compression);
        break;
    case DS::TypeUInt16:
        c.length = invert ? out.WriteChannel<unsigned short, PsdSample16Inv>(*data, compression)
                          : out.WriteChannel<unsigned short, PsdSample16>(*data, compression);
        break;
    default: c.length = out.WriteChannel<float, PsdSampleFloat>(*data, compression); break;
    }
    return c.length;
}

uint64_t PsdFileStruct::WriteLayerData(unsigned compression)
{
    struct Job {
        ChannelStruct* channel;
        bool empty;
        // Size in bytes, not a number of samples: width times height times the sample size. It is
        // 0 for an empty channel, which therefore always fits a batch.
        uint64_t samples;
        QByteArray bytes;
    };
    std::vector<Job> jobs;
    const uint64_t sampleSize = depth == 32 ? 4 : depth == 16 ? 2 : 1;
    for (PSDLayerStruct& r : layers)
        for (ChannelStruct& c : r.channels) {
            const bool empty = !c.data || r.bounds.isEmpty();
            const uint64_t samples = empty ? 0 : uint64_t(c.data->width()) * uint64_t(c.data->height()) * sampleSize;
            jobs.push_back(Job{&c, empty, samples, QByteArray()});
        }
    uint64_t total = 0;
    if (!psdPathOptions().parallelPsdChannels) {
        for (Job& job : jobs) total += encodeLayerChannel(*this, *job.channel, job.empty, compression);
        return total;
    }
    // Each channel is encoded into a buffer of its own by a writer of its own, several at once on
    // the worker pool, and the buffers follow each other onto the device in the records' order:
    // the bytes of encoding the channels one after the other here. A batch holds up to two
    // channels a thread and stops after about 256 MiB of samples, which bounds the buffers; a
    // channel of more than 512 MiB of samples (beyond what one buffer may hold once encoded) is
    // encoded onto the device in its turn.
    constexpr uint64_t batchBytes = uint64_t(256) << 20;
    constexpr uint64_t largest = uint64_t(512) << 20;
    const size_t perBatch = size_t(std::max(1, DS::workThreadCount())) * 2;
    for (size_t first = 0; first < jobs.size();) {
        if (jobs[first].samples > largest) {
            total += encodeLayerChannel(*this, *jobs[first].channel, false, compression);
            ++first;
            continue;
        }
        size_t last = first;
        uint64_t bytes = 0;
        // The first channel is taken whatever its size, so the loop always advances. A channel
        // over the large limit ends the batch and keeps its place in the order. With 8 threads and
        // channels of 12,000,000 bytes, the limit of 16 channels is reached before the 256 MiB
        // one.
        while (last < jobs.size() && jobs[last].samples <= largest && last - first < perBatch &&
               (last == first || bytes < batchBytes))
            bytes += jobs[last++].samples;
        DS::WorkerPool::instance().forEach(int64_t(last - first), [&](int64_t i) {
            Job& job = jobs[first + size_t(i)];
            QBuffer buffer(&job.bytes);
            buffer.open(QIODevice::ReadWrite);
            PsdFileStruct part(&buffer, version);
            // Each task touches its own job, buffer and writer, so the tasks share no file
            // position. Comparing the returned length with the buffer's real size catches a
            // miscount before it gets into a record.
            if (encodeLayerChannel(part, *job.channel, job.empty, compression) != uint64_t(job.bytes.size()))
                writeError();
        });
        for (size_t i = first; i < last; ++i) {
            const QByteArray& b = jobs[i].bytes;
            if (WriteBuffer(reinterpret_cast<const unsigned char*>(b.constData()), b.size()) != b.size()) writeError();
            total += jobs[i].channel->length;
            // Releases each encoded buffer as soon as it is on the device, instead of holding the
            // batch until all jobs are done.
            jobs[i].bytes = QByteArray();
        }
        first = last;
    }
    return total;
}

// ---- channel data -----------------------------------------------------------------------------

template <typename T, typename Conversion>
uint64_t PsdFileStruct::WriteChannel(const DS::DataChannel& channel, unsigned compression)
{
    SetCodec(compression);
    WriteWord(uint16_t(compression));
    const int w = channel.width(), h = channel.height();
    const bool wide = version == 2;
    // The samples are fetched a band of rows at a time (a row of tiles where it fits 16 MiB),
    // each tile opened once a band instead of once a row.
    const int bandRows = int(std::clamp<int64_t>((int64_t(16) << 20) / (int64_t(std::max(w, 1)) * int64_t(sizeof(T))), 1, 64));
    std::vector<T> in(size_t(std::max(w, 0)) * size_t(bandRows)), out(size_t(std::max(w, 0)));
    std::vector<uint32_t> counts(size_t(std::max(h, 0)));
    const long long table = Position();
    if (compression == 1)
        for (int y = 0; y < h; ++y) wide ? WriteLong(0) : WriteWord(0);
    uint64_t total = 0;
    constexpr bool invert = std::is_same_v<Conversion, PsdSample8Inv> || std::is_same_v<Conversion, PsdSample16Inv>;
    for (int y = 0; y < h; ++y) {
        const int inBand = y % bandRows;
        if (inBand == 0) {
            const int rows = std::min(bandRows, h - y);
            DS::getData(channel, RectT<int>(0, y, w, y + rows), in.data(), unsigned(w * sizeof(T)));
        }
        const T* row = in.data() + size_t(inBand) * size_t(w);
        for (int x = 0; x < w; ++x) out[size_t(x)] = Conversion::convert(row[size_t(x)], invert);
        const int n = WriteEncoded(out.data(), unsigned(w));
        if (n < 0) writeError();
        counts[size_t(y)] = uint32_t(n);
        total += uint64_t(n);
    }
    // The codec may still hold bytes after the last row; they belong to this channel and must be
    // out and counted before its length is returned.
    const int flushed = GetCodec()->FlushData();
    if (flushed < 0) writeError();
    total += uint64_t(flushed);
    if (compression == 1 && h > 0) {
        if (!Seek(uint64_t(table))) writeError();
        for (uint32_t v : counts) wide ? WriteLong(v) : WriteWord(uint16_t(v));
        // After the table is rewritten the position is at the first data byte, so skipping total
        // reaches the end of the data. total must not include the table yet, which is why its size
        // is added afterwards.
        if (!Skip(static_cast<long long>(total))) writeError();
        total += uint64_t(h) * (wide ? 4 : 2);
    }
    return total + 2;
}

template <typename T, typename Conversion>
void PsdFileStruct::WriteImage(const DS::PixelPlane& plane, bool alpha, unsigned compression,
                               DS::ProgressData* progressData)
{
    SetCodec(compression);
    WriteWord(uint16_t(compression));
    const int w = plane.width(), h = plane.height();
    const bool wide = version == 2;
    const DS::ChannelSet set = plane.channelSet(alpha ? 3 : 1);
    const size_t n = size_t(set.count());
    ProgressHelper helper(progressData);
    // The product is formed in 64 bits and capped, so that a large image cannot overflow the int
    // estimate. One step is reported per row and channel.
    helper.setEstimate(int(std::min<uint64_t>(uint64_t(n) * uint64_t(h), 0x7FFFFFFF)));
    const long long table = Position();
    std::vector<uint32_t> counts(n * size_t(std::max(h, 0)));
    if (compression == 1)
        for (size_t i = 0; i < counts.size(); ++i) wide ? WriteLong(0) : WriteWord(0);
    // Bands of rows as in WriteChannel.
    const int bandRows = int(std::clamp<int64_t>((int64_t(16) << 20) / (int64_t(std::max(w, 1)) * int64_t(sizeof(T))), 1, 64));
    std::vector<T> in(size_t(std::max(w, 0)) * size_t(bandRows)), out(size_t(std::max(w, 0)));
    // With transparency the colour samples are stored matted with white (what lies under
    // transparent parts is white paper), as readers of the format expect: the band of alpha rows
    // beside each colour band.
    const DS::DataChannel* alphaChannel = alpha ? plane.channelReadOnly(DS::Alpha) : nullptr;
    std::vector<T> alphaIn(alphaChannel ? in.size() : 0);
    const size_t colours = size_t(DS::ChannelSet::standardChannels(colorSpace, false).count());
    size_t k = 0;
    for (DS::Channel id : set) {
        const DS::DataChannel* channel = plane.channelReadOnly(id);
        const bool invert = k < 4;
        // Matted as stored: inverted CMYK ink has its white at the top, float CMYK (stored as
        // ink) at 0; the a and b of Lab have theirs in the middle.
        const bool matte = alphaChannel && k < colours;
        // white is also computed for an alpha plane, where it goes unused because matte is false
        // from k == colours on.
        const bool cmyk = colorSpace == DS::ColorSpaceCMYK;
        const double white = PsdMatte<T>::white(cmyk && std::is_floating_point_v<T>,
                                                colorSpace == DS::ColorSpaceLab && k > 0);
        for (int y = 0; y < h; ++y) {
            const int inBand = y % bandRows;
            if (inBand == 0) {
                const int rows = std::min(bandRows, h - y);
                if (channel)
                    DS::getData(*channel, RectT<int>(0, y, w, y + rows), in.data(), unsigned(w * sizeof(T)));
                else
                    std::fill(in.begin(), in.end(), T());
                if (matte)
                    DS::getData(*alphaChannel, RectT<int>(0, y, w, y + rows), alphaIn.data(), unsigned(w * sizeof(T)));
            }
            const T* row = in.data() + size_t(inBand) * size_t(w);
            for (int x = 0; x < w; ++x) out[size_t(x)] = Conversion::convert(row[size_t(x)], invert);
            if (matte) {
                const T* a = alphaIn.data() + size_t(inBand) * size_t(w);
                // Blending runs on converted samples because white is given in stored values.
                // Alpha is converted without inversion, as it is coverage and not ink.
                for (int x = 0; x < w; ++x)
                    out[size_t(x)] = PsdMatte<T>::over(out[size_t(x)], Conversion::convert(a[size_t(x)], false), white);
            }
            const int written = WriteEncoded(out.data(), unsigned(w));
            if (written < 0) writeError();
            // Counts are indexed by channel first, then row: with h = 100, row 5 of the third
            // channel is entry 205.
            counts[k * size_t(h) + size_t(y)] = uint32_t(written);
            helper.NextStep();
        }
        ++k;
    }
    if (compression == 1 && !counts.empty()) {
        const long long end = Position();
        if (!Seek(uint64_t(table))) writeError();
        for (uint32_t v : counts) wide ? WriteLong(v) : WriteWord(uint16_t(v));
        if (!Seek(uint64_t(end))) writeError();
    }
}

// The template bodies are in this .cpp, so another translation unit can link just to the
// instantiations named here. A new sample type or conversion used elsewhere needs its own line.
template void PsdFileStruct::WriteImage<unsigned char, PsdSample8>(const DS::PixelPlane&, bool, unsigned,
                                                                   DS::ProgressData*);
template void PsdFileStruct::WriteImage<unsigned char, PsdSample8Inv>(const DS::PixelPlane&, bool, unsigned,
                                                                      DS::ProgressData*);
template void PsdFileStruct::WriteImage<unsigned short, PsdSample16>(const DS::PixelPlane&, bool, unsigned,
                                                                     DS::ProgressData*);
template void PsdFileStruct::WriteImage<unsigned short, PsdSample16Inv>(const DS::PixelPlane&, bool, unsigned,
                                                                        DS::ProgressData*);
template void PsdFileStruct::WriteImage<float, PsdSampleFloat>(const DS::PixelPlane&, bool, unsigned,
                                                               DS::ProgressData*);
template uint64_t PsdFileStruct::WriteChannel<unsigned char, PsdSample8>(const DS::DataChannel&, unsigned);
template uint64_t PsdFileStruct::WriteChannel<float, PsdSampleFloat>(const DS::DataChannel&, unsigned);

}  // namespace Nemro::Document::FileFormat
