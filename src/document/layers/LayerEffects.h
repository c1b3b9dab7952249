// The layer effects drawn from a layer's coverage: the colour overlay (one flat colour over the
// layer), the drop shadow and outer glow below it (the coverage moved, softened, hardened and
// filled with a colour) and the inner shadow and inner glow inside it (the same from the inverse
// coverage).
#pragma once

#include <functional>

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/LayerEffect.h"

namespace Nemro::Document {

// The shadow's offset: the angle in single-precision radians, cosine and sine in double times
// the distance, each truncated toward zero (90 degrees, 10 pixels: (0, 9)).
Detail::PointT<int> EffectOffset(int angle, int distance);

// Hardening of a softened coverage over the rectangle of a float channel: a <= t stays, above
// it (a - t) / (1 - s) + t clamped to 0..1 (s = 1: fully opaque). Tiles of one value wholly
// inside the rectangle are mapped once.
void OuterChoke_PP(DataStorage::DataChannel& channel, const Detail::RectT<int>& rect, float s, float t);
// The same hardening of the inverse coverage 1 - a.
void InnerChoke_PP(DataStorage::DataChannel& channel, const Detail::RectT<int>& rect, float s, float t);

// `r` with every rectangle widened by `by` on all sides (nothing for by <= 0).
Detail::tRegion<int> GrowRegion(const Detail::tRegion<int>& r, int by);
// One pixel of `format` holding the colour in `profile`, with slack behind it.
std::vector<unsigned char> EffectColorPixel(const DataStorage::ColorExchange& color,
                                            const DataStorage::PixelFormat& format,
                                            const DataStorage::ProfilePtr& profile);
// Calls body(part, scratch) for every part of 0..count-1 on the worker pool (in order on this
// thread when the pool runs one thread). Each thread taking part gets a scratch manager that no
// other thread uses meanwhile: the first is `buffers` itself, the others live in `buffers` (the
// object "Part_bufs") and grow like it, so a repeated call allocates nothing. The parts must
// not depend on each other (distinct outputs; channels written by distinct tiles only).
void ForEachEffectPart(BufferMgr& buffers, int64_t count, const std::function<void(int64_t, BufferMgr&)>& body);
// The Gaussian of `sigma` (three extended boxes in exact integer sums, edges repeated) of the
// w x h float channel `src` from (0, 0), written into `dst` over `out`. Every result depends on
// its window alone, so a piece of an area blurs as the whole does, and the lines are split over
// the worker pool with the same result whatever the number of threads. Uses the array
// "Data_buf" of `buffers` and "Data_buf2" and "Float_buf" of each thread's scratch.
void BlurEffectCoverage(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, int w, int h,
                        float sigma, const Detail::RectT<int>& out, BufferMgr& buffers);
// How far such a blur of softness `size` (sigma size / 3) reads around a sample; 0 for size 0.
int EffectBlurReach(int size);

// A fresh combiner handle of mode Normal and opacity 1.
shared_ptr<LayerCombiner> NewEffectCombiner();
// A combiner of its own with the settings of `c` (null stays null).
shared_ptr<LayerCombiner> CopyEffectCombiner(const shared_ptr<LayerCombiner>& c);
// Mode and opacity equal; two null handles are equal.
bool SameEffectCombiner(const shared_ptr<LayerCombiner>& a, const shared_ptr<LayerCombiner>& b);

class ColorOverlay : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Color Overlay")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color = DataStorage::ColorExchange(QColor(Qt::red));

        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)), color(o.color) {}
        EffectParams& operator=(const EffectParams& o);
        // Settings compared, never the combiner's identity.
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
    };

    ColorOverlay() = default;
    ColorOverlay(const ColorOverlay& other) = default;

    Scriptable* Clone() const override { return new ColorOverlay(*this); }
    int Type() const override { return 1; }
    ePriority Priority() const override { return Above; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float) override {}
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
               DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

private:
    EffectParams m_params;
};

class DropShadow : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Drop Shadow")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color;  // opaque black
        int32_t distance = 10;             // 0..300
        int32_t angle = 45;                // degrees, 0 = +x, toward +y
        int32_t spread = 0;                // percent, 0..100
        int32_t size = 0;                  // 0..300; the blur's sigma is size / 3

        EffectParams() = default;
        EffectParams(const EffectParams& o)
            : combiner(CopyEffectCombiner(o.combiner)), color(o.color), distance(o.distance), angle(o.angle),
              spread(o.spread), size(o.size)
        {
        }
        EffectParams& operator=(const EffectParams& o);
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
    };

    DropShadow() = default;
    DropShadow(const DropShadow& other) = default;

    Scriptable* Clone() const override { return new DropShadow(*this); }
    int Type() const override { return 2; }
    ePriority Priority() const override { return Below; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Detail::RectT<int>& rect, const DataStorage::ChannelSet& channels,
                        DataStorage::ChannelsDirty& dirty) const override;
    Detail::RectT<int> ExpandSourceBounds(const Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
               DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

    // How far a blurred sample of softness `size` reads its neighbours (0 for no blur).
    static int Reach(int size);

private:
    EffectParams m_params;
};

class OuterGlow : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Outer Glow")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color = DataStorage::ColorExchange(QColor(Qt::red));
        int32_t spread = 50;  // percent, 0..100
        int32_t range = 0;    // kept and compared, not drawn
        int32_t size = 10;    // 1..300 once rescaled
        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)) { *this = o; }
        EffectParams& operator=(const EffectParams& o);
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
    };

    OuterGlow() = default;
    OuterGlow(const OuterGlow& other) = default;

    Scriptable* Clone() const override { return new OuterGlow(*this); }
    int Type() const override { return 5; }
    ePriority Priority() const override { return Below; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Detail::RectT<int>& rect, const DataStorage::ChannelSet& channels,
                        DataStorage::ChannelsDirty& dirty) const override;
    Detail::RectT<int> ExpandSourceBounds(const Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
               DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

private:
    EffectParams m_params;
};

class InnerShadow : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Inner Shadow")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color;
        int32_t distance = 10;  // 0..300
        int32_t angle = 45;     // degrees
        int32_t choke = 0;      // percent, 0..100
        int32_t size = 0;       // 0..300
        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)) { *this = o; }
        EffectParams& operator=(const EffectParams& o);
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
    };

    InnerShadow() = default;
    InnerShadow(const InnerShadow& other) = default;

    Scriptable* Clone() const override { return new InnerShadow(*this); }
    int Type() const override { return 3; }
    ePriority Priority() const override { return Above; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Detail::RectT<int>& rect, const DataStorage::ChannelSet& channels,
                        DataStorage::ChannelsDirty& dirty) const override;
    Detail::RectT<int> ExpandSourceBounds(const Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
               DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

private:
    EffectParams m_params;
};

class InnerGlow : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Inner Glow")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color = DataStorage::ColorExchange(QColor(Qt::red));
        int32_t choke = 50;  // percent, 0..100
        int32_t range = 0;   // kept and compared, not drawn
        int32_t size = 10;   // 1..300 once rescaled
        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)) { *this = o; }
        EffectParams& operator=(const EffectParams& o);
        // The same combiner object and equal settings (a copy, with a combiner of its own, is
        // not ==; SameSettings compares the combiners' mode and opacity instead).
        bool operator==(const EffectParams& o) const;
        bool SameSettings(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
    };

    InnerGlow() = default;
    InnerGlow(const InnerGlow& other) = default;

    Scriptable* Clone() const override { return new InnerGlow(*this); }
    int Type() const override { return 6; }
    ePriority Priority() const override { return Above; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    void EvalLayerDirty(const Detail::RectT<int>& rect, const DataStorage::ChannelSet& channels,
                        DataStorage::ChannelsDirty& dirty) const override;
    Detail::RectT<int> ExpandSourceBounds(const Detail::RectT<int>& rect, float scale) const override;
    void Apply(const DataStorage::ChannelsDirty& dirty, const DataStorage::DataChannel& alpha, float scale,
               DataStorage::PixelPlane& output, Detail::RectT<int>& bounds, const std::atomic<int>& stop,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    shared_ptr<LayerCombiner> Combiner() const override { return m_params.combiner; }
    shared_ptr<LayerCombiner>& rwCombiner() override { return m_params.combiner; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

private:
    EffectParams m_params;
};

}  // namespace Nemro::Document
