// The signal-blocking scope guard.
#pragma once

#include <initializer_list>
#include <vector>

#include <QObject>
#include <QPointer>

#include "datastorage/foundation/RefCounted.h"

namespace Nemro {

// Blocks the signals of the given objects that were not blocked yet, and unblocks exactly
// those (if they still exist) when the guard ends.
class SignalBlocker : NotCopyable {
public:
    explicit SignalBlocker(QObject* o) { add(o); }
    SignalBlocker(std::initializer_list<QObject*> objects) { for (QObject* o : objects) add(o); }
    ~SignalBlocker() {
        for (const QPointer<QObject>& p : m_blocked)
            if (p) p->blockSignals(false);
    }

private:
    void add(QObject* o) {
        if (!o || o->signalsBlocked()) return;
        m_blocked.emplace_back(o);
        o->blockSignals(true);
    }
    std::vector<QPointer<QObject>> m_blocked;
};

}  // namespace Nemro
