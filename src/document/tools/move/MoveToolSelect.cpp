// Auto-select of the layer under the mouse, the cut decision, and the alignment of several layers.
#include <QToolButton>
#include <QVariant>
#include <algorithm>

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/move/MoveTool.h"
#include "document/tools/move/MoveToolVisitors.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

using DataView::PointT;
using DataView::RectT;

// Decides which layers a mouse press or an alignment acts on. TestAutoSelectLayers turns a point
// into a choice of layers and answers 0 for nothing to act on, -1 for keeping the present layers
// and 1 when it has filled out. cutDecision uses that answer, then compares the selection with the
// chosen layer to decide whether ModeCut is set. OnAlign moves the layers of m_movable in one
// transaction, and TestEnabledAlign keeps its buttons disabled below two layers.
int MoveTool::TestAutoSelectLayers(const PointT<int>& viewPos, bool shift, ActiveLayers& out) const
{
    if (!m_autoSelect || m_target == TargetSelection || !m_viewport || !WorkSpace()) return 0;
    const DocumentData* doc = WorkSpace()->Document().get();
    if (!doc) return 0;
    const PointT<int> p = m_viewport->Viewport2Image(viewPos);
    const DataView::SizeT<int> base = m_viewport->BaseImageSize();
    // A miss keeps the present layers if there are any; with none there is nothing to act on.
    const int keep = m_movable.layers.empty() ? 0 : -1;
    if (p.x < 0 || p.y < 0 || p.x >= base.width || p.y >= base.height) return keep;
    if (m_target == TargetLayerMask || (m_movable.layers.size() == 1 && m_movable.maskSelected)) {
        const Layer* L = doc->GetLayer(m_movable.layers.front()).get();
        // The point is moved into the mask's own coordinates: with a mask offset of 10, x 25 is
        // tested as 15. A hit inside these bounds keeps the present choice without looking at
        // other layers.
        if (L && L->HasMask() &&
            L->MaskOpacityBounds().contains(PointT<int>(p.x - L->MaskOffset().x, p.y - L->MaskOffset().y)))
            return -1;
    }
    FnIsTouchLayer touch(p, m_selectGroup);
    if (doc->Root()) doc->Root()->Accept(&touch);
    if (!touch.found) return keep;
    unsigned id = touch.found->Id();
    if (m_selectGroup) {
        std::vector<const LayerGroup*> parents;
        doc->GetParentsToLayer(id, parents, false);
        // In group mode the second entry of the parent list replaces the touched layer; a shorter
        // list leaves the layer itself chosen.
        if (parents.size() >= 2) id = parents[1]->Id();
    }
    const auto& ids = m_movable.layers;
    const bool movable = std::find(ids.begin(), ids.end(), id) != ids.end();
    if (movable) {
        // Shift on an already chosen layer takes it out, so layers 4 and 7 with a hit on 7 leave
        // 4. A sole layer stays, which keeps the choice from becoming empty.
        if (shift && ids.size() >= 2) {
            out = m_movable;
            out.layers.erase(std::find(out.layers.begin(), out.layers.end(), id));
            return 1;
        }
        return -1;
    }
    if (!shift) {
        out.SetSingleActiveLayer(id);
        return 1;
    }
    // Shift on another layer adds it and drops the mask and effect choices copied from m_movable.
    out = m_movable;
    out.layers.push_back(id);
    out.maskSelected = 0;
    out.effectsSelected = 0;
    out.effects.clear();
    return 1;
}

// Sets the ModeCut bit but does not clear it, so m_mode must be without it beforehand. Only a
// single layer qualifies: a raster layer, or another type through its mask.
void MoveTool::cutDecision(const PointT<int>& viewPos, bool mouse, bool shift)
{
    const Document::WorkSpace* ws = WorkSpace();
    if (!ws || !m_selection || !m_selection->Raster()) return;
    if (m_target != TargetLayerMask && m_target != TargetLayer) return;
    const DocumentData* doc = ws->Document().get();
    ActiveLayers chosen = m_movable;
    if (m_autoSelect && mouse) {
        ActiveLayers found;
        const int r = TestAutoSelectLayers(viewPos, shift, found);
        if (r == 0) return;
        if (r > 0) chosen = found;
    }
    if (chosen.layers.size() != 1) return;
    const Layer* L = doc->GetLayer(chosen.layers.front()).get();
    if (!L) return;
    const bool maskPart = m_target == TargetLayerMask || chosen.maskSelected;
    if (L->Type() != LayerTypeRaster && !maskPart) return;
    const RectT<int> E = maskPart ? L->MaskOpacityBounds().translated(L->MaskOffset())
                                  : L->OpacityBounds().translated(L->Offset());
    const RectT<int> S = m_selection->OpacityBounds().translated(m_selection->Offset());
    if (!S.intersects(E)) return;
    if (S.contains(E)) {
        // A selection that covers the whole content needs no cut if it is uniform there. The
        // border of 6 keeps its edges out of the test: a selection from 0 to 100 is tested from 6
        // to 94, and content from 20 to 50 narrows that to 20 to 50. A selection less than 12 wide
        // leaves an empty rectangle, which counts as non-uniform and so leads to a cut.
        RectT<int> R(S.left + 6, S.top + 6, S.right - 6, S.bottom - 6);
        if (!R.isEmpty()) R &= E;
        // A uniform answer holds for every rectangle inside the tested one, a non-uniform one
        // for every rectangle that contains it; any other rectangle is tested again, and so is
        // every rectangle once the selection's raster, offset or bounds changed.
        const UniformKey key{m_selection->Raster().data(), m_selection->Offset(), m_selection->OpacityBounds()};
        if (!(key == m_uniformKey)) {
            m_uniformRect = RectT<int>();
            m_uniformKey = key;
        }
        bool uniform;
        // For example, a uniform 6 to 94 also answers for 20 to 50, while a non-uniform 20 to 50
        // also answers for 6 to 94.
        const bool cached = !m_uniformRect.isEmpty() && !R.isEmpty() &&
                            (m_uniformAnswer ? m_uniformRect.contains(R) : R.contains(m_uniformRect));
        if (cached) {
            uniform = m_uniformAnswer;
        } else {
            m_uniformRect = R;
            uint8_t v[16];
            m_uniformAnswer = !R.isEmpty() &&
                              m_selection->Raster()->isMonotone(R.translated(-m_selection->Offset().x,
                                                                             -m_selection->Offset().y),
                                                                v);
            uniform = m_uniformAnswer;
        }
        if (uniform) return;
    }
    m_mode |= ModeCut;
}

void MoveTool::TestEnabledAlign()
{
    if (m_alignButtons.empty()) return;
    const bool on = m_movable.layers.size() >= 2 && m_target == TargetLayers;
    // The first button stands for all of them, so they must be enabled and disabled together.
    if (m_alignButtons.front()->isEnabled() == on) return;
    for (QToolButton* b : m_alignButtons) b->setEnabled(on);
    m_twin->CopyParamsToShort();
}

void MoveTool::OnAlign()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws || !ws->Document() || m_transactionOpen || m_movable.layers.size() < 2) return;
    QObject* from = sender();
    // Serves the buttons of the panel and of the popup alike; a call without a sender gives -1 and
    // ends at the range check.
    const int type = from ? from->property("AlignType").toInt() : -1;
    static const char* const kNames[6] = {QT_TRANSLATE_NOOP("UndoRedo", "Align top edges"),         QT_TRANSLATE_NOOP("UndoRedo", "Align vertical centers"),
                                          QT_TRANSLATE_NOOP("UndoRedo", "Align bottom edges"),      QT_TRANSLATE_NOOP("UndoRedo", "Align left edges"),
                                          QT_TRANSLATE_NOOP("UndoRedo", "Align horizontal centers"), QT_TRANSLATE_NOOP("UndoRedo", "Align right edges")};
    if (type < 0 || type > 5) return;
    const DocumentData* doc = ws->Document().get();
    // The bounds are collected before anything moves, so that the layers are all aligned to the
    // same union.
    RectT<int> U;
    std::vector<RectT<int>> bounds;
    for (unsigned id : m_movable.layers) {
        bounds.push_back(layerBounds(doc->GetLayer(id).get(), false));
        U |= bounds.back();
    }
    ws->BeginTransaction(QString::fromLatin1(kNames[type]), QString(), BM_Command);
    ws->rwDocument().ExclusiveData();
    int flags = 0;
    for (size_t k = 0; k < m_movable.layers.size(); ++k) {
        const RectT<int>& B = bounds[k];
        if (B.isEmpty()) continue;
        PointT<int> move(0, 0);
        switch (type) {
        case 0: move.y = U.top - B.top; break;
        // Integer centres: a union from 0 to 100 and a layer from 10 to 31 give 50 - 20 = 30,
        // which puts the layer at 40 to 61.
        case 1: move.y = (U.top + U.bottom) / 2 - (B.top + B.bottom) / 2; break;
        case 2: move.y = U.bottom - B.bottom; break;
        case 3: move.x = U.left - B.left; break;
        case 4: move.x = (U.left + U.right) / 2 - (B.left + B.right) / 2; break;
        default: move.x = U.right - B.right; break;
        }
        if (move.x == 0 && move.y == 0) continue;
        const unsigned id = m_movable.layers[k];
        // Looked up afresh through ws, as doc was taken before ExclusiveData.
        const Layer* L = ws->Document()->GetLayer(id).get();
        if (!L) continue;
        // Rebuilt for one layer at a time, because each layer has its own move.
        m_layerStates.clear();
        if (const auto* g = dynamic_cast<const LayerGroup*>(L)) {
            GroupFillPressState(g);
            if (L->HasMask() && L->IsMaskLinked()) m_layerStates.push_back({id, nullptr, 2, buffersOf(id)});
        } else {
            int parts = 1;
            // Bit 2 adds the mask to the move; an unlinked mask is left out and stays where it is.
            if (L->HasMask() && L->IsMaskLinked()) parts |= 2;
            m_layerStates.push_back({id, nullptr, parts, buffersOf(id)});
        }
        flags |= TranslateFromStates(move, true);
    }
    m_layerStates.clear();
    // If no layer had to move, no flags were gathered and the transaction is rolled back instead
    // of committed.
    if (flags) {
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(flags));
        ws->Commit();
        UpdateContentRect();
    } else {
        ws->Rollback();
    }
}

}  // namespace Nemro::Document::Tool
