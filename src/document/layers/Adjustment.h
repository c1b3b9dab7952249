// What an adjustment layer needs of its colour adjustment: a document object that may make a
// property panel. The adjustments themselves (parameters, tables, kernels) derive from it.
#pragma once

#include <QCoreApplication>
#include <QMetaClassInfo>

#include "document/layers/Scriptable.h"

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
};

}  // namespace Nemro::Document
