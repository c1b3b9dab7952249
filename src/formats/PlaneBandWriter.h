// Hands bands of interleaved rows to a pixel plane while the loader decodes the next band.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::DataStorage {
class PixelPlane;
}

namespace Nemro::Document::FileFormat {

// A loader fills band() with up to `bandRows` rows of `rowBytes` bytes laid out by `format` and
// hands it over with write(y, rows); the band then goes into `plane` by DS::setData. Threaded, a
// helper thread of the writer's own does the setData (the split into the plane's tiles and the
// first touch of their pages) in the order the bands came while the loader fills the next of a
// ring of band buffers (up to four, within 8 MiB, at least two), so that a helper held up for a
// while does not hold up the loader; otherwise write() does it at once. Either way the plane
// receives the same calls in the same order.
//
// A loader whose bands are laid out otherwise gives the store itself: it runs where setData
// would, with the same threading, order and failure handling.
//
// The loader must not touch the plane until finish() has returned. finish() waits for the last
// band and rethrows what the helper's setData threw (the bands after it are dropped). The
// destructor waits for the helper without throwing, so a loader that throws while a band is
// being written unwinds safely.
class PlaneBandWriter {
public:
    PlaneBandWriter(DataStorage::PixelPlane& plane, const DataStorage::PixelFormat& format, size_t rowBytes,
                    unsigned bandRows, bool threaded);
    // Writes a band of `bandBytes` bytes by store(band, y, rows).
    using Store = std::function<void(const unsigned char* band, int y, unsigned rows)>;
    PlaneBandWriter(size_t bandBytes, bool threaded, Store store);
    ~PlaneBandWriter();
    PlaneBandWriter(const PlaneBandWriter&) = delete;
    PlaneBandWriter& operator=(const PlaneBandWriter&) = delete;

    // The buffer to fill next (bandRows x rowBytes, or bandBytes, bytes); never one the helper is still reading.
    unsigned char* band() { return m_buffers[m_next].get(); }
    // Hands band() over as rows y .. y + rows - 1 of the plane (rows <= bandRows). Rethrows an
    // earlier band's failure.
    void write(int y, unsigned rows);
    // Waits until every band handed over is in the plane; rethrows the helper's failure.
    void finish();

    // Whether a load of `bytes` decoded bytes in bands of `bandBytes` takes the helper thread:
    // only when there are two bands or more and enough work to pay for starting a thread.
    static bool worthThreading(unsigned long long bytes, unsigned long long bandBytes);
    // The band buffers of a threaded writer with bands of `bandBytes`.
    static int ringSize(size_t bandBytes);
    static constexpr int kMaxRing = 4;

private:
    void serve();
    void store(const unsigned char* band, int y, unsigned rows);
    void wait(std::unique_lock<std::mutex>& lock);

    const Store m_store;
    std::unique_ptr<unsigned char[]> m_buffers[kMaxRing];  // not zeroed: every band is filled before it is written
    int m_ring = 1;
    int m_next = 0;
    const bool m_threaded;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The bands handed over and not yet written (the oldest, at m_first, perhaps being written);
    // slot i of the ring holds band i's rows.
    int m_queued = 0;
    int m_first = 0;
    bool m_stop = false;
    int m_ys[kMaxRing] = {};
    unsigned m_rows[kMaxRing] = {};
    std::exception_ptr m_failure;
    std::thread m_helper;
};

}  // namespace Nemro::Document::FileFormat
