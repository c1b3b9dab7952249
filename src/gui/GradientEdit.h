// The gradient editor: a strip showing the gradient over a checkerboard with a round handle per
// stop below it; stops are added, dragged, dragged off to remove, and edited in a popup.
#pragma once

#include <QPointer>
#include <QWidget>

#include "datastorage/filters/Gradient.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace Nemro::GUI {

class ColorPalette;
class ColorWidget;
class PopupDialog;
class RecentColors;

// Paints the gradient into rect over a framed checkerboard; a disabled look is grey.
void DrawGradient(QPainter& painter, const QWidget* widget, const Nemro::DataStorage::GradientData& gradient,
                  const QRect& rect, bool enabled);

class GradientContextUI : public QWidget {
    Q_OBJECT

public:
    explicit GradientContextUI(QWidget* parent = nullptr);
    ~GradientContextUI() override;
    void PointToUI();

    Nemro::DataStorage::GradientPoint point;
    bool isEndStop = false;

    QCheckBox* colorCheck;
    ColorPalette* palette;
    ColorWidget* colorWell;
    RecentColors* recent;
    QCheckBox* opacityCheck;
    QSpinBox* opacitySpin;
    QSpinBox* positionSpin;
    QLabel* positionLabel;

public slots:
    void OnParamsChanged();
    void OnColorSelected(Nemro::DataStorage::ColorExchange colour);
    void OnColorFinished(Nemro::DataStorage::ColorExchange colour);
    void Retranslate();

signals:
    void ParamsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshEnabled();
};

class GradientEdit : public QWidget {
    Q_OBJECT

public:
    explicit GradientEdit(QWidget* parent = nullptr);
    ~GradientEdit() override;

    void SetData(const Nemro::DataStorage::GradientData& data);
    const Nemro::DataStorage::GradientData& data() const { return m_data; }
    void ExecContextUI(int index, bool unused = false);
    GradientContextUI* contextUI() const { return m_context; }
    PopupDialog* popup() const { return m_popup; }
    int selected() const { return m_selected; }

    // Geometry: handle radius, the scale of positions and handle centres.
    int handleRadius() const;
    int hitTest(const QPoint& pos, int* index) const;
    QPoint handleCentre(int index) const;

public slots:
    void OnContextChanged();
    void StopPopupForm(int result);

signals:
    void dataChanged();
    void EyedropperEnabled(bool enabled, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool popupVisible() const;
    float positionAt(int x) const;

    Nemro::DataStorage::GradientData m_data;
    Nemro::DataStorage::GradientPoint m_held;
    int m_mode = 0;
    bool m_dragging = false;
    int m_selected = -1;
    int m_handleX = 0;
    int m_grabOffset = 0;
    QPointer<GradientContextUI> m_context;
    PopupDialog* m_popup = nullptr;
};

}  // namespace Nemro::GUI
