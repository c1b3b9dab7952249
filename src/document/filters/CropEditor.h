// The modal crop editor: a workspace filter that lays the crop frame over the image, keeps the
// crop options (crop mode, trim mode and sides, aspect ratio, shield colour and opacity), shows
// its panel, and on confirmation crops the document on its own job thread inside the one
// transaction "Crop" that it holds from connection on: committed as one history step, or rolled
// back so the document is as it was.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/DocXForm.h"
#include "document/workspace/WorkJob.h"
#include "document/workspace/WorkSpaceTool.h"

class QComboBox;
class QDoubleSpinBox;
class QToolButton;
class QGroupBox;
class QCheckBox;
class QLabel;
class QDialogButtonBox;
class QVBoxLayout;
class QGridLayout;

namespace Nemro::GUI {
class ColorWidget;
class PopupSlider;
}  // namespace Nemro::GUI

namespace Nemro::DataStorage {
class DataPyramid;
}

namespace Nemro::Document {
class EvalProgressBar;
}

namespace Nemro::Document::Filters {

class CropTransform;

// The widgets of the crop editor's panel.
class Ui_CropEditor {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* valueCropSize = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* cropLabelRatio = nullptr;
    QLabel* labelWidth = nullptr;
    QLabel* labelHeight = nullptr;
    QComboBox* comboAspList = nullptr;
    QDoubleSpinBox* boxAspWidth = nullptr;
    QDoubleSpinBox* boxAspHeight = nullptr;
    QToolButton* btnAspRotate = nullptr;
    QGroupBox* gbTrim = nullptr;
    QComboBox* cbTrimMode = nullptr;
    QWidget* trimSides = nullptr;
    QCheckBox* cbTrimTop = nullptr;
    QCheckBox* cbTrimLeft = nullptr;
    QCheckBox* cbTrimBottom = nullptr;
    QCheckBox* cbTrimRight = nullptr;
    QComboBox* cbCropMode = nullptr;
    QGroupBox* chShieldColor = nullptr;
    GUI::ColorWidget* bnShieldColor = nullptr;
    QLabel* label = nullptr;
    GUI::PopupSlider* vOpacity = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class CropEditor : public WorkSpaceFilter, public WorkJobContext {
    Q_OBJECT
    Q_CLASSINFO("FilterIcon", "tools/crop")
    Q_CLASSINFO("FilterName", "Crop Tool")
    Q_CLASSINFO("FilterDescription", "HINT_CropTool")
public:
    enum eTrimMode : int {
        TrimManual = 0,
        TrimAlpha = 1,
        TrimSelection = 2,
        TrimTopLeftColor = 3,
        TrimRightBottomColor = 4,
    };

    CropEditor(const Detail::RectT<int>& cropRect, eTrimMode trimMode);
    ~CropEditor() override;

    // Workspace-filter operations.
    QString IncompatibilityText(const Document::WorkSpace* workspace) const override;
    void SaveParameters(ISettings& settings, bool withTrim) const override;
    void RestoreParameters(ISettings& settings, bool withTrim) override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeToolPalette() const override { return nullptr; }
    bool CanDoHostMenuAction(eActionType action, const void* data) const override;
    bool DoHostMenuAction(eActionType action, const void* data) override;
    void OnImageZoom(double zoom) override;
    void OnViewportMove(const DataView::PointT<double>& pivot) override;
    void OnViewportSize(const DataView::SizeT<int>& size) override;

    virtual void OnDefferedUpdate() {}
    virtual void SignalFromWorkThreadImpl(int code, const void* data);
    void SetEnableJobContext(bool enable) override;

    // Panel helpers.
    void ParamsToUI() const;
    void UpdateCropSize() const;
    double CropAspectValue() const;
    void FixedAspectScan() const;
    void UpdateAspectBoxes() const;
    void UpdateTrim();
    void InitWidgetContext(DataView::ImageWindow* window);

    // The bounds of the samples of the base level that differ from the sample at `p`, over the
    // colour and alpha channels; (0, 0, 0, 0) when none differs.
    static Detail::RectT<int> pyramidValueBounds(const DataStorage::DataPyramid& pyramid, const Detail::PointT<int>& p);

    // State read by the frame, the panel and the tests.
    Detail::RectT<int> cropRect;
    bool restrictToImage = false;
    bool finished = false;
    int savedOpacity = 100;
    bool isShieldColor = true;
    DataStorage::ColorExchange shieldColor;
    int cropMode = 0;
    eTrimMode trimMode;
    int trimSides = 15;
    bool landscape = false;
    mutable QPointer<QWidget> panel;
    unsigned activeSelectionId = 0;
    CropTransform* frame = nullptr;
    Ui_CropEditor* ui = nullptr;
    mutable int answer = 0x400000;
    EvalProgressBar* progressBar = nullptr;
    sDocXForm jobXForm;
    std::map<int, Detail::RectT<int>> trimCache;
    bool hideTrimControls = false;

    // The shield's alpha (0 to 1).
    float shieldAlpha() const;
    void setShieldAlpha(float alpha);

public Q_SLOTS:
    virtual void Retranslate();
    void OnOk();
    void OnCancel();
    void DefferedStart();
    void SignalFromWorkThread(int code, const void* data);
    void OnCropModeChanged(int row);
    void on_chShieldColor_clicked();
    void on_bnShieldColor_colorChanged(Nemro::DataStorage::ColorExchange colour);
    void OnOpacityChanged(int value);
    void OnOpacityBeginPopup();
    void OnOpacityEndPopup(bool accepted);
    void OnTrimModeChanged(int row);
    void OnTrimSideChanged(int state);
    void OnTransformChanged();
    void OnAspRotateClicked();
    void OnAspItemSelected();
    void OnAspWidthChanged();
    void OnAspHeightChanged();

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override { return true; }
    void EvalJob() override;

private:
    void takeDownFrame();
    void requestRemoval();
    void setFixedAspect(double aspect) const;
    Detail::RectT<int> computeTrim(int mode);
    bool m_noJob = false;
    int m_jobChanges = 0;
};

}  // namespace Nemro::Document::Filters
