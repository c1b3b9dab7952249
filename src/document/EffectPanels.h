// The property panels of the shadow, glow and overlay effects. Each edits one effect of one
// layer inside one workspace transaction ("Layer Effect Options"): a change is written at once
// into a detached copy of the layer, so the image follows; accept(true) commits the whole edit
// as one history step when the settings differ from those at opening, anything else rolls back.
// Showing values writes nothing the controls can show: their signals are blocked meanwhile, and
// a change is compared at the control's own resolution (an opacity of 0.333 shown as 33 stays
// 0.333); only a row that had to clamp its field reports the bound it shows.
#pragma once

#include <QWidget>

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/workspace/WorkSpace.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace Nemro::GUI {
class ColorWidget;
class Param;
}  // namespace Nemro::GUI

namespace Nemro::Document {

// The controls of one panel, by their object names.
struct EffectPanelForm {
    QGroupBox* group = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Nemro::GUI::ColorWidget* color = nullptr;
    Nemro::GUI::Param* slOpacity = nullptr;  // null in panels without the combiner's opacity
    Nemro::GUI::ColorWidget* color2 = nullptr;  // the second colour well, where there is one
    std::vector<Nemro::GUI::Param*> rows;  // the numeric rows in the order of the panel's fields
    QComboBox* cbPosition = nullptr;
    QCheckBox* checkBox = nullptr;
    QPushButton* btnDefault = nullptr;
};

class LayerEffectPanel : public QWidget {
    Q_OBJECT
public:
    struct Row {
        const char* object;
        const char* text;
        int min, max;
        bool hidden;
        int gridRow = -1;  // -1: below the previous row
        int span = 3;
    };
    // What some panels have beyond the common form.
    struct Extras {
        bool opacityRow = true;
        int colorRow = 0;
        const char* color2 = nullptr;  // object name of a second colour well
        int color2Row = 0;
        const char* groupObject = nullptr;
        // The position combo: items (text, data) translated in `positionContext`.
        std::vector<std::pair<const char*, int>> positions;
        const char* positionContext = nullptr;
        int positionRow = 0;
        bool positionHidden = false;
        const char* checkObject = nullptr;  // a check box
        const char* checkText = nullptr;
        int checkRow = 0;
        int spacerRow = -1, buttonRow = -1;
        // Whether the group box sits in an outer grid "gridLayout" instead of the vertical
        // "verticalLayout" (minimum widths are each panel's own).
        bool gridOuter = false;
    };
    // Field numbers of the position combo and the check box in Field / SetField.
    static constexpr int PositionField = 100;
    static constexpr int CheckField = 101;
    const EffectPanelForm& form() const { return m_form; }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool accepted);

protected:
    LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName, const char* colorObject,
                     const char* title, const std::vector<Row>& rows, bool announce, QWidget* parent,
                     const Extras& extras);
    LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName, const char* colorObject,
                     const char* title, const std::vector<Row>& rows, bool announce, QWidget* parent);

    // The field behind numeric row `i` of an effect of this panel's kind.
    virtual int Field(const LayerEffect* e, int i) const = 0;
    virtual void SetField(LayerEffect* e, int i, int v) const = 0;
    virtual DataStorage::ColorExchange Color(const LayerEffect* e) const = 0;
    virtual void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const = 0;
    // The second colour, where the panel has a second well.
    virtual DataStorage::ColorExchange Color2(const LayerEffect*) const { return DataStorage::ColorExchange(); }
    virtual void SetColor2(LayerEffect*, const DataStorage::ColorExchange&) const {}
    // A new effect of the kind with its default settings.
    virtual LayerEffect* MakeDefault() const = 0;
    // Gives `e` every setting of `from` (same kind).
    virtual void AssignParams(LayerEffect* e, const LayerEffect* from) const = 0;

    void BlendModeChanged(int index);
    void OpacityChanged(int value);
    void ColorChanged(const DataStorage::ColorExchange& c);
    void Color2Changed(const DataStorage::ColorExchange& c);
    void RowChanged(int i, int value);
    void PositionChanged(int index);
    void CheckChanged(int state);
    // Shows the effect's settings again (signals blocked). A row that cannot show its field
    // (a value beyond the row's range, from a document) takes the row's nearest bound and
    // reports it like a change of the user.
    virtual void ParamsToUI(const LayerEffect* e);
    void DefaultPressed();
    // Called by start with the effect being edited, before its values are shown.
    virtual void Opened(const LayerEffect*) {}
    // Whether the effect already holds the defaults, so that Default leaves it alone.
    virtual bool HoldsDefaults(const LayerEffect* e, const LayerEffect* defaults) const
    {
        return e->IsEqualParameters(defaults);
    }

private:
    const LayerEffect* Shown() const;
    LayerEffect* Writable(bool combiner);
    void Changed();

    EffectPanelForm m_form;
    WorkSpace* m_ws = nullptr;
    LayerEffect::DataPointers m_data;
    const Layer* m_shown = nullptr;
    Layer* m_detached = nullptr;
    bool m_announce = true;
};

class ColorOverlayUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit ColorOverlayUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnDefaultPressed() { DefaultPressed(); }

protected:
    int Field(const LayerEffect*, int) const override { return 0; }
    void SetField(LayerEffect*, int, int) const override {}
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new ColorOverlay; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
};

class DropShadowUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit DropShadowUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnDistanceChanged(int v) { RowChanged(0, v); }
    void OnAngleChanged(int v) { RowChanged(1, v); }
    void OnSpreadChanged(int v) { RowChanged(2, v); }
    void OnSizeChanged(int v) { RowChanged(3, v); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new DropShadow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
};

class OuterGlowUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit OuterGlowUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnRangeChanged(int v) { RowChanged(0, v); }
    void OnSpreadChanged(int v) { RowChanged(1, v); }
    void OnSizeChanged(int v) { RowChanged(2, v); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new OuterGlow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
};

class InnerShadowUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit InnerShadowUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnDistanceChanged(int v) { RowChanged(0, v); }
    void OnAngleChanged(int v) { RowChanged(1, v); }
    void OnChokeChanged(int v) { RowChanged(2, v); }
    void OnSizeChanged(int v) { RowChanged(3, v); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new InnerShadow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
    // A default record carries a combiner of its own, which no effect shares: Default always
    // writes (and accept finds whether anything changed).
    bool HoldsDefaults(const LayerEffect*, const LayerEffect*) const override { return false; }
};

class InnerGlowUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit InnerGlowUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnRangeChanged(int v) { RowChanged(0, v); }
    void OnChokeChanged(int v) { RowChanged(1, v); }
    void OnSizeChanged(int v) { RowChanged(2, v); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new InnerGlow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
    // A default record carries a combiner of its own, which no effect shares: Default always
    // writes (and accept finds whether anything changed).
    bool HoldsDefaults(const LayerEffect*, const LayerEffect*) const override { return false; }
};

// The one panel of the emboss family: titled after the kind it edits, with the highlight and
// shadow colours and opacities in place of the combiner's opacity.
class EmbossUI : public LayerEffectPanel {
    Q_OBJECT
public:
    EmbossUI(const LayerEffect::DataPointers& data, const BaseEmboss::EffectParams& defaults,
             QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnHlOpacityChanged(int v) { RowChanged(1, v); }
    void OnHlColorChanged(Nemro::DataStorage::ColorExchange c) { Color2Changed(c); }
    void OnShOpacityChanged(int v) { RowChanged(0, v); }
    void OnShColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnSizeChanged(int v) { RowChanged(3, v); }
    void OnSmoothChanged(int v) { RowChanged(2, v); }
    void OnAngleChanged(int v) { RowChanged(4, v); }
    void OnAltitudeChanged(int v) { RowChanged(5, v); }
    void OnDepthChanged(int v) { RowChanged(6, v); }
    void OnBorderChanged(int v) { RowChanged(7, v); }
    void OnPositionChanged(int index) { PositionChanged(index); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    DataStorage::ColorExchange Color2(const LayerEffect* e) const override;
    void SetColor2(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override;
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
    // Titles the group after the kind of the effect.
    void Opened(const LayerEffect* e) override;

private:
    BaseEmboss::EffectParams m_defaults;
};

class SatinUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit SatinUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnDistanceChanged(int v) { RowChanged(0, v); }
    void OnAngleChanged(int v) { RowChanged(1, v); }
    void OnSizeChanged(int v) { RowChanged(2, v); }
    void OnInvertChanged(int state) { CheckChanged(state); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new Satin; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
};

class ColorStrokeUI : public LayerEffectPanel {
    Q_OBJECT
public:
    explicit ColorStrokeUI(LayerEffect::DataPointers data, QWidget* parent = nullptr);

protected Q_SLOTS:
    void OnBlendModeChanged(int index) { BlendModeChanged(index); }
    void OnOpacityChanged(int value) { OpacityChanged(value); }
    void OnColorChanged(Nemro::DataStorage::ColorExchange c) { ColorChanged(c); }
    void OnSizeChanged(int v) { RowChanged(0, v); }
    void OnPositionChanged(int index) { PositionChanged(index); }
    void OnSmoothChanged(int v) { RowChanged(1, v); }
    void OnBorderChanged(int v) { RowChanged(2, v); }
    void OnDefaultPressed() { DefaultPressed(); }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace) { LayerEffectPanel::start(workspace); }
    void accept(bool accepted) { LayerEffectPanel::accept(accepted); }

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new ColorStroke; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
    // A default record carries a combiner of its own, which no effect shares: Default always
    // writes (and accept finds whether anything changed).
    bool HoldsDefaults(const LayerEffect*, const LayerEffect*) const override { return false; }
};

// Makes the effects above hand out these panels from MakePropertyUI.
void InstallEffectPanels();

}  // namespace Nemro::Document
