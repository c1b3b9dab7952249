// Areas of the integer plane as lists of pairwise disjoint rectangles with a cached bounding
// box. Every operation adds, cuts and reorders rectangles in one fixed way, so the same sequence
// of operations always gives the same rectangle list; tile walkers visit the list in order.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RectList.h"

namespace Nemro {
namespace Detail {

template <typename T>
class tRegion {
    static_assert(std::is_integral_v<T>, "regions are sets of integer pixels");

public:
    using rect_type = RectT<T>;
    using list_type = RectList<RectT<T>>;
    using const_iterator = typename list_type::const_iterator;

    tRegion() = default;
    explicit tRegion(const RectT<T>& r) { Include(r); }

    // Adds the pixels of `r` that are not in the region yet. Returns true when the rectangle
    // list changed.
    bool Include(const RectT<T>& r);
    // Removes the pixels of `r`; true when anything was removed.
    bool Exclude(const RectT<T>& r);
    // The pieces of `rect` outside `cut` (top band, left, right, bottom band), at most four.
    // `cut` is normally inside `rect`; a cut that is empty or outside takes nothing away.
    int localSubstract(const RectT<T>& cut, const RectT<T>& rect, RectT<T>* out) const;

    void ClipTo(const RectT<T>& c);
    void ClipTo(const tRegion& o);
    // Rounds every rectangle outward to multiples of `step` (a power of two); with `clip` the
    // result stays inside the bounding box the region had before.
    void AlignTo(int step, bool clip);

    // Adds l, t, r, b to the left, top, right and bottom of the area. Shrinking a region of
    // several rectangles only trims its outer bounding box.
    template <typename U>
    tRegion& adjust(U l, U t, U r, U b) { adjustBy(T(l), T(t), T(r), T(b)); return *this; }
    // Copy grown by dx on both sides horizontally and dy vertically.
    template <typename U>
    tRegion adjusted(U dx, U dy) const { tRegion c(*this); c.adjustBy(T(-dx), T(-dy), T(dx), T(dy)); return c; }
    template <typename U>
    tRegion& translate(const PointT<U>& d) { translateBy(T(d.x), T(d.y)); return *this; }
    template <typename U>
    tRegion translated(const PointT<U>& d) const { tRegion c(*this); c.translateBy(T(d.x), T(d.y)); return c; }

    tRegion& operator=(const RectT<T>& r);
    tRegion operator&(const RectT<T>& c) const;
    tRegion& operator|=(const tRegion& o);
    tRegion operator|(const tRegion& o) const;
    // This region minus `o` (not the symmetric difference).
    tRegion operator^(const tRegion& o) const;

    // Number of pixels, in 64-bit so that the area of a large document fits.
    int64_t area() const;
    bool intersects(const RectT<T>& c) const;
    const RectT<T>& BoundsBox() const;

    // True when the region holds no rectangles.
    bool isEmpty() const { return m_rects.empty(); }
    int rectCount() const { return int(m_rects.size()); }
    const list_type& rects() const { return m_rects; }
    const_iterator begin() const { return m_rects.begin(); }
    const_iterator end() const { return m_rects.end(); }
    void clear();

private:
    void adjustBy(T l, T t, T r, T b);
    void translateBy(T dx, T dy);
    void eraseAt(size_t i);
    bool includePiece(RectT<T> cur, list_type& pending);

    list_type m_rects;
    mutable RectT<T> m_bounds;
    mutable bool m_dirty = false;
};

extern template class tRegion<int>;

}  // namespace Detail

using IRegion = Detail::tRegion<int>;

}  // namespace Nemro
