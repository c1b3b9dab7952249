// The colour dialog's fields: a hue/saturation field, a value strip, colour labels and custom
// colour cells, all shown through the display profile and exchanging colours by drag and drop.
#pragma once

#include <QFrame>
#include <QPixmap>

#include "datastorage/pixels/ColorExchange.h"

class QMimeData;

namespace Nemro::GUI {

// The colour as it must appear on the widget's screen (opaque).
QColor GetDisplayColor(const QWidget* widget, const Nemro::DataStorage::ColorExchange& color);
// The drag image of a colour: 16 x 16 filled with the display colour, a black outline.
QPixmap colorDragPixmap(const QWidget* widget, const Nemro::DataStorage::ColorExchange& color);
// The payload of a colour drag (owned by the caller until handed to a drag).
QMimeData* makeColorMimeData(const Nemro::DataStorage::ColorExchange& color);

class ColorLabel : public QFrame {
    Q_OBJECT

public:
    explicit ColorLabel(QWidget* parent = nullptr);
    Nemro::DataStorage::ColorExchange color;

signals:
    void takeMyColor(const Nemro::DataStorage::ColorExchange& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    bool dragPending = false;
    QPoint pressPos;
};

class ColorCell : public QFrame {
    Q_OBJECT

public:
    explicit ColorCell(QWidget* parent = nullptr);
    Nemro::DataStorage::ColorExchange color;
    bool isDragPending() const { return dragPending; }

signals:
    void colorSelected(const Nemro::DataStorage::ColorExchange& color);
    void activeCell();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool dragPending = false;
    QPoint pressPos;
};

class ColorPicker : public QFrame {
    Q_OBJECT

public:
    explicit ColorPicker(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int hue() const { return m_hue; }
    int sat() const { return m_sat; }
    const QPixmap& fieldImage() const { return m_field; }

public slots:
    void setColor(int hue, int sat);

signals:
    void newCol(int hue, int sat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint markerPoint() const;
    void pick(const QPoint& pos);
    QPixmap m_field;
    int m_hue = 0;
    int m_sat = 0;
};

class ColorLuminancePicker : public QWidget {
    Q_OBJECT

public:
    explicit ColorLuminancePicker(QWidget* parent = nullptr);
    int value() const { return m_val; }
    int valueAt(int y) const;
    int heightOf(int value) const;

public slots:
    void setColor(int hue, int sat, int val);
    void setColor(int hue, int sat);

signals:
    void newHsv(int hue, int sat, int val);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(int y);
    QPixmap m_strip;
    int m_hue = 100, m_sat = 100, m_val = 100;
};

}  // namespace Nemro::GUI
