// The reduced readers of DNG thumbnails on files written by the tests: every layout (linear with
// one, three and four samples, two-column and four-colour mosaics, four-by-four and six-by-six
// mosaics), strips and tiles, every sample type, black-level deltas, odd and tiny sizes, compared
// with the block rule applied by numpy (reduced_model.py) to the samples written; and the
// damaged, mismatched and cancelled reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <QBuffer>
#include <QImage>

#include "DngTestUtil.h"
#include "DngWriter.h"
#include "datastorage/foundation/Progress.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace DngReducedTestLocal {

enum class Kind { Bayer, FourColour, FourByFour, SixBySix, Linear, Mono, Packed, TwoSampleStaggered };

struct Case {
    std::string name;
    Kind kind;
    uint32_t width, height;  // stored pixels and rows
    uint32_t bits = 16, sampleFormat = 1;
    uint32_t spp = 1;
    uint32_t tileWidth = 0, tileLength = 0, rowsPerStrip = 0;
    uint32_t top = 0, left = 0, bottom = 0, right = 0;  // margins, stored pixels
    std::vector<uint8_t> codes = {};                     // CFAPattern (default per kind)
    bool deltas = true;
    bool big = false;
    uint32_t cfaLayout = 0;  // 0: no tag
    double flat = -1;        // every stored sample this value (a flat scene), unless negative
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<uint8_t> kXTrans = {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                      1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1};
// Six by six with blue in one corner only: most cells have no blue at all.
const std::vector<uint8_t> kSparseBlue = {0, 1, 1, 1, 0, 1, 1, 2, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1,
                                          1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
const std::vector<uint8_t> kStaggered = {0, 1, 2, 1, 1, 2, 1, 0, 2, 1, 0, 1, 1, 0, 1, 2};

struct Written {
    QByteArray bytes;
    std::vector<double> samples;  // height x width x spp, the exact stored values
    std::vector<int> deltaH, deltaV;
    uint32_t planes = 3;
    std::string layout;
    std::vector<uint8_t> codes;
    bool four = false;
    uint32_t factor = 2;
    uint32_t modelSpp = 1;
};

double sampleOf(const Case& c, std::mt19937& rng)
{
    if (c.sampleFormat == 3) {
        // Quarter steps below 500 are exact in every float width; some lie below the black deltas.
        return double(int(rng() % 2000) - 150) / 4.0;
    }
    const uint32_t max = (1u << c.bits) - 1;
    const uint32_t r = rng() % 8;
    if (r == 0) return max;  // full scale, which negative deltas push past 65535 at 16 bits
    if (r == 1) return rng() % 16;
    return rng() % (max + 1);
}

Written write(const Case& c, uint32_t seed = 1)
{
    std::mt19937 rng(seed);
    Written w;
    DngWriter::File f(c.big);
    f.raw.width = c.width;
    f.raw.height = c.height;
    f.raw.spp = c.spp;
    f.raw.bits = c.bits;
    f.raw.sampleFormat = c.sampleFormat;
    f.raw.tileWidth = c.tileWidth;
    f.raw.tileLength = c.tileLength;
    f.raw.rowsPerStrip = c.rowsPerStrip;
    f.raw.samples.resize(size_t(c.width) * c.height * c.spp);
    for (double& v : f.raw.samples) v = c.flat >= 0 ? c.flat : sampleOf(c, rng);
    w.samples = f.raw.samples;
    w.modelSpp = c.spp;
    DngWriter::Ifd& ifd = f.ifd0;
    switch (c.kind) {
    case Kind::Bayer:
    case Kind::Packed:
    case Kind::TwoSampleStaggered:
        w.codes = c.codes.empty() ? std::vector<uint8_t>{0, 1, 1, 2} : c.codes;
        w.layout = c.kind == Kind::TwoSampleStaggered ? "4x4" : "bayer";
        if (c.kind == Kind::TwoSampleStaggered) w.factor = 4;
        if (c.kind == Kind::Packed) w.factor = 2;
        ifd.shorts(33421, {uint32_t(w.codes.size() / 2), 2});
        ifd.bytes(33422, 1, w.codes);
        ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        ifd.rationals(50728, {1, 1, 1}, true);
        break;
    case Kind::FourColour:
        w.codes = c.codes.empty() ? std::vector<uint8_t>{1, 4, 5, 3} : c.codes;
        w.layout = "bayer";
        w.four = true;
        w.planes = 4;
        ifd.shorts(33421, {uint32_t(w.codes.size() / 2), 2});
        ifd.bytes(33422, 1, w.codes);
        ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0});
        ifd.rationals(50728, {1, 1, 1, 1}, true);
        break;
    case Kind::FourByFour:
        w.codes = c.codes.empty() ? kStaggered : c.codes;
        w.layout = "4x4";
        w.factor = 4;
        ifd.shorts(33421, {4, 4});
        ifd.bytes(33422, 1, w.codes);
        ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        ifd.rationals(50728, {1, 1, 1}, true);
        break;
    case Kind::SixBySix:
        w.codes = c.codes.empty() ? kXTrans : c.codes;
        w.layout = "6x6";
        ifd.shorts(33421, {6, 6});
        ifd.bytes(33422, 1, w.codes);
        ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        ifd.rationals(50728, {1, 1, 1}, true);
        break;
    case Kind::Linear:
        w.layout = c.spp == 4 ? "linear4" : "linear3";
        w.planes = c.spp;
        if (c.spp == 4) {
            ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0});
            ifd.rationals(50728, {1, 1, 1, 1}, true);
        } else {
            ifd.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
            ifd.rationals(50728, {1, 1, 1}, true);
        }
        break;
    case Kind::Mono:
        w.layout = "linear3";
        w.planes = 1;
        ifd.shorts(262, {34892});
        break;
    }
    ifd.shorts(50778, {21});
    if (c.cfaLayout) ifd.shorts(50711, {c.cfaLayout});
    if (c.top || c.left || c.bottom || c.right)
        ifd.longs(50829, {c.top, c.left, c.height - c.bottom, c.width - c.right});
    if (c.deltas) {
        const uint32_t aw = c.width - c.left - c.right, ah = c.height - c.top - c.bottom;
        // Shorter than the active area on purpose (the rest counts 0), both signs.
        std::vector<double> h, v;
        for (uint32_t i = 0; i + 3 < aw + 2; ++i) {
            w.deltaH.push_back(int(rng() % 60) - 30);
            h.push_back(w.deltaH.back());
        }
        for (uint32_t i = 0; i + 2 < ah; ++i) {
            w.deltaV.push_back(int(rng() % 40) - 25);
            v.push_back(w.deltaV.back());
        }
        if (!h.empty()) ifd.rationals(50715, h);
        if (!v.empty()) ifd.rationals(50716, v);
    }
    if (c.kind == Kind::Packed) w.modelSpp = 2;
    w.bytes = DngWriter::Write(f);
    return w;
}

struct Open {
    QByteArray bytes;
    QBuffer buffer;
    PContainerNode root;
    std::unique_ptr<DngFileStruct> dng;
    bool read = false;
    explicit Open(const QByteArray& b) : bytes(b)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        dng = std::make_unique<DngFileStruct>(&buffer);
        read = dng->ReadMetaData(root);
        if (read) dng->SetCodec();
    }
};

std::vector<double> colourValues(const DS::PixelPlane& plane)
{
    std::vector<int> ids;
    for (DS::Channel id : plane.channelSet(DS::FilterColor)) ids.push_back(int(id));
    if (plane.width() == 0 || plane.height() == 0) return {};
    return DngTestUtil::planeValues(plane, ids);
}

// The model's plane for the written file: RW, RH and the values (empty when python is missing).
struct Model {
    int rw = -1, rh = -1;
    std::vector<double> values;
};

Model model(const Case& c, const Written& w)
{
    Model m;
    const std::string json = DngTestUtil::tempPath(c.name + ".json"), in = DngTestUtil::tempPath(c.name + ".f64"),
                      out = DngTestUtil::tempPath(c.name + ".out"), size = DngTestUtil::tempPath(c.name + ".size");
    {
        std::ofstream s(in, std::ios::binary);
        s.write(reinterpret_cast<const char*>(w.samples.data()), std::streamsize(w.samples.size() * 8));
    }
    auto list = [](const auto& v) {
        std::ostringstream o;
        o << "[";
        for (size_t i = 0; i < v.size(); ++i) o << (i ? "," : "") << int(v[i]);
        o << "]";
        return o.str();
    };
    {
        std::ofstream j(json);
        j << "{\"IW\":" << c.width << ",\"IL\":" << c.height << ",\"S\":" << w.modelSpp << ",\"top\":" << c.top
          << ",\"left\":" << c.left << ",\"W\":" << (c.width - c.left - c.right)
          << ",\"H\":" << (c.height - c.top - c.bottom) << ",\"TW\":" << c.tileWidth << ",\"TL\":" << c.tileLength
          << ",\"F\":" << w.factor << ",\"N\":" << w.planes << ",\"layout\":\"" << w.layout
          << "\",\"codes\":" << list(w.codes) << ",\"four\":" << (w.four ? "true" : "false")
          << ",\"deltaH\":" << list(w.deltaH) << ",\"deltaV\":" << list(w.deltaV)
          << ",\"deltaStep\":1,\"float\":" << (c.sampleFormat == 3 ? "true" : "false")
          << ",\"staggered\":" << (c.cfaLayout == 2 ? "true" : "false") << "}";
    }
    const std::string cmd = "/usr/bin/python3 " DNG_REDUCED_MODEL " " + json + " " + in + " " + out + " > " + size;
    if (std::system(cmd.c_str()) != 0) return m;
    std::ifstream s(size);
    s >> m.rw >> m.rh;
    std::ifstream o(out, std::ios::binary | std::ios::ate);
    const std::streamsize bytes = o.tellg();
    o.seekg(0);
    m.values.resize(size_t(std::max<std::streamsize>(bytes, 0)) / 8);
    o.read(reinterpret_cast<char*>(m.values.data()), std::streamsize(m.values.size() * 8));
    for (const std::string& p : {json, in, out, size}) std::remove(p.c_str());
    return m;
}

std::vector<Case> cases()
{
    std::vector<Case> v;
    // Two-column mosaics: every Bayer phase, strips and tiles, odd margins, every integer depth.
    v.push_back({"bayer_strips_65x63", Kind::Bayer, 68, 64, 16, 1, 1, 0, 0, 7, 1, 2, 0, 1});
    v.push_back({"bayer_strips_64", Kind::Bayer, 64, 64, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0, {1, 0, 2, 1}});
    v.push_back({"bayer_strips_1x1", Kind::Bayer, 1, 1, 16});
    v.push_back({"bayer_strips_1x65", Kind::Bayer, 1, 65, 10});
    v.push_back({"bayer_strips_65x1", Kind::Bayer, 65, 1, 14});
    v.push_back({"bayer_strips_2x2_8bit", Kind::Bayer, 2, 2, 8});
    v.push_back({"bayer_8bit_65", Kind::Bayer, 65, 65, 8, 1, 1, 0, 0, 16, 0, 0, 0, 0, {2, 1, 1, 0}});
    v.push_back({"bayer_tiles_odd_origin", Kind::Bayer, 130, 97, 16, 1, 1, 32, 16, 0, 3, 5, 1, 2, {1, 2, 0, 1}});
    v.push_back({"bayer_tiles_odd_tile", Kind::Bayer, 67, 41, 16, 1, 1, 16, 7, 0, 0, 0, 0, 0});
    v.push_back({"bayer_tiles_wide_left", Kind::Bayer, 100, 40, 16, 1, 1, 16, 16, 0, 2, 19, 0, 0});
    v.push_back({"bayer_tiles_big_endian_14", Kind::Bayer, 70, 66, 14, 1, 1, 32, 32, 0, 1, 1, 1, 1, {}, true, true});
    v.push_back({"bayer_staggered_strips_f32", Kind::Bayer, 65, 34, 32, 3, 1, 0, 0, 5, 0, 0, 0, 0, {}, true, false, 2});
    v.push_back({"bayer_f16_strips", Kind::Bayer, 63, 64, 16, 3});
    v.push_back({"bayer_f24_tiles", Kind::Bayer, 65, 65, 24, 3, 1, 16, 16, 0, 1, 0, 0, 0});
    v.push_back({"bayer_f32_tiles_big", Kind::Bayer, 64, 63, 32, 3, 1, 32, 16, 0, 0, 0, 0, 0, {}, true, true});
    v.push_back({"bayer_one_row_pattern", Kind::Bayer, 40, 30, 16, 1, 1, 0, 0, 0, 0, 0, 0, 0, {0, 1}});
    // Four colours: strips, tiles with an odd top, the staggered strips.
    v.push_back({"gcmy_strips", Kind::FourColour, 64, 64, 16, 1, 1, 0, 0, 9});
    v.push_back({"gcmy_tiles_odd_top", Kind::FourColour, 65, 70, 16, 1, 1, 16, 16, 0, 3, 0, 0, 0});
    v.push_back({"gcmy_staggered_strips", Kind::FourColour, 63, 40, 16, 1, 1, 0, 0, 0, 0, 0, 0, 0, {}, true, false, 2});
    v.push_back({"gcmy_f16", Kind::FourColour, 33, 31, 16, 3, 1, 16, 16});
    // Four by four (CFALayout 2), one block rule in strips and tiles.
    v.push_back({"4x4_strips", Kind::FourByFour, 65, 33, 16, 1, 1, 0, 0, 4, 0, 0, 0, 0, {}, true, false, 2});
    v.push_back({"4x4_tiles_left6", Kind::FourByFour, 300, 40, 12, 1, 1, 64, 16, 0, 0, 6, 0, 0, {}, true, false, 2});
    v.push_back({"4x4_tiles_odd", Kind::FourByFour, 63, 65, 16, 1, 1, 32, 32, 0, 1, 3, 0, 0, {}, true, false, 2});
    v.push_back({"4x4_two_samples", Kind::TwoSampleStaggered, 64, 20, 16, 1, 2, 0, 0, 0, 0, 0, 0, 0, {0, 1, 1, 2}, true, false, 2});
    // Six by six.
    v.push_back({"xtrans_strips", Kind::SixBySix, 63, 65, 16, 1, 1, 0, 0, 6});
    v.push_back({"xtrans_strips_margins", Kind::SixBySix, 70, 70, 14, 1, 1, 0, 0, 0, 2, 1, 1, 3});
    v.push_back({"xtrans_tiles", Kind::SixBySix, 100, 70, 16, 1, 1, 32, 32, 0, 2, 1, 0, 0});
    v.push_back({"xtrans_f16_tiles_odd", Kind::SixBySix, 65, 64, 16, 3, 1, 16, 15});
    v.push_back({"xtrans_sparse_blue", Kind::SixBySix, 64, 64, 16, 1, 1, 0, 0, 0, 0, 0, 0, 0, kSparseBlue});
    v.push_back({"xtrans_staggered_strips", Kind::SixBySix, 65, 40, 16, 1, 1, 0, 0, 7, 1, 2, 0, 0, {}, true, false, 2});
    v.push_back({"xtrans_staggered_right_margin", Kind::SixBySix, 66, 20, 12, 1, 1, 0, 0, 0, 0, 1, 0, 1, {}, true, false, 2});
    v.push_back({"xtrans_sparse_blue_tiles", Kind::SixBySix, 64, 64, 16, 1, 1, 16, 16, 0, 0, 0, 0, 0, kSparseBlue});
    // Linear raw: three and four samples, one sample (monochrome), every sample type.
    v.push_back({"linear3_strips", Kind::Linear, 64, 63, 16, 1, 3, 0, 0, 5, 1, 1, 1, 1});
    v.push_back({"linear3_8bit", Kind::Linear, 65, 64, 8, 1, 3});
    v.push_back({"linear3_12bit", Kind::Linear, 33, 17, 12, 1, 3});
    v.push_back({"linear3_f24_tiles", Kind::Linear, 65, 65, 24, 3, 3, 16, 16});
    v.push_back({"linear3_staggered", Kind::Linear, 63, 20, 16, 1, 3, 0, 0, 0, 0, 0, 0, 0, {}, true, false, 2});
    v.push_back({"linear4_tiles", Kind::Linear, 64, 64, 16, 1, 4, 32, 16, 0, 1, 2, 0, 0});
    v.push_back({"linear4_8bit", Kind::Linear, 63, 63, 8, 1, 4});
    v.push_back({"linear4_f32", Kind::Linear, 31, 30, 32, 3, 4});
    v.push_back({"mono_strips_12", Kind::Mono, 65, 64, 12, 1, 1, 0, 0, 3});
    v.push_back({"mono_f16", Kind::Mono, 64, 65, 16, 3});
    v.push_back({"mono_tiles", Kind::Mono, 130, 130, 16, 1, 1, 64, 64, 0, 1, 1, 0, 0});
    v.push_back({"mono_1x1", Kind::Mono, 1, 1, 16});
    // Two samples per stored pixel (the packing of two sensor columns).
    v.push_back({"packed_strips", Kind::Packed, 33, 20, 16, 1, 2, 0, 0, 0, 0, 1, 0, 1, {}, true, false, 1});
    v.push_back({"packed_tiles", Kind::Packed, 40, 32, 16, 1, 2, 16, 16, 0, 0, 0, 0, 0, {}, true, false, 1});
    return v;
}

class Reduced : public testing::TestWithParam<Case> {};

TEST_P(Reduced, EqualsTheBlockRuleOfTheWrittenSamples)
{
    if (!DngTestUtil::tool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    const Case c = GetParam();
    const Written w = write(c);
    Open o(w.bytes);
    ASSERT_TRUE(o.read) << c.name;
    DS::PixelPlane plane;
    o.dng->ReadReducedImage(plane, nullptr);
    const Model m = model(c, w);
    ASSERT_GE(m.rw, 0) << "the model failed for " << c.name;
    EXPECT_EQ(plane.width(), m.rw);
    EXPECT_EQ(plane.height(), m.rh);
    EXPECT_EQ(plane.colorChannelType(), c.sampleFormat == 3 ? -3 : -2);
    EXPECT_EQ(plane.channelSet(DS::FilterColor).count(), int(w.planes));
    const std::vector<double> ours = colourValues(plane);
    ASSERT_EQ(ours.size(), m.values.size());
    const long at = DngTestUtil::firstDifference(ours, m.values);
    EXPECT_EQ(at, -1) << c.name << ": value " << at << " is " << (at >= 0 ? ours[size_t(at)] : 0) << ", the rule gives "
                      << (at >= 0 ? m.values[size_t(at)] : 0);
    // The developed thumbnail of the same file loads.
    FileFormatDng format;
    QBuffer b;
    b.setData(w.bytes);
    QImage thumb;
    const bool ok = format.LoadThumbnail(&b, thumb, 1u << 20, nullptr);
    if (m.rw > 0 && m.rh > 0) {
        EXPECT_TRUE(ok) << c.name << " " << format.LastError().toStdString();
    }
    // A file too small for one reduced pixel gives no thumbnail, never an empty success.
    EXPECT_EQ(ok, !thumb.isNull()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Reduced, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

// The staggered strips of two-column mosaics read both rows of each block: blue (cyan and yellow
// for four colours) is there in every pixel, as it is when the same data lies in tiles.
TEST(ReducedFaults, StaggeredStripsKeepEveryColour)
{
    for (Kind kind : {Kind::Bayer, Kind::FourColour}) {
        Case c{"staggered", kind, 40, 20, 32, 3, 1, 0, 0, 0, 0, 0, 0, 0, {}, false, false, 2};
        if (kind == Kind::FourColour) c.bits = 16, c.sampleFormat = 1;
        const Written w = write(c);
        Open o(w.bytes);
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        o.dng->ReadReducedImage(plane, nullptr);
        const std::vector<double> v = colourValues(plane);
        const size_t n = size_t(plane.channelSet(DS::FilterColor).count());
        size_t zeroPlanes = 0;
        for (size_t k = 0; k < n; ++k) {
            bool allZero = true;
            for (size_t i = k; i < v.size(); i += n) allZero = allZero && v[i] == 0;
            zeroPlanes += allZero;
        }
        EXPECT_EQ(zeroPlanes, 0u) << (kind == Kind::Bayer ? "bayer" : "four colours");
    }
}

// A four-colour cell that holds green twice and no yellow (CFAPattern 1, 4, 1, 3): Yellow is 0 in
// every pixel, Green comes from the later of the two green sites, (x0, y0 + 1), Magenta from
// (x0 + 1, y0) and Cyan from (x0 + 1, y0 + 1), in strips and in tiles, 16-bit and float.
TEST(ReducedFaults, FourColoursWithGreenTwiceAndNoYellow)
{
    for (bool tiled : {false, true})
        for (uint32_t format : {1u, 3u}) {
            SCOPED_TRACE(std::string(tiled ? "tiles" : "strips") + (format == 3 ? ", float" : ", 16-bit"));
            Case c{"gcmg", Kind::FourColour, 34, 18, format == 3 ? 32u : 16u, format, 1, tiled ? 16u : 0u,
                   tiled ? 16u : 0u, tiled ? 0u : 5u, 0, 0, 0, 0, {1, 4, 1, 3}, false};
            const Written w = write(c, 4);
            Open o(w.bytes);
            ASSERT_TRUE(o.read);
            DS::PixelPlane plane;
            o.dng->ReadReducedImage(plane, nullptr);
            ASSERT_EQ(plane.width(), 17);
            ASSERT_EQ(plane.height(), 9);
            ASSERT_EQ(plane.channelSet(DS::FilterColor).count(), 4);
            const std::vector<double> v = colourValues(plane);
            const auto stored = [&](uint32_t x, uint32_t y) {
                const double s = w.samples[size_t(y) * 34 + x];
                return format == 3 ? std::max(0.0, s) : s;
            };
            for (uint32_t y = 0; y < 9; ++y)
                for (uint32_t x = 0; x < 17; ++x) {
                    const double* p = &v[(size_t(y) * 17 + x) * 4];  // Green, Cyan, Magenta, Yellow
                    const std::vector<double> got{p[0], p[1], p[2], p[3]};
                    const std::vector<double> want{stored(2 * x, 2 * y + 1), stored(2 * x + 1, 2 * y + 1),
                                                   stored(2 * x + 1, 2 * y), 0};
                    ASSERT_EQ(got, want) << "pixel " << x << ", " << y;
                }
        }
}

// X-Trans blocks take their colours from their own sites only: a block of four greens has red and
// blue 0 and the green of its last site; in staggered strips a pixel's window is the four sites of
// its first row (the odd rows do not count), and a colour the window lacks is 0.
TEST(ReducedFaults, SixBySixBlocksTakeOnlyTheirOwnSites)
{
    for (bool staggered : {false, true}) {
        SCOPED_TRACE(staggered ? "staggered strips" : "strips");
        Case c{"xtrans_own", Kind::SixBySix, 24, 12, 16, 1, 1, 0, 0, 0, 0, 0, 0, 0, {}, false, false, staggered ? 2u : 0u};
        const Written w = write(c, 9);
        Open o(w.bytes);
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        o.dng->ReadReducedImage(plane, nullptr);
        ASSERT_EQ(plane.width(), 12);
        ASSERT_EQ(plane.height(), 6);
        const std::vector<double> v = colourValues(plane);
        const auto stored = [&](uint32_t x, uint32_t y) { return w.samples[size_t(y) * 24 + x]; };
        const auto pixel = [&](uint32_t x, uint32_t y) {
            const double* p = &v[(size_t(y) * 12 + x) * 3];
            return std::vector<double>{p[0], p[1], p[2]};
        };
        // Pattern rows 0 and 1: G G R G G B / G G B G G R; rows 4 and 5: G G R G G B / R B G B R G.
        if (!staggered) {
            EXPECT_EQ(pixel(0, 0), (std::vector<double>{0, stored(1, 1), 0}));
            EXPECT_EQ(pixel(1, 0), (std::vector<double>{stored(2, 0), stored(3, 1), stored(2, 1)}));
            EXPECT_EQ(pixel(3, 0), (std::vector<double>{0, stored(7, 1), 0}));  // the pattern again
            EXPECT_EQ(pixel(0, 2), (std::vector<double>{stored(0, 5), stored(1, 4), stored(1, 5)}));
        } else {
            EXPECT_EQ(pixel(0, 0), (std::vector<double>{stored(2, 0), stored(3, 0), 0}));
            EXPECT_EQ(pixel(1, 0), (std::vector<double>{stored(2, 0), stored(4, 0), stored(5, 0)}));
            EXPECT_EQ(pixel(2, 0), (std::vector<double>{0, stored(7, 0), stored(5, 0)}));
            EXPECT_EQ(pixel(3, 0), (std::vector<double>{stored(8, 0), stored(9, 0), 0}));  // the pattern again
            // The last pixel's window reaches two columns past the stored row: they are left out.
            EXPECT_EQ(pixel(11, 0), (std::vector<double>{0, stored(22, 0), stored(23, 0)}));
            // Rows 4 (G G R G G B) and 2 (B R G R B G) of the pattern, their odd rows unread.
            EXPECT_EQ(pixel(0, 2), (std::vector<double>{stored(2, 4), stored(3, 4), 0}));
            EXPECT_EQ(pixel(0, 1), (std::vector<double>{stored(3, 2), stored(2, 2), stored(0, 2)}));
        }
    }
}

// A pattern shorter than the six-by-six layout reads is refused.
TEST(ReducedFaults, ShortSixBySixPatternIsRefused)
{
    Case c{"short", Kind::SixBySix, 24, 24};
    c.codes = std::vector<uint8_t>(kXTrans.begin(), kXTrans.begin() + 16);
    const Written w = write(c);
    Open o(w.bytes);
    if (!o.read) return;  // refused when the metadata is read
    DS::PixelPlane plane;
    EXPECT_THROW(o.dng->ReadReducedImage(plane, nullptr), FileFormatError);
}

// The exact decoding of 16- and 24-bit floats (zero, subnormals, the largest values, infinity)
// and the clamp at 0.
TEST(ReducedFaults, HalfAndTwentyFourBitFloatsDecodeExactly)
{
    const double sub = 1023.0 * std::ldexp(1.0, -24);
    const std::vector<double> values = {0.0, sub, 65504.0, std::numeric_limits<double>::infinity(), -1.5, 1.0, 0.5, 3.0};
    for (uint32_t bits : {16u, 24u}) {
        DngWriter::File f;
        f.raw.width = 2;
        f.raw.height = 2 * uint32_t(values.size());
        f.raw.bits = bits;
        f.raw.sampleFormat = 3;
        // Each block's last site (bottom right) holds the value.
        f.raw.samples.assign(size_t(f.raw.width) * f.raw.height, 7.0);
        for (size_t i = 0; i < values.size(); ++i) f.raw.samples[(2 * i + 1) * 2 + 1] = values[i];
        f.ifd0.shorts(262, {34892});
        Open o(DngWriter::Write(f));
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        o.dng->ReadReducedImage(plane, nullptr);
        const std::vector<double> v = colourValues(plane);
        ASSERT_EQ(v.size(), values.size());
        EXPECT_EQ(v[0], 0.0) << bits;  // not 2^-15 or 2^-63
        if (bits == 16) {
            EXPECT_EQ(v[1], sub);
            EXPECT_EQ(v[2], 65504.0);
            EXPECT_TRUE(std::isinf(v[3]) && v[3] > 0);
        } else {
            EXPECT_EQ(v[1], double(float(sub)));
            EXPECT_EQ(v[2], 65504.0);
        }
        EXPECT_EQ(v[4], 0.0) << bits;
        EXPECT_EQ(v[5], 1.0);
        EXPECT_EQ(v[6], 0.5);
        EXPECT_EQ(v[7], 3.0);
    }
}

// A negative delta sum raises a 16-bit value; past 65535 it saturates instead of wrapping.
TEST(ReducedFaults, NegativeDeltasSaturate)
{
    DngWriter::File f;
    f.raw.width = 2;
    f.raw.height = 2;
    f.raw.samples = {1, 2, 3, 65530};
    f.ifd0.shorts(262, {34892});
    f.ifd0.rationals(50715, {-4, -20});
    f.ifd0.rationals(50716, {0, -10});
    Open o(DngWriter::Write(f));
    ASSERT_TRUE(o.read);
    DS::PixelPlane plane;
    o.dng->ReadReducedImage(plane, nullptr);
    EXPECT_EQ(colourValues(plane), std::vector<double>{65535});
}

// A channel set of another size than the reader's pixel is refused, and a layout plane past the
// pixel stores nothing (three samples read into one plane keep the first).
TEST(ReducedFaults, MismatchedPlanesAreRefusedOrBounded)
{
    Case c{"linear3", Kind::Linear, 8, 6, 16, 1, 3};
    c.deltas = false;
    const Written w = write(c);
    {
        Open o(w.bytes);
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        const DS::ChannelSet four{DS::Green, DS::Cyan, DS::Magenta, DS::Yellow, DS::Alpha};
        EXPECT_THROW((o.dng->ReadReducedImage<unsigned short, unsigned short, 3, SensorColor3, 2>(plane, four, nullptr)),
                     FileFormatError);
    }
    {
        Open o(w.bytes);
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        const DS::ChannelSet gray{DS::Gray, DS::Alpha};
        o.dng->ReadReducedImage<unsigned short, unsigned short, 1, SensorColor3, 2>(plane, gray, nullptr);
        const std::vector<double> v = colourValues(plane);
        ASSERT_EQ(v.size(), 12u);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                EXPECT_EQ(v[y * 4 + x], w.samples[((2 * y + 1) * 8 + 2 * x + 1) * 3]) << x << "," << y;
    }
}

// The four-by-four members by hand, with every pattern row green, red, green, blue. In strips a
// block is the four sites of its first row: red from the second, green from the third, blue from
// the fourth; the odd rows do not count, and with two samples per site the second sample of each
// wins. In tiles a block is the first two columns of both rows: green and red from the second
// row, no blue site (blue 0).
TEST(ReducedFaults, FourByFourWorkedBlocks)
{
    struct Form {
        const char* name;
        Kind kind;
        uint32_t spp, tile;
    };
    for (const Form& form : {Form{"strips", Kind::FourByFour, 1, 0}, Form{"strips, two samples", Kind::TwoSampleStaggered, 2, 0},
                             Form{"tiles", Kind::FourByFour, 1, 16}}) {
        SCOPED_TRACE(form.name);
        Case c{"worked", form.kind, 32, 32, 16, 1, form.spp, form.tile, form.tile, 0, 0, 0, 0, 0, {}, false, false, 2};
        for (int r = 0; r < (form.kind == Kind::TwoSampleStaggered ? 2 : 4); ++r) c.codes.insert(c.codes.end(), {1, 0, 1, 2});
        const Written w = write(c, 5);
        Open o(w.bytes);
        ASSERT_TRUE(o.read);
        DS::PixelPlane plane;
        o.dng->ReadReducedImage(plane, nullptr);
        ASSERT_EQ(plane.width(), 8);
        ASSERT_EQ(plane.height(), 16);
        const std::vector<double> v = colourValues(plane);
        const auto stored = [&](uint32_t x, uint32_t y) { return w.samples[(size_t(y) * 32 + x) * form.spp + form.spp - 1]; };
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const double* px = &v[(size_t(y) * 8 + x) * 3];
                const double want[3] = {form.tile ? stored(4 * x + 1, 2 * y + 1) : stored(4 * x + 1, 2 * y),
                                        form.tile ? stored(4 * x, 2 * y + 1) : stored(4 * x + 2, 2 * y),
                                        form.tile ? 0.0 : stored(4 * x + 3, 2 * y)};
                for (int k = 0; k < 3; ++k) ASSERT_EQ(px[k], want[k]) << x << "," << y << " plane " << k;
            }
    }
}

// Damaged files: a short strip, a short tile, a missing strip or tile offset or a cancel is an
// error (the rows read before a short strip are in the plane); nothing reads outside its buffers
// (ASan build). The thumbnail road refuses a cut file with the same message.
TEST(ReducedFaults, DamagedStripsAndTiles)
{
    Case strips{"s", Kind::Bayer, 40, 40, 16, 1, 1, 0, 0, 10};
    Written ws = write(strips);
    // Cut the file in the third strip.
    const int cut = ws.bytes.size() - int(40 * 2 * 10 * 1.5);
    Open o(ws.bytes.left(cut));
    ASSERT_TRUE(o.read);
    DS::PixelPlane plane;
    try {
        o.dng->ReadReducedImage(plane, nullptr);
        ADD_FAILURE() << "a short strip was read";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
    }
    ASSERT_EQ(plane.width(), 20);
    const std::vector<double> v = colourValues(plane);
    Open whole(ws.bytes);
    DS::PixelPlane full;
    whole.dng->ReadReducedImage(full, nullptr);
    const std::vector<double> f = colourValues(full);
    // Rows 0..9 come from the first two strips; the last rows stay 0.
    for (size_t i = 0; i < 10 * 20 * 3; ++i) ASSERT_EQ(v[i], f[i]) << i;
    for (size_t i = 15 * 20 * 3; i < v.size(); ++i) ASSERT_EQ(v[i], 0) << i;

    Case tiles{"t", Kind::Bayer, 64, 64, 16, 1, 1, 32, 32};
    Written wt = write(tiles);
    Open t(wt.bytes.left(wt.bytes.size() - 100));
    ASSERT_TRUE(t.read);
    try {
        t.dng->ReadReducedImage(plane, nullptr);
        ADD_FAILURE() << "a short tile was read";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
    }
    // Fewer tile offsets than tiles.
    Open few(wt.bytes);
    ASSERT_TRUE(few.read);
    few.dng->StripOffsets.resize(2);
    EXPECT_THROW(few.dng->ReadReducedImage(plane, nullptr), FileFormatError);
    Open fewStrips(ws.bytes);
    fewStrips.dng->StripOffsets.resize(1);
    EXPECT_THROW(fewStrips.dng->ReadReducedImage(plane, nullptr), FileFormatError);
    {
        FileFormatDng format;
        QBuffer b;
        b.setData(ws.bytes.left(cut));
        QImage thumbnail;
        EXPECT_FALSE(format.LoadThumbnail(&b, thumbnail, 16, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("Read error!"));
        QBuffer w;
        w.setData(ws.bytes);
        EXPECT_TRUE(format.LoadThumbnail(&w, thumbnail, 16, nullptr)) << format.LastError().toStdString();
    }

    // A cancel stops the read with "Canceled by user".
    DS::ProgressData progress;
    progress.setStop(true);
    Open cancel(wt.bytes);
    try {
        cancel.dng->ReadReducedImage(plane, &progress);
        ADD_FAILURE() << "the cancel was not seen";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Canceled by user"));
    }
}

// Tags stored as doubles that no integer holds (infinity, not-a-number, 1e300) read as 0 instead
// of an undefined conversion (UBSan build).
TEST(ReducedFaults, HugeDoubleTagValuesReadAsZero)
{
    for (double v : {std::numeric_limits<double>::infinity(), std::nan(""), 1e300}) {
        DngWriter::File f;
        f.raw.width = 16;
        f.raw.height = 16;
        f.raw.samples.assign(256, 100);
        DngWriter::SetCamera(f);
        f.ifd0.doubles(50829, {v, 0, 16, 16});
        f.ifd0.doubles(322, {v});
        Open o(DngWriter::Write(f));
        if (!o.read) continue;
        DS::PixelPlane plane;
        o.dng->ReadReducedImage(plane, nullptr);
        EXPECT_EQ(plane.width(), 8);
    }
}

}  // namespace DngReducedTestLocal
