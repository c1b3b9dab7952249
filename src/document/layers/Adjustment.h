// What an adjustment layer needs of its colour adjustment: a document object that may make a
// property panel, compares its parameters, names the pixel format it works in and applies
// itself to a plane. The adjustments themselves (parameters, tables, kernels) derive from it.
#pragma once

#include <QCoreApplication>
#include <QMetaClassInfo>

#include "datastorage/pixels/ChannelsDirty.h"
#include "document/layers/Scriptable.h"

namespace Nemro::DataStorage {
class ProgressData;
}

namespace Nemro::Document {

class Adjustment : public Scriptable {
    Q_OBJECT
public:
    Adjustment() = default;
    Adjustment(const Adjustment&) = default;
    // The kind code (0 levels ... 8 black and white).
    virtual int Type() const = 0;
    // The display name: the class information "AdjustmentName" translated in the context
    // "Adjustments" (empty without one).
    virtual QString Name() const
    {
        const QMetaObject* meta = metaObject();
        const int index = meta->indexOfClassInfo("AdjustmentName");
        if (index < 0) return QString();
        return QCoreApplication::translate("Adjustments", meta->classInfo(index).value());
    }
    // True when `other` (of the same class) has the same parameters.
    virtual bool IsEqualParameters(const Adjustment* other) const
    {
        (void)other;
        return true;
    }
    // Given the format of the image below the layer, rewrites the three in place into the
    // format Apply works in; true when it changed anything. The base works in any format.
    virtual bool MakeOriginDataFormat(DataStorage::ChannelSet& channels, DataStorage::ChannelType& type,
                                      DataStorage::ProfilePtr& profile) const
    {
        (void)channels;
        (void)type;
        (void)profile;
        return false;
    }
    // Computes the adjustment from `source` into `destination` (planes of the working format,
    // possibly one object) over the dirty regions of the channels it processes. `level` is the
    // pyramid level being rendered (0 full size); `progress` may be null.
    virtual void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                       const DataStorage::ChannelsDirty& dirty, int level, DataStorage::ProgressData* progress,
                       tBufferMgr<DataStorage::PixelPlane>& buffers) const
    {
        (void)source;
        (void)destination;
        (void)dirty;
        (void)level;
        (void)progress;
        (void)buffers;
    }
};

}  // namespace Nemro::Document
