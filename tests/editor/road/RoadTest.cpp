// The whole road with every walk of the test editor: quorvane-host reads a file, the real plug-in
// starts the test editor, which moves the pixels through the emulated advanceState (or the host
// exchange) and back; every sample of every plane of the written file is checked.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// GCC names its sanitizers with macros, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROAD_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ROAD_UNDER_SANITIZER 1
#endif
#endif
#ifndef ROAD_UNDER_SANITIZER
#define ROAD_UNDER_SANITIZER 0
#endif

namespace {

enum class Model { Gray, RGB, CMYK };

struct Mode {
    const char* name;
    Model model;
    bool alpha;
    int bits;
    int colors() const { return model == Model::Gray ? 1 : model == Model::RGB ? 3 : 4; }
    int planes() const { return colors() + (alpha ? 1 : 0); }
};

// Samples as a file holds them: interleaved, 8 or 16 bits.
struct Image {
    int width = 0, height = 0, planes = 0, bits = 8;
    std::vector<std::uint16_t> samples;
    std::uint16_t& at(int x, int y, int p) { return samples[(std::size_t(y) * width + x) * planes + p]; }
};

Image randomImage(const Mode& m, int w, int h, std::uint32_t seed)
{
    Image im;
    im.width = w, im.height = h, im.planes = m.planes(), im.bits = m.bits;
    std::mt19937 rng(seed);
    im.samples.resize(std::size_t(w) * h * im.planes);
    for (auto& s : im.samples)
        s = static_cast<std::uint16_t>(m.bits == 8 ? rng() % 256 : rng() % 65536);
    return im;
}

// The host keeps 16-bit samples in 0..32768; these are its file conversions.
unsigned toHost16(unsigned v)
{
    return static_cast<unsigned>((std::uint64_t(v) * 32768 + 32767) / 65535);
}
unsigned fromHost16(unsigned v)
{
    return static_cast<unsigned>((std::uint64_t(std::min(v, 32768u)) * 65535 + 16384) / 32768);
}

// What a colour sample becomes: inverted in the host's range, or unchanged there.
unsigned expectedSample(unsigned v, int bits, bool invert)
{
    if (bits == 8)
        return invert ? 255 - v : v;
    // The host's range holds half the 16-bit values: a sample that comes back as it was read is
    // written as stored, a changed one as the host's value in the file's range.
    const unsigned h = toHost16(v);
    const unsigned back = invert ? 32768 - h : h;
    return back == h ? v : fromHost16(back);
}

bool writeTiff(const std::string& path, const Mode& m, const Image& im)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(im.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(im.height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(im.planes));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(im.bits));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 m.model == Model::Gray ? PHOTOMETRIC_MINISBLACK
                 : m.model == Model::RGB ? PHOTOMETRIC_RGB
                                         : PHOTOMETRIC_SEPARATED);
    if (m.alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(im.height));
    std::vector<unsigned char> row(std::size_t(im.width) * im.planes * (im.bits / 8));
    bool ok = true;
    for (int y = 0; ok && y < im.height; ++y) {
        for (std::size_t i = 0; i < std::size_t(im.width) * im.planes; ++i) {
            const std::uint16_t s = im.samples[std::size_t(y) * im.width * im.planes + i];
            if (im.bits == 8)
                row[i] = static_cast<unsigned char>(s);
            else
                std::memcpy(&row[2 * i], &s, 2);
        }
        ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

// Reads a TIFF back with its layout; false when it cannot be read.
bool readTiff(const std::string& path, Image& im, uint16_t& photometric)
{
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t)
        return false;
    uint32_t w = 0, h = 0;
    uint16_t spp = 1, bps = 8;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    im.width = int(w), im.height = int(h), im.planes = spp, im.bits = bps;
    im.samples.assign(std::size_t(w) * h * spp, 0);
    std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize64(t)));
    bool ok = (bps == 8 || bps == 16) && row.size() == std::size_t(w) * spp * (bps / 8);
    for (uint32_t y = 0; ok && y < h; ++y) {
        ok = TIFFReadScanline(t, row.data(), y, 0) == 1;
        for (std::size_t i = 0; ok && i < std::size_t(w) * spp; ++i) {
            std::uint16_t s = row[i];
            if (bps == 16)
                std::memcpy(&s, &row[2 * i], 2);
            im.samples[std::size_t(y) * w * spp + i] = s;
        }
    }
    TIFFClose(t);
    return ok;
}

// A minimal PNG encoder (filter 0, one IDAT), so that every colour type can be sent.
bool writePng(const std::string& path, const Mode& m, const Image& im)
{
    const int colorType = m.model == Model::Gray ? (m.alpha ? 4 : 0) : (m.alpha ? 6 : 2);
    const int bytes = im.bits / 8;
    std::vector<unsigned char> raw;
    for (int y = 0; y < im.height; ++y) {
        raw.push_back(0);
        for (std::size_t i = 0; i < std::size_t(im.width) * im.planes; ++i) {
            const std::uint16_t s = im.samples[std::size_t(y) * im.width * im.planes + i];
            if (bytes == 2)
                raw.push_back(static_cast<unsigned char>(s >> 8));
            raw.push_back(static_cast<unsigned char>(s));
        }
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(size);
    if (compress(packed.data(), &size, raw.data(), uLong(raw.size())) != Z_OK)
        return false;
    packed.resize(size);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 255));
    };
    auto chunk = [&](const char* type, const std::string& data) {
        be32(out, std::uint32_t(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string ihdr;
    be32(ihdr, std::uint32_t(im.width));
    be32(ihdr, std::uint32_t(im.height));
    ihdr += std::string{char(im.bits), char(colorType), 0, 0, 0};
    chunk("IHDR", ihdr);
    chunk("IDAT", std::string(packed.begin(), packed.end()));
    chunk("IEND", std::string());
    std::ofstream f(path, std::ios::binary);
    f << out;
    return bool(f);
}

// Bit depth and colour type from a PNG's header; -1 when it is no PNG.
std::pair<int, int> pngLayout(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::string head(26, '\0');
    if (!f.read(head.data(), 26) || head.compare(1, 3, "PNG") != 0 || head.compare(12, 4, "IHDR") != 0)
        return {-1, -1};
    return {static_cast<unsigned char>(head[24]), static_cast<unsigned char>(head[25])};
}

struct Road {
    std::string dir;
    Road()
    {
        char pattern[] = "/tmp/nemro-road-XXXXXX";
        if (::mkdtemp(pattern))
            dir = pattern;
    }
    ~Road()
    {
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Runs quorvane-host with the test editor; returns the exit status and keeps its output.
    int run(const std::string& walk, bool invert, const std::string& in, const std::string& out,
            const std::string& log, bool channelPorts = false) const
    {
        // The channel's files go to this test's own runtime folder, away from other programs.
        const std::string command = "env QT_QPA_PLATFORM=offscreen NEMRO_NO_DIALOGS=1 XDG_RUNTIME_DIR='" + dir +
                                    "' XDG_DATA_HOME='" + dir + "/data' QUORVANE_EDITOR='" QUORVANE_TEST_EDITOR "' QUORVANE_TEST_FILTER=" +
                                    (invert ? "invert" : "identity") + " QUORVANE_TEST_WALK=" + walk + " '" +
                                    QUORVANE_HOST "' " + (channelPorts ? "--channel-ports " : "") +
                                    "'" QUORVANE_PLUGIN "' '" + in + "' '" + out + "' > '" + log +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
};

std::string readText(const std::string& path)
{
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs jobs on a few threads; each returns an empty string or the description of its failure.
template <typename Job>
std::vector<std::string> runAll(int count, Job job)
{
    std::vector<std::string> failures;
    std::mutex lock;
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                std::string failure = job(i);
                if (!failure.empty()) {
                    std::lock_guard<std::mutex> g(lock);
                    failures.push_back(std::move(failure));
                }
            }
        });
    for (auto& t : threads)
        t.join();
    return failures;
}

const Mode Modes[] = {
    {"gray8", Model::Gray, false, 8},    {"grayalpha8", Model::Gray, true, 8},  {"rgb8", Model::RGB, false, 8},
    {"rgba8", Model::RGB, true, 8},      {"cmyk8", Model::CMYK, false, 8},      {"gray16", Model::Gray, false, 16},
    {"grayalpha16", Model::Gray, true, 16}, {"rgb16", Model::RGB, false, 16}, {"rgba16", Model::RGB, true, 16},
    {"cmyk16", Model::CMYK, false, 16},  {"cmyka8", Model::CMYK, true, 8}, {"cmyka16", Model::CMYK, true, 16},
};

const char* const Walks[] = {"exchange", "whole", "tiles-planes-inner", "tiles-planes-outer"};

struct Size {
    int w, h;
    bool ports;
};
// Both sides of the 64-pixel tile and of two tiles in each dimension, one long thin image and
// one of several tiles both ways; the plug-in reaches the host through advanceState for all of
// them, and through the channel ports for the sizes marked.
const Size Sizes[] = {{1, 1, true},     {63, 129, false}, {64, 64, true},  {65, 127, true},
                      {127, 65, false},  {128, 63, false}, {129, 128, true}, {64, 65, false},
                      {65, 1, false},    {1, 64, false},   {700, 3, true},   {200, 150, true}};

TEST(Road, EveryModeSizeAndWalkReturnsEverySampleOfEveryPlane)
{
    Road road;
    ASSERT_FALSE(road.dir.empty());
    struct Case {
        Mode mode;
        Size size;
        const char* walk;
        bool invert;
        bool ports;
    };
    std::vector<Case> cases;
    for (const Mode& m : Modes)
        for (const Size& s : Sizes)
            for (const char* w : Walks) {
                for (bool invert : {true, false})
                    cases.push_back({m, s, w, invert, false});
                if (s.ports)
                    cases.push_back({m, s, w, true, true});
            }
#if ROAD_UNDER_SANITIZER
    // Under a sanitizer every road run starts two instrumented processes (the host and the
    // editor), about 0.5 CPU-s each: the optimised suite runs the whole table, this one a cover of
    // it. Every mode meets every size once, each with one walk and one form, rotated so that every
    // mode and every size also meets every walk and every form.
    std::vector<Case> cover;
    for (std::size_t mi = 0; mi < std::size(Modes); ++mi)
        for (std::size_t si = 0; si < std::size(Sizes); ++si) {
            const Size& s = Sizes[si];
            const char* walk = Walks[(mi + si) % std::size(Walks)];
            const std::size_t form = (mi + si / std::size(Walks)) % (s.ports ? 3 : 2);
            cover.push_back({Modes[mi], s, walk, form != 1, form == 2});
        }
    cases = std::move(cover);
#endif

    const auto failures = runAll(int(cases.size()), [&](int i) -> std::string {
        const Case& c = cases[std::size_t(i)];
        std::ostringstream name;
        name << c.mode.name << " " << c.size.w << "x" << c.size.h << " " << c.walk
             << (c.invert ? " invert" : " identity") << (c.ports ? " channel ports" : "");
        const std::string base = road.dir + "/" + std::to_string(i);
        const Image input = randomImage(c.mode, c.size.w, c.size.h, std::uint32_t(1000 + i));
        if (!writeTiff(base + "-in.tif", c.mode, input))
            return name.str() + ": input not written";
        const int status = road.run(c.walk, c.invert, base + "-in.tif", base + "-out.tif", base + ".log", c.ports);
        if (status != 0)
            return name.str() + ": exit status " + std::to_string(status) + "\n" + readText(base + ".log");
        Image output;
        uint16_t photometric = 0;
        if (!readTiff(base + "-out.tif", output, photometric))
            return name.str() + ": output not readable";
        const uint16_t wanted = c.mode.model == Model::Gray  ? PHOTOMETRIC_MINISBLACK
                                : c.mode.model == Model::RGB ? PHOTOMETRIC_RGB
                                                             : PHOTOMETRIC_SEPARATED;
        if (output.width != input.width || output.height != input.height || output.planes != input.planes ||
            output.bits != input.bits || photometric != wanted)
            return name.str() + ": output layout differs";
        std::int64_t wrong[5] = {};
        Image in = input;
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                for (int p = 0; p < in.planes; ++p) {
                    const bool color = p < c.mode.colors();
                    const unsigned expected = color ? expectedSample(in.at(x, y, p), in.bits, c.invert)
                                                    : expectedSample(in.at(x, y, p), in.bits, false);
                    if (output.at(x, y, p) != expected)
                        ++wrong[p];
                }
        std::ostringstream report;
        for (int p = 0; p < in.planes; ++p)
            if (wrong[p])
                report << " plane " << p << ": " << wrong[p] << " of " << std::int64_t(in.width) * in.height
                       << " wrong;";
        std::remove((base + "-in.tif").c_str());
        std::remove((base + "-out.tif").c_str());
        return report.str().empty() ? std::string() : name.str() + ":" + report.str();
    });
    for (const auto& f : failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << cases.size() << " cases failed";
}

// A PNG comes back with the colour type and bit depth it went out with, every sample right.
TEST(Road, PngKeepsItsColourTypeAndDepth)
{
    Road road;
    ASSERT_FALSE(road.dir.empty());
    std::vector<Mode> modes;
    for (const Mode& m : Modes)
        if (m.model != Model::CMYK)
            modes.push_back(m);
    const auto failures = runAll(int(modes.size()), [&](int i) -> std::string {
        const Mode& m = modes[std::size_t(i)];
        const std::string base = road.dir + "/png" + std::to_string(i);
        const Image input = randomImage(m, 70, 66, std::uint32_t(77 + i));
        if (!writePng(base + "-in.png", m, input))
            return std::string(m.name) + ": input not written";
        const int status = road.run("exchange", true, base + "-in.png", base + "-out.png", base + ".log");
        if (status != 0)
            return std::string(m.name) + ": exit status " + std::to_string(status) + "\n" + readText(base + ".log");
        const auto in = pngLayout(base + "-in.png"), out = pngLayout(base + "-out.png");
        if (in != out)
            return std::string(m.name) + ": written with depth " + std::to_string(out.first) + " colour type " +
                   std::to_string(out.second) + ", read with " + std::to_string(in.first) + " and " +
                   std::to_string(in.second);
        const QImage result = QImage(QString::fromStdString(base + "-out.png")).convertToFormat(QImage::Format_RGBA64);
        if (result.width() != input.width || result.height() != input.height)
            return std::string(m.name) + ": size differs";
        Image src = input;
        std::int64_t wrong = 0;
        for (int y = 0; y < src.height; ++y) {
            const auto* line = reinterpret_cast<const quint16*>(result.constScanLine(y));
            for (int x = 0; x < src.width; ++x)
                for (int p = 0; p < src.planes; ++p) {
                    const int component = m.model == Model::Gray && p == 1 ? 3 : p;
                    unsigned got = line[4 * x + component];
                    if (m.bits == 8)
                        got /= 257;
                    const unsigned expected = expectedSample(src.at(x, y, p), m.bits, p < m.colors());
                    wrong += got != expected;
                }
        }
        return wrong ? std::string(m.name) + ": " + std::to_string(wrong) + " samples wrong" : std::string();
    });
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
