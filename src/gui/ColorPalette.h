// The swatch grid: a grid of swatch cells over an owner's list, or (without a list) a spectrum of
// all hues and lightnesses; both are drawn into a cached image converted for the display.
#pragma once

#include <QCursor>
#include <QImage>
#include <QRgb>
#include <QWidget>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"

class QPainter;

namespace Nemro::GUI {

// One swatch of the swatches panel.
struct sColorDef {
    QString name;
    Nemro::DataStorage::ColorExchange color;
    QRgb rgb = 0xFF000000u;  // the display colour (ARGB) painted in the cell
};

// A border around colour content; shared by the swatch grid and the colour well.
struct sBorderDef {
    QColor color = QColor(131, 130, 129, 255);  // fully transparent: no border
    int width = 1;
    int radius = 0;     // 0 square corners; negative with a border draws nothing
    bool bevel = false;
    bool innerRing = true;

    // Content offsets inside the border.
    int marginX() const { return width > 0 ? width + (innerRing ? 1 : 0) : 0; }
    int marginY() const { return width > 0 ? marginX() + (radius > 0 && bevel ? 1 : 0) : 0; }
    // A fully transparent colour forces width 0.
    sBorderDef normalised() const;
};

// Paints `border` around the widget rectangle with `content` (an image or, when the image is
// null, a solid colour) inside it.
void paintBorderedContent(QPainter& p, const QWidget* widget, const sBorderDef& border, const QImage* image,
                          const QColor& solid);

// Interface scale for pixel sizes: the scale of the style in force, 1 under a foreign style.
double interfaceScale();

class ColorPalette : public QWidget {
    Q_OBJECT

public:
    using sBorderDef = Nemro::GUI::sBorderDef;

    explicit ColorPalette(QWidget* parent = nullptr);

    void setStyleOption(const sBorderDef& border);
    const sBorderDef& styleOption() const { return m_border; }
    // Shows the owner's list (null: spectrum mode); a fixed grid applies when both are above 0.
    void setColorList(std::vector<sColorDef>* list, QSize fixedGrid = QSize(0, 0));
    int itemRequest(const QPoint& pos) const;
    bool getColor(int x, int y, Nemro::DataStorage::ColorExchange& out) const;
    void setLightnessMargin(float margin) { m_lightnessMargin = margin; invalidate(); }

    int cellSize() const { return m_cellSize; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const Nemro::DataStorage::ColorExchange& currentColor() const { return m_current; }
    // The cached images (built at the next paint when stale).
    const QImage& colorImage() const { return m_colorImage; }
    const QImage& greyImage() const { return m_greyImage; }

signals:
    void colorFinished(Nemro::DataStorage::ColorExchange colour);
    void colorSelected(Nemro::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void colorHoverLeave();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void invalidate();
    void layoutGrid();
    void makeBackgroundImage();
    QRect contentRect() const;
    QColor spectrumColor(int x, int y, int w, int h) const;

    QCursor m_eyeDropper;
    QImage m_colorImage;
    QImage m_greyImage;
    QRect m_cacheRect;
    sBorderDef m_border;
    std::vector<sColorDef>* m_list = nullptr;
    int m_cellSize = 11;
    int m_columns = 1;
    int m_rows = 0;
    QSize m_fixedGrid;
    float m_lightnessMargin = 0.0f;
    Nemro::DataStorage::ColorExchange m_current;
};

// Grey version of a 32-bit image: (5 b + 16 g + 11 r) / 32, alpha scaled by alphaNum / alphaDen.
QImage greyImage(const QImage& image, int alphaNum = 1, int alphaDen = 1);

}  // namespace Nemro::GUI
