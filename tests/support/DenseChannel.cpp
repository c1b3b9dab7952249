/*
 * Keeps a channel as one row-by-row byte array and repeats the tiled channel's operations on it
 * one sample at a time. A test applies the same step to both, then sameSamples flattens the tiled
 * channel through fromChannel and compares bytes. Samples that change type go through
 * referenceConvert, which copy and converted share. Rectangles are clipped to the channel first,
 * so parts outside are neither read nor written. After a resize that keeps samples, adoptRevealed
 * has to run before the comparison if an old edge lay inside a tile.
 */
#include "support/DenseChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/Random.h"

namespace Nemro::TestSupport {

using DataStorage::channelTypeSize;
using DataStorage::DataChannel;

namespace {

// The conversion constants as printed in the rules (each literal rounds to the nearest value
// of its precision).
constexpr float kA = 0.003921569f;
constexpr float kB = 1.5259022e-5f;
constexpr double kC = 0.00392156862745098;
constexpr double kD = 1.5259021896696422e-5;

template <typename F>
double roundAway(F x)
{
    // The half is added in the precision of F, and that sum may round before the cut. 2.5 gives 3
    // and -2.5 gives -3, but the float just below 0.5 gives 1, because its sum with 0.5 rounds up
    // to 1.0f.
    const F y = x < F(0) ? F(x - F(0.5)) : F(x + F(0.5));
    return std::trunc(double(y));
}

// NaN needs its own flag: std::max and std::min would both hand it through, and casting it to an
// integer is undefined. Infinities clamp to 0 or max like other out-of-range values.
double saturate(double v, double max, bool nan) { return nan ? 0.0 : std::min(std::max(v, 0.0), max); }

}  // namespace

bool referenceConvert(void* out, const void* in, int dt, int st)
{
    // Equal types leave here, so the switch below sees mixed standard pairs only. This is also the
    // one way an opaque type gets through.
    if (dt == st && channelTypeSize(dt) > 0) {
        std::memcpy(out, in, size_t(channelTypeSize(dt)));
        return true;
    }
    if (!DataStorage::isStandardType(dt) || !DataStorage::isStandardType(st)) return false;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    float f = 0;
    double d = 0;
    switch (st) {
    case -1: std::memcpy(&u8, in, 1); break;
    case -2: std::memcpy(&u16, in, 2); break;
    case -3: std::memcpy(&f, in, 4); break;
    case -4: std::memcpy(&d, in, 8); break;
    }
    // The type of the argument decides how many bytes are written, so the cast in each case below
    // must match the destination type.
    auto put = [out](auto v) { std::memcpy(out, &v, sizeof(v)); };
    switch (dt * 10 + st) {  // unique for the twelve mixed pairs
    // The sum is computed as int and cannot overflow 16 bits. 129 gives 256 / 257 = 0, 130 gives
    // 257 / 257 = 1, and 65535 gives 255.
    case -12: put(uint8_t((u16 + 127) / 257)); break;
    case -13: put(uint8_t(saturate(roundAway<float>(f * 255.0f), 255, std::isnan(f)))); break;
    case -14: put(uint8_t(saturate(roundAway<double>(d * 255.0), 255, std::isnan(d)))); break;
    // 255 becomes 65535 and 200 becomes 51400; the case above turns both back into the same 8-bit
    // value.
    case -21: put(uint16_t(u8 * 257)); break;
    case -23: put(uint16_t(saturate(roundAway<float>(f * 65535.0f), 65535, std::isnan(f)))); break;
    case -24: put(uint16_t(saturate(roundAway<double>(d * 65535.0), 65535, std::isnan(d)))); break;
    case -31: put(float(u8) * kA); break;
    case -32: put(float(u16) * kB); break;
    // Conversions between the two float types do not clamp, so values outside 0..1 and NaN stay as
    // they are.
    case -34: put(float(d)); break;
    case -41: put(double(u8) * kC); break;
    case -42: put(double(u16) * kD); break;
    case -43: put(double(f)); break;
    default: return false;
    }
    return true;
}

// Negative sizes count as 0 and give an empty array. The array length is computed from
// m_elementSize and m_size, so those members must stay declared before m_data.
DenseChannel::DenseChannel(const ISize& size, int type)
    : m_type(type), m_elementSize(channelTypeSize(type)), m_size(std::max(size.width, 0), std::max(size.height, 0)),
      m_data(size_t(m_size.width) * size_t(m_size.height) * size_t(m_elementSize), 0)
{
}

DenseChannel DenseChannel::fromChannel(const DataChannel& channel)
{
    DenseChannel out(channel.size(), channel.type());
    const int es = out.m_elementSize;
    DataChannel::TileReadOnly reader(&channel, -1);
    for (int n = 0; n < channel.tileCount(); ++n) {
        reader.switchTo(n);
        // Tiles at the right and bottom edge reach past the channel; the cut keeps at(x, y) inside
        // the dense array. Within a tile, rows are 64 samples apart: x = 70, y = 65 reads sample 6
        // + 1 * 64 = 70 of its tile.
        const IRect tr = channel.tileRect(n) & channel.bounds();
        for (int y = tr.top; y < tr.bottom; ++y)
            for (int x = tr.left; x < tr.right; ++x)
                std::memcpy(out.at(x, y), reader.dataT<unsigned char>() + ((x & 63) + (y & 63) * 64) * es, size_t(es));
    }
    return out;
}

void DenseChannel::fill(const IRect& rect, const void* value)
{
    const IRect c = rect & bounds();
    if (rect.isEmpty() || c.isEmpty()) return;
    std::vector<unsigned char> zero(size_t(m_elementSize), 0);
    // A null value fills with zero bytes.
    const void* v = value ? value : zero.data();
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) std::memcpy(at(x, y), v, size_t(m_elementSize));
}

void DenseChannel::copy(const DenseChannel& srcIn, const IRect& srcRect, const IPoint& dstPoint)
{
    // Copying within one channel reads from a snapshot; with overlapping rectangles, later reads
    // would otherwise see samples already overwritten.
    const DenseChannel snapshot = &srcIn == this ? srcIn : DenseChannel();
    const DenseChannel& src = &srcIn == this ? snapshot : srcIn;
    const IRect s = srcRect & src.bounds();
    if (srcRect.isEmpty() || s.isEmpty()) return;
    // The shift comes from the unclipped rectangle, so clipping the source does not move the
    // picture: with srcRect.left = -2 and dstPoint.x = 0, source column 0 lands in column 2. 64
    // bits keep the difference from overflowing.
    const int64_t dx = int64_t(dstPoint.x) - srcRect.left, dy = int64_t(dstPoint.y) - srcRect.top;
    for (int y = s.top; y < s.bottom; ++y) {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= m_size.height) continue;
        for (int x = s.left; x < s.right; ++x) {
            const int64_t tx = x + dx;
            if (tx < 0 || tx >= m_size.width) continue;
            // For a pair of types without a conversion nothing is written, and the destination
            // keeps its old samples.
            referenceConvert(at(int(tx), int(ty)), src.at(x, y), m_type, src.m_type);
        }
    }
}

void DenseChannel::setData(const IRect& rect, const void* buffer, unsigned rowStride)
{
    // The buffer describes the whole of rect, not the clipped part, and rowStride is in bytes.
    // With rect.left = -3, column 0 is read from the fourth sample of a buffer row.
    const IRect c = rect & bounds();
    if (rect.isEmpty() || c.isEmpty()) return;
    const auto* in = static_cast<const unsigned char*>(buffer);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            std::memcpy(at(x, y), in + int64_t(y - rect.top) * rowStride + int64_t(x - rect.left) * m_elementSize,
                        size_t(m_elementSize));
}

void DenseChannel::getData(const IRect& rect, void* buffer, unsigned rowStride) const
{
    // Buffer bytes for positions outside the channel are left untouched, so the caller has to
    // preset them if it reads them.
    const IRect c = rect & bounds();
    if (rect.isEmpty() || c.isEmpty()) return;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            std::memcpy(out + int64_t(y - rect.top) * rowStride + int64_t(x - rect.left) * m_elementSize, at(x, y),
                        size_t(m_elementSize));
}

void DenseChannel::resize(const ISize& size, bool keep)
{
    DenseChannel fresh(size, m_type);
    // Runs before the assignment, while bounds() still gives the old size; copy drops what no
    // longer fits.
    if (keep) fresh.copy(*this, bounds(), IPoint(0, 0));
    *this = std::move(fresh);
}

void DenseChannel::adoptRevealed(const DataChannel& ch, const ISize& oldSize)
{
    const IRect oldBounds(0, 0, oldSize.width, oldSize.height);
    // Counts the tile columns present both before and after the resize, a partly used one
    // included. An old width of 100 gives 163 / 64 = 2, so when growing to 200, columns 100 to 127
    // are taken from the channel and those from 128 on stay zero in the model.
    const int keptAcross = std::min((oldSize.width + 63) / 64, ch.tilesAcross());
    const int keptDown = std::min((oldSize.height + 63) / 64, ch.tilesDown());
    const DenseChannel actual = fromChannel(ch);
    for (int r = 0; r < keptDown; ++r)
        for (int c = 0; c < keptAcross; ++c) {
            const IRect t = IRect(c * 64, r * 64, c * 64 + 64, r * 64 + 64) & ch.bounds() & bounds();
            // Samples inside the old bounds are not taken over, so a later comparison still checks
            // that the resize kept them. Both sides must already have the new size and share one
            // type.
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x)
                    if (!oldBounds.contains(x, y)) std::memcpy(at(x, y), actual.at(x, y), size_t(m_elementSize));
        }
}

DenseChannel DenseChannel::converted(int type) const
{
    DenseChannel out(m_size, type);
    // An unsupported pair of types leaves the result all zero, as the return value is not looked
    // at.
    for (int y = 0; y < m_size.height; ++y)
        for (int x = 0; x < m_size.width; ++x) referenceConvert(out.at(x, y), at(x, y), type, m_type);
    return out;
}

bool DenseChannel::isMonotone(const IRect& rect, void* value) const
{
    const IRect c = rect & bounds();
    if (rect.isEmpty() || c.isEmpty()) return false;
    const unsigned char* ref = at(c.left, c.top);
    // Equality is by bytes: 0.0 and -0.0 count as different, while NaNs with the same bits count
    // as equal. value is written only on success and may be null.
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            if (std::memcmp(at(x, y), ref, size_t(m_elementSize)) != 0) return false;
    if (value) std::memcpy(value, ref, size_t(m_elementSize));
    return true;
}

::testing::AssertionResult sameSamples(const DataChannel& channel, const DenseChannel& model)
{
    // Type and size have to agree first, since the loop below uses the model's element size and
    // bounds for both sides.
    if (channel.type() != model.type())
        return ::testing::AssertionFailure() << "type " << channel.type() << ", model " << model.type();
    if (channel.size() != model.size())
        return ::testing::AssertionFailure() << "size " << channel.width() << "x" << channel.height() << ", model "
                                             << model.width() << "x" << model.height();
    const DenseChannel got = DenseChannel::fromChannel(channel);
    const int es = model.elementSize();
    for (int y = 0; y < model.height(); ++y)
        for (int x = 0; x < model.width(); ++x)
            if (std::memcmp(got.at(x, y), model.at(x, y), size_t(es)) != 0) {
                // Bytes are printed in memory order, so on a little-endian machine the float 1.0
                // reads 0000803f.
                auto hex = [es](const unsigned char* p) {
                    std::string s;
                    char b[4];
                    for (int i = 0; i < es; ++i) { std::snprintf(b, sizeof b, "%02x", p[i]); s += b; }
                    return s;
                };
                return ::testing::AssertionFailure() << "sample (" << x << ", " << y << ") is " << hex(got.at(x, y))
                                                     << ", model " << hex(model.at(x, y));
            }
    return ::testing::AssertionSuccess();
}

void randomSamples(Random& rng, int type, void* out, int count)
{
    auto* p = static_cast<unsigned char*>(out);
    const int es = channelTypeSize(type);
    for (int i = 0; i < count; ++i, p += es) {
        // Half of the samples come from two fixed values, about a quarter each, so equal
        // neighbours turn up often. The 16-bit value 51400 is 200 * 257, the counterpart of the
        // 8-bit 200.
        const bool common = rng.chance(0.5);
        switch (type) {
        case -1: { uint8_t v = uint8_t(common ? (rng.chance(0.5) ? 0 : 200) : rng.uniform(0, 255)); std::memcpy(p, &v, 1); break; }
        case -2: { uint16_t v = uint16_t(common ? (rng.chance(0.5) ? 0 : 51400) : rng.uniform(0, 65535)); std::memcpy(p, &v, 2); break; }
        case -3: { float v = common ? (rng.chance(0.5) ? 0.0f : 1.0f) : float(rng.uniformReal(0, 1)); std::memcpy(p, &v, 4); break; }
        case -4: { double v = common ? (rng.chance(0.5) ? 0.0 : 0.5) : rng.uniformReal(0, 1); std::memcpy(p, &v, 8); break; }
        default:
            // Opaque samples repeat one pattern in the common case, a first byte of 1 followed by
            // zeros.
            for (int b = 0; b < es; ++b) p[b] = uint8_t(common ? (b == 0 ? 1 : 0) : rng.uniform(0, 255));
        }
    }
}

}  // namespace Nemro::TestSupport
