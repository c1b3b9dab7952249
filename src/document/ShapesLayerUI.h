// The property panel of a shapes layer: a fill tab (none, solid colour or gradient with its
// placement) and a stroke tab (none or solid colour with width, cap, join and dash style).
// Every change is applied at once to the layer's working copy inside one workspace transaction
// and shown on the canvas; closing with OK commits it when the parameters differ from the
// layer's, anything else rolls it back.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/ShapesLayer.h"

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace Nemro::GUI {
class ColorPalette;
class ColorWidget;
class GradientEdit;
class Param;
class RecentColors;
}  // namespace Nemro::GUI

namespace Nemro::Document {

class WorkSpace;

struct Ui_ShapesLayerUIClass {
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tbFillMode = nullptr;
    QWidget* Bgr = nullptr;
    QWidget* Pen = nullptr;

    QToolButton* rbBgrNone = nullptr;
    QToolButton* rbBgrSolidColor = nullptr;
    QToolButton* rbBgrGradient = nullptr;
    GUI::ColorPalette* bgrColorPalette = nullptr;
    GUI::ColorWidget* bnBgrSolidColor = nullptr;
    GUI::RecentColors* bgrRecentColors = nullptr;
    GUI::GradientEdit* bgrGradientEdit = nullptr;
    QToolButton* btnBgrGradientType = nullptr;
    QToolButton* btnBgrReverse = nullptr;
    QCheckBox* chBgrDither = nullptr;
    QCheckBox* chBgrLayerAlign = nullptr;
    QLabel* sBgrGradientScale = nullptr;
    QSpinBox* vBgrGradientScale = nullptr;
    QLabel* sBgrGradientRotate = nullptr;
    QDoubleSpinBox* vBgrGradientRotate = nullptr;
    GUI::Param* vBgrOpacity = nullptr;
    GUI::Param* vBgrSmooth = nullptr;
    QPushButton* btnDefaultsBgr = nullptr;

    QToolButton* rbPenNone = nullptr;
    QToolButton* rbPenSolidColor = nullptr;
    GUI::ColorPalette* penColorPalette = nullptr;
    GUI::ColorWidget* bnPenSolidColor = nullptr;
    GUI::RecentColors* penRecentColors = nullptr;
    GUI::Param* vPenWidth = nullptr;
    QToolButton* btnPenCapStyle = nullptr;
    QToolButton* btnPenJoinStyle = nullptr;
    QToolButton* btnPenStyle = nullptr;
    QPushButton* btnDefaultsPen = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class ShapesLayerUI : public QWidget {
    Q_OBJECT
public:
    using sParamsFill = ShapesLayer::sDataHolder::sParamsFill;

    explicit ShapesLayerUI(const ShapesLayer* layer);
    // Rolls back a transaction still open (the panel closed without accept).
    ~ShapesLayerUI() override;

    // Builds the form and shows the working parameters; called by start.
    void SetupUI();
    void ParamsToUI() const;
    void EnabledByFillMode() const;

    // Null until SetupUI ran.
    const Ui_ShapesLayerUIClass* form() const { return m_formBuilt ? m_ui : nullptr; }
    const sParamsFill& WorkingParams() const { return *m_params; }
    unsigned LayerId() const { return m_layerId; }

public Q_SLOTS:
    void start(Nemro::Document::WorkSpace* workspace);
    void accept(bool ok);

Q_SIGNALS:
    void DefferedUpdate();

private Q_SLOTS:
    void OnLayerInvalidate();
    void OnTabChanged(int index);
    void OnFillModeClicked();
    void OnSCColorSelected(Nemro::DataStorage::ColorExchange colour);
    void OnSCColorFinished(Nemro::DataStorage::ColorExchange colour);
    void OnRColorFinished(Nemro::DataStorage::ColorExchange colour);
    void OnGrEditChanged();
    void OnGrTypeChanged();
    void OnGrReverseChanged(bool on);
    void OnBgrDitherChanged(bool on);
    void OnBgrLayerAlignChanged(bool on);
    void OnBgrGradientScale(int value);
    void OnBgrGradientRotate(double value);
    void OnGrSmoothChanged(int value);
    void OnBgrDefaults();
    void OnOpacityChanged(int value);
    void OnPenStyle();
    void OnPenCapStyle();
    void OnPenJoinStyle();
    void OnPenWidthChanged(int value);
    void OnPenDefaults();
    void Retranslate();

private:
    bool strokeTab() const;
    // A pop-up menu of `count` tool buttons ("type" 0 to count - 1) attached to `button`.
    QMenu* makeIconMenu(QToolButton* button, const char* const* icons, int count, bool minimumSize,
                        void (ShapesLayerUI::*slot)());

    Ui_ShapesLayerUIClass* m_ui;
    QString m_gradientIcons[5];
    QPointer<WorkSpace> m_workspace;
    unsigned m_layerId = 0;
    sParamsFill m_layerParams;  // the parameters of the layer the panel was made for
    ShapesLayer::sDataHolder* m_holder = nullptr;
    ShapesLayer* m_layer = nullptr;
    std::unique_ptr<sParamsFill> m_params;
    BufferMgr m_buffers;
    bool m_recentChanged = false;
    bool m_formBuilt = false;
    bool m_open = false;
};

}  // namespace Nemro::Document
