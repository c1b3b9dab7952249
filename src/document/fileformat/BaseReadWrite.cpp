/*
 * Reads and writes numbers and byte blocks on a QIODevice, turning multi-byte values into the byte
 * order chosen for the file. The typed readers and writers are generated by two macros and go
 * through readExact, readExactAt or writeExact, which throw unless every byte was transferred. The
 * plain readers move the device position; those taking a position restore it and advance the
 * caller's variable instead. Block and text transfers never reorder bytes, and block reads report
 * a short result rather than throw.
 */
#include "document/fileformat/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

#include <QIODevice>

#include "document/fileformat/FileFormatError.h"

namespace Nemro::Document::FileFormat {

BaseReadWrite::BaseReadWrite(QIODevice* device, unsigned short byteOrder)
    : m_device(device), m_byteOrder(byteOrder == 0x4D4D ? 0x4D4D : 0x4949)
{
}

BaseReadWrite::~BaseReadWrite() = default;

long long BaseReadWrite::Size() const { return m_device ? m_device->size() : 0; }
long long BaseReadWrite::Position() const { return m_device ? m_device->pos() : 0; }

bool BaseReadWrite::Seek(unsigned long long pos)
{
    // A larger value would turn negative in the cast to qint64. This also catches Skip before the
    // start: position 4 with delta -10 gives -6, which is huge as unsigned and is refused.
    if (!m_device || pos > static_cast<unsigned long long>(INT64_MAX)) return false;
    return m_device->seek(static_cast<qint64>(pos));
}

void BaseReadWrite::order(unsigned char* bytes, int n) const
{
    // Only big-endian data is reversed, which presumes a little-endian host. The file bytes 12 34
    // become 34 12 in memory and read as 0x1234. The same reversal serves reading and writing.
    if (m_byteOrder == 0x4D4D) std::reverse(bytes, bytes + n);
}

void BaseReadWrite::readExact(unsigned char* out, int n)
{
    // A short read throws as well, and the bytes already taken stay consumed.
    if (!m_device || m_device->read(reinterpret_cast<char*>(out), n) != n) throw FileFormatError(FormatText("Read error!"));
}

void BaseReadWrite::readExactAt(unsigned char* out, int n, unsigned long long& pos)
{
    const long long back = Position();
    // Seek also fails without a device, so the read below never meets a null pointer.
    if (!Seek(pos)) throw FileFormatError(FormatText("Seek error!"));
    const qint64 got = m_device->read(reinterpret_cast<char*>(out), n);
    // Going back comes before the length check, so the position is put back on a short read too.
    // The caller's pos advances only on full success.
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
template <typename T>
T fromBytes(const unsigned char* b)
{
    T v;
    // Copying the bytes avoids the alignment and aliasing rules that a pointer cast would break,
    // and works for float and double alike.
    std::memcpy(&v, b, sizeof(T));
    return v;
}
}  // namespace

// Defines two overloads per name, one at the device position and one at the caller's pos. Bytes
// are put in host order before they are taken as a T.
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

// ReadLong takes four bytes and ReadLongLong eight, following the size of T. For the single byte
// of GetChar the reordering changes nothing.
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

long long BaseReadWrite::ReadBuffer(unsigned char* out, long long n, unsigned long long& pos)
{
    // Unlike the typed readers, a failed seek gives 0 here instead of an exception, and a device
    // error of -1 leaves pos alone.
    if (!m_device || n <= 0) return 0;
    const long long back = Position();
    if (!Seek(pos)) return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(out), n);
    Seek(static_cast<unsigned long long>(back));
    if (got > 0) pos += static_cast<unsigned long long>(got);
    return got;
}

bool BaseReadWrite::PutChar(unsigned char c)
{
    // Failure throws, so the result can only be true.
    writeExact(&c, 1);
    return true;
}

// The value is reordered in a local copy, then written whole or not at all as far as the caller
// sees: a short write throws. The result is the number of bytes, 2 for WriteWord.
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
    // Checked before the device, so writing nothing succeeds even without one.
    if (n <= 0) return 0;
    if (!m_device || m_device->write(reinterpret_cast<const char*>(in), n) != n)
        throw FileFormatError(FormatText("Write error!"));
    return n;
}

long long BaseReadWrite::WriteBuffer(const char* text)
{
    if (!text) return 0;
    long long n = 0;
    // Each character goes through the virtual PutChar, so an override sees all of them. "abc"
    // writes four bytes and returns 4; an empty text writes just the zero and returns 1.
    for (; text[n]; ++n) PutChar(static_cast<unsigned char>(text[n]));
    PutChar(0);
    return n + 1;
}

QByteArray BaseReadWrite::Read(long long n)
{
    if (!m_device || n <= 0) return QByteArray();
    // Never more than the device still holds.
    const long long left = std::max<long long>(0, Size() - Position());
    // The limit keeps a huge n, say from a damaged length field, from setting the size of the
    // request. The result may be shorter than n without an exception, so callers must check its
    // size.
    return m_device->read(std::min(n, left));
}

QByteArray BaseReadWrite::ReadAll()
{
    return m_device ? m_device->readAll() : QByteArray();
}

}  // namespace Nemro::Document::FileFormat
