// The blending options panel of one layer: blend mode, opacity, the colour channels that take
// part and the two "Blend If" ranges. Every change is written at once into copy-on-write copies
// of the layer, its combiner and its filter inside one workspace transaction ("Blend Property"),
// so the image follows while the user drags; accept(true) commits it as one history step,
// accept(false) rolls it back. The layers panel shows it in a popup: start(workspace) right
// after creating it, accept(result) when the popup ends.
#pragma once

#include <QWidget>

#include "document/layers/Layer.h"
#include "document/workspace/WorkSpace.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace Nemro::GUI {
class Param;
class RangeGradientSlider;
}  // namespace Nemro::GUI

namespace Nemro::Document {

struct Ui_CombinerUIClass {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_General = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Nemro::GUI::Param* slOpacity = nullptr;
    QFrame* line = nullptr;
    QLabel* label_3 = nullptr;
    QCheckBox* checkBoxCh1 = nullptr;
    QCheckBox* checkBoxCh2 = nullptr;
    QCheckBox* checkBoxCh3 = nullptr;
    QCheckBox* checkBoxCh4 = nullptr;
    QGroupBox* groupBoxBlendIf = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* vThisLayerMin = nullptr;
    QLabel* vThisLayerMax = nullptr;
    Nemro::GUI::RangeGradientSlider* slThisLayer = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* vUnderLayerMin = nullptr;
    QLabel* vUnderLayerMax = nullptr;
    Nemro::GUI::RangeGradientSlider* slUnderLayer = nullptr;

    void setupUi(QWidget* top);
    void retranslateUi(QWidget* top);
};

class CombinerUI : public QWidget {
    Q_OBJECT
public:
    CombinerUI(const Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

    const Ui_CombinerUIClass* ui() const { return mUi; }
    // The short name of a colour channel id ("R", "C", ...; "?" for other ids).
    static QString ChannelShortName(int id);
    static void OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& range);

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool accepted);

protected Q_SLOTS:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

private:
    void AllocCombinerRW();
    void AllocCombinerFilterRW();
    bool open() const { return mWorkSpace && mWorkSpace->InTransaction(); }

    Ui_CombinerUIClass* mUi;
    WorkSpace* mWorkSpace = nullptr;
    const Layer* mLayer;
    const Layer* mCurLayer;
    Layer* mLayerRW = nullptr;
    const LayerCombiner* mCombiner;
    LayerCombiner* mCombinerRW = nullptr;
    const LayerCombinerFilter* mFilter;
    LayerCombinerFilter* mFilterRW = nullptr;
};

// Makes LayerCombiner::MakePropertyUI build this panel (the layer is its context).
void InstallCombinerUI();

}  // namespace Nemro::Document
