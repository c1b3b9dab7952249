/*
 * Draws strokes as marks of a bristle row held by m_marker, for four tools that differ in their
 * draw mode. On a press TransactionParams stores the panel values under the node's stroke number;
 * DrawParams later loads that set into the marker, and DrawPair draws the segments between nodes
 * because drawMethod is DrawPairs. Panel values and marker values stay apart, so a panel change
 * during a stroke does not alter that stroke. Clearing m_arraysReady marks the bristle arrays as
 * stale.
 */
#include "document/tools/artistic/TrackBrushTools.h"

#include "document/artistic/ArtisticBrushTarget.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

c_TrackBrushTool::c_TrackBrushTool(eTrackDrawMode mode) : m_mode(mode), m_marker(mode)
{
    setTrackMode(mode);
    // The marker gets the job flag as a callback, so a cancel can reach it while it draws. The
    // lambda holds this and must not be called once the tool is gone.
    m_marker.setEnabled([this] { return IsEnabledJobContext(); });
}

c_TrackBrushTool::~c_TrackBrushTool()
{
    // The work thread draws with the marker: it ends before the marker goes.
    StopJobContext();
}

void c_TrackBrushTool::setTrackMode(eTrackDrawMode mode)
{
    m_mode = mode;
    drawMethod = DrawPairs;
    colorChannelsFlag = true;
    eraserFlag = true;
    hardnessOutlineFlag = false;
    fixedDirection = false;
    switch (mode) {
    case TrackOilBrush:
        params.aspect = 0.5f, params.angle = 90, params.elliptic = true;
        break;
    case TrackRoller:
        params.aspect = 0.25f, params.angle = 90, params.elliptic = false;
        break;
    case TrackFeltTip:
    case TrackArtPen:
        params.aspect = 1.0f, params.angle = 0, params.elliptic = true;
        break;
    }
    // The pen starts with mixing 0, the other three modes with 1. A clone's constructor runs this
    // too, so copyParamsTo has to come later for the clone to keep the source's value.
    mixing = mode == TrackArtPen ? 0.0f : 1.0f;
    switch (mode) {
    case TrackOilBrush: setDiameterRange(1, 300); break;
    case TrackRoller: setDiameterRange(10, 300); break;
    case TrackFeltTip:
    case TrackArtPen: setDiameterRange(3, 100); break;
    }
}

void c_TrackBrushTool::makeColor(const ColorExchange& colour)
{
    uint8_t pixel[4] = {0, 0, 0, 255};
    colour.ConvertTo(m_marker.colorFormat(), ProfilePtr(), pixel);
    m_marker.setPaint(pixel);
}

void c_TrackBrushTool::initArrays() { m_marker.initArrays(); }

void c_TrackBrushTool::copyParamsTo(c_TrackBrushTool* other) const
{
    ArtisticBrushTool::copyParamsTo(other);
    other->fill = fill;
    other->reserve = reserve;
    other->mixing = mixing;
    other->tilt = tilt;
    other->grain = grain;
}

void c_TrackBrushTool::TransactionParams(const NodeInfo& node)
{
    AbstractBrushTool::TransactionParams(node);
    ParameterSet extra;
    extra.insert(KeyColor, QVariant::fromValue(m_color));
    extra.insert(KeyFill, double(fill));
    extra.insert(KeyReserve, double(reserve));
    extra.insert(KeyMixing, double(mixing));
    extra.insert(KeyTilt, double(tilt));
    extra.insert(KeyGrain, double(grain));
    // Merged, not stored: the base call has just stored its own keys under this stroke, and
    // DrawParams reads both groups from one set.
    m_paramSets.merge(node.stroke, extra);
}

void c_TrackBrushTool::DrawParams(const NodeInfo& node)
{
    AbstractBrushTool::DrawParams(node);
    const ParameterSet s = m_paramSets.load(node.stroke);
    takeDrawColor(s, KeyColor);
    TrackDrawValues v;
    v.diameter = m_draw.diameter;
    v.fill = float(paramDouble(s, KeyFill));
    v.reserve = float(paramDouble(s, KeyReserve));
    v.mixing = float(paramDouble(s, KeyMixing));
    v.tilt = float(paramDouble(s, KeyTilt));
    v.grain = float(paramDouble(s, KeyGrain));
    // The bristles are sized from the diameter and the reserve at the stroke's begin.
    const TrackDrawValues& old = m_marker.values();
    // Equal values are not enough, as the bristle count has to match the diameter too: at an
    // unchanged diameter of 50, a marker with 40 bristles still has its arrays marked stale.
    if (old.diameter != v.diameter || old.reserve != v.reserve || m_marker.bristleCount() != v.diameter)
        m_arraysReady = false;
    // Set after the comparison, which needs the values of the stroke before.
    m_marker.setValues(v);
}

void c_TrackBrushTool::DrawOne(const NodeInfo& node)
{
    const ArtisticCanvas c = canvas();
    m_marker.drawOne(node, c);
}

void c_TrackBrushTool::DrawPair(const NodeInfo& from, const NodeInfo& to)
{
    const ArtisticCanvas c = canvas();
    if (c.valid()) m_marker.drawPair(from, to, c);
}

void c_TrackBrushTool::OnDisconnectImageWindow()
{
    ArtisticBrushTool::OnDisconnectImageWindow();
    m_marker.downArrays();
    // Cleared together with the arrays, so that a later connection does not take them as built.
    m_arraysReady = false;
    m_marker.freeBuffers();
}

OilBrushTool::OilBrushTool() : c_TrackBrushTool(TrackOilBrush) { iconName = IconName(); }
OilRollerTool::OilRollerTool() : c_TrackBrushTool(TrackRoller) { iconName = IconName(); }
ArtFeltTool::ArtFeltTool() : c_TrackBrushTool(TrackFeltTip) { iconName = IconName(); }
ArtPenTool::ArtPenTool() : c_TrackBrushTool(TrackArtPen) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> OilBrushTool::Clone() const { return cloneWithParams<OilBrushTool>(*this); }
SmartPtr<WorkSpaceTool> OilRollerTool::Clone() const { return cloneWithParams<OilRollerTool>(*this); }
SmartPtr<WorkSpaceTool> ArtFeltTool::Clone() const { return cloneWithParams<ArtFeltTool>(*this); }
SmartPtr<WorkSpaceTool> ArtPenTool::Clone() const { return cloneWithParams<ArtPenTool>(*this); }

}  // namespace Nemro::Document::Tool
