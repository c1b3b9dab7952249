// The colour adjustments of adjustment layers: levels, curves, invert, brightness/contrast,
// threshold, posterize, black and white and hue/saturation. Each is a document object with its
// parameters, the working format it asks the compositor for and its per-pixel kernels for
// 8-bit, 16-bit and float samples.
#pragma once

#include <array>

#include "datastorage/foundation/RefCounted.h"
#include "document/adjustments/LevelsCurves.h"
#include "document/layers/Adjustment.h"

namespace Nemro::Document {

class AdjustLayer;

// Registers the factory of every adjustment kind with the layer-creation command.
void RegisterAdjustments();

// The RGB working format: the standard Red, Green, Blue (plus Alpha when the set had it)
// unless the set already is RGB; the profile always becomes "*sRGB".
void MakeRGBWorkingFormat(DataStorage::ChannelSet& channels, DataStorage::ProfilePtr& profile);

class Adjustment_Levels : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Levels")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Levels")
public:
    // The tables of one render node, with the sample type and colour sense they were built
    // for: a set built for another type or for CMYK is never read as this one.
    class sPrecalcParams : public RefCounted<MultiThreadedLocks> {
    public:
        DataStorage::LevelsTables tables;
        int type = 0;
        bool cmyk = false;
    };

    Adjustment_Levels() = default;
    Adjustment_Levels(const Adjustment_Levels&) = default;
    Scriptable* Clone() const override { return new Adjustment_Levels(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 0; }
    bool IsEqualParameters(const Adjustment* other) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // True when the table set no longer matches the parameters (or type and colour sense).
    bool IsStale(const sPrecalcParams& cached, int type, bool cmyk) const;

    DataStorage::LevelsParams params;
};

class Adjustment_Curves : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Curves")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Curves")
public:
    class sPrecalcParams : public RefCounted<MultiThreadedLocks> {
    public:
        DataStorage::CurvesTables tables;
        int type = 0;
    };

    Adjustment_Curves() = default;
    Adjustment_Curves(const Adjustment_Curves&) = default;
    Scriptable* Clone() const override { return new Adjustment_Curves(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 1; }
    bool IsEqualParameters(const Adjustment* other) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    bool IsStale(const sPrecalcParams& cached, int type) const;

    DataStorage::CurvesParams params;
};

class Adjustment_Invert : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")
public:
    Adjustment_Invert() = default;
    Adjustment_Invert(const Adjustment_Invert&) = default;
    Scriptable* Clone() const override { return new Adjustment_Invert(*this); }
    int Type() const override { return 5; }
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
};

class Adjustment_BrightnessContrast : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Brigtness/Contrast")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BrightnessContrast")
public:
    Adjustment_BrightnessContrast() = default;
    Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast&) = default;
    Scriptable* Clone() const override { return new Adjustment_BrightnessContrast(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 2; }
    bool IsEqualParameters(const Adjustment* other) const override;
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                              DataStorage::ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // Gain and offset of the linear function for a sample type (offset in that type's units)
    // and colour space.
    static void GainOffset(double brightness, double contrast, int type, bool cmyk, float& gain, float& offset);

    double brightness = 0;
    double contrast = 0;
};

class Adjustment_Threshold : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Threshold")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Threshold")
public:
    Adjustment_Threshold() = default;
    Adjustment_Threshold(const Adjustment_Threshold&) = default;
    Scriptable* Clone() const override { return new Adjustment_Threshold(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 6; }
    bool IsEqualParameters(const Adjustment* other) const override;
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                              DataStorage::ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // The comparison value for a sample type: level x max / 100 in single precision, truncated
    // for integer types.
    static double ComparisonValue(int level, int type);

    int32_t level = 50;
};

class Adjustment_Posterize : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Posterize")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Posterize")
public:
    Adjustment_Posterize() = default;
    Adjustment_Posterize(const Adjustment_Posterize&) = default;
    Scriptable* Clone() const override { return new Adjustment_Posterize(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 7; }
    bool IsEqualParameters(const Adjustment* other) const override;
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                              DataStorage::ProfilePtr& profile) const override;
    int SourceReach() const override { return Passes(); }
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    // Stores the parameters as the adjustment uses them: a sample step of at least 1 and 0 to 8
    // simplification passes.
    void SetParams(int32_t sampleStep, int32_t passes);
    // The values in use (stored values from a file are limited the same way).
    int Step() const { return sampleStep < 1 ? 1 : sampleStep; }
    int Passes() const { return simplePasses < 0 ? 0 : (simplePasses > 8 ? 8 : simplePasses); }

    int32_t sampleStep = 32;
    int32_t simplePasses = 2;
};

class Adjustment_BlackAndWhite : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Black && White")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BlackAndWhite")
public:
    struct sParams {
        sParams();
        bool operator==(const sParams& o) const;
        bool operator!=(const sParams& o) const { return !(*this == o); }
        float grayMix[6];  // red, green, blue, cyan, magenta, yellow
        float tintHue;
        float tintSaturation;
        float coloration;
    };

    Adjustment_BlackAndWhite() = default;
    Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite&) = default;
    Scriptable* Clone() const override { return new Adjustment_BlackAndWhite(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 8; }
    bool IsEqualParameters(const Adjustment* other) const override;
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                              DataStorage::ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    sParams params;
};

class Adjustment_HueSaturation : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Hue/Saturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/HueSaturation")
public:
    struct sRange {
        float hue;         // radians
        float saturation;  // -1..1
        float lightness;   // -1..1
        float positions[4];
    };
    struct sParams {
        sParams();
        bool operator==(const sParams& o) const;
        bool operator!=(const sParams& o) const { return !(*this == o); }
        sRange ranges[7];
    };
    struct sDelta {
        float dHue = 0, dSaturation = 0, dLightness = 0;
    };
    // The table of hue bins built from a parameter set; kept in a render node's buffers.
    class sPrecalcParams : public RefCounted<MultiThreadedLocks> {
    public:
        sParams params;
        std::array<sDelta, 1025> deltas{};
    };

    Adjustment_HueSaturation() = default;
    Adjustment_HueSaturation(const Adjustment_HueSaturation&) = default;
    Scriptable* Clone() const override { return new Adjustment_HueSaturation(*this); }
    QWidget* MakePropertyUI(const void* layer) const override;
    int Type() const override { return 3; }
    bool IsEqualParameters(const Adjustment* other) const override;
    bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                              DataStorage::ProfilePtr& profile) const override;
    void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
               tBufferMgr<DataStorage::PixelPlane>& buffers) const override;

    sParams params;
};

// Rebuilds the table from the record's parameters.
void Create(Adjustment_HueSaturation::sPrecalcParams& table);

// Hue (radians 0..2pi), saturation and intensity of a float RGB pixel, and back, as the
// hue/saturation adjustment computes them.
void HueSaturationRGB2HSI(float r, float g, float b, float& h, float& s, float& i);
void HueSaturationHSI2RGB(float h, float s, float i, float& r, float& g, float& b);

}  // namespace Nemro::Document
