// Radiance RGBE scanlines: the run-length coding that stores each scanline behind the marker
// 02 02 and its width, component by component, and the flat scanlines of four bytes per pixel.
// A row is R, G, B, E of pixel 0, then of pixel 1 and so on.
#pragma once

#include "formats/codecs/BaseCodec.h"

namespace Nemro::Document::FileFormat::Codecs {

class NewRleCodec : public BaseCodec {
public:
    static constexpr int kMaxWidth = 32767;

    explicit NewRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    // n for a whole scanline, fewer when the data is bad or ends; never throws.
    int DecodeRow(unsigned char* row, int n) override;
    // The bytes written after the marker. A width the marker cannot hold (32768 and more, or
    // none) and a failed write throw FileFormatError.
    int EncodeRow(const unsigned char* row, int n) override;

private:
    int decode(unsigned char* row, int n, int& reached);
};

class OldRleCodec : public BaseCodec {
public:
    explicit OldRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
};

}  // namespace Nemro::Document::FileFormat::Codecs
