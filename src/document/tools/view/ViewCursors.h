// The hand and zoom tools' cursors: open and closed hand, the zoom limit, zoom in and out, and
// which of them (or the arrow) was set last.
#pragma once

#include <QCursor>

namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::Document::Tool::ViewDetail {

class ViewCursors {
public:
    enum Kind { kOpen = 0, kClosed = 1, kZoomNone = 2, kZoomIn = 3, kZoomOut = 4, kArrow = 5 };

    ViewCursors();

    // Shows `kind` on the viewport (any other value: the arrow); without a viewport nothing
    // changes and the kind set last stays.
    void set(GPU::FastViewport* viewport, int kind);
    // The kind set last, -1 before any.
    int last() const { return m_last; }

private:
    QCursor m_cursors[kArrow];
    int m_last = -1;
};

}  // namespace Nemro::Document::Tool::ViewDetail
