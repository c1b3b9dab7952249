// Dense reference model of a pixel plane: one DenseChannel per channel id and one size.
#pragma once

#include <map>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelPlane.h"
#include "support/DenseChannel.h"

namespace Nemro::TestSupport {

class DensePlane {
public:
    DensePlane() = default;
    explicit DensePlane(const ISize& size) : m_size(size) {}
    // The samples of every channel of a plane.
    static DensePlane fromPlane(const DataStorage::PixelPlane& plane);

    const ISize& size() const { return m_size; }
    bool has(int id) const { return m_channels.count(id) != 0; }
    DenseChannel& channel(int id) { return m_channels.at(id); }
    const DenseChannel& channel(int id) const { return m_channels.at(id); }
    const std::map<int, DenseChannel>& channels() const { return m_channels; }

    // A zero channel when absent; a converted one when present with another type.
    void addChannel(int id, int type);
    void setChannel(int id, const DenseChannel& c) { m_channels[id] = c; }
    void dropChannel(int id) { m_channels.erase(id); }
    void resize(const ISize& size, bool keep);

private:
    ISize m_size;
    std::map<int, DenseChannel> m_channels;
};

// Same size, same channel ids and, channel by channel, the same samples.
::testing::AssertionResult samePixels(const DataStorage::PixelPlane& plane, const DensePlane& model);

}  // namespace Nemro::TestSupport
