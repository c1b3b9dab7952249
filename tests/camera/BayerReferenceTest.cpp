// The Bayer demosaic beside dcraw's and LibRaw's bilinear and AHD interpolation of the same mosaic,
// as a sanity bound (PSNR floors, not equality), and against the scene the mosaic was sampled from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::FileFormat::CameraSensor;

namespace BayerReferenceTestLocal {

// readPpm() and psnr() rely on this size, so every image compared here must have it.
constexpr int W = 160, H = 120;

// A colour scene with a sharp diagonal edge and fine horizontal bands, in counts of 16 bits.
double scene(int x, int y, int c)
{
    // The edge follows x = 1.3 * y + 10. At x = 10, y = 0 the logistic term is 0.5 and the cosine
    // factor 1, so the brightness factor is 0.6 + 0.4 * 0.5 = 0.8; red is 0.18125 * 0.8 = 0.145,
    // about 9503 counts.
    const double t = double(x) / W, s = double(y) / H;
    const double edge = 1.0 / (1.0 + std::exp(-(x - 1.3 * y - 10) / 0.8)) * (0.7 + 0.3 * std::cos(y / 2.5));
    const double base[3] = {0.15 + 0.5 * t, 0.2 + 0.4 * s + 0.1 * std::sin(x / 9.0), 0.25 + 0.3 * t * s};
    return 65535.0 * std::min(1.0, base[c] * (0.6 + 0.4 * edge));
}

bool tool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<double> readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Skips the single whitespace byte between the header and the binary samples.
    in.get();
    std::vector<double> out;
    // A missing file or any other format or size gives an empty vector, which the caller detects
    // by comparing sizes.
    if (magic != "P6" || w != W || h != H || max != 65535) return out;
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 6);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Samples are 16 bits with the high byte first: bytes 0x12 and 0x34 give 18 * 256 + 52 = 4660.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(bytes[i] * 256.0 + bytes[i + 1]);
    return out;
}

// Both images must hold W * H * 3 values in 16-bit counts. Four pixels on every side are skipped,
// so border handling does not count. An RMS error of about 207 counts gives 50 dB; identical
// images give infinity, which passes any floor.
double psnr(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    size_t n = 0;
    for (int y = 4; y < H - 4; ++y)
        for (int x = 4; x < W - 4; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * W + size_t(x)) * 3 + size_t(c);
                sum += (a[i] - b[i]) * (a[i] - b[i]);
                ++n;
            }
    return 10 * std::log10(65535.0 * 65535.0 / (sum / double(n)));
}


TEST(BayerReference, BesideDcrawAndLibRaw)
{
    if (!tool("dcraw") || !tool("dcraw_emu") || !tool("/usr/bin/python3")) GTEST_SKIP() << "dcraw, dcraw_emu or python3 missing";
    const std::string dir = testing::TempDir();
    std::vector<uint16_t> raw(size_t(W) * H);
    std::vector<double> truth(size_t(W) * H * 3);
    QByteArray pattern;
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string.
    for (int i = 0; i < 4; ++i) pattern.append("\x00\x01\x01\x02", 4);
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(W, H));
    std::vector<float> mosaic(size_t(W) * H * 3, 0.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            // The truth is rounded to whole counts, as the raw samples are.
            for (int k = 0; k < 3; ++k) truth[(size_t(y) * W + size_t(x)) * 3 + size_t(k)] = std::round(scene(x, y, k));
            raw[size_t(y) * W + size_t(x)] = uint16_t(std::lround(scene(x, y, c)));
            // Derived from the rounded raw value, so DeMosaic and the external tools start from
            // the same quantised samples.
            mosaic[(size_t(y) * W + size_t(x)) * 3 + size_t(c)] = float(raw[size_t(y) * W + size_t(x)] / 65535.0);
        }
    const PixelFormat rgb(ChannelSet{Red, Green, Blue}, -3);
    setData(plane, Detail::RectT<int>(0, 0, W, H), mosaic.data(), W * 12u, rgb);
    CameraSensor::DeMosaic(plane, pattern, nullptr);
    std::vector<float> developed(mosaic.size());
    getData(plane, Detail::RectT<int>(0, 0, W, H), developed.data(), W * 12u, rgb);
    std::vector<double> ours(developed.size());
    // Back to counts, the unit of the truth and of the PPM files.
    for (size_t i = 0; i < ours.size(); ++i) ours[i] = std::round(double(developed[i]) * 65535.0);

    {
        // The inner block closes the stream, so the file is complete before the script reads it.
        std::ofstream out(dir + "/bayer.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size() * 2));
    }
    const std::string dng = dir + "/bayer.dng";
    // CAMERA_TEST_MAKE_DNG has to be defined as a string literal, since it is joined to its
    // neighbours at compile time.
    ASSERT_EQ(std::system(("/usr/bin/python3 " CAMERA_TEST_MAKE_DNG " " + dir + "/bayer.raw " + std::to_string(W) +
                           " " + std::to_string(H) + " " + dng)
                              .c_str()),
              0);
    struct Peer {
        std::string name, command;
        double floor;
    };
    // Asks for linear 16-bit output without colour conversion and with equal channel multipliers,
    // so the numbers stay comparable with the raw counts.
    const std::string common = " -o 0 -4 -r 1 1 1 1 ";
    // The order matters: it must match files[] below, and the bilinear entries must sit at even
    // indexes for the p % 2 check.
    const std::vector<Peer> peers = {
        {"dcraw bilinear", "dcraw -q 0" + common + "-c " + dng + " > " + dir + "/dcraw0.ppm", 45},
        {"dcraw AHD", "dcraw -q 3" + common + "-c " + dng + " > " + dir + "/dcraw3.ppm", 50},
        {"LibRaw bilinear", "dcraw_emu -q 0" + common + "-Z " + dir + "/libraw0.ppm " + dng, 45},
        {"LibRaw AHD", "dcraw_emu -q 3" + common + "-Z " + dir + "/libraw3.ppm " + dng, 50},
    };
    const char* files[] = {"/dcraw0.ppm", "/dcraw3.ppm", "/libraw0.ppm", "/libraw3.ppm"};
    const double oursToTruth = psnr(ours, truth);
    for (size_t p = 0; p < peers.size(); ++p) {
        ASSERT_EQ(std::system(peers[p].command.c_str()), 0) << peers[p].command;
        const auto theirs = readPpm(dir + files[p]);
        // Also guards psnr(), which indexes both vectors without checking their length.
        ASSERT_EQ(theirs.size(), ours.size()) << peers[p].name;
        const double beside = psnr(ours, theirs);
        EXPECT_GT(beside, peers[p].floor) << peers[p].name;
        // Bilinear interpolation is the quality floor: the demosaic is closer to the scene.
        if (p % 2 == 0) {
            EXPECT_GT(oursToTruth, psnr(theirs, truth)) << peers[p].name;
        }
        std::printf("%s: beside %.1f dB, to the scene %.1f dB (ours %.1f dB)\n", peers[p].name.c_str(), beside,
                    psnr(theirs, truth), oursToTruth);
    }
}

}  // namespace BayerReferenceTestLocal
