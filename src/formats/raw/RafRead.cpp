// The Fujifilm RAF sensor data: the row codec of the storage and the readers of the sensor
// layouts (plain, SuperCCD in one or two raw rows per output row, X-Trans, two-frame EXR) into the
// mosaic plane, with the histograms, black-level estimates and automatic white balance; and the
// demosaicing of each layout.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/base/SampleTypes.h"
#include "formats/codecs/CameraRawCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"
#include "formats/raw/RafFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace RafReadLocal {

// The compressed layout is not decoded: the first frame's reset refuses it.
class RefusedCodec : public Codecs::BaseCodec {
public:
    RefusedCodec(BaseReadWrite* stream, QString message) : BaseCodec(stream), m_message(std::move(message)) {}
    void Reset() override { throw FileFormatError(m_message); }

private:
    QString m_message;
};

// The stream's byte order for the raw samples, put back when the reader ends (also by an error).
class RawOrder {
public:
    RawOrder(BaseReadWrite& stream, unsigned short order) : m_stream(stream), m_saved(stream.ByteOrder())
    {
        stream.SetByteOrder(order);
    }
    ~RawOrder() { m_stream.SetByteOrder(m_saved); }
    RawOrder(const RawOrder&) = delete;
    RawOrder& operator=(const RawOrder&) = delete;

private:
    BaseReadWrite& m_stream;
    unsigned short m_saved;
};

using Pixel = RGBstruct<unsigned short>;

DataStorage::PixelFormat rowFormat()
{
    return DataStorage::PixelFormat(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false), -2);
}

void newPlane(DataStorage::PixelPlane& plane, uint32_t width, uint32_t height)
{
    DataStorage::PixelPlane fresh(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true), -2,
                                  Detail::SizeT<int>(int(width), int(height)), DataStorage::ProfilePtr());
    plane.swap(fresh);
}

// Sample s of colour c into output pixel p, counted in the histogram of its colour.
inline void place(Pixel& p, unsigned c, unsigned short s, uint32_t* const* histogram)
{
    c = std::min(c, 2u);
    ++histogram[c][s];
    p.R = c == 0 ? s : 0;
    p.G = c == 1 ? s : 0;
    p.B = c == 2 ? s : 0;
}

void writeRow(DataStorage::PixelPlane& plane, uint32_t y, const std::vector<Pixel>& row)
{
    DataStorage::setData(plane, Detail::RectT<int>(0, int(y), int(row.size()), int(y) + 1), row.data(),
                         unsigned(row.size() * sizeof(Pixel)), rowFormat());
}

}  // namespace RafReadLocal

// ---- codec ---------------------------------------------------------------------------------

void RafFileStruct::SetCodec()
{
    using namespace RafReadLocal;
    if (compressedData) {
        SetCodec(std::make_shared<RefusedCodec>(this, ShortDataMessage()));
    } else if (packedData && BitsPerSample == 14) {
        SetCodec(std::make_shared<Codecs::Packed14BitR>(this));
    } else if (packedData && BitsPerSample == 12 && packedOrder) {
        SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
    } else if (packedData && BitsPerSample == 12) {
        SetCodec(std::make_shared<Codecs::Packed12Bit>(this));
    } else if (interleavedRows && secondFrameHeader != 0) {
        SetCodec(std::make_shared<Codecs::FujiCodec>(this));
    }
}

// ---- the readers ---------------------------------------------------------------------------

void RafFileStruct::checkReadable() const
{
    const QString damaged = FormatText("Damaged file!");
    // Sensor data that run past the end of the file are a cut file, whatever their size says
    // about their form.
    if (compressedData) {
        if (uint64_t(rawOffset) + rawLength > uint64_t(std::max<long long>(0, Size()))) throw FileFormatError(damaged);
        throw FileFormatError(ShortDataMessage());
    }
    // The image area must lie inside the raw rows it is read from.
    const uint64_t used = superCcdLayout && interleavedRows ? imageWidth / 2 : MosaicEXR ? imageWidth / 2 : imageWidth;
    if (imageWidth == 0 || imageHeight == 0 || uint64_t(MarginLeft) + used > ImageWidth) throw FileFormatError(damaged);
    // An X-Trans layout needs a whole 6 x 6 pattern from the file.
    if (Mosaic6x6 && !superCcdLayout && !MosaicEXR && m_patternRecord < 36) throw FileFormatError(damaged);
    // Every layout needs red, green and blue among the pattern entries it reads.
    CheckRgbPattern(CFAPattern, Mosaic6x6 && !superCcdLayout && !MosaicEXR ? 36 : 16);
}

template <class Layout>
void RafFileStruct::readMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace RafReadLocal;
    checkReadable();
    newPlane(plane, imageWidth, imageHeight);
    const Layout layout(CFAPattern);
    ResetHistograms();
    RawOrder order(*this, rawByteOrder);
    ProgressHelper helper(progress);
    helper.setEstimate(int(imageHeight));
    std::vector<unsigned short> raw(ImageWidth);
    std::vector<Pixel> out(imageWidth);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    for (uint32_t i = 0; i < MarginTop; ++i) ReadWholeRawRow(raw.data());
    for (uint32_t y = 0; y < imageHeight; ++y) {
        ReadWholeRawRow(raw.data());
        const unsigned short* samples = raw.data() + MarginLeft;
        for (uint32_t x = 0; x < imageWidth; ++x) place(out[x], layout(x, y, 0), samples[x], histogram);
        writeRow(plane, y, out);
        helper.NextStep();
    }
    FinishStatistics(imageWidth * imageHeight);
}

void RafFileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    readMosaic<SensorColor>(plane, progress);
}

void RafFileStruct::ReadFujiImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    readMosaic<SensorColor2>(plane, progress);
}

void RafFileStruct::ReadFujiImage6x6(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    readMosaic<SensorColor6x6>(plane, progress);
}

void RafFileStruct::ReadFujiImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace RafReadLocal;
    checkReadable();
    newPlane(plane, imageWidth, imageHeight);
    const SensorColor2 layout(CFAPattern);
    ResetHistograms();
    RawOrder order(*this, rawByteOrder);
    ProgressHelper helper(progress);
    helper.setEstimate(int(imageHeight));
    std::vector<unsigned short> raw(ImageWidth);
    std::vector<Pixel> out(imageWidth);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    for (uint32_t i = 0; i < MarginTop; ++i) ReadWholeRawRow(raw.data());
    for (uint32_t y = 0; y < imageHeight; ++y) {
        for (uint32_t phase = 0; phase < 2; ++phase) {
            ReadWholeRawRow(raw.data());
            const unsigned short* samples = raw.data() + MarginLeft;
            for (uint32_t x = phase, k = 0; x < imageWidth; x += 2, ++k)
                place(out[x], layout(x, y, 0), samples[k], histogram);
        }
        writeRow(plane, y, out);
        helper.NextStep();
    }
    FinishStatistics(imageWidth * imageHeight);
}

void RafFileStruct::ReadFujiImageEXR(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace RafReadLocal;
    checkReadable();
    newPlane(plane, imageWidth, imageHeight);
    const SensorColorEXR layout(CFAPattern);
    ResetHistograms();
    RawOrder order(*this, rawByteOrder);
    ProgressHelper helper(progress);
    helper.setEstimate(int(2 * imageHeight));
    std::vector<unsigned short> raw(ImageWidth);
    std::vector<Pixel> out(imageWidth);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    const DataStorage::PixelFormat format = rowFormat();
    for (uint32_t pass = 0; pass < 2; ++pass) {
        const uint32_t start = packedOrder ? 1 - pass : pass;
        for (uint32_t i = 0; i < MarginTop; ++i) ReadWholeRawRow(raw.data());
        for (uint32_t y = 0; y < imageHeight; ++y) {
            ReadWholeRawRow(raw.data());
            const Detail::RectT<int> rect(0, int(y), int(imageWidth), int(y) + 1);
            // The other pass's columns of this row stay.
            DataStorage::getData(plane, rect, out.data(), unsigned(out.size() * sizeof(Pixel)), format);
            const unsigned short* samples = raw.data() + MarginLeft;
            for (uint32_t x = start, k = 0; x < imageWidth; x += 2, ++k)
                place(out[x], layout(x, y, 0), samples[k], histogram);
            writeRow(plane, y, out);
            helper.NextStep();
        }
        // The rows below complete the frame, so that the next pass starts at the second one (after
        // the last pass nothing needs them).
        if (pass == 0)
            for (uint32_t i = 0; i < MarginBottom; ++i) ReadWholeRawRow(raw.data());
    }
    FinishStatistics(2 * imageWidth * imageHeight);
}

void RafFileStruct::ReadRawImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    if (superCcdLayout) {
        if (interleavedRows) ReadFujiImage(plane, progress);
        else ReadFujiImage2(plane, progress);
    } else if (MosaicEXR) {
        ReadFujiImageEXR(plane, progress);
    } else if (Mosaic6x6) {
        ReadFujiImage6x6(plane, progress);
    } else {
        // The pattern was moved by the margins when the metadata were read; the plain mosaic
        // reads it as it stands.
        ReadImage(plane, progress);
    }
}

// ---- demosaicing ---------------------------------------------------------------------------

void RafFileStruct::DeMosaicImage(DataStorage::PixelPlane& plane, ProgressHelper& helper,
                                  DataStorage::ProgressData* progress)
{
    if (superCcdLayout) {
        helper.setComplexity(0.24);
        FujiDeMosaic(plane, CFAPattern, progress);
        helper.setComplexity(0.23);
        Turn45(plane, progress);
        if (s2ProLayout) Rotate(plane, 6);
    } else if (MosaicEXR) {
        helper.setComplexity(0.24);
        FujiDeMosaicEXR(plane, CFAPattern, progress);
        helper.setComplexity(0.23);
        Turn45(plane, progress);
    } else if (Mosaic6x6) {
        helper.setComplexity(0.47);
        FujiDeMosaic6x6(plane, CFAPattern, progress);
    } else {
        helper.setComplexity(0.47);
        DeMosaic(plane, CFAPattern, progress);
    }
}

}  // namespace Nemro::Document::FileFormat
