// A slider over pixels whose groove is a gradient of caller-given colours converted for the
// display; its range is always 0 .. travel length in pixels. valueChanged reports every change,
// finalizedValue a settled one.
#pragma once

#include <QBrush>
#include <QSlider>
#include <vector>

namespace Nemro::GUI {

class GeneralSlider : public QSlider {
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    void set2Colors(const QColor& from, const QColor& to);
    void setColors(const QColor* colors, int count);
    int WorkingWidth() const;
    virtual void SetBackgroundBrush();
    void ConvertColors();
    const QBrush& backgroundBrush() const { return m_background; }
    const std::vector<QColor>& colors() const { return m_colors; }
    bool isPressed() const { return m_pressed; }
    int halfHandle() const { return m_halfHandle; }

public slots:
    void OnValueChanged(int value);

signals:
    void finalizedValue(int value);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Ends a drag whose release cannot come: the value it reached is the settled one.
    void endDrag();
    int valueAt(const QPoint& pos) const;
    void readHalfHandle();
    void colorsChanged();

    bool m_pressed = false;
    bool m_hovered = false;
    std::vector<QColor> m_colors;
    int m_halfHandle = 0;
    QBrush m_background = QBrush(Qt::transparent);
};

}  // namespace Nemro::GUI
