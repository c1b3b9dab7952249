// quorvane-host's image files: TIFF orientation and sample formats read as the TIFF
// specification defines them (or refused), and an output that replaces the old file only
// once it is complete.
#include "HostImage.h"

#include "RpcTestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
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

// The stored samples of a TIFF file as libtiff gives them: every row, bytes as stored.
static std::vector<std::uint8_t> storedSamples(const std::string& path)
{
    std::vector<std::uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize64(tif)));
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1)
            return {};
        out.insert(out.end(), row.begin(), row.end());
    }
    TIFFClose(tif);
    return out;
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

// A small file whose header names the largest image the host takes (32767 x 32767, 16-bit RGBA:
// 8 GiB of samples) but holds only its first row is refused as damaged without the reader
// taking the claimed size first: the read runs in a child process whose address space is
// limited to 1 GiB (the sanitizers' shadow memory needs more, so they skip it).
TEST(HostImageTiff, AHugeClaimedSizeWithoutItsRowsIsRefusedWithoutTakingIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address-space limit breaks the sanitizers' shadow memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "an address-space limit breaks the sanitizers' shadow memory";
#endif
#endif
    RpcTest::TempFolder dir;
    const std::string path = dir.path() + "/claims.tif";
    {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        const std::uint32_t side = 32767;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        std::vector<std::uint16_t> row(std::size_t(side) * 4, 1000);
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), 0, 0), 1);
        TIFFClose(tif);
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_LT(st.st_size, 1 << 20);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        HostImage image;
        std::string error;
        bool read = true;
        try {
            read = Nemro::HostApp::readImage(path, image, error);
        } catch (...) {
            ::_exit(4); // the claimed size was taken
        }
        ::_exit(!read && error.find("damaged") != std::string::npos ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "4: it took the claimed size; 5: it did not refuse the file as damaged";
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

namespace {

HostImage randomImage(ColorModel model, int bits, bool alpha, int width, int height, unsigned seed)
{
    HostImage image;
    image.model = model;
    image.bits = bits;
    image.alpha = alpha;
    image.width = width;
    image.height = height;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * height), 0);
    std::mt19937 rng(seed);
    const unsigned full = bits == 8 ? 255 : 32768;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < image.planes(); ++p) {
                // Alpha 0 (with colour under it) on every fifth pixel.
                const bool clear = alpha && p == image.planes() - 1 && (x + 2 * y) % 5 == 0;
                image.setSample(x, y, p, clear ? 0 : rng() % (full + 1));
            }
    return image;
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentOf(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool sameSamples(const HostImage& a, const HostImage& b)
{
    return a.width == b.width && a.height == b.height && a.model == b.model && a.alpha == b.alpha &&
           a.bits == b.bits && a.data == b.data;
}

// Whether the file system of folder makes unnamed files.
bool unnamedFilesIn(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// A CMYK TIFF stores ink (0 is none); the host hands the plug-in inverted values (the full
// value is none). Reading inverts at every sample format, writing inverts back, alpha stays.
TEST(HostImageInks, CmykFilesAreReadAndWrittenWithTheHostsInvertedInks)
{
    RpcTest::TempFolder dir;
    TiffSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.samples = 5;
    spec.photometric = PHOTOMETRIC_SEPARATED;
    spec.inkset = INKSET_CMYK;
    const std::string path8 = dir.path() + "/c8.tif";
    writeTiff(path8, spec, {0, 0, 0, 0, 200, 255, 10, 128, 254, 7});
    HostImage image;
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::readImage(path8, image, error)) << error;
    const unsigned expected8[] = {255, 255, 255, 255, 200, 0, 245, 127, 1, 7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.sample(i / 5, 0, i % 5), expected8[i]) << "sample " << i;

    spec.bits = 16;
    const std::vector<std::uint16_t> stored16 = {0, 65535, 32768, 1, 65535, 65535, 0, 100, 65534, 0};
    std::vector<std::uint8_t> bytes16(stored16.size() * 2);
    std::memcpy(bytes16.data(), stored16.data(), bytes16.size());
    const std::string path16 = dir.path() + "/c16.tif";
    writeTiff(path16, spec, bytes16);
    ASSERT_TRUE(Nemro::HostApp::readImage(path16, image, error)) << error;
    for (int i = 0; i < 10; ++i) {
        const unsigned host = Nemro::HostApp::fileToHost16(stored16[std::size_t(i)]);
        EXPECT_EQ(image.sample(i / 5, 0, i % 5), i % 5 == 4 ? host : 32768 - host) << "sample " << i;
    }

    spec.bits = 32;
    spec.format = SAMPLEFORMAT_IEEEFP;
    const std::vector<float> storedF = {0.0f, 1.0f, 0.25f, 0.5f, 1.0f, 1.0f, 0.0f, 0.75f, 2.0f, 0.5f};
    std::vector<std::uint8_t> bytesF(storedF.size() * 4);
    std::memcpy(bytesF.data(), storedF.data(), bytesF.size());
    const std::string pathF = dir.path() + "/cf.tif";
    writeTiff(pathF, spec, bytesF);
    ASSERT_TRUE(Nemro::HostApp::readImage(pathF, image, error)) << error;
    const unsigned expectedF[] = {32768, 0, 24576, 16384, 32768, 0, 32768, 8192, 0, 16384};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.sample(i / 5, 0, i % 5), expectedF[i]) << "sample " << i;

    // Written back, an 8-bit file keeps every stored byte; host values become inks again.
    for (const bool alpha : {false, true})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{65, 64}}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << (alpha ? " with alpha" : ""));
            TiffSpec s;
            s.width = w;
            s.height = h;
            s.samples = alpha ? 5 : 4;
            s.photometric = PHOTOMETRIC_SEPARATED;
            std::vector<std::uint8_t> stored(std::size_t(w) * h * s.samples);
            std::mt19937 rng(5);
            for (auto& b : stored)
                b = static_cast<std::uint8_t>(rng());
            const std::string in = dir.path() + "/in.tif", out = dir.path() + "/out.tif";
            writeTiff(in, s, stored);
            HostImage read;
            ASSERT_TRUE(Nemro::HostApp::readImage(in, read, error)) << error;
            EXPECT_EQ(read.sample(0, 0, 0), 255u - stored[0]);
            ASSERT_TRUE(Nemro::HostApp::writeImage(out, read, error)) << error;
            EXPECT_EQ(storedSamples(out), stored);
        }
    HostImage white;
    white.model = ColorModel::CMYK;
    white.bits = 16;
    white.width = white.height = 1;
    white.data.assign(8, 0);
    for (int p = 0; p < 4; ++p)
        white.setSample(0, 0, p, p == 3 ? 0 : 32768); // no C, M, Y; full black
    ASSERT_TRUE(Nemro::HostApp::writeImage(dir.path() + "/white.tif", white, error)) << error;
    const std::vector<std::uint8_t> back = storedSamples(dir.path() + "/white.tif");
    ASSERT_EQ(back.size(), 8u);
    std::uint16_t inks[4];
    std::memcpy(inks, back.data(), 8);
    EXPECT_EQ(inks[0], 0);
    EXPECT_EQ(inks[2], 0);
    EXPECT_EQ(inks[3], 65535);
}

// Every layout PNG holds, at sizes about the tile: the file reads back sample for sample
// (colour under transparent pixels included), and its deflate stream is of the fast kind.
TEST(HostImagePng, EveryLayoutRoundTripsAndIsWrittenFast)
{
    RpcTest::TempFolder dir;
    unsigned seed = 1;
    for (ColorModel model : {ColorModel::Gray, ColorModel::RGB})
        for (int bits : {8, 16})
            for (bool alpha : {false, true})
                for (auto [w, h] : {std::pair{1, 1}, std::pair{63, 2}, std::pair{64, 64}, std::pair{65, 3}}) {
                    SCOPED_TRACE(testing::Message() << (model == ColorModel::Gray ? "gray " : "RGB ") << bits
                                                    << (alpha ? " alpha " : " ") << w << "x" << h);
                    const HostImage image = randomImage(model, bits, alpha, w, h, seed++);
                    const std::string path = dir.path() + "/p.png";
                    std::string error;
                    ASSERT_TRUE(Nemro::HostApp::writeImage(path, image, error)) << error;
                    HostImage back;
                    ASSERT_TRUE(Nemro::HostApp::readImage(path, back, error)) << error;
                    EXPECT_TRUE(sameSamples(back, image));
                    // The zlib header of the first IDAT chunk: FLEVEL (bits 6..7 of its second
                    // byte) 0 is the fastest compressor.
                    const std::string file = contentOf(path);
                    const std::size_t idat = file.find("IDAT");
                    ASSERT_NE(idat, std::string::npos);
                    ASSERT_GT(file.size(), idat + 6);
                    EXPECT_EQ((static_cast<unsigned char>(file[idat + 5]) >> 6) & 3, 0) << "deflate level flag";
                }
}

// PNG and TIFF writers say how far they are as their rows go out: rising shares from 0 that end
// at 1 once every row is written, several along the way for an image of many rows; the
// toolkit's formats say nothing. The files are the same with or without the reports.
TEST(HostImageOutput, PngAndTiffWritersReportRisingProgressEndingAtOne)
{
    RpcTest::TempFolder dir;
    for (const char* name : {"p.png", "p.tif", "p.bmp"})
        for (int bits : {8, 16})
            for (int height : {1, 63, 64, 65, 300}) {
                if (std::string(name) == "p.bmp" && bits == 16)
                    continue;
                SCOPED_TRACE(testing::Message() << name << " " << bits << "-bit, " << height << " rows");
                const HostImage image = randomImage(ColorModel::RGB, bits, bits == 16, 65, height, unsigned(height + bits));
                const std::string path = dir.path() + "/" + name;
                std::vector<double> told;
                Nemro::HostApp::WriteOptions options;
                options.progress = [&](double share) { told.push_back(share); };
                std::string error;
                ASSERT_TRUE(Nemro::HostApp::writeImage(path, image, error, options)) << error;
                if (std::string(name) == "p.bmp") {
                    EXPECT_TRUE(told.empty());
                    continue;
                }
                ASSERT_FALSE(told.empty());
                EXPECT_EQ(told.front(), 0.0);
                EXPECT_EQ(told.back(), 1.0);
                EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
                EXPECT_GE(told.size(), std::size_t(2 + (height - 1) / 16));
                const std::string withReports = contentOf(path);
                ASSERT_TRUE(Nemro::HostApp::writeImage(path, image, error)) << error;
                EXPECT_EQ(contentOf(path), withReports);
                HostImage back;
                ASSERT_TRUE(Nemro::HostApp::readImage(path, back, error)) << error;
                EXPECT_TRUE(sameSamples(back, image));
            }
}

// A writer killed while it writes, or after the whole file is written but before it takes its
// name, leaves the old target as it was and (with unnamed files) nothing else; a named
// temporary is taken away by removeLeftovers.
TEST(HostImageOutput, AWriterKilledWhileWritingLeavesNothing)
{
    RpcTest::TempFolder dir;
    if (!unnamedFilesIn(dir.path()))
        std::printf("no unnamed files on this file system: the named temporaries are tested only\n");
    // Small enough that the toolkit converts it on the calling thread (the child is forked).
    const HostImage image = randomImage(ColorModel::RGB, 16, true, 100, 60, 3);
    const std::string target = dir.path() + "/out.png";
    { std::ofstream(target) << "old"; }
    for (const bool unnamed : {true, false})
        for (const bool complete : {false, true}) {
            SCOPED_TRACE(testing::Message() << (unnamed ? "unnamed" : "named") << (complete ? ", complete" : ", mid-file"));
            RpcTest::ForkedChild child;
            child.start([&] {
                Nemro::HostApp::WriteOptions options;
                options.unnamedTemporary = unnamed;
                int rows = 0;
                options.proceed = [&](bool last) {
                    if (last == complete && (complete || ++rows == 3))
                        ::raise(SIGKILL);
                    return true;
                };
                std::string error;
                Nemro::HostApp::writeImage(target, image, error, options);
                return 0;
            });
            EXPECT_EQ(child.wait(), 1000 + SIGKILL);
            EXPECT_EQ(contentOf(target), "old");
            const std::vector<std::string> left = entriesOf(dir.path());
            if (unnamed && unnamedFilesIn(dir.path())) {
                EXPECT_EQ(left, std::vector<std::string>{"out.png"});
                EXPECT_EQ(Nemro::HostApp::removeLeftovers(target), 0);
            } else {
                ASSERT_EQ(left.size(), 2u);
                EXPECT_EQ(Nemro::HostApp::removeLeftovers(target), 1);
            }
            EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"out.png"});
        }
}

// A write that is called off (an interrupt), mid-file or at the last moment, fails with
// "interrupted" and leaves the old target and nothing else; called off never, it writes.
TEST(HostImageOutput, AnInterruptedWriteLeavesTheTargetAsItWas)
{
    RpcTest::TempFolder dir;
    const HostImage image = randomImage(ColorModel::RGB, 8, false, 70, 70, 4);
    for (const char* name : {"out.png", "out.tif", "out.bmp"})
        for (const bool unnamed : {true, false})
            for (const bool atCommit : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << (unnamed ? " unnamed" : " named") << (atCommit ? " at commit" : ""));
                const std::string target = dir.path() + "/" + name;
                { std::ofstream(target) << "old"; }
                Nemro::HostApp::WriteOptions options;
                options.unnamedTemporary = unnamed;
                // Mid-file: PNG is asked between its rows (the first question comes before any
                // byte is written), the other writers only before they begin.
                const int refuseAt = std::string(name) == "out.png" ? 2 : 1;
                int calls = 0;
                options.proceed = [&](bool last) { return last ? !atCommit : atCommit || ++calls < refuseAt; };
                std::string error;
                EXPECT_FALSE(Nemro::HostApp::writeImage(target, image, error, options));
                EXPECT_EQ(error, "interrupted");
                EXPECT_EQ(contentOf(target), "old");
                EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name});
                options.proceed = [](bool) { return true; };
                ASSERT_TRUE(Nemro::HostApp::writeImage(target, image, error, options)) << error;
                HostImage back;
                ASSERT_TRUE(Nemro::HostApp::readImage(target, back, error)) << error;
                EXPECT_TRUE(sameSamples(back, image));
                ::unlink(target.c_str());
            }
}

// A replaced target is a new file put in place by a rename: a reader that has the old one open
// still reads the old content, a new reader the new, and the old file's permissions stay.
TEST(HostImageOutput, ReplacingPutsANewFileInPlace)
{
    RpcTest::TempFolder dir;
    const std::string target = dir.path() + "/out.png";
    const HostImage image = randomImage(ColorModel::Gray, 8, true, 10, 10, 6);
    for (const bool unnamed : {true, false}) {
        { std::ofstream(target) << "old"; }
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        const int old = ::open(target.c_str(), O_RDONLY);
        ASSERT_GE(old, 0);
        Nemro::HostApp::WriteOptions options;
        options.unnamedTemporary = unnamed;
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(target, image, error, options)) << error;
        char text[4] = {};
        EXPECT_EQ(::pread(old, text, 3, 0), 3);
        EXPECT_STREQ(text, "old");
        ::close(old);
        HostImage back;
        ASSERT_TRUE(Nemro::HostApp::readImage(target, back, error)) << error;
        EXPECT_TRUE(sameSamples(back, image));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0604u);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"out.png"});
    }
}

// removeLeftovers takes only this writer's temporaries that nobody holds: one a live writer
// is writing stays (and becomes the target), other hidden files and links stay.
TEST(HostImageOutput, LeftoversOfLiveWritersAndOtherFilesStay)
{
    RpcTest::TempFolder dir;
    const std::string target = dir.path() + "/out.png";
    const HostImage image = randomImage(ColorModel::RGB, 8, false, 40, 30, 8);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    RpcTest::ForkedChild child;
    child.start([&] {
        ::close(go[1]);
        Nemro::HostApp::WriteOptions options;
        options.unnamedTemporary = false;
        options.proceed = [&](bool last) {
            char c;
            if (last && ::read(go[0], &c, 1) != 1)
                return false;
            return true;
        };
        std::string error;
        return Nemro::HostApp::writeImage(target, image, error, options) ? 0 : 1;
    });
    ::close(go[0]);
    // The live writer's file, complete and waiting for its name.
    std::vector<std::string> live;
    for (int i = 0; i < 6000 && live.empty(); ++i) {
        for (const std::string& n : entriesOf(dir.path()))
            if (n.rfind(".out.png.", 0) == 0) {
                struct stat st {};
                if (::stat((dir.path() + "/" + n).c_str(), &st) == 0 && st.st_size > 0)
                    live.push_back(n);
            }
        if (live.empty())
            ::usleep(10000);
    }
    ASSERT_EQ(live.size(), 1u);
    const std::vector<std::string> others = {".out.png.abc123.png", ".notes.quorvane-ab.txt", "out.quorvane-abcdef.png"};
    for (const std::string& n : others)
        std::ofstream(dir.path() + "/" + n) << "x";
    const std::string stale = ".other.tif.quorvane-Zz09aB.tif";
    std::ofstream(dir.path() + "/" + stale) << "partial";
    const std::string link = ".link.png.quorvane-qwerty.png";
    ASSERT_EQ(::symlink((dir.path() + "/" + others[0]).c_str(), (dir.path() + "/" + link).c_str()), 0);
    EXPECT_EQ(Nemro::HostApp::removeLeftovers(target), 1);
    std::vector<std::string> expected = others;
    expected.push_back(live[0]);
    expected.push_back(link);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(dir.path()), expected);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    EXPECT_EQ(child.wait(), 0) << child.error();
    std::string error;
    HostImage back;
    ASSERT_TRUE(Nemro::HostApp::readImage(target, back, error)) << error;
    EXPECT_TRUE(sameSamples(back, image));
    EXPECT_EQ(entriesOf(dir.path()).size(), others.size() + 2) << "the writer's temporary became the target";
}

// The host range holds half the values of a 16-bit file: samples the run leaves as they were
// read are written back as the file stored them (every 16-bit value, in every orientation, CMYK
// inks too), and a changed sample is the host value in the file's range.
TEST(HostImage16, UnchangedSamplesOfA16BitFileAreWrittenAsStored)
{
    RpcTest::TempFolder dir;
    std::string error;
    // TIFF: gray + alpha and CMYK, every value of 0..65535 once, turned by orientation 6.
    for (const bool cmyk : {false, true}) {
        SCOPED_TRACE(cmyk ? "CMYK" : "gray");
        TiffSpec spec;
        spec.samples = cmyk ? 4 : 2;
        spec.photometric = cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_MINISBLACK;
        spec.bits = 16;
        spec.width = 256;
        spec.height = 65536 / (256 * spec.samples);
        spec.orientation = ORIENTATION_RIGHTTOP;
        std::vector<std::uint16_t> values(65536);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<std::uint16_t>((i * 40503u) & 0xFFFF); // a permutation
        std::vector<std::uint8_t> bytes(values.size() * 2);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        const std::string in = dir.path() + "/in.tif", out = dir.path() + "/out.tif";
        writeTiff(in, spec, bytes);
        HostImage image;
        ASSERT_TRUE(Nemro::HostApp::readImage(in, image, error)) << error;
        ASSERT_EQ(image.width, spec.height); // turned
        // Written as read, with orientation 1: read back, the same display image and every
        // stored value.
        ASSERT_TRUE(Nemro::HostApp::writeImage(out, image, error)) << error;
        HostImage again;
        ASSERT_TRUE(Nemro::HostApp::readImage(out, again, error)) << error;
        EXPECT_EQ(again.data, image.data);
        EXPECT_EQ(again.stored, image.stored);
        std::vector<std::uint8_t> outBytes = storedSamples(out);
        std::vector<std::uint16_t> sorted(outBytes.size() / 2);
        std::memcpy(sorted.data(), outBytes.data(), outBytes.size());
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted[i], i) << "every stored value is written once";
        // A changed sample is the host's value in the file's range (ink for CMYK).
        image.setSample(0, 0, 0, 1000);
        ASSERT_TRUE(Nemro::HostApp::writeImage(out, image, error)) << error;
        outBytes = storedSamples(out);
        std::uint16_t first;
        std::memcpy(&first, outBytes.data(), 2);
        EXPECT_EQ(first, Nemro::HostApp::hostToFile16(cmyk ? 32768 - 1000 : 1000));
    }
    // PNG: RGBA, 16-bit values the host range cannot hold, through the toolkit's reader.
    HostImage image = randomImage(ColorModel::RGB, 16, true, 65, 3, 9);
    const std::string png = dir.path() + "/odd.png";
    ASSERT_TRUE(Nemro::HostApp::writeImage(png, image, error)) << error;
    HostImage read;
    ASSERT_TRUE(Nemro::HostApp::readImage(png, read, error)) << error;
    for (auto& v : read.stored)
        v = static_cast<std::uint16_t>(v | 1); // odd file values: half of them fall between host values
    for (std::size_t i = 0; i < read.stored.size(); ++i) {
        const std::uint16_t host = static_cast<std::uint16_t>(Nemro::HostApp::fileToHost16(read.stored[i]));
        std::memcpy(&read.data[i * 2], &host, 2);
    }
    ASSERT_TRUE(Nemro::HostApp::writeImage(png, read, error)) << error;
    HostImage back;
    ASSERT_TRUE(Nemro::HostApp::readImage(png, back, error)) << error;
    EXPECT_EQ(back.stored, read.stored);
}

// The resolution of the input TIFF is written back with the image, CMYK included; a turned
// orientation gives the sides' resolutions in display order.
TEST(HostImageTiff, TheResolutionOfTheInputIsWrittenBack)
{
    RpcTest::TempFolder dir;
    struct Case {
        int photometric, samples, orientation, unit;
        float x, y;
    };
    for (const Case c : {Case{PHOTOMETRIC_SEPARATED, 4, ORIENTATION_TOPLEFT, RESUNIT_INCH, 300, 150},
                         Case{PHOTOMETRIC_RGB, 3, ORIENTATION_TOPLEFT, RESUNIT_CENTIMETER, 118.5f, 118.5f},
                         Case{PHOTOMETRIC_SEPARATED, 5, ORIENTATION_RIGHTTOP, RESUNIT_INCH, 300, 72}}) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, orientation " << c.orientation);
        const std::string in = dir.path() + "/res-in.tif", out = dir.path() + "/res-out.tif";
        TIFF* tif = TIFFOpen(in.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 3);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, c.orientation);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.x);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, c.y);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, c.unit);
        if (c.samples == 5) {
            uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        std::vector<std::uint8_t> row(std::size_t(3 * c.samples), 90);
        for (int y = 0; y < 2; ++y)
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
        TIFFClose(tif);
        HostImage image;
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::readImage(in, image, error)) << error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(out, image, error)) << error;
        tif = TIFFOpen(out.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        float x = 0, y = 0;
        uint16_t unit = 0;
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x), 1);
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y), 1);
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit), 1);
        TIFFClose(tif);
        const bool turned = c.orientation >= ORIENTATION_LEFTTOP;
        EXPECT_FLOAT_EQ(x, turned ? c.y : c.x);
        EXPECT_FLOAT_EQ(y, turned ? c.x : c.y);
        EXPECT_EQ(unit, c.unit);
    }
}

namespace {

// Runs a shell command; its standard output, or nullopt when it did not exit with 0.
std::optional<std::string> shell(const std::string& command)
{
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return std::nullopt;
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    return ::pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A grey JPEG of cjpeg, 40 x 24.
std::string greyJpeg(const RpcTest::TempFolder& dir)
{
    std::string pgm = "P5\n40 24\n255\n";
    for (int i = 0; i < 40 * 24; ++i)
        pgm += char((i * 37 + i / 40 * 11) % 256);
    writeBytes(dir.path() + "/in.pgm", pgm);
    return shell("cjpeg -grayscale -quality 95 " + dir.path() + "/in.pgm").value_or("");
}

// djpeg's grey samples of a JPEG file (djpeg ends with 2 after a warning of the library).
std::string djpegGrey(const std::string& path)
{
    const std::string pgm = shell("djpeg -pnm " + path + " || test $? = 2").value_or("");
    const std::string head = "P5\n40 24\n255\n";
    return pgm.compare(0, head.size(), head) == 0 ? pgm.substr(head.size()) : std::string();
}

std::string hostSamples(const HostImage& image)
{
    std::string out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out += char(image.sample(x, y, 0));
    return out;
}

// Reads path in a child whose processor time is limited to `seconds`: 0 when the image was
// read and its samples are `expected`, 1 when it was read otherwise, 2 refused, -1 when the
// child did not end by itself (past its time).
int readInChild(const std::string& path, const std::string& expected, int seconds, std::string* error = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit limit{rlim_t(seconds), rlim_t(seconds)};
        ::setrlimit(RLIMIT_CPU, &limit);
        HostImage image;
        std::string why;
        const bool ok = Nemro::HostApp::readImage(path, image, why);
        (void)!::write(fds[1], why.data(), why.size());
        ::_exit(!ok ? 2 : hostSamples(image) == expected ? 0 : 1);
    }
    ::close(fds[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (error)
        *error = why;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A JPEG of 400,000 empty comment segments (1.6 MB) reads in well under a minute of processor
// time (the toolkit's library walked its list of kept segments for each one it added: minutes)
// with djpeg's pixels.
TEST(HostImageJpeg, ManyCommentSegmentsReadInLinearTime)
{
    RpcTest::TempFolder dir;
    const std::string jpeg = greyJpeg(dir);
    if (jpeg.empty())
        GTEST_SKIP() << "cjpeg is not installed";
    std::string comments;
    for (int i = 0; i < 400000; ++i)
        comments += std::string("\xFF\xFE\x00\x02", 4);
    const std::string path = dir.path() + "/comments.jpg";
    writeBytes(path, jpeg.substr(0, 2) + comments + jpeg.substr(2));
    const std::string expected = djpegGrey(path);
    ASSERT_EQ(expected.size(), 40u * 24u);
    EXPECT_EQ(readInChild(path, expected, 30), 0);
}

// A progressive JPEG of more scans than the host takes is refused with a message naming the
// bound; one at the bound reads as djpeg reads it. The scans past the third repeat the DC
// refinement of a jpegtran script (the library warns of them and reads them).
TEST(HostImageJpeg, ScansPastTheBoundAreRefused)
{
    RpcTest::TempFolder dir;
    const std::string jpeg = greyJpeg(dir);
    if (jpeg.empty())
        GTEST_SKIP() << "cjpeg is not installed";
    writeBytes(dir.path() + "/grey.jpg", jpeg);
    writeBytes(dir.path() + "/script.txt", "0: 0 0 0 1;\n0: 0 0 1 0;\n0: 1 63 0 0;\n");
    const std::string three =
        shell("jpegtran -scans " + dir.path() + "/script.txt " + dir.path() + "/grey.jpg").value_or("");
    ASSERT_FALSE(three.empty());
    // The second scan: its SOS segment and data, up to the next marker.
    std::size_t second = three.find("\xFF\xDA");
    second = three.find("\xFF\xDA", second + 2);
    ASSERT_NE(second, std::string::npos);
    std::size_t end = second + 4;
    while (end + 1 < three.size() &&
           !(static_cast<unsigned char>(three[end]) == 0xFF && static_cast<unsigned char>(three[end + 1]) != 0 && !(static_cast<unsigned char>(three[end + 1]) >= 0xD0 && static_cast<unsigned char>(three[end + 1]) <= 0xD7)))
        ++end;
    const std::string scan = three.substr(second, end - second);
    for (const int scans : {Nemro::HostApp::MaxJpegScans, Nemro::HostApp::MaxJpegScans + 1, 4000}) {
        SCOPED_TRACE(scans);
        std::string repeated;
        for (int i = 0; i < scans - 3; ++i)
            repeated += scan;
        const std::string path = dir.path() + "/scans.jpg";
        writeBytes(path, three.substr(0, end) + repeated + three.substr(end));
        std::string error;
        const int result = readInChild(path, djpegGrey(path), 60, &error);
        if (scans <= Nemro::HostApp::MaxJpegScans) {
            EXPECT_EQ(result, 0) << error;
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(error, "the JPEG file has more scans than the " + std::to_string(Nemro::HostApp::MaxJpegScans) +
                                 " it may have");
        }
    }
}

// A frame header's size is checked before the toolkit makes an image of it: a size past the
// host's sides, or one that the file's Huffman-coded data cannot back (at least a bit a block),
// is refused without the allocation; a uniform progressive file, the densest a real one gets,
// is read.
TEST(HostImageJpeg, AFrameSizeTheFileCannotBackIsRefusedBeforeItIsMade)
{
    RpcTest::TempFolder dir;
    const std::string jpeg = greyJpeg(dir);
    if (jpeg.empty())
        GTEST_SKIP() << "cjpeg is not installed";
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        int width, height;
        const char* error; // nullptr: read
    } const cases[] = {
        {40, 24, nullptr},
        {47888, 55809, "image size outside 1..32767"},
        {0, 24, "image size outside 1..32767"},
        {30000, 30000, "the JPEG file is too short for the image size its header gives"},
        {32767, 1, nullptr}, // the size fits; the data run short and the rows decode as the library fills them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string bytes = jpeg;
        bytes[sof + 5] = char(c.height >> 8);
        bytes[sof + 6] = char(c.height & 0xFF);
        bytes[sof + 7] = char(c.width >> 8);
        bytes[sof + 8] = char(c.width & 0xFF);
        const std::string path = dir.path() + "/sized.jpg";
        writeBytes(path, bytes);
        std::string error;
        const int result = readInChild(path, c.error ? std::string() : djpegGrey(path), 60, &error);
        if (c.error) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_NE(result, 2) << error;
        }
    }
    std::string pgm = "P5\n4000 4000\n255\n";
    pgm.append(std::size_t(4000) * 4000, char(128));
    writeBytes(dir.path() + "/flat.pgm", pgm);
    const std::string flat = shell("cjpeg -grayscale -progressive -optimize " + dir.path() + "/flat.pgm").value_or("");
    ASSERT_FALSE(flat.empty());
    EXPECT_LT(flat.size(), std::size_t(4000) * 4000 / 100); // dense enough to test the floor
    const std::string path = dir.path() + "/flat.jpg";
    writeBytes(path, flat);
    std::string error;
    EXPECT_NE(readInChild(path, std::string(), 60, &error), 2) << error;
    EXPECT_EQ(error, "");
}

namespace {

// An RGB display profile whose only transform is a LUT (A2B0, a 2-point grid to Lab, version 2), which the
// toolkit cannot turn into a colour space of its own: made with lcms2.
std::vector<std::uint8_t> lutProfile()
{
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigDisplayClass);
    cmsSetColorSpace(p, cmsSigRgbData);
    cmsSetPCS(p, cmsSigLabData);
    cmsUInt16Number table[8 * 3];
    for (int i = 0; i < 8; ++i) {
        const int r = (i >> 2) & 1, g = (i >> 1) & 1, b = i & 1;
        table[i * 3] = cmsUInt16Number((r + g + b) * 65535 / 3);
        table[i * 3 + 1] = cmsUInt16Number(32768 + (r - g) * 20000);
        table[i * 3 + 2] = cmsUInt16Number(32768 + (g - b) * 20000);
    }
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, table));
    cmsWriteTag(p, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsMLU* desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", "LUT only");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

} // namespace

// A JPEG output carries the image's profile byte for byte as exiftool reads it back, a LUT-based
// RGB profile the toolkit cannot turn into a colour space, and one of several segments too
// (split at 65,519 bytes); BMP output, which holds no profile, says that it left it out.
TEST(HostImageOutput, JpegOutputCarriesTheProfilesBytesAndBmpSaysItHasNone)
{
    RpcTest::TempFolder dir;
    if (!shell("exiftool -ver"))
        GTEST_SKIP() << "exiftool is not installed";
    HostImage image = randomImage(ColorModel::RGB, 8, false, 65, 63, 5);
    std::vector<std::uint8_t> large = lutProfile();
    // A private tag makes the profile span three segments.
    {
        cmsHPROFILE p = cmsOpenProfileFromMem(large.data(), cmsUInt32Number(large.size()));
        ASSERT_NE(p, nullptr);
        const std::vector<std::uint8_t> filler(140000, 0x5A);
        cmsWriteRawTag(p, cmsTagSignature(0x7A7A7A7A), filler.data(), cmsUInt32Number(filler.size()));
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(p, nullptr, &size);
        large.resize(size);
        cmsSaveProfileToMem(p, large.data(), &size);
        cmsCloseProfile(p);
    }
    ASSERT_GT(large.size(), 2u * 65519u);
    for (const std::vector<std::uint8_t>& profile : {lutProfile(), large}) {
        SCOPED_TRACE(profile.size());
        ASSERT_EQ(Nemro::HostApp::profileProblem(profile, ColorModel::RGB), "");
        image.iccProfile = profile;
        const std::string out = dir.path() + "/out.jpg";
        std::vector<std::string> warnings;
        Nemro::HostApp::WriteOptions options;
        options.warn = [&](const std::string& text) { warnings.push_back(text); };
        std::string error;
        ASSERT_TRUE(Nemro::HostApp::writeImage(out, image, error, options)) << error;
        EXPECT_TRUE(warnings.empty());
        const std::string back = shell("exiftool -b -ICC_Profile " + out).value_or("");
        EXPECT_EQ(back, std::string(profile.begin(), profile.end()));
        // djpeg decodes the file.
        EXPECT_TRUE(shell("djpeg -pnm " + out + " > /dev/null"));
    }
    const std::string bmp = dir.path() + "/out.bmp";
    std::vector<std::string> warnings;
    Nemro::HostApp::WriteOptions options;
    options.warn = [&](const std::string& text) { warnings.push_back(text); };
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(bmp, image, error, options)) << error;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("without its colour profile"), std::string::npos) << warnings[0];
}

// A PNG's iCCP profile reaches the filter only where it fits the image's colour space; one of
// another colour space (RGB on grey rows, grey on RGB rows) is left out with the warning the
// TIFF road gives, and a fitting one comes with the file's own bytes. The files are put
// together by Python's zlib around the system's profiles.
TEST(HostImagePng, AProfileOfAnotherColourSpaceIsLeftOutWithAWarning)
{
    const std::string srgb = "/usr/share/color/icc/sRGB.icc", gray = "/usr/share/color/icc/Gray.icc";
    if (!std::ifstream(srgb) || !std::ifstream(gray))
        GTEST_SKIP() << "colord's profiles are not installed";
    RpcTest::TempFolder dir;
    const std::string script = R"(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
out, colour, icc = sys.argv[1], int(sys.argv[2]), sys.argv[3]
w, h = 5, 3
channels = 3 if colour == 2 else 1
rows = b"".join(b"\0" + bytes((x * 40 + y * 7 + c * 3) % 256 for x in range(w) for c in range(channels)) for y in range(h))
body = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0))
body += chunk(b"iCCP", b"profile\0\0" + zlib.compress(open(icc, "rb").read()))
body += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(out, "wb").write(b"\x89PNG\r\n\x1a\n" + body)
)";
    writeBytes(dir.path() + "/make.py", script);
    const struct {
        int colorType;
        std::string profile;
        ColorModel model;
        std::string warning; // empty: the profile is kept
    } cases[] = {
        {0, srgb, ColorModel::Gray, "the colour profile is one of another colour space (RGB) than the image's (gray); it was left out"},
        {2, gray, ColorModel::RGB, "the colour profile is one of another colour space (GRAY) than the image's (RGB); it was left out"},
        {0, gray, ColorModel::Gray, ""},
        {2, srgb, ColorModel::RGB, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile + " on colour type " + std::to_string(c.colorType));
        const std::string path = dir.path() + "/in.png";
        ASSERT_TRUE(shell("python3 " + dir.path() + "/make.py " + path + " " + std::to_string(c.colorType) + " " + c.profile));
        HostImage image;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Nemro::HostApp::readImage(path, image, error, &warnings)) << error;
        EXPECT_EQ(image.model, c.model);
        if (c.warning.empty()) {
            std::ifstream file(c.profile, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            EXPECT_EQ(image.iccProfile, bytes);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(image.iccProfile.empty());
            EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
        }
    }
}

namespace {

// The address space this process takes now, in bytes (from /proc/self/statm).
std::size_t addressSpace()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Runs body in a child whose address space may grow by `headroom` bytes past what it takes at
// the fork: the exit status of body's result (0 true, 2 false), -1 when the child ended by a
// signal (an abort), with body's error text.
int inChildWithMemory(std::size_t headroom, const std::function<bool(std::string&)>& body, std::string* error)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlim_t cap = rlim_t(addressSpace() + headroom);
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
        const rlimit seconds{60, 60};
        ::setrlimit(RLIMIT_CPU, &seconds);
        std::string why;
        const bool ok = body(why);
        (void)!::write(fds[1], why.data(), why.size());
        ::_exit(ok ? 0 : 2);
    }
    ::close(fds[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (error)
        *error = why;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder other than . and ..
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// An arithmetic-coded frame is bounded against its scans' data too (a fraction of a bit a block
// is all such data need): a 123-byte file whose frame says 32767 x 32767 or 23000 x 23000 is
// refused before the image is made, and so is that file padded to 5 KB with comments or
// application segments; a flat 4000 x 4000 frame (about 130 kilopixels a byte, the
// densest cjpeg makes) and a small photograph-like one read as djpeg reads them.
TEST(HostImageJpeg, AnArithmeticFrameSizeTheFileCannotBackIsRefused)
{
    RpcTest::TempFolder dir;
    if (!shell("cjpeg -version 2>&1 || true"))
        GTEST_SKIP() << "cjpeg is not installed";
    greyJpeg(dir); // writes in.pgm
    const std::string arithmetic = shell("cjpeg -grayscale -arithmetic " + dir.path() + "/in.pgm").value_or("");
    ASSERT_FALSE(arithmetic.empty());
    const std::size_t sof = arithmetic.find("\xFF\xC9");
    ASSERT_NE(sof, std::string::npos);
    writeBytes(dir.path() + "/small.jpg", arithmetic);
    EXPECT_EQ(readInChild(dir.path() + "/small.jpg", djpegGrey(dir.path() + "/small.jpg"), 60), 0);
    for (const int side : {32767, 23000}) {
        SCOPED_TRACE(side);
        std::string bytes = arithmetic.substr(0, sof + 10);
        bytes[sof + 5] = char(side >> 8);
        bytes[sof + 6] = char(side & 0xFF);
        bytes[sof + 7] = char(side >> 8);
        bytes[sof + 8] = char(side & 0xFF);
        // The rest of the frame header, a scan header and a few bytes of data: 123 bytes in all.
        bytes += arithmetic.substr(sof + 10, arithmetic.find("\xFF\xDA") - sof - 10);
        const std::size_t sos = arithmetic.find("\xFF\xDA");
        bytes += arithmetic.substr(sos, 10);
        bytes.resize(121, '\0');
        bytes += "\xFF\xD9";
        ASSERT_EQ(bytes.size(), 123u);
        const std::string path = dir.path() + "/huge.jpg";
        writeBytes(path, bytes);
        std::string error;
        EXPECT_EQ(readInChild(path, std::string(), 60, &error), 2);
        EXPECT_EQ(error, "the JPEG file is too short for the image size its header gives");
        // Segments that hold no pixel data do not back the frame: the same file after 5 KB of
        // empty comments, or of application segments, is refused the same.
        for (const std::string& segment : {std::string("\xFF\xFE\x00\x02", 4), std::string("\xFF\xE2\x00\x08FPXR\0\0", 10)}) {
            std::string padded = bytes.substr(0, 2);
            while (padded.size() < 5200)
                padded += segment;
            padded += bytes.substr(2);
            writeBytes(path, padded);
            error.clear();
            EXPECT_EQ(readInChild(path, std::string(), 60, &error), 2) << padded.size();
            EXPECT_EQ(error, "the JPEG file is too short for the image size its header gives");
        }
    }
    std::string pgm = "P5\n4000 4000\n255\n";
    pgm.append(std::size_t(4000) * 4000, char(128));
    writeBytes(dir.path() + "/flat.pgm", pgm);
    for (const char* options : {"-arithmetic", "-arithmetic -progressive"}) {
        SCOPED_TRACE(options);
        const std::string flat =
            shell(std::string("cjpeg -grayscale ") + options + " " + dir.path() + "/flat.pgm").value_or("");
        ASSERT_FALSE(flat.empty());
        EXPECT_LT(flat.size(), 250u);
        const std::string path = dir.path() + "/flat.jpg";
        writeBytes(path, flat);
        std::string error;
        EXPECT_NE(readInChild(path, std::string(), 60, &error), 2) << error;
        EXPECT_EQ(error, "");
    }
}

// Memory that runs out while an image is read or written ends the call with a message, never an
// abort, and the write leaves neither the target nor a temporary file: a Deflate TIFF of
// 16384 x 16384 grey read with less room than its rows take; a 16-bit image written as TIFF
// (whose samples are turned into the file's range in a copy) with less room than the copy.
TEST(HostImageMemory, AllocationFailuresEndWithAMessage)
{
    RpcTest::TempFolder dir;
    const std::string tiff = dir.path() + "/large.tif";
    {
        TIFF* tif = TIFFOpen(tiff.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        const int side = 16384;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 256);
        std::vector<std::uint8_t> row(side, 9);
        for (int y = 0; y < side; ++y)
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
        TIFFClose(tif);
    }
    std::string error;
    const int read = inChildWithMemory(std::size_t(96) << 20, [&](std::string& why) {
        HostImage image;
        return Nemro::HostApp::readImage(tiff, image, why);
    }, &error);
    EXPECT_EQ(read, 2);
    EXPECT_EQ(error, "not enough memory to read the image");

    const std::string folder = dir.path() + "/out";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const int written = inChildWithMemory(std::size_t(160) << 20, [&](std::string& why) {
        HostImage image;
        image.model = ColorModel::RGB;
        image.bits = 16;
        image.width = 6000;
        image.height = 4000;
        image.data.assign(std::size_t(image.rowBytes()) * std::size_t(image.height), 0x40);
        Nemro::HostApp::WriteOptions options;
        options.unnamedTemporary = false;
        return Nemro::HostApp::writeImage(folder + "/out.tif", image, why, options);
    }, &error);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(error, "cannot write the image: not enough memory");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>());
}

// A PNG chunk whose length runs past the end of the file is refused by the host's own pass
// before a reader allocates what the length says (a 1.9 GB tEXt in a file of a few hundred
// bytes); chunks inside the file read as libpng reads them.
TEST(HostImagePng, AChunkLongerThanTheFileIsRefusedBeforeItIsRead)
{
    RpcTest::TempFolder dir;
    const std::string script = R"(
import struct, sys, zlib
def chunk(t, d, length=None):
    n = len(d) if length is None else length
    return struct.pack(">I", n) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
out, claimed = sys.argv[1], int(sys.argv[2])
w, h = 6, 4
rows = b"".join(b"\0" + bytes((x * 30 + y * 11) % 256 for x in range(w)) for y in range(h))
body = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
text = b"Comment\0" + b"x" * 200
body += chunk(b"tEXt", text, claimed if claimed else None)
body += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(out, "wb").write(b"\x89PNG\r\n\x1a\n" + body)
)";
    writeBytes(dir.path() + "/make.py", script);
    const std::string path = dir.path() + "/in.png";
    ASSERT_TRUE(shell("python3 " + dir.path() + "/make.py " + path + " 0"));
    std::string error;
    EXPECT_EQ(inChildWithMemory(std::size_t(512) << 20, [&](std::string& why) {
                  HostImage image;
                  return Nemro::HostApp::readImage(path, image, why) && image.width == 6 && image.height == 4 &&
                         image.sample(5, 3, 0) == (5 * 30 + 3 * 11) % 256;
              }, &error),
              0)
        << error;
    for (const char* claimed : {"1900000000", "4294967295", "260"}) {
        SCOPED_TRACE(claimed);
        ASSERT_TRUE(shell("python3 " + dir.path() + "/make.py " + path + " " + claimed));
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        EXPECT_LT(int(file.tellg()), 400);
        const int result = inChildWithMemory(std::size_t(512) << 20, [&](std::string& why) {
            HostImage image;
            return Nemro::HostApp::readImage(path, image, why);
        }, &error);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(error, "the PNG file is damaged (a chunk runs past the end of the file)");
    }
    // A header whose rows the file's deflate data cannot hold is refused before the toolkit makes
    // the image (20000 x 20000 RGBA in a few hundred bytes); a flat 4000 x 4000 grey image of
    // ImageMagick's, as dense as deflate makes them, is read.
    writeBytes(dir.path() + "/huge.py", R"(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
body = chunk(b"IHDR", struct.pack(">IIBBBBB", 20000, 20000, 8, 6, 0, 0, 0))
if len(sys.argv) > 2:  # padded by a text chunk of that many bytes, which backs no row
    body += chunk(b"tEXt", b"Comment\0" + b"x" * int(sys.argv[2]))
body += chunk(b"IDAT", zlib.compress(b"\0" * 80001 * 64)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + body)
)");
    // Neither are the rows backed by chunks other than the image data: the same header after a
    // 2 MB text chunk is refused the same.
    for (const char* padding : {"", " 2000000"}) {
        SCOPED_TRACE(padding);
        ASSERT_TRUE(shell("python3 " + dir.path() + "/huge.py " + path + padding));
        EXPECT_EQ(inChildWithMemory(std::size_t(512) << 20, [&](std::string& why) {
                      HostImage image;
                      return Nemro::HostApp::readImage(path, image, why);
                  }, &error),
                  2);
        EXPECT_EQ(error, "the PNG file is too short for the image size its header gives");
    }
    const std::string flat = dir.path() + "/flat.png";
    ASSERT_TRUE(shell("convert -size 4000x4000 xc:gray50 -depth 8 -define png:compression-level=9 " + flat));
    EXPECT_EQ(inChildWithMemory(std::size_t(512) << 20, [&](std::string& why) {
                  HostImage image;
                  return Nemro::HostApp::readImage(flat, image, why) && image.width == 4000;
              }, &error),
              0)
        << error;
}

namespace {

// Messages of the toolkit while a call runs.
std::vector<std::string> toolkitMessages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    toolkitMessages.push_back(text.toStdString());
}

} // namespace

// An ICC profile's segments are taken apart from the file's other APP2 segments: behind 600
// others (which the host keeps only 512 of) the profile still arrives, byte for byte as
// exiftool reads it; a LUT profile, which the toolkit cannot turn into a colour space, arrives
// from JPEG and PNG without a word of the toolkit; a profile whose segments do not come together
// is left out with a warning.
TEST(HostImageJpeg, IccProfilesArriveWhateverTheOtherSegments)
{
    RpcTest::TempFolder dir;
    if (!shell("exiftool -ver"))
        GTEST_SKIP() << "exiftool is not installed";
    const std::string jpeg = greyJpeg(dir);
    ASSERT_FALSE(jpeg.empty());
    // An RGB JPEG (cjpeg) with the LUT profile embedded by exiftool.
    std::string ppm = "P6\n9 7\n255\n";
    for (int i = 0; i < 9 * 7 * 3; ++i)
        ppm += char(i * 5 % 256);
    writeBytes(dir.path() + "/in.ppm", ppm);
    const std::vector<std::uint8_t> lut = lutProfile();
    writeBytes(dir.path() + "/lut.icc", std::string(lut.begin(), lut.end()));
    const std::string rgb = dir.path() + "/rgb.jpg";
    ASSERT_TRUE(shell("cjpeg " + dir.path() + "/in.ppm > " + rgb));
    ASSERT_TRUE(shell("exiftool -q -overwrite_original '-ICC_Profile<=" + dir.path() + "/lut.icc' " + rgb));
    const std::string embedded = shell("exiftool -b -ICC_Profile " + rgb).value_or("");
    ASSERT_EQ(embedded, std::string(lut.begin(), lut.end()));
    std::string bytes;
    {
        std::ifstream f(rgb, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const std::size_t icc = bytes.find("ICC_PROFILE");
    ASSERT_NE(icc, std::string::npos);
    std::string others;
    for (int i = 0; i < 600; ++i)
        others += std::string("\xFF\xE2\x00\x08" "FPXR\0\0", 10);
    const std::string behind = bytes.substr(0, icc - 4) + others + bytes.substr(icc - 4);
    // The profile's only segment numbered 2 of 2: no profile.
    std::string broken = bytes;
    broken[icc + 12] = 2;
    broken[icc + 13] = 2;
    const struct {
        const char* name;
        std::string content;
        bool profile;
    } cases[] = {{"plain.jpg", bytes, true}, {"behind.jpg", behind, true}, {"broken.jpg", broken, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/" + c.name;
        writeBytes(path, c.content);
        toolkitMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        HostImage image;
        std::string error;
        std::vector<std::string> warnings;
        const bool read = Nemro::HostApp::readImage(path, image, error, &warnings);
        qInstallMessageHandler(previous);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(image.width, 9);
        EXPECT_EQ(toolkitMessages, std::vector<std::string>());
        if (c.profile) {
            EXPECT_EQ(image.iccProfile, lut);
            EXPECT_EQ(warnings, std::vector<std::string>());
        } else {
            EXPECT_TRUE(image.iccProfile.empty());
            EXPECT_EQ(warnings, std::vector<std::string>{
                                    "the colour profile's segments do not make one profile; it was left out"});
        }
    }
    // The same profile in a PNG's iCCP chunk (ImageMagick writes it).
    const std::string png = dir.path() + "/lut.png";
    ASSERT_TRUE(shell("convert " + dir.path() + "/in.ppm -profile " + dir.path() + "/lut.icc " + png));
    toolkitMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    HostImage image;
    std::string error;
    const bool read = Nemro::HostApp::readImage(png, image, error);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(image.iccProfile, lut);
    EXPECT_EQ(toolkitMessages, std::vector<std::string>());
}

// An output that is a FIFO or a character device is written through, never replaced by a file:
// the FIFO's reader gets the bytes a regular output gets, the null device takes the file, the
// full one fails the write with the system's reason; a folder is refused. No temporary file is
// left anywhere.
TEST(HostImageOutput, OutputsThatAreNoRegularFileKeepTheirKind)
{
    RpcTest::TempFolder dir;
    const HostImage image = randomImage(ColorModel::RGB, 8, false, 65, 63, 9);
    auto write = [&](const std::string& path, std::string& error) {
        Nemro::HostApp::WriteOptions options;
        options.unnamedTemporary = false;
        return Nemro::HostApp::writeImage(path, image, error, options);
    };
    auto kindOf = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & S_IFMT) : 0u;
    };
    std::string error;
    const std::string regular = dir.path() + "/regular.png";
    ASSERT_TRUE(write(regular, error)) << error;
    std::string expected;
    {
        std::ifstream f(regular, std::ios::binary);
        expected.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const std::string fifo = dir.path() + "/fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream f(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    });
    const bool toFifo = write(fifo, error);
    reader.join();
    EXPECT_TRUE(toFifo) << error;
    EXPECT_EQ(received, expected);
    EXPECT_EQ(kindOf(fifo), unsigned(S_IFIFO));
    const std::string null = dir.path() + "/null.png", full = dir.path() + "/full.png";
    if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
        ::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
        EXPECT_TRUE(write(null, error)) << error;
        EXPECT_EQ(kindOf(null), unsigned(S_IFCHR));
        EXPECT_FALSE(write(full, error));
        EXPECT_EQ(error, "cannot write the image: writing the file: No space left on device");
        EXPECT_EQ(kindOf(full), unsigned(S_IFCHR));
    }
    const std::string folder = dir.path() + "/folder.png";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(write(folder, error));
    EXPECT_EQ(error, "cannot write the image: the target is neither a regular file, a character device nor a FIFO");
    for (const std::string& name : namesIn(dir.path()))
        EXPECT_NE(name[0], '.') << name;
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& name : namesIn(tmp && *tmp ? tmp : "/tmp"))
        EXPECT_EQ(name.find("png.quorvane-"), std::string::npos) << name;
}
