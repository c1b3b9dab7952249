// The property panels of the shadow, glow and overlay effects. Each edits one effect of one
// layer inside one workspace transaction ("Layer Effect Options"): a change is written at once
// into a detached copy of the layer, so the image follows; accept(true) commits the whole edit
// as one history step when the settings differ from those at opening, anything else rolls back.
// Showing values never writes: the controls' signals are blocked meanwhile, and a change is
// compared at the control's own resolution (an opacity of 0.333 shown as 33 stays 0.333).
#pragma once

#include <QWidget>

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerEffects.h"
#include "document/workspace/WorkSpace.h"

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
    Nemro::GUI::Param* slOpacity = nullptr;
    std::vector<Nemro::GUI::Param*> rows;  // the numeric rows in the order of the panel's fields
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
    };
    const EffectPanelForm& form() const { return m_form; }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool accepted);

protected:
    LayerEffectPanel(const LayerEffect::DataPointers& data, const char* formName, const char* colorObject,
                     const char* title, const std::vector<Row>& rows, bool announce, QWidget* parent);

    // The field behind numeric row `i` of an effect of this panel's kind.
    virtual int Field(const LayerEffect* e, int i) const = 0;
    virtual void SetField(LayerEffect* e, int i, int v) const = 0;
    virtual DataStorage::ColorExchange Color(const LayerEffect* e) const = 0;
    virtual void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const = 0;
    // A new effect of the kind with its default settings.
    virtual LayerEffect* MakeDefault() const = 0;
    // Gives `e` every setting of `from` (same kind).
    virtual void AssignParams(LayerEffect* e, const LayerEffect* from) const = 0;

    void BlendModeChanged(int index);
    void OpacityChanged(int value);
    void ColorChanged(const DataStorage::ColorExchange& c);
    void RowChanged(int i, int value);
    void DefaultPressed();

private:
    const LayerEffect* Shown() const;
    LayerEffect* Writable(bool combiner);
    void Changed();
    void ParamsToUI(const LayerEffect* e);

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

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new InnerShadow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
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

protected:
    int Field(const LayerEffect* e, int i) const override;
    void SetField(LayerEffect* e, int i, int v) const override;
    DataStorage::ColorExchange Color(const LayerEffect* e) const override;
    void SetColor(LayerEffect* e, const DataStorage::ColorExchange& c) const override;
    LayerEffect* MakeDefault() const override { return new InnerGlow; }
    void AssignParams(LayerEffect* e, const LayerEffect* from) const override;
};

// Makes the effects above hand out these panels from MakePropertyUI.
void InstallEffectPanels();

}  // namespace Nemro::Document
