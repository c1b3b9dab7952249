// A colour well that can also pick its colour: a click arms it, and the next left click on the
// document image (or on another colour well) takes the colour found there. While armed it shows
// a red frame, an eye-dropper cursor over the image, and keeps clicks and keys from the interface
// outside the form that holds it.
#pragma once

#include <QCursor>

#include "gui/ColorWidget.h"

namespace Nemro::Document {
class WorkSpace;
}
namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::GUI {

class ColorWidget2 : public ColorWidget {
    Q_OBJECT

public:
    explicit ColorWidget2(QWidget* parent = nullptr);
    ~ColorWidget2() override;

    void setWorkSpace(const Nemro::Document::WorkSpace* workspace) { m_ws = workspace; }
    const Nemro::Document::WorkSpace* workSpace() const { return m_ws; }
    // Arms this well (disarming any other).
    void Select();
    bool isArmed() const { return selectedColorWidget == this; }
    bool cursorSet() const { return m_cursorSet; }
    // Whether a pick on the image takes the colour the view shows there (every visible layer
    // composited, or the single channel being edited) instead of the active layer's pixel.
    void setPicksShownImage(bool on) { m_picksShown = on; }
    bool picksShownImage() const { return m_picksShown; }

    // The one armed well of the process, null when none.
    static ColorWidget2* selectedColorWidget;

signals:
    void colorSelected(Nemro::DataStorage::ColorExchange colour);

public slots:
    void onColorSelected(const Nemro::DataStorage::ColorExchange& colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void disarm();
    void popCursor();
    bool insideForm(QObject* target) const;
    bool OnMousePress(QObject* target, QEvent* event);
    bool OnHoverEnter(QObject* target, QEvent* event);
    bool OnHoverMove(QObject* target, QEvent* event);
    // The eye-dropper cursor follows the pointer at a global position: set over the image, taken
    // back elsewhere.
    void cursorAt(const QPoint& global);
    // Whether a shortcut (of an action or a shortcut object) belongs to the form.
    bool shortcutInsideForm(QObject* target) const;
    bool pickShown(Nemro::GPU::FastViewport* viewport, const QPoint& local, Nemro::DataStorage::ColorExchange& picked) const;
    // The image viewport under a global position with the position in it and the image's
    // visible rectangle; false when the position is not over the image.
    // The colour of the active layer (or its mask) under a viewport point; false when there is
    // nothing to pick from.
    bool pickAt(Nemro::GPU::FastViewport* viewport, const QPoint& local, Nemro::DataStorage::ColorExchange& picked) const;
    bool overImage(const QPoint& global, QWidget** viewport, QPoint* local) const;

    const Nemro::Document::WorkSpace* m_ws = nullptr;
    bool m_cursorSet = false;
    bool m_picksShown = false;
    QCursor m_eyeDropper;
};

}  // namespace Nemro::GUI
