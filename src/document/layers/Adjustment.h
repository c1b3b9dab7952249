// What an adjustment layer needs of its colour adjustment: a document object that may make a
// property panel. The adjustments themselves (parameters, tables, kernels) derive from it.
#pragma once

#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class Adjustment : public Scriptable {
    Q_OBJECT
public:
    Adjustment() = default;
    Adjustment(const Adjustment&) = default;
    // The kind code (0 levels ... 8 black and white).
    virtual int Type() const = 0;
};

}  // namespace Nemro::Document
