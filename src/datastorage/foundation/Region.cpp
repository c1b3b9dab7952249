#include "datastorage/foundation/Region.h"

#include <algorithm>
#include <limits>

#include <QtGlobal>

namespace Nemro::Detail {

template <typename T>
void tRegion<T>::clear()
{
    m_rects.clear();
    m_bounds = RectT<T>();
    m_dirty = false;
}

template <typename T>
void tRegion<T>::eraseAt(size_t i)
{
    m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
}

template <typename T>
int tRegion<T>::localSubstract(const RectT<T>& cutIn, const RectT<T>& rect, RectT<T>* out) const
{
    if (rect.isEmpty()) return 0;
    RectT<T> cut = cutIn;
    if (!cut.isEmpty()) cut &= rect;
    if (cut.isEmpty()) {
        out[0] = rect;
        return 1;
    }
    int n = 0;
    if (rect.top != cut.top) out[n++] = RectT<T>(rect.left, rect.top, rect.right, cut.top);
    if (rect.left != cut.left) out[n++] = RectT<T>(rect.left, cut.top, cut.left, cut.bottom);
    if (rect.right != cut.right) out[n++] = RectT<T>(cut.right, cut.top, rect.right, cut.bottom);
    if (rect.bottom != cut.bottom) out[n++] = RectT<T>(rect.left, cut.bottom, rect.right, rect.bottom);
    return n;
}

// One step of Include: scans the list for `cur`. Returns true when `cur` (possibly merged with
// rectangles it touches) was appended; false when it was already covered or when it was cut
// around an overlap, its pieces then pushed onto `pending` (first piece last).
template <typename T>
bool tRegion<T>::includePiece(RectT<T> cur, list_type& pending)
{
    if (m_rects.empty()) {
        m_bounds = cur;
        m_dirty = false;
        m_rects.push_back(cur);
        return true;
    }
    m_dirty = true;
    size_t i = 0;
    while (i < m_rects.size()) {
        const RectT<T> R = m_rects[i];
        RectT<T> overlap = cur;
        overlap &= R;
        if (!overlap.isEmpty()) {
            const RectT<T> both = cur | R;
            if (both == R) return false;  // already covered: nothing to add
            if (both == cur) {            // cur covers R: R goes, the next one moved into index i
                eraseAt(i);
                continue;
            }
            RectT<T> pieces[4];
            const int n = localSubstract(overlap, cur, pieces);
            for (int k = n - 1; k >= 0; --k) pending.push_back(pieces[k]);
            return false;
        }
        if (R.top == cur.top && R.bottom == cur.bottom && (R.right == cur.left || R.left == cur.right)) {
            cur |= R;  // side by side with the same vertical span
            eraseAt(i);
            i = 0;
            continue;
        }
        if (R.left == cur.left && R.right == cur.right && (R.bottom == cur.top || cur.bottom == R.top)) {
            cur |= R;  // one above the other with the same horizontal span
            eraseAt(i);
            i = 0;
            continue;
        }
        ++i;
    }
    m_rects.push_back(cur);
    return true;
}

// A rectangle that partly overlaps an existing one is cut around the overlap and its pieces
// are included one after the other, each completely (with its own pieces) before the next.
// That depth-first order is kept with an explicit stack instead of recursion, so that a
// region of many rectangles cannot exhaust the stack of a work thread.
template <typename T>
bool tRegion<T>::Include(const RectT<T>& r)
{
    if (r.isEmpty()) return false;
    bool changed = false;
    list_type pending;  // pieces still to include, the next one last
    RectT<T> cur = r;
    for (;;) {
        if (includePiece(cur, pending)) changed = true;
        if (pending.empty()) break;
        cur = pending.back();
        pending.pop_back();
    }
    return changed;
}

template <typename T>
bool tRegion<T>::Exclude(const RectT<T>& r)
{
    if (m_rects.empty() || r.isEmpty()) return false;
    bool changed = false;
    // Backward, so that pieces appended at the end (which lie outside r) are not visited.
    for (size_t i = m_rects.size(); i-- > 0;) {
        const RectT<T> R = m_rects[i];
        RectT<T> overlap = r;
        overlap &= R;
        if (overlap.isEmpty()) continue;
        changed = true;
        if (overlap == R) {
            eraseAt(i);
            continue;
        }
        RectT<T> pieces[4];
        const int n = localSubstract(overlap, R, pieces);
        m_rects[i] = pieces[0];
        for (int k = 1; k < n; ++k) m_rects.push_back(pieces[k]);
    }
    if (changed) m_dirty = true;
    return changed;
}

template <typename T>
void tRegion<T>::ClipTo(const RectT<T>& c)
{
    if (m_rects.empty()) return;
    if (c.isEmpty()) {
        clear();
        return;
    }
    tRegion n;
    for (size_t i = m_rects.size(); i-- > 0;) {
        RectT<T> piece = m_rects[i];
        piece &= c;
        if (!piece.isEmpty()) n.Include(piece);
    }
    *this = std::move(n);
}

template <typename T>
void tRegion<T>::ClipTo(const tRegion& other)
{
    if (&other == this) {
        const tRegion copy(other);
        ClipTo(copy);
        return;
    }
    if (other.m_rects.empty()) {
        clear();
        return;
    }
    if (other.m_rects.size() == 1) {
        ClipTo(other.m_rects.front());
        return;
    }
    if (m_rects.size() == 1) {
        const RectT<T> only = m_rects.front();
        *this = other;
        ClipTo(only);
        return;
    }
    tRegion n;
    for (const RectT<T>& q : other.m_rects) {
        tRegion part(*this);
        part.ClipTo(q);
        if (part.m_rects.empty()) continue;
        if (n.m_rects.empty()) {
            n = std::move(part);
        } else {
            for (const RectT<T>& p : part.m_rects) n.Include(p);
        }
    }
    *this = std::move(n);
}

template <typename T>
void tRegion<T>::AlignTo(int step, bool clip)
{
    if (step <= 0 || (step & (step - 1)) != 0) qFatal("tRegion::AlignTo: step %d is not a power of two", step);
    if (m_rects.empty()) return;
    const RectT<T> box = BoundsBox();
    list_type old;
    old.swap(m_rects);
    clear();

    // Two's complement rounding toward minus and plus infinity, in 64-bit so that coordinates
    // near the end of the range do not overflow; a right or bottom edge beyond the range stays
    // at the largest value, so the rectangle still covers all of its pixels.
    const int64_t mask = ~int64_t(step - 1);
    const int64_t lo = int64_t(std::numeric_limits<T>::min());
    const int64_t hi = int64_t(std::numeric_limits<T>::max());
    auto down = [&](T v) { return T(std::max(lo, int64_t(v) & mask)); };
    auto up = [&](T v) { return T(std::min(hi, (int64_t(v) + step - 1) & mask)); };

    for (const RectT<T>& R : old) {
        if (R.isEmpty()) continue;  // an empty rectangle covers no tile
        RectT<T> a(down(R.left), down(R.top), up(R.right), up(R.bottom));
        if (clip && !a.isEmpty()) a &= box;
        Include(a);
    }
}

template <typename T>
void tRegion<T>::adjustBy(T l, T t, T r, T b)
{
    if (m_rects.empty()) return;
    if (m_rects.size() == 1) {
        RectT<T>& R = m_rects.front();
        R = RectT<T>(R.left + l, R.top + t, R.right + r, R.bottom + b);
        m_bounds = R;
        m_dirty = false;
        return;
    }
    if (l > 0 || t > 0 || r < 0 || b < 0) {
        const RectT<T> box = BoundsBox();
        ClipTo(RectT<T>(box.left + l, box.top + t, box.right + r, box.bottom + b));
        l = std::min(l, T(0));
        t = std::min(t, T(0));
        r = std::max(r, T(0));
        b = std::max(b, T(0));
    }
    if (l == 0 && t == 0 && r == 0 && b == 0) return;
    tRegion n;
    for (const RectT<T>& R : m_rects) {
        if (R.isEmpty()) continue;  // growing must not turn a rectangle without pixels into some
        n.Include(RectT<T>(R.left + l, R.top + t, R.right + r, R.bottom + b));
    }
    *this = std::move(n);
    m_dirty = true;
}

template <typename T>
void tRegion<T>::translateBy(T dx, T dy)
{
    // An empty region keeps its box (0, 0, 0, 0).
    if ((dx == 0 && dy == 0) || m_rects.empty()) return;
    for (RectT<T>& R : m_rects) R = R.translated(dx, dy);
    if (!m_dirty) m_bounds = m_bounds.translated(dx, dy);
}

template <typename T>
tRegion<T>& tRegion<T>::operator=(const RectT<T>& r)
{
    clear();
    Include(r);
    return *this;
}

template <typename T>
tRegion<T> tRegion<T>::operator&(const RectT<T>& c) const
{
    tRegion copy(*this);
    copy.ClipTo(c);
    return copy;
}

template <typename T>
tRegion<T>& tRegion<T>::operator|=(const tRegion& o)
{
    if (&o == this || o.m_rects.empty()) return *this;
    if (m_rects.empty()) {
        *this = o;
        return *this;
    }
    for (const RectT<T>& q : o.m_rects) Include(q);
    return *this;
}

template <typename T>
tRegion<T> tRegion<T>::operator|(const tRegion& o) const
{
    tRegion copy(*this);
    copy |= o;
    return copy;
}

template <typename T>
tRegion<T> tRegion<T>::operator^(const tRegion& o) const
{
    tRegion copy(*this);
    if (!m_rects.empty() && !o.m_rects.empty())
        for (const RectT<T>& q : o.m_rects) copy.Exclude(q);
    return copy;
}

template <typename T>
int64_t tRegion<T>::area() const
{
    auto rectArea = [](const RectT<T>& r) {
        return r.isEmpty() ? int64_t(0) : int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
    };
    if (m_rects.empty()) return 0;
    if (m_rects.size() == 1) return rectArea(BoundsBox());
    int64_t sum = 0;
    for (const RectT<T>& r : m_rects) sum += rectArea(r);
    return sum;
}

template <typename T>
bool tRegion<T>::intersects(const RectT<T>& c) const
{
    if (m_rects.empty() || c.isEmpty()) return false;
    const RectT<T>& B = BoundsBox();
    if (c.right <= B.left || c.left >= B.right || c.bottom <= B.top || c.top >= B.bottom) return false;
    for (const RectT<T>& r : m_rects)
        if (r.intersects(c)) return true;
    return false;
}

template <typename T>
const RectT<T>& tRegion<T>::BoundsBox() const
{
    if (!m_dirty) return m_bounds;
    m_dirty = false;
    if (m_rects.empty()) {
        m_bounds = RectT<T>();
        return m_bounds;
    }
    m_bounds = m_rects.front();
    for (size_t i = 1; i < m_rects.size(); ++i)
        if (!m_rects[i].isEmpty()) m_bounds |= m_rects[i];
    return m_bounds;
}

template class tRegion<int>;

}  // namespace Nemro::Detail
