// Bands handed to the plane on the helper thread give the plane that one transfer of the whole
// buffer gives, at sizes around the tile edges, with and without alpha, in every sample size.
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/PlaneBandWriter.h"

namespace PlaneBandWriterTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

std::vector<unsigned char> noise(size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    for (unsigned char& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<unsigned char>(seed >> 16);
    }
    return v;
}

std::vector<unsigned char> bytesOf(const DS::PixelPlane& plane, const DS::PixelFormat& format)
{
    const size_t row = size_t(plane.width()) * size_t(format.pixelSize());
    std::vector<unsigned char> out(row * size_t(plane.height()));
    DS::getData(plane, plane.bounds(), out.data(), unsigned(row), format);
    return out;
}

TEST(PlaneBandWriter, BandsGiveTheWholeTransfersPlane)
{
    struct Kind {
        DS::ColorSpace space;
        bool alpha;
        DS::ChannelType type;
    };
    const std::vector<Kind> kinds = {{DS::ColorSpaceRGB, false, DS::TypeUInt8},
                                     {DS::ColorSpaceRGB, true, DS::TypeUInt16},
                                     {DS::ColorSpaceGray, false, DS::TypeUInt8},
                                     {DS::ColorSpaceCMYK, true, DS::TypeFloat}};
    const std::vector<SizeT<int>> sizes = {{1, 1}, {63, 65}, {64, 64}, {65, 63}, {130, 200}, {1000, 700}};
    for (const Kind& k : kinds)
        for (const SizeT<int>& s : sizes)
            for (unsigned bandRows : {64u, 17u, 1u})
                for (bool threaded : {false, true}) {
                    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " bands of " +
                                 std::to_string(bandRows) + (threaded ? " threaded" : ""));
                    const DS::ChannelSet set = DS::ChannelSet::standardChannels(k.space, k.alpha);
                    const DS::PixelFormat format(set, k.type);
                    const size_t rowBytes = size_t(s.width) * size_t(format.pixelSize());
                    // Finite floats only: NaN patterns would not compare equal.
                    std::vector<unsigned char> image = noise(rowBytes * size_t(s.height), unsigned(s.width * 31 + bandRows));
                    if (k.type == DS::TypeFloat)
                        for (size_t i = 3; i < image.size(); i += 4) image[i] &= 0x3F;
                    DS::PixelPlane whole(set, k.type, s);
                    DS::setData(whole, whole.bounds(), image.data(), unsigned(rowBytes), format);

                    DS::PixelPlane banded(set, k.type, s);
                    {
                        FF::PlaneBandWriter writer(banded, format, rowBytes, bandRows, threaded);
                        for (int y = 0; y < s.height; y += int(bandRows)) {
                            const unsigned rows = std::min(bandRows, unsigned(s.height - y));
                            std::memcpy(writer.band(), image.data() + size_t(y) * rowBytes, rowBytes * rows);
                            writer.write(y, rows);
                        }
                        writer.finish();
                    }
                    EXPECT_EQ(bytesOf(banded, format), image);
                    EXPECT_EQ(bytesOf(banded, format), bytesOf(whole, format));
                }
}

// A loader that fails halfway leaves through the writer's destructor while a band may still be
// going into the plane: nothing is written after it, and the helper ends with the writer.
TEST(PlaneBandWriter, ALoaderThatThrowsUnwindsSafely)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false);
    const DS::PixelFormat format(set, DS::TypeUInt8);
    const SizeT<int> size(900, 640);
    const size_t rowBytes = size_t(size.width) * 3;
    for (int failAt : {0, 1, 5, 9}) {
        DS::PixelPlane plane(set, DS::TypeUInt8, size);
        try {
            FF::PlaneBandWriter writer(plane, format, rowBytes, 64, true);
            for (int band = 0; band < 10; ++band) {
                if (band == failAt) throw std::runtime_error("decoder failed");
                std::memset(writer.band(), band + 1, rowBytes * 64);
                writer.write(band * 64, 64);
            }
            writer.finish();
            FAIL() << "no failure";
        } catch (const std::runtime_error&) {
        }
        // A band handed over before the failure may or may not have been written; none after it.
        const std::vector<unsigned char> bytes = bytesOf(plane, format);
        for (int band = 0; band < 10; ++band) {
            const int v = bytes[size_t(band) * 64 * rowBytes + 5];
            if (band < failAt) EXPECT_TRUE(v == 0 || v == band + 1) << failAt << " " << band;
            else EXPECT_EQ(v, 0) << failAt << " " << band;
        }
    }
}

// A store of its own, held up now and then as a loaded machine holds up the helper: every band
// reaches it once, in order, with the bytes the loader put in it (no buffer is refilled while its
// band waits in the ring), and a failing store stops the bands after it and reaches the loader.
TEST(PlaneBandWriter, AnOwnStoreGetsEveryBandInOrderFromTheRing)
{
    for (size_t bandBytes : {size_t(1000), size_t(3) << 20, size_t(9) << 20}) {
        for (int failAt : {-1, 0, 7}) {
            SCOPED_TRACE(std::to_string(bandBytes) + " bytes, failing at " + std::to_string(failAt));
            std::vector<int> seen;
            bool intact = true;
            bool threw = false;
            try {
                FF::PlaneBandWriter writer(
                    bandBytes, true, [&](const unsigned char* band, int y, unsigned rows) {
                        if (y % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        intact = intact && rows == unsigned(y + 1) && band[0] == (unsigned char)(y) &&
                                 band[bandBytes - 1] == (unsigned char)(y * 7);
                        seen.push_back(y);
                        if (y == failAt) throw std::runtime_error("store failed");
                    });
                for (int y = 0; y < 20; ++y) {
                    std::memset(writer.band(), y, bandBytes);
                    writer.band()[bandBytes - 1] = (unsigned char)(y * 7);
                    writer.write(y, unsigned(y + 1));
                }
                writer.finish();
            } catch (const std::runtime_error&) {
                threw = true;
            }
            EXPECT_TRUE(intact);
            EXPECT_EQ(threw, failAt >= 0);
            const int count = failAt >= 0 ? failAt + 1 : 20;
            ASSERT_EQ(int(seen.size()), count);
            for (int i = 0; i < count; ++i) EXPECT_EQ(seen[size_t(i)], i);
        }
    }
    // Up to four buffers within 8 MiB, never fewer than two.
    EXPECT_EQ(FF::PlaneBandWriter::ringSize(1000), 4);
    EXPECT_EQ(FF::PlaneBandWriter::ringSize(size_t(3) << 20), 2);
    EXPECT_EQ(FF::PlaneBandWriter::ringSize(size_t(64) << 20), 2);
}

TEST(PlaneBandWriter, OnlyLargeLoadsOfTwoBandsOrMoreTakeTheHelper)
{
    EXPECT_FALSE(FF::PlaneBandWriter::worthThreading(64 * 1000, 64 * 1000));
    EXPECT_FALSE(FF::PlaneBandWriter::worthThreading(4 << 20, 4 << 20));
    EXPECT_FALSE(FF::PlaneBandWriter::worthThreading((1 << 20) - 1, 1000));
    EXPECT_TRUE(FF::PlaneBandWriter::worthThreading(1 << 20, 1000));
}

}  // namespace PlaneBandWriterTestLocal
