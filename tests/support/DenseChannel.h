// Dense reference models of tiled pixel storage: a channel as one plain array of samples of
// any sample type, with the same operations in their simplest form, and comparisons against
// the tiled DataChannel. Sample conversion in the model follows the written rules one sample
// at a time (referenceConvert), independent of the library's conversion loops.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Geometry.h"

namespace Nemro::TestSupport {

// One sample of standard type `srcType` converted to `dstType` by the conversion rules (with
// saturation of out-of-range and NaN float samples); equal types (also opaque) copy the bytes.
// Returns false for a pair the rules do not support (nothing written).
bool referenceConvert(void* out, const void* in, int dstType, int srcType);

class DenseChannel {
public:
    DenseChannel() = default;
    // All zero.
    DenseChannel(const ISize& size, int type);
    // The samples of a tiled channel (read tile by tile through read accessors).
    static DenseChannel fromChannel(const DataStorage::DataChannel& channel);

    int type() const { return m_type; }
    int elementSize() const { return m_elementSize; }
    const ISize& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    IRect bounds() const { return IRect(0, 0, m_size.width, m_size.height); }

    unsigned char* at(int x, int y) { return m_data.data() + (int64_t(y) * m_size.width + x) * m_elementSize; }
    const unsigned char* at(int x, int y) const { return m_data.data() + (int64_t(y) * m_size.width + x) * m_elementSize; }
    template <typename T>
    T value(int x, int y) const { T v; std::memcpy(&v, at(x, y), sizeof(T)); return v; }

    // The operations of DataChannel in their plain form; everything is clipped to the
    // channel(s).
    void fill(const IRect& rect, const void* value);
    void copy(const DenseChannel& src, const IRect& srcRect, const IPoint& dstPoint);
    void setData(const IRect& rect, const void* buffer, unsigned rowStride);
    void getData(const IRect& rect, void* buffer, unsigned rowStride) const;
    // New area zero.
    void resize(const ISize& size, bool keep);
    // After DataChannel::resize with keep, the part of a kept edge tile that lay beyond the old
    // edge becomes visible; what it holds depends on the tile's history, so the model takes
    // those samples from the channel.
    void adoptRevealed(const DataStorage::DataChannel& channel, const ISize& oldSize);
    DenseChannel converted(int type) const;
    // Whether the clipped rectangle holds one value (false when it is empty after clipping).
    bool isMonotone(const IRect& rect, void* value) const;

    bool operator==(const DenseChannel& o) const
    {
        return m_type == o.m_type && m_size == o.m_size && m_data == o.m_data;
    }

private:
    int m_type = -1;
    int m_elementSize = 1;
    ISize m_size;
    std::vector<unsigned char> m_data;
};

// Same type, size and samples; on failure names the first differing sample.
::testing::AssertionResult sameSamples(const DataStorage::DataChannel& channel, const DenseChannel& model);

// Writes random samples into `rect` of both: integers over their whole range, floats in 0..1
// drawn from a few values often enough that flat areas occur; opaque bytes at random.
class Random;
void randomSamples(Random& rng, int type, void* out, int count);

}  // namespace Nemro::TestSupport
