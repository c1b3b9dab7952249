// The value types every on-canvas transform shares: the transform kinds and handles, the request
// with which a transform editor opens, a layer transform seen through a view, and one inner undo
// step of a transform engine.
#pragma once

#include <QMetaType>
#include <QTextDocument>
#include <cstdint>
#include <functional>

#include "datastorage/foundation/Geometry.h"
#include "document/layers/DocXForm.h"

namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::Document::XFormUtils {

class Transform;

// The kind of a transform (low byte), the handle that is dragged and two markers.
enum eXFormMode : int32_t {
    XF_None = 0x0000,
    XF_Move = 0x0001,
    XF_Rotate = 0x0002,
    XF_Scale = 0x0004,
    XF_Skew = 0x0008,
    XF_Left = 0x0100,
    XF_HCenter = 0x0200,
    XF_Right = 0x0400,
    XF_Top = 0x0800,
    XF_VCenter = 0x1000,
    XF_Bottom = 0x2000,
    XF_Pivot = 0x4000,
    XF_Cut = 0x8000,
    XF_KindMask = 0x00FF,
    XF_HandleMask = 0x7F00,
};

inline eXFormMode operator|(eXFormMode a, eXFormMode b) { return eXFormMode(int32_t(a) | int32_t(b)); }
inline eXFormMode operator|(eXFormMode a, int32_t b) { return eXFormMode(int32_t(a) | b); }
inline int32_t XFormKind(int32_t mode) { return mode & XF_KindMask; }

// Position bits of the eight frame handles, clockwise from the top-left corner, and of the
// pivot (index 8).
inline constexpr int32_t kHandleBits[9] = {0x0900, 0x0A00, 0x0C00, 0x1400, 0x2400, 0x2200, 0x2100, 0x1100, 0x4000};

// The handle index of a mode's position bits; a lone side bit names the middle handle of that
// side; anything else 8.
int HandleIndex(int32_t mode);

// What to transform and how: an interactive start (mode is then the restrict mode, 0 a free
// transform) or a command applied at once.
struct sXFromLParam {
    eXFormMode mode = XF_None;
    // XF_Move: offset in image pixels; XF_Rotate: degrees (x); XF_Scale: factors, a zero
    // component asks for a flip; XF_Skew: degrees added to the two skew angles.
    Detail::PointT<double> value{0, 0};
    bool silent = false;
    // 0 the active selection, 1 the active layer's mask, 2 the active layer, 3 several active
    // layers, 4 the whole image.
    int32_t target = 0;
    // The editor opens in the middle of a mouse drag that goes on in its frame.
    bool startDrag = false;
    // The selected points of a shapes layer (path index to point ids); not owned.
    const void* shapes = nullptr;
};

// True when a scale command flips horizontally (value (-1, 0)); any other value with a zero
// component flips vertically.
inline bool IsFlip(const Detail::PointT<double>& v) { return v.x == 0 || v.y == 0; }
inline bool IsHorizontalFlip(const Detail::PointT<double>& v) { return IsFlip(v) && v.x == -1; }

// The change of a drag's contents offset d1 that moves the snapped points by the image correction
// c of a snap. `at(d, point)` gives the image point of the dragged handle for the offset d (false
// when d gives no transform); the handle moves affinely with d, so its two unit steps give the
// map from contents offsets to image motion. Only the components of c that a guide asked for are
// met: a drag that moves the points along one direction only (a side of a turned frame, a
// skewed edge) meets one of them, the one it moves along most. False when none can be met.
bool ContentsCorrection(const std::function<bool(const Detail::PointT<double>&, Detail::PointT<double>&)>& at,
                        const Detail::PointT<double>& d1, const Detail::PointT<double>& c,
                        Detail::PointT<double>& delta);

// A layer transform seen through a view: contents to image by the transform, image to screen by
// the view.
struct sXFromState : public sDocXForm {
    const GPU::FastViewport* viewport = nullptr;

    sXFromState() { UpdateMatrices(); }
    // Views and transforms both compare (the transforms with their tolerance).
    bool operator==(const sXFromState& other) const
    {
        return viewport == other.viewport && sDocXForm::operator==(other);
    }
    bool operator!=(const sXFromState& other) const { return !(*this == other); }

    void Set(const GPU::FastViewport* view, const sDocXForm& transform);
    // A fresh untransformed state for contents of `size` placed at `offset`.
    void Set(const GPU::FastViewport* view, const Detail::PointT<int>& offset, const Detail::SizeT<int>& size);
    void Set(const sXFromState& other) { *this = other; }

    sDocXForm& Doc() { return *this; }
    const sDocXForm& Doc() const { return *this; }

    // The mappings need a view. The integer forms truncate toward zero on the contents side.
    Detail::PointT<int> ScreenToContents(const Detail::PointT<int>& p) const;
    Detail::PointT<double> ScreenToContents(const Detail::PointT<double>& p) const;
    Detail::PointT<int> ContentsToScreen(const Detail::PointT<int>& c) const;
    Detail::PointT<double> ContentsToScreen(const Detail::PointT<double>& c) const;
    Detail::PointT<int> ScreenToImage(const Detail::PointT<int>& p) const;
};

// One inner undo step of a transform engine. undo() and redo() both exchange the engine's state
// with the one held here, so each call swaps back what the previous one did.
struct XFormUndoItem : public QAbstractUndoItem {
    Transform* owner = nullptr;
    // 0 nothing recorded; 0x4 the pivot moved; 0x1, 0x2, 0x8, 0x10 are the engines'.
    int32_t changes = 0;
    float angle = 0.f;
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<double> position{0, 0};
    // The layer transform's pivot before a geometric step; the frame's pivot offset before a
    // pivot step.
    Detail::PointT<double> pivot{0, 0};
    bool antialias = false;
    Detail::SizeT<int> fixedSize{0, 0};

    ~XFormUndoItem() override = default;
    void undo() override;
    void redo() override;
};

}  // namespace Nemro::Document::XFormUtils

Q_DECLARE_METATYPE(Nemro::Document::XFormUtils::sXFromLParam)
