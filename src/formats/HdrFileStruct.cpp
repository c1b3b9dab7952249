/*
 * Decodes Radiance HDR pictures into upright float RGB planes with opaque alpha, and encodes
 * planes back into RGBE scanlines. Reading is a fixed sequence: ReadFileHeader,
 * ReadResolutionString, SetCodec, then ReadImage or ReadScaledImage, the later steps starting at
 * the device position the one before left and using the fields it set. Both image readers go
 * through readRows, which decodes row by row while gathering a histogram, stretches the result
 * between levels taken from it and then applies the orientation. SetProfile needs the header's
 * primaries. WriteImage writes scanlines alone and picks its own codec.
 */
#include "formats/HdrFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include <QIODevice>

#include "cmm/GammaTable.h"
#include "cmm/Profile.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "formats/base/ProgressHelper.h"
#include "formats/codecs/RgbeCodecs.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace HdrFileStructLocal {

// Rows of float RGB (no alpha) as the reader and writer move them.
DS::PixelFormat rgbFloat() { return DS::PixelFormat(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeFloat); }

// Turns a plane stored with an EXIF orientation code (2 to 8) upright; 5 to 8 exchange its sides.
void orient(DS::PixelPlane& plane, unsigned code)
{
    if (code < 2 || code > 8) return;
    const int w = plane.width(), h = plane.height();
    const bool transposes = code >= 5;
    const DS::PixelFormat format = plane.pixelFormat(DS::FilterAll);
    const int ps = format.pixelSize();
    DS::PixelPlane out(plane.channelSet(DS::FilterAll), plane.colorChannelType(),
                       transposes ? SizeT<int>(h, w) : SizeT<int>(w, h), plane.profile());
    const int ow = out.width(), oh = out.height();
    std::vector<unsigned char> in(size_t(std::max(w, h)) * size_t(ps)), row(size_t(ow) * size_t(ps));
    for (int oy = 0; oy < oh; ++oy) {
        bool reverse;
        if (transposes) {
            // Each output row is built from one stored column, read backwards when reverse is set.
            // With code 6, output row 0 is column 0 read from the bottom up, which makes a quarter
            // turn clockwise.
            const int x = code == 5 || code == 6 ? oy : w - 1 - oy;
            DS::getData(plane, RectT<int>(x, 0, x + 1, h), in.data(), unsigned(ps), format);
            reverse = code == 6 || code == 7;
        } else {
            const int y = code == 2 ? oy : h - 1 - oy;
            DS::getData(plane, RectT<int>(0, y, w, y + 1), in.data(), unsigned(in.size()), format);
            reverse = code == 2 || code == 3;
        }
        for (int ox = 0; ox < ow; ++ox) {
            const int from = reverse ? ow - 1 - ox : ox;
            std::copy_n(in.data() + size_t(from) * size_t(ps), size_t(ps), row.data() + size_t(ox) * size_t(ps));
        }
        DS::setData(out, RectT<int>(0, oy, ow, oy + 1), row.data(), unsigned(row.size()), format);
    }
    plane.swap(out);
}

// The row transfers carry RGB alone, so alpha has no values until this sets it to 1. A plane
// without an alpha channel is left as it is.
void fillAlpha(DS::PixelPlane& plane)
{
    const float one = 1.0f;
    if (DS::DataChannel* alpha = plane.channelWriteOnly(DS::Alpha)) alpha->fillRect(plane.bounds(), &one);
}

inline std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline float floatOf(std::uint32_t b)
{
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Decoded sample values and their counts, with the running sum of the values.
struct Histogram {
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    float sum = 0.0f;
    // XYZE values after the conversion are not on the RGBE grid; their keys keep 8 mantissa bits.
    std::uint32_t keyMask = 0xFFFFFFFFu;

    void add(float v)
    {
        // The count goes under the masked bits, but the sum takes the full value, so the mean does
        // not suffer from the coarser keys.
        ++counts[bitsOf(v) & keyMask];
        sum += v;
    }
};

// Finds the low, middle and high levels for Correction. Real is the precision of the mean and of
// the count test. Gives false, and leaves the three results alone, when there are no samples or
// fewer than two distinct values.
template <typename Real>
bool levels(const Histogram& histogram, unsigned long long n, float& low, float& middle, float& high)
{
    if (histogram.counts.size() < 2 || n == 0) return false;
    std::vector<std::pair<float, std::uint32_t>> sorted;
    sorted.reserve(histogram.counts.size());
    for (const auto& [bits, count] : histogram.counts) sorted.emplace_back(floatOf(bits), count);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Real mean = Real(histogram.sum) / Real(n);
    const Real N = Real(n);
    low = sorted.front().first;
    unsigned long long acc = 0;
    // Walks up from the darkest value and stops at the one where the running count reaches 1/128
    // of all samples: with 1280 samples, at the value holding the tenth. A few dark outliers thus
    // do not set the level. If the mean is reached first, the walk ends there. The loop for high
    // mirrors this from the brightest value down.
    for (const auto& [v, count] : sorted) {
        if (Real(v) >= mean) {
            low = v;
            break;
        }
        acc += count;
        if (std::trunc(Real(acc) * Real(128) / N) != Real(0)) {
            low = v;
            break;
        }
    }
    high = sorted.back().first;
    acc = 0;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const float v = it->first;
        if (Real(v) <= mean) {
            high = v;
            break;
        }
        acc += it->second;
        if (std::trunc(Real(acc) * Real(128) / N) != Real(0)) {
            high = v;
            break;
        }
    }
    // Middle is the average of the samples from low to high, both included, so the outliers cut
    // off at either end do not pull on it. The plain mean stands in when that range holds no
    // sample.
    float weighted = 0.0f, counted = 0.0f;
    for (const auto& [v, count] : sorted)
        if (v >= low && v <= high) {
            weighted += v * float(count);
            counted += float(count);
        }
    middle = counted > 0.0f ? weighted / counted : float(mean);
    return true;
}

}  // namespace HdrFileStructLocal

// ---- the tone curve

void HdrCorrection<-3>::process(void* result, const void* a1, const SizeT<int>& size, int) const
{
    // Rows of a block lie 64 values apart even when the block is narrower. Correction passes the
    // same channel as source and target; each value is read before its own place is written.
    float* out = static_cast<float*>(result);
    const float* in = static_cast<const float*>(a1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            float t = in[y * 64 + x] - low;
            // The negated comparison also catches NaN, which becomes 0.
            if (!(t >= 0.0f)) t = 0.0f;
            t /= range;
            if (!(t <= 1.0f)) t = 1.0f;
            out[y * 64 + x] = std::pow(t, gamma);
        }
}

void HdrFileStruct::Correction(DS::PixelPlane& plane, float low, float middle, float high)
{
    const float range = high - low;
    // Levels that coincide or cross leave nothing to stretch: the image keeps its values.
    if (!(range > 0.0f)) return;
    const float d = middle - low;
    // The exponent sends middle to one half: with low 0, middle 0.25 and high 1 it is log 2 / log
    // 4 = 0.5, and 0.25 to the power 0.5 is 0.5. A middle on or outside the ends has no such
    // exponent, so gamma 1 then gives a straight line.
    const float gamma = d > 0.0f && d < range ? std::log(2.0f) / std::log(range / d) : 1.0f;
    const SmartPtr<HdrCorrection<-3>> op(new HdrCorrection<-3>(low, range, gamma));
    for (DS::Channel id : {DS::Red, DS::Green, DS::Blue}) {
        DS::DataChannel* channel = plane.channelReadWrite(id);
        if (!channel) continue;
        DS::DataProcessingResult result;
        result.channel = channel;
        result.region.Include(plane.bounds());
        DS::DataProcessingArgument argument;
        argument.channel = channel;
        DS::DataProcessing(*op, result, argument, nullptr);
    }
}

// ---- header

HdrFileStruct::HdrFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4D4D)
{
    // These defaults stand when the file has no usable PRIMARIES line. They match the numbers
    // SetProfile compares with, so such a file keeps the profile it was given.
    primaries.Red = CMM::sCIExyY(0.640f, 0.330f, 1.0f);
    primaries.Green = CMM::sCIExyY(0.290f, 0.600f, 1.0f);
    primaries.Blue = CMM::sCIExyY(0.150f, 0.060f, 1.0f);
    whitePoint = CMM::sCIExyY(0.333f, 0.333f, 1.0f);
    resolutionX = resolutionY = JpegFileStruct::ScreenResolution();
}

HdrFileStruct::~HdrFileStruct() = default;

QByteArray HdrFileStruct::ReadLine()
{
    QByteArray line;
    for (;;) {
        const unsigned char c = GetChar();
        if (c == '\n') return line;
        // Tested after the line break, so a line of exactly the maximum length still passes. The
        // limit ends the loop in data that hold no line break.
        if (line.size() >= kHdrMaxLineLength) throw FileFormatError(FormatText("Damaged file!"));
        line.append(char(c));
    }
}

void HdrFileStruct::ReadFileHeader(PContainerNode root)
{
    if (!Seek(11)) throw FileFormatError(FormatText("Read error!"));
    PContainerNode ifd0 = ChildContainer(root, "IFD0");
    for (;;) {
        const QByteArray line = ReadLine();
        // The empty line that ends the header has been consumed, so the next read starts at the
        // resolution line.
        if (line.isEmpty()) return;
        const int eq = line.indexOf('=');
        if (eq < 0) {
            ifd0.AddNode(PDataNode("Comment", line));
            continue;
        }
        const QByteArray name = line.left(eq);
        QByteArray rawValue = line.mid(eq + 1);
        const int zero = rawValue.indexOf('\0');
        if (zero >= 0) rawValue.truncate(zero);
        const QString value = QString::fromLatin1(rawValue);
        if (name == "FORMAT") {
            xyze = value == QLatin1String("32-bit_rle_xyze") ? 1 : 0;
            ifd0.AddNode(PDataNode("FORMAT", value));
        } else if (name == "EXPOSURE") {
            bool ok = false;
            exposure = value.trimmed().toDouble(&ok);
            if (!ok) exposure = 0.0;
            ifd0.AddNode(PDataNode("Exposure", exposure));
        } else if (name == "PRIMARIES") {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A line with fewer than eight numbers, or with one that does not parse, is ignored
            // whole: primaries and white point change together or not at all.
            if (parts.size() < 8) continue;
            float v[8];
            bool all = true;
            for (int i = 0; i < 8 && all; ++i) v[i] = parts[i].toFloat(&all);
            if (!all) continue;
            primaries.Red = CMM::sCIExyY(v[0], v[1], 1.0f);
            primaries.Green = CMM::sCIExyY(v[2], v[3], 1.0f);
            primaries.Blue = CMM::sCIExyY(v[4], v[5], 1.0f);
            whitePoint = CMM::sCIExyY(v[6], v[7], 1.0f);
            PDataNode node("Primaries");
            for (float f : v) node.AddValue(f);
            ifd0.AddNode(node);
        } else {
            ifd0.AddNode(PDataNode(name, value));
        }
    }
}

void HdrFileStruct::SetProfile(DS::ProfilePtr& profile) const
{
    const float got[8] = {primaries.Red.x,  primaries.Red.y,  primaries.Green.x, primaries.Green.y,
                          primaries.Blue.x, primaries.Blue.y, whitePoint.x,      whitePoint.y};
    const double standard[8] = {0.64, 0.33, 0.29, 0.60, 0.15, 0.06, 0.333, 0.333};
    bool same = true;
    for (int i = 0; i < 8; ++i) {
        // The difference is counted in whole thousandths, cut toward zero, and up to 2 is
        // accepted: 0.6425 for 0.64 gives 2.5, cut to 2, and passes; 0.6445 gives 4 and does not.
        // The negated test below makes NaN count as different.
        const double d = std::trunc((double(got[i]) - standard[i]) * 1000.0);
        if (!(std::fabs(d) <= 2.0)) same = false;
    }
    if (same) return;
    // The constants of the sRGB transfer curve, used for all three channels.
    const float params[5] = {2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f};
    CMM::cGammaTable curves[3];
    curves[0].Build(1024, 4, params);
    curves[1] = curves[0];
    curves[2] = curves[0];
    if (DS::ProfilePtr built = CMM::cProfile::CreateRGB(&whitePoint, &primaries, curves)) profile = built;
}

// Parses a line such as "-Y 768 +X 1024" into four tokens, here giving orientation 1, width 1024
// and height 768. A malformed line returns false, while a size out of range throws.
bool HdrFileStruct::ReadResolutionString()
{
    QByteArray tokens[4];
    for (int t = 0; t < 4; ++t) {
        for (;;) {
            const unsigned char c = GetChar();
            if (c == ' ') break;
            if (c == '\n') {
                if (t < 3) return false;
                break;
            }
            if (tokens[t].size() >= 32) return false;
            tokens[t].append(char(c));
        }
        if (tokens[t].isEmpty()) return false;
    }
    struct Axes {
        const char* first;
        const char* third;
        uint16_t code;
        bool xFirst;
    };
    // Scanlines along X (the first axis is X) hold columns: "+X" "+Y" is the turn that EXIF
    // calls 8 and "-X" "-Y" the one it calls 6.
    static const Axes table[] = {{"-Y", "+X", 1, false}, {"-Y", "-X", 2, false}, {"+Y", "-X", 3, false},
                                 {"+Y", "+X", 4, false}, {"+X", "-Y", 5, true},  {"+X", "+Y", 8, true},
                                 {"-X", "+Y", 7, true},  {"-X", "-Y", 6, true}};
    const Axes* found = nullptr;
    for (const Axes& a : table)
        if (tokens[0] == a.first && tokens[2] == a.third) found = &a;
    if (!found) return false;
    orientation = found->code;
    transposed = found->xFirst;
    bool ok = false;
    const long long first = tokens[1].toLongLong(&ok, 10);
    if (!ok) return false;
    const long long second = tokens[3].toLongLong(&ok, 10);
    if (!ok) return false;
    // Width is the extent along X whichever axis comes first: "+X 1024 +Y 768" also gives 1024 x
    // 768, but with code 8 and transposed set.
    const long long w = found->xFirst ? first : second;
    const long long h = found->xFirst ? second : first;
    // Both sides are held to 31 bits before they are multiplied, so the 64-bit product cannot
    // overflow.
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFFll || h > 0x7FFFFFFFll ||
        static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > kHdrMaxPixels)
        throw FileFormatError(FormatText("Damaged file!"));
    width = uint32_t(w);
    height = uint32_t(h);
    return true;
}

// Has to run when the device stands at the first scanline and the size is known: the choice rests
// on the number of bytes left and on the first four, which are peeked and not consumed.
void HdrFileStruct::SetCodec()
{
    const long long position = Position();
    const unsigned long long remaining = Size() > position ? static_cast<unsigned long long>(Size() - position) : 0;
    const unsigned long long length = ScanlineLength(), count = ScanlineCount();
    const unsigned long long flat = 4ull * length * count;
    unsigned char head[4] = {0, 0, 0, 0};
    const bool marked = Device() && Device()->peek(reinterpret_cast<char*>(head), 4) == 4 && head[0] == 2 && head[1] == 2;
    // A run-length scanline begins with 2, 2 and its own width, for widths 8 to 32767 only;
    // such a beginning wins even when the data happen to take exactly the flat size.
    const bool runLengthMark = marked && length >= 8 && length <= unsigned(Codecs::NewRleCodec::kMaxWidth) &&
                               ((unsigned(head[2]) << 8) | head[3]) == length;
    if (remaining == flat && !runLengthMark) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return;
    }
    const bool newStyle = marked;
    // The fewest bytes the scanlines can take: each run-length plane at least one repeat run
    // per 127 pixels; flat or old-style data four bytes a pixel.
    const unsigned long long least = newStyle ? count * (4 + 8 * ((length + 126) / 127)) : flat;
    // For run-length scanlines of 1024 pixels the minimum is 4 + 8 * 9 = 76 bytes each: a 4-byte
    // start, then nine runs of 2 bytes for each of four planes. Refusing shorter data here comes
    // before readRows allocates its planes.
    if (remaining < least) throw FileFormatError(FormatText("Read error!"));
    if (newStyle)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::OldRleCodec>(this));
}

// Picks the largest step of 8, 4, 2 and 1 that leaves at least one side at t or more; a smaller
// image gets 1. For 1024 x 768 and t = 256, step 8 gives 128 x 96, too small, and step 4 gives 256
// x 192, which is taken.
unsigned int HdrFileStruct::ReductionFor(unsigned int w, unsigned int h, unsigned int t)
{
    unsigned s = 8;
    if (w / 8 < t && h / 8 < t) s = 4;
    if (s == 4 && w / 4 < t && h / 4 < t) s = 2;
    if (s == 2 && w / 2 < t && h / 2 < t) s = 1;
    return s;
}

// ---- pixels

template <typename Real>
void HdrFileStruct::readRows(DS::PixelPlane& plane, DS::PixelPlane* reduced, unsigned int step, unsigned int factor,
                             DS::ProgressData* progress)
{
    // Sizes round up, as the first pixel and row of each group are kept: 1000 pixels with factor 3
    // give 334. A reduced plane needs factor 1, because its pixels are picked from row by their
    // index in the full scanline.
    const unsigned length = ScanlineLength(), count = ScanlineCount();
    const unsigned k = std::max(1u, factor);
    const unsigned outWidth = (length + k - 1) / k, outRows = (count + k - 1) / k;
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    {
        DS::PixelPlane fresh(channels, DS::TypeFloat, SizeT<int>(int(outWidth), int(outRows)));
        plane.swap(fresh);
    }
    const unsigned s = std::max(1u, step);
    if (reduced) {
        DS::PixelPlane fresh(channels, DS::TypeFloat,
                             SizeT<int>(int((length + s - 1) / s), int((count + s - 1) / s)));
        reduced->swap(fresh);
    }

    CMM::mat33real_t toRgb = CMM::mat33real_t::Identity();
    bool convert = false;
    if (xyze) {
        CMM::mat33real_t toXyz;
        // Prepares the way from XYZ to the RGB of the file's own primaries. If they give no matrix
        // that can be inverted, the values are taken as they are.
        convert = CMM::BuildRGB2XYZ_TransferMatrix(toXyz, whitePoint, primaries) && toXyz.InverseTo(toRgb);
    }

    ProgressHelper helper(progress);
    helper.setEstimate(int(outRows));
    const DS::PixelFormat format = HdrFileStructLocal::rgbFloat();
    std::vector<RGBEstruct<unsigned char>> line(size_t(length) + 1);
    std::vector<RGBstruct<float>> row(outWidth), small(reduced ? reduced->width() : 0);
    HdrFileStructLocal::Histogram histogram;
    if (convert) histogram.keyMask = 0xFFFF8000u;
    unsigned long long samples = 0;
    unsigned reducedRow = 0;
    const unsigned bytes = 4 * length;
    for (unsigned r = 0; r < outRows; ++r) {
        if (ReadDecoded(reinterpret_cast<unsigned char*>(line.data()), bytes) != int(bytes))
            throw FileFormatError(FormatText("Read error!"));
        for (unsigned x = 0; x < outWidth; ++x) {
            const RGBEstruct<unsigned char>& p = line[size_t(x) * k];
            RGBstruct<float>& out = row[x];
            if (p.e == 0) {
                out = {0.0f, 0.0f, 0.0f};
            } else {
                // 136 is the exponent bias 128 plus 8 for the byte scale, and the half puts the
                // value in the middle of its step: byte 127 with exponent 129 gives 127.5 / 128 =
                // 0.99609375.
                const float f = std::ldexp(1.0f, int(p.e) - 136);
                out = {(float(p.r) + 0.5f) * f, (float(p.g) + 0.5f) * f, (float(p.b) + 0.5f) * f};
                if (convert) {
                    const CMM::vec3real_t v = toRgb * CMM::vec3real_t{{out.R, out.G, out.B}};
                    out = {std::max(0.0f, v[0]), std::max(0.0f, v[1]), std::max(0.0f, v[2])};
                }
            }
            histogram.add(out.R);
            histogram.add(out.G);
            histogram.add(out.B);
        }
        samples += 3ull * outWidth;
        DS::setData(plane, RectT<int>(0, int(r), int(outWidth), int(r) + 1), row.data(),
                    unsigned(row.size() * sizeof(RGBstruct<float>)), format);
        if (reduced && r % s == 0) {
            for (size_t x = 0; x < small.size(); ++x) small[x] = row[x * s];
            DS::setData(*reduced, RectT<int>(0, int(reducedRow), int(small.size()), int(reducedRow) + 1),
                        small.data(), unsigned(small.size() * sizeof(RGBstruct<float>)), format);
            ++reducedRow;
        }
        // The scanlines between two kept ones still have to be decoded, since run-length data have
        // no fixed length. None are skipped after the last: of 10 scanlines with factor 4, rows 0,
        // 4 and 8 are kept and just one follows.
        if (k > 1 && r + 1 < outRows)
            for (unsigned skip = 1; skip < k; ++skip) ReadDecoded(reinterpret_cast<unsigned char*>(line.data()), bytes);
        helper.NextStep();
    }
    float low = 0, middle = 0, high = 0;
    if (HdrFileStructLocal::levels<Real>(histogram, samples, low, middle, high)) {
        // Both planes get the levels of the full plane, so the reduced one matches it in
        // brightness. An image of one single value has no levels and keeps it.
        Correction(plane, low, middle, high);
        if (reduced) Correction(*reduced, low, middle, high);
    }
    HdrFileStructLocal::orient(plane, orientation);
    HdrFileStructLocal::fillAlpha(plane);
    if (reduced) {
        HdrFileStructLocal::orient(*reduced, orientation);
        HdrFileStructLocal::fillAlpha(*reduced);
    }
}

void HdrFileStruct::ReadImage(DS::PixelPlane& plane, DS::PixelPlane& reduced, unsigned int thumbnailSize,
                              DS::ProgressData* progress)
{
    readRows<float>(plane, &reduced, ReductionFor(width, height, thumbnailSize), 1, progress);
}

void HdrFileStruct::ReadScaledImage(DS::PixelPlane& plane, unsigned int factor, DS::ProgressData* progress)
{
    // Levels are computed in double here and in float in ReadImage, and from the kept pixels
    // alone, so the two may differ slightly for the same picture.
    readRows<double>(plane, nullptr, 1, std::max(1u, factor), progress);
}

void HdrFileStruct::WriteImage(const DS::PixelPlane& plane, DS::ProgressData* progress)
{
    const int w = plane.width(), h = plane.height();
    // Run-length scanlines exist only for widths 8 to 32767; readers take other widths as flat
    // pixels, so those are written flat.
    if (w >= 8 && w <= Codecs::NewRleCodec::kMaxWidth)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    const DS::PixelFormat format = HdrFileStructLocal::rgbFloat();
    std::vector<RGBstruct<float>> row(size_t(std::max(0, w)));
    std::vector<RGBEstruct<unsigned char>> line(size_t(std::max(0, w)));
    ProgressHelper helper(progress);
    helper.setEstimate(h);
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), RGBstruct<float>{0.0f, 0.0f, 0.0f});
        DS::getData(plane, RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size() * sizeof(RGBstruct<float>)),
                    format);
        for (int x = 0; x < w; ++x) {
            float c[3] = {row[size_t(x)].R, row[size_t(x)].G, row[size_t(x)].B};
            for (float& v : c) {
                if (std::isnan(v)) v = 0.0f;
                else if (v > std::numeric_limits<float>::max()) v = std::numeric_limits<float>::max();
            }
            const float m = std::max({c[0], c[1], c[2]});
            RGBEstruct<unsigned char>& out = line[size_t(x)];
            // Values this small, and negative or zero ones, become four zero bytes, which the
            // reader takes as black.
            if (!(m > 1e-32f)) {
                out = {0, 0, 0, 0};
                continue;
            }
            int e = 0;
            const double mantissa = std::frexp(double(m), &e);
            // All three components share the scale of the largest. For 1.0, frexp gives 0.5 and
            // exponent 1, so the scale is 127.99995, the byte 127 and the stored exponent 129. The
            // factor just below 256 keeps the byte from reaching 256.
            const double scale = mantissa * 255.9999 / double(m);
            auto byte = [scale](float v) -> unsigned char { return v > 0.0f ? static_cast<unsigned char>(int(double(v) * scale)) : 0; };
            out = {byte(c[0]), byte(c[1]), byte(c[2]), static_cast<unsigned char>(e + 128)};
        }
        WriteEncoded(reinterpret_cast<const unsigned char*>(line.data()), unsigned(line.size() * 4));
        helper.NextStep();
    }
    // The codec was made for this write and is dropped after it, so a later read or write must set
    // its own.
    BaseReadWrite::SetCodec(nullptr);
}

}  // namespace Nemro::Document::FileFormat
