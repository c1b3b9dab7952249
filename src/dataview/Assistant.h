// The view assistant of an image window: rulers with their origin, resolution and scheme,
// guidelines and grid with their schemes and overlay lines, and snapping with its targets, mode
// and highlight.
#pragma once

#include <vector>

#include <QColor>

#include "dataview/MultiViewport.h"
#include "dataview/ViewTool.h"
#include "gpu/Decoration.h"

namespace Nemro::DataView {

class ImageWindow;
class Ruler;
class CornerWidget;

// Unit codes of rulers and grid.
enum eRulerUnits : int { UnitPixels = 0, UnitInches, UnitCentimeters, UnitMillimeters, UnitPoints, UnitPicas, UnitPercent };

struct RulersScheme {
    QColor bg_color{Qt::white};
    QColor mark_color{Qt::black};
    QColor mouse_color{Qt::darkGray};
    int units = 0;
};

struct Guideline {
    double position = 0;
    int orientation = Qt::Horizontal;
    friend bool operator==(const Guideline& a, const Guideline& b)
    {
        return a.position == b.position && a.orientation == b.orientation;
    }
};

struct GuidelinesScheme {
    QColor color{0, 255, 255, 255};
    LineStyle style = 0x1FFFF;
};

struct GridScheme {
    QColor color{Qt::gray};
    double step = 100.0;
    int subdivisions = 1;
    int units = 0;
    LineStyle style_main = 0x17777;
    LineStyle style_sub = 0x15555;
};

struct SnapEdge {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double dx = -1, dy = -1;
};

// The length of one unit in image pixels (dpi per axis; extent for percent). Codes outside 0..6
// and a percent extent of 0 give 1; so does a resolution that is zero, negative or not a number.
double UnitLength(int units, double dpi, double extent);
// The same measured on screen: the image length times the zoom; percent and the fallback as above.
double ScreenUnitLength(int units, double dpi, double zoom, double screenExtent);
// Label step and tick subdivisions of a ruler for a unit of `unitLength` scaled pixels.
void GetSteps(int units, double unitLength, int& step, int& sub1, int& sub2);

void SnapX_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& candidate, SnapEdge& bestEdge);
void SnapY_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& candidate, SnapEdge& bestEdge);
void SnapRect_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
                 SnapEdge& bestX, SnapEdge& bestY, RectT<double> rect, bool centre, bool xEdges, bool yEdges);

// Validated copies of schemes read from settings or files: a non-finite or non-positive grid
// step, subdivisions below 1 and unit codes outside 0..6 become the defaults.
GridScheme ValidGridScheme(const GridScheme& s);
RulersScheme ValidRulersScheme(const RulersScheme& s);

class Assistant {
public:
    explicit Assistant(ImageWindow* window);
    ~Assistant();
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    void Update(bool rulers, bool grid, bool guides);
    void SetGuideTool(AbstractTool* tool) { m_guideTool = tool; }
    AbstractTool* GuideTool() const { return m_guideTool; }
    int GetGuideOrient() const { return m_guideOrient; }
    void SetGuideOrient(int o) { m_guideOrient = o; }
    ImageWindow* Window() const { return m_window; }

    // Rulers.
    int RulerSize() const;
    bool RulersEnabled() const { return m_rulersOn; }
    void SetRulersEnabled(bool on);
    void SetRulersGeometry(RectT<int>& area);
    PointT<double> GetRulersDPI() const { return m_dpi; }
    void SetRulersDPI(const PointT<double>& dpi);
    void GetSchemeRulers(RulersScheme& s) const { s = m_rulersScheme; }
    const RulersScheme& SchemeRulers() const { return m_rulersScheme; }
    void SetSchemeRulers(const RulersScheme& s);
    void SetRulerUnits(int units);
    void SetMouse(const PointT<int>& global);
    void RetranslateActions();
    void RepaintRulers();
    PointT<int> Origin() const { return m_origin; }
    void SetOrigin(const PointT<int>& o);
    Ruler* HorizontalRuler() const { return m_hRuler; }
    Ruler* VerticalRuler() const { return m_vRuler; }
    CornerWidget* Corner() const { return m_corner; }

    // Guidelines and grid.
    void SetGuidelinesEnabled(bool on);
    bool GuidelinesEnabled() const { return m_guidesShown; }
    void SetGuidelinesLocked(bool on) { m_guidesLocked = on; }
    bool GuidelinesLocked() const { return m_guidesLocked; }
    void SetGuidelines(const std::vector<Guideline>& list);
    const std::vector<Guideline>& GetGuidelines() const { return m_guides; }
    std::vector<Guideline>& GetGuidelinesRW() { return m_guides; }
    void RefreshGuidelines();
    void RedrawGuides(eSplitIndex index);
    void GetSchemeGuidelines(GuidelinesScheme& s) const { s = m_guidesScheme; }
    void SetSchemeGuidelines(const GuidelinesScheme& s);
    void SetGridEnabled(bool on);
    bool GridEnabled() const { return m_gridShown; }
    void SetSchemeGrid(const GridScheme& s);
    const GridScheme& SchemeGrid() const { return m_gridScheme; }
    void RedrawGrid(eSplitIndex index);
    const GPU::Decoration& GridDecoration(int i) const { return m_grid[i]; }
    const GPU::Decoration& GuideDecoration(int i) const { return m_guideDeco[i]; }
    const GPU::Decoration& SnapHighlight() const { return m_snapHighlight; }

    // Snapping.
    void SetSnapEnabled(bool on);
    bool SnapEnabled() const { return m_snapEnabled; }
    void SetSnapMode(SnapModes mode) { m_snapMode = mode; }
    SnapModes GetSnapMode() const { return m_snapMode; }
    void SetSnapPoints(const std::vector<PointT<double>>& points) { m_snapPoints = points; }
    void SetSnapLayers(const std::vector<RectT<double>>& rects) { m_snapLayers = rects; }
    const std::vector<RectT<double>>& GetSnapLayers() const { return m_snapLayers; }
    bool CanSnap(SnapModes mode, GPU::FastViewport* viewport) const;
    PointT<double> SnapToGuides(const PointT<double>& p, PointT<int>& snapped, SnapModes mode) const;
    PointT<double> SnapToGuides(const RectT<double>& r, PointT<int>& snapped, SnapModes mode) const;
    PointT<double> SnapToGuides(const std::vector<PointT<double>>& points, PointT<int>& snapped, SnapModes mode) const;
    PointT<double> SnapToGuides_hl(const PointT<double>& p, PointT<int>& snapped, SnapEdge& bestX, SnapEdge& bestY,
                                   SnapModes mode, PointT<double>* bestDistance) const;
    void DrawSnapHighlight(const PointT<double>& best, const SnapEdge* edges, int count) const;
    void HideSnapHighlight() const;
    // The segments (viewport pixels) the last highlight drew.
    const std::vector<PointT<double>>& LastHighlight() const { return m_lastHighlight; }
    // The segments (viewport pixels, two points each) of the last grid redraw of a viewport:
    // kind 0 main lines, 1 subdivision lines; and of the last guide redraw.
    const std::vector<PointT<double>>& LastGridLines(int index, int kind) const { return m_lastGrid[index & 1][kind & 1]; }
    const std::vector<PointT<double>>& LastGuideLines(int index) const { return m_lastGuides[index & 1]; }

private:
    GPU::FastViewport* viewportOf(eSplitIndex index) const;
    double snapDistance() const;

    PointT<int> m_origin;
    PointT<double> m_dpi{72, 72};
    AbstractTool* m_guideTool = nullptr;
    int m_guideOrient = Qt::Horizontal;
    std::vector<Guideline> m_guides;
    std::vector<PointT<double>> m_snapPoints;
    std::vector<RectT<double>> m_snapLayers;
    bool m_snapEnabled = true;
    bool m_rulersOn = false;
    bool m_gridShown = false;
    bool m_guidesShown = false;
    bool m_guidesLocked = false;
    bool m_secondConnected = false;
    GridScheme m_gridScheme;
    GuidelinesScheme m_guidesScheme;
    RulersScheme m_rulersScheme;
    Ruler* m_vRuler = nullptr;
    Ruler* m_hRuler = nullptr;
    CornerWidget* m_corner = nullptr;
    ImageWindow* m_window;
    SnapModes m_snapMode = SnapModes(255);
    GPU::Decoration m_grid[2];
    GPU::Decoration m_guideDeco[2];
    mutable GPU::Decoration m_snapHighlight;
    mutable std::vector<PointT<double>> m_lastHighlight;
    std::vector<PointT<double>> m_lastGrid[2][2];
    std::vector<PointT<double>> m_lastGuides[2];
};

}  // namespace Nemro::DataView
