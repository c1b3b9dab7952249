/*
 * Moves single numbers and arrays of samples between memory and a QIODevice, in the byte order of
 * the stream. A single value passes through a small byte array: readExact or readExactAt fills it,
 * order reverses it for a big-endian stream and a memcpy makes the value; writes take the same
 * steps backwards. Array reads go to the device in one call and are corrected in place. The
 * device's own position is the only one, so calls depend on their order. The reversal takes the
 * host to be little-endian.
 */
#include "formats/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

#include <QIODevice>

#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat {

// The device is kept as a plain pointer and not deleted here, so it must outlive the stream. It
// may be null: Size and Position then give 0 and Seek fails.
BaseReadWrite::BaseReadWrite(QIODevice* device, unsigned short byteOrder)
    : m_device(device), m_byteOrder(byteOrder == 0x4D4D ? 0x4D4D : 0x4949)
{
    m_codec = std::make_shared<Codecs::BaseCodec>(this);
}

// Both objects work on the same device, so a read or seek through one moves the position the other
// sees.
BaseReadWrite::BaseReadWrite(const BaseReadWrite& other)
    : m_device(other.m_device), m_codec(std::make_shared<Codecs::BaseCodec>(this)), m_byteOrder(other.m_byteOrder)
{
}

void BaseReadWrite::SetCodec(Codecs::PCodec codec)
{
    // The row calls use m_codec without a test, so a null handle has to be replaced here by a
    // fresh pass-through codec.
    if (codec) m_codec = std::move(codec);
    else m_codec = std::make_shared<Codecs::BaseCodec>(this);
}

void BaseReadWrite::ungetChar(unsigned char c)
{
    if (m_device) m_device->ungetChar(static_cast<char>(c));
}

BaseReadWrite::~BaseReadWrite() = default;

long long BaseReadWrite::Size() const { return m_device ? m_device->size() : 0; }
long long BaseReadWrite::Position() const { return m_device ? m_device->pos() : 0; }

bool BaseReadWrite::Seek(unsigned long long pos)
{
    // The device takes a signed position. A Skip that would land before the start arrives here as
    // a huge unsigned value (position 10, delta -20 gives 2^64 - 10) and is refused.
    if (!m_device || pos > static_cast<unsigned long long>(INT64_MAX)) return false;
    return m_device->seek(static_cast<qint64>(pos));
}

void BaseReadWrite::order(unsigned char* bytes, int n) const
{
    if (m_byteOrder == 0x4D4D) std::reverse(bytes, bytes + n);
}

void BaseReadWrite::readExact(unsigned char* out, int n)
{
    // A short read is an error too, and the bytes it consumed are not given back.
    if (!m_device || m_device->read(reinterpret_cast<char*>(out), n) != n) throw FileFormatError(FormatText("Read error!"));
}

void BaseReadWrite::readExactAt(unsigned char* out, int n, unsigned long long& pos)
{
    const long long back = Position();
    // With no device Seek fails, so the read below always has one.
    if (!Seek(pos)) throw FileFormatError(FormatText("Seek error!"));
    const qint64 got = m_device->read(reinterpret_cast<char*>(out), n);
    // The old position comes back before the count is checked, so a short read throws with the
    // stream where it was and pos unchanged.
    Seek(static_cast<unsigned long long>(back));
    if (got != n) throw FileFormatError(FormatText("Read error!"));
    pos += static_cast<unsigned long long>(n);
}

void BaseReadWrite::writeExact(const unsigned char* in, int n)
{
    if (!m_device || m_device->write(reinterpret_cast<const char*>(in), n) != n)
        throw FileFormatError(FormatText("Write error!"));
}

namespace {
// A copy rather than a pointer cast: the byte array need not be aligned for T.
template <typename T>
T fromBytes(const unsigned char* b)
{
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}
}  // namespace

// Defines a pair of methods, one reading at the device's position, the other at pos, which it
// moves on by sizeof(T). In a big-endian stream the bytes 12 34 are reversed to 34 12, which
// ReadWord returns as 0x1234.
#define NEMRO_READ_VALUE(Name, T)                                         \
    T BaseReadWrite::Name()                                               \
    {                                                                     \
        unsigned char b[sizeof(T)];                                       \
        readExact(b, int(sizeof(T)));                                     \
        order(b, int(sizeof(T)));                                         \
        return fromBytes<T>(b);                                           \
    }                                                                     \
    T BaseReadWrite::Name(unsigned long long& pos)                        \
    {                                                                     \
        unsigned char b[sizeof(T)];                                       \
        readExactAt(b, int(sizeof(T)), pos);                              \
        order(b, int(sizeof(T)));                                         \
        return fromBytes<T>(b);                                           \
    }

NEMRO_READ_VALUE(GetChar, unsigned char)
NEMRO_READ_VALUE(ReadWord, unsigned short)
NEMRO_READ_VALUE(ReadLong, unsigned int)
NEMRO_READ_VALUE(ReadLongLong, unsigned long long)
NEMRO_READ_VALUE(ReadFloat, float)
NEMRO_READ_VALUE(ReadDouble, double)
#undef NEMRO_READ_VALUE

long long BaseReadWrite::ReadBuffer(unsigned char* out, long long n)
{
    if (!m_device || n <= 0) return 0;
    return m_device->read(reinterpret_cast<char*>(out), n);
}

// The size of T in memory is taken as its size in the file, so T must carry no padding. If 10
// bytes arrive for four-byte elements, count is 2 and the last two bytes are not swapped.
template <typename T>
long long BaseReadWrite::readArray(T* out, long long n)
{
    constexpr long long size = static_cast<long long>(sizeof(T));
    // The division keeps n * size from overflowing; a count that large reads nothing.
    if (!m_device || n <= 0 || n > INT64_MAX / size) return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(out), n * size);
    if (got <= 0) return 0;
    const long long count = got / size;
    if (m_byteOrder == 0x4D4D && size > 1) {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
        for (long long i = 0; i < count; ++i) std::reverse(bytes + i * size, bytes + (i + 1) * size);
    }
    return count;
}

long long BaseReadWrite::ReadBuffer(unsigned short* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(uint24* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(unsigned int* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(unsigned long long* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(float16* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(float24* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(float* out, long long n) { return readArray(out, n); }
long long BaseReadWrite::ReadBuffer(double* out, long long n) { return readArray(out, n); }

long long BaseReadWrite::ReadBuffer(unsigned char* out, long long n, unsigned long long& pos)
{
    if (!m_device || n <= 0) return 0;
    const long long back = Position();
    if (!Seek(pos)) return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(out), n);
    Seek(static_cast<unsigned long long>(back));
    // A failed read (-1) leaves pos as it was.
    if (got > 0) pos += static_cast<unsigned long long>(got);
    return got;
}

bool BaseReadWrite::PutChar(unsigned char c)
{
    // A failure throws, so the result can only be true.
    writeExact(&c, 1);
    return true;
}

// The value is swapped in a local copy, and the returned size is what writeArray adds up.
#define NEMRO_WRITE_VALUE(Name, T)                  \
    int BaseReadWrite::Name(T value)                \
    {                                               \
        unsigned char b[sizeof(T)];                 \
        std::memcpy(b, &value, sizeof(T));          \
        order(b, int(sizeof(T)));                   \
        writeExact(b, int(sizeof(T)));              \
        return int(sizeof(T));                      \
    }

NEMRO_WRITE_VALUE(WriteWord, unsigned short)
NEMRO_WRITE_VALUE(WriteLong, unsigned int)
NEMRO_WRITE_VALUE(WriteLongLong, unsigned long long)
NEMRO_WRITE_VALUE(WriteFloat, float)
NEMRO_WRITE_VALUE(WriteDouble, double)
#undef NEMRO_WRITE_VALUE

long long BaseReadWrite::WriteBuffer(const unsigned char* in, long long n)
{
    // Tested before the device, so writing nothing succeeds even without one.
    if (n <= 0) return 0;
    if (!m_device || m_device->write(reinterpret_cast<const char*>(in), n) != n)
        throw FileFormatError(FormatText("Write error!"));
    return n;
}

// Little-endian data goes out in one call. For big-endian each element goes through the
// single-value writer, which leaves the caller's array unswapped. Three unsigned shorts give 6
// either way.
template <typename T, typename Writer>
long long BaseReadWrite::writeArray(const T* in, long long n, Writer single)
{
    constexpr long long size = static_cast<long long>(sizeof(T));
    if (n <= 0) return 0;
    if (m_byteOrder != 0x4D4D) {
        if (n > INT64_MAX / size || !m_device ||
            m_device->write(reinterpret_cast<const char*>(in), n * size) != n * size)
            throw FileFormatError(FormatText("Write error!"));
        return n * size;
    }
    long long written = 0;
    for (long long i = 0; i < n; ++i) written += (this->*single)(in[i]);
    return written;
}

long long BaseReadWrite::WriteBuffer(const unsigned short* in, long long n) { return writeArray(in, n, &BaseReadWrite::WriteWord); }
long long BaseReadWrite::WriteBuffer(const unsigned int* in, long long n) { return writeArray(in, n, &BaseReadWrite::WriteLong); }
long long BaseReadWrite::WriteBuffer(const unsigned long long* in, long long n)
{
    return writeArray(in, n, &BaseReadWrite::WriteLongLong);
}
long long BaseReadWrite::WriteBuffer(const float* in, long long n) { return writeArray(in, n, &BaseReadWrite::WriteFloat); }
long long BaseReadWrite::WriteBuffer(const double* in, long long n) { return writeArray(in, n, &BaseReadWrite::WriteDouble); }

// The text "abc" writes four bytes and returns 4.
long long BaseReadWrite::WriteBuffer(const char* text)
{
    if (!text) return 0;
    long long n = 0;
    for (; text[n]; ++n) PutChar(static_cast<unsigned char>(text[n]));
    PutChar(0);
    return n + 1;
}

QByteArray BaseReadWrite::Read(long long n)
{
    if (!m_device || n <= 0) return QByteArray();
    // Never more than the device still holds.
    const long long left = std::max<long long>(0, Size() - Position());
    // With 30 bytes left, a request for 100 reads 30; a position past the end counts as nothing
    // left.
    return m_device->read(std::min(n, left));
}

QByteArray BaseReadWrite::ReadAll()
{
    return m_device ? m_device->readAll() : QByteArray();
}

}  // namespace Nemro::Document::FileFormat
