// The row codec base and pass-through codec: rows of samples read from and written to the
// stream it was made with, in the stream's byte order. Every compression codec derives from it
// and replaces the row operations of the sample types its compression handles.
//
// DecodeRow returns the samples produced (fewer than asked: the data ended or is damaged);
// EncodeRow returns the bytes this call wrote to the stream. Reset starts a new, independent run
// of rows (a strip, a tile); FlushData ends a run of encoded rows and returns the bytes it wrote.
#pragma once

#include <cstdint>

#include <memory>

#include "formats/base/SampleTypes.h"

namespace Nemro::Document::FileFormat {
class BaseReadWrite;
}

namespace Nemro::Document::FileFormat::Codecs {

class BaseCodec {
public:
    explicit BaseCodec(BaseReadWrite* stream) : m_stream(stream) {}
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    virtual void Reset() {}
    // After Reset: the stored size of the strip or tile the next rows come from, where the
    // container records it. A codec may then take the chunk in one piece; the rows it gives are
    // the same either way.
    virtual void SetChunkSize(std::uint64_t /*storedBytes*/) {}
    virtual int FlushData() { return 0; }

    virtual int DecodeRow(unsigned char* row, int n);
    virtual int DecodeRow(unsigned short* row, int n);
    virtual int DecodeRow(uint24* row, int n);
    virtual int DecodeRow(unsigned int* row, int n);
    virtual int DecodeRow(unsigned long long* row, int n);
    virtual int DecodeRow(float16* row, int n);
    virtual int DecodeRow(float24* row, int n);
    virtual int DecodeRow(float* row, int n);
    virtual int DecodeRow(double* row, int n);

    virtual int EncodeRow(const unsigned char* row, int n);
    virtual int EncodeRow(const unsigned short* row, int n);
    virtual int EncodeRow(const unsigned int* row, int n);
    virtual int EncodeRow(const unsigned long long* row, int n);
    virtual int EncodeRow(const float* row, int n);
    virtual int EncodeRow(const double* row, int n);

    BaseReadWrite* Stream() const { return m_stream; }

protected:
    BaseReadWrite* m_stream;
};

using PCodec = std::shared_ptr<BaseCodec>;

}  // namespace Nemro::Document::FileFormat::Codecs
