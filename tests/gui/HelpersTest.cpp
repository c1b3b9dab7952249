/*
 * Tests smaller building blocks of the GUI: spline tables, histogram images, a spin box that
 * delays its announcement, and the stored ruler and grid schemes. The spline tests fill a table
 * and compare it with fixed values or with referenceSpline(), a separate solution in double
 * precision. Histograms are drawn into tiny images and checked by pixel. The spin box tests count
 * signals around a press and a release, running the event loop where the announcement comes late.
 * The scheme tests get a fresh settings file per test, through which saving, loading and the
 * dialog pass their data.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "GuiTestSupport.h"
#include "gui/ColorButton.h"
#include "gui/PostFilter.h"
#include "gui/RulersDlg.h"
#include "gui/SplineFunc.h"
#include "gui/TrueSpinBox.h"

using Nemro::Detail::PointT;
using Nemro::DataStorage::HistogramData;
using namespace Nemro::DataView;
using namespace Nemro::GUI;

namespace {

class Helpers : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// ---- spline ----

// Natural cubic spline in double precision by the tridiagonal (Thomas) method.
double referenceSpline(const std::vector<PointT<float>>& p, double t) {
    const int n = int(p.size());
    // M holds the second derivative at every point. The first and last stay 0, which is what makes
    // the spline natural; with two points all are 0 and the curve is a straight line. The points
    // need rising x, and there must be at least two of them.
    std::vector<double> M(size_t(n), 0.0);
    if (n >= 3) {
        const size_t nn = static_cast<size_t>(n);
        std::vector<double> a(nn), b(nn), c(nn), d(nn);
        // One equation per inner point: a, b and c weight the second derivatives of the left
        // neighbour, the point itself and the right neighbour, and d is the change of slope there.
        // For {0, 0}, {0.5, 0.9}, {1, 1} that is b = 1/3 and d = 0.2 - 1.8 = -1.6, so M[1] = -4.8.
        for (int i = 1; i <= n - 2; ++i) {
            a[size_t(i)] = (p[i].x - p[i - 1].x) / 6.0;
            b[size_t(i)] = (p[i + 1].x - p[i - 1].x) / 3.0;
            c[size_t(i)] = (p[i + 1].x - p[i].x) / 6.0;
            d[size_t(i)] = (double(p[i + 1].y) - p[i].y) / (double(p[i + 1].x) - p[i].x) -
                           (double(p[i].y) - p[i - 1].y) / (double(p[i].x) - p[i - 1].x);
        }
        // Forward elimination removes a from each row by means of the row above, so it must run
        // upwards. The last inner row then has one unknown, and the loop after it substitutes back
        // downwards.
        for (int i = 2; i <= n - 2; ++i) {
            const double k = a[size_t(i)] / b[size_t(i - 1)];
            b[size_t(i)] -= k * c[size_t(i - 1)];
            d[size_t(i)] -= k * d[size_t(i - 1)];
        }
        M[size_t(n - 2)] = d[size_t(n - 2)] / b[size_t(n - 2)];
        for (int i = n - 3; i >= 1; --i)
            M[size_t(i)] = (d[size_t(i)] - c[size_t(i)] * M[size_t(i + 1)]) / b[size_t(i)];
    }
    // Finds the segment holding t. Stopping at n - 2 keeps p[i + 1] valid for t at or beyond the
    // last point.
    int i = 0;
    while (i < n - 2 && t > p[i + 1].x)
        ++i;
    // u and w are the distances from t to the right and left ends of the segment. With the three
    // points above and t = 0.25, both are 0.25 and the result is (-0.075 + 1.65) / 3 = 0.525,
    // where a straight line would give 0.45.
    const double h = double(p[i + 1].x) - p[i].x, u = p[i + 1].x - t, w = t - p[i].x;
    return (M[size_t(i)] * u * u * u + M[size_t(i + 1)] * w * w * w + (6 * p[i].y - M[size_t(i)] * h * h) * u +
            (6 * p[i + 1].y - M[size_t(i + 1)] * h * h) * w) /
           (6 * h);
}

TEST_F(Helpers, SplineIdentityAndEnds) {
    // Filled with 7 beforehand, so that entries the spline leaves unwritten show up as wrong
    // values.
    std::vector<unsigned short> table(256, 7);
    SplineFunc<unsigned short>({{0, 0}, {1, 1}}, table, 256, 256);
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(table[size_t(j)], j);
    // A single point makes a flat table: a quarter of 256 levels is 64, whatever the x.
    SplineFunc<unsigned short>({{0.5f, 0.25f}}, table, 256, 256);
    for (unsigned short v : table)
        ASSERT_EQ(v, 64);
    // With 101 entries, entry j stands for x = j / 100. Entries 0 to 20 lie at or before the first
    // point and 80 to 100 at or after the last, where the curve holds the end value instead of
    // running on.
    std::vector<unsigned short> t2(101);
    SplineFunc<unsigned short>({{0.2f, 0.1f}, {0.5f, 0.7f}, {0.8f, 0.3f}}, t2, 101, 65536);
    for (int j = 0; j <= 20; ++j)
        EXPECT_EQ(t2[size_t(j)], std::lround(0.1 * 65535));
    for (int j = 80; j <= 100; ++j)
        EXPECT_EQ(t2[size_t(j)], std::lround(0.3 * 65535));
}

TEST_F(Helpers, SplineMatchesReferenceNaturalSpline) {
    const std::vector<std::vector<PointT<float>>> curves = {
        {{0, 0}, {0.25f, 0.4f}, {0.5f, 0.5f}, {1, 1}},
        {{0, 0.1f}, {0.3f, 0.2f}, {0.45f, 0.8f}, {0.7f, 0.6f}, {0.85f, 0.9f}, {1, 0.95f}},
        {{0, 0}, {0.5f, 0.9f}, {1, 1}},
    };
    const int size = 1024, levels = 65536;
    for (const auto& pts : curves) {
        std::vector<unsigned short> table(static_cast<size_t>(size));
        SplineFunc<unsigned short>(pts, table, size, levels);
        // The last entry is left out here. The control point loop below reaches it, since each
        // curve ends at x = 1, with a wider tolerance.
        for (int j = 0; j < size - 1; ++j) {
            const double ref = referenceSpline(pts, double(j) / (size - 1)) * levels;
            const double expected = std::clamp(ref, 0.0, double(levels - 1));
            ASSERT_NEAR(table[size_t(j)], expected, 2.0) << "j " << j << " of " << pts.size() << " points";
        }
        for (const auto& p : pts) {  // passes through the control points
            // A control point rarely falls exactly on an entry: 0.25 * 1023 = 255.75 goes to entry
            // 256, whose x is 0.25024. The steep curves change by many levels over such an offset,
            // hence the tolerance of 70.
            const int j = int(std::lround(p.x * (size - 1)));
            EXPECT_NEAR(table[size_t(j)], p.y * levels, 70.0) << p.x;
        }
    }
}

TEST_F(Helpers, SplineClampsAndStaysInsideTheTable) {
    // An overshooting curve clamps to 0..levels - 1.
    std::vector<unsigned short> table(256);
    SplineFunc<unsigned short>({{0, 0}, {0.1f, 1}, {0.2f, 0}, {1, 1}}, table, 256, 256);
    // The check catches undershoot too: a negative value stored in an unsigned short wraps to a
    // large number, as -1 becomes 65535.
    for (unsigned short v : table)
        ASSERT_LE(v, 255);
    // Points outside the unit square, a table smaller than `size`, tiny sizes: nothing is written
    // outside the table (the guard entries stay).
    const std::vector<std::vector<PointT<float>>> hostile = {
        {{-0.5f, 0.2f}, {1.5f, 0.8f}},
        {{-2.f, -1.f}, {0.5f, 0.5f}, {3.f, 2.f}},
        {{1.5f, 0.5f}, {2.0f, 0.7f}},
        {{-3.0f, 0.5f}, {-2.0f, 0.7f}, {-1.0f, 0.1f}},
        {{0.f, 0.f}, {0.3f, 40.f}, {0.6f, -30.f}, {1.f, 1.f}},
    };
    for (const auto& pts : hostile) {
        for (int size : {1, 2, 3, 100}) {
            // Eight guard entries follow the part that may be written. The marker 0xBEEF is far
            // above 255, so it also reveals entries of view that were never filled.
            std::vector<unsigned short> guarded(size_t(size) + 8, 0xBEEF);
            std::vector<unsigned short> view(guarded.begin(), guarded.begin() + size);
            // The table's own length has to limit the writing here, while in the call on guarded
            // the size argument is the smaller bound.
            SplineFunc<unsigned short>(pts, view, size + 1000, 256);  // `size` beyond the table
            for (unsigned short v : view)
                ASSERT_LE(v, 255);
            SplineFunc<unsigned short>(pts, guarded, size, 256);
            for (size_t g = size_t(size); g < guarded.size(); ++g)
                ASSERT_EQ(guarded[g], 0xBEEF) << size;
        }
    }
    // No table to write to, with and without points; the calls just have to return.
    std::vector<unsigned short> empty;
    SplineFunc<unsigned short>({}, empty, 10, 256);
    SplineFunc<unsigned short>({{0, 0}, {1, 1}}, empty, 10, 256);
}

// ---- histogram drawing ----

HistogramData::Statistic stat(Nemro::DataStorage::Channel id, std::vector<int32_t> bins) {
    HistogramData::Statistic s;
    s.id = id;
    s.bins = std::move(bins);
    return s;
}

TEST_F(Helpers, HistogramSingleChannel) {
    // Four columns for four bins, so one bin fills exactly one column.
    QImage image(4, 10, QImage::Format_ARGB32);
    std::vector<int32_t> bins = {0, 1, 50, 100};
    std::vector<HistogramData::Statistic> stats = {stat(Nemro::DataStorage::Channel(2), bins)};
    PostFilter::DrawHistogram(image, stats, 2, false, Qt::white, Qt::black);
    // The full-height count comes from the statistic itself, so the test does not depend on how
    // MaxShow() picks it. It has to be at least 1, since it is a divisor below.
    const int m = stats[0].MaxShow();
    ASSERT_GE(m, 1);
    for (int x = 0; x < 4; ++x) {
        // Bar height rounded up, with counts above m cut to m. If m is 100, a count of 1 gives (10
        // + 99) / 100 = 1 pixel, 50 gives 5 and 100 gives 10.
        const long long h = (std::min<long long>(bins[size_t(x)], m) * 10 + m - 1) / m;
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(image.pixel(x, y), (y >= 10 - h ? QColor(Qt::black) : QColor(Qt::white)).rgb()) << x << "," << y;
    }
    EXPECT_EQ(image.pixel(1, 9), QColor(Qt::black).rgb());  // one count: at least one pixel
    // With the flag set, the bar takes the channel's own colour in place of the black passed in.
    PostFilter::DrawHistogram(image, stats, 2, true, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(3, 9), qRgb(226, 45, 17));
    PostFilter::DrawHistogram(image, stats, 3, true, Qt::white, Qt::black);  // no such channel
    EXPECT_EQ(image.pixel(3, 9), QColor(Qt::white).rgb());
    // With all bins at zero there is no peak to scale by, and the background alone must appear.
    std::vector<HistogramData::Statistic> zero = {stat(Nemro::DataStorage::Channel(2), {0, 0, 0, 0})};
    PostFilter::DrawHistogram(image, zero, 2, false, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(3, 9), QColor(Qt::white).rgb());
    // A null image has no pixels to draw on; the call just has to return.
    QImage none;
    PostFilter::DrawHistogram(none, stats, 2, false, Qt::white, Qt::black);
}

TEST_F(Helpers, HistogramOverlayColours) {
    QImage image(2, 4, QImage::Format_ARGB32);
    std::vector<HistogramData::Statistic> stats = {stat(Nemro::DataStorage::Channel(2), {4, 4}),
                                                   stat(Nemro::DataStorage::Channel(3), {4, 0}),
                                                   stat(Nemro::DataStorage::Channel(5), {0, 4})};
    // 17 is none of the three ids, and it overlays them all. Column 0 has counts in channels 2 and
    // 3, column 1 in channels 2 and 5. The bottom row is read because any bar that exists covers
    // it.
    PostFilter::DrawHistogram(image, stats, 17, true, Qt::white, Qt::black);
    EXPECT_EQ(image.pixel(0, 3), qRgb(227, 240, 18));  // red and green
    EXPECT_EQ(image.pixel(1, 3), qRgb(0, 174, 239));   // cyan over red
}

// ---- spin boxes ----

TEST_F(Helpers, TrueSpinBoxReleasesOncePerHold) {
    TrueSpinBox box;
    box.setRange(0, 100);
    box.show();
    QSignalSpy released(&box, &TrueSpinBox::ButtonReleased);
    // No button is held, so the change is announced at once, without the event loop running.
    box.setValue(5);
    EXPECT_EQ(released.count(), 1);
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Changes made during the hold are collected: neither 6 nor 7 is announced yet.
    box.setValue(6);
    box.setValue(7);
    EXPECT_EQ(released.count(), 1);
    QTest::qWait(400);
    EXPECT_EQ(released.count(), 1);  // still held
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The announcement follows the release with a delay, so the event loop must run. It comes once
    // and carries the last value, 7.
    ASSERT_TRUE(GuiTest::waitFor([&] { return released.count() == 2; }, 1000));
    EXPECT_EQ(released.last().at(0).toInt(), 7);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // no change: one more
    ASSERT_TRUE(GuiTest::waitFor([&] { return released.count() == 3; }, 1000));
    // Waits on after the signal has arrived, to show that no second one follows the same click.
    QTest::qWait(350);
    EXPECT_EQ(released.count(), 3);
}

// Hidden or disabled while its arrow is held: the release never reaches the box, and the value
// is still announced once, within 300 ms.
TEST_F(Helpers, TrueSpinBoxHiddenOrDisabledWhileHeldStillAnnounces) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        TrueSpinBox box;
        box.setRange(0, 100);
        box.show();
        QSignalSpy released(&box, &TrueSpinBox::ButtonReleased);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        box.setValue(9);
        EXPECT_EQ(released.count(), 0);
        if (hide) box.hide();
        else box.setEnabled(false);
        ASSERT_TRUE(GuiTest::waitFor([&] { return released.count() == 1; }, 1000));
        EXPECT_EQ(released.last().at(0).toInt(), 9);
        // Shows that the lost release has also cleared the held state; otherwise this change would
        // wait as well.
        box.setValue(10);  // no longer held: at once
        EXPECT_EQ(released.count(), 2);
    }
}

// ---- rulers schemes ----

class RulersSettings : public Helpers {
protected:
    // The base version runs first, as it creates the application object.
    void SetUp() override {
        Helpers::SetUp();
        store = std::make_unique<QSettings>(dir.filePath("r.ini"), QSettings::IniFormat);
    }
    // Declared before store, and so destroyed after it: QSettings writes pending changes in its
    // destructor and still finds the directory there.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
};

TEST_F(RulersSettings, DefaultsWithoutGroupAndNoGroupCreated) {
    RulersScheme r;
    // The fields start away from their defaults, so the checks below show that the loader really
    // overwrites them.
    r.units = 5;
    GridScheme g;
    g.step = 3;
    GuidelinesScheme gl;
    gl.color = Qt::red;
    loadRulersScheme(r, g, gl, store.get());
    EXPECT_EQ(r.units, 0);
    EXPECT_EQ(g.step, 100.0);
    EXPECT_EQ(g.color, QColor(160, 160, 164));
    EXPECT_EQ(gl.color, QColor(0, 255, 255));
    EXPECT_EQ(gl.style, 131071u);
    EXPECT_EQ(g.style_main, 96119u);
    EXPECT_EQ(g.style_sub, 87381u);
    // Reading alone must leave the settings file without a group.
    EXPECT_TRUE(store->childGroups().isEmpty());
}

TEST_F(RulersSettings, RoundTripAndMissingColourKeepsCurrent) {
    RulersScheme r;
    r.bg_color = QColor(10, 20, 30);
    r.units = 3;
    GridScheme g;
    g.step = 2.5;
    g.subdivisions = 7;
    g.units = 1;
    g.style_main = LineSolid;
    GuidelinesScheme gl;
    gl.style = LineDotted;
    saveRulersScheme(r, g, gl, store.get());
    // Just one key goes missing while the group remains. In that case the loader keeps the
    // caller's colour, unlike a missing group, which resets everything to defaults.
    store->remove("Viewport/RulersScheme_mark_color");
    RulersScheme r2;
    r2.mark_color = QColor(1, 2, 3);
    GridScheme g2;
    GuidelinesScheme gl2;
    loadRulersScheme(r2, g2, gl2, store.get());
    EXPECT_EQ(r2.bg_color, QColor(10, 20, 30));
    EXPECT_EQ(r2.mark_color, QColor(1, 2, 3));
    EXPECT_EQ(r2.units, 3);
    EXPECT_EQ(g2.step, 2.5);
    EXPECT_EQ(g2.subdivisions, 7);
    EXPECT_EQ(g2.units, 1);
    EXPECT_EQ(g2.style_main, LineSolid);
    EXPECT_EQ(gl2.style, LineDotted);
}

TEST_F(RulersSettings, StoredStepAndSubdivisionsAreBroughtIntoRange) {
    struct Case {
        // Stored values first, then what loading must make of them. An unusable step falls back to
        // 100; subdivisions are limited to 1..10, so -3 gives 1 and 1000 gives 10, while text that
        // is no number gives 4. Qt converts "nan" and "inf" successfully, so a check of the
        // conversion alone would not stop them.
        QVariant step, subdivisions;
        double expectStep;
        int expectSubdivisions;
    };
    const Case cases[] = {
        {0.0, 0, 100.0, 1},          {-5.0, -3, 100.0, 1},   {QString("nan"), 4, 100.0, 4},
        {QString("inf"), 1000, 100.0, 10}, {QString("junk"), QString("x"), 100.0, 4}, {0.001, 2, 0.001, 2},
    };
    for (const Case& c : cases) {
        // Both keys are overwritten for every case, so nothing carries over from the one before.
        store->setValue("Viewport/ViewportGridScheme_step", c.step);
        store->setValue("Viewport/ViewportGridScheme_subdivisions", c.subdivisions);
        RulersScheme r;
        GridScheme g;
        GuidelinesScheme gl;
        loadRulersScheme(r, g, gl, store.get());
        EXPECT_EQ(g.step, c.expectStep) << c.step.toString().toStdString();
        EXPECT_EQ(g.subdivisions, c.expectSubdivisions) << c.subdivisions.toString().toStdString();
    }
}

TEST_F(RulersSettings, DialogShowsSavesAndResets) {
    GridScheme g;
    g.style_main = 0x12345;  // neither solid nor dots: shown as dashed
    g.step = 100;
    RulersScheme r;
    r.units = 9;  // no such units: read back as pixels
    saveRulersScheme(r, g, GuidelinesScheme(), store.get());
    {
        // The dialog reads the store while it is built, so the odd style and units have already
        // been replaced when its boxes are checked.
        RulersDlg dlg(nullptr, store.get());
        EXPECT_EQ(dlg.windowTitle(), "Rulers & Grid Options");
        EXPECT_EQ(dlg.ui()->stepStyleCombo->currentData().toInt(), 96119);
        EXPECT_EQ(dlg.ui()->rulersUnitsCombo->currentData().toInt(), 0);
        // Changing the unit narrows the allowed range at once, and the 100 loaded from the store
        // drops to 50.
        dlg.ui()->stepUnitsCombo->setCurrentIndex(6);  // percent: the step clamps to 50
        EXPECT_EQ(dlg.ui()->stepSpinBox->value(), 50.0);
        QTest::mouseClick(dlg.ui()->btnOk, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // OK writes what the boxes show, so the replaced style and units now stand in the store in
    // place of the odd ones.
    EXPECT_EQ(store->value("Viewport/ViewportGridScheme_style_main").toInt(), 96119);
    EXPECT_EQ(store->value("Viewport/RulersScheme_units").toInt(), 0);
    EXPECT_EQ(store->value("Viewport/ViewportGridScheme_step").toDouble(), 50.0);
    EXPECT_EQ(store->value("Viewport/ViewportGridScheme_units").toInt(), 6);
    {
        RulersDlg dlg(nullptr, store.get());
        // Reset changes just the boxes. Cancel then drops them, and the step in the store is still
        // 50 at the end.
        QTest::mouseClick(dlg.ui()->btnReset, Qt::LeftButton);
        EXPECT_EQ(dlg.ui()->stepSpinBox->value(), 100.0);
        EXPECT_EQ(dlg.ui()->stepUnitsCombo->currentIndex(), 0);
        // "Default" shows the first-run schemes, the same the loader gives without settings.
        EXPECT_EQ(dlg.ui()->divsSpinBox->value(), 4);
        EXPECT_EQ(dlg.ui()->rulersMouseColor->GetButtonColor(), QColor(136, 136, 136));
        EXPECT_EQ(dlg.ui()->gridColorBtn->GetButtonColor(), QColor(160, 160, 164));
        EXPECT_EQ(dlg.ui()->guidesStyleCombo->currentData().toInt(), 131071);
        QTest::mouseClick(dlg.ui()->btnCancel, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(store->value("Viewport/ViewportGridScheme_step").toDouble(), 50.0);
}

}  // namespace
