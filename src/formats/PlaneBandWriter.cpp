/*
 * Passes bands of rows to a store callback, either directly on the calling thread or through a
 * ring of buffers that one helper thread empties in order. The mutex guards the queue count, the
 * stop flag and the failure, and one condition variable signals every change to them. Call finish
 * after the last write: it waits for the queue to empty and rethrows what the helper caught.
 */
#include "formats/PlaneBandWriter.h"

#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

#include <algorithm>
#include <utility>

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

// The callback keeps a reference to the plane, which must outlive the writer, and a copy of the
// format.
PlaneBandWriter::PlaneBandWriter(DS::PixelPlane& plane, const DS::PixelFormat& format, size_t rowBytes,
                                 unsigned bandRows, bool threaded)
    : PlaneBandWriter(rowBytes * bandRows, threaded,
                      [&plane, format, rowBytes](const unsigned char* band, int y, unsigned rows) {
                          DS::setData(plane, Detail::RectT<int>(0, y, plane.width(), y + int(rows)), band,
                                      unsigned(rowBytes), format);
                      })
{
}

PlaneBandWriter::PlaneBandWriter(size_t bandBytes, bool threaded, Store store)
    : m_store(std::move(store)), m_threaded(threaded)
{
    m_ring = m_threaded ? ringSize(bandBytes) : 1;
    for (int i = 0; i < m_ring; ++i) m_buffers[i].reset(new unsigned char[bandBytes]);
    // The helper starts last because serve reads the ring size and the buffers.
    if (m_threaded) m_helper = std::thread([this] { serve(); });
}

PlaneBandWriter::~PlaneBandWriter()
{
    if (!m_helper.joinable()) return;
    {
        // Stopping takes precedence over queued bands, so those not yet begun are dropped.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_helper.join();
}

bool PlaneBandWriter::worthThreading(unsigned long long bytes, unsigned long long bandBytes)
{
    return bytes > bandBytes && bytes >= (1ull << 20);
}

int PlaneBandWriter::ringSize(size_t bandBytes)
{
    const size_t budget = size_t(8) << 20;
    // Bands of 5 MiB fit the budget once, yet the ring still gets two buffers, so one can be
    // filled while the other is stored.
    const size_t fits = bandBytes > 0 ? budget / bandBytes : size_t(kMaxRing);
    return int(std::clamp<size_t>(fits, 2, size_t(kMaxRing)));
}

void PlaneBandWriter::store(const unsigned char* band, int y, unsigned rows) { m_store(band, y, rows); }

void PlaneBandWriter::wait(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return m_queued == 0; });
    if (m_failure) std::rethrow_exception(m_failure);
}

void PlaneBandWriter::write(int y, unsigned rows)
{
    if (!m_threaded) {
        store(m_buffers[0].get(), y, rows);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_failure) std::rethrow_exception(m_failure);
        m_ys[m_next] = y;
        m_rows[m_next] = rows;
        ++m_queued;
        m_changed.notify_all();
        m_next = (m_next + 1) % m_ring;
        // The next buffer is the oldest band's until the helper has written it.
        m_changed.wait(lock, [this] { return m_queued < m_ring; });
        // The failure is never cleared, so later calls to write and finish throw it again.
        if (m_failure) std::rethrow_exception(m_failure);
    }
}

void PlaneBandWriter::finish()
{
    if (!m_threaded) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    wait(lock);
}

void PlaneBandWriter::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_queued > 0 || m_stop; });
        if (m_stop) return;
        const int buffer = m_first, y = m_ys[buffer];
        const unsigned rows = m_rows[buffer];
        if (!m_failure) {
            // The store runs unlocked so that the caller can queue meanwhile; the band still
            // counts as queued, which keeps its buffer from being reused.
            lock.unlock();
            std::exception_ptr failure;
            try {
                store(m_buffers[buffer].get(), y, rows);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure) m_failure = failure;
        }
        // After a failure, bands are still taken off the queue unstored, otherwise waiting callers
        // would never wake.
        m_first = (m_first + 1) % m_ring;
        --m_queued;
        m_changed.notify_all();
    }
}

}  // namespace Nemro::Document::FileFormat
