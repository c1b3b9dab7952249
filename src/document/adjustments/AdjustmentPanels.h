// The property panels of the adjustments. Every panel edits its adjustment layer live inside
// one workspace transaction: `start` opens it, every finished change writes the panel's values
// into the layer's adjustment (made private on the first change) and re-renders the layer, and
// `accept` commits when the user accepted a real change, else rolls back.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "datastorage/filters/Histogram.h"
#include "datastorage/pixels/ColorExchange.h"
#include "dataview/EyeDropperTool.h"
#include "dataview/ImageWindow.h"

#include "document/adjustments/Adjustments.h"
#include "document/adjustments/Presets.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace Nemro::GUI {
class Param;
class ParamDbl;
class GrayMixer;
class HueSaturationWidget;
class HueSaturationSlider;
class RangeGradientSlider;
class CurvesWidget;
class GradientWidget;
}  // namespace Nemro::GUI

namespace Nemro::Document {

class WorkSpace;
class PresetSelection;

// The protocol shared by the panels; each panel supplies its values through the hooks.
class AdjustmentPanel : public QWidget {
    Q_OBJECT
public:
    AdjustmentPanel(const AdjustLayer* layer, int kind);

Q_SIGNALS:
    void DefferedUpdate();

public Q_SLOTS:
    void retranslate();
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool accepted);

protected Q_SLOTS:
    void OnLayerInvalidate();
    void OnRestoreDefaults();

protected:
    // Builds the widgets (and with `wrap` the titled group with its "Defaults" button).
    virtual void SetupUI(bool wrap) = 0;
    virtual void Retranslate() = 0;
    // The layer's parameters into the panel's record.
    virtual void LoadFrom(const Adjustment& adjustment) = 0;
    // The panel's record compared with an adjustment's parameters, and written into it.
    virtual bool SameAs(const Adjustment& adjustment) const = 0;
    virtual void StoreInto(Adjustment& adjustment) const = 0;
    // The record shown in the widgets without reaching the change slots.
    virtual void ParamsToUI() = 0;
    // Sets the record to the defaults; false when it already held them.
    virtual bool ResetToDefaults() = 0;
    // After a change reached the document.
    virtual void AfterInvalidate() {}
    virtual void AfterStart() {}

    const Adjustment* layerAdjustment() const;

    WorkSpace* m_workspace = nullptr;
    const AdjustLayer* m_layer = nullptr;
    Adjustment* m_edited = nullptr;
    int m_kind = 0;
    bool m_started = false;
};

// The composite of what lies below an adjustment layer: the document rendered with the layer
// and everything above it hidden. With `bound` 0 at full size; otherwise at the coarsest level
// of the composite pyramid whose longer side still has at least `bound` pixels (the full size
// when no coarser level has). False when there is nothing to render.
bool CompositeBelow(WorkSpace* workspace, const AdjustLayer* layer, DataStorage::PixelPlane& plane, int bound = 0);

// The longer side of the composite the histograms of the panels are counted on.
constexpr int kHistogramSourceSize = 2048;

// The histograms of a panel, counted on a worker thread: the statistics are handed to the
// receiver on its own thread by a queued call. A count whose receiver (or this object) has gone
// by then hands over nothing.
class HistogramCount {
public:
    using Statistics = std::vector<DataStorage::HistogramData::Statistic>;

    HistogramCount() = default;
    ~HistogramCount();
    HistogramCount(const HistogramCount&) = delete;
    HistogramCount& operator=(const HistogramCount&) = delete;

    // Counts `channels` of `plane` (256 bins); `done` gets the statistics in the histogram's
    // order. A count still running is forgotten.
    void Start(QObject* receiver, const DataStorage::PixelPlane& plane, const DataStorage::ChannelSet& channels,
               std::function<void(Statistics)> done);
    // Renders the composite below `layer` (at the pyramid level whose longer side is at least
    // `bound`, as CompositeBelow) and counts the channels `channels` names for it, both on the
    // counting thread; the interface thread only makes the document with the layers hidden and
    // takes the workspace graph's copies of the raster layers at every level (sharing their
    // pixels), so that a level the view has shown is rendered without rebuilding the levels
    // below it from the full-size layers.
    void StartBelow(QObject* receiver, const WorkSpace* workspace, const AdjustLayer* layer, int bound,
                    std::function<DataStorage::ChannelSet(const DataStorage::PixelPlane&)> channels,
                    std::function<void(Statistics)> done);
    // The general form: `source` makes the plane on the counting thread (false: nothing to count).
    void Start(QObject* receiver, std::function<bool(DataStorage::PixelPlane&)> source,
               std::function<DataStorage::ChannelSet(const DataStorage::PixelPlane&)> channels,
               std::function<void(Statistics)> done);
    // A count started and not handed over yet.
    bool Pending() const;
    // Waits for a pending count and hands it over now.
    void Finish();
    // Called on the counting thread before each count (tests); empty for none.
    static void SetThreadHook(std::function<void()> hook);
    // Called on the thread that renders the composite of StartBelow, or the eye droppers'
    // full-size composite, before it renders (tests).
    static void SetSourceHook(std::function<void()> hook);
    // Called on that thread once the composite is rendered, while the render's own planes are
    // still alive (tests).
    static void SetRenderedHook(std::function<void()> hook);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

class Adj_BrightnessContrastUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_BrightnessContrastUI(const AdjustLayer* layer);

private Q_SLOTS:
    void OnBrightnessChanged(double value);
    void OnContrastChanged(double value);

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;

    double m_brightness = 0, m_contrast = 0;
    GUI::ParamDbl* m_vBrightness = nullptr;
    GUI::ParamDbl* m_vContrast = nullptr;
};

class Adj_ThresholdUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_ThresholdUI(const AdjustLayer* layer);
    // The statistics last counted for the histogram.
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const { return m_statistics; }

private Q_SLOTS:
    void OnThresholdChanged(int value);

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;
    void AfterStart() override;

    int32_t m_level = 50;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    QLabel* m_vImage = nullptr;
    GUI::Param* m_vThreshold = nullptr;
    // Last, so that it goes first.
    HistogramCount m_count;
};

class Adj_PosterizeUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_PosterizeUI(const AdjustLayer* layer);

private Q_SLOTS:
    void OnParameterChanged(int value);

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;

    int32_t m_sample = 32, m_simple = 2;
    GUI::Param* m_vSample = nullptr;
    GUI::Param* m_vSimple = nullptr;
};

class Adj_BlackAndWhiteUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_BlackAndWhiteUI(const AdjustLayer* layer);

private Q_SLOTS:
    void OnParameterChanged();

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;

    Adjustment_BlackAndWhite::sParams m_params;
    GUI::GrayMixer* m_vGrayMixer = nullptr;
    GUI::HueSaturationWidget* m_vHueSat = nullptr;
    GUI::Param* m_paramColoration = nullptr;
};

class Adj_HueSaturationUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_HueSaturationUI(const AdjustLayer* layer);
    int CurrentRange() const { return m_currentRange; }

private Q_SLOTS:
    void OnParamChanged(int value);
    void OnComboBoxChanged(int index);
    void OnRangeChanged();

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;
    void AfterInvalidate() override;
    void AfterStart() override;
    void UpdateColorsImage();

    Adjustment_HueSaturation::sParams m_params;
    int m_currentRange = 0;
    BufferMgr m_buffers;
    QComboBox* m_cbMode = nullptr;
    GUI::Param* m_paramHue = nullptr;
    GUI::Param* m_paramSaturation = nullptr;
    GUI::Param* m_paramLightness = nullptr;
    QLabel* m_lblOriginColors = nullptr;
    GUI::HueSaturationSlider* m_rangeSelector = nullptr;
    QLabel* m_lblResultColors = nullptr;
};

// One histogram drawn into an image of `size` (n x (n/2 + 1) for a negative size), bars in
// `colour` on white from the bottom, scaled to the statistic's shown maximum (64-bit products).
QImage HistogramDraw(const DataStorage::HistogramData::Statistic& statistic, QSize size, QColor colour);

// The eye droppers of the levels and curves panels: one dropper button on at a time puts the
// panel's picker on the workspace's image window (whose tool it keeps and gives back), and the
// picker reads the composite below the layer.
class PanelDroppers {
public:
    // A click on `button`: it goes on (taking over from another dropper), or off when it was
    // on. Nothing without a button or an image window.
    void Toggle(QWidget* panel, QToolButton* button, WorkSpace* workspace, bool ofLayer);
    // The dropper that is on goes off and the window gets its tool back.
    void SwitchOff(QWidget* panel, bool ofLayer);
    QToolButton* Active() const { return m_active; }
    DataView::EyeDropperTool& Tool() { return m_tool; }
    // The picture the picker reads.
    DataStorage::PixelPlane& Source() { return m_source; }
    // Gives the picker the full-size composite below the layer: the first call starts its
    // render on a worker thread (the interface thread only makes the document with the layers
    // hidden); the picker's first pick waits for it.
    void PrepareSource(WorkSpace* workspace, const AdjustLayer* layer);
    // Whether the picker has its source (waits for a render still running).
    bool TakeSource();

    struct PendingSource;

private:
    DataView::EyeDropperTool m_tool;
    QToolButton* m_active = nullptr;
    DataView::AbstractTool* m_savedTool = nullptr;
    QPointer<DataView::ImageWindow> m_window;
    DataStorage::PixelPlane m_source;
    std::shared_ptr<PendingSource> m_pending;
    bool m_sourceTaken = false;
    bool m_sourceMade = false;
};

// A picked colour as float samples of the working colour channels (of L, A, B for Lab) in the
// colour's own profile, each limited to 0..1 (NaN gives 0).
std::map<DataStorage::Channel, float> PickedValues(const DataStorage::ColorExchange& colour,
                                                   const DataStorage::ChannelSet& colours);

class Adj_LevelsUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_LevelsUI(const AdjustLayer* layer);
    ~Adj_LevelsUI() override;

    const DataStorage::LevelsParams& Params() const { return m_params; }
    PresetSelection* Presets() const { return m_presetRow; }
    DataStorage::Channel CurrentChannel() const { return m_currentChannel; }
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const { return m_statistics; }
    // The automatic levels into the colour channels (the options' algorithm and clips).
    void ApplyAutoLevels(const AutoLevelsParam& options);

private Q_SLOTS:
    void OnParameterChanged();
    void OnChannelsChanged(int index);
    void OnSliderChanged(int handle, float position);
    void OnAutoBtns();
    void OnEyeDropperBtns();
    void OnGetColor(Nemro::DataStorage::ColorExchange colour);
    // The automatic levels: with the options of the sending options dialog, else the panel's.
    void OnGetAutoLevelsParams();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;
    void AfterStart() override;
    void RefreshSpinboxes();
    void UpdateHistogram();
    DataStorage::ChannelSet WorkingColours() const;

    void SetupPresets();
    DataStorage::LevelsParams m_params;
    DataStorage::Channel m_currentChannel = DataStorage::Channel(25);
    SmartPtr<LevelsPresets> m_presets;
    PresetSelection* m_presetRow = nullptr;
    QComboBox* cbPresets = nullptr;
    QToolButton* bnCustomAction = nullptr;
    AutoLevelsParam m_autoParams;
    bool m_autoLoaded = false;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    std::map<DataStorage::Channel, QImage> m_histogramImages;
    QComboBox* cbChannel = nullptr;
    QLabel* lblHistView = nullptr;
    GUI::RangeGradientSlider* sliderIn = nullptr;
    GUI::RangeGradientSlider* sliderOut = nullptr;
    QSpinBox* srcDark = nullptr;
    QDoubleSpinBox* srcGamma = nullptr;
    QSpinBox* srcLight = nullptr;
    QSpinBox* dstDark = nullptr;
    QSpinBox* dstLight = nullptr;
    QToolButton* btnBlackPoint = nullptr;
    QToolButton* btnGrayPoint = nullptr;
    QToolButton* btnWhitePoint = nullptr;
    PanelDroppers m_droppers;
    QPushButton* btnAuto = nullptr;
    QPushButton* btnAutoOptions = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    // Last, so that it goes first.
    HistogramCount m_count;
};

// The curve of a channel in the curves panel's editor (-1 for none), and its colour.
int CurveIndex(DataStorage::Channel channel, const DataStorage::ChannelSet& colours);
// The channel a curves panel opens on: the first (by id) whose curve is not the identity, the
// lowest key when every curve is, 25 (none) for an empty map.
DataStorage::Channel FirstChangedChannel(const DataStorage::CurvesParams& params);
QColor ChannelColor(DataStorage::Channel channel, double alpha);

class Adj_CurvesUI : public AdjustmentPanel {
    Q_OBJECT
public:
    explicit Adj_CurvesUI(const AdjustLayer* layer);
    ~Adj_CurvesUI() override;

    const DataStorage::CurvesParams& Params() const { return m_params; }
    PresetSelection* Presets() const { return m_presetRow; }
    DataStorage::Channel CurrentChannel() const { return m_currentChannel; }
    // The statistics counted for the histogram.
    const std::vector<DataStorage::HistogramData::Statistic>& Statistics() const { return m_statistics; }
    void ApplyAutoCurves(const AutoLevelsParam& options);

Q_SIGNALS:
    void DefferedUpdateIfClipped();
    void ParamsToUICalled();

private Q_SLOTS:
    void OnChannelsChanged(int index);
    void OnCurvesBoxMode();
    void OnCurveBoxChanged(int curve);
    void OnCurveBoxUpdateBackground();
    void OnCurvesSliderChanged(int handle, float position);
    void OnAutoBtns();
    void OnEyeDropperBtns();
    void OnClickColor(Nemro::DataStorage::ColorExchange colour, Nemro::IPoint point);
    void OnSelectColor(Nemro::DataStorage::ColorExchange colour, Nemro::IPoint point);
    void OnReleaseColor();
    // The automatic curves: with the options of the sending options dialog, else the panel's.
    void OnGetAutoLevelsParams();

private:
    void SetupUI(bool wrap) override;
    void Retranslate() override;
    void LoadFrom(const Adjustment& a) override;
    bool SameAs(const Adjustment& a) const override;
    void StoreInto(Adjustment& a) const override;
    void ParamsToUI() override;
    bool ResetToDefaults() override;
    void AfterStart() override;
    void ParamsToUI_ByMode();
    void UpdateHistogram();
    DataStorage::ChannelSet WorkingColours() const;
    int Index(DataStorage::Channel c) const { return CurveIndex(c, WorkingColours()); }

    void SetupPresets();
    DataStorage::CurvesParams m_params;
    DataStorage::Channel m_currentChannel = DataStorage::Channel(25);
    SmartPtr<CurvesPresets> m_presets;
    PresetSelection* m_presetRow = nullptr;
    QComboBox* cbPresets = nullptr;
    QToolButton* bnCustomAction = nullptr;
    AutoLevelsParam m_autoParams;
    bool m_autoLoaded = false;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    std::map<DataStorage::Channel, QImage> m_histogramImages;
    QComboBox* cbChannel = nullptr;
    QToolButton* btnSplineMode = nullptr;
    QToolButton* btnPenMode = nullptr;
    QPushButton* btnSmooth = nullptr;
    GUI::GradientWidget* frame = nullptr;
    GUI::CurvesWidget* curveBox = nullptr;
    GUI::RangeGradientSlider* slRange = nullptr;
    QToolButton* btnBlackPoint = nullptr;
    QToolButton* btnGrayPoint = nullptr;
    QToolButton* btnWhitePoint = nullptr;
    QToolButton* btnAddPoint = nullptr;
    PanelDroppers m_droppers;
    // The add-point drag: the press row, the point's input and its output at the press.
    int m_pressRow = 0;
    float m_addX = 0, m_addY = 0;
    QPushButton* btnAuto = nullptr;
    QPushButton* btnAutoOptions = nullptr;
    QLabel* label_3 = nullptr;
    // Last, so that it goes first.
    HistogramCount m_count;
};

}  // namespace Nemro::Document
