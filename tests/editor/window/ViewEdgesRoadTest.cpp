// The edges of a small image in the real editor window, looked at as a person would: quorvane-host
// loads the plug-in, which starts Quorvane under Xvfb, and view-edges.sh drives it with xdotool.
// Zoomed to 400 % or more, the eyedropper clicked in the screen pixels just left of the image's
// first column or just above its first row picks nothing, while its first pixel picks its colour;
// the top ruler reads the same distances left of the origin as right of it.

#include "HostImage.h"
#include "PluginTestSupport.h"
#include "WindowRoad.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace ViewEdgesRoadLocal {

using namespace PluginTest;
using Nemro::HostApp::HostImage;

constexpr unsigned kRed = 200, kGreen = 40, kBlue = 40;

struct EdgesRun {
    WindowRoad::DriverRun driver;
    HostImage image;
};

// A 40 x 30 image of one colour through view-edges.sh STEP.
EdgesRun runEdges(const Sandbox& box, const std::string& step)
{
    EdgesRun run;
    run.image = WindowRoad::plainImage(40, 30, false, kRed, kGreen, kBlue);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    EXPECT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), run.image, error)) << error;
    EXPECT_TRUE(QDir().mkpath(box.file("shots")));
    const std::string arguments = WindowRoad::quoted(box.file("shots")) + " " + step + " " + std::to_string(kRed) +
                                  " " + std::to_string(kGreen) + " " + std::to_string(kBlue) + " " +
                                  std::to_string(run.image.width);
    run.driver = WindowRoad::runDriver(box, VIEW_EDGES_DRIVER, in, out, arguments, 240);
    return run;
}

// Apply gave the host its image back, sample for sample.
void expectUnchanged(const Sandbox& box, const HostImage& in)
{
    HostImage out;
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::readImage(box.file("out.png").toStdString(), out, error)) << error;
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    EXPECT_TRUE(out.data == in.data);
}

// The four numbers after `name` in the driver's output ("image block X Y W H").
std::vector<int> numbersAfter(const std::string& output, const std::string& name)
{
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(name + " (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)"))) return {};
    return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

} // namespace ViewEdgesRoadLocal


TEST(ViewEdgesRoad, TheEyedropperBesideTheFirstColumnOrRowOfAZoomedImagePicksNothing)
{
    const auto semaphoresBefore = PluginTest::semaphoreSets();
    PluginTest::Sandbox box;
    const ViewEdgesRoadLocal::EdgesRun run = ViewEdgesRoadLocal::runEdges(box, "pick");
    ASSERT_TRUE(run.driver.succeeded()) << run.driver.output;
    EXPECT_NE(run.driver.output.find("clicked beside the image"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("current colour unchanged"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("first pixel picked"), std::string::npos) << run.driver.output;
    EXPECT_NE(run.driver.output.find("result = 0"), std::string::npos) << run.driver.output;
    ViewEdgesRoadLocal::expectUnchanged(box, run.image);
    EXPECT_TRUE(PluginTest::waitUntil([&] { return PluginTest::noProcessIn(box); }));
    EXPECT_TRUE(PluginTest::noNewSemaphoreSets(semaphoresBefore));
}

namespace ViewEdgesRoadLocal {

// The top ruler as a screenshot shows it: the band of rows above the view (its background the
// most common colour of the row just above the view) and its marks that run across the whole band.
struct RulerShot {
    QImage shot;
    int left = 0, right = 0; // the view's columns [left, right)
    int top = 0, bottom = 0; // the band's rows [top, bottom)
    QRgb background = 0;
    std::vector<int> marks;  // the columns of the full-height marks, left to right
};

QRgb commonColour(const QImage& shot, int y, int left, int right)
{
    std::map<QRgb, int> counts;
    for (int x = left; x < right; ++x) ++counts[shot.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

RulerShot readRuler(const QImage& shot, const std::vector<int>& view)
{
    RulerShot r;
    r.shot = shot;
    r.left = view[0];
    r.right = view[0] + view[2];
    r.bottom = view[1];
    // The row just above the view may be the ruler's own bottom line: the background is read a
    // few rows higher.
    r.background = commonColour(shot, view[1] - 5, r.left, r.right);
    r.top = view[1] - 5;
    while (r.top > 0 && commonColour(shot, r.top - 1, r.left, r.right) == r.background) --r.top;
    while (r.bottom > r.top && commonColour(shot, r.bottom - 1, r.left, r.right) != r.background) --r.bottom;
    for (int x = r.left; x < r.right; ++x) {
        bool full = true;
        for (int y = r.top; y < r.bottom && full; ++y) full = shot.pixel(x, y) != r.background;
        if (full) r.marks.push_back(x);
    }
    return r;
}

} // namespace ViewEdgesRoadLocal

// The top ruler of a small image in the middle of the view: what is drawn right of each mark
// left of the origin (its label, the distance to the origin) is what is drawn right of the mark
// as far right of the origin: "50" reads "50" on both sides, never "-50".
TEST(ViewEdgesRoad, TheTopRulerReadsTheSameDistancesLeftAndRightOfTheOrigin)
{
    const auto semaphoresBefore = PluginTest::semaphoreSets();
    PluginTest::Sandbox box;
    const ViewEdgesRoadLocal::EdgesRun run = ViewEdgesRoadLocal::runEdges(box, "ruler");
    ASSERT_TRUE(run.driver.succeeded()) << run.driver.output;
    const std::vector<int> image = ViewEdgesRoadLocal::numbersAfter(run.driver.output, "image block");
    const std::vector<int> view = ViewEdgesRoadLocal::numbersAfter(run.driver.output, "view block");
    ASSERT_EQ(image.size(), 4u) << run.driver.output;
    ASSERT_EQ(view.size(), 4u) << run.driver.output;
    const QImage shot(box.file("shots/ruler.ppm"));
    ASSERT_FALSE(shot.isNull());
    const ViewEdgesRoadLocal::RulerShot ruler = ViewEdgesRoadLocal::readRuler(shot, view);
    ASSERT_GE(ruler.bottom - ruler.top, 8) << "no ruler band above the view";
    // The origin is the image's left edge.
    auto origin = std::find_if(ruler.marks.begin(), ruler.marks.end(), [&](int x) { return std::abs(x - image[0]) <= 1; });
    ASSERT_NE(origin, ruler.marks.end()) << "no mark at the image's left edge " << image[0];
    const int o = int(origin - ruler.marks.begin());
    const int pairs = std::min<int>(o, int(ruler.marks.size()) - 1 - o);
    ASSERT_GE(pairs, 2) << "too few marks on one side of the origin";
    std::string blank, unlike; // the pairs of marks with nothing drawn right of them, or a different label
    for (int k = 1; k <= pairs; ++k) {
        const int l = ruler.marks[o - k], r = ruler.marks[o + k];
        const int width = std::min({ruler.marks[o - k + 1] - l, ruler.marks[o + k] - ruler.marks[o + k - 1], 40}) - 1;
        int ink = 0, differ = 0;
        for (int y = ruler.top; y < ruler.bottom; ++y)
            for (int d = 1; d < width; ++d) {
                ink += shot.pixel(r + d, y) != ruler.background;
                differ += shot.pixel(l + d, y) != shot.pixel(r + d, y);
            }
        const std::string pair = " " + std::to_string(l) + "|" + std::to_string(r);
        if (ink == 0) blank += pair;
        if (differ != 0) unlike += pair;
    }
    EXPECT_EQ(blank, "") << "no label right of these marks";
    EXPECT_EQ(unlike, "") << "the labels right of these marks left of the origin differ from their mirrors";
    ViewEdgesRoadLocal::expectUnchanged(box, run.image);
    EXPECT_TRUE(PluginTest::waitUntil([&] { return PluginTest::noProcessIn(box); }));
    EXPECT_TRUE(PluginTest::noNewSemaphoreSets(semaphoresBefore));
}
