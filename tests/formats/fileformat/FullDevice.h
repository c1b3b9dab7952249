// A device for the savers' write-failure tests: it takes the first `room` bytes and refuses the
// rest, like a full disk, and reads back what it took.
#pragma once

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QIODevice>

namespace Nemro::FormatTest {

class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return qint64(m_data.size()); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, qint64(m_data.size()) - pos());
        if (n <= 0) return 0;
        std::memcpy(data, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 n) override
    {
        if (pos() + n > m_room) return -1;
        if (pos() + n > m_data.size()) m_data.resize(int(pos() + n));
        std::memcpy(m_data.data() + pos(), data, size_t(n));
        return n;
    }

private:
    qint64 m_room;
    QByteArray m_data;
};

}  // namespace Nemro::FormatTest
