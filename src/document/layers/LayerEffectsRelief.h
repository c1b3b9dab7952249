// The relief and outline effects: the bevel and emboss family (a lit relief along the edge of the
// layer's coverage, from a signed distance to that edge), satin (the difference of two blurred
// copies of the coverage moved apart) and the colour stroke (a band of colour at the edge, with
// the combiner that lays it onto the layer and widens the layer's alpha).
#pragma once

#include "document/layers/LayerEffects.h"

namespace Nemro::Document {

struct ReliefRowKernels;

class BaseEmboss : public LayerEffect {
    Q_OBJECT
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange hlColor = DataStorage::ColorExchange(QColor(Qt::white));
        DataStorage::ColorExchange shColor;  // opaque black
        int32_t hlOpacity = 100;  // percent
        int32_t shOpacity = 100;  // percent
        int32_t size = 20;        // 1..200
        int32_t smooth = 5;       // 0..50
        int32_t angle = 45;       // degrees
        int32_t altitude = 50;    // degrees, 0..90
        int32_t depth = 50;       // 1..150
        int32_t border = 10;      // percent, 1..99
        int32_t position = 1;     // 0 bevel (inside), 1 emboss (centred), 2 deboss (outside)
        int32_t spare = 15;       // kept, compared and stored; not drawn

        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)) { *this = o; }
        EffectParams& operator=(const EffectParams& o);
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
        // Every number brought into the range the renderer handles (documents are not trusted).
        void Clamp();
    };

    BaseEmboss() = default;
    BaseEmboss(const BaseEmboss& other) = default;

    ePriority Priority() const override { return EmbossFamily; }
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
    // Writes the relief style of the class into `params.position`.
    virtual void InitStyle(EffectParams& params) const { (void)params; }

    const EffectParams& Params() const { return m_params; }
    EffectParams& rwParams() { return m_params; }

    // How far from a changed coverage sample the relief changes: the relief's reach, the two
    // gradient filters' half-widths and the softening blur's reach.
    static int Margin(const EffectParams& p);

protected:
    EffectParams m_params;
};

class Emboss : public BaseEmboss {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Emboss")
public:
    Emboss() { InitStyle(m_params); }
    Emboss(const Emboss& other) = default;
    Scriptable* Clone() const override { return new Emboss(*this); }
    int Type() const override { return 0; }
    void InitStyle(EffectParams& params) const override { params.position = 1; }
};

class Bevel : public BaseEmboss {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Bevel")
public:
    Bevel() { InitStyle(m_params); }
    Bevel(const Bevel& other) = default;
    Scriptable* Clone() const override { return new Bevel(*this); }
    int Type() const override { return 8; }
    void InitStyle(EffectParams& params) const override { params.position = 0; }
};

// Shown as "Deboss".
class Scarf : public BaseEmboss {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Scarf")
public:
    Scarf() { InitStyle(m_params); }
    Scarf(const Scarf& other) = default;
    Scriptable* Clone() const override { return new Scarf(*this); }
    int Type() const override { return 9; }
    void InitStyle(EffectParams& params) const override { params.position = 2; }
};

// The two gradient fields of the distance field `dist` (w x h, row-major) for smoothing s
// (2..15): gx and gy are written over `region` (buffer coordinates, inside the buffer), from a
// smoothing across the axis then a derivative-of-Gaussian along it, positions beyond the
// buffer clamped to its nearest row or column. Uses "Float_buf4" and "Float_buf5". `lanes`: the
// vector rows to take (the same bits), else SSE2's.
void MakeGradXY(int s, int w, int h, const float* dist, float* gx, float* gy, const Detail::RectT<int>& region,
                BufferMgr& buffers, const ReliefRowKernels* lanes = nullptr);

// The highlight and shadow intensity (0..V; integers truncated) of a relief sample of weight c
// from its gradient (gx, gy) for smoothing s, the light vector and the height factor kz; a
// gradient steeper than the surface allows has no normal and gives 0 and 0.
void ReliefShade(float gx, float gy, int s, const float light[3], float kz, float c, float V, bool integer, float& hv,
                 float& sv);

// The squared distance to the edge of a coverage (w x h, row-major, values as stored) for a
// threshold: mask 1 on the chosen side (coverage >= threshold, or < threshold with
// `outerSide`), 2 on that side's edge, 0 on the other side; beyond the buffer counts as the
// other side (the chosen side with `outerSide`). Every `dist` element starts at cutoff2; each
// edge sample lowers it around itself, within `reach`, to the squared distance to its
// sub-pixel edge point. False when stopped. `lanes`: the vector rows of the first passes (the
// same bits), else one sample at a time. `splatInRows`: each edge sample lowers the samples it
// reaches row by row, in lanes, stopping where the cutoff is reached (the same bits as column by
// column, one sample at a time); only then, `keep` (buffer coordinates) is the rectangle whose
// distances are wanted: the other samples are left at values no lower than their own.
bool EdgeDistanceField(const float* coverage, int w, int h, float threshold, bool outerSide, float cutoff2,
                       int reach, uint8_t* mask, float* dist, const std::atomic<int>& stop,
                       const ReliefRowKernels* lanes = nullptr, bool splatInRows = true,
                       const Detail::RectT<int>* keep = nullptr);

class Satin : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Satin")
public:
    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewEffectCombiner();
        DataStorage::ColorExchange color;  // opaque black
        int32_t distance = 10;             // 0..300
        int32_t angle = 45;                // degrees, any value
        int32_t size = 10;                 // 0..300; the blur's sigma is size / 3
        bool invert = false;

        EffectParams() = default;
        EffectParams(const EffectParams& o) : combiner(CopyEffectCombiner(o.combiner)) { *this = o; }
        EffectParams& operator=(const EffectParams& o);
        bool operator==(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
    };

    Satin() = default;
    Satin(const Satin& other) = default;

    Scriptable* Clone() const override { return new Satin(*this); }
    int Type() const override { return 4; }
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

class ColorStroke : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Color Stroke")
public:
    // Composites the stroke's colour at full strength, then sets the destination's alpha from
    // the coverage and the opacity: a' = m p + (1 - m) a.
    class StrokeCombiner : public LayerCombiner {
    public:
        StrokeCombiner() = default;
        StrokeCombiner(const StrokeCombiner& other) = default;
        explicit StrokeCombiner(const LayerCombiner& settings) : LayerCombiner(settings) {}
        Scriptable* Clone() const override { return new StrokeCombiner(*this); }
        void Apply(DataStorage::PixelPlane& destination, const Detail::tRegion<int>& region,
                   const DataStorage::PixelPlane& source, const Detail::PointT<int>& sourceOffset,
                   const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* coverage,
                   bool alphaAtSourceOffset) const override;
    };

    struct EffectParams {
        shared_ptr<LayerCombiner> combiner = NewStrokeCombiner();
        DataStorage::ColorExchange color;  // opaque black
        int32_t size = 10;                 // 1..200
        int32_t reserved = 100;            // percent; kept and compared, not drawn
        int32_t smooth = 0;                // 0..50
        int32_t border = 10;               // percent, 1..99
        int32_t position = 1;              // 0 Inner, 1 Center, 2 Outer

        EffectParams() = default;
        EffectParams(const EffectParams& o);
        EffectParams& operator=(const EffectParams& o);
        // The same combiner object and equal settings (a copy, with a combiner of its own, is
        // not ==; SameSettings compares the combiners' mode and opacity instead).
        bool operator==(const EffectParams& o) const;
        bool SameSettings(const EffectParams& o) const;
        bool operator!=(const EffectParams& o) const { return !(*this == o); }
        void Rescale(float factor);
        // size, smooth, border and position brought into range (documents are not trusted).
        void Clamp();
        // The stroke radius: size, or (size + 1) / 2 centred on the edge.
        float Radius() const;
        // How far the stroke reaches from the edge: the radius truncated plus smooth.
        int Reach() const;
    };
    static shared_ptr<LayerCombiner> NewStrokeCombiner();

    ColorStroke() = default;
    ColorStroke(const ColorStroke& other) = default;

    Scriptable* Clone() const override { return new ColorStroke(*this); }
    int Type() const override { return 7; }
    ePriority Priority() const override { return Above; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float factor) override { m_params.Rescale(factor); }
    bool IsChangedSourceAlpha() const override { return true; }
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

// The alpha step of the stroke combiner over a rectangle: a' = m k p + (1 - m k) a k, back in
// the samples' scale (integers truncated and limited, floats clamped to 0..1). A tile inside the
// rectangle whose alpha and coverage each hold one value stays a one-value tile.
void ColorStroke_PP(DataStorage::DataChannel& alpha, const DataStorage::DataChannel& coverage,
                    const Detail::RectT<int>& rect, float opacity);

}  // namespace Nemro::Document
