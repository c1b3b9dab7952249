// Byte-level access of the file formats: single values and byte arrays over a device in the
// file's byte order (0x4949 little-endian, 0x4D4D big-endian). The stream keeps no buffer and
// no position of its own. Failed reads throw FileFormatError("Read error!"), failed seeks of
// the reads at a position "Seek error!", failed writes "Write error!".
#pragma once

#include <cstdint>

#include <QByteArray>

class QIODevice;

namespace Nemro::Document::FileFormat {

class BaseReadWrite {
public:
    BaseReadWrite(QIODevice* device, unsigned short byteOrder);
    BaseReadWrite(const BaseReadWrite& other) = default;
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    virtual ~BaseReadWrite();

    QIODevice* Device() const { return m_device; }
    unsigned short ByteOrder() const { return m_byteOrder; }
    // 0x4D4D makes the stream big-endian, any other value little-endian.
    void SetByteOrder(unsigned short order) { m_byteOrder = order == 0x4D4D ? 0x4D4D : 0x4949; }

    virtual long long Size() const;
    virtual long long Position() const;
    virtual bool Seek(unsigned long long pos);
    bool Skip(long long delta) { return Seek(static_cast<unsigned long long>(Position() + delta)); }

    virtual unsigned char GetChar();
    virtual unsigned char GetChar(unsigned long long& pos);
    virtual unsigned short ReadWord();
    virtual unsigned short ReadWord(unsigned long long& pos);
    virtual unsigned int ReadLong();
    virtual unsigned int ReadLong(unsigned long long& pos);
    virtual unsigned long long ReadLongLong();
    virtual unsigned long long ReadLongLong(unsigned long long& pos);
    virtual float ReadFloat();
    virtual float ReadFloat(unsigned long long& pos);
    virtual double ReadDouble();
    virtual double ReadDouble(unsigned long long& pos);
    // Up to n bytes; the device's own result (-1 on a device error).
    virtual long long ReadBuffer(unsigned char* out, long long n);
    // Up to n bytes at pos (the stream position stays); pos advances by what was read.
    virtual long long ReadBuffer(unsigned char* out, long long n, unsigned long long& pos);

    virtual bool PutChar(unsigned char c);
    virtual int WriteWord(unsigned short value);
    virtual int WriteLong(unsigned int value);
    virtual int WriteLongLong(unsigned long long value);
    virtual int WriteFloat(float value);
    virtual int WriteDouble(double value);
    virtual long long WriteBuffer(const unsigned char* in, long long n);
    // A zero-terminated text with its terminating zero; nothing for null.
    virtual long long WriteBuffer(const char* text);

    // At most n bytes from the current position; the rest of the device.
    QByteArray Read(long long n);
    QByteArray ReadAll();

private:
    void readExact(unsigned char* out, int n);
    void readExactAt(unsigned char* out, int n, unsigned long long& pos);
    void writeExact(const unsigned char* in, int n);
    void order(unsigned char* bytes, int n) const;

    QIODevice* m_device;
    unsigned short m_byteOrder;
};

}  // namespace Nemro::Document::FileFormat
