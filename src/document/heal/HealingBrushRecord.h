// The record of an artistic cloning series of the healing brush: which pixels of the target
// layer the series' strokes marked for healing and where they painted. It lives in the document
// (metadata section "/TMP/TOOL_HealingBrush", value "LastMaskFMG"), written inside each stroke's
// transaction, so undo and redo carry it with the strokes.
//
// The record is a counted holder carried by the value's variant and copied on write: a writer
// takes it through rwMetaParameters, which gives it a private copy when an earlier history
// state shares it (the mask shares its tiles until changed), so those states keep theirs.
#pragma once

#include <QVariant>

#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/VariantDataHolder.h"

namespace Nemro::Document {
class DocumentData;
class WorkSpace;
}  // namespace Nemro::Document

namespace Nemro::Document::Tool {

using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

struct HealingBrushDataHolder : VariantDataHolder {
    VariantDataHolder* Clone() const override { return CloneViaCopyConstructor<HealingBrushDataHolder>::clone(*this); }

    // 8-bit, of the target plane's size: 0 marks a pixel to heal, 1 a fixed pixel; empty until
    // the series' first stroke.
    DataStorage::DataChannel mask;
    // The union of the rectangles of the series' healing strokes, in target plane coordinates.
    tRegion<int> painted;

    // A reader's counted handle to a stored record.
    using ptr_t = Nemro::SmartPtr<const HealingBrushDataHolder>;
};

extern const char* const kHealingRecordSection;  // "/TMP/TOOL_HealingBrush"
extern const char* const kHealingRecordValue;    // "LastMaskFMG"

// The record a variant carries; an empty handle for a variant of any other kind.
HealingBrushDataHolder::ptr_t healingRecordOf(const QVariant& value);
// The record of a document (an empty handle when the section or the value is missing).
HealingBrushDataHolder::ptr_t readHealingRecord(const DocumentData* document);
// Inside a transaction of `workspace`: the record of its working document for writing, created
// (empty) when missing; null without a document.
HealingBrushDataHolder* rwHealingRecord(WorkSpace& workspace);

// One finished stroke of a series: the record's mask (replaced by one of `planeSize` filled with
// 1 when it has no pixels, and the painted region emptied) takes the stroke's track pixels over
// `bounds` as pixels to heal, or, for a restoring stroke, as fixed pixels again; a healing
// stroke's bounds join the painted region. The track is in target plane coordinates.
void addStrokeToRecord(HealingBrushDataHolder& record, const DataStorage::DataChannel& track, const RectT<int>& bounds,
                       const SizeT<int>& planeSize, bool restore);

// Whether a heal of the record would change anything: a painted region that holds at least one
// pixel to heal.
bool recordHasWork(const HealingBrushDataHolder* record);

}  // namespace Nemro::Document::Tool
