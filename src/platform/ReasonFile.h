#pragma once

#include <cerrno>

#include <QtGlobal>

namespace Nemro::Platform {

// A file device (QFile, QTemporaryFile) that keeps the system's reason for the first write,
// seek or flush that failed: a full disk, a size limit. The device's own error does not keep
// it: the next write or seek clears it, and a short write (the disk fills in the middle of a
// block) sets none, so a writer that seeks back to fill in lengths, writes in large blocks, or
// leaves its last bytes to the final flush would be left with "Unknown error" or no reason.
template <class File>
class ReasonFile : public File {
public:
    using File::File;

    // Whether a write, seek or flush failed.
    bool Failed() const { return m_failed; }
    // The errno of the first failure that set one (a short write is followed, inside the
    // device's write, by the call that tells why); 0 when none did.
    int FailureCode() const { return m_code; }

    bool seek(qint64 position) override
    {
        errno = 0;
        const bool done = File::seek(position);
        if (!done) note();
        return done;
    }

    // Writes what the buffer holds; false (the reason kept) when the system refuses it.
    bool FlushAll()
    {
        errno = 0;
        const bool done = File::flush();
        if (!done) note();
        return done;
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        errno = 0;
        const qint64 written = File::writeData(data, length);
        if (written != length) note();
        return written;
    }

private:
    void note()
    {
        m_failed = true;
        if (m_code == 0) m_code = errno;
    }

    bool m_failed = false;
    int m_code = 0;
};

} // namespace Nemro::Platform
