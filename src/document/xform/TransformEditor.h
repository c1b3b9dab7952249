// The transform editor: the modal workspace filter that moves, scales, rotates, skews and flips
// the selection, the active layer's mask, the active layer, several layers or the whole image.
// It opens one workspace transaction, drives a transform engine (wrapped so it takes the view's
// mouse and keys) and a numeric panel, and commits on OK or rolls back on Cancel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "document/workspace/DocumentData.h"
#include "document/workspace/WorkSpaceTool.h"
#include "document/xform/XFormUtils.h"

class QDoubleSpinBox;
class QToolButton;
class QPushButton;
class QDialogButtonBox;
class QLabel;

namespace Nemro::Document::XFormUtils {
class Transform;
}

namespace Nemro::Document::Filters {

// The panel's widgets, named as the form names them.
struct Ui_TransformEditor {
    QLabel *lOffset = nullptr, *sOffsetX = nullptr, *sOffsetY = nullptr;
    QLabel *lScale = nullptr, *sScaleX = nullptr, *sScaleY = nullptr;
    QLabel *lRotate = nullptr, *sRotate = nullptr;
    QLabel *lSkew = nullptr, *sSkewX = nullptr, *sSkewY = nullptr;
    QDoubleSpinBox *eOffsetX = nullptr, *eOffsetY = nullptr, *eScaleX = nullptr, *eScaleY = nullptr,
                   *eRotate = nullptr, *eSkewX = nullptr, *eSkewY = nullptr;
    QToolButton *chRelativePivot = nullptr, *chScaleAspect = nullptr;
    QPushButton* bnResetPivot = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class TransformEditor : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Transform")
    Q_CLASSINFO("FilterIcon", ":filter/transform")
    Q_CLASSINFO("FilterDescription", "HINT_Transform")
public:
    explicit TransformEditor(const XFormUtils::sXFromLParam& request);
    ~TransformEditor() override;

    QString IncompatibilityText(const Document::WorkSpace* workspace) const override;
    void SaveParameters(ISettings& settings, bool) const override;
    void RestoreParameters(ISettings& settings, bool) override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnWorkSpaceChanges(int) override {}
    QWidget* MakePropertyUI() const override;
    QWidget* MakeToolPalette() const override { return toolPalette; }
    bool CanDoHostMenuAction(eActionType action, const void* data) const override;
    bool DoHostMenuAction(eActionType action, const void* data) override;
    void OnImageZoom(double) override;
    void OnViewportMove(const DataView::PointT<double>&) override;
    void OnViewportSize(const DataView::SizeT<int>&) override;
    virtual void OnDefferedUpdate() {}
    virtual void ParamsToUI(int mask) const;

    // The engine while the editor runs (null before it connects and after OK or Cancel).
    XFormUtils::Transform* Engine() const { return engine.get(); }
    const XFormUtils::sXFromLParam& Request() const { return request; }
    const ActiveLayers& TargetLayers() const { return targetLayers; }
    QWidget* Panel() const { return panel; }
    const Ui_TransformEditor& Ui() const { return *ui; }

public Q_SLOTS:
    virtual void Retranslate();
    void OnMenuActionStateChanged(int actionType);
    void OnOk();
    void OnCancel();
    void on_eOffsetX_valueChanged(double v);
    void on_eOffsetY_valueChanged(double v);
    void on_chRelativePivot_clicked();
    void on_eScaleX_valueChanged(double v);
    void on_eScaleY_valueChanged(double v);
    void on_chScaleAspect_clicked();
    void on_eRotate_valueChanged(double v);
    void on_eSkewX_valueChanged(double v);
    void on_eSkewY_valueChanged(double v);
    void on_bnResetPivot_clicked();

public:
    mutable XFormUtils::sXFromLParam request;
    mutable ActiveLayers targetLayers;
    bool closing = false;
    mutable QPointer<QWidget> panel;
    QPointer<QWidget> toolPalette;
    std::unique_ptr<Ui_TransformEditor> ui;
    mutable int switchAnswer = 0x400000;
    std::unique_ptr<XFormUtils::Transform> engine;
    bool relativePivot = true;
    bool aspectLock = true;
    int lastScaleAxis = 0;

private:
    // The position the offset fields show: the pivot's or the top-left corner's.
    Detail::PointT<double> shownOffset() const;
    void runCommand(int32_t mode, const Detail::PointT<double>& value);
    void applyScale(double x, double y);
    void updateResetPivot() const;
    // Puts a value outside the field's range back to the nearest bound; true when it did.
    bool clampField(QDoubleSpinBox* field, double v);
};

}  // namespace Nemro::Document::Filters

namespace Nemro::Document::Filters {
// The main window's maker of the transform editor.
SmartPtr<WorkSpaceFilter> MakeTransformEditor(const XFormUtils::sXFromLParam& request);
}  // namespace Nemro::Document::Filters
