/*
 * Keeps the mask in which a cloning series collects the pixels to heal. Writers get the stored
 * record through rwHealingRecord and add each finished stroke with addStrokeToRecord; readers take
 * a counted handle from readHealingRecord and ask recordHasWork whether a heal is worthwhile.
 */
#include "document/heal/HealingBrushRecord.h"

#include "document/heal/HealingBrushStroke.h"
#include "document/layers/MetaData.h"
#include "document/workspace/MetaParameters.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

const char* const kHealingRecordSection = "/TMP/TOOL_HealingBrush";
const char* const kHealingRecordValue = "LastMaskFMG";

HealingBrushDataHolder::ptr_t healingRecordOf(const QVariant& value)
{
    return HealingBrushDataHolder::ptr_t(Variant2VHolderPtr<HealingBrushDataHolder>(value));
}

HealingBrushDataHolder::ptr_t readHealingRecord(const DocumentData* document)
{
    if (!document) return {};
    const shared_ptr<MetaDataSection>& section = document->MetaData_GetSection(kHealingRecordSection);
    if (!section || !section->IsExistValue(kHealingRecordValue)) return {};
    return healingRecordOf(section->GetValue(kHealingRecordValue));
}

HealingBrushDataHolder* rwHealingRecord(WorkSpace& workspace)
{
    return rwMetaParameters<HealingBrushDataHolder>(workspace.rwDocument(), kHealingRecordSection, kHealingRecordValue);
}

void addStrokeToRecord(HealingBrushDataHolder& record, const DataChannel& track, const RectT<int>& bounds,
                       const SizeT<int>& planeSize, bool restore)
{
    if (record.mask.width() <= 0 || record.mask.height() <= 0 || record.mask.elementSize() != 1) {
        // Without a usable plane size no mask can be made, so the stroke is dropped and the record
        // stays as it was.
        if (planeSize.width <= 0 || planeSize.height <= 0) return;
        record.mask = DataChannel(planeSize, TypeUInt8);
        const uint8_t one = 1;
        record.mask.fillRect(record.mask.bounds(), &one);
        record.painted = tRegion<int>();
    }
    // Clipped to all three extents, so a stroke reaching past the layer adds no rectangle outside
    // the mask.
    const RectT<int> B = bounds & track.bounds() & record.mask.bounds();
    if (B.isEmpty()) return;
    if (restore) {
        // Restoring leaves `painted` as it is, so that region can cover pixels that are all fixed
        // again. This is why recordHasWork looks into the mask as well.
        ExcludeMask(record.mask, track, PointT<int>(0, 0), B);
    } else {
        IncludeMask(record.mask, track, PointT<int>(0, 0), B);
        record.painted.Include(B);
    }
}

bool recordHasWork(const HealingBrushDataHolder* record)
{
    if (!record || record->painted.isEmpty() || record->mask.elementSize() != 1) return false;
    // A copy is clipped, since the record is const.
    tRegion<int> painted = record->painted;
    painted.ClipTo(record->mask.bounds());
    if (painted.isEmpty()) return false;
    uint8_t value = 0;
    return !(record->mask.isMonotone(painted, &value) && value == 1);
}

}  // namespace Nemro::Document::Tool
