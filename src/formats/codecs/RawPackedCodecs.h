// Unpackers of uncompressed raw sensor data: samples of 8, 10, 12 or 14 bits stored without gaps,
// delivered right-aligned in 16-bit words (Dng8Bit also as bytes). One class per packing; every
// other sample type keeps the pass-through of the base.
//
// The carry state of a packing (a pending half pair, buffered bits) lives as long as the codec,
// so a row may end in the middle of a byte and the next row goes on from the same bit; only
// Dng10Bit and Dng14Bit drop their buffered bits in Reset. A row that runs into the end of the
// data returns the count of complete samples: the stream's errors never leave DecodeRow.
#pragma once

#include <cstdint>

#include "formats/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

// One byte per sample.
class Dng8Bit : public BaseCodec {
public:
    explicit Dng8Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int n) override;
    int DecodeRow(unsigned short* row, int n) override;
};

// Samples of 10 or 14 bits, most significant bit first, through a byte-fed bit buffer.
class Dng10Bit : public BaseCodec {
public:
    explicit Dng10Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    void Reset() override { bitBuffer = bitCount = 0; }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
};

class Dng14Bit : public BaseCodec {
public:
    explicit Dng14Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    void Reset() override { bitBuffer = bitCount = 0; }
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
};

// 10-bit samples, most significant bit first, from 16-bit words in the stream's byte order.
class Canon10Bit : public BaseCodec {
public:
    explicit Canon10Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
};

// Two 12-bit samples in three bytes b0 b1 b2: b0 b1.hi | b1.lo b2 (most significant bits first).
class Raw12Bit : public BaseCodec {
public:
    explicit Raw12Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

protected:
    virtual unsigned char nextByte();
    // 0: most significant bits first; 1: least significant bits first.
    int order = 0;

private:
    bool pending = false;
    unsigned char held = 0;
};

// Two 12-bit samples in three bytes, least significant bits first: b1.lo b0 | b2 b1.hi.
class Raw12BitR : public Raw12Bit {
public:
    explicit Raw12BitR(BaseReadWrite* stream) : Raw12Bit(stream) { order = 1; }
};

// As Raw12BitR, with every sixteenth byte of the data (counted from the codec's construction) a
// filler that never reaches a sample.
class PackedRaw : public Raw12Bit {
public:
    explicit PackedRaw(BaseReadWrite* stream) : Raw12Bit(stream) { order = 1; }

protected:
    unsigned char nextByte() override;

private:
    std::uint32_t byteCount = 0;
};

// 12-bit samples from 32-bit words in the stream's byte order, least significant bits first.
class Packed12Bit : public BaseCodec {
public:
    explicit Packed12Bit(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

private:
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
};

// 12- or 14-bit samples from 32-bit words in the stream's byte order, most significant bits first.
class Packed12BitR : public BaseCodec {
public:
    explicit Packed12BitR(BaseReadWrite* stream) : BaseCodec(stream) {}
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int n) override;

protected:
    unsigned width = 12;

private:
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
};

class Packed14BitR : public Packed12BitR {
public:
    explicit Packed14BitR(BaseReadWrite* stream) : Packed12BitR(stream) { width = 14; }
};

}  // namespace Nemro::Document::FileFormat::Codecs
