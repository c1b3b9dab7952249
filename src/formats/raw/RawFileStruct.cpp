// The shared services of the camera raw file structures: construction, the standard document
// information, image facts, the strip cursor, the mosaic reader with its statistics, the colour
// matrix lookup, the image-area checks and the embedded JPEG previews.
#include "formats/raw/RawFileStruct.h"

#include <algorithm>

#include <QBuffer>
#include <zlib.h>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/raw/PathOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/SampleTypes.h"

namespace Nemro::Document::FileFormat {

// ReadMosaicImage reads its bandedMosaic flag to choose between bands of 64 rows and single rows.
// Being constinit, the word is ready before dynamic initialisers run in other source files.
constinit DataStorage::PathOptionsWord<RawPathOptions> rawPathOptions;

// Entries are scaled by 10000, so 19627 stands for 1.9627. SetMatrixFromTable uses these nine
// values for both matrices when the camera's key has no row.
const int kRawDefaultMatrix[9] = {19627, -6108, -3414, -9788, 19161, 335, 287, -1407, 13492};

// className goes only into the error text. With tiffMark set, the file has to open with a TIFF
// byte-order word; other formats do their own signature check.
RawFileStruct::RawFileStruct(QIODevice* device, const char* className, bool tiffMark) : TagsFileStruct(device, 0)
{
    const QString failure = FormatText("Can not create %1!").arg(QLatin1String(className));
    if (!device) throw FileFormatError(failure);
    if (tiffMark) {
        // A file too short for the byte-order word fails in the stream itself ("Read error!").
        const unsigned short mark = ReadFormat();
        // Both accepted marks repeat one byte ("II" or "MM"), so the comparison holds in whichever
        // byte order the word was read.
        if (mark != 0x4949 && mark != 0x4D4D) throw FileFormatError(failure);
    }
    // The mark check has moved the stream, so it is rewound to let metadata parsing begin at
    // offset 0.
    Seek(0);
}

RawFileStruct::~RawFileStruct() = default;

// ---- the default steps -----------------------------------------------------------------------

void RawFileStruct::ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    ReadImage(plane, progress);
}

void RawFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    // The last argument resets the codec at the start of each strip, so no decoder state passes
    // from one strip to the next.
    ReadMosaicImage(plane, progress, true);
}

void RawFileStruct::DeMosaicImage(DataStorage::PixelPlane& plane, ProgressHelper& helper,
                                  DataStorage::ProgressData* progress)
{
    // The whole demosaicing share goes to one step here. Layouts that also turn the image by 45
    // degrees split the same 0.47 into 0.24 and 0.23.
    helper.setComplexity(0.47);
    CameraSensor::DeMosaic(plane, CFAPattern, progress);
}

// ---- standard information and image facts ----------------------------------------------------

void RawFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = ChildContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", uint(resolutionUnit)));
    std.AddNode(PDataNode("Width", uint(imageWidth)));
    std.AddNode(PDataNode("Height", uint(imageHeight)));
    // Text fields are added only when they hold something, so a missing node means that the file
    // gave no value.
    if (!Make.isEmpty()) std.AddNode(PDataNode("Make", Make));
    if (!Model.isEmpty()) std.AddNode(PDataNode("Model", Model));
    if (!Artist.isEmpty()) std.AddNode(PDataNode("Author", Artist));
    if (!Copyright.isEmpty()) std.AddNode(PDataNode("Copyright", Copyright));
}

bool RawFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    // The metadata come first because the size, orientation and bit depth used below are filled in
    // while they are read.
    if (!ReadMetaData(root)) return false;
    auto [w, h] = ReportedSize();
    // Orientations 5 to 8 exchange the axes: a 6000 x 4000 frame with orientation 6 is reported as
    // 4000 x 6000.
    if (Orientation >= 5) std::swap(w, h);
    info.width = int32_t(w);
    info.height = int32_t(h);
    info.bitsPerSample = int32_t(BitsPerSample);
    // The sensor has one sample at each position, although the mosaic reader spreads it over an
    // RGB pixel.
    info.samplesPerPixel = 1;
    info.colorSpace = DataStorage::ColorSpaceRGB;
    // The result rests on the decoded image area, not on the reported size; info is already filled
    // in when this returns false.
    return imageWidth != 0 && imageHeight != 0;
}

// ---- camera tables ---------------------------------------------------------------------------

uint32_t RawFileStruct::ModelKey(const QString& model)
{
    // Trimming keeps padding around the name from changing the key. Case still matters, since the
    // checksum runs over the bytes as they are.
    const QByteArray bytes = model.trimmed().toLatin1();
    // An empty name gives 0 instead of a checksum.
    if (bytes.isEmpty()) return 0;
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

const RawCameraMatrix* RawFileStruct::FindMatrix(const RawCameraMatrix* rows, size_t count, uint32_t key)
{
    // A linear search: with duplicate keys the first row wins. The result points into the caller's
    // table and must not outlive it.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].key == key) return &rows[i];
    return nullptr;
}

const RawCameraMargins* RawFileStruct::FindMargins(const RawCameraMargins* rows, size_t count, uint32_t key)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].key == key) return &rows[i];
    return nullptr;
}

void RawFileStruct::SetMatrixFromTable(const RawCameraMatrix* rows, size_t count)
{
    const uint32_t n = ColorPlanes;
    ColorMatrix1.Resize(Detail::SizeT<int>(3, int(n)));
    ColorMatrix2.Resize(Detail::SizeT<int>(3, int(n)));
    const RawCameraMatrix* row = FindMatrix(rows, count, ModelCrc);
    // A row without a first matrix lends its second one to both, so ColorMatrix1 and ColorMatrix2
    // come out equal.
    const int* first = row ? (row->hasMatrix1 ? row->matrix1 : row->matrix2) : kRawDefaultMatrix;
    const int* second = row ? row->matrix2 : kRawDefaultMatrix;
    // The tables hold three values for each of three colour planes. One plane takes 3 values and
    // three take 9; with four planes still only 9 are written here.
    const uint32_t written = std::min<uint32_t>(n, 3) * 3;
    for (uint32_t i = 0; i < written; ++i) {
        ColorMatrix1.data()[i] = first[i] / 10000.0;
        ColorMatrix2.data()[i] = second[i] / 10000.0;
    }
}

// ---- geometry checks -------------------------------------------------------------------------

void RawFileStruct::SetImageArea(double minBitsPerSample)
{
    const QString damaged = FormatText("Damaged file!");
    // Zero and oversized sides are refused before any arithmetic is done on them.
    if (ImageWidth == 0 || ImageLength == 0 || ImageWidth > kMaxSide || ImageLength > kMaxSide)
        throw FileFormatError(damaged);
    // Margins that leave no image area would wrap the 32-bit size into a huge plane.
    if (uint64_t(MarginLeft) + MarginRight >= ImageWidth || uint64_t(MarginTop) + MarginBottom >= ImageLength)
        throw FileFormatError(damaged);
    // The product is taken in double so that it cannot wrap. The caller passes the fewest bits a
    // sample can take: 6000 x 4000 at 12 bits needs 36,000,000 bytes, and a smaller file is
    // refused.
    const double bytes = double(ImageWidth) * double(ImageLength) * minBitsPerSample / 8.0;
    if (bytes > double(Size())) throw FileFormatError(damaged);
    // The margin check above guarantees at least one column and one row, so these unsigned
    // subtractions cannot wrap. The image size is set only after every check has passed.
    imageWidth = ImageWidth - MarginLeft - MarginRight;
    imageHeight = ImageLength - MarginTop - MarginBottom;
}

void RawFileStruct::ClampBitsPerSample(uint32_t fallback)
{
    if (BitsPerSample == 0) BitsPerSample = fallback;
    // The fallback passes through the clamp too. At most 16 bits keeps samples within unsigned
    // short and the 65536 histogram bins.
    BitsPerSample = std::clamp<uint32_t>(BitsPerSample, 8, 16);
    // The largest value of the depth: 12 bits give 4095, 14 bits give 16383.
    WhiteLevel = (1u << BitsPerSample) - 1u;
}

// ---- the strip cursor and the mosaic reader --------------------------------------------------

void RawFileStruct::RewindStrips()
{
    stripIndex = 0;
    // A full count marks the current strip as used up, so the next ReadRawRow seeks to strip 0 and
    // resets the codec. The mosaic reader does not rewind by itself; it goes on from wherever the
    // cursor stands.
    rowInStrip = rowsPerStrip;
}

bool RawFileStruct::ReadRawRow(unsigned short* row, bool resetCodec)
{
    // With 16 rows a strip, rows 0 to 15 come from the first strip and row 16 opens the second.
    if (rowInStrip >= rowsPerStrip) {
        rowInStrip = 0;
        if (stripIndex >= stripOffsets.size()) return false;
        // The seek must come before the codec reset, so that a codec that reads during Reset
        // starts at the strip's first byte. Seek also discards read-ahead bytes of the previous
        // strip.
        if (!Seek(stripOffsets[stripIndex++])) return false;
        if (resetCodec) GetCodec()->Reset();
    }
    ++rowInStrip;
    // The row includes the margins, so the buffer needs ImageWidth samples. A short decode counts
    // as failure, though the cursor has already moved on.
    return ReadDecoded(row, ImageWidth) >= int(ImageWidth);
}

void RawFileStruct::ReadWholeRawRow(unsigned short* row, bool resetCodec)
{
    // Sensor data that end before the image does are a cut file: refused, never read as black rows.
    if (!ReadRawRow(row, resetCodec)) throw FileFormatError(FormatText("Read error!"));
}

void RawFileStruct::ResetHistograms()
{
    // One histogram for each colour, with a bin for every unsigned short value, so a sample can
    // index it without a range check. Assigning also clears the counts of an earlier read.
    RawHistograms.resize(3);
    for (auto& histogram : RawHistograms) histogram.assign(65536, 0u);
}

void RawFileStruct::FinishStatistics(uint32_t n)
{
    // Black levels already known are kept. Otherwise they are estimated from the shares of a 2 x 2
    // pattern: of 24,000,000 samples, 6,000,000 are red, 12,000,000 green and 6,000,000 blue.
    if (BlackLevel.empty()) {
        BlackLevel.push_back(uint16_t(GetMinimum(RawHistograms[0], n / 4)));
        BlackLevel.push_back(uint16_t(GetMinimum(RawHistograms[1], n / 2)));
        BlackLevel.push_back(uint16_t(GetMinimum(RawHistograms[2], n / 4)));
    }
    // This must follow the black-level step, because the white balance takes those levels as
    // input.
    AutoNeutral = GetAutoWhiteBalance(RawHistograms, BlackLevel);
}

void RawFileStruct::ReadMosaicImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress,
                                    bool resetCodec)
{
    // The image area must lie inside the raw frame the rows are read from.
    if (uint64_t(MarginLeft) + imageWidth > ImageWidth) throw FileFormatError(FormatText("Damaged file!"));
    {
        // The new plane is built before the swap, so a failed allocation leaves the caller's plane
        // as it was. The inner block then frees the old pixels before decoding starts.
        DataStorage::PixelPlane fresh(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true), -2,
                                      Detail::SizeT<int>(int(imageWidth), int(imageHeight)), DataStorage::ProfilePtr());
        plane.swap(fresh);
    }
    const SensorColor layout(CFAPattern);
    ResetHistograms();
    // Single-byte reads are served from memory while this object lives. Its destructor puts the
    // device back at the logical position, also when an exception leaves the function.
    BufferedReads ahead(*this);
    ProgressHelper helper(progress);
    helper.setEstimate(int(imageHeight));
    // Rows go to the plane in bands of whole tile rows (one row a band on the reference path).
    const uint32_t band = rawPathOptions().bandedMosaic ? 64u : 1u;
    std::vector<unsigned short> row(ImageWidth);
    // Room for one band, or for the whole image if that is shorter. At 4000 columns and 64 rows
    // this is 256,000 pixels.
    std::vector<RGBstruct<unsigned short>> out(size_t(imageWidth) * std::min(band, imageHeight));
    const DataStorage::PixelFormat format(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false),
                                          -2);
    const unsigned stride = unsigned(size_t(imageWidth) * sizeof(RGBstruct<unsigned short>));
    // Rows [bandTop, filled) are in `out`, waiting for the plane.
    uint32_t bandTop = 0, filled = 0;
    // Writes the waiting rows and makes the next row the start of the buffer. With nothing waiting
    // it does nothing, so the calls at the end and after an error need no test of their own.
    auto flush = [&] {
        if (filled > bandTop)
            DataStorage::setData(plane, Detail::RectT<int>(0, int(bandTop), int(imageWidth), int(filled)), out.data(),
                                 stride, format);
        bandTop = filled;
    };
    // The top margin is decoded and dropped, not skipped by a seek, because the strip cursor and
    // the codec have to advance through it.
    for (uint32_t i = 0; i < MarginTop; ++i) ReadWholeRawRow(row.data(), resetCodec);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    try {
        for (uint32_t y = 0; y < imageHeight; ++y) {
            ReadWholeRawRow(row.data(), resetCodec);
            const unsigned short* samples = row.data() + MarginLeft;
            // Rows are placed relative to the band: with bandTop at 64, row 70 goes to row 6 of
            // the buffer.
            RGBstruct<unsigned short>* o = out.data() + size_t(y - bandTop) * imageWidth;
            // The pattern's colour depends on the column's parity only.
            const unsigned colour[2] = {std::min<unsigned>(layout(0, y, 0), 2u), std::min<unsigned>(layout(1, y, 0), 2u)};
            for (uint32_t x = 0; x < imageWidth; ++x) {
                const unsigned c = colour[x & 1u];
                const unsigned short s = samples[x];
                ++histogram[c][s];
                RGBstruct<unsigned short>& p = o[x];
                // The sample goes into its own colour and the other two are zero until demosaicing
                // fills them.
                p.R = c == 0 ? s : 0;
                p.G = c == 1 ? s : 0;
                p.B = c == 2 ? s : 0;
            }
            // Raised only once the row is complete, so the flush after an error never writes a
            // half-filled row.
            filled = y + 1;
            // A 130-row image is written as bands of 64 and 64 rows here, and the last 2 rows by
            // the flush after the loop.
            if (filled - bandTop == band) flush();
            helper.NextStep();
        }
    } catch (...) {
        // A stop: the rows read so far are in the plane, as without bands.
        flush();
        throw;
    }
    flush();
    FinishStatistics();
}

// ---- read-ahead ------------------------------------------------------------------------------

RawFileStruct::BufferedReads::BufferedReads(RawFileStruct& stream) : m_stream(stream), m_outer(!stream.m_buffered)
{
    // m_outer was taken from the flag before it is set here, so with nested objects only the
    // outermost one ends the buffering.
    m_stream.m_buffered = true;
}

RawFileStruct::BufferedReads::~BufferedReads()
{
    if (!m_outer) return;
    // A destructor that lets an exception out ends the program, so a failed seek is swallowed and
    // the flag is still cleared.
    try {
        m_stream.dropReadAhead();
    } catch (...) {
    }
    m_stream.m_buffered = false;
}

void RawFileStruct::dropReadAhead()
{
    // With no block loaded the device already stands at the logical position.
    if (m_aheadLen == 0) return;
    // The device is at the end of the block it read, past what the caller has consumed. A block
    // loaded at 1000 with 300 bytes used gives 1300, which must be worked out before the counters
    // are cleared.
    const unsigned long long logical = m_aheadStart + m_aheadPos;
    m_aheadPos = m_aheadLen = 0;
    BaseReadWrite::Seek(logical);
}

long long RawFileStruct::Position() const
{
    // While a block is loaded, callers must see the place of the next unread byte, not the
    // device's own position.
    if (m_aheadLen) return static_cast<long long>(m_aheadStart + m_aheadPos);
    return BaseReadWrite::Position();
}

bool RawFileStruct::Seek(unsigned long long pos)
{
    // The target is absolute, so the loaded bytes can be dropped without first putting the device
    // back.
    m_aheadPos = m_aheadLen = 0;
    return BaseReadWrite::Seek(pos);
}

unsigned char RawFileStruct::GetChar()
{
    if (!m_buffered) return BaseReadWrite::GetChar();
    // True both before the first block, when the two counters are 0, and after the last byte of a
    // block.
    if (m_aheadPos == m_aheadLen) {
        constexpr size_t kAhead = 1 << 16;
        if (m_ahead.size() != kAhead) m_ahead.resize(kAhead);
        // Base-class calls are used here because this class's own versions answer for the buffer
        // or drop it.
        const long long start = BaseReadWrite::Position();
        const long long got = BaseReadWrite::ReadBuffer(m_ahead.data(), static_cast<long long>(kAhead));
        // The counters are cleared before the check, so a failed read leaves no stale block
        // behind.
        m_aheadPos = m_aheadLen = 0;
        if (got <= 0 || start < 0) throw FileFormatError(FormatText("Read error!"));
        m_aheadStart = static_cast<unsigned long long>(start);
        // Near the end of the file a block may be shorter than 64 KiB; only the bytes received
        // count as loaded.
        m_aheadLen = static_cast<size_t>(got);
    }
    return m_ahead[m_aheadPos++];
}

// Every other read first puts the device at the logical position.
#define NEMRO_RAW_SYNCED(type, call, ...)                                                                    \
    type RawFileStruct::call                                                                                 \
    {                                                                                                        \
        dropReadAhead();                                                                                     \
        return BaseReadWrite::__VA_ARGS__;                                                                   \
    }
// Only GetChar() without a position uses the block. Any other read that skipped this step would
// start where the block ends, up to 64 KiB too far on.
NEMRO_RAW_SYNCED(unsigned char, GetChar(unsigned long long& pos), GetChar(pos))
NEMRO_RAW_SYNCED(void, ungetChar(unsigned char c), ungetChar(c))
NEMRO_RAW_SYNCED(unsigned short, ReadWord(), ReadWord())
NEMRO_RAW_SYNCED(unsigned short, ReadWord(unsigned long long& pos), ReadWord(pos))
NEMRO_RAW_SYNCED(unsigned int, ReadLong(), ReadLong())
NEMRO_RAW_SYNCED(unsigned int, ReadLong(unsigned long long& pos), ReadLong(pos))
NEMRO_RAW_SYNCED(unsigned long long, ReadLongLong(), ReadLongLong())
NEMRO_RAW_SYNCED(unsigned long long, ReadLongLong(unsigned long long& pos), ReadLongLong(pos))
NEMRO_RAW_SYNCED(float, ReadFloat(), ReadFloat())
NEMRO_RAW_SYNCED(float, ReadFloat(unsigned long long& pos), ReadFloat(pos))
NEMRO_RAW_SYNCED(double, ReadDouble(), ReadDouble())
NEMRO_RAW_SYNCED(double, ReadDouble(unsigned long long& pos), ReadDouble(pos))
NEMRO_RAW_SYNCED(long long, ReadBuffer(unsigned char* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(unsigned short* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(uint24* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(unsigned int* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(unsigned long long* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(float16* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(float24* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(float* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(double* out, long long n), ReadBuffer(out, n))
NEMRO_RAW_SYNCED(long long, ReadBuffer(unsigned char* out, long long n, unsigned long long& pos), ReadBuffer(out, n, pos))
#undef NEMRO_RAW_SYNCED

// ---- embedded JPEG previews ------------------------------------------------------------------

RawFileStruct::Jpeg::Jpeg(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    // The data are set before opening, since QBuffer ignores setData while it is open, and the
    // decoder needs a readable device.
    buffer->open(QIODevice::ReadOnly);
    m_decoder = std::make_unique<JpegFileStruct>(buffer.get(), true);
    // The decoder holds a plain pointer to the buffer. Moving the unique_ptr keeps the buffer's
    // address, so that pointer remains valid.
    m_device = std::move(buffer);
}

RawFileStruct::Jpeg::Jpeg(BaseReadWrite* reader, unsigned long long offset)
{
    // The decoder takes a 32-bit offset; without this check the cast would cut a larger one to a
    // wrong place.
    if (offset > 0xFFFFFFFFull) throw FileFormatError(FormatText("Damaged file!"));
    // No device is owned in this form: the decoder works on the caller's reader, which must
    // outlive this object.
    m_decoder = std::make_unique<JpegFileStruct>(reader, unsigned(offset));
}

RawFileStruct::Jpeg::~Jpeg()
{
    // The decoder goes first because it may still use the device while it is destroyed.
    m_decoder.reset();
    m_device.reset();
}

unsigned RawFileStruct::Jpeg::Width() const { return m_decoder->Width(); }
unsigned RawFileStruct::Jpeg::Height() const { return m_decoder->Height(); }

unsigned RawFileStruct::ReductionFactor(unsigned w, unsigned h, unsigned size)
{
    // The strongest reduction is tried first, and one side reaching the size is enough. For 1600 x
    // 1200 and size 256, 1/8 gives 200 x 150 and fails, while 1/4 gives 400 x 300, so the factor
    // is 4.
    for (unsigned f : {8u, 4u, 2u})
        if (w / f >= size || h / f >= size) return f;
    return 1;
}

std::unique_ptr<RawFileStruct::Jpeg> RawFileStruct::OpenJpeg(const PDataNode& node, bool requireImage)
{
    auto jpeg = std::make_unique<Jpeg>(node.GetValue(0).toByteArray());
    // The header is read at once because callers ask for the width and height straight after
    // opening.
    jpeg->header = jpeg->decoder().ReadHeader(requireImage, false);
    return jpeg;
}

std::unique_ptr<RawFileStruct::Jpeg> RawFileStruct::OpenJpeg(unsigned long long offset, bool requireImage)
{
    // This preview shares the raw file's stream, so reading it moves the position of the raw
    // reader, and it must not outlive this object.
    auto jpeg = std::make_unique<Jpeg>(this, offset);
    jpeg->header = jpeg->decoder().ReadHeader(requireImage, false);
    return jpeg;
}

void RawFileStruct::ReadJpegThumbnail(Jpeg& jpeg, DataStorage::PixelPlane& plane, unsigned size,
                                      DataStorage::ProgressData* progress)
{
    const unsigned factor = ReductionFactor(jpeg.Width(), jpeg.Height(), size);
    jpeg.decoder().ReadScaledImage(plane, factor, false, Orientation, progress);
}

PDataNode RawFileStruct::PreviewNode(PContainerNode root, const QByteArray& path)
{
    return root.FindContainer(path).GetDataNode("JPEGInterchangeFormatArray");
}

QList<Detail::SizeT<int>> RawFileStruct::GetSizesOfImages(PContainerNode root)
{
    QList<Detail::SizeT<int>> sizes;
    const auto [first, second] = PreviewDirectories();
    // Sizes are listed with the second directory first, the reverse of the order in which
    // LoadThumbnail tries them.
    for (const QByteArray& path : {second, first}) {
        const PDataNode node = PreviewNode(root, path);
        // A count of 0 means that the directory has no preview; it is left out of the list.
        if (node.Count() == 0) continue;
        auto jpeg = OpenJpeg(node, false);
        sizes.push_back(Detail::SizeT<int>(int(jpeg->Width()), int(jpeg->Height())));
    }
    return sizes;
}

bool RawFileStruct::LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                                  DataStorage::ProgressData* progress)
{
    const auto [first, second] = PreviewDirectories();
    const PDataNode small = PreviewNode(root, first);
    if (small.Count() > 0) {
        auto jpeg = OpenJpeg(small, true);
        // The first preview serves only if its longer side reaches the wanted size: 160 x 120 will
        // do for 160, but a request for 256 goes on to the second.
        if (std::max(jpeg->Width(), jpeg->Height()) >= size) {
            ReadJpegThumbnail(*jpeg, plane, size, progress);
            return true;
        }
    }
    const PDataNode large = PreviewNode(root, second);
    // Without a second preview the result is false, even if a first one was found but was too
    // small.
    if (large.Count() == 0) return false;
    auto jpeg = OpenJpeg(large, true);
    // The second preview is taken whatever its size, so the thumbnail can come out smaller than
    // requested.
    ReadJpegThumbnail(*jpeg, plane, size, progress);
    return true;
}

}  // namespace Nemro::Document::FileFormat
