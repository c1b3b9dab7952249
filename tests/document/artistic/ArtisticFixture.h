// A small in-memory document with one artistic layer for the artistic brush tests: the layer's
// data holder, its offset and locks, an optional selection, and a transaction that keeps the
// holder as it was at the begin, so rollback restores it and commit counts one history step.
// Helpers read and write single samples of the paint buffers.
#pragma once

#include <cstring>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/artistic/ArtisticBrushTarget.h"

namespace Nemro::ArtisticTest {

using namespace Nemro::DataStorage;
using namespace Nemro::Document;
using namespace Nemro::Document::Tool;

// Tests set the public members directly and hand the object to the brush as both interfaces. The
// raster, mask and selection write accessors return null, so the artistic holder is the only pixel
// data that can be changed through it.
class FakeArtisticDocument : public BrushDocument, public ArtisticHolderSource {
public:
    ChannelSet working = ChannelSet::standardChannels(ColorSpaceRGB, true);
    SizeT<int> size{256, 256};
    unsigned layerId = 1;
    int locks = 0;
    PointT<int> offset;
    ArtisticLayer::HolderPtr holder;
    bool hasSelection = false;
    DataChannel selection;
    PointT<int> selectionOffset;

    bool open = false;
    int commits = 0;
    int rollbacks = 0;
    std::vector<tRegion<int>> invalidations;

    // The layer is smaller than the 256 x 256 document by default, so strokes can cross the
    // layer's edge and still be inside the document. Ownership of the raw holder passes to the
    // HolderPtr.
    explicit FakeArtisticDocument(SizeT<int> layerSize = {128, 128})
    {
        auto* h = new ArtisticLayer::sDataHolder;
        h->plane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, layerSize);
        holder = ArtisticLayer::HolderPtr(h);
    }

    ChannelSet workingChannels() const override { return working; }
    SizeT<int> documentSize() const override { return size; }
    ChannelSet documentChannels() const override { return ChannelSet::standardChannels(ColorSpaceRGB, true); }
    ProfilePtr documentProfile() const override { return ProfilePtr(); }
    unsigned activeLayer() const override { return layerId; }
    int totalLayerLocks(unsigned) const override { return locks; }
    PointT<int> layerOffset(unsigned) const override { return offset; }
    PointT<int> layerMaskOffset(unsigned) const override { return offset; }
    const PixelPlane* rasterLayerPlane(unsigned) const override { return nullptr; }
    const DataChannel* layerMask(unsigned) const override { return nullptr; }
    // Finds the bounding box of the non-zero samples by scanning the raster row by row, which
    // needs one byte per sample. Samples at (3, 4) and (5, 4) give the box (3, 4, 6, 5). The box
    // is in raster coordinates and selectionOffset is handed over separately.
    bool activeSelection(bool nonEmpty, SelectionInfo& out) const override
    {
        if (!hasSelection) return false;
        RectT<int> bounds;
        bool any = false;
        std::vector<uint8_t> row(size_t(selection.width()));
        for (int y = 0; y < selection.height(); ++y) {
            getData(selection, RectT<int>(0, y, selection.width(), y + 1), row.data(), unsigned(row.size()));
            for (int x = 0; x < selection.width(); ++x) {
                if (!row[size_t(x)]) continue;
                const RectT<int> p(x, y, x + 1, y + 1);
                // The first sample found replaces the box instead of being united with the default
                // one, which holds no sample yet.
                if (!any) bounds = p;
                else bounds |= p;
                any = true;
            }
        }
        // A selection without any set sample is refused only when the caller asks for a non-empty
        // one. Otherwise the call succeeds with default bounds.
        if (nonEmpty && !any) return false;
        out.id = 7;
        // Points at the member itself, so it is valid only as long as this document lives.
        out.raster = &selection;
        out.offset = selectionOffset;
        out.opacityBounds = bounds;
        return true;
    }
    bool lastPoint(float&, float&) const override { return false; }
    void setLastPoint(float, float) override {}
    bool inTransaction() const override { return open; }
    void beginTransaction(const QString&, const QString&, int) override
    {
        open = true;
        // Shares the holder instead of copying its pixels. Rollback therefore relies on
        // exclusiveData separating the two before anything is written. Only one state is kept, so
        // a second begin would replace it.
        m_saved = holder;
    }
    void commit() override
    {
        open = false;
        ++commits;
        m_saved.reset();
    }
    void rollback() override
    {
        open = false;
        ++rollbacks;
        // Needs a begin before it. After a commit or an earlier rollback m_saved is empty, and the
        // layer would lose its holder.
        holder = m_saved;
        m_saved.reset();
    }
    PixelPlane* rwRasterLayerPlane(unsigned) override { return nullptr; }
    DataChannel* rwLayerMask(unsigned) override { return nullptr; }
    DataChannel* rwSelectionRaster(unsigned) override { return nullptr; }
    void invalidateLayer(unsigned, const ChannelSet&, const tRegion<int>& region, bool) override
    {
        // Regions pile up over all transactions, and neither commit nor rollback clears them.
        invalidations.push_back(region);
    }
    void invalidateSelection(unsigned, const tRegion<int>&, bool) override {}

    ArtisticLayer::HolderPtr artisticHolder(unsigned id) const override
    {
        return id == layerId ? holder : ArtisticLayer::HolderPtr();
    }
    ArtisticLayer::sDataHolder* rwArtisticHolder(unsigned id) override
    {
        // Gives null outside a transaction and for any id but the active layer's, so a write
        // without a begin gets no data to work on.
        return open && id == layerId ? holder.exclusiveData() : nullptr;
    }

private:
    ArtisticLayer::HolderPtr m_saved;
};

// One RGBA pixel of an 8-bit plane, in R, G, B, A order.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline const PixelFormat& rgba8()
{
    // Naming the order explicitly keeps the helpers independent of the order in which the plane
    // stores its channels.
    static const PixelFormat f({int(Red), int(Green), int(Blue), int(Alpha)}, TypeUInt8);
    return f;
}

inline Rgba pixelAt(const PixelPlane& p, int x, int y)
{
    uint8_t b[4] = {};
    getData(p, RectT<int>(x, y, x + 1, y + 1), b, 4, rgba8());
    return {b[0], b[1], b[2], b[3]};
}

inline void setPixel(PixelPlane& p, int x, int y, Rgba v)
{
    // Values outside 0 to 255 wrap around: 256 becomes 0 and -1 becomes 255.
    const uint8_t b[4] = {uint8_t(v.r), uint8_t(v.g), uint8_t(v.b), uint8_t(v.a)};
    setData(p, RectT<int>(x, y, x + 1, y + 1), b, 4, rgba8());
}

inline void fillPlane(PixelPlane& p, Rgba v)
{
    // One tightly packed row of four bytes per pixel is built once and written to each line of the
    // plane.
    std::vector<uint8_t> row(size_t(p.width()) * 4);
    for (int x = 0; x < p.width(); ++x) {
        row[size_t(x) * 4] = uint8_t(v.r), row[size_t(x) * 4 + 1] = uint8_t(v.g);
        row[size_t(x) * 4 + 2] = uint8_t(v.b), row[size_t(x) * 4 + 3] = uint8_t(v.a);
    }
    for (int y = 0; y < p.height(); ++y) setData(p, RectT<int>(0, y, p.width(), y + 1), row.data(), unsigned(row.size()), rgba8());
}

// The channel must hold floats, as the relief of Paint does. The last argument of getData is the
// row length in bytes.
inline float reliefAt(const DataChannel& c, int x, int y)
{
    float v = 0;
    getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 4);
    return v;
}

inline void setRelief(DataChannel& c, int x, int y, float v) { setData(c, RectT<int>(x, y, x + 1, y + 1), &v, 4); }

inline int markAt(const DataChannel& c, int x, int y)
{
    uint8_t v = 0;
    getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

inline void setMark(DataChannel& c, int x, int y, int v)
{
    const uint8_t b = uint8_t(v);
    setData(c, RectT<int>(x, y, x + 1, y + 1), &b, 1);
}

// The value must point to one sample of the channel's own type, a float for the relief and a
// uint8_t for the mark. The void pointer lets a wrong type through unnoticed.
inline void fillChannel(DataChannel& c, const void* value) { c.fillRect(c.bounds(), value); }

// Stand-alone paint buffers of one size with a canvas over them (no document).
struct Paint {
    PixelPlane color;
    DataChannel relief;
    DataChannel mark;
    tRegion<int> changed;

    explicit Paint(SizeT<int> s)
        : color(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, s), relief(s, TypeFloat),
          mark(s, TypeUInt8)
    {
    }
    ArtisticCanvas canvas() { return canvas(RectT<int>(0, 0, color.width(), color.height())); }
    // The canvas holds plain pointers to this object's members, so the Paint must outlive it and
    // stay where it is. Canvases made from the same Paint add to the same changed region.
    ArtisticCanvas canvas(const RectT<int>& bounds)
    {
        ArtisticCanvas c;
        c.color = &color;
        c.relief = &relief;
        c.mark = &mark;
        c.editBounds = bounds;
        c.changed = &changed;
        return c;
    }
};

// Whether the buffers of `b` equal those of `a` moved by (dx, dy), over a's whole area.
inline bool sameShifted(const Paint& a, const Paint& b, int dx, int dy)
{
    // Samples of b outside the moved area are not looked at. With a of 64 x 64 moved by (3, 5), b
    // is read up to (66, 68) and so must be at least 67 x 69.
    for (int y = 0; y < a.color.height(); ++y)
        for (int x = 0; x < a.color.width(); ++x) {
            if (!(pixelAt(a.color, x, y) == pixelAt(b.color, x + dx, y + dy))) return false;
            // Compared without a tolerance: a moved stroke has to give exactly the same floats.
            if (reliefAt(a.relief, x, y) != reliefAt(b.relief, x + dx, y + dy)) return false;
            if (markAt(a.mark, x, y) != markAt(b.mark, x + dx, y + dy)) return false;
        }
    return true;
}

// Nodes made without the last argument share stroke number 1. Fields not set here keep the
// defaults of NodeInfo.
inline NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    return n;
}

}  // namespace Nemro::ArtisticTest
