// The real road with the selection tools: quorvane-host loads the plug-in, which starts Quorvane;
// under Xvfb xdotool chooses the selection tool with its hot key, drags a rectangle over the
// image, clears the selected pixels with Delete and presses Apply. The host's image comes back
// with exactly one rectangle made transparent and every other sample as it was. On an image
// without transparency (the layer's transparent pixels locked) the window shows the selection's
// marching ants, Delete says why it clears nothing, and neither Delete nor a move of the layer
// changes what the window shows or what Apply gives back.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

std::string driverScript()
{
    std::string path = XVFB_DRIVER;
    return path.substr(0, path.rfind('/') + 1) + "xvfb-select-clear.sh";
}

} // namespace

TEST(SelectionRoad, ADraggedRectangleClearedWithDeleteComesBackTransparent)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    HostImage input;
    input.model = ColorModel::RGB;
    input.bits = 8;
    input.alpha = true;
    input.width = 400;
    input.height = 300;
    input.data.assign(static_cast<std::size_t>(input.rowBytes() * input.height), 0);
    std::mt19937 rng(5);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            for (int p = 0; p < 3; ++p)
                input.setSample(x, y, p, rng() % 256);
            input.setSample(x, y, 3, 255);
        }
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;

    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, driverScript(), in, out, WindowRoad::quoted(box.file("window.png")), 0);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("result = 0"), std::string::npos) << output;

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    ASSERT_EQ(result.planes(), 4);
    // The cleared pixels: their bounding box must be filled completely, and nothing else changed.
    int left = input.width, top = input.height, right = -1, bottom = -1;
    long cleared = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            if (result.sample(x, y, 3) != 255) {
                ASSERT_EQ(result.sample(x, y, 3), 0u) << x << "," << y;
                ++cleared;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(cleared, 0) << output;
    EXPECT_GE(right - left + 1, 20);
    EXPECT_GE(bottom - top + 1, 20);
    EXPECT_EQ(cleared, long(right - left + 1) * (bottom - top + 1)) << "one filled rectangle";
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            if (x >= left && x <= right && y >= top && y <= bottom)
                continue;
            for (int p = 0; p < 4; ++p)
                changed += result.sample(x, y, p) != input.sample(x, y, p);
        }
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

namespace {

bool isAnt(QRgb p)
{
    p &= 0xFFFFFFu;
    return p == 0xFFFFFFu || p == 0u;
}

} // namespace

TEST(SelectionRoad, TheOutlineShowsAndLockedTransparencyKeepsWindowAndOutputAlike)
{
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const unsigned colour[3] = {40, 90, 160};
    const HostImage input = WindowRoad::plainImage(400, 300, false, colour[0], colour[1], colour[2]);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), input, error)) << error;
    ASSERT_TRUE(QDir().mkpath(box.file("shots")));
    const WindowRoad::DriverRun run = WindowRoad::runDriver(box, SELECT_OUTLINE_DRIVER, in, out, WindowRoad::quoted(box.file("shots")) + " 40 90 160", 240);
    const std::string& output = run.output;
    ASSERT_TRUE(run.succeeded()) << output;
    ASSERT_NE(output.find("outline shown"), std::string::npos) << output;
    EXPECT_NE(output.find("message answered: Clear"), std::string::npos) << output;
    EXPECT_NE(output.find("result = 0"), std::string::npos) << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("image block (\\d+) (\\d+) (\\d+) (\\d+)"))) << output;
    const int bx = std::stoi(m[1]), by = std::stoi(m[2]), bw = std::stoi(m[3]), bh = std::stoi(m[4]);

    const QImage start(box.file("shots/start.png")), selected(box.file("shots/selected.png")),
        deleted(box.file("shots/deleted.png")), moved(box.file("shots/moved.png"));
    ASSERT_FALSE(start.isNull() || selected.isNull() || deleted.isNull() || moved.isNull()) << output;
    const QRgb image = qRgb(int(colour[0]), int(colour[1]), int(colour[2])) & 0xFFFFFFu;
    // The outline: the pixels of the image that changed are ants only, and they frame a
    // rectangle whose inside still shows the image.
    int left = bx + bw, top = by + bh, right = -1, bottom = -1;
    long ants = 0, other = 0;
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x) {
            if ((selected.pixel(x, y) & 0xFFFFFFu) == (start.pixel(x, y) & 0xFFFFFFu))
                continue;
            if (!isAnt(selected.pixel(x, y))) {
                ++other;
                continue;
            }
            ++ants;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    EXPECT_EQ(other, 0);
    ASSERT_GE(right - left, 20) << ants;
    ASSERT_GE(bottom - top, 20) << ants;
    EXPECT_GE(ants, long(right - left + bottom - top)) << "ants along the edges";
    EXPECT_EQ(selected.pixel((left + right) / 2, (top + bottom) / 2) & 0xFFFFFFu, image);
    // Delete on the locked layer and the move of it leave the image in the window: only the
    // image's colour and the ants are there, no transparent hole or strip.
    // (A margin at the image's border leaves room for the move tool's own frame.)
    for (const QImage* shot : {&deleted, &moved}) {
        long wrong = 0;
        for (int y = by + 12; y < by + bh - 12; ++y)
            for (int x = bx + 12; x < bx + bw - 12; ++x)
                wrong += (shot->pixel(x, y) & 0xFFFFFFu) != image && !isAnt(shot->pixel(x, y));
        EXPECT_EQ(wrong, 0) << (shot == &deleted ? "after Delete" : "after the move");
    }
    EXPECT_EQ(deleted.pixel((left + right) / 2, (top + bottom) / 2) & 0xFFFFFFu, image);
    // And what the window shows is what Apply gives back: the image as it was.
    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    ASSERT_EQ(result.width, input.width);
    ASSERT_EQ(result.height, input.height);
    ASSERT_EQ(result.planes(), 3);
    long changed = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int p = 0; p < 3; ++p)
                changed += result.sample(x, y, p) != input.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
