#include "document/tools/artistic/MixingBrushTools.h"

#include "document/artistic/ArtisticBrushTarget.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

c_MixingBrushTool::c_MixingBrushTool(MixingDrawMode mode) : m_mode(mode), m_dabber(mode) { setMixingMode(mode); }

c_MixingBrushTool::~c_MixingBrushTool()
{
    // The work thread dabs with the dabber: it ends before the dabber goes.
    StopJobContext();
}

void c_MixingBrushTool::setMixingMode(MixingDrawMode mode)
{
    m_mode = mode;
    drawMethod = DrawSpots;
    params.spacing = mode == MixingArtSpray ? 0.2f : 0.1f;
    params.aspect = 1.0f;
    params.angle = 0;
    params.elliptic = true;
    colorChannelsFlag = true;
    eraserFlag = true;
    hardnessOutlineFlag = false;
    fixedDirection = true;
    switch (mode) {
    case MixingArtSpray: setDiameterRange(10, 300); break;
    case MixingArtEraser: setDiameterRange(1, 300); break;
    case MixingChalk: setDiameterRange(3, 200); break;
    }
}

void c_MixingBrushTool::makeColor(const ColorExchange& colour)
{
    uint8_t pixel[4] = {0, 0, 0, 255};
    colour.ConvertTo(m_dabber.pixelFormat(), ProfilePtr(), pixel);
    m_dabber.setPaint(pixel);
}

void c_MixingBrushTool::initArrays() { m_dabber.initArrays(); }

void c_MixingBrushTool::copyParamsTo(c_MixingBrushTool* other) const
{
    ArtisticBrushTool::copyParamsTo(other);
    if (m_mode == MixingArtSpray) {
        other->dropDensity = dropDensity;
        other->dropSize = dropSize;
    } else {
        other->strength = strength;
    }
}

void c_MixingBrushTool::TransactionParams(const NodeInfo& node)
{
    AbstractBrushTool::TransactionParams(node);
    ParameterSet extra;
    extra.insert(KeyColor, QVariant::fromValue(m_color));
    extra.insert(KeyStrength, strength);
    extra.insert(KeyDropDensity, dropDensity);
    extra.insert(KeyDropSize, dropSize);
    m_paramSets.merge(node.stroke, extra);
}

void c_MixingBrushTool::DrawParams(const NodeInfo& node)
{
    AbstractBrushTool::DrawParams(node);
    const ParameterSet s = m_paramSets.load(node.stroke);
    takeDrawColor(s, KeyColor);
    MixingDrawValues v;
    v.diameter = m_draw.diameter;
    v.strength = paramInt(s, KeyStrength);
    v.density = paramInt(s, KeyDropDensity);
    v.dropSize = paramInt(s, KeyDropSize);
    v.elliptic = m_draw.elliptic;
    v.aspect = m_draw.aspect;
    v.angle = float(m_draw.angle);
    // The dab state is rebuilt from these at the stroke's begin when they changed.
    const MixingDrawValues& old = m_dabber.values();
    if (old.diameter != v.diameter || old.strength != v.strength || old.dropSize != v.dropSize ||
        old.elliptic != v.elliptic || old.aspect != v.aspect || old.angle != v.angle)
        m_arraysReady = false;
    m_dabber.setValues(v);
}

void c_MixingBrushTool::DrawOne(const NodeInfo& node)
{
    const ArtisticCanvas c = canvas();
    if (c.valid()) m_dabber.drawOne(node, c);
}

void c_MixingBrushTool::DrawSpot(const NodeInfo& from, const NodeInfo& to)
{
    // A spot takes every field but its position from the segment's later node. The dab refuses
    // release nodes (the release itself paints nothing), so spots on the way to a release that
    // moved are taken as moves: the last stretch of the path gets its paint.
    if (to.kind != NodeInfo::Release) return ArtisticBrushTool::DrawSpot(from, to);
    NodeInfo end = to;
    end.kind = NodeInfo::Move;
    ArtisticBrushTool::DrawSpot(from, end);
}

void c_MixingBrushTool::OnDisconnectImageWindow()
{
    ArtisticBrushTool::OnDisconnectImageWindow();
    m_dabber.downArrays();
    m_arraysReady = false;
    m_dabber.freeWorking();
}

OilGunTool::OilGunTool() : c_MixingBrushTool(MixingArtSpray) { iconName = IconName(); }
OilEraseTool::OilEraseTool() : c_MixingBrushTool(MixingArtEraser) { iconName = IconName(); }
ArtChalkTool::ArtChalkTool() : c_MixingBrushTool(MixingChalk) { iconName = IconName(); }

SmartPtr<WorkSpaceTool> OilGunTool::Clone() const { return cloneWithParams<OilGunTool>(*this); }
SmartPtr<WorkSpaceTool> OilEraseTool::Clone() const { return cloneWithParams<OilEraseTool>(*this); }
SmartPtr<WorkSpaceTool> ArtChalkTool::Clone() const { return cloneWithParams<ArtChalkTool>(*this); }

}  // namespace Nemro::Document::Tool
