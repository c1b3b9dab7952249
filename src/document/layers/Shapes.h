// Vector shapes: paths of move-to, line-to and cubic Bézier elements combined in order by add,
// subtract or intersect, with a pending rotation, scale and shear applied when they are rendered
// or measured. Derived painter paths live in a buffer manager's scratch objects, validated by
// change stamps: a stamp is taken from one process-wide atomic 64-bit counter on every change,
// so a stamp names one state of one path and caches are keyed by it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"
#include "document/layers/DocXForm.h"
#include "document/layers/Scriptable.h"

namespace Nemro {

// The four control points of a cubic Bézier.
struct QBezier {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    static QBezier fromPoints(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4)
    {
        return {p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y(), p4.x(), p4.y()};
    }
    QPointF pointAt(double t) const;
};

// The exact bounding rectangle (x, y, width, height) of a cubic Bézier.
QRectF qt_painterpath_bezier_extrema(const QBezier& b);

// A decomposition of a 3x3 transform; the caller initialises it.
template <typename T>
struct tUnmatrix3x3 {
    T translateX = 0, translateY = 0;
    T rotation = 0;  // radians
    T scaleX = 1, scaleY = 1;
    T shearXY = 0, shearYX = 0;
    T perspective[3] = {0, 0, 1};
    // False, leaving the fields alone, when the matrix cannot be decomposed.
    bool Do(const tAffineTransform<T>& m);
};

namespace Document {

// Takes a new stamp from the process-wide counter.
uint64_t NewShapesStamp();

class Shape_Elements : public RefCounted<MultiThreadedLocks> {
public:
    struct Element {
        double x = 0, y = 0;
        int32_t kind = 0;  // 0 move-to, 1 line-to, 2 first control point, 3 second control or end point
    };
    enum eCreateMode : int32_t { CreateAdd = 0, CreateSubtract = 1, CreateIntersect = 2 };
    enum eFlags : int32_t { FlagConvex = 0x1, FlagBoundsDirty = 0x4, FlagStampPending = 0x8 };

    Shape_Elements() = default;
    // Copies every field: the copy shares the stamp and the cached bounds.
    Shape_Elements(const Shape_Elements& other);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void cubicTo(const Detail::PointT<double>& c1, const Detail::PointT<double>& c2, const Detail::PointT<double>& end);
    bool isClosed() const;
    void SetCreateMode(eCreateMode mode) { m_createMode = mode; }
    eCreateMode CreateMode() const { return m_createMode; }
    void SetConvex(bool convex);
    bool IsConvex() const { return m_flags & FlagConvex; }
    // True marks the path changed (a new stamp); false clears only the out-of-date bit of the
    // bounds.
    void SetDirtyBoundsBox(bool changed) const;
    Detail::RectT<double> BoundsBox() const;
    // Flattened into polylines of at least two points.
    void Get(std::vector<std::vector<Detail::PointT<double>>>& out) const;
    void ApplyTransform(const tAffineTransform<double>& m);
    void RefreshCache(BufferMgr& buffers) const;
    // The painter path of this state of the path (refreshed first).
    const QPainterPath& GetQPath(BufferMgr& buffers) const;

    const std::vector<Element>& Elements() const { return m_elements; }
    // For readers that fill the vector directly; they call SetDirtyBoundsBox(true) when done.
    std::vector<Element>& rwElements() { return m_elements; }
    uint64_t Stamp() const { return m_stamp; }
    int32_t Flags() const { return m_flags; }

private:
    void markChanged() const;

    eCreateMode m_createMode = CreateAdd;
    mutable int32_t m_flags = 0;
    mutable uint64_t m_stamp = 0;
    int32_t m_subpathStart = 0;
    std::vector<Element> m_elements;
    mutable double m_bounds[4] = {0, 0, 0, 0};
};

class Shapes : public RefCounted<MultiThreadedLocks> {
public:
    using PathPtr = SharedPtr<Shape_Elements>;

    explicit Shapes(const char* name = "ShapesLayer");
    // Shares the paths; copies the name and the pending transform.
    Shapes(const Shapes& other);

    const QByteArray& Name() const { return m_name; }
    const std::vector<PathPtr>& Paths() const { return m_paths; }
    std::vector<PathPtr>& rwPaths() { return m_paths; }

    float angle = 0.f;
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};

    void RefreshCache(BufferMgr& buffers) const;
    // The combined painter path (odd-even fill).
    const QPainterPath& GetQPath(BufferMgr& buffers) const;
    // Integer bounds of the untransformed shapes.
    Detail::RectT<int> BoundsBox(BufferMgr& buffers) const;
    sDocXForm GetXForm(BufferMgr& buffers, const Detail::PointT<int>& offset, int margin) const;
    void CombineXForm(const sDocXForm& applied, const Shapes& source, BufferMgr& buffers);
    void ApplyTransform(const tAffineTransform<double>& m);
    // True when the pending transform is the identity (within the tolerances).
    bool IsPlainTransform() const;

private:
    QByteArray m_name;
    std::vector<PathPtr> m_paths;
};

namespace Private {

// The painter path of one state of one path.
struct sShapeCache : RefCounted<MultiThreadedLocks> {
    uint64_t stamp = 0;
    QPainterPath path;
};

// Per buffer manager: the painter paths of path states by stamp. Entries not asked for since
// the previous sweep are dropped when the table grows beyond kSweepAt.
struct sShapeCacheTable : RefCounted<MultiThreadedLocks> {
    static constexpr size_t kSweepAt = 512;
    std::unordered_map<uint64_t, SmartPtr<sShapeCache>> entries;
    std::unordered_map<uint64_t, uint64_t> lastUse;
    uint64_t clock = 0;
    sShapeCache* Get(uint64_t stamp);
};

// The combined path of one Shapes, with the stamps of the paths it was built from.
struct sShapesCache : RefCounted<MultiThreadedLocks> {
    std::vector<uint64_t> stamps;
    QPainterPath path;
};

sShapeCache* _GetShapeCache_(BufferMgr& buffers, const Shape_Elements* path);
sShapesCache* _GetShapesCache_(BufferMgr& buffers, const Shapes* shapes);

}  // namespace Private

}  // namespace Document
}  // namespace Nemro
