/*
 * Exercises the grey mixer's wedges and the hue and saturation wheel with pointer events at
 * computed positions. Both widgets update their parameters during a drag or click and report
 * through changed(), which for a drag comes only at the release. Tests read the result back with
 * getParams() and count the signals, so they cover the geometry as well as the notification.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "GuiTestSupport.h"
#include "gui/ColorMixers.h"

using namespace Nemro::GUI;

namespace {

class Mixers : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// The odd size of 121 gives the mixer a true centre pixel with 60 pixels on either side. c() adds
// that centre to offsets for mouse events.
struct MixerFixture {
    MixerFixture() {
        mixer.resize(121, 121);  // centre (60, 60)
        mixer.show();
    }
    QPoint c() const { return QPoint(60, 60); }
    GrayMixer mixer;
};

// A click near the centre restores the default parameters, but the change is reported at the
// release and only if there was something to restore.
TEST_F(Mixers, CentrePressResetsOnce) {
    MixerFixture f;
    GrayMixer::Params p;
    // One value away from its default gives the reset something to undo.
    p.v[0] = 2.0f;
    f.mixer.setParams(p);
    QSignalSpy changed(&f.mixer, &GrayMixer::changed);
    QTest::mousePress(&f.mixer, Qt::LeftButton, Qt::NoModifier, f.c() + QPoint(5, 0));
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(&f.mixer, Qt::LeftButton, Qt::NoModifier, f.c() + QPoint(5, 0));
    EXPECT_EQ(changed.count(), 1);
    GrayMixer::Params now;
    f.mixer.getParams(now);
    EXPECT_TRUE(now == GrayMixer::Params());
    // The parameters already have their defaults, so a second click in the centre changes nothing
    // and stays silent.
    QTest::mouseClick(&f.mixer, Qt::LeftButton, Qt::NoModifier, f.c() + QPoint(5, 0));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Mixers, HitTestTable) {
    MixerFixture f;
    struct Case {
        QPoint p;
        int component;
        float weight;
    };
    // Red spans -60..0 on the screen (upper right going counter-clockwise... y down): axis at -30 degrees.
    const float s30 = std::sin(30 * 3.14159265f / 180), c30 = std::cos(30 * 3.14159265f / 180);
    // A point on a wedge's axis at distance rho x cos 30 lies on the edge of radius rho.
    auto axis = [&](float deg, float rho) {
        // Angles run counter-clockwise while y grows downwards on the screen, hence the minus
        // sign. For 30 degrees and rho 55, d is about 47.6 and the point is (41, -24).
        const float a = deg * 3.14159265f / 180;
        const float d = rho * c30;
        return QPoint(int(std::lround(d * std::cos(a))), int(std::lround(-d * std::sin(a))));
    };
    (void)s30;
    // The weight rises linearly from -2 at rho 12 to 3 at rho 55. Halfway, at 33.5, it is -2 + 5 *
    // 21.5 / 43 = 0.5, and beyond 55 it stays at 3, as the entry with 100 shows.
    const Case cases[] = {
        {axis(30, 55), GrayMixer::Red, 3.0f},     {axis(30, 12), GrayMixer::Red, -2.0f},
        {axis(30, 33.5f), GrayMixer::Red, 0.5f},  {axis(90, 55), GrayMixer::Magenta, 3.0f},
        {axis(150, 100), GrayMixer::Blue, 3.0f},  {axis(210, 33.5f), GrayMixer::Cyan, 0.5f},
        {axis(270, 12), GrayMixer::Green, -2.0f}, {axis(330, 55), GrayMixer::Yellow, 3.0f},
    };
    for (const Case& c : cases) {
        int comp;
        float w;
        // hitTest() takes an offset from the centre, so c() is not added here, unlike for the
        // mouse events.
        f.mixer.hitTest(c.p, comp, w);
        EXPECT_EQ(comp, c.component) << c.p.x() << "," << c.p.y();
        // One pixel of rho is worth 5 / 43, about 0.12, so the tolerance absorbs the rounding to
        // whole pixels in axis().
        EXPECT_NEAR(w, c.weight, 0.13f) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(Mixers, DragStaysInItsWedge) {
    MixerFixture f;
    QSignalSpy changed(&f.mixer, &GrayMixer::changed);
    // 0.5236 radians are 30 degrees, the axis of the red wedge, so this offset is (35, -20).
    const QPoint redAxis(int(std::lround(40 * std::cos(0.5236))), int(-std::lround(40 * std::sin(0.5236))));
    QTest::mousePress(&f.mixer, Qt::LeftButton, Qt::NoModifier, f.c() + redAxis);
    // Three times the offset lies far outside the mixer; the drag goes on and the weight stops at
    // 3.
    GuiTest::sendMouse(&f.mixer, QEvent::MouseMove, f.c() + redAxis * 3, Qt::NoButton, Qt::LeftButton);
    GrayMixer::Params p;
    f.mixer.getParams(p);
    EXPECT_FLOAT_EQ(p.v[GrayMixer::Red], 3.0f);
    // The pointer is now below the horizontal, in another wedge. The drag stays bound to red, so
    // neither component changes.
    GuiTest::sendMouse(&f.mixer, QEvent::MouseMove, f.c() + QPoint(40, 10), Qt::NoButton, Qt::LeftButton);  // yellow
    GrayMixer::Params after;
    f.mixer.getParams(after);
    EXPECT_TRUE(after == p);
    QTest::mouseRelease(&f.mixer, Qt::LeftButton, Qt::NoModifier, f.c() + QPoint(40, 10));
    EXPECT_EQ(changed.count(), 1);
    // Setting the values the mixer already has must not emit, or two views bound to each other
    // could keep triggering updates.
    f.mixer.setParams(after);
    EXPECT_EQ(changed.count(), 1);
    f.mixer.grab();
}

TEST_F(Mixers, WheelValuesAndCache) {
    HueSaturationWidget wheel;
    wheel.resize(101, 101);  // centre (50, 50), radius 50
    wheel.show();
    QSignalSpy changed(&wheel, &HueSaturationWidget::changed);
    HueSaturationWidget::Params p;
    wheel.setParams(HueSaturationWidget::Params{0.25f, 0.7f});
    EXPECT_EQ(changed.count(), 1);
    // At the centre there is no direction, so the hue falls back to 0 instead of keeping the
    // earlier 0.25.
    QTest::mouseClick(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    wheel.getParams(p);
    EXPECT_EQ(p.saturation, 0.0f);
    EXPECT_EQ(p.hue, 0.0f);
    QTest::mouseClick(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    wheel.getParams(p);
    EXPECT_EQ(p.saturation, 1.0f);
    QTest::mouseClick(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 27, 50));  // 0.55 of the radius (50 px: 27.5)
    wheel.getParams(p);
    // Saturation is not simply the share of the radius: 27 of 50 pixels would be 0.54, which this
    // tolerance rejects.
    EXPECT_NEAR(p.saturation, 0.5f, 0.02f);
    // A drag that returns to its start emits once at the release.
    changed.clear();
    QTest::mousePress(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 27, 50));
    GuiTest::sendMouse(&wheel, QEvent::MouseMove, QPoint(50, 90), Qt::NoButton, Qt::LeftButton);
    GuiTest::sendMouse(&wheel, QEvent::MouseMove, QPoint(50 + 27, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 27, 50));
    EXPECT_EQ(changed.count(), 1);
    wheel.resize(100, 100);
    // grab() paints at once, so discImage() below is read after a paint at the new size.
    wheel.grab();
    const QImage first = wheel.discImage();
    EXPECT_EQ(first.size(), QSize(99, 99));
    EXPECT_EQ(QColor(first.pixel(49, 49)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(first.pixel(98, 49)).hslHue(), 0);  // hue 0 at the right: red
    wheel.resize(100, 120);
    wheel.grab();
    // The disc depends on the shorter side, which is still 100, so the same image must be reused.
    // A rebuilt image would have another cache key.
    EXPECT_EQ(wheel.discImage().cacheKey(), first.cacheKey());
    wheel.resize(120, 120);
    wheel.grab();
    EXPECT_EQ(wheel.discImage().size(), QSize(119, 119));
    // At these sizes hardly any radius is left, so painting and clicking must not divide by it.
    for (int s : {0, 1, 2}) {
        wheel.resize(s, s);
        wheel.grab();
        QTest::mouseClick(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    }
}

}  // namespace
