// Byte-level access of the file formats: single values and arrays of samples over a device in
// the file's byte order (0x4949 little-endian, 0x4D4D big-endian), and rows of samples through
// the attached row codec (a pass-through codec unless one is set). The stream keeps no buffer
// and no position of its own. Failed reads throw FileFormatError("Read error!"), failed seeks of
// the reads at a position "Seek error!", failed writes "Write error!".
#pragma once

#include <cstdint>

#include <QByteArray>

#include "formats/base/SampleTypes.h"
#include "formats/codecs/BaseCodec.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

class BaseReadWrite {
public:
    BaseReadWrite(QIODevice* device, unsigned short byteOrder);
    // The copy gets a pass-through codec of its own; the source's codec is not shared.
    BaseReadWrite(const BaseReadWrite& other);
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
    // Pushes one byte back into the device: the next read returns it.
    virtual void ungetChar(unsigned char c);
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
    // Up to n elements; the number of whole elements read, byte order corrected in place. The
    // bytes of a trailing partial element stay as read.
    virtual long long ReadBuffer(unsigned short* out, long long n);
    virtual long long ReadBuffer(uint24* out, long long n);
    virtual long long ReadBuffer(unsigned int* out, long long n);
    virtual long long ReadBuffer(unsigned long long* out, long long n);
    virtual long long ReadBuffer(float16* out, long long n);
    virtual long long ReadBuffer(float24* out, long long n);
    virtual long long ReadBuffer(float* out, long long n);
    virtual long long ReadBuffer(double* out, long long n);
    // Up to n bytes at pos (the stream position stays); pos advances by what was read.
    virtual long long ReadBuffer(unsigned char* out, long long n, unsigned long long& pos);

    virtual bool PutChar(unsigned char c);
    virtual int WriteWord(unsigned short value);
    virtual int WriteLong(unsigned int value);
    virtual int WriteLongLong(unsigned long long value);
    virtual int WriteFloat(float value);
    virtual int WriteDouble(double value);
    // n elements; the bytes written.
    virtual long long WriteBuffer(const unsigned char* in, long long n);
    virtual long long WriteBuffer(const unsigned short* in, long long n);
    virtual long long WriteBuffer(const unsigned int* in, long long n);
    virtual long long WriteBuffer(const unsigned long long* in, long long n);
    virtual long long WriteBuffer(const float* in, long long n);
    virtual long long WriteBuffer(const double* in, long long n);
    // A zero-terminated text with its terminating zero; nothing for null.
    virtual long long WriteBuffer(const char* text);

    // At most n bytes from the current position; the rest of the device.
    QByteArray Read(long long n);
    QByteArray ReadAll();

    // The row codec: never empty; a shared handle, so other streams and callers may hold it too.
    void SetCodec(Codecs::PCodec codec);
    Codecs::PCodec GetCodec() const { return m_codec; }

    // Rows through the codec: the samples produced, or the bytes written.
    int ReadDecoded(unsigned char* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(unsigned short* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(uint24* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(unsigned int* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(unsigned long long* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(float16* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(float24* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(float* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int ReadDecoded(double* out, unsigned int n) { return m_codec->DecodeRow(out, int(n)); }
    int WriteEncoded(const unsigned char* in, unsigned int n) { return m_codec->EncodeRow(in, int(n)); }
    int WriteEncoded(const unsigned short* in, unsigned int n) { return m_codec->EncodeRow(in, int(n)); }
    int WriteEncoded(const float* in, unsigned int n) { return m_codec->EncodeRow(in, int(n)); }
    int WriteEncoded(const double* in, unsigned int n) { return m_codec->EncodeRow(in, int(n)); }

private:
    template <typename T>
    long long readArray(T* out, long long n);
    template <typename T, typename Writer>
    long long writeArray(const T* in, long long n, Writer single);

    void readExact(unsigned char* out, int n);
    void readExactAt(unsigned char* out, int n, unsigned long long& pos);
    void writeExact(const unsigned char* in, int n);
    void order(unsigned char* bytes, int n) const;

    QIODevice* m_device;
    Codecs::PCodec m_codec;
    unsigned short m_byteOrder;
};

}  // namespace Nemro::Document::FileFormat
