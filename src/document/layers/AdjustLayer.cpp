/*
 * Supplies the layer's side of an adjustment: panel requests go to the held object, while moves
 * and bounds need no pixel work.
 */
#include "document/layers/AdjustLayer.h"

#include "document/layers/LayerGroup.h"

namespace Nemro::Document {

AdjustLayer::AdjustLayer()
{
    setObjectName(QStringLiteral("AdjustLayer"));
}

// Only the pointer is copied, so a parameter changed through one layer's adjustment also changes
// its clone's.
AdjustLayer::AdjustLayer(const AdjustLayer& other) : Layer(other), m_adjustment(other.m_adjustment) {}

QWidget* AdjustLayer::MakePropertyUI(const void*) const
{
    return m_adjustment ? m_adjustment->MakePropertyUI(this) : nullptr;
}

void AdjustLayer::Translate(const Detail::PointT<int>&, const Detail::SizeT<int>&, BufferMgr&, XFormStrategies) {}

void AdjustLayer::DoOpacityBounds(const Detail::RectT<int>*) const
{
    SetOpacityBounds(Detail::RectT<int>(), true);
}

void AdjustLayer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitAdjustLayer(this);
}

}  // namespace Nemro::Document
