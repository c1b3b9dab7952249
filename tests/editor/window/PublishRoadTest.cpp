// The real road with the share button: quorvane-host loads the plug-in, which starts Quorvane;
// under Xvfb xdotool presses the share button, picks Dropbox, signs in on the sign-in page of a
// stand-in service on loopback (tests/editor/window/fake-dropbox.py, the endpoints pointed at it
// through the publish settings), presses Upload and closes the dialog, then presses Apply. The
// service receives the composite the editor shows (here the unchanged input) as the format the
// dialog chose for it: JPEG for an opaque image, PNG for one with transparency.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace PublishRoadLocal {

// A 200 x 150 RGBA image: a light solid band along the top (the driver finds the image by it),
// below it a ramp in red and green; `transparent` gives the ramp an alpha ramp down to 0.
HostImage publishSource(bool transparent)
{
    HostImage image;
    image.model = ColorModel::RGB;
    image.bits = 8;
    image.alpha = true;
    image.width = 200;
    image.height = 150;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            unsigned rgba[4] = {230, 230, 230, 255};
            if (y >= 60) {
                rgba[0] = unsigned(x);
                rgba[1] = unsigned(y);
                rgba[2] = 128;
                if (transparent) rgba[3] = unsigned(255 - (y - 60) * 255 / 89);
            }
            for (int p = 0; p < 4; ++p) image.setSample(x, y, p, rgba[p]);
        }
    return image;
}

struct PublishRun {
    int status = -1;
    std::string output;
    QString received; // the file the service received
};

PublishRun runPublish(Sandbox& box, const QString& in, const QString& out)
{
    EXPECT_TRUE(QDir().mkpath(box.file("road")));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 240 bash '" XVFB_EXEC "' bash '" PUBLISH_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        box.file("road").toStdString() + "' 230 230 230 > '" + log + "' 2>&1";
    PublishRun run;
    run.status = std::system(command.c_str());
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    const QStringList files = QDir(box.file("road/server")).entryList({"received-*"}, QDir::Files);
    if (files.size() == 1) run.received = box.file("road/server/") + files.front();
    return run;
}

} // namespace PublishRoadLocal

// An opaque image goes as JPEG: the received file is a JPEG that libjpeg (through Qt's reader)
// decodes to the image within the codec's loss (mean difference at most 1 level, none above 16
// on this smooth content), and Apply gives the input back unchanged.
TEST(PublishRoad, AnOpaqueImageArrivesAsTheJpegOfTheComposite)
{
    using namespace PublishRoadLocal;
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = publishSource(false);
    const QString in = box.file("in.png"), out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    const PublishRun run = runPublish(box, in, out);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("dialog closed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    ASSERT_FALSE(run.received.isEmpty()) << run.output;
    EXPECT_EQ(QFileInfo(run.received).fileName(), "received-Image.jpeg");
    std::ifstream raw(run.received.toStdString(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(raw), {}};
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF"));
    QImage received;
    ASSERT_TRUE(received.load(run.received, "JPEG"));
    ASSERT_EQ(received.width(), image.width);
    ASSERT_EQ(received.height(), image.height);
    received = received.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const QRgb c = received.pixel(x, y);
            const int got[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int p = 0; p < 3; ++p) {
                const int d = std::abs(got[p] - int(image.sample(x, y, p)));
                sum += d;
                worst = std::max(worst, d);
            }
        }
    const double mean = sum / (3.0 * image.width * image.height);
    std::printf("jpeg: mean difference %.3f, worst %d\n", mean, worst);
    EXPECT_LE(mean, 1.0);
    EXPECT_LE(worst, 16);

    HostImage result;
    ASSERT_TRUE(Nemro::HostApp::readImage(out.toStdString(), result, error)) << error;
    long changed = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 4; ++p) changed += result.sample(x, y, p) != image.sample(x, y, p);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

// An image with transparency goes as PNG: the received file decodes (libpng through Qt's reader)
// to the image sample for sample wherever a pixel is not fully transparent, and alpha 0 where it is.
TEST(PublishRoad, ATransparentImageArrivesAsThePngOfTheComposite)
{
    using namespace PublishRoadLocal;
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    const HostImage image = publishSource(true);
    const QString in = box.file("in.png"), out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    const PublishRun run = runPublish(box, in, out);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("result = 0"), std::string::npos) << run.output;
    ASSERT_FALSE(run.received.isEmpty()) << run.output;
    EXPECT_EQ(QFileInfo(run.received).fileName(), "received-Image.png");
    QImage received;
    ASSERT_TRUE(received.load(run.received, "PNG"));
    ASSERT_EQ(received.width(), image.width);
    ASSERT_EQ(received.height(), image.height);
    received = received.convertToFormat(QImage::Format_ARGB32);
    long differ = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const QRgb c = received.pixel(x, y);
            const unsigned got[4] = {unsigned(qRed(c)), unsigned(qGreen(c)), unsigned(qBlue(c)), unsigned(qAlpha(c))};
            if (image.sample(x, y, 3) == 0) {
                differ += got[3] != 0;
                continue;
            }
            for (int p = 0; p < 4; ++p) differ += got[p] != image.sample(x, y, p);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}
