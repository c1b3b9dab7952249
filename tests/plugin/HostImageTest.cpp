// quorvane-host's image files: TIFF orientation and sample formats read as the TIFF
// specification defines them (or refused), and an output that replaces the old file only
// once it is complete.
#include "HostImage.h"

#include "RpcTestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct TiffSpec {
    int width = 3;
    int height = 2;
    int samples = 3;
    int bits = 8;
    int format = SAMPLEFORMAT_UINT;
    int photometric = PHOTOMETRIC_RGB;
    int orientation = ORIENTATION_TOPLEFT;
    int inkset = 0;      // 0: tag absent
    int numberOfInks = 0; // 0: tag absent
};

// Writes a TIFF whose stored samples are given row by row as raw bytes.
void writeTiff(const std::string& path, const TiffSpec& s, const std::vector<std::uint8_t>& bytes)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, s.orientation);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
    if (s.inkset)
        TIFFSetField(tif, TIFFTAG_INKSET, s.inkset);
    if (s.numberOfInks)
        TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, s.numberOfInks);
    const std::size_t row = bytes.size() / static_cast<std::size_t>(s.height);
    for (int y = 0; y < s.height; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, const_cast<std::uint8_t*>(&bytes[row * y]), y, 0), 1);
    TIFFClose(tif);
}

// The stored value of pixel (x, y), channel c: distinct for every pixel of a small image.
std::uint8_t storedValue(int x, int y, int c)
{
    return static_cast<std::uint8_t>(1 + x * 3 + y * 40 + c * 90);
}

enum Edge { Top, Bottom, Left, Right };

// The TIFF specification's words for orientations 1..8: the visual edge of the stored 0th row,
// and of the stored 0th column.
struct Meaning {
    Edge row0;
    Edge column0;
};
const Meaning Orientations[9] = {{},
                                 {Top, Left},     {Top, Right},   {Bottom, Right}, {Bottom, Left},
                                 {Left, Top},     {Right, Top},   {Right, Bottom}, {Left, Bottom}};

} // namespace

// Every orientation on sizes that cover 1x1, non-square and odd sides: the stored first row
// lies along the edge the orientation names, starting at the corner the first column names.
TEST(HostImageTiff, EveryOrientationGivesTheDisplayOrder)
{
    RpcTest::TempFolder dir;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{5, 3}, std::pair{65, 64}}) {
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " orientation " << o);
            TiffSpec spec;
            spec.width = w;
            spec.height = h;
            spec.orientation = o;
            std::vector<std::uint8_t> bytes;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        bytes.push_back(storedValue(x, y, c));
            const std::string path = dir.path() + "/o.tif";
            writeTiff(path, spec, bytes);
            HostImage image;
            std::string error;
            ASSERT_TRUE(Nemro::HostApp::readImage(path, image, error)) << error;
            const bool swapped = o >= 5;
            ASSERT_EQ(image.width, swapped ? h : w);
            ASSERT_EQ(image.height, swapped ? w : h);
            const Meaning m = Orientations[o];
            // Walk the stored pixels of row 0 and column 0 and find them on the named edges.
            auto visual = [&](int along, Edge edge, Edge start, int length) {
                // Position `along` of a line of `length` pixels lying on `edge`, counted from
                // the `start` end.
                const int last = length - 1;
                const int i = (start == Left || start == Top) ? along : last - along;
                switch (edge) {
                case Top: return std::pair{i, 0};
                case Bottom: return std::pair{i, image.height - 1};
                case Left: return std::pair{0, i};
                case Right: return std::pair{image.width - 1, i};
                }
                return std::pair{0, 0};
            };
            for (int x = 0; x < w; ++x) {
                const auto [vx, vy] = visual(x, m.row0, m.column0, w);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(image.sample(vx, vy, c), storedValue(x, 0, c)) << "row 0, x " << x;
            }
            for (int y = 0; y < h; ++y) {
                const auto [vx, vy] = visual(y, m.column0, m.row0, h);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(image.sample(vx, vy, c), storedValue(0, y, c)) << "column 0, y " << y;
            }
        }
    }
}

// For the orientations libtiff's RGBA reader turns (1..4), the whole image equals it.
TEST(HostImageTiff, FlippedOrientationsMatchLibtiff)
{
    RpcTest::TempFolder dir;
    for (int o = 1; o <= 4; ++o) {
        SCOPED_TRACE(o);
        TiffSpec spec;
        spec.width = 7;
        spec.height = 5;
        spec.orientation = o;
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    bytes.push_back(storedValue(x, y, c));
        const std::string path = dir.path() + "/f.tif";
        writeTiff(path, spec, bytes);
        HostImage image;
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::readImage(path, image, error)) << error;
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        std::vector<uint32_t> raster(7 * 5);
        ASSERT_EQ(TIFFReadRGBAImageOriented(tif, 7, 5, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
        TIFFClose(tif);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const uint32_t px = raster[std::size_t(y) * 7 + x];
                EXPECT_EQ(image.sample(x, y, 0), TIFFGetR(px));
                EXPECT_EQ(image.sample(x, y, 1), TIFFGetG(px));
                EXPECT_EQ(image.sample(x, y, 2), TIFFGetB(px));
            }
    }
}

TEST(HostImageTiff, FloatSamplesAreReadAsValuesNotBits)
{
    RpcTest::TempFolder dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {0.0f, 0.5f, 1.0f, 1.5f, -1.0f, nan, 0.25f, 1e-9f, 0.999f};
    TiffSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.bits = 32;
    spec.format = SAMPLEFORMAT_IEEEFP;
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    const std::string path = dir.path() + "/float.tif";
    writeTiff(path, spec, bytes);
    HostImage image;
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::readImage(path, image, error)) << error;
    EXPECT_EQ(image.bits, 16);
    const unsigned expected[] = {0, 16384, 32768, 32768, 0, 0, 8192, 0, 32735};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(image.sample(i / 3, 0, i % 3), expected[i]) << "value " << values[std::size_t(i)];
}

TEST(HostImageTiff, WhatCannotBeReadAsMeantIsRefused)
{
    RpcTest::TempFolder dir;
    struct Case {
        const char* name;
        TiffSpec spec;
        const char* error;
    };
    auto spec = [](auto change) {
        TiffSpec s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"half float", spec([](TiffSpec& s) { s.bits = 16, s.format = SAMPLEFORMAT_IEEEFP; }),
         "floating point samples must be 32-bit"},
        {"double", spec([](TiffSpec& s) { s.bits = 64, s.format = SAMPLEFORMAT_IEEEFP; }),
         "floating point samples must be 32-bit"},
        {"signed", spec([](TiffSpec& s) { s.bits = 16, s.format = SAMPLEFORMAT_INT; }), "signed"},
        {"not CMYK inks",
         spec([](TiffSpec& s) { s.samples = 4, s.photometric = PHOTOMETRIC_SEPARATED, s.inkset = INKSET_MULTIINK; }),
         "ink set"},
        {"three inks",
         spec([](TiffSpec& s) { s.samples = 3, s.photometric = PHOTOMETRIC_SEPARATED, s.numberOfInks = 3; }),
         "ink set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t bytes =
            std::size_t(c.spec.width) * c.spec.height * c.spec.samples * (c.spec.bits / 8);
        const std::string path = dir.path() + "/refused.tif";
        writeTiff(path, c.spec, std::vector<std::uint8_t>(bytes, 0));
        HostImage image;
        std::string error;
        EXPECT_FALSE(Nemro::HostApp::readImage(path, image, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Plain CMYK with its ink set named stays readable.
    const std::string path = dir.path() + "/cmyk.tif";
    writeTiff(path, spec([](TiffSpec& s) { s.samples = 4, s.photometric = PHOTOMETRIC_SEPARATED, s.inkset = INKSET_CMYK; }),
              std::vector<std::uint8_t>(3 * 2 * 4, 9));
    HostImage cmyk;
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::readImage(path, cmyk, error)) << error;
    EXPECT_EQ(cmyk.model, ColorModel::CMYK);
}

TEST(HostImageOutput, ReplacesTheTargetOnlyWhenCompleteAndLeavesNoTemporary)
{
    RpcTest::TempFolder dir;
    HostImage image;
    image.width = 65;
    image.height = 63;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 77);
    std::string error;
    for (const char* name : {"out.png", "out.tif"}) {
        SCOPED_TRACE(name);
        const std::string target = dir.path() + "/" + name;
        { std::ofstream(target) << "old"; }
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(Nemro::HostApp::writeImage(target, image, error)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions are kept";
        HostImage back;
        ASSERT_TRUE(Nemro::HostApp::readImage(target, back, error)) << error;
        EXPECT_EQ(back.width, 65);
        EXPECT_EQ(back.sample(64, 62, 2), 77u);
    }
    // A link is written through: the link stays, its target gets the image.
    const std::string real = dir.path() + "/real.png";
    const std::string link = dir.path() + "/link.png";
    { std::ofstream(real) << "old"; }
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(Nemro::HostApp::writeImage(link, image, error)) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    HostImage back;
    EXPECT_TRUE(Nemro::HostApp::readImage(real, back, error)) << error;
    // A write that cannot happen reports it and leaves nothing.
    EXPECT_FALSE(Nemro::HostApp::writeImage(dir.path() + "/missing/out.png", image, error));
    EXPECT_NE(error.find("cannot write the image"), std::string::npos) << error;
    HostImage cmyk = image;
    cmyk.model = ColorModel::CMYK;
    cmyk.data.assign(static_cast<std::size_t>(cmyk.rowBytes() * cmyk.height), 1);
    EXPECT_FALSE(Nemro::HostApp::writeImage(dir.path() + "/out.png", cmyk, error));
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.path().c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.png", "out.png", "out.tif", "real.png"}));
}
