// What the scene graph tests share: the application object, a sample of each type from a value in
// 0..1, channels of random tiles (0, full, one value or varied pixels), and a test case of a
// document size, sample type and alpha.
#pragma once

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "support/Random.h"

namespace SceneTestSupport {

inline QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_document_scenegraph";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

// One sample of type t at v in 0..1.
inline void sampleOf(int t, double v, unsigned char* p)
{
    using namespace Nemro::DataStorage;
    if (t == TypeUInt8) p[0] = uint8_t(std::lround(v * 255));
    else if (t == TypeUInt16) { const uint16_t s = uint16_t(std::lround(v * 65535)); std::memcpy(p, &s, 2); }
    else { const float f = float(v); std::memcpy(p, &f, 4); }
}

// Tiles of 0, of full, of one value, or varied pixels.
inline void randomize(Nemro::DataStorage::DataChannel& c, Nemro::TestSupport::Random& rng)
{
    const int t = c.type(), w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = rng.uniform(0, 4);
            const double one = kind == 0 ? 0.0 : (kind == 1 ? 1.0 : rng.uniformReal(0, 1));
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    sampleOf(t, kind >= 3 ? rng.uniformReal(0, 1) : one, &buf[(size_t(y) * w + x) * es]);
        }
    setData(c, Nemro::Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
}

struct Case {
    Nemro::Detail::SizeT<int> size;
    int type;
    bool alpha;
};

inline std::string nameOf(const Case& c)
{
    return std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " type " + std::to_string(c.type) +
           (c.alpha ? " alpha" : " no alpha");
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << nameOf(c); }

}  // namespace SceneTestSupport
