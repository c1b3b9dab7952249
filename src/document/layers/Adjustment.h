// What an adjustment layer needs of its colour adjustment: a document object that may make a
// property panel, compares its parameters, names the pixel format it works in and applies
// itself to a plane. The adjustments themselves (parameters, tables, kernels) derive from it.
#pragma once

#include <QCoreApplication>
#include <QMetaClassInfo>

#include "datastorage/pixels/ChannelsDirty.h"
#include "document/layers/Scriptable.h"

class QMenu;
class QWidget;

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
    // The class information "AdjustmentIcon", untranslated; a null string without one.
    QString IconName() const;

    // Rebuilds the menu of new adjustment kinds: one action per kind, its code as data.
    static void Fill(QMenu* menu);
    // Re-sets the texts of the actions Fill made (after a language change).
    static void Retranslate(QMenu* menu);
    // Moves the panel's layout into a group box titled with the kind's name, optionally with a
    // "Defaults" button connected to `restoreSlot` of the panel; returns the panel.
    static QWidget* WrapWithGroup(QWidget* panel, int kind, const char* restoreSlot);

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
    // How far (in pixels) a result pixel reads the source around itself; a caller rendering a
    // part of the image passes the source over the dirty area grown by this much, in a plane
    // apart from the destination, so that the part equals the same part of a whole render.
    virtual int SourceReach() const { return 0; }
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
