// The deferred report of a value field. While the user drags the field's slider, the value is
// reported again only once it has rested for four ticks of 32 ms; a value typed or committed is
// reported at once when it differs from the last one reported. The owner forwards its timer
// events and emits its own signal through `report`.
#pragma once

#include <QObject>
#include <QTimerEvent>

namespace Nemro::GUI {

template <class T>
class DeferredReport {
public:
    explicit DeferredReport(T none) : m_last(none) {}

    // The slider moved under the pressed button: the quiet count starts again.
    void dragged(QObject* owner) {
        m_ticks = 0;
        if (!m_timerId)
            m_timerId = owner->startTimer(32);
    }

    // A value set from the text field while the slider is not held.
    template <class Report>
    void typed(T value, Report&& report) {
        m_ticks = 0;
        if (value != m_last) {
            m_last = value;
            report(value);
        }
    }

    // The edit finished: the timer stops and a value not yet reported goes out.
    template <class Report>
    void committed(QObject* owner, T value, Report&& report) {
        stop(owner);
        if (value != m_last)
            report(value);
    }

    // True when `event` is the report's timer; after four quiet ticks `current()` is reported
    // if it is new.
    template <class Current, class Report>
    bool timer(const QTimerEvent* event, Current&& current, Report&& report) {
        if (m_timerId == 0 || event->timerId() != m_timerId)
            return false;
        if (++m_ticks >= 4) {
            m_ticks = 0;
            const T value = current();
            if (value != m_last) {
                m_last = value;
                report(value);
            }
        }
        return true;
    }

    void stop(QObject* owner) {
        if (m_timerId) {
            owner->killTimer(m_timerId);
            m_timerId = 0;
        }
    }

private:
    int m_timerId = 0;
    int m_ticks = 0;
    T m_last;
};

}  // namespace Nemro::GUI
