// Direct-manipulation pickers of the black-and-white adjustment: six hue weights as the wedges of
// a hexagon, and a hue/saturation disc.
#pragma once

#include <QImage>
#include <QWidget>

namespace Nemro::GUI {

class GrayMixer : public QWidget {
    Q_OBJECT

public:
    // The values index Params::v and the wedge table, so their order is fixed.
    enum Component { Red = 0, Green = 1, Blue = 2, Cyan = 3, Magenta = 4, Yellow = 5 };
    struct Params {
        // The mouse yields weights of -2..3; setParams does not clamp to that range.
        float v[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};  // red, green, blue, cyan, magenta, yellow
        bool operator==(const Params& o) const;
    };

    explicit GrayMixer(QWidget* parent = nullptr);
    void getParams(Params& out) const { out = m_params; }
    // Also emits changed, unless a mouse drag defers it to the release. Equal values stop here,
    // which ends the loop when a slot sets back what it read.
    void setParams(const Params& params);
    QSize sizeHint() const override;
    void drawComponent(QPainter* painter, QPoint centre, Component c, float value, float scale);
    // The component and weight at a point relative to the centre.
    void hitTest(QPoint p, int& component, float& weight) const;

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint centre() const;
    Params m_params;
    // Component pressed at the start of the drag; while it is -1, mouse moves are ignored.
    int m_edited = -1;
    // A change made during the drag waits for the release to be announced.
    bool m_pending = false;
    bool m_dragging = false;
};

class HueSaturationWidget : public QWidget {
    Q_OBJECT

public:
    struct Params {
        float hue = 0.0f;         // 0..1, a full turn
        float saturation = 0.0f;  // 0..1
        bool operator==(const Params& o) const { return hue == o.hue && saturation == o.saturation; }
    };

    explicit HueSaturationWidget(QWidget* parent = nullptr);
    void getParams(Params& out) const { out = m_params; }
    void setParams(const Params& params);
    // Takes widget coordinates, unlike GrayMixer::hitTest, which expects them relative to the
    // centre.
    void newValByPos(const QPoint& pos);
    const QImage& discImage() const { return m_disc; }

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Shared end of setParams and newValByPos; both have already ruled out equal values.
    void store(const Params& p);
    Params m_params;
    bool m_pending = false;
    bool m_dragging = false;
    // Cached gradient without the marker, null until the first paint that has room for it.
    QImage m_disc;
};

}  // namespace Nemro::GUI
