// What layers need of a layer effect: its kind, where it is drawn and its disabled flag. The
// effects themselves (parameters, kernels, panels) derive from it.
#pragma once

#include "document/layers/Scriptable.h"

namespace Nemro::Document {

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    enum ePriority : int32_t { Below = 0, Above = 1, EmbossFamily = 2, AllPriorities = 3 };

    LayerEffect() = default;
    LayerEffect(const LayerEffect&) = default;

    // The kind code (0 to 9); a layer holds at most one effect of each kind.
    virtual int Type() const = 0;
    virtual ePriority Priority() const = 0;

    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

private:
    bool m_disabled = false;
};

}  // namespace Nemro::Document
