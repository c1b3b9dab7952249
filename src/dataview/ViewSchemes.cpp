/*
 * Keeps the settings of the rulers, grid and guidelines in one QSettings group. Loading first
 * builds a full set of first-run values, then reads each key with its counterpart as the fallback,
 * so one missing or unusable entry is replaced without losing the others. The helpers check that a
 * value converts to its type, and the loader then applies the range limits. Saving writes the same
 * keys without checks, so a change to a key or its stored type has to be made on both sides.
 */
#include "dataview/ViewSchemes.h"

#include <cmath>

namespace Nemro::DataView {

namespace {
void firstRun(RulersScheme& r, GridScheme& g, GuidelinesScheme& l)
{
    r = RulersScheme();
    r.bg_color = QColor(255, 255, 255);
    r.mark_color = QColor(0, 0, 0);
    r.mouse_color = QColor(136, 136, 136);
    r.units = 0;
    l.color = QColor(0, 255, 255);
    l.style = 0x1FFFF;
    g = GridScheme();
    g.color = QColor(Qt::gray);
    g.step = 100.0;
    g.subdivisions = 4;
    g.units = 0;
    g.style_main = 0x17777;
    g.style_sub = 0x15555;
}

// A value that does not convert directly to a valid colour is tried again as text, such as
// "#00ffff". If that fails too, the fallback is returned.
QColor colour(QSettings& s, const char* key, const QColor& fallback)
{
    const QVariant v = s.value(key, fallback);
    QColor c = v.value<QColor>();
    if (!c.isValid() && v.canConvert<QString>()) c = QColor(v.toString());
    return c.isValid() ? c : fallback;
}

// Settings may come back as text, so "4" gives 4, while "abc" clears ok and gives the fallback.
int integer(QSettings& s, const char* key, int fallback)
{
    bool ok = false;
    const int v = s.value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

LineStyle style(QSettings& s, const char* key, LineStyle fallback)
{
    bool ok = false;
    // Reading 64 bits allows the range check to come before the narrowing cast: 0xFFFFFFFF is
    // accepted, 0x100000000 gives the fallback.
    const qulonglong v = s.value(key, qulonglong(fallback)).toULongLong(&ok);
    return ok && v <= 0xFFFFFFFFull ? LineStyle(v) : fallback;
}
}  // namespace

void loadRulersScheme(QSettings& s, RulersScheme& rulers, GridScheme& grid, GuidelinesScheme& guides)
{
    RulersScheme r0;
    GridScheme g0;
    GuidelinesScheme l0;
    firstRun(r0, g0, l0);
    // childGroups looks below the group that is current in s, so loading and saving must start
    // from the same level. This exit comes before beginGroup and needs no endGroup.
    if (!s.childGroups().contains(QStringLiteral("Viewport"))) {
        rulers = r0, grid = g0, guides = l0;
        return;
    }
    s.beginGroup(QStringLiteral("Viewport"));
    rulers.bg_color = colour(s, "RulersScheme_bg_color", r0.bg_color);
    rulers.mark_color = colour(s, "RulersScheme_mark_color", r0.mark_color);
    rulers.mouse_color = colour(s, "RulersScheme_mouse_color", r0.mouse_color);
    rulers.units = integer(s, "RulersScheme_units", r0.units);
    if (rulers.units < 0 || rulers.units > 6) rulers.units = r0.units;
    guides.color = colour(s, "ViewportGuidelinesScheme_color", l0.color);
    guides.style = style(s, "ViewportGuidelinesScheme_style", l0.style);
    grid.color = colour(s, "ViewportGridScheme_color", g0.color);
    bool ok = false;
    grid.step = s.value("ViewportGridScheme_step", g0.step).toDouble(&ok);
    // The finite test is needed for NaN, because NaN <= 0 is false and would pass the last check.
    if (!ok || !std::isfinite(grid.step) || grid.step <= 0) grid.step = g0.step;
    grid.subdivisions = integer(s, "ViewportGridScheme_subdivisions", g0.subdivisions);
    if (grid.subdivisions < 1) grid.subdivisions = g0.subdivisions;
    grid.units = integer(s, "ViewportGridScheme_units", g0.units);
    if (grid.units < 0 || grid.units > 6) grid.units = g0.units;
    grid.style_main = style(s, "ViewportGridScheme_style_main", g0.style_main);
    grid.style_sub = style(s, "ViewportGridScheme_style_sub", g0.style_sub);
    // Balances beginGroup; without it the caller's later keys would land under "Viewport".
    s.endGroup();
}

void saveRulersScheme(QSettings& s, const RulersScheme& rulers, const GridScheme& grid, const GuidelinesScheme& guides)
{
    s.beginGroup(QStringLiteral("Viewport"));
    s.setValue("RulersScheme_bg_color", rulers.bg_color);
    s.setValue("RulersScheme_mark_color", rulers.mark_color);
    s.setValue("RulersScheme_mouse_color", rulers.mouse_color);
    s.setValue("RulersScheme_units", rulers.units);
    s.setValue("ViewportGuidelinesScheme_color", guides.color);
    // Widened to the type that style() reads back with toULongLong.
    s.setValue("ViewportGuidelinesScheme_style", qulonglong(guides.style));
    s.setValue("ViewportGridScheme_color", grid.color);
    s.setValue("ViewportGridScheme_step", grid.step);
    s.setValue("ViewportGridScheme_subdivisions", grid.subdivisions);
    s.setValue("ViewportGridScheme_units", grid.units);
    s.setValue("ViewportGridScheme_style_main", qulonglong(grid.style_main));
    s.setValue("ViewportGridScheme_style_sub", qulonglong(grid.style_sub));
    s.endGroup();
}

}  // namespace Nemro::DataView
