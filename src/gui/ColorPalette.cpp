/*
 * Draws and hit-tests colour content in one of two modes: a swatch grid over a list owned by
 * someone else, or a hue and lightness spectrum when there is no list. The setters run
 * layoutGrid() and invalidate(), which clears m_cacheRect; the next paintEvent() then rebuilds the
 * colour image and its grey twin. Mouse handlers subtract the border margins and ask getColor(),
 * which uses the same grid arithmetic as the drawing code. The list is held by pointer, so the
 * owner must keep it alive and call setColorList() again after changing it, or the row count and
 * cached images stay stale.
 */
#include "gui/ColorPalette.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "datastorage/qtbridge/QImageBridge.h"
#include "gui/ParamRows.h"
#include "gui/StyleSeam.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using Nemro::DataStorage::ColorExchange;

double interfaceScale() {
    // 1.0 under a foreign style; a style scale of 0 means the screen's own scale.
    const double scale = Nemro::Style::StyleManager::StyleScale();
    return scale == 0.0 ? Nemro::Style::StyleManager::NativeScale() : scale;
}

// Negative widths become 0 as well, so marginX() and marginY() collapse to 0 and content fills the
// whole widget.
sBorderDef sBorderDef::normalised() const {
    sBorderDef b = *this;
    if (b.color.alpha() == 0)
        b.width = 0;
    if (b.width < 0)
        b.width = 0;
    return b;
}

// The weights add up to 32, so the shift by 5 keeps white at 255, while pure red gives 11 * 255 >>
// 5 = 87. Writing through scanLine() detaches the copy, which leaves the caller's image untouched.
QImage greyImage(const QImage& image, int alphaNum, int alphaDen) {
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = line[x];
            const int g = (5 * qBlue(c) + 16 * qGreen(c) + 11 * qRed(c)) >> 5;
            // Multiplying before dividing keeps the integer fraction: 255 * 2 / 3 is 170, whereas
            // 2 / 3 alone would be 0. alphaDen must not be 0.
            line[x] = qRgba(g, g, g, qAlpha(c) * alphaNum / alphaDen);
        }
    }
    return grey;
}

// Picks one of three paths: no border, square corners (radius 0) or rounded corners. The content
// offsets used here have to agree with marginX() and marginY(), because the palette sizes its
// image and maps the pointer with those.
void paintBorderedContent(QPainter& p, const QWidget* widget, const sBorderDef& border, const QImage* image,
                          const QColor& solid) {
    const int w = border.width;
    const int r = border.radius;
    const int W = widget->width() - 1, H = widget->height() - 1;
    const int mx = border.marginX(), my = border.marginY();
    const bool useImage = image && !image->isNull();
    // An image is drawn at its own size from `at`; a solid fill is inset equally on the opposite
    // sides. With W = 99 and `at` = (2, 2) the fill ends at pixel 97.
    auto fillContent = [&](QPoint at) {
        if (useImage)
            p.drawImage(at, *image);
        else if (solid.alpha() != 0)
            p.fillRect(QRect(at, QPoint(W - at.x(), H - at.y())), solid);
    };
    if (w <= 0) {
        fillContent(QPoint(0, 0));
        return;
    }
    if (r < 0)
        return;
    const QColor window = widget->palette().color(QPalette::Window);
    if (r == 0) {
        const int h = w / 2;
        if (border.bevel) {
            p.setPen(skinColor(SkinColor::ColorPalette1, QColor(0, 0, 0, 100)));
            p.drawLine(h, h, W - h - 1, h);
            p.drawLine(h, h + 1, h, H - h - 1);
            p.setPen(skinColor(SkinColor::ColorPalette2, QColor(255, 255, 255, 155)));
            p.drawLine(W - h, h, W - h, H - h);
            p.drawLine(h, H - h, W - h - 1, H - h);
        } else {
            p.setPen(QPen(border.color, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            // A one pixel outline from drawRect() reaches one pixel past the QRect, hence the
            // extra -1: for a widget 100 wide and w = 1 the rectangle spans 0 to 98 and its right
            // line lands on 99.
            p.drawRect(QRect(QPoint(h, h), QPoint(W - h - 1, H - h - 1)));
        }
        if (border.innerRing) {
            // The ring in the window colour separates border and content, which moves the content
            // one pixel further in: with w = 1 the border is at 0, the ring at 1 and the content
            // starts at 2.
            p.setPen(QPen(window, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(w, w), QPoint(W - 1 - w, H - 1 - w)));
            fillContent(QPoint(w + 1, w + 1));
        } else {
            fillContent(QPoint(w, w));
        }
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    QBrush content;
    // As a texture brush the image is cut to the rounded shape. The translation puts its first
    // pixel at the content offset; without it the texture would start at the widget's corner.
    if (useImage) {
        content = QBrush(*image);
        QTransform t;
        t.translate(mx, my);
        content.setTransform(t);
    } else {
        content = QBrush(solid);
    }
    QBrush borderBrush(border.color);
    if (border.bevel) {
        p.setPen(skinColor(SkinColor::ColorPaletteInnerFrame, QColor(217, 217, 217)));
        p.setBrush(border.innerRing ? QBrush(Qt::NoBrush) : content);
        p.drawRoundedRect(QRectF(w - 0.5, w + 0.5, widget->width() - 2 * w + 1, widget->height() - 2 * w - 1), r, r);
        QLinearGradient g(0, 0, 0, H);
        // H + 1 is the widget height, so the middle tone begins where the corner curve ends:
        // radius 4 at height 40 gives stops at 0.1 and 0.9.
        const double edge = double(r) / double(H + 1);
        g.setColorAt(0, skinColor(SkinColor::ColorPaletteGradient0, QColor(119, 119, 119)));
        g.setColorAt(edge, skinColor(SkinColor::ColorPaletteGradient1, QColor(185, 185, 185)));
        g.setColorAt(1 - edge, skinColor(SkinColor::ColorPaletteGradient1, QColor(185, 185, 185)));
        g.setColorAt(1, skinColor(SkinColor::ColorPaletteGradient2, QColor(255, 255, 255)));
        borderBrush = QBrush(g);
    }
    p.setPen(QPen(borderBrush, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The content goes into the border's own path just when there is neither bevel nor ring. A
    // bevel without a ring has filled it above, and a ring fills it below.
    p.setBrush(!border.bevel && !border.innerRing ? content : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(w / 2, w / 2, widget->width() - w, widget->height() - w), r, r);
    if (border.innerRing) {
        // A rounded bevel takes one more pixel at the top and bottom, matching the extra pixel in
        // marginY().
        const int top = border.bevel ? w + 1 : w;
        const int bottom = H - w - (border.bevel ? 1 : 0);
        p.setPen(skinColor(SkinColor::ColorPaletteDelimiter, QColor(255, 255, 255)));
        p.setBrush(content);
        p.drawRoundedRect(QRectF(w + 0.5, top + 0.5, W - 2 * w, bottom - top), r, r);
    }
}

// Mouse tracking is needed for colorHoverEnter, which must fire without a pressed button.
ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent) {
    m_eyeDropper = Nemro::DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15);
    setMouseTracking(true);
    m_cellSize = std::max(1, roundHalfUp(11.0 * interfaceScale()));
    setColorList(nullptr, QSize(0, 0));
}

void ColorPalette::invalidate() {
    m_cacheRect = QRect();
    update();
}

void ColorPalette::setStyleOption(const sBorderDef& border) {
    m_border = border.normalised();
    layoutGrid();
    invalidate();
}

// Derives columns, rows and minimum height from the cell size, border and list. The pitch p is a
// cell plus its one pixel separator. A fixed grid is taken as given, so colours beyond columns *
// rows are neither drawn nor hit.
void ColorPalette::layoutGrid() {
    const int p = m_cellSize + 1;
    const int my = m_border.marginY(), mx = m_border.marginX();
    if (!m_list) {
        setMinimumHeight(m_cellSize);
        return;
    }
    if (m_fixedGrid.width() > 0 && m_fixedGrid.height() > 0) {
        m_columns = m_fixedGrid.width();
        m_rows = m_fixedGrid.height();
        setMinimumHeight(p * m_rows + 2 * my);
        return;
    }
    // A widget narrower than one pitch still shows one column.
    m_columns = std::max(1, (width() + 1 - 2 * mx) / p);
    const long long count = (long long)m_list->size();
    // Rounds up so that a partly filled last row counts: 25 colours in 10 columns give (25 + 9) /
    // 10 = 3 rows. An empty list gives 0 rows, yet the minimum height still reserves one.
    m_rows = int((count + m_columns - 1) / m_columns);
    setMinimumHeight(int(std::min<long long>((long long)p * std::max(m_rows, 1) + 2 * my, QWIDGETSIZE_MAX)));
}

void ColorPalette::setColorList(std::vector<sColorDef>* list, QSize fixedGrid) {
    m_list = list;
    m_fixedGrid = fixedGrid;
    layoutGrid();
    invalidate();
}

QRect ColorPalette::contentRect() const {
    const int mx = m_border.marginX(), my = m_border.marginY();
    return QRect(QPoint(mx, my), QPoint(width() - 1 - mx, height() - 1 - my));
}

// Takes widget coordinates, unlike getColor(), which expects them relative to the content. Returns
// -1 outside the grid, past the last colour and in spectrum mode. With pitch 12 and 10 columns, an
// offset of (30, 14) is row 1, column 2, so index 12.
int ColorPalette::itemRequest(const QPoint& pos) const {
    if (!m_list || !contentRect().contains(pos))
        return -1;
    const int p = m_cellSize + 1;
    const int dx = pos.x() - m_border.marginX(), dy = pos.y() - m_border.marginY();
    if (dx >= p * m_columns || dy >= p * m_rows)
        return -1;
    const long long index = (long long)(dy / p) * m_columns + dx / p;
    return index < (long long)m_list->size() ? int(index) : -1;
}

// Hue runs from 0 at the left to 1 at the right, lightness from 1 at the top to 0 at the bottom. A
// margin of 0.1 squeezes lightness into 0.1 to 0.9. A side of one pixel is handled apart to avoid
// dividing by zero.
QColor ColorPalette::spectrumColor(int x, int y, int w, int h) const {
    const float hue = w > 1 ? float(x) / float(w - 1) : 0.0f;
    float L = h > 1 ? 1.0f - float(y) / float(h - 1) : 1.0f;
    if (m_lightnessMargin > 0)
        L = L * (1 - 2 * m_lightnessMargin) + m_lightnessMargin;
    return QColor::fromHslF(std::clamp(hue, 0.0f, 1.0f), 1.0, std::clamp(L, 0.0f, 1.0f), 1.0);
}

bool ColorPalette::getColor(int x, int y, ColorExchange& out) const {
    if (m_list) {
        if (x < 0 || y < 0)
            return false;
        const int p = m_cellSize + 1;
        if (x >= p * m_columns || y >= p * m_rows)
            return false;
        const long long index = (long long)(y / p) * m_columns + x / p;
        if (index >= (long long)m_list->size())
            return false;
        // Hands out the stored colour value, not the display colour painted in the cell.
        out = (*m_list)[size_t(index)].color;
        return true;
    }
    const int w = width() - 2 * m_border.marginX(), h = height() - 2 * m_border.marginY();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    out = ColorExchange(spectrumColor(x, y, w, h));
    return true;
}

// Rebuilds both cached images at the size of the content area. Parts without a swatch stay
// transparent.
void ColorPalette::makeBackgroundImage() {
    const int w = std::max(0, width() - 2 * m_border.marginX());
    const int h = std::max(0, height() - 2 * m_border.marginY());
    m_colorImage = QImage(w, h, QImage::Format_ARGB32);
    m_colorImage.fill(Qt::transparent);
    if (w > 0 && h > 0) {
        if (!m_list) {
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<QRgb*>(m_colorImage.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] = spectrumColor(x, y, w, h).rgba();
                convertForDisplay(line, w, this);
            }
        } else {
            QPainter painter(&m_colorImage);
            const int c = m_cellSize, p = c + 1;
            const long long count = (long long)m_list->size();
            for (int r = 0; r < m_rows && (long long)r * m_columns < count; ++r) {
                for (int col = 0; col < m_columns; ++col) {
                    const long long index = (long long)r * m_columns + col;
                    if (index >= count)
                        break;
                    const int x0 = p * col, y0 = p * r;
                    painter.setPen(Qt::black);
                    // The separators lie right of and below the cell, inside its pitch, so a click
                    // on them still counts as that cell.
                    painter.drawLine(x0 + c, y0, x0 + c, y0 + c);
                    painter.drawLine(x0, y0 + c, x0 + c, y0 + c);
                    QRgb display = (*m_list)[size_t(index)].rgb;
                    convertForDisplay(&display, 1, this);
                    painter.fillRect(QRect(x0, y0, c, c), QColor(display));
                }
            }
        }
    }
    // The qualified name is required: inside the class, the member greyImage() hides the free
    // function.
    m_greyImage = Nemro::GUI::greyImage(m_colorImage);
    m_cacheRect = rect();
}

bool ColorPalette::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        m_cellSize = std::max(1, roundHalfUp(11.0 * interfaceScale()));
        // Passing the current list and grid back in repeats the layout with the new cell size and
        // drops the cached images.
        setColorList(m_list, m_fixedGrid);
    }
    return QWidget::event(event);
}

void ColorPalette::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && contentRect().contains(event->pos())) {
        ColorExchange c;
        // This fails in the free space after the last swatch; m_current then keeps its value and
        // nothing is selected.
        if (getColor(event->pos().x() - m_border.marginX(), event->pos().y() - m_border.marginY(), c)) {
            m_current = c;
            emit colorSelected(m_current);
        }
    }
    // The owner sees the press too (a swatch drag starts there).
    QWidget::mousePressEvent(event);
}

// Reports the last colour picked by a press or drag, without looking at the release position.
void ColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled())
        emit colorFinished(m_current);
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event) {
    if (m_list) {
        // Moves over swatches belong to the owner (its drags).
        event->ignore();
        return;
    }
    if (!isEnabled() || !contentRect().contains(event->pos()))
        return;
    ColorExchange c;
    if (!getColor(event->pos().x() - m_border.marginX(), event->pos().y() - m_border.marginY(), c))
        return;
    // During a drag the hover signal comes before the selection signal for the same colour.
    emit colorHoverEnter(c);
    if (event->buttons() & Qt::LeftButton) {
        m_current = c;
        emit colorSelected(m_current);
    }
}

void ColorPalette::enterEvent(QEvent*) {
    if (isEnabled())
        setCursor(m_eyeDropper);
}

void ColorPalette::leaveEvent(QEvent*) {
    if (!isEnabled())
        return;
    unsetCursor();
    emit colorHoverLeave();
}

void ColorPalette::paintEvent(QPaintEvent*) {
    if (m_cacheRect != rect())
        makeBackgroundImage();
    QPainter p(this);
    paintBorderedContent(p, this, m_border, isEnabled() ? &m_colorImage : &m_greyImage, QColor());
}

void ColorPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a flowing grid depends on the width. Changing the minimum height here can cause another
    // resize, but the column count ignores height, so the layout settles.
    if (m_list && !(m_fixedGrid.width() > 0 && m_fixedGrid.height() > 0))
        layoutGrid();
    m_cacheRect = QRect();
}

}  // namespace Nemro::GUI
