// Per-sample arithmetic of the dodge, burn and sponge brushes: the tone curves and the chroma
// change applied in place to a flat buffer of one tile's samples.
#pragma once

#include <cstdint>

namespace Nemro::Document::Retouch {

enum class RepaintMode : int { Dodge = 1, Burn = 10, Sponge = 20 };

// Tone ranges (dodge, burn) and sponge modes as the panel's combos carry them.
enum ToneRange : int { Shadows = 1, Midtones = 2, Highlights = 3 };
enum SpongeMode : int { Saturate = 4, Desaturate = 5 };

struct RepaintSettings {
    RepaintMode mode = RepaintMode::Dodge;
    int toneRange = Midtones;    // dodge and burn; any other value leaves the buffer unchanged
    int spongeMode = Saturate;   // sponge; any other value leaves the buffer unchanged
    float strength = 0.3f;       // 0.01 .. 1.0
    bool cmyk = false;           // dodge/burn run on the complement of the ink
};

// Applies the curve of `settings` to `pixels` x `samplesPerPixel` samples. Dodge and burn touch
// every sample; the sponge touches the first three samples (R, G, B) of every pixel and needs
// samplesPerPixel >= 3 (fewer leaves the buffer unchanged). Negative counts do nothing.
template <typename T>
void makeBuffer(T* buffer, int64_t pixels, int samplesPerPixel, const RepaintSettings& settings);

extern template void makeBuffer<uint8_t>(uint8_t*, int64_t, int, const RepaintSettings&);
extern template void makeBuffer<uint16_t>(uint16_t*, int64_t, int, const RepaintSettings&);
extern template void makeBuffer<float>(float*, int64_t, int, const RepaintSettings&);

}  // namespace Nemro::Document::Retouch
