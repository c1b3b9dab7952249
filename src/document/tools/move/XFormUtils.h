// The transform state a tool shows over the view and the request with which the free-transform
// editor opens.
#pragma once

#include <QMetaType>

#include "document/layers/DocXForm.h"

namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::Document::XFormUtils {

// A transform of a target's contents into the image, seen through a view.
struct sXFromState {
    sDocXForm xf;
    const GPU::FastViewport* viewport = nullptr;

    sXFromState() { xf.UpdateMatrices(); }
    void Set(const sXFromState& other) { *this = other; }
    void Set(const GPU::FastViewport* view, const sDocXForm& transform);
    // Compares the transforms (with their tolerance), not the views.
    bool operator==(const sXFromState& other) const { return xf == other.xf; }
    bool operator!=(const sXFromState& other) const { return !(*this == other); }
    // A contents point in view pixels (image pixels without a view).
    Detail::PointT<double> ContentsToScreen(const Detail::PointT<double>& p) const;
};

// What the free-transform editor is asked to open on: a command with its values, the kind of
// target (0 the selection, 1 a layer mask, 2 one layer, 3 several layers or a group) and a flag.
struct sXFromLParam {
    int command = 0;
    double values[6] = {0, 0, 0, 0, 0, 0};
    int target = 0;
    int flag = 0;
};

}  // namespace Nemro::Document::XFormUtils

Q_DECLARE_METATYPE(Nemro::Document::XFormUtils::sXFromLParam)
