/*
 * Keeps the parameter snapshots of strokes in a locked map and converts them to and from typed
 * structs. baseParameterSet writes the panel values under the base keys, the map holds them by
 * stroke number, and DrawParameters::fromSet reads the same keys back, so the two conversions must
 * change together.
 */
#include "document/brushes/StrokeParameters.h"

#include <mutex>
#include <algorithm>
#include <cmath>

namespace Nemro::Document::Tool {

void StrokeParameterSets::store(int stroke, const ParameterSet& set)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sets.insert(stroke, set);
}

void StrokeParameterSets::merge(int stroke, const ParameterSet& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ParameterSet& s = m_sets[stroke];
    // Keys that `values` lacks keep what the set already had.
    for (auto it = values.cbegin(); it != values.cend(); ++it) s[it.key()] = it.value();
}

ParameterSet StrokeParameterSets::load(int stroke)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller can read it without holding the mutex.
    return m_sets[stroke];
}

void StrokeParameterSets::erase(int stroke)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sets.remove(stroke);
}

bool StrokeParameterSets::contains(int stroke) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sets.contains(stroke);
}

int StrokeParameterSets::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sets.size();
}

ParameterSet baseParameterSet(const BrushParameters& p)
{
    ParameterSet s;
    s[KeyDiameter] = p.diameter;
    s[KeyHardness] = p.hardness;
    // Widening to double is exact, so fromSet gets the same float back.
    s[KeySpacing] = double(p.spacing);
    s[KeyAspect] = double(p.aspect);
    s[KeyAngle] = p.angle;
    s[KeyElliptic] = p.elliptic;
    s[KeyAutoRepeat] = p.autoRepeat;
    return s;
}

DrawParameters DrawParameters::fromSet(const ParameterSet& s)
{
    DrawParameters d;
    d.diameter = paramInt(s, KeyDiameter);
    d.hardness = paramInt(s, KeyHardness);
    d.spacing = float(paramDouble(s, KeySpacing));
    d.aspect = float(paramDouble(s, KeyAspect));
    d.angle = paramInt(s, KeyAngle);
    d.elliptic = paramBool(s, KeyElliptic);
    d.autoRepeat = paramInt(s, KeyAutoRepeat);
    return d;
}

float DrawParameters::spotStep(float a) const
{
    // The larger of the two is at least about 0.707, so the division is always defined. At 45
    // degrees m is about 0.707, half a pixel on each axis. A diameter of 50 with spacing 0.2 and
    // aspect 1 steps 10 pixels; with diameter 0, m keeps the step positive, which the loop in
    // SpotPlacement::place needs to end.
    const float m = 0.5f / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
    const float s = float(diameter) * spacing * aspect;
    return std::max(m, s);
}

}  // namespace Nemro::Document::Tool
