/*
 * Builds and edits a model of a pixel plane as a map from channel id to DenseChannel, and compares
 * a real plane with it. fromPlane copies channels into the map, addChannel and resize then change
 * the model, and samePixels checks size, channel presence and samples in that order, stopping at
 * the first difference.
 */
#include "support/DensePlane.h"

namespace Nemro::TestSupport {

using DataStorage::Channel;
using DataStorage::PixelPlane;

DensePlane DensePlane::fromPlane(const PixelPlane& plane)
{
    DensePlane out(plane.size());
    for (int id = 1; id < DataStorage::ChannelIdCount; ++id)
        if (const DataStorage::DataChannel* c = plane.channelReadOnly(Channel(id)))
            out.m_channels[id] = DenseChannel::fromChannel(*c);
    return out;
}

void DensePlane::addChannel(int id, int type)
{
    auto it = m_channels.find(id);
    // A channel that already has the requested type is left untouched, samples included.
    if (it == m_channels.end()) m_channels[id] = DenseChannel(m_size, type);
    else if (it->second.type() != type) it->second = it->second.converted(type);
}

void DensePlane::resize(const ISize& size, bool keep)
{
    m_size = size;
    for (auto& [id, c] : m_channels)
        if (c.size() != size) c.resize(size, keep);
}

::testing::AssertionResult samePixels(const PixelPlane& plane, const DensePlane& model)
{
    if (plane.size() != model.size())
        return ::testing::AssertionFailure() << "plane size " << plane.width() << "x" << plane.height() << ", model "
                                             << model.size().width << "x" << model.size().height;
    for (int id = 0; id < DataStorage::ChannelIdCount; ++id) {
        const DataStorage::DataChannel* c = plane.channelReadOnly(Channel(id));
        // Once this passes, the channel is in both or in neither, so after the null check
        // model.channel(id) cannot throw.
        if (bool(c) != model.has(id))
            return ::testing::AssertionFailure() << "channel " << id << (c ? " present" : " absent") << " in the plane";
        if (!c) continue;
        ::testing::AssertionResult r = sameSamples(*c, model.channel(id));
        if (!r) return ::testing::AssertionFailure() << "channel " << id << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Nemro::TestSupport
