// The eye droppers of the levels and curves panels on a document shown in an image window:
// the dropper buttons put the panel's picker on the window and give its tool back, clicks into
// the image (synthesised mouse events on the viewport) set the levels and curves that the
// formulas below give for the picked samples, out-of-range picks stay inside 0..1, and the
// picks of one panel session make one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <functional>

#include "cmm/ManagerCMM_Profile.h"
#include "dataview/EyeDropperTool.h"
#include "dataview/ImageWindow.h"
#include "document/UserCommands.h"
#include "document/adjustments/ACCOptionsDlg.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/adjustments/PresetSelection.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "gui/CurvesWidget.h"
#include "support/ToolWindow.h"

namespace EyeDropperPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Four 16 x 16 squares of one colour each, left to right; the pick is in a square's middle.
struct Colours {
    uint8_t rgb[4][4];  // per square the colour channels' samples (R, G, B or C, M, Y, K)
};

// A 64 x 16 8-bit RGB document of four coloured squares with a levels or curves layer above,
// shown in an image window at zoom 1 with the panel started on the workspace.
template <class Panel>
struct Rig {
    DataView::ImageWindow window;
    Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    unsigned rasterId = 0, id = 0;
    std::unique_ptr<Panel> panel;
    DataView::AbstractTool* before = nullptr;

    Rig(int kind, const Colours& colours, DS::ColorSpace space = DS::ColorSpaceRGB)
    {
        app();
        RegisterAdjustments();
        qRegisterMetaType<DS::ColorExchange>("Nemro::DataStorage::ColorExchange");
        qRegisterMetaType<IPoint>("Nemro::IPoint");
        const SizeT<int> size(64, 16);
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(space, true);
        DS::PixelPlane plane(rgba, DS::TypeUInt8, size);
        int k = 0;
        for (DS::Channel c : rgba) {
            std::vector<uint8_t> v(size_t(size.width) * size.height);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    v[size_t(y) * size.width + x] = c == DS::Alpha ? 255 : colours.rgb[x / 16][k];
            DS::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(),
                        unsigned(size.width));
            ++k;
        }
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetChannelSet(rgba);
        d->SetChannelType(DS::TypeUInt8);
        d->SetSize(size);
        d->SetProfile(CMM::ManagerCMM_Profile()->Get(
            space == DS::ColorSpaceCMYK ? QStringLiteral("*CMYK") : QStringLiteral("*sRGB")));
        auto* raster = new RasterLayer;
        raster->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
        raster->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        raster->SetBlendChannels(rgba);
        shared_ptr<Layer> rl(raster);
        rasterId = d->internalAddLayer(rl, 0, 0, InsertAbove);
        snapshots_t snapshots;
        snapshots.records.push_back({d, QString()});
        ws.SetDocuments(snapshots, QStringLiteral("doc"), true);
        ws.SetUndoMaxSize(20);
        ActiveLayers a;
        a.layers = {rasterId};
        id = UserCommands::CreateAdjustLayer(&ws, a, kind, InsertAbove);
        window.resize(400, 300);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
        window.SetImageZoom(1.0);
        QApplication::processEvents();
        before = window.Tool();
        const AdjustLayer* l = layer();
        panel.reset(static_cast<Panel*>(l->MakePropertyUI(l)));
        panel->show();
        panel->start(&ws);
    }
    ~Rig()
    {
        panel.reset();
        // The render graph finishes the picture it is drawing before the workspace goes.
        for (int quiet = 0, n = 0; quiet < 5 && n < 2000; ++n) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = graph->JobInProcessing() ? 0 : quiet + 1;
        }
        ws.SetImageWindow(nullptr);
    }
    const AdjustLayer* layer() const { return ws.Document()->template Get<AdjustLayer>(id).get(); }
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    QToolButton* button(const char* name) const { return panel->template findChild<QToolButton*>(QString::fromLatin1(name)); }
    void clickButton(const char* name)
    {
        QToolButton* b = button(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QPoint at(int x, int y) const
    {
        const PointT<int> v = window.Image2Viewport(PointT<int>(x, y));
        return QPoint(v.x, v.y);
    }
    // A left click into the middle of square k.
    void pick(int k)
    {
        const QPoint p = at(16 * k + 8, 8);
        TestSupport::sendLeftMouse(window.MasterViewport(), QEvent::MouseButtonPress, p);
        TestSupport::sendLeftMouse(window.MasterViewport(), QEvent::MouseButtonRelease, p);
        QApplication::processEvents();
    }
    DataView::EyeDropperTool* picker() const { return dynamic_cast<DataView::EyeDropperTool*>(window.Tool()); }
};

float sample(uint8_t v) { return float(v) / 255.0f; }

// ---------------------------------------------------------------------------------------------
// Levels

using LevelsRig = Rig<Adj_LevelsUI>;

const DS::LevelsParams& levelsOf(const LevelsRig& r)
{
    return static_cast<const Adjustment_Levels*>(r.layer()->GetAdjustment().get())->params;
}

DS::LevelsParam levelOf(const DS::LevelsParams& p, DS::Channel c)
{
    const auto it = p.find(c);
    return it == p.end() ? DS::LevelsParam() : it->second;
}

}  // namespace EyeDropperPanelTestLocal

using namespace EyeDropperPanelTestLocal;

TEST(LevelsEyeDroppers, ButtonsSwitchTheWindowToolOneAtATime)
{
    LevelsRig r(0, Colours{{{204, 128, 5}, {0, 0, 0}, {255, 255, 255}, {102, 128, 153}}});
    ASSERT_TRUE(r.button("btnWhitePoint"));
    // Each dropper shows its style icon (the pipette with the point's own tip).
    for (const char* name : {"btnBlackPoint", "btnGrayPoint", "btnWhitePoint"})
        EXPECT_FALSE(r.button(name)->icon().isNull()) << name;
    r.clickButton("btnWhitePoint");
    ASSERT_TRUE(r.picker());
    EXPECT_TRUE(r.button("btnWhitePoint")->isChecked());
    r.clickButton("btnBlackPoint");  // takes over
    EXPECT_FALSE(r.button("btnWhitePoint")->isChecked());
    EXPECT_TRUE(r.button("btnBlackPoint")->isChecked());
    EXPECT_TRUE(r.picker());
    r.clickButton("btnBlackPoint");  // off again: the window's own tool is back
    EXPECT_FALSE(r.button("btnBlackPoint")->isChecked());
    EXPECT_EQ(r.window.Tool(), r.before);
    // A dropper that is on when the panel goes gives the window its tool back.
    r.clickButton("btnGrayPoint");
    EXPECT_TRUE(r.picker());
    r.panel->accept(false);
    r.panel.reset();
    EXPECT_EQ(r.window.Tool(), r.before);
}

// The full-size picture the droppers read is rendered on a worker thread when the first dropper
// goes on (the interface thread does not render it); a pick made before the render ends waits
// for it and takes the picked square's colour. Both panels with droppers.
TEST(LevelsEyeDroppers, TheDroppersPictureIsRenderedOffTheInterfaceThreadAndAPickWaitsForIt)
{
    const Colours colours{{{204, 128, 5}, {77, 250, 3}, {255, 255, 255}, {102, 128, 153}}};
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "levels" : "curves");
        std::atomic<int> renders{0};
        std::atomic<QThread*> rendering{nullptr};
        QSemaphore release;
        std::unique_ptr<LevelsRig> levels;
        std::unique_ptr<Rig<Adj_CurvesUI>> curves;
        if (kind == 0) levels = std::make_unique<LevelsRig>(0, colours);
        else curves = std::make_unique<Rig<Adj_CurvesUI>>(1, colours);
        QThreadPool::globalInstance()->waitForDone(60000);
        QApplication::processEvents();
        // From here on only the droppers' picture is rendered; it waits until the pick is sent.
        HistogramCount::SetSourceHook([&]() {
            rendering = QThread::currentThread();
            ++renders;
            release.acquire();
        });
        DS::ColorExchange picked;
        bool got = false;
        auto check = [&](auto& r, const char* button) {
            r.clickButton(button);
            ASSERT_TRUE(r.picker());
            QObject::connect(r.picker(), &DataView::EyeDropperTool::mousePress, r.picker(),
                             [&](DS::ColorExchange c, IPoint) { picked = c, got = true; });
            release.release();
            r.pick(0);
        };
        if (levels) check(*levels, "btnWhitePoint");
        else check(*curves, "btnWhitePoint");
        HistogramCount::SetSourceHook({});
        EXPECT_EQ(renders.load(), 1);
        EXPECT_NE(rendering.load(), nullptr);
        EXPECT_NE(rendering.load(), QThread::currentThread());
        ASSERT_TRUE(got);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(picked.components[k], sample(colours.rgb[0][k]), 1e-6f) << k;
        if (levels) levels->panel->accept(false);
        else curves->panel->accept(false);
    }
}

TEST(LevelsEyeDroppers, WhiteBlackAndGreyPointsFollowThePickedSamples)
{
    const Colours colours{{{204, 128, 5}, {77, 250, 3}, {255, 255, 255}, {102, 128, 153}}};
    LevelsRig r(0, colours);
    const size_t steps = r.steps();
    const float gap = 16.0f / 255.0f;
    r.clickButton("btnWhitePoint");
    r.pick(0);
    const DS::Channel rgb[3] = {DS::Red, DS::Green, DS::Blue};
    DS::LevelsParam expect[3];
    for (int k = 0; k < 3; ++k) {
        const float v = sample(colours.rgb[0][k]);
        expect[k].SrcLight = std::max(v, gap);
        expect[k].SrcDark = std::min(expect[k].SrcLight - gap, 0.0f);
        const DS::LevelsParam got = levelOf(levelsOf(r), rgb[k]);
        EXPECT_NEAR(got.SrcLight, expect[k].SrcLight, 1e-6f) << k;
        EXPECT_NEAR(got.SrcDark, expect[k].SrcDark, 1e-6f) << k;
    }
    EXPECT_NEAR(levelOf(levelsOf(r), DS::Red).SrcLight, 0.8f, 1e-6f);
    EXPECT_NEAR(levelOf(levelsOf(r), DS::Blue).SrcLight, gap, 1e-6f);
    EXPECT_TRUE(levelOf(r.panel->Params(), DS::ChannelNone).IsIdentity());

    // Black point on (77, 250, 3) after that white point: the input range stays 16 levels wide.
    r.clickButton("btnBlackPoint");
    r.pick(1);
    for (int k = 0; k < 3; ++k) {
        DS::LevelsParam& e = expect[k];
        e.SrcDark = std::min(sample(colours.rgb[1][k]), 239.0f / 255.0f);
        e.SrcLight = e.SrcDark + gap > e.SrcLight ? e.SrcDark + gap : std::min(1.0f, e.SrcLight);
        const DS::LevelsParam got = levelOf(levelsOf(r), rgb[k]);
        EXPECT_NEAR(got.SrcDark, e.SrcDark, 1e-6f) << k;
        EXPECT_NEAR(got.SrcLight, e.SrcLight, 1e-6f) << k;
    }

    // Grey point on (102, 128, 153): each channel's gamma maps its sample to the quadratic mean.
    r.clickButton("btnGrayPoint");
    r.pick(3);
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += double(sample(colours.rgb[3][k])) * sample(colours.rgb[3][k]);
    const double g = std::sqrt(sum / 3);
    for (int k = 0; k < 3; ++k) {
        const DS::LevelsParam& e = expect[k];
        const double x = (double(sample(colours.rgb[3][k])) - e.SrcDark) / (double(e.SrcLight) - e.SrcDark);
        const double y = (g - e.DstDark) / (double(e.DstLight) - e.DstDark);
        double gamma = 1;
        if (std::fabs(x - y) > 1e-6 && x > 0 && y > 0 && std::fabs(y - 1) > 1e-6)
            gamma = std::clamp(std::log(x) / std::log(y), 0.1, 9.9);
        EXPECT_NEAR(levelOf(levelsOf(r), rgb[k]).Gamma, gamma, 1e-5) << k;
    }
    // A grey point on pure white leaves every gamma at 1.
    r.pick(2);
    for (DS::Channel c : rgb) EXPECT_FLOAT_EQ(levelOf(levelsOf(r), c).Gamma, 1.0f);
    // A red sample just above its dark level asks for a gamma near 29: it stops at 9.9, the
    // largest gamma the gamma spin box shows.
    {
        DS::ColorExchange steep;
        steep.components[0] = expect[0].SrcDark + 0.001f;
        steep.components[1] = 0.95f;
        steep.components[2] = 0.95f;
        emit r.picker()->mousePress(steep, IPoint(8, 8));
        EXPECT_FLOAT_EQ(levelOf(levelsOf(r), DS::Red).Gamma, 9.9f);
    }

    // Picks outside the colour range (from another profile) are limited to 0..1.
    r.clickButton("btnWhitePoint");
    ASSERT_TRUE(r.picker());
    DS::ColorExchange wild;
    wild.components[0] = 1.4f;
    wild.components[1] = -0.3f;
    wild.components[2] = std::nanf("");
    emit r.picker()->mousePress(wild, IPoint(8, 8));
    EXPECT_FLOAT_EQ(levelOf(levelsOf(r), DS::Red).SrcLight, 1.0f);
    EXPECT_NEAR(levelOf(levelsOf(r), DS::Green).SrcLight, gap, 1e-6f);
    EXPECT_NEAR(levelOf(levelsOf(r), DS::Blue).SrcLight, gap, 1e-6f);
    for (DS::Channel c : rgb) {
        EXPECT_GE(levelOf(levelsOf(r), c).SrcDark, 0.0f);
        EXPECT_LE(levelOf(levelsOf(r), c).SrcLight, 1.0f);
    }

    // Every pick of the session is one step of the history.
    r.clickButton("btnWhitePoint");
    r.panel->accept(true);
    EXPECT_EQ(r.steps(), steps + 1);
}

TEST(LevelsEyeDroppers, CancelRestoresAndPicksWithoutTransactionAreIgnored)
{
    LevelsRig r(0, Colours{{{204, 128, 5}, {0, 0, 0}, {255, 255, 255}, {102, 128, 153}}});
    const size_t steps = r.steps();
    r.clickButton("btnWhitePoint");
    r.pick(0);
    EXPECT_FALSE(levelOf(levelsOf(r), DS::Red).IsIdentity());
    r.panel->accept(false);
    EXPECT_EQ(r.steps(), steps);
    for (DS::Channel c : {DS::ChannelNone, DS::Red, DS::Green, DS::Blue})
        EXPECT_TRUE(levelOf(levelsOf(r), c).IsIdentity());
    // The transaction is over: a further pick changes nothing.
    r.pick(1);
    EXPECT_EQ(r.steps(), steps);
    EXPECT_TRUE(levelOf(levelsOf(r), DS::Red).IsIdentity());
}


// CMYK: with the composite current the black and white points change cyan, magenta and yellow
// from the samples as they are; with Black current only Black; the composite is never touched.
TEST(LevelsEyeDroppers, CmykChangesTheInksOrBlackAlone)
{
    const Colours colours{{{51, 102, 153, 204}, {230, 20, 90, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    LevelsRig r(0, colours, DS::ColorSpaceCMYK);
    r.clickButton("btnWhitePoint");
    ASSERT_TRUE(r.picker());
    r.pick(0);
    const DS::Channel inks[3] = {DS::Cyan, DS::Magenta, DS::Yellow};
    const float gap = 16.0f / 255.0f;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(levelOf(levelsOf(r), inks[k]).SrcLight, std::max(sample(colours.rgb[0][k]), gap), 2e-3f) << k;
    EXPECT_TRUE(levelOf(levelsOf(r), DS::Black).IsIdentity());
    EXPECT_TRUE(levelOf(levelsOf(r), DS::ChannelNone).IsIdentity());
    auto* combo = r.panel->findChild<QComboBox*>(QStringLiteral("cbChannel"));
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findData(int(DS::Black)));
    ASSERT_EQ(r.panel->CurrentChannel(), DS::Black);
    r.clickButton("btnBlackPoint");
    r.pick(1);
    EXPECT_NEAR(levelOf(levelsOf(r), DS::Black).SrcDark, sample(colours.rgb[1][3]), 2e-3f);
    for (int k = 0; k < 3; ++k)  // the inks keep the white point's levels
        EXPECT_NEAR(levelOf(levelsOf(r), inks[k]).SrcLight, std::max(sample(colours.rgb[0][k]), gap), 2e-3f) << k;
    r.panel->accept(false);
}

// ---------------------------------------------------------------------------------------------
// Curves

namespace EyeDropperPanelTestLocal {

using CurvesRig = Rig<Adj_CurvesUI>;

std::vector<PointT<float>> curveOf(const CurvesRig& r, DS::Channel c)
{
    const auto& p = static_cast<const Adjustment_Curves*>(r.layer()->GetAdjustment().get())->params;
    const auto it = p.find(c);
    if (it == p.end() || it->second.points.empty()) return {{0.0f, 0.0f}, {1.0f, 1.0f}};
    return it->second.points;
}

void expectCurve(const std::vector<PointT<float>>& got, const std::vector<PointT<float>>& want, float tol = 1e-5f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

}  // namespace EyeDropperPanelTestLocal

TEST(CurvesEyeDroppers, BlackWhiteAndGreyPointsMakeTheCurvesOfTheFormulas)
{
    const Colours colours{{{51, 77, 102}, {204, 204, 204}, {0, 0, 0}, {102, 128, 153}}};
    CurvesRig r(1, colours);
    const size_t steps = r.steps();
    const DS::Channel rgb[3] = {DS::Red, DS::Green, DS::Blue};
    r.clickButton("btnBlackPoint");
    ASSERT_TRUE(r.picker());
    r.pick(0);
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(sample(colours.rgb[0][k]), 0.937f);
        hi[k] = std::max(lo[k] + 0.063f, 1.0f);
        expectCurve(curveOf(r, rgb[k]), {{lo[k], 0.0f}, {hi[k], 1.0f}});
    }
    EXPECT_NEAR(curveOf(r, DS::Red)[0].x, 0.2f, 1e-6f);
    expectCurve(curveOf(r, DS::ChannelNone), {{0.0f, 0.0f}, {1.0f, 1.0f}});

    // A white point keeps each channel's black input.
    r.clickButton("btnWhitePoint");
    r.pick(1);
    for (int k = 0; k < 3; ++k) {
        hi[k] = std::max(sample(colours.rgb[1][k]), 0.063f);
        lo[k] = std::min(lo[k], hi[k] - 0.063f);
        expectCurve(curveOf(r, rgb[k]), {{lo[k], 0.0f}, {hi[k], 1.0f}});
    }
    // A white point on black: (0, 0), (0.063, 1).
    r.pick(2);
    for (DS::Channel c : rgb) expectCurve(curveOf(r, c), {{0.0f, 0.0f}, {0.063f, 1.0f}});

    r.panel->accept(true);
    EXPECT_EQ(r.steps(), steps + 1);
}

TEST(CurvesEyeDroppers, GreyPointAddsTheMiddlePoints)
{
    const Colours colours{{{102, 128, 153}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}}};
    CurvesRig r(1, colours);
    r.clickButton("btnGrayPoint");
    ASSERT_TRUE(r.picker());
    r.pick(0);
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += double(sample(colours.rgb[0][k])) * sample(colours.rgb[0][k]);
    const float g = float(std::sqrt(sum / 3));
    const DS::Channel rgb[3] = {DS::Red, DS::Green, DS::Blue};
    const float worked[3] = {0.3930f, 0.4933f, 0.5941f};
    for (int k = 0; k < 3; ++k) {
        const float v = sample(colours.rgb[0][k]);
        const float xv = 0.0315f > v ? 0.0315f : std::min(1.0f - 0.0315f, v);
        const float e = std::log2(xv) / -std::log2(g);
        const float mx = float(std::pow(2.0, double(e)));
        expectCurve(curveOf(r, rgb[k]), {{0.0f, 0.0f}, {mx, 0.5f}, {1.0f, 1.0f}});
        EXPECT_NEAR(mx, worked[k], 2e-3f) << k;
    }
    // A neutral pixel of identity curves: every channel gets (0.5, 0.5) (within the 8-bit step).
    r.panel->accept(false);
    r.panel.reset();
    CurvesRig n(1, colours);
    n.clickButton("btnGrayPoint");
    n.pick(1);
    for (DS::Channel c : rgb) {
        const auto pts = curveOf(n, c);
        ASSERT_EQ(pts.size(), 3u);
        EXPECT_NEAR(pts[1].x, 0.5f, 0.003f);
        EXPECT_FLOAT_EQ(pts[1].y, 0.5f);
    }
    // Pure white and pure black: only the end points.
    n.pick(2);
    for (DS::Channel c : rgb) EXPECT_EQ(curveOf(n, c).size(), 2u);
    n.pick(3);
    for (DS::Channel c : rgb) EXPECT_EQ(curveOf(n, c).size(), 2u);
    n.panel->accept(false);
}

TEST(CurvesEyeDroppers, AddPointAndDragMoveThePointAndPenModeSwitchesOff)
{
    const Colours colours{{{102, 128, 153}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}}};
    CurvesRig r(1, colours);
    r.clickButton("btnAddPoint");
    ASSERT_TRUE(r.picker());
    // The composite is current: x is the root mean square of the three samples.
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += double(sample(colours.rgb[0][k])) * sample(colours.rgb[0][k]);
    const float x = float(std::sqrt(sum / 3));
    const QPoint press = r.at(8, 8);
    GPU::FastViewport* vp = r.window.MasterViewport();
    TestSupport::sendLeftMouse(vp, QEvent::MouseButtonPress, press);
    QApplication::processEvents();
    auto composite = curveOf(r, DS::ChannelNone);
    ASSERT_EQ(composite.size(), 3u);
    EXPECT_NEAR(composite[1].x, x, 1e-5f);
    // On the identity curve as the editor samples it, to its resolution.
    const float y0 = composite[1].y;
    EXPECT_NEAR(y0, x, 0.02f);
    // Dragging up by 4 image rows raises it by 4 / H.
    const QPoint up = r.at(8, 4);
    TestSupport::sendLeftMouse(vp, QEvent::MouseMove, up);
    QApplication::processEvents();
    const int H = r.window.ActiveViewport()->height();
    composite = curveOf(r, DS::ChannelNone);
    ASSERT_EQ(composite.size(), 3u);
    EXPECT_NEAR(composite[1].x, x, 1e-5f);
    EXPECT_NEAR(composite[1].y, y0 + 4.0f / float(H), 1e-5f);
    TestSupport::sendLeftMouse(vp, QEvent::MouseButtonRelease, up);
    QApplication::processEvents();
    // Pen mode turns the dropper off and disables the droppers.
    r.clickButton("btnPenMode");
    EXPECT_EQ(r.window.Tool(), r.before);
    EXPECT_FALSE(r.button("btnAddPoint")->isChecked());
    EXPECT_FALSE(r.button("btnBlackPoint")->isEnabled());
    r.panel->accept(false);
}

// The add-point drag is measured in view pixels: eight of them up raise the point by 8 / H (H the
// viewport's height) whatever the zoom, at 1, 2 and 4 alike.
TEST(CurvesEyeDroppers, TheAddPointDragIsTheSameAtEveryZoom)
{
    const Colours colours{{{102, 128, 153}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}}};
    for (const int zoom : {1, 2, 4}) {
        SCOPED_TRACE(zoom);
        CurvesRig r(1, colours);
        r.window.SetImagePivotZoom(PointT<double>(32, 8), zoom);
        QApplication::processEvents();
        r.clickButton("btnAddPoint");
        ASSERT_TRUE(r.picker());
        GPU::FastViewport* vp = r.window.MasterViewport();
        const QPoint press = r.at(8, 12) + QPoint(0, zoom / 2);
        TestSupport::sendLeftMouse(vp, QEvent::MouseButtonPress, press);
        QApplication::processEvents();
        auto composite = curveOf(r, DS::ChannelNone);
        ASSERT_EQ(composite.size(), 3u);
        const float y0 = composite[1].y;
        const QPoint up = press - QPoint(0, 8);
        TestSupport::sendLeftMouse(vp, QEvent::MouseMove, up);
        QApplication::processEvents();
        const int H = r.window.ActiveViewport()->height();
        composite = curveOf(r, DS::ChannelNone);
        ASSERT_EQ(composite.size(), 3u);
        EXPECT_NEAR(composite[1].y, y0 + 8.0f / float(H), 1e-5f);
        TestSupport::sendLeftMouse(vp, QEvent::MouseButtonRelease, up);
        QApplication::processEvents();
        r.panel->accept(false);
    }
}

TEST(CurvesEyeDroppers, OutOfRangePicksStayInsideTheCurveRange)
{
    CurvesRig r(1, Colours{{{102, 128, 153}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}}});
    r.clickButton("btnWhitePoint");
    ASSERT_TRUE(r.picker());
    DS::ColorExchange wild;
    wild.components[0] = 1.3f;
    wild.components[1] = -0.2f;
    wild.components[2] = 0.5f;
    emit r.picker()->mousePress(wild, IPoint(8, 8));
    expectCurve(curveOf(r, DS::Red), {{0.0f, 0.0f}, {1.0f, 1.0f}});
    expectCurve(curveOf(r, DS::Green), {{0.0f, 0.0f}, {0.063f, 1.0f}});
    expectCurve(curveOf(r, DS::Blue), {{0.0f, 0.0f}, {0.5f, 1.0f}});
    r.panel->accept(false);
}

namespace EyeDropperPanelTestLocal {

void clickPush(CurvesRig& r, const char* name)
{
    auto* b = r.panel->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs `inside` on the options dialog once it is shown and has reported its first parameters,
// then ends it through its OK or Cancel button.
void withOptionsDialog(CurvesRig& r, const std::function<void(ACCOptionsDlg&)>& inside, bool ok)
{
    bool done = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (done) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<ACCOptionsDlg*>(w); dlg && dlg->isVisible()) {
                done = true;
                QApplication::processEvents();  // the report of the options shown
                inside(*dlg);
                auto* buttons = dlg->findChild<QDialogButtonBox*>("dlgButtons");
                QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
    });
    poll.start(10);
    clickPush(r, "btnAutoOptions");
    poll.stop();
    ASSERT_TRUE(done);
}

// "Auto" stretches each channel between its darkest and brightest samples (clips of 0.1 % of
// 1024 samples cut one sample; bin k is the level k / 255); "Options..." shows each change of the options
// at once, Cancel returns to the curves before the dialog, OK without "Save as defaults" keeps
// the dialog's curves while the next "Auto" uses the panel's earlier options, and OK untouched
// gives the curves of the options shown.
TEST(CurvesAuto, AutoAndOptionsFollowTheHistogramsAndTheDialog)
{
    const Colours colours{{{20, 40, 60}, {100, 110, 120}, {180, 200, 220}, {240, 230, 210}}};
    CurvesRig r(1, colours);
    const DS::Channel rgb[3] = {DS::Red, DS::Green, DS::Blue};
    const float dark[3] = {20 / 255.0f, 40 / 255.0f, 60 / 255.0f}, light[3] = {240 / 255.0f, 230 / 255.0f, 220 / 255.0f};
    const float monoDark = 0.3f * dark[0] + 0.59f * dark[1] + 0.11f * dark[2];
    const float monoLight = 0.3f * light[0] + 0.59f * light[1] + 0.11f * light[2];
    auto perChannel = [&]() {
        for (int k = 0; k < 3; ++k) expectCurve(curveOf(r, rgb[k]), {{dark[k], 0.0f}, {light[k], 1.0f}});
    };
    auto monochromatic = [&]() {
        for (DS::Channel c : rgb) expectCurve(curveOf(r, c), {{monoDark, 0.0f}, {monoLight, 1.0f}});
    };
    clickPush(r, "btnAuto");
    perChannel();
    EXPECT_EQ(r.panel->Presets()->Mode(), PresetSelection::ModeChanged);

    // Live changes, then Cancel.
    withOptionsDialog(
        r,
        [&](ACCOptionsDlg& dlg) {
            perChannel();  // computed from the options shown
            QTest::mouseClick(dlg.findChild<QRadioButton*>("rbMonochromatic"), Qt::LeftButton);
            monochromatic();
        },
        false);
    perChannel();

    // OK without "Save as defaults": the dialog's curves stay; "Auto" then uses the panel's options.
    withOptionsDialog(
        r, [&](ACCOptionsDlg& dlg) { QTest::mouseClick(dlg.findChild<QRadioButton*>("rbMonochromatic"), Qt::LeftButton); },
        true);
    monochromatic();
    clickPush(r, "btnAuto");
    perChannel();

    // OK untouched after a manual change: the curves of the options shown.
    r.clickButton("btnBlackPoint");
    r.pick(1);
    r.clickButton("btnBlackPoint");
    EXPECT_NEAR(curveOf(r, DS::Red)[0].x, 100 / 255.0f, 1e-5f);
    withOptionsDialog(r, [](ACCOptionsDlg&) {}, true);
    perChannel();
    r.panel->accept(false);
}

}  // namespace EyeDropperPanelTestLocal
