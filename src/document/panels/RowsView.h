// The list and tree views of the panels whose row delegates follow press and hover themselves.
// A delegate is handed only the mouse events over a row, so the view tells it to let go of its
// press and hover when an event lands outside every row (a move there ends only the hover), when
// the mouse leaves the viewport and when a drag takes the mouse over. It also keeps where the last
// press was, for the hot spot of a drag that the press leads to.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>

namespace Nemro::GUI {

// `View` is QListWidget or QTreeWidget; `Delegate` has ReleaseOutBoundsMouse(view, button),
// which forgets a press of `button` (Qt::NoButton: only the hover).
template <class View, class Delegate>
class RowsView : public View {
public:
    using View::View;

protected:
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::HoverLeave) m_delegate->ReleaseOutBoundsMouse(this, Qt::NoButton);
        return View::viewportEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressPosition = event->pos() + QPoint(this->horizontalOffset(), this->verticalOffset());
        View::mousePressEvent(event);
        releaseOutsideRows(event, event->button());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        View::mouseReleaseEvent(event);
        releaseOutsideRows(event, event->button());
    }

    // A move below the last row (or beside the rows) reaches no delegate: the hover ends here.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        View::mouseMoveEvent(event);
        releaseOutsideRows(event, Qt::NoButton);
    }

    // The delegate lets go of `button` (and its hover) when `event` is outside every row.
    void releaseOutsideRows(const QMouseEvent* event, Qt::MouseButton button)
    {
        if (!this->indexAt(event->pos()).isValid()) m_delegate->ReleaseOutBoundsMouse(this, button);
    }

    // The delegate lets go of the press that starts a drag (right button if held, else left).
    void releaseForDrag()
    {
        m_delegate->ReleaseOutBoundsMouse(
            this, (QApplication::mouseButtons() & Qt::RightButton) ? Qt::RightButton : Qt::LeftButton);
    }

    // The hot spot of a drag picture whose first row lies at `origin` (viewport coordinates):
    // where the press that led to the drag was, not where the drag began, relative to that row.
    // Both are taken in content coordinates, so that a scroll in between does not move it.
    QPoint pressHotSpot(const QRect& origin) const
    {
        return m_pressPosition - (origin.topLeft() + QPoint(this->horizontalOffset(), this->verticalOffset()));
    }
    // The last press, in content coordinates (viewport plus scroll offsets).
    QPoint pressPosition() const { return m_pressPosition; }

    Delegate* m_delegate = nullptr;

private:
    QPoint m_pressPosition;
};

}  // namespace Nemro::GUI
