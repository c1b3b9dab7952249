/*
 * Hands each row operation to the stream's ReadBuffer or WriteBuffer overload for the sample type,
 * so byte order stays the stream's concern and no state is kept here between rows. A derived codec
 * that does not replace the operation for some sample type ends up in these versions, which treat
 * the data as plain stored samples.
 */
#include "formats/codecs/BaseCodec.h"

#include "formats/BaseReadWrite.h"

namespace Nemro::Document::FileFormat::Codecs {

BaseCodec::~BaseCodec() = default;

namespace {
// A stream count fits an int whenever the request did; a device error (-1) stays -1.
int narrow(long long n) { return static_cast<int>(n); }
}  // namespace

// n counts samples, not bytes. A device error comes back as a negative number, so a caller must
// test the result as signed before using it as a count.
int BaseCodec::DecodeRow(unsigned char* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(unsigned short* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(uint24* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(unsigned int* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(unsigned long long* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(float16* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(float24* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(float* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }
int BaseCodec::DecodeRow(double* row, int n) { return narrow(m_stream->ReadBuffer(row, n)); }

// Encoding covers fewer types than decoding: uint24, float16 and float24 rows can be read but have
// no EncodeRow.
int BaseCodec::EncodeRow(const unsigned char* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }
int BaseCodec::EncodeRow(const unsigned short* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }
int BaseCodec::EncodeRow(const unsigned int* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }
int BaseCodec::EncodeRow(const unsigned long long* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }
int BaseCodec::EncodeRow(const float* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }
int BaseCodec::EncodeRow(const double* row, int n) { return narrow(m_stream->WriteBuffer(row, n)); }

}  // namespace Nemro::Document::FileFormat::Codecs
