// Stroke nodes, the per-stroke snapshots of brush parameters and the placement of spots along
// the path between two nodes.
//
// A brush's parameters may change in its panel while earlier strokes still render on the
// tool's work thread, so every stroke takes a snapshot at its press (GUI thread) and the work
// thread draws the stroke only from that snapshot.
#pragma once

#include <QMap>
#include <mutex>
#include <QVariant>
#include <cmath>
#include <cstdint>

#include "dataview/ViewTool.h"

namespace Nemro::Document::Tool {

// One stroke node, copied whole between the GUI thread and the work thread.
struct NodeInfo {
    enum Kind : int { None = 0, Press = 1, Move = 2, Release = 3, LinePress = 4, Repeat = 5, Task = 6 };

    float x = 0.0f;  // image pixels relative to the target's origin
    float y = 0.0f;
    uint64_t time = 0;
    int kind = 0;
    int stroke = 0;
    int task = 0;
    Nemro::TabletInfo tablet;

    bool samePosition(const NodeInfo& o) const { return x == o.x && y == o.y; }
};

// The keys of the base parameters in a stroke's parameter set.
enum BaseParamKey : int {
    KeyDiameter = 1,
    KeyHardness = 2,
    KeySpacing = 3,
    KeyAspect = 4,
    KeyAngle = 5,
    KeyElliptic = 6,
    KeyAutoRepeat = 7,
};

// The tool parameters of the next stroke, as the panels set them.
struct BrushParameters {
    int diameter = 50;
    int hardness = 0;
    float spacing = 0.2f;
    float aspect = 1.0f;
    int angle = 0;
    bool elliptic = true;
    int autoRepeat = 0;
};

using ParameterSet = QMap<int, QVariant>;

// The per-stroke parameter sets: stroke number -> key -> value, guarded by one non-recursive
// mutex that is never held together with another lock.
class StrokeParameterSets {
public:
    // Stores `set` as the set of `stroke`, replacing any set it had.
    void store(int stroke, const ParameterSet& set);
    // Adds or replaces values in the set of `stroke` (created when absent).
    void merge(int stroke, const ParameterSet& values);
    // The set of `stroke`; an empty set is inserted when there is none.
    ParameterSet load(int stroke);
    void erase(int stroke);
    bool contains(int stroke) const;
    int size() const;

private:
    mutable std::mutex m_mutex;
    QMap<int, ParameterSet> m_sets;
};

// Reading typed values from a set: a missing key gives 0, 0.0 or false.
inline int paramInt(const ParameterSet& s, int key) { return s.value(key).toInt(); }
inline double paramDouble(const ParameterSet& s, int key) { return s.value(key).toDouble(); }
inline bool paramBool(const ParameterSet& s, int key) { return s.value(key).toBool(); }

// The base keys 1 to 7 of a snapshot taken from the tool's parameters.
ParameterSet baseParameterSet(const BrushParameters& p);

// The draw-time copies of the base parameters, read by the drawing on the work thread.
struct DrawParameters {
    int diameter = 0;
    int hardness = 0;
    float spacing = 0.0f;
    float aspect = 0.0f;
    int angle = 0;
    bool elliptic = false;
    int autoRepeat = 0;

    static DrawParameters fromSet(const ParameterSet& s);
    // The distance between spots along a segment in direction `a` (radians): half a pixel along
    // the dominant axis at least, else diameter x spacing x aspect (single precision).
    float spotStep(float a) const;
};

// Spot placement along segments. The remainder is the distance already travelled past the
// last spot; it runs on across segments and passes and restarts at every press.
class SpotPlacement {
public:
    void reset() { remainder = 0.0f; }

    // Places spots on the segment from `from` to `to` (different positions) and calls
    // `drawOne(spotNode)` for each; `enabled()` is asked before every spot, and a disabled job
    // stops with the remainder 0. Every field of a spot node but its position is `to`'s.
    template <typename Enabled, typename DrawOne>
    void place(const NodeInfo& from, const NodeInfo& to, const DrawParameters& p, Enabled&& enabled, DrawOne&& drawOne)
    {
        const float a = float(std::atan2(double(to.y) - double(from.y), double(to.x) - double(from.x)));
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float s = p.spotStep(a);
        NodeInfo spot = to;
        float t = length + remainder;
        if (t < s) {
            remainder = t;
            return;
        }
        const float px = from.x - (remainder / length) * dx, py = from.y - (remainder / length) * dy;
        const float ix = (s / length) * dx, iy = (s / length) * dy;
        for (int k = 1;; ++k) {
            if (!enabled()) {
                remainder = 0.0f;
                return;
            }
            spot.x = px + float(k) * ix;
            spot.y = py + float(k) * iy;
            t -= s;
            drawOne(spot);
            if (!(t >= s)) break;
        }
        remainder = t;
    }

    float remainder = 0.0f;
};

}  // namespace Nemro::Document::Tool
