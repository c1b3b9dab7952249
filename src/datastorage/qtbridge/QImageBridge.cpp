/*
 * Moves pixels between the data storage types (channels, planes, pyramid levels) and QImage, and
 * makes thumbnails, area averages and cursors. Each storage-to-image function picks the QImage
 * format first, then looks for a row conversion between the source layout and that format, and
 * falls back to a plain getData copy when none fits. The thumbnail functions build on these: large
 * sources are first sampled down to twice the wanted size, turned into a 32-bit image and then
 * reduced by CheatScaled. The other direction builds a fresh plane or converts into the plane's
 * existing format.
 */
#include "datastorage/qtbridge/QImageBridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <QPixmap>
#include <QtGlobal>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/pixels/DataPalette.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/ScaleData.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope; moved into Nemro::DataStorage it would no longer link.
static void initCursorResources()
{
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // repeated cursor loads cost only a check.
    static const bool done = [] {
        Q_INIT_RESOURCE(cursors);
        return true;
    }();
    (void)done;
}

namespace Nemro::DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;

// Identity table, entry i being the opaque grey (i, i, i), so that an 8-bit sample stored as an
// index shows as its own brightness.
QVector<QRgb> greyRamp()
{
    QVector<QRgb> t(256);
    for (int i = 0; i < 256; ++i) t[i] = qRgba(i, i, i, 255);
    return t;
}

// The palette's entries in order, as many as an 8-bit index can reach; indices beyond the
// palette show opaque black. Without a palette: the grey ramp.
QVector<QRgb> paletteTable(const PalettePtr& palette)
{
    if (!palette) return greyRamp();
    // The table has all 256 entries whatever the palette's length, so every byte value finds a
    // colour. With 16 palette entries, indices 0 to 15 come from the palette and 16 to 255 stay
    // black.
    QVector<QRgb> t(256, 0xff000000u);
    const auto& e = palette->entries();
    for (size_t i = 0; i < std::min<size_t>(e.size(), 256); ++i) t[int(i)] = e[i];
    return t;
}

// The layout read into a 32-bit image when no colour conversion is available: the qrgba layout,
// or a grey sample repeated in blue, green and red when the source has grey but no RGB.
PixelFormat plainTarget(const PixelFormat& source)
{
    if (source.hasChannel(Gray) && !source.hasChannel(Red) && !source.hasChannel(Green) && !source.hasChannel(Blue)) {
        // Four one-byte entries keep the pixel as wide as a QRgb, with Alpha in the fourth place.
        // buildTables follows the last addChannel, once the layout is complete.
        PixelFormat f;
        f.addChannel(Gray, TypeUInt8);
        f.addChannel(Gray, TypeUInt8);
        f.addChannel(Gray, TypeUInt8);
        f.addChannel(Alpha, TypeUInt8);
        f.buildTables();
        return f;
    }
    return PixelFormat::qrgbaFormat();
}

PixelFormat oneChannel(Channel c) { return PixelFormat(ChannelSet{c}, TypeUInt8); }

// The 8-bit value of a sample (float and double: the rounded product, not limited).
inline int64_t eightBit(const unsigned char* p, int type)
{
    switch (type) {
    case TypeUInt8: return *p;
    case TypeUInt16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        // 65535 / 257 is exactly 255, so the full 16-bit range maps onto 0..255. The division
        // truncates: 257 gives 1, 256 gives 0.
        return v / 257;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, p, 4);
        const float r = v * 255.0f;
        // Written as a negated comparison so that NaN, which compares false, also ends here and
        // yields 0. The bound keeps the cast below within int64_t, where an out-of-range value
        // would be undefined behaviour.
        if (!(std::fabs(r) < 1e15f)) return 0;
        // Rounds halves away from zero, as the cast truncates: 0.5 gives 127.5, then 128. Values
        // outside 0..1 give results outside 0..255, which callers have to deal with.
        return int64_t(r >= 0 ? r + 0.5f : r - 0.5f);
    }
    default: {
        double v;
        std::memcpy(&v, p, 8);
        const double r = v * 255.0;
        if (!(std::fabs(r) < 1e15)) return 0;
        return int64_t(r >= 0 ? r + 0.5 : r - 0.5);
    }
    }
}

// Fits W x H into a square of side `size` keeping the aspect ratio; the longer side becomes
// `size`. 4000 x 1000 at size 100 has r = 4 and gives 100 x 25. The lower limit of 1 keeps very
// long shapes from vanishing: 1000 x 1 would otherwise round to a height of 0. H must not be 0.
SizeT<int> thumbnailSize(int W, int H, int size)
{
    const double r = double(W) / double(H);
    if (r >= 1.0) return SizeT<int>(size, std::max(1, int(std::lround(size / r))));
    return SizeT<int>(std::max(1, int(std::lround(size * r))), size);
}

QImage::Format trueColour(const PixelFormat& f) { return f.hasChannel(Alpha) ? QImage::Format_ARGB32 : QImage::Format_RGB32; }

// Reads `read(rect, buffer, stride, format)` through a conversion row by row into the image.
template <typename Read>
void readConverted(QImage& img, const PixelFormat& source, const sRowConversion& conv, Read&& read)
{
    // Holds one row in the source layout, so a conversion never needs a second copy of the whole
    // source. The image must have the conversion's output pixel size, because convert writes
    // directly into its scan line.
    std::vector<unsigned char> row(size_t(img.width()) * size_t(std::max(source.pixelSize(), 1)));
    for (int y = 0; y < img.height(); ++y) {
        read(RectT<int>(0, y, img.width(), y + 1), row.data(), unsigned(row.size()), source);
        conv.convert(row.data(), img.scanLine(y), img.width());
    }
}

}  // namespace

// =============================================================================================
// Channel and plane images

bool DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& colour, bool rgb32)
{
    // A missing or empty channel counts as success and gives a null image, whereas an unsupported
    // sample type returns false and leaves `out` as it was.
    if (!channel || channel->width() < 1 || channel->height() < 1) {
        out = QImage();
        return true;
    }
    if (!isStandardType(channel->type())) return false;
    QVector<QRgb> ramp(256);
    const int R = colour.red(), G = colour.green(), B = colour.blue();
    // Adding 127 before the division by 255 rounds to the nearest step. For R = 100 and i = 128
    // this is 12927 / 255 = 50. Entry 0 is black, entry 255 is the colour itself, and white gives
    // the plain grey ramp.
    for (int i = 0; i < 256; ++i) ramp[i] = qRgba((127 + i * R) / 255, (127 + i * G) / 255, (127 + i * B) / 255, 255);
    QImage img(channel->width(), channel->height(), rgb32 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    if (img.isNull()) return false;
    if (!rgb32) img.setColorTable(ramp);
    const int es = channel->elementSize(), type = channel->type();
    // One reader serves the whole loop and is moved from tile to tile by switchTo, with tiles
    // numbered row by row. A tile pointer is therefore fetched again after each switch.
    DataChannel::TileReadOnly reader(channel, -1);
    for (int ty = 0; ty < channel->tilesDown(); ++ty)
        for (int tx = 0; tx < channel->tilesAcross(); ++tx) {
            // Tiles at the right and bottom edge reach beyond the channel; the intersection with
            // the bounds keeps the loops from writing past the image's rows.
            const RectT<int> part =
                RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & channel->bounds();
            reader.switchTo(ty * channel->tilesAcross() + tx);
            const unsigned char* tile = reader.dataT<unsigned char>();
            if (!tile) continue;
            for (int y = part.top; y < part.bottom; ++y) {
                const unsigned char* in = tile + size_t(((y & 63) * kSide + (part.left & 63)) * es);
                if (rgb32) {
                    auto* o = reinterpret_cast<QRgb*>(img.scanLine(y)) + part.left;
                    // The limit to 0..255 keeps the lookup inside the 256 ramp entries, as a float
                    // sample of 1.2 yields 306.
                    for (int x = 0; x < part.width(); ++x)
                        o[x] = ramp[int(std::clamp<int64_t>(eightBit(in + size_t(x) * es, type), 0, 255))];
                } else {
                    uchar* o = img.scanLine(y) + part.left;
                    for (int x = 0; x < part.width(); ++x) o[x] = uchar(eightBit(in + size_t(x) * es, type) & 0xff);
                }
            }
        }
    out = img;
    return true;
}

// Chooses 8-bit output for indexed, grey and single-channel planes unless forceRgb is set, and
// 32-bit output for the rest. `source` describes what is read and is narrowed together with the
// format, so both must be settled before the conversion is looked up.
template <>
bool DataStorage2QImage<PixelPlane>(QImage& out, const PixelPlane& plane, bool forceRgb)
{
    if (plane.width() < 1 || plane.height() < 1) {
        out = QImage();
        return true;
    }
    PixelFormat source = plane.pixelFormat(3);
    QImage::Format format;
    if (plane.hasChannel(Indexed) && !forceRgb) {
        format = QImage::Format_Indexed8;
    } else if (plane.hasChannel(Gray) && !forceRgb) {
        if (plane.hasChannel(Alpha)) {
            // When the alpha passes isMonotone, it is taken out of the layout as well as out of
            // the format. The source then has a single entry, which the one-byte target below is
            // built from.
            if (plane.channelReadOnly(Alpha)->isMonotone(nullptr)) {
                source.removeChannel(Alpha);
                format = QImage::Format_Indexed8;
            } else {
                format = QImage::Format_ARGB32;
            }
        } else {
            format = QImage::Format_Indexed8;
        }
    } else if (source.count() == 1 && !forceRgb) {
        format = QImage::Format_Indexed8;
    } else {
        format = trueColour(source);
    }
    QImage img(plane.width(), plane.height(), format);
    if (img.isNull()) return true;
    // Pixels that the reads below do not write show as index 0 or as zero bytes instead of
    // uninitialised memory.
    img.fill(0);
    PixelFormat target;
    if (format == QImage::Format_Indexed8) {
        target = oneChannel(Channel(source.count() ? source.entry(0).channel : Gray));
        img.setColorTable(plane.hasChannel(Indexed) ? paletteTable(plane.palette()) : greyRamp());
    } else {
        target = PixelFormat::qrgbaFormat();
    }
    const sRowConversion conv = findRowConversion(source, plane.profile(), target, ProfilePtr(), -1, -1, 0x40);
    // The pixel size must match the image's: a conversion with wider output would run past the end
    // of each scan line.
    if (conv && conv.outputPixelSize == (format == QImage::Format_Indexed8 ? 1 : 4)) {
        readConverted(img, source, conv, [&](const RectT<int>& r, void* b, unsigned s, const PixelFormat& f) {
            getData(plane, r, b, s, f);
        });
    } else {
        // The stride is bytesPerLine and not the width, because QImage pads scan lines to
        // multiples of four bytes: an 8-bit image 5 pixels wide has 8 bytes per line.
        getData(plane, plane.bounds(), img.bits(), unsigned(img.bytesPerLine()),
                format == QImage::Format_Indexed8 ? target : plainTarget(source));
    }
    out = img;
    return true;
}

// Follows the plane version in outline, but reads the level through getData overloads that take
// the conversion or the palette directly, and so needs no row buffer here. Indexed data forced to
// 32 bits has a branch of its own, with colour first and alpha second.
template <>
bool DataStorage2QImage<PyramidLevel>(QImage& out, const PyramidLevel& level, bool forceTrueColor)
{
    if (level.width() < 1 || level.height() < 1) {
        out = QImage();
        return true;
    }
    PixelFormat source = level.pixelFormat(3);
    const bool hasAlpha = source.hasChannel(Alpha);
    QImage::Format format;
    if (source.hasChannel(Indexed)) {
        format = forceTrueColor ? trueColour(source) : QImage::Format_Indexed8;
    } else if (source.hasChannel(Gray)) {
        if (hasAlpha) {
            // A null alpha channel is treated like a varying one: the format stays ARGB32 and no
            // alpha is dropped.
            const DataChannel* a = level.channelReadOnly(level.bounds(), Alpha);
            if (a && a->isMonotone(level.bounds(), nullptr)) {
                if (forceTrueColor) {
                    format = QImage::Format_ARGB32;
                } else {
                    source.removeChannel(Alpha);
                    format = QImage::Format_Indexed8;
                }
            } else {
                format = QImage::Format_ARGB32;
            }
        } else {
            format = forceTrueColor ? QImage::Format_RGB32 : QImage::Format_Indexed8;
        }
    } else if (source.count() == 1) {
        format = !forceTrueColor ? QImage::Format_Indexed8
                                 : (source.entry(0).channel == Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } else {
        format = trueColour(source);
    }
    QImage img(level.width(), level.height(), format);
    if (img.isNull()) return true;
    img.fill(0);
    const RectT<int> all = level.bounds();
    if (format == QImage::Format_Indexed8) {
        const PixelFormat target = oneChannel(Channel(source.count() ? source.entry(0).channel : Gray));
        img.setColorTable(source.hasChannel(Indexed) ? paletteTable(level.palette()) : greyRamp());
        // Grey under another profile shows in the default grey profile; palette indices and
        // single channels without a colour space are copied as they are.
        const sRowConversion conv = source.hasChannel(Indexed)
                                        ? sRowConversion()
                                        : findRowConversion(source, level.profile(), target, ProfilePtr(), -1, -1, 0x40);
        // An empty conversion tests false, so indexed data takes the plain copy and its bytes
        // remain valid indices into the colour table set above.
        if (conv && conv.outputPixelSize == 1) getData(level, all, img.bits(), unsigned(img.bytesPerLine()), conv);
        else getData(level, all, img.bits(), unsigned(img.bytesPerLine()), target);
    } else if (source.hasChannel(Indexed)) {
        // Indexed data in 32-bit colour: through the palette (the grey ramp without one), then the
        // level's own alpha where it has one.
        if (level.palette()) {
            getData(level, all, img.bits(), unsigned(img.bytesPerLine()), *level.palette());
        } else {
            // Reading the index into all three colour bytes gives the same picture as the grey
            // ramp: index 40 becomes the grey (40, 40, 40).
            PixelFormat f;
            for (int i = 0; i < 3; ++i) f.addChannel(Indexed, TypeUInt8);
            f.addChannel(Alpha, TypeUInt8);
            f.buildTables();
            getData(level, all, img.bits(), unsigned(img.bytesPerLine()), f);
        }
        // The three ChannelNone entries hold the places of the colour bytes, so that Alpha falls
        // on the fourth byte of the pixel. This read has to come after the colour read, whose
        // pixels it completes.
        PixelFormat alphaOnly;
        for (int i = 0; i < 3; ++i) alphaOnly.addChannel(ChannelNone, TypeUInt8);
        alphaOnly.addChannel(Alpha, TypeUInt8);
        alphaOnly.buildTables();
        if (hasAlpha && format == QImage::Format_ARGB32) {
            getData(level, all, img.bits(), unsigned(img.bytesPerLine()), alphaOnly);
        } else {
            // Without alpha of its own the level must show opaque, whatever the colour read left
            // in the top byte: 0x00123456 becomes 0xff123456.
            for (int y = 0; y < img.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) row[x] |= 0xff000000u;
            }
        }
    } else {
        const PixelFormat target = PixelFormat::qrgbaFormat();
        const sRowConversion conv = findRowConversion(source, level.profile(), target, ProfilePtr(), -1, -1, 0x40);
        if (conv && conv.outputPixelSize == 4) getData(level, all, img.bits(), unsigned(img.bytesPerLine()), conv);
        else getData(level, all, img.bits(), unsigned(img.bytesPerLine()), plainTarget(source));
    }
    out = img;
    return true;
}

// =============================================================================================
// Thumbnails

bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int size)
{
    // A plane with one channel takes the channel version, where white as the colour leaves the
    // sample values unchanged as greys.
    const ChannelSet all = plane.channelSet(FilterAll);
    if (all.count() == 1) return ThumbnailToQImage(out, plane.channelReadOnly(all.front()), QColor(Qt::white), size);
    const int W = plane.width(), H = plane.height(), M = std::max(W, H);
    // Thumbnails are never enlarged: a source that already fits, or a size below 1, gives the
    // image at full size.
    if (M <= size || size < 1) return DataStorage2QImage(out, plane, true);
    const SizeT<int> t = thumbnailSize(W, H, size);
    QImage intermediate;
    // Up to a ratio of 2 the whole plane is converted, since the final reduction reads enough of
    // it. Above that, only a sampled plane is converted, which bounds the conversion by the
    // thumbnail's size: 4000 x 1000 at size 100 goes through 200 x 50 to 100 x 25.
    if (M <= 2 * size) {
        DataStorage2QImage(intermediate, plane, true);
    } else {
        // Each channel keeps its own sample type (a plane of mixed types has no common one).
        PixelPlane small(plane.pixelFormat(FilterAll), SizeT<int>(2 * t.width, 2 * t.height), plane.profile());
        // The channel pointers are collected before the pool starts, so each task works on a
        // destination channel of its own and none of them calls channelReadWrite on the shared
        // plane.
        std::vector<std::pair<DataChannel*, const DataChannel*>> pairs;
        for (Channel c : all)
            if (c < 17) pairs.emplace_back(small.channelReadWrite(c), plane.channelReadOnly(c));
        // Every channel's tiles in one call of the pool.
        gatherRanges(int(pairs.size()), [&](int i) {
            scaleData<ScaleNearest>(pairs[size_t(i)].first, pairs[size_t(i)].second,
                                    RectT<int>(0, 0, 2 * t.width, 2 * t.height), RectT<int>(0, 0, W, H));
        });
        DataStorage2QImage(intermediate, small, true);
    }
    out = CheatScaled_FitToSize(intermediate, size);
    return true;
}

namespace {

// Area averaging of 8-bit samples: target pixel x covers source [x sw / dw, (x + 1) sw / dw).
// Coverages are kept in exact integers (units of 1 / (dw) of a source pixel along x, 1 / dh
// along y), so the result does not drift over long rows.
void areaAverage8(const uchar* src, int sw, int sh, qsizetype srcStride, uchar* dst, int dw, int dh,
                  qsizetype dstStride)
{
    // Weights of the source columns for each target column: (index, weight in 1/dw units).
    struct Span {
        int first = 0;
        std::vector<int> weights;
    };
    // Splits s source samples over d targets. For s = 3 and d = 2, target 0 covers [0, 3) in half
    // samples and gets the weights 2, 1; target 1 starts at sample 1 with the weights 1, 2. The
    // weights of each target add up to s, also when enlarging.
    auto spans = [](int s, int d) {
        std::vector<Span> out;
        out.resize(static_cast<size_t>(d));
        for (int i = 0; i < d; ++i) {
            const int64_t a = int64_t(i) * s, b = int64_t(i + 1) * s;  // in units of 1/d source pixel
            Span& span = out[size_t(i)];
            span.first = int(a / d);
            for (int64_t k = a / d; k * d < b; ++k) {
                const int64_t lo = std::max(a, k * d), hi = std::min(b, (k + 1) * d);
                span.weights.push_back(int(hi - lo));
            }
        }
        return out;
    };
    const std::vector<Span> xs = spans(sw, dw), ys = spans(sh, dh);
    // Column weights add up to sw and row weights to sh, so their product is the total weight of
    // every target pixel, and one divisor serves them all.
    const double norm = double(sw) * double(sh);
    for (int y = 0; y < dh; ++y) {
        const Span& sy = ys[size_t(y)];
        uchar* out = dst + qsizetype(y) * dstStride;
        for (int x = 0; x < dw; ++x) {
            const Span& sx = xs[size_t(x)];
            double sum = 0;
            for (size_t j = 0; j < sy.weights.size(); ++j) {
                const uchar* row = src + qsizetype(sy.first + int(j)) * srcStride + sx.first;
                int64_t line = 0;
                for (size_t i = 0; i < sx.weights.size(); ++i) line += int64_t(row[i]) * sx.weights[i];
                sum += double(line) * sy.weights[j];
            }
            out[x] = uchar(std::clamp(int(std::lround(sum / norm)), 0, 255));
        }
    }
}

}  // namespace

// Averages at 8 bits: other sample types are converted first. An empty channel or size gives a
// null image.
QImage AreaAveragedChannel(const DataChannel& channel, const SizeT<int>& size)
{
    const int w = channel.width(), h = channel.height();
    if (w < 1 || h < 1 || size.width < 1 || size.height < 1) return QImage();
    const DataChannel eight = channel.type() == TypeUInt8 ? channel : DataChannel(channel, TypeUInt8);
    std::vector<uchar> samples(size_t(w) * size_t(h));
    // The samples are packed without padding, hence the source stride w in the averaging call,
    // while the output keeps QImage's padded stride.
    getData(eight, RectT<int>(0, 0, w, h), samples.data(), unsigned(w));
    QImage out(size.width, size.height, QImage::Format_Grayscale8);
    areaAverage8(samples.data(), w, h, w, out.bits(), size.width, size.height, out.bytesPerLine());
    return out;
}

// Same averaging for an image, which is brought to Grayscale8 first so that one byte is one
// sample.
QImage AreaAveragedGray(const QImage& gray, const SizeT<int>& size)
{
    if (gray.isNull() || size.width < 1 || size.height < 1) return QImage();
    const QImage source = gray.format() == QImage::Format_Grayscale8 ? gray : gray.convertToFormat(QImage::Format_Grayscale8);
    QImage out(size.width, size.height, QImage::Format_Grayscale8);
    areaAverage8(source.constBits(), source.width(), source.height(), source.bytesPerLine(), out.bits(), size.width,
                 size.height, out.bytesPerLine());
    return out;
}

bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& colour, int size)
{
    if (!channel) {
        out = QImage();
        return true;
    }
    const int W = channel->width(), H = channel->height(), M = std::max(W, H);
    if (M <= size || size < 1) return DataChannel2QImage(out, channel, colour, true);
    const SizeT<int> t = thumbnailSize(W, H, size);
    QImage intermediate;
    if (M <= 2 * size) {
        // The 32-bit form is requested because CheatScaled averages packed 32-bit pixels and would
        // have to convert an indexed image first.
        DataChannel2QImage(intermediate, channel, colour, true);
    } else {
        if (!isStandardType(channel->type())) return true;
        // The small channel takes over the sample type, as scaleData works between channels of the
        // same type; conversion to 8 bits happens afterwards, on far fewer samples.
        DataChannel small(SizeT<int>(2 * t.width, 2 * t.height), channel->type());
        scaleData<ScaleNearest>(&small, channel, small.bounds(), channel->bounds());
        DataChannel2QImage(intermediate, &small, colour, true);
    }
    out = CheatScaled_FitToSize(intermediate, size);
    return true;
}

// =============================================================================================
// Images into planes

template <>
bool QImage2DataStorage<PixelPlane>(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha)
{
    // `source` must describe the bytes of `img` at every point from here on, since both the
    // conversion and setData interpret the scan lines through it. Each branch below therefore
    // changes the two together.
    QImage img = image;
    PixelFormat source = PixelFormat::qrgbaFormat();
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32) {
        // read as they are
    } else if (img.format() == QImage::Format_Indexed8 && img.allGray()) {
        // Every table entry grey (not only the identity ramp).
        source = oneChannel(Gray);
        const QVector<QRgb> table = img.colorTable();
        bool identity = true;
        for (int i = 0; i < table.size() && identity; ++i)
            if (qRed(table[i]) != i) identity = false;
        if (!identity) {
            // The remapping writes into its own copy, so the caller's image keeps its pixels. With
            // the table {black, white}, a byte 1 becomes the sample 255.
            img = img.copy();
            // A byte beyond the table keeps its value, as under an identity table.
            for (int y = 0; y < img.height(); ++y) {
                uchar* row = img.scanLine(y);
                for (int x = 0; x < img.width(); ++x)
                    if (row[x] < table.size()) row[x] = uchar(qRed(table[row[x]]));
            }
        }
    } else {
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    const SizeT<int> size(img.width(), img.height());
    const RectT<int> all(0, 0, size.width, size.height);
    if (!keepFormat) {
        PixelFormat format = source;
        const bool addingAlpha = addAlpha && !source.hasChannel(Alpha);
        if (addingAlpha) format.addChannel(Alpha, TypeUInt8);
        // The new plane is filled completely before the swap puts it in place of the old content,
        // format and profile. A null image gives a plane of size 0 x 0.
        PixelPlane fresh(format, size, ProfilePtr());
        if (!img.isNull()) setData(fresh, all, img.constBits(), unsigned(img.bytesPerLine()), source);
        // setData supplies only the channels in `source`; the added alpha is not among them and is
        // set to opaque here.
        if (addingAlpha) {
            const uint8_t opaque = 255;
            fill(fresh, all, &opaque, oneChannel(Alpha));
        }
        plane.swap(fresh);
        return true;
    }
    // With keepFormat the plane's format and profile stay and the pixels are adapted to them, so
    // the conversion goes from the image's layout to the plane's.
    plane.resize(size, true);
    if (img.isNull()) return true;
    const PixelFormat target = plane.pixelFormat(3);
    const sRowConversion conv = findRowConversion(source, ProfilePtr(), target, plane.profile(), -1, -1, 0x40);
    // The row buffer is sized by the target's pixel size, so a conversion with any other output
    // size must not be used with it.
    if (conv && conv.outputPixelSize == target.pixelSize()) {
        std::vector<unsigned char> row(size_t(size.width) * size_t(std::max(target.pixelSize(), 1)));
        for (int y = 0; y < size.height; ++y) {
            conv.convert(img.constScanLine(y), row.data(), size.width);
            setData(plane, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()), target);
        }
    } else {
        setData(plane, all, img.constBits(), unsigned(img.bytesPerLine()), source);
    }
    return true;
}

// Works in place and leaves the colours alone when no 4-byte conversion is found, though the image
// may by then have changed to a 32-bit format.
void ConvertQImage_sRGBtoProfile(QImage& image, const ProfilePtr& profile)
{
    if (image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const PixelFormat f = PixelFormat::qrgbaFormat();
    const sRowConversion conv = findRowConversion(f, ProfilePtr(), f, profile, -1, -1, 0x40);
    if (!conv || conv.outputPixelSize != 4) return;
    // Input and output are the same scan line, which works out in size because both sides use the
    // same four-byte layout.
    for (int y = 0; y < image.height(); ++y) conv.convert(image.scanLine(y), image.scanLine(y), image.width());
}

// =============================================================================================
// Fast rescale

QImage CheatScaled(const QImage& image, int width, int height)
{
    QImage src = image;
    if (src.format() != QImage::Format_ARGB32 && src.format() != QImage::Format_RGB32)
        src = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int tw = std::max(1, width), th = std::max(1, height);
    const QImage::Format format = src.isNull() ? QImage::Format_RGB32 : src.format();
    QImage dst(tw, th, format);
    if (dst.isNull()) return dst;
    dst.fill(0);
    const int sw = src.width(), sh = src.height();
    if (sw < 1 || sh < 1) return dst;
    // Steps are source pixels per target pixel in 1/256 units. Each target averages two columns
    // and two rows, at a quarter and three quarters of its step. At 200 to 100 the step is 512 and
    // target 1 reads columns 640 >> 8 = 2 and 896 >> 8 = 3, an exact 2 x 2 box; at 8 to 1 it reads
    // only columns 2 and 6 of each eight.
    const int64_t stepX = (int64_t(sw) * 256) / tw, stepY = (int64_t(sh) * 256) / th;
    // Averages four bytes at once, rounding down: the shared bits plus half of the differing ones,
    // for 3 and 6 this is 2 + 2 = 4. The mask drops the bit that the shift moves into the
    // neighbouring byte, so no channel disturbs another.
    auto avg = [](uint32_t p, uint32_t q) { return (p & q) + (((p ^ q) >> 1) & 0x7f7f7f7fu); };
    for (int j = 0; j < th; ++j) {
        const int64_t y = stepY / 4 + int64_t(j) * stepY;
        const int y1 = int(std::min<int64_t>(y >> 8, sh - 1)), y2 = int(std::min<int64_t>((y + stepY / 2) >> 8, sh - 1));
        const auto* r1 = reinterpret_cast<const uint32_t*>(src.constScanLine(y1));
        const auto* r2 = reinterpret_cast<const uint32_t*>(src.constScanLine(y2));
        if (!r1 || !r2) break;
        auto* out = reinterpret_cast<uint32_t*>(dst.scanLine(j));
        for (int i = 0; i < tw; ++i) {
            const int64_t x = int64_t(i) * stepX;
            const int c1 = int(std::min<int64_t>((x + stepX / 4) >> 8, sw - 1));
            const int c2 = int(std::min<int64_t>((x + (3 * stepX) / 4) >> 8, sw - 1));
            out[i] = avg(avg(r1[c1], r1[c2]), avg(r2[c1], r2[c2]));
        }
    }
    return dst;
}

// Scales both sides by n / height. A width that rounds to 0 is raised to 1 by CheatScaled.
QImage CheatScaled_ToHeight(const QImage& image, int n)
{
    if (image.isNull() || image.height() < 1) return QImage();
    const double s = double(n) / image.height();
    return CheatScaled(image, int(std::lround(image.width() * s)), int(std::lround(image.height() * s)));
}

QImage CheatScaled_ToWidth(const QImage& image, int n)
{
    if (image.isNull() || image.width() < 1) return QImage();
    const double s = double(n) / image.width();
    return CheatScaled(image, int(std::lround(image.width() * s)), int(std::lround(image.height() * s)));
}

// Brings the longer side to n, enlarging smaller images too; square images go by their width.
QImage CheatScaled_FitToSize(const QImage& image, int n)
{
    if (std::max(image.width(), image.height()) == n) return image.copy();
    return image.height() > image.width() ? CheatScaled_ToHeight(image, n) : CheatScaled_ToWidth(image, n);
}

QCursor LoadResourceCursor(const char* name, int hotX, int hotY)
{
    initCursorResources();
    const QString n = QString::fromUtf8(name ? name : "");
    QPixmap pixmap(QStringLiteral(":/cursors/") + n);
    // The second path is tried only when the first yields no pixmap. If both fail, the error is
    // logged and the caller still gets a usable arrow cursor, for which the hot spot is ignored.
    if (pixmap.isNull()) pixmap.load(QStringLiteral(":/cursors/Resources/") + n);
    if (pixmap.isNull()) {
        qCritical("Resource %s not found (searched: :/cursors and :/cursors/Resources)\n", name ? name : "");
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

}  // namespace Nemro::DataStorage
