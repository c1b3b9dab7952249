// The overview panel beside the image: a second view that always shows the whole image, a
// rectangle marking the part visible in the main view (the rest dimmed), and a zoom bar with a
// zoom field, zoom buttons and a zoom slider. Dragging in the overview pans the main view.
#pragma once

#include <QFrame>

#include "dataview/MultiViewport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

namespace Nemro::DataView {

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void SetSyncViewport(MultiViewport* mv);
    MultiViewport* SyncViewport() const { return m_sync; }
    void setVisibleCaption(bool visible);
    void CalcSyncViewportScale();
    void UpdateDecoration();
    GPU::FastViewport* Viewport() const { return m_viewport; }
    PointT<double> SyncScale() const { return m_syncScale; }
    bool Dragging() const { return m_dragging; }
    QComboBox* ZoomEdit() const { return m_zoomEdit; }
    QSlider* ZoomSlider() const { return m_zoomSlider; }
    QToolButton* ZoomButtonIn() const { return m_zoomIn; }
    QToolButton* ZoomButtonOut() const { return m_zoomOut; }
    const GPU::Decoration& Frame() const { return m_frame; }
    const GPU::Decoration& Shade() const { return m_shade; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void Retranslate();

private slots:
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int code);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

protected:
    bool event(QEvent* e) override;

private:
    bool syncImage() const { return m_sync && m_sync->BaseImageExist(); }
    void hideDecorations();

    GPU::FastViewport* m_viewport = nullptr;
    MultiViewport* m_sync = nullptr;
    GPU::Decoration m_frame;
    GPU::Decoration m_shade;
    PointT<double> m_syncScale{1, 1};
    bool m_fitted = false;
    bool m_dragging = false;
    PointT<double> m_dragOffset;
    QColor m_frameColor{190, 60, 60, 255};
    QColor m_frameDragColor{0, 255, 0, 255};
    QColor m_shadeColor{128, 128, 128, 90};
    QString m_fitText;
    QLabel* m_caption = nullptr;
    QComboBox* m_zoomEdit = nullptr;
    QSlider* m_zoomSlider = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
};

}  // namespace Nemro::DataView
