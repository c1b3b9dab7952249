// A small in-memory document for brush tests: one raster layer (with an optional mask), an
// optional selection, the working channels, locks and a transaction that snapshots what a
// stroke may write, so rollback restores it and commit counts one history step.
#pragma once

#include <optional>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/brushes/BrushDocument.h"

namespace Nemro::BrushTest {

using namespace Nemro::DataStorage;
using namespace Nemro::Document::Tool;

// Tests set the public fields directly and the const getters report them as they stand. The
// pointers for writing are handed out only while `open` is true, so a stroke that writes outside a
// transaction gets null. beginTransaction copies the pixels and the last point, rollback copies
// them back, and commit simply keeps what was written.
class FakeBrushDocument : public BrushDocument {
public:
    // Entries are kept in call order for layer and selection alike, so a test can ask what was
    // announced last.
    struct Invalidation {
        unsigned id;
        bool selection;
        tRegion<int> region;
    };

    ChannelSet working;
    SizeT<int> size{256, 256};
    // Left empty, it makes documentChannels() fall back to the working set.
    ChannelSet docChannels;
    unsigned layerId = 1;
    bool layerIsRaster = true;
    int locks = 0;
    PointT<int> offset;
    PointT<int> maskOffset;
    PixelPlane layer;
    // Without a value, both the reading and the writing mask accessor return null.
    std::optional<DataChannel> mask;
    bool hasSelection = false;
    DataChannel selection;
    PointT<int> selectionOffset;
    bool selectionLocked = false;
    bool hasLast = false;
    float lastX = 0, lastY = 0;

    bool open = false;
    int commits = 0;
    int rollbacks = 0;
    int begins = 0;
    std::vector<Invalidation> invalidations;

    ChannelSet workingChannels() const override { return working; }
    SizeT<int> documentSize() const override { return size; }
    ChannelSet documentChannels() const override { return docChannels.isEmpty() ? working : docChannels; }
    ProfilePtr documentProfile() const override { return ProfilePtr(); }
    unsigned activeLayer() const override { return layerId; }
    int totalLayerLocks(unsigned) const override { return locks; }
    PointT<int> layerOffset(unsigned) const override { return offset; }
    PointT<int> layerMaskOffset(unsigned) const override { return maskOffset; }
    // Returns a pointer to the member itself, so later writes and a rollback show through it.
    const PixelPlane* rasterLayerPlane(unsigned id) const override
    {
        return id == layerId && layerIsRaster ? &layer : nullptr;
    }
    const DataChannel* layerMask(unsigned id) const override { return id == layerId && mask ? &*mask : nullptr; }
    // Finds the opacity bounds by reading the raster sample by sample. Rectangles exclude their
    // right and bottom edges: an area filled over (5, 6, 15, 20) gives exactly those bounds, in
    // the raster's own coordinates and without selectionOffset.
    bool activeSelection(bool nonEmpty, SelectionInfo& out) const override
    {
        if (!hasSelection) return false;
        RectT<int> bounds;
        bool any = false;
        for (int y = 0; y < selection.height(); ++y) {
            for (int x = 0; x < selection.width(); ++x) {
                uint8_t v = 0;
                getData(selection, RectT<int>(x, y, x + 1, y + 1), &v, 1);
                if (v) {
                    RectT<int> p(x, y, x + 1, y + 1);
                    // The first non-zero sample replaces the rectangle instead of joining it, so
                    // its initial value never enters the union.
                    if (!any) bounds = p;
                    else bounds |= p;
                    any = true;
                }
            }
        }
        // An all-zero raster is refused only if the caller insists on a non-empty selection;
        // otherwise the call succeeds with the bounds left at their default.
        if (nonEmpty && !any) return false;
        out.id = 7;
        out.raster = &selection;
        out.offset = selectionOffset;
        out.locked = selectionLocked;
        out.opacityBounds = bounds;
        return true;
    }
    bool lastPoint(float& x, float& y) const override
    {
        if (!hasLast) return false;
        x = lastX, y = lastY;
        return true;
    }
    void setLastPoint(float x, float y) override { hasLast = true, lastX = x, lastY = y; }
    bool inTransaction() const override { return open; }
    // Expects that no transaction is open: the snapshot is overwritten, so rollback returns to the
    // latest begin. The names are ignored.
    void beginTransaction(const QString&, const QString&, int) override
    {
        open = true;
        ++begins;
        m_saved = Saved{layer, mask, selection, hasLast, lastX, lastY};
    }
    void commit() override
    {
        open = false;
        ++commits;
    }
    // Restores pixels and last point but leaves the counters and recorded invalidations alone, so
    // tests can still see what happened before the rollback.
    void rollback() override
    {
        open = false;
        ++rollbacks;
        layer = m_saved.layer;
        mask = m_saved.mask;
        selection = m_saved.selection;
        hasLast = m_saved.hasLast, lastX = m_saved.x, lastY = m_saved.y;
    }
    PixelPlane* rwRasterLayerPlane(unsigned id) override { return open && id == layerId ? &layer : nullptr; }
    DataChannel* rwLayerMask(unsigned id) override { return open && id == layerId && mask ? &*mask : nullptr; }
    DataChannel* rwSelectionRaster(unsigned) override { return open && hasSelection ? &selection : nullptr; }
    void invalidateLayer(unsigned id, const ChannelSet&, const tRegion<int>& region, bool) override
    {
        invalidations.push_back({id, false, region});
    }
    void invalidateSelection(unsigned id, const tRegion<int>& region, bool) override
    {
        invalidations.push_back({id, true, region});
    }

private:
    // The last point belongs to the snapshot because a stroke moves it, and a cancelled stroke
    // must not become the start of the next shift line.
    struct Saved {
        PixelPlane layer;
        std::optional<DataChannel> mask;
        DataChannel selection;
        bool hasLast = false;
        float x = 0, y = 0;
    } m_saved;
};

// A plane whose samples are a fixed pattern of the position and channel.
inline PixelPlane patternPlane(const ChannelSet& channels, int type, SizeT<int> size)
{
    PixelPlane plane(channels, type, size);
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        DataChannel* c = plane.channelReadWrite(Channel(it.id()));
        const int es = c->elementSize();
        std::vector<unsigned char> row(size_t(size.width) * size_t(es));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // The remainder runs from 0 to 96, so v covers 0 to 1 inclusive. A remainder of 48
                // gives 0.5, stored as 128 in 8 bits and 32768 in 16 bits. One step in x moves the
                // remainder by 7, so neighbouring pixels differ and a misplaced copy shows up.
                const double v = double((x * 7 + y * 13 + it.id() * 31) % 97) / 96.0;
                unsigned char* p = row.data() + size_t(x) * size_t(es);
                if (type == TypeUInt8) *p = uint8_t(v * 255 + 0.5);
                else if (type == TypeUInt16) { uint16_t s = uint16_t(v * 65535 + 0.5); memcpy(p, &s, 2); }
                else { float s = float(v); memcpy(p, &s, 4); }
            }
            setData(*c, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()));
        }
    }
    return plane;
}

// Returns the stored number in the channel's own scale (0 to 255, 0 to 65535, or the float), not a
// normalised one. A double holds each of these exactly, so tests may compare with ==.
inline double sampleAt(const DataChannel& c, int x, int y)
{
    unsigned char b[8] = {};
    getData(c, RectT<int>(x, y, x + 1, y + 1), b, 8);
    if (c.type() == TypeUInt8) return b[0];
    if (c.type() == TypeUInt16) { uint16_t s; memcpy(&s, b, 2); return s; }
    float f; memcpy(&f, b, 4); return f;
}

// Takes v in the same scale as sampleAt. Integer types drop the fraction, so 12.9 is stored as 12,
// and nothing is clamped: v must already fit the type.
inline void setSampleAt(DataChannel& c, int x, int y, double v)
{
    unsigned char b[8] = {};
    if (c.type() == TypeUInt8) b[0] = uint8_t(v);
    else if (c.type() == TypeUInt16) { uint16_t s = uint16_t(v); memcpy(b, &s, 2); }
    else { float f = float(v); memcpy(b, &f, 4); }
    setData(c, RectT<int>(x, y, x + 1, y + 1), b, 8);
}

// Size and type are compared first, which keeps the reads of `b` inside its area and the raw
// values on one scale.
inline bool sameChannel(const DataChannel& a, const DataChannel& b)
{
    if (a.size() != b.size() || a.type() != b.type()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (sampleAt(a, x, y) != sampleAt(b, x, y)) return false;
    return true;
}

}  // namespace Nemro::BrushTest
