// The editor as the plug-in really starts it: the command-line host loads the plug-in, which
// launches the test editor program; the result image must carry exactly the expected pixels.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets a temporary folder of its own, which holds the images and also serves as the
// runtime and data folder of the started programs, so runs do not share files.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nemro-e2e-XXXXXX";
        // mkdtemp writes the final name into pattern, which therefore has to be a writable array.
        // A fatal failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs the host on input with the given editor; returns the host's exit status.
    int runHost(const std::string& editor, const std::string& filter, const std::string& input,
                const std::string& output)
    {
        // env sets the variables for this command and the processes it starts, not for the test
        // itself. The filter name is unquoted and must be a single shell word.
        const std::string command = "env QT_QPA_PLATFORM=offscreen NEMRO_NO_DIALOGS=1 XDG_RUNTIME_DIR='" + dir +
                                    "' XDG_DATA_HOME='" + dir + "/data' QUORVANE_EDITOR='" + editor + "' QUORVANE_TEST_FILTER=" + filter +
                                    " '" QUORVANE_HOST "' '" QUORVANE_PLUGIN "' '" + input + "' '" + output +
                                    "' > '" + dir + "/host.txt' 2>&1";
        const int status = std::system(command.c_str());
        // 1000 lies outside the exit codes 0 to 255, so an end by signal cannot pass for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }

    std::string dir;
};

// The fixed seed makes the image repeatable; the tests compare with the input itself and need no
// stored reference.
QImage randomImage(int w, int h, QImage::Format format, unsigned seed)
{
    QImage image(w, h, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
    return image;
}

TEST_F(EndToEnd, TestEditorInvertsEveryPixelOfTheHostImage)
{
    // Neither side is a multiple of 64, so the pixel plane's edge tiles are only partly covered.
    const QImage input = randomImage(150, 70, QImage::Format_RGB888, 9);
    const std::string in = dir + "/in.png", out = dir + "/out.png";
    ASSERT_TRUE(input.save(QString::fromStdString(in)));
    ASSERT_EQ(runHost(QUORVANE_TEST_EDITOR, "invert", in, out), 0);
    QImage result(QString::fromStdString(out));
    // A missing or unreadable output loads as a null image and fails here, before any pixel is
    // read.
    ASSERT_EQ(result.size(), input.size());
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x) {
            const QColor a = input.pixelColor(x, y), b = result.pixelColor(x, y);
            ASSERT_EQ(b.red(), 255 - a.red()) << x << "," << y;
            ASSERT_EQ(b.green(), 255 - a.green()) << x << "," << y;
            ASSERT_EQ(b.blue(), 255 - a.blue()) << x << "," << y;
        }
}

TEST_F(EndToEnd, UneditedImageComesBackUnchanged)
{
    const QImage input = randomImage(80, 90, QImage::Format_RGB888, 4);
    const std::string in = dir + "/in.png", out = dir + "/out.png";
    ASSERT_TRUE(input.save(QString::fromStdString(in)));
    ASSERT_EQ(runHost(QUORVANE_TEST_EDITOR, "identity", in, out), 0);
    QImage result(QString::fromStdString(out));
    // The PNG may load in another pixel format, and QImage's comparison takes the format into
    // account, so the result is converted first.
    ASSERT_EQ(result.convertToFormat(QImage::Format_RGB888), input);
}

TEST(EditorProgram, FewerThanThreeArgumentsGiveTheInstallationHintAndMinusOne)
{
    for (const char* args : {"", " one", " one two"}) {
        const std::string command = std::string("env NEMRO_NO_DIALOGS=1 '") + QUORVANE_EDITOR_PROGRAM + "'" + args +
                                    " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string text;
        char buffer[256];
        // Reads to the end of the output before pclose, so the program cannot block on a full
        // pipe.
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        // Only the low eight bits of an exit status survive, so -1 arrives as 255.
        EXPECT_EQ(WEXITSTATUS(status), 255) << args; // -1
        EXPECT_NE(text.find("Installation: Please drag this file into the Plugins folder of Photoshop or "
                            "Photoshop Elements."),
                  std::string::npos)
            << text;
    }
}

} // namespace
