// A horizontal slider whose groove is a gradient between two colours shown through the display
// profile, with a small pointer image below the groove as thumb.
#pragma once

#include <QImage>
#include <QSlider>

namespace Nemro::GUI {

class ColorSlider : public QSlider {
    Q_OBJECT

public:
    explicit ColorSlider(QWidget* parent = nullptr);

    void setColor(const QColor& start, const QColor& end);
    void OnStyleChanged();
    int mouseToValue(int coordinate) const;

    // Geometry of the groove (side margin, groove length, groove height, groove top).
    int sideMargin() const;
    int grooveLength() const { return width() - 2 * sideMargin(); }
    int grooveHeight() const;
    int grooveTop() const;
    int thumbX() const;
    const QImage& backgroundImage() const { return m_background; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeBackgroundImage();
    void pointerTo(const QPoint& pos);

    QImage m_background;
    QImage m_grey;
    QColor m_start = Qt::black;
    QColor m_end = Qt::white;
    QColor m_frame = QColor(131, 130, 129, 255);
    int m_grooveHeight = 5;
    int m_frameWidth = 1;
    int m_thumbHalf = 1;
    QImage m_thumb;
    QImage m_thumbSource;
};

}  // namespace Nemro::GUI
