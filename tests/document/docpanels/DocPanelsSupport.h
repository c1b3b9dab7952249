// Small documents for the panel tests and the fake effect kind they use.
#pragma once

#include <QString>
#include <QTreeWidget>
#include <vector>

#include "document/layers/LayerEffect.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::PanelsTest {

class FakeEffect : public Document::LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Drop Shadow")
public:
    explicit FakeEffect(int type = 2) : m_type(type) {}
    Document::Scriptable* Clone() const override { return new FakeEffect(*this); }
    int Type() const override { return m_type; }
    ePriority Priority() const override { return Below; }

private:
    int m_type;
};

// Top first: 1 "A", 2 "G" (group holding 4 "C", 5 "D"), 3 "B"; RGB + Alpha 8-bit, 64 x 32.
void loadFiveLayers(Document::WorkSpace& ws, Detail::SizeT<int> size = {64, 32},
                    DataStorage::ColorSpace space = DataStorage::ColorSpaceRGB);

// One line per row, depth first: indentation, (id, node type, index), text, selection and the
// visibility and lock fields of the row record.
QString dumpTree(QTreeWidget* tree);

}  // namespace Nemro::PanelsTest
