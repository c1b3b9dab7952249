// The hue range slider and the hue/saturation panel, driven by synthesised mouse and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "document/UserCommands.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "gui/GradientParam.h"
#include "gui/HueSaturationSlider.h"

namespace HueSaturationPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;
using Nemro::GUI::HueSaturationSlider;

void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(HueRangeSlider, PaintsTheBandsWhereThePositionsSay)
{
    app();
    HueSaturationSlider s;
    s.resize(200, 8);
    const QImage img = s.grab().toImage();
    ASSERT_EQ(img.width(), 200);
    EXPECT_EQ(img.pixelColor(80, 4), QColor(120, 120, 120));   // inner band 60..99
    EXPECT_EQ(img.pixelColor(50, 7), QColor(150, 150, 150));   // outer start band 40..59
    EXPECT_EQ(img.pixelColor(120, 7), QColor(150, 150, 150));  // outer end band 100..139
    EXPECT_EQ(img.pixelColor(170, 4), s.palette().color(QPalette::Window));
    s.turnOff();
    QSignalSpy spy(&s, SIGNAL(defferedValueChanged()));
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(80, 4));
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(80, 4));
    EXPECT_EQ(spy.count(), 0);
}

// One mouse move longer than the bar (the pointer far past its ends) moves the limits as the same
// drag in short moves does: they stay on the circle 0..1, a turn of the whole range by 1.25 bars
// is a turn by a quarter.
TEST(HueRangeSlider, AMoveLongerThanTheBarKeepsTheLimitsOnTheCircle)
{
    app();
    struct Case {
        const char* what;
        int press, to;
        bool sameAsShortMoves; // a handle pushed round a whole turn squeezes its neighbours
    };
    const Case cases[] = {
        {"inner band right by 1.25 bars", 80, 330, true},
        {"inner band left by 1.65 bars", 80, -250, true},
        {"inner band right by 4.25 turns", 80, 930, true},
        {"outer start band right by 1.1 bars", 50, 270, true},
        {"inner start handle right by 1.3 bars", 60, 320, false},
        {"outer end handle left by 2.2 bars", 142, -298, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drag = [&](HueSaturationSlider& s, int moves) {
            QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(c.press, 4));
            for (int k = 1; k <= moves; ++k) {
                const double x = c.press + double(c.to - c.press) * k / moves;
                QMouseEvent move(QEvent::MouseMove, QPointF(x, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&s, &move);
            }
            QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(c.to, 4));
            return s.positions();
        };
        HueSaturationSlider once, steps;
        once.resize(200, 8);
        steps.resize(200, 8);
        const auto p = drag(once, 1);
        const auto q = drag(steps, std::abs(c.to - c.press));
        float turns = 0; // the gaps between the limits in their circular order add up to one turn
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(p[size_t(k)], 0.0f) << k;
            EXPECT_LE(p[size_t(k)], 1.0f) << k;
            float gap = p[size_t((k + 1) % 4)] - p[size_t(k)];
            turns += gap <= 0 ? gap + 1 : gap;
            if (c.sameAsShortMoves)
                EXPECT_NEAR(p[size_t(k)], q[size_t(k)], 1e-3f) << k;
        }
        EXPECT_NEAR(turns, 1.0f, 1e-4f) << "the limits changed their order";
    }
    // The whole range turned by 1.25 bars is the default range a quarter turn on.
    HueSaturationSlider s;
    s.resize(200, 8);
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(80, 4));
    QMouseEvent move(QEvent::MouseMove, QPointF(330, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(330, 4));
    const std::array<float, 4> turned{0.45f, 0.55f, 0.75f, 0.95f};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(s.positions()[size_t(k)], turned[size_t(k)], 1e-5f) << k;
}

TEST(HueRangeSlider, DraggingPushesNeighboursAndReportsDeferred)
{
    app();
    HueSaturationSlider s;
    s.resize(200, 8);
    s.show();
    QSignalSpy deferred(&s, SIGNAL(defferedValueChanged()));
    QSignalSpy every(&s, SIGNAL(valueChanged()));
    // A press on a handle without moving: one deferred report at the release.
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(60, 4));
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(60, 4));
    EXPECT_EQ(deferred.count(), 1);
    EXPECT_EQ(every.count(), 0);
    // The inner start dragged past the inner end pushes it 0.01 ahead.
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(60, 4));
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(120, 4));
    const auto p = s.positions();
    EXPECT_NEAR(p[1], 0.6f, 1e-5f);
    EXPECT_NEAR(p[2], 0.61f, 1e-5f);
    EXPECT_NEAR(p[3], 0.7f, 1e-5f);
    EXPECT_NEAR(p[0], 0.2f, 1e-5f);
    EXPECT_EQ(every.count(), 1);
    EXPECT_EQ(deferred.count(), 2);
    // The inner band turns the whole range, across the seam.
    s.setPositions({0.7f, 0.8f, 0.9f, 0.95f});
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(170, 4));
    QMouseEvent move2(QEvent::MouseMove, QPointF(190, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &move2);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(190, 4));
    const auto q = s.positions();
    EXPECT_NEAR(q[0], 0.8f, 1e-5f);
    EXPECT_NEAR(q[1], 0.9f, 1e-5f);
    EXPECT_NEAR(q[2], 1.0f, 1e-5f);
    EXPECT_NEAR(q[3], 0.05f, 1e-5f);
}

struct Fixture {
    WorkSpace ws;
    unsigned id = 0;
    std::unique_ptr<Adj_HueSaturationUI> panel;
    explicit Fixture(const Adjustment_HueSaturation::sParams* params = nullptr)
    {
        RegisterAdjustments();
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(40, 30));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        shared_ptr<Layer> l(new RasterLayer);
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ActiveLayers a;
        a.layers = {1};
        id = UserCommands::CreateAdjustLayer(&ws, a, 3, InsertAbove);
        if (params) {
            ws.BeginTransaction(QStringLiteral("set"), QString(), 18);
            shared_ptr<AdjustLayer>& h = ws.rwGet<AdjustLayer>(ws.rwDocument(), id, 0);
            h->rwAdjustment().ExclusiveData();
            static_cast<Adjustment_HueSaturation*>(h->rwAdjustment().get())->params = *params;
            ws.Commit();
        }
        const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
        panel.reset(static_cast<Adj_HueSaturationUI*>(layer->MakePropertyUI(layer)));
        panel->show();
        panel->start(&ws);
    }
    const Adjustment_HueSaturation* adjustment() const
    {
        return static_cast<const Adjustment_HueSaturation*>(ws.Document()->Get<AdjustLayer>(id)->GetAdjustment().get());
    }
    QSpinBox* spin(const char* row) const
    {
        auto* p = panel->findChild<GUI::Param*>(QString::fromLatin1(row));
        return p ? p->findChild<QSpinBox*>() : nullptr;
    }
    void type(const char* row, int value)
    {
        QSpinBox* s = spin(row);
        ASSERT_TRUE(s);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QString::number(value));
        QTest::keyClick(s, Qt::Key_Return);
    }
};

TEST(HueSaturationPanel, OpensOnTheFirstEditedRange)
{
    app();
    {
        Fixture f;
        EXPECT_EQ(f.panel->CurrentRange(), 0);
        EXPECT_FALSE(f.panel->findChild<HueSaturationSlider*>()->isTurnedOn());
        f.panel->accept(true);
    }
    Adjustment_HueSaturation::sParams greens;
    greens.ranges[3].saturation = 0.25f;
    Fixture f(&greens);
    EXPECT_EQ(f.panel->CurrentRange(), 3);
    EXPECT_TRUE(f.panel->findChild<HueSaturationSlider*>()->isTurnedOn());
    EXPECT_EQ(f.spin("paramSaturation")->value(), 25);
    auto* combo = f.panel->findChild<QComboBox*>(QStringLiteral("cbMode"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Greens"));
    f.panel->accept(false);
}

TEST(HueSaturationPanel, EditsTheCurrentRangeAndSwitchingChangesNothing)
{
    app();
    Fixture f;
    const Adjustment* original = f.adjustment();
    auto* combo = f.panel->findChild<QComboBox*>(QStringLiteral("cbMode"));
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(2);  // Yellows
    EXPECT_EQ(f.panel->CurrentRange(), 2);
    EXPECT_EQ(f.adjustment(), original);
    f.type("paramHue", 1);
    EXPECT_NEAR(f.adjustment()->params.ranges[2].hue, float(M_PI / 180), 1e-6f);
    combo->setCurrentIndex(0);
    EXPECT_EQ(f.spin("paramHue")->value(), 0);
    combo->setCurrentIndex(2);
    EXPECT_EQ(f.spin("paramHue")->value(), 1);
    const size_t before = f.ws.History().ActiveGroup()->entries.size();
    f.panel->accept(true);
    EXPECT_EQ(f.ws.History().ActiveGroup()->entries.size(), before + 1);
}


// The saturation row runs from the toolkit's dark grey (#808080) to the hue row's colour at
// the hue value + 180 degrees, on the 0 red, 60 yellow, 120 green, ... wheel.
TEST(HueSaturationPanel, SaturationGradientRunsFromDarkGreyToTheTurnedHue)
{
    app();
    Fixture f;
    auto* row = f.panel->findChild<GUI::Param*>(QStringLiteral("paramSaturation"));
    ASSERT_TRUE(row);
    auto* slider = row->findChild<GUI::GeneralSlider*>();
    ASSERT_TRUE(slider);
    ASSERT_GE(slider->colors().size(), 2u);
    EXPECT_EQ(slider->colors().front(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(slider->colors().back(), QColor(255, 0, 0));
    f.type("paramHue", 90);  // 270 degrees: (30 / 60 x 255, 0, 255), fraction truncated
    EXPECT_EQ(slider->colors().front(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(slider->colors().back(), QColor(127, 0, 255));
}

// The toolkit-free HSL colour (h, s, l in 0..1) in 8-bit RGB, from the published hexcone formula.
QColor hsl(double h, double s, double l)
{
    const double c = (1 - std::fabs(2 * l - 1)) * s, hp = h * 6;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1)), m = l - c / 2;
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    return QColor(int(std::lround((r + m) * 255)), int(std::lround((g + m) * 255)), int(std::lround((b + m) * 255)));
}

QImage resultBar(const Fixture& f)
{
    auto* l = f.panel->findChild<QLabel*>(QStringLiteral("lblResultColors"));
    if (!l) return QImage();
    return l->pixmap(Qt::ReturnByValue).toImage();
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
}

// The result bar keeps the plain spectrum until the first change, then shows every column
// turned by the whole parameter set: the master's values everywhere and the Greens range's on
// top of them inside its hues.
TEST(HueSaturationPanel, ResultBarShowsTheTurnedSpectrum)
{
    app();
    Adjustment_HueSaturation::sParams greens;
    greens.ranges[3].saturation = 0.25f;
    Fixture f(&greens);
    QImage bar = resultBar(f);
    ASSERT_EQ(bar.width(), 1025);
    for (int x : {0, 100, 341, 700, 1024}) EXPECT_TRUE(near(bar.pixelColor(x, 4), hsl(x / 1025.0, 1.0, 0.5))) << x;

    auto* combo = f.panel->findChild<QComboBox*>(QStringLiteral("cbMode"));
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(0);
    f.type("paramHue", 90);
    f.type("paramSaturation", -50);
    f.type("paramLightness", 20);
    bar = resultBar(f);
    ASSERT_EQ(bar.width(), 1025);
    // Outside the Greens hues only the master acts: hue + 1/4 turn, saturation 1 - 0.5 / sqrt 2,
    // lightness 0.6; worked out by hand for columns 0, 512 and 1024.
    EXPECT_TRUE(near(bar.pixelColor(0, 4), QColor(153, 219, 87))) << bar.pixelColor(0, 4).name().toStdString();
    EXPECT_TRUE(near(bar.pixelColor(512, 4), QColor(153, 87, 219))) << bar.pixelColor(512, 4).name().toStdString();
    EXPECT_TRUE(near(bar.pixelColor(1024, 7), QColor(153, 219, 87)));
    // Every column against the bin table of the same parameters.
    Adjustment_HueSaturation::sPrecalcParams table;
    table.params = f.adjustment()->params;
    Create(table);
    int differ = 0, greensTurned = 0;
    for (int i = 0; i <= 1024; ++i) {
        const auto& d = table.deltas[size_t(i)];
        double h = d.dHue / (2 * M_PI) + i / 1024.0;
        if (h > 1) h -= 1;
        if (h < 0) h += 1;
        const double s = std::clamp(1 + 0.70710677 * d.dSaturation, 0.0, 1.0);
        const double l = std::clamp(0.5 + 0.5 * d.dLightness, 0.0, 1.0);
        if (!near(bar.pixelColor(i, 3), hsl(h, s, l))) ++differ;
        if (std::fabs(d.dSaturation - (-0.5f + 0.25f)) < 1e-4f) ++greensTurned;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GE(greensTurned, 80);  // the Greens range's inner 30 degrees carry both saturations
    f.panel->accept(false);
}

}  // namespace HueSaturationPanelTestLocal
