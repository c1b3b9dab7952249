// The adjustment layers' creation and their property panels on a workspace: every kind created
// by the layer command (the reserved code creates nothing), and the panels' transaction rule:
// open and OK adds no step, a change and Cancel restores, a change and OK adds exactly one.
// Widgets are driven by synthesised events where the panel listens to the user.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QSlider>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QMouseEvent>
#include <cmath>
#include <QTranslator>
#include <QThreadPool>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include "datastorage/filters/Histogram.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "document/UserCommands.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorMixers.h"
#include "gui/GradientParam.h"
#include "support/SliderGeometry.h"

namespace AdjustmentPanelsTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

struct Doc {
    WorkSpace ws;
    Doc()
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(80, 60));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        shared_ptr<Layer> l(new RasterLayer);
        l->SetName(QStringLiteral("Back"));
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    const AdjustLayer* layer(unsigned id) const { return ws.Document()->Get<AdjustLayer>(id).get(); }
};

ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

TEST(AdjustmentLayers, EveryKindIsCreatedAndNamedTheReservedOneIsNot)
{
    app();
    RegisterAdjustments();
    Doc doc;
    EXPECT_EQ(UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 4, InsertAbove), 0u);
    const std::pair<int, const char*> kinds[] = {{0, "Levels"}, {1, "Curves"}, {2, "Brigtness/Contrast"}, {3, "Hue/Saturation"}, {5, "Invert"},
                                                 {6, "Threshold"},          {7, "Posterize"},      {8, "Black & White"}};
    for (const auto& [kind, name] : kinds) {
        const size_t before = doc.steps();
        const unsigned id = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), kind, InsertAbove);
        ASSERT_NE(id, 0u) << kind;
        const AdjustLayer* l = doc.layer(id);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->GetAdjustment()->Type(), kind);
        EXPECT_TRUE(l->Name().contains(QString::fromUtf8(name))) << l->Name().toStdString();
        // One step (the undone step of the kind before is replaced).
        EXPECT_EQ(doc.steps(), kind == 0 ? before + 1 : before);
        QWidget* panel = l->MakePropertyUI(nullptr);
        EXPECT_EQ(panel != nullptr, kind != 5) << kind;
        delete panel;
        doc.ws.Undo();
        EXPECT_FALSE(doc.layer(id));
    }
}

// With a selection the new adjustment layer is limited by a linked mask made from it (the mask
// joins the blend channels) and the selection stays as it was; the history names the kind for
// the history display to translate.
TEST(AdjustmentLayers, ASelectionBecomesTheLinkedMaskOfTheNewLayer)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const size_t before = doc.steps();
    const unsigned plain = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 5, InsertAbove);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(doc.steps(), before + 1);
    EXPECT_EQ(doc.ws.History().ActiveGroup()->entries.back().name,
              QStringLiteral("New Layer \"%1\"{TT1}Invert{TC1}Adjustments{/TT1}"));
    EXPECT_FALSE(doc.layer(plain)->HasMask());
    EXPECT_FALSE(doc.layer(plain)->BlendChannels().contains(DS::Mask));

    doc.ws.BeginTransaction("sel", QString(), BM_Command);
    Selection* s = nullptr;
    DS::DataChannel* raster = doc.ws.CreateSelectionRaster(s, true, false);
    ASSERT_TRUE(raster);
    const uint8_t some = 180;
    raster->fillRect(Nemro::Detail::RectT<int>(10, 5, 65, 40), &some);
    doc.ws.InvalidateSelection(s->Id(), Nemro::Detail::RectT<int>(0, 0, 80, 60), true);
    doc.ws.Commit();
    const unsigned selection = doc.ws.ActiveSelection();
    ASSERT_NE(selection, 0u);
    const auto selected = doc.ws.Document()->GetSelection(selection);

    const unsigned id = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 6, InsertAbove);
    ASSERT_NE(id, 0u);
    const AdjustLayer* l = doc.layer(id);
    ASSERT_TRUE(l->HasMask());
    EXPECT_TRUE(l->IsMaskLinked());
    EXPECT_TRUE(l->BlendChannels().contains(DS::Mask));
    EXPECT_TRUE(l->BlendChannels().contains(DS::Red));
    const DS::DataChannel& m = *l->Mask();
    EXPECT_EQ(m.size(), SizeT<int>(80, 60));
    auto at = [&](int x, int y) {
        uint8_t v = 0;
        DS::getData(m, Nemro::Detail::RectT<int>(x, y, x + 1, y + 1), &v, 1);
        return v;
    };
    EXPECT_EQ(at(10, 5), 180);
    EXPECT_EQ(at(64, 39), 180);
    EXPECT_EQ(at(65, 39), 0);
    EXPECT_EQ(at(9, 20), 0);
    EXPECT_EQ(doc.ws.ActiveSelection(), selection);
    EXPECT_EQ(doc.ws.Document()->GetSelection(selection).get(), selected.get()) << "the selection is not changed";
}

// A brightness/contrast panel on a fresh layer; the rows report through their spin boxes.
struct BcFixture {
    Doc doc;
    unsigned id = 0;
    std::unique_ptr<Adj_BrightnessContrastUI> panel;
    BcFixture()
    {
        RegisterAdjustments();
        id = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 2, InsertAbove);
        panel.reset(static_cast<Adj_BrightnessContrastUI*>(doc.layer(id)->MakePropertyUI(doc.layer(id))));
        panel->show();
        panel->start(&doc.ws);
    }
    QDoubleSpinBox* spin(const char* row)
    {
        auto* p = panel->findChild<GUI::ParamDbl*>(QString::fromLatin1(row));
        return p ? p->findChild<QDoubleSpinBox*>() : nullptr;
    }
    void type(const char* row, const QString& text)
    {
        QDoubleSpinBox* s = spin(row);
        ASSERT_TRUE(s);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, text);
        QTest::keyClick(s, Qt::Key_Return);
    }
    const Adjustment_BrightnessContrast* adjustment() const
    {
        return static_cast<const Adjustment_BrightnessContrast*>(doc.layer(id)->GetAdjustment().get());
    }
};

TEST(AdjustmentPanels, HistoryCountTable)
{
    app();
    struct Row {
        const char* what;
        std::vector<QString> values;  // typed into the brightness row in turn
        bool ok;
        size_t steps;                 // history steps added
        double brightness;            // afterwards
    };
    const Row rows[] = {
        {"open + OK", {}, true, 0, 0},
        {"open + Cancel", {}, false, 0, 0},
        {"change + Cancel", {QStringLiteral("25")}, false, 0, 0},
        {"change + OK", {QStringLiteral("25")}, true, 1, 25},
        {"two changes + OK", {QStringLiteral("25"), QStringLiteral("-40.5")}, true, 1, -40.5},
        {"change and back + OK", {QStringLiteral("25"), QStringLiteral("0")}, true, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BcFixture f;
        ASSERT_TRUE(f.spin("vBrightness"));
        const size_t before = f.doc.steps();
        for (const QString& v : r.values) f.type("vBrightness", v);
        f.panel->accept(r.ok);
        EXPECT_FALSE(f.doc.ws.InTransaction());
        EXPECT_EQ(f.doc.steps(), before + r.steps);
        EXPECT_EQ(f.adjustment()->brightness, r.brightness);
    }
}

TEST(AdjustmentPanels, ChangesReachTheLayerAtOnceAndDefaultsOnlyWhenNeeded)
{
    app();
    BcFixture f;
    const Adjustment* original = f.adjustment();
    // Typing the value the row already holds changes nothing and detaches nothing.
    f.type("vContrast", QStringLiteral("0"));
    EXPECT_EQ(f.adjustment(), original);
    auto* group = f.panel->findChild<QGroupBox*>();
    ASSERT_TRUE(group);
    auto* defaults = group->findChild<QPushButton*>();
    ASSERT_TRUE(defaults);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(f.adjustment(), original);
    // A change is written into the working snapshot while the panel is open.
    f.type("vContrast", QStringLiteral("12.5"));
    EXPECT_EQ(f.adjustment()->contrast, 12.5);
    const Adjustment* edited = f.adjustment();
    EXPECT_NE(edited, original);
    f.type("vBrightness", QStringLiteral("-3"));
    EXPECT_EQ(f.adjustment(), edited);  // detached once
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(f.adjustment()->contrast, 0);
    EXPECT_EQ(f.adjustment()->brightness, 0);
    EXPECT_EQ(f.spin("vContrast")->value(), 0);
    const size_t before = f.doc.steps();
    f.panel->accept(true);
    EXPECT_EQ(f.doc.steps(), before);  // back at the values it opened with
}

// A brightness slider dragged reaches the layer once, when it is released.
TEST(AdjustmentPanels, BrightnessSliderReachesTheLayerAtItsRelease)
{
    app();
    BcFixture f;
    QSignalSpy updates(f.panel.get(), SIGNAL(DefferedUpdate()));
    f.panel->resize(260, 120);
    f.panel->show();
    QCoreApplication::processEvents();
    // The rows place their sliders' handles for the new width in a queued call.
    QCoreApplication::sendPostedEvents();
    auto* row = f.panel->findChild<GUI::ParamDbl*>(QStringLiteral("vBrightness"));
    ASSERT_TRUE(row);
    auto* slider = row->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    // From the handle (the style's geometry) halfway to the slider's right end.
    const QPoint from = SliderGeometry::handleCentre(slider);
    const QPoint to((from.x() + SliderGeometry::handleCentre(slider, slider->maximum()).x()) / 2, from.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.adjustment()->brightness, 0);
    EXPECT_EQ(updates.count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_GT(f.adjustment()->brightness, 0);
    EXPECT_EQ(f.adjustment()->brightness, f.spin("vBrightness")->value());
    f.panel->accept(false);
}

TEST(AdjustmentPanels, PosterizeAndThresholdPanelsEditTheirLayers)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const unsigned p = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 7, InsertAbove);
    {
        std::unique_ptr<QWidget> w(doc.layer(p)->MakePropertyUI(doc.layer(p)));
        auto* panel = static_cast<Adj_PosterizeUI*>(w.get());
        panel->show();
        panel->start(&doc.ws);
        auto* sample = panel->findChild<GUI::Param*>(QStringLiteral("vSample"));
        ASSERT_TRUE(sample);
        QSpinBox* s = sample->findChild<QSpinBox*>();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->value(), 32);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Up);
        EXPECT_EQ(static_cast<const Adjustment_Posterize*>(doc.layer(p)->GetAdjustment().get())->sampleStep, 33);
        const size_t before = doc.steps();
        panel->accept(true);
        EXPECT_EQ(doc.steps(), before + 1);
    }
    const unsigned t = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 6, InsertAbove);
    {
        std::unique_ptr<QWidget> w(doc.layer(t)->MakePropertyUI(doc.layer(t)));
        auto* panel = static_cast<Adj_ThresholdUI*>(w.get());
        panel->show();
        panel->start(&doc.ws);
        auto* row = panel->findChild<GUI::Param*>(QStringLiteral("vThreshold"));
        ASSERT_TRUE(row);
        QSpinBox* s = row->findChild<QSpinBox*>();
        ASSERT_TRUE(s);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QStringLiteral("70"));
        QTest::keyClick(s, Qt::Key_Return);
        EXPECT_EQ(static_cast<const Adjustment_Threshold*>(doc.layer(t)->GetAdjustment().get())->level, 70);
        const size_t before = doc.steps();
        panel->accept(false);
        EXPECT_EQ(doc.steps(), before);
        EXPECT_EQ(static_cast<const Adjustment_Threshold*>(doc.layer(t)->GetAdjustment().get())->level, 50);
    }
}

// A translator that writes the texts of one form context in capitals.
class Capitals : public QTranslator {
public:
    explicit Capitals(const char* context) : m_context(context) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return m_context == context ? QString::fromLatin1(source).toUpper() : QString();
    }

private:
    QByteArray m_context;
};

// After a change of language the posterize form's texts, its window title included, read in the
// new language.
TEST(AdjustmentPanels, PosterizeRetranslateRenewsTitleAndRows)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const unsigned p = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 7, InsertAbove);
    std::unique_ptr<QWidget> w(doc.layer(p)->MakePropertyUI(doc.layer(p)));
    auto* panel = static_cast<Adj_PosterizeUI*>(w.get());
    panel->start(&doc.ws);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Posterize"));
    Capitals capitals("Adj_PosterizeUIClass");
    QCoreApplication::installTranslator(&capitals);
    panel->retranslate();
    QCoreApplication::removeTranslator(&capitals);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("POSTERIZE"));
    auto* sample = panel->findChild<GUI::Param*>(QStringLiteral("vSample"));
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->findChild<QLabel*>() && sample->findChild<QLabel*>()->text() == QStringLiteral("SAMPLE"));
    panel->accept(false);
}

}  // namespace AdjustmentPanelsTestLocal

namespace AdjustmentPanelsTestLocal {

// The histogram counts what lies below the adjustment layer, not the layer whose id is one
// less (here the layer above it) and not the composite with the adjustment.
TEST(AdjustmentPanels, ThresholdHistogramCountsTheImageBelowTheLayer)
{
    app();
    RegisterAdjustments();
    WorkSpace ws;
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(20, 10));
        d->SetChannelSet(rgba);
        d->SetChannelType(DS::TypeUInt8);
        auto solid = [&](uint8_t v) {
            auto* l = new RasterLayer;
            DS::PixelPlane::shared_ptr_t p(new DS::PixelPlane(rgba, DS::TypeUInt8, SizeT<int>(20, 10)));
            for (DS::Channel c : rgba) {
                const uint8_t value = c == DS::Alpha ? 255 : v;
                DS::fill(*p.exclusiveData(), Nemro::Detail::tRegion<int>(Nemro::Detail::RectT<int>(0, 0, 20, 10)), &value,
                         DS::PixelFormat({int(c)}, DS::TypeUInt8));
            }
            l->SetPlane(p);
            l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
            l->SetBlendChannels(rgba);
            return shared_ptr<Layer>(l);
        };
        shared_ptr<Layer> back = solid(200);
        d->internalAddLayer(back, 0, 0, InsertBelow);  // id 1
        shared_ptr<Layer> top = solid(10);
        d->internalAddLayer(top, 0, 1, InsertAbove);  // id 2, above the back
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    ActiveLayers a;
    a.layers = {1};
    const unsigned id = UserCommands::CreateAdjustLayer(&ws, a, 6, InsertAbove);  // between the two
    ASSERT_EQ(id, 3u);
    const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
    std::unique_ptr<Adj_ThresholdUI> panel(static_cast<Adj_ThresholdUI*>(layer->MakePropertyUI(layer)));
    panel->start(&ws);
    QTRY_VERIFY(!panel->Statistics().empty());
    const auto& stats = panel->Statistics();
    bool sawCombined = false;
    for (const auto& st : stats) {
        if (st.id == DS::Alpha) continue;
        ASSERT_EQ(st.bins.size(), 256u);
        EXPECT_EQ(st.bins[200], 200) << "channel " << int(st.id);
        EXPECT_EQ(st.bins[10], 0) << "channel " << int(st.id);
        if (st.id == DS::UserType7) sawCombined = true;
    }
    EXPECT_TRUE(sawCombined);
    panel->accept(false);
}

// A w x h 8-bit RGB image of 2 x 2 blocks of one colour each (numpy's seeded generator; the
// blocks at the right and bottom edges cut when w or h is odd), written to `path`, and numpy's
// count of each colour channel of the blocks (one sample a block: the image at half size) or of
// the whole image.
struct BlockImage {
    std::vector<uint8_t> rgb;
    std::vector<std::vector<int64_t>> counts;  // per channel, 256 bins
};

BlockImage numpyBlocks(int w, int h, bool halfSize, const QString& path)
{
    const QString script = QStringLiteral(
                               "import numpy as np\n"
                               "w,h,half=%1,%2,%3\n"
                               "b=np.random.default_rng(7).integers(0,256,((h+1)//2,(w+1)//2,3),dtype=np.uint8)\n"
                               "img=b.repeat(2,axis=0).repeat(2,axis=1)[:h,:w]\n"
                               "open('%4','wb').write(np.ascontiguousarray(img).tobytes())\n"
                               "src=b if half else img\n"
                               "for c in range(3):\n"
                               "    print(' '.join(str(int(v)) for v in np.bincount(src[:,:,c].ravel(),minlength=256)))\n")
                               .arg(w)
                               .arg(h)
                               .arg(halfSize ? 1 : 0)
                               .arg(path);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    BlockImage out;
    if (!py.waitForFinished(120000) || py.exitCode() != 0) return out;
    for (const QString& line : QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        std::vector<int64_t> bins;
        for (const QString& v : line.split(' ', Qt::SkipEmptyParts)) bins.push_back(v.toLongLong());
        out.counts.push_back(bins);
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        out.rgb.assign(bytes.begin(), bytes.end());
    }
    return out;
}

// A workspace on a w x h RGB document of one opaque raster layer holding `rgb`, with an
// adjustment layer of `kind` above it; returns the adjustment layer's id.
unsigned imageWithAdjustment(WorkSpace& ws, int w, int h, const std::vector<uint8_t>& rgb, int kind)
{
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(SizeT<int>(w, h));
    d->SetChannelSet(rgba);
    d->SetChannelType(DS::TypeUInt8);
    auto* l = new RasterLayer;
    DS::PixelPlane::shared_ptr_t p(new DS::PixelPlane(rgba, DS::TypeUInt8, SizeT<int>(w, h)));
    const Nemro::Detail::RectT<int> all(0, 0, w, h);
    DS::setData(*p.exclusiveData(), all, rgb.data(), unsigned(w * 3),
                DS::PixelFormat({int(DS::Red), int(DS::Green), int(DS::Blue)}, DS::TypeUInt8));
    const uint8_t opaque = 255;
    DS::fill(*p.exclusiveData(), Nemro::Detail::tRegion<int>(all), &opaque, DS::PixelFormat({int(DS::Alpha)}, DS::TypeUInt8));
    l->SetPlane(p);
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
    l->SetBlendChannels(rgba);
    shared_ptr<Layer> layer(l);
    d->internalAddLayer(layer, 0, 0, InsertBelow);
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
    ActiveLayers a;
    a.layers = {1};
    return UserCommands::CreateAdjustLayer(&ws, a, kind, InsertAbove);
}

template <class Panel>
std::vector<DS::HistogramData::Statistic> countedBy(WorkSpace& ws, unsigned id)
{
    const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
    std::unique_ptr<Panel> panel(static_cast<Panel*>(layer->MakePropertyUI(layer)));
    panel->start(&ws);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!panel->Statistics().empty(), 60000); }();
    std::vector<DS::HistogramData::Statistic> stats = panel->Statistics();
    panel->accept(false);
    return stats;
}

// The threshold, levels and curves panels count the composite below the layer at the coarsest
// pyramid level whose longer side still has 2048 pixels: for 4100 x 3000 that is the half-size
// level (2050 x 1500, one sample per block), for a small image the image itself.
TEST(AdjustmentPanels, HistogramsCountTheCompositeAtTheLevelOf2048Pixels)
{
    app();
    RegisterAdjustments();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        int w, h;
        bool halfSize;
    };
    for (const Case& c : {Case{4100, 3000, true}, Case{65, 63, false}, Case{2048, 64, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const BlockImage image = numpyBlocks(c.w, c.h, c.halfSize, dir.filePath(QStringLiteral("blocks.raw")));
        ASSERT_EQ(image.counts.size(), 3u) << "python3 with numpy is needed (scripts/deps.sh)";
        ASSERT_EQ(image.rgb.size(), size_t(c.w) * size_t(c.h) * 3);
        for (int kind : {6, 0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            WorkSpace ws;
            const unsigned id = imageWithAdjustment(ws, c.w, c.h, image.rgb, kind);
            ASSERT_NE(id, 0u);
            std::vector<DS::HistogramData::Statistic> stats;
            if (kind == 6) stats = countedBy<Adj_ThresholdUI>(ws, id);
            else if (kind == 0) stats = countedBy<Adj_LevelsUI>(ws, id);
            else stats = countedBy<Adj_CurvesUI>(ws, id);
            const DS::Channel rgb[3] = {DS::Red, DS::Green, DS::Blue};
            for (int k = 0; k < 3; ++k) {
                const DS::HistogramData::Statistic* st = nullptr;
                for (const auto& s : stats)
                    if (s.id == rgb[k]) st = &s;
                ASSERT_TRUE(st) << "channel " << k;
                ASSERT_EQ(st->bins.size(), 256u);
                for (int v = 0; v < 256; ++v)
                    ASSERT_EQ(int64_t(st->bins[size_t(v)]), image.counts[size_t(k)][size_t(v)])
                        << "channel " << k << " bin " << v;
            }
        }
    }
}

// The panel is open (its start has returned and events run) before the histograms are in; they
// are counted on another thread and handed to the panel on its own.
TEST(AdjustmentPanels, HistogramsAreCountedOffTheInterfaceThread)
{
    app();
    RegisterAdjustments();
    std::vector<uint8_t> rgb(size_t(200) * 100 * 3, 90);
    for (int kind : {6, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        WorkSpace ws;
        const unsigned id = imageWithAdjustment(ws, 200, 100, rgb, kind);
        const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
        std::unique_ptr<AdjustmentPanel> panel(static_cast<AdjustmentPanel*>(layer->MakePropertyUI(layer)));
        auto statistics = [&]() -> std::vector<DS::HistogramData::Statistic> {
            if (auto* t = qobject_cast<Adj_ThresholdUI*>(panel.get())) return t->Statistics();
            if (auto* l = qobject_cast<Adj_LevelsUI*>(panel.get())) return l->Statistics();
            return static_cast<Adj_CurvesUI*>(panel.get())->Statistics();
        };
        panel->start(&ws);
        EXPECT_TRUE(statistics().empty());
        QTRY_VERIFY_WITH_TIMEOUT(!statistics().empty(), 60000);
        for (const auto& s : statistics())
            if (s.id == DS::Red) {
                ASSERT_EQ(s.bins.size(), 256u);
                EXPECT_EQ(s.bins[90], 200 * 100);
            }
        panel->accept(false);
    }
}

// "Auto" clicked while the histograms are still being counted waits for them: the levels stretch
// each channel between its two values at once.
TEST(AdjustmentPanels, AutoLevelsWaitForACountStillRunning)
{
    app();
    RegisterAdjustments();
    const int w = 128, h = 64;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) rgb[(size_t(y) * w + x) * 3 + size_t(k)] = x < w / 2 ? 60 : 180;
    HistogramCount::SetThreadHook([]() { QThread::msleep(300); });
    WorkSpace ws;
    const unsigned id = imageWithAdjustment(ws, w, h, rgb, 0);
    const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
    std::unique_ptr<Adj_LevelsUI> panel(static_cast<Adj_LevelsUI*>(layer->MakePropertyUI(layer)));
    panel->start(&ws);
    auto* autoButton = panel->findChild<QPushButton*>(QStringLiteral("btnAuto"));
    ASSERT_TRUE(autoButton);
    EXPECT_TRUE(panel->Statistics().empty());
    QTest::mouseClick(autoButton, Qt::LeftButton);
    HistogramCount::SetThreadHook({});
    EXPECT_FALSE(panel->Statistics().empty());
    for (DS::Channel c : {DS::Red, DS::Green, DS::Blue}) {
        const auto it = panel->Params().find(c);
        ASSERT_NE(it, panel->Params().end()) << c;
        EXPECT_NEAR(it->second.SrcDark, 60 / 255.0f, 0.5f / 255) << c;
        EXPECT_NEAR(it->second.SrcLight, 180 / 255.0f, 0.5f / 255) << c;
    }
    panel->accept(false);
}

// Opening the threshold, levels or curves panel renders the composite below the layer on the
// counting thread, not on the interface thread, and the histogram that comes back is the count
// of that composite.
TEST(AdjustmentPanels, TheCompositeBelowIsRenderedOffTheInterfaceThread)
{
    app();
    RegisterAdjustments();
    std::vector<uint8_t> rgb(size_t(64) * 64 * 3, 30);
    std::atomic<QThread*> rendering{nullptr};
    std::atomic<int> renders{0};
    HistogramCount::SetSourceHook([&]() {
        rendering = QThread::currentThread();
        ++renders;
    });
    for (int kind : {6, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        WorkSpace ws;
        const unsigned id = imageWithAdjustment(ws, 64, 64, rgb, kind);
        const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
        std::unique_ptr<AdjustmentPanel> panel(static_cast<AdjustmentPanel*>(layer->MakePropertyUI(layer)));
        rendering = nullptr;
        renders = 0;
        panel->start(&ws);
        QThreadPool::globalInstance()->waitForDone(60000);
        QCoreApplication::processEvents();
        EXPECT_EQ(renders.load(), 1);
        EXPECT_NE(rendering.load(), nullptr);
        EXPECT_NE(rendering.load(), QThread::currentThread());
        panel->accept(false);
    }
    HistogramCount::SetSourceHook({});
}

// A document of three RGBA layers of random samples (the lowest opaque, the others partly
// transparent, the top one offset), w x h, with an adjustment layer of `kind` on top.
unsigned threeLayersWithAdjustment(WorkSpace& ws, int w, int h, int kind)
{
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true);
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(SizeT<int>(w, h));
    d->SetChannelSet(rgba);
    d->SetChannelType(DS::TypeUInt8);
    std::mt19937 rng(7);
    for (int n = 0; n < 3; ++n) {
        auto* l = new RasterLayer;
        DS::PixelPlane::shared_ptr_t p(new DS::PixelPlane(rgba, DS::TypeUInt8, SizeT<int>(w, h)));
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (DS::Channel c : rgba)
            for (int y = 0; y < h; ++y) {
                for (auto& b : row) b = c == DS::Alpha ? uint8_t(n == 0 ? 255 : rng() % 256) : uint8_t(rng());
                DS::setData(*p.exclusiveData()->channelReadWrite(c), Nemro::Detail::RectT<int>(0, y, w, y + 1),
                            row.data(), unsigned(row.size()));
            }
        l->SetPlane(p);
        if (n == 2) l->SetOffset(Nemro::Detail::PointT<int>(37, -11));
        l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        l->SetBlendChannels(rgba);
        shared_ptr<Layer> layer(l);
        d->internalAddLayer(layer, 0, 0, InsertAbove);
    }
    snapshots_t s;
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
    ActiveLayers a;
    a.layers = {3};
    return UserCommands::CreateAdjustLayer(&ws, a, kind, InsertAbove);
}

// The histogram of the composite below an adjustment layer is rendered from the copies of the
// layers that the document's graph holds at the level shown: the tiles it makes follow the
// counted level, the same for an image twice as large whose counted level is of the same size,
// and at most the composite, the layers' caches and their copies at that level. The counts
// equal those of the composite rendered from the full-size layers.
TEST(AdjustmentPanels, TheCompositeBelowIsRenderedFromTheCountedLevel)
{
    app();
    RegisterAdjustments();
    const int bound = 256;
    struct Case {
        int w, h;
        int shownLevel;  // the level the view has shown; the counted level is 385 x 257 in each
    };
    // The counted level shown (the tiles made are compared), then a coarser level and the full
    // size shown (the counts only).
    const Case cases[] = {{770, 514, 1}, {1540, 1028, 2}, {1540, 1028, 3}, {1540, 1028, 0}};
    int64_t made[2] = {0, 0};
    int64_t levelTiles = 0;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " shown at level " << c.shownLevel);
        WorkSpace ws(std::make_unique<Nemro::Document::Detail::cSceneGraph>());
        const unsigned id = threeLayersWithAdjustment(ws, c.w, c.h, 0);
        ASSERT_NE(id, 0u);
        const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
        // The view has shown the counted level.
        auto* shown = dynamic_cast<Nemro::Document::Detail::cSceneGraph*>(ws.Graph());
        ASSERT_TRUE(shown);
        shown->SetSyncLevel(c.shownLevel);
        shown->Validate(false);

        DS::PixelPlane reference;
        ASSERT_TRUE(CompositeBelow(&ws, layer, reference, bound));
        ASSERT_EQ(reference.size(), SizeT<int>(385, 257));
        levelTiles = int64_t(reference.tilesAcross()) * reference.tilesDown() * 4;

        std::atomic<int64_t> before{0}, after{0};
        HistogramCount::SetSourceHook([&]() { before = DS::TileDescriptor::liveCount(); });
        HistogramCount::SetRenderedHook([&]() { after = DS::TileDescriptor::liveCount(); });
        QObject receiver;
        HistogramCount count;
        HistogramCount::Statistics got;
        const DS::ChannelSet channels = reference.channelSet(DS::FilterColor);
        count.StartBelow(&receiver, &ws, layer, bound, [channels](const DS::PixelPlane&) { return channels; },
                         [&](HistogramCount::Statistics s) { got = std::move(s); });
        count.Finish();
        HistogramCount::SetSourceHook({});
        HistogramCount::SetRenderedHook({});
        if (i < 2) made[i] = after - before;

        DS::HistogramData expected;
        expected.Init(channels, false);
        expected.Validate(reference, nullptr);
        ASSERT_EQ(got.size(), expected.stats.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const DS::HistogramData::Statistic e = expected.GetByIndex(int(k));
            EXPECT_EQ(got[k].id, e.id);
            ASSERT_EQ(got[k].bins.size(), e.bins.size());
            for (size_t v = 0; v < e.bins.size(); ++v)
                ASSERT_EQ(got[k].bins[v], e.bins[v]) << "statistic " << k << " bin " << v;
        }
    }
    EXPECT_EQ(made[0], made[1]);
    // The composite and the three layers' caches at the counted level, beside the layers' copies.
    EXPECT_LE(made[1], 4 * levelTiles);
}

// The layers' copies that a count takes from the document's graph stay as they were taken while
// the interface thread paints the layers and the graph renders them again at the level shown,
// before the count starts and while it renders: the counts are those of the composite before
// the paint (run under ThreadSanitizer too).
TEST(AdjustmentPanels, TheCountedCopiesKeepTheirPixelsWhileTheViewRendersAnEdit)
{
    app();
    RegisterAdjustments();
    WorkSpace ws(std::make_unique<Nemro::Document::Detail::cSceneGraph>());
    const unsigned id = threeLayersWithAdjustment(ws, 770, 514, 0);
    ASSERT_NE(id, 0u);
    const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
    auto* shown = dynamic_cast<Nemro::Document::Detail::cSceneGraph*>(ws.Graph());
    ASSERT_TRUE(shown);
    shown->SetSyncLevel(1);
    shown->Validate(false);
    DS::PixelPlane reference;
    ASSERT_TRUE(CompositeBelow(&ws, layer, reference, 256));
    const DS::ChannelSet channels = reference.channelSet(DS::FilterColor);

    // Paints a band of the lowest and the top layer with `value` and lets the graph render it.
    auto paint = [&](uint8_t value) {
        ws.BeginTransaction("Paint", QString(), BM_Command);
        for (unsigned layerId : {1u, 3u}) {
            DS::PixelPlane* plane = ws.rwRasterLayerPlane(layerId, 1);
            ASSERT_NE(plane, nullptr);
            for (DS::Channel c : plane->channelSet(DS::FilterColor))
                plane->channelReadWrite(c)->fillRect({0, 60, 700, 400}, &value);
            ws.InvalidateLayer(layerId, plane->channelSet(DS::FilterColor), true);
        }
        ws.Commit();
        shown->Validate(false);
    };
    QSemaphore started, painted;
    std::atomic<bool> rendered{false};
    HistogramCount::SetSourceHook([&]() {
        started.release();
        painted.acquire();
    });
    HistogramCount::SetRenderedHook([&]() { rendered = true; });
    QObject receiver;
    HistogramCount count;
    HistogramCount::Statistics got;
    count.StartBelow(&receiver, &ws, layer, 256, [channels](const DS::PixelPlane&) { return channels; },
                     [&](HistogramCount::Statistics st) { got = std::move(st); });
    ASSERT_TRUE(started.tryAcquire(1, 60000));
    paint(200);
    painted.release();
    for (int n = 0; !rendered && n < 50; ++n) paint(uint8_t(n * 5));
    count.Finish();
    HistogramCount::SetSourceHook({});
    HistogramCount::SetRenderedHook({});

    DS::HistogramData expected;
    expected.Init(channels, false);
    expected.Validate(reference, nullptr);
    ASSERT_EQ(got.size(), expected.stats.size());
    for (size_t k = 0; k < got.size(); ++k) {
        const DS::HistogramData::Statistic e = expected.GetByIndex(int(k));
        ASSERT_EQ(got[k].bins.size(), e.bins.size());
        for (size_t v = 0; v < e.bins.size(); ++v)
            ASSERT_EQ(got[k].bins[v], e.bins[v]) << "statistic " << k << " bin " << v;
    }
    // The paint reached the view: the composite below is another one now.
    DS::PixelPlane after;
    ASSERT_TRUE(CompositeBelow(&ws, ws.Document()->Get<AdjustLayer>(id).get(), after, 256));
    DS::HistogramData now;
    now.Init(channels, false);
    now.Validate(after, nullptr);
    EXPECT_NE(now.GetByIndex(0).bins, expected.GetByIndex(0).bins);
}

// The thread that counts is not the interface thread; a panel closed while its count runs is
// not called when the count ends.
TEST(AdjustmentPanels, HistogramCountOnAWorkerOutlivesItsPanel)
{
    app();
    RegisterAdjustments();
    std::vector<uint8_t> rgb(size_t(64) * 64 * 3, 30);
    QSemaphore entered, release;
    QThread* counting = nullptr;
    HistogramCount::SetThreadHook([&]() {
        counting = QThread::currentThread();
        entered.release();
        release.acquire();
    });
    for (int kind : {6, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        WorkSpace ws;
        const unsigned id = imageWithAdjustment(ws, 64, 64, rgb, kind);
        const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
        std::unique_ptr<AdjustmentPanel> panel(static_cast<AdjustmentPanel*>(layer->MakePropertyUI(layer)));
        counting = nullptr;
        panel->start(&ws);
        ASSERT_TRUE(entered.tryAcquire(1, 60000));
        EXPECT_NE(counting, nullptr);
        EXPECT_NE(counting, QThread::currentThread());
        panel->accept(false);
        panel.reset();
        release.release();
        // The count ends and posts its result; nothing is left to receive it.
        QThreadPool::globalInstance()->waitForDone(60000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    HistogramCount::SetThreadHook({});
}

}  // namespace AdjustmentPanelsTestLocal

namespace AdjustmentPanelsTestLocal {

// Writes an adjustment's parameters into the layer as a document change of its own.
template <typename A, typename F>
void setParameters(WorkSpace& ws, unsigned id, F&& write)
{
    ws.BeginTransaction("set", QString(), BM_Command);
    shared_ptr<DocumentData>& d = ws.rwDocument();
    shared_ptr<AdjustLayer>& l = ws.rwGet<AdjustLayer>(d, id, 0);
    l.ExclusiveData();
    shared_ptr<Adjustment>& a = l->rwAdjustment();
    a.ExclusiveData();
    write(*static_cast<A*>(a.get()));
    ws.Commit();
}

// The black-and-white panel: it opens on the layer's values without reporting a change, a drag
// in the grey mixer reaches the layer once at the release, a click into the disc's centre turns
// the tint off, the hidden coloration row keeps the stored value, and "Defaults" acts only when
// the values differ from the defaults.
TEST(AdjustmentPanels, BlackAndWhitePanelEditsTheLayer)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const unsigned id = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 8, InsertAbove);
    ASSERT_NE(id, 0u);
    setParameters<Adjustment_BlackAndWhite>(doc.ws, id, [](Adjustment_BlackAndWhite& a) {
        const float mix[6] = {1.0f, 0.25f, -1.0f, 2.0f, 0.75f, 0.5f};
        std::copy(mix, mix + 6, a.params.grayMix);
        a.params.tintHue = 0.25f;
        a.params.tintSaturation = 0.6f;
        a.params.coloration = 7.0f;
    });
    auto params = [&]() { return static_cast<const Adjustment_BlackAndWhite*>(doc.layer(id)->GetAdjustment().get())->params; };
    const Adjustment_BlackAndWhite::sParams stored = params();
    const Adjustment* original = doc.layer(id)->GetAdjustment().get();

    std::unique_ptr<QWidget> w(doc.layer(id)->MakePropertyUI(doc.layer(id)));
    auto* panel = static_cast<Adj_BlackAndWhiteUI*>(w.get());
    QSignalSpy updates(panel, SIGNAL(DefferedUpdate()));
    panel->resize(478, 180);
    panel->show();
    panel->start(&doc.ws);
    QCoreApplication::processEvents();
    const size_t before = doc.steps();
    auto* mixer = panel->findChild<GUI::GrayMixer*>(QStringLiteral("vGrayMixer"));
    auto* disc = panel->findChild<GUI::HueSaturationWidget*>(QStringLiteral("vHueSat"));
    auto* coloration = panel->findChild<GUI::Param*>(QStringLiteral("paramColoration"));
    ASSERT_TRUE(mixer && disc && coloration);

    // The layer's values are shown, and nothing was reported or detached.
    GUI::GrayMixer::Params shownMix;
    mixer->getParams(shownMix);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shownMix.v[i], stored.grayMix[i]) << i;
    GUI::HueSaturationWidget::Params shownTint;
    disc->getParams(shownTint);
    EXPECT_EQ(shownTint.hue, 0.25f);
    EXPECT_EQ(shownTint.saturation, 0.6f);
    EXPECT_FALSE(coloration->isVisibleTo(panel));
    EXPECT_EQ(coloration->value(), 7);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(doc.layer(id)->GetAdjustment().get(), original);

    // A drag along the red wedge's axis: nothing reaches the layer before the release.
    const QPoint c((mixer->width() - 1) / 2, (mixer->height() - 1) / 2);
    QPoint inner, outer;
    for (int r = 1; r < mixer->width(); ++r) {
        const QPoint p(int(std::lround(r * std::cos(0.5236))), -int(std::lround(r * std::sin(0.5236))));
        int component = -1;
        float weight = 0;
        mixer->hitTest(p, component, weight);
        if (component != GUI::GrayMixer::Red) continue;
        if (inner.isNull() && weight > -1.5f) inner = p;
        if (weight < 2.9f) outer = p;
    }
    ASSERT_FALSE(inner.isNull());
    ASSERT_FALSE(outer.isNull());
    QTest::mousePress(mixer, Qt::LeftButton, Qt::NoModifier, c + inner);
    QMouseEvent move(QEvent::MouseMove, c + outer, mixer->mapToGlobal(c + outer), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(mixer, &move);
    EXPECT_EQ(params().grayMix[0], stored.grayMix[0]);
    EXPECT_EQ(updates.count(), 0);
    QTest::mouseRelease(mixer, Qt::LeftButton, Qt::NoModifier, c + outer);
    EXPECT_EQ(updates.count(), 1);
    mixer->getParams(shownMix);
    EXPECT_NE(shownMix.v[0], stored.grayMix[0]);
    EXPECT_EQ(params().grayMix[0], shownMix.v[0]);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(params().grayMix[i], stored.grayMix[i]) << i;
    const Adjustment* edited = doc.layer(id)->GetAdjustment().get();
    EXPECT_NE(edited, original);

    // The disc's centre: no saturation, the tint is off.
    QTest::mouseClick(disc, Qt::LeftButton, Qt::NoModifier, QPoint((disc->width() - 1) / 2, (disc->height() - 1) / 2));
    EXPECT_EQ(params().tintSaturation, 0.0f);
    EXPECT_EQ(doc.layer(id)->GetAdjustment().get(), edited);  // detached once
    EXPECT_EQ(params().coloration, 7.0f);
    EXPECT_EQ(coloration->value(), 7);

    // "Defaults": the defaults everywhere; a second press changes nothing.
    auto* group = panel->findChild<QGroupBox*>();
    ASSERT_TRUE(group);
    auto* defaults = group->findChild<QPushButton*>();
    ASSERT_TRUE(defaults);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_TRUE(params() == Adjustment_BlackAndWhite::sParams());
    mixer->getParams(shownMix);
    EXPECT_TRUE(shownMix == GUI::GrayMixer::Params());
    const int reports = updates.count();
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(updates.count(), reports);
    panel->accept(true);
    EXPECT_EQ(doc.steps(), before + 1);
}

}  // namespace AdjustmentPanelsTestLocal

namespace AdjustmentPanelsTestLocal {

// The threshold row's slider reaches the layer when it is released, not while it is dragged;
// "Defaults" at 50 does nothing, and a level changed and changed back is rolled back on OK.
TEST(AdjustmentPanels, ThresholdSliderDefaultsAndChangeBack)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const unsigned t = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 6, InsertAbove);
    auto level = [&]() { return static_cast<const Adjustment_Threshold*>(doc.layer(t)->GetAdjustment().get())->level; };
    std::unique_ptr<QWidget> w(doc.layer(t)->MakePropertyUI(doc.layer(t)));
    auto* panel = static_cast<Adj_ThresholdUI*>(w.get());
    QSignalSpy updates(panel, SIGNAL(DefferedUpdate()));
    panel->resize(266, 200);
    panel->show();
    panel->start(&doc.ws);
    QCoreApplication::processEvents();
    const Adjustment* original = doc.layer(t)->GetAdjustment().get();
    const size_t before = doc.steps();
    auto* group = panel->findChild<QGroupBox*>();
    ASSERT_TRUE(group);
    auto* defaults = group->findChild<QPushButton*>();
    ASSERT_TRUE(defaults);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(doc.layer(t)->GetAdjustment().get(), original);

    auto* row = panel->findChild<GUI::Param*>(QStringLiteral("vThreshold"));
    ASSERT_TRUE(row);
    auto* slider = row->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    // The row places its slider's handle for the new width in a queued call.
    QCoreApplication::sendPostedEvents();
    // From the handle (the style's geometry) halfway to the slider's left end: about half the
    // level, whatever the slider's width and handle length.
    const QPoint from = SliderGeometry::handleCentre(slider);
    const QPoint to((from.x() + SliderGeometry::handleCentre(slider, slider->minimum()).x()) / 2, from.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(level(), 50);
    EXPECT_EQ(doc.layer(t)->GetAdjustment().get(), original);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_LT(level(), 50);
    EXPECT_EQ(level(), row->value());

    QSpinBox* box = row->findChild<QSpinBox*>();
    ASSERT_TRUE(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("50"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(level(), 50);
    panel->accept(true);
    EXPECT_EQ(doc.steps(), before);
}

// The posterize rows report every step; "Defaults" at 32 and 2 does nothing; a step changed and
// changed back is rolled back on OK; the passes alone may go to 0.
TEST(AdjustmentPanels, PosterizeDefaultsChangeBackAndNoPasses)
{
    app();
    RegisterAdjustments();
    Doc doc;
    const unsigned p = UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 7, InsertAbove);
    auto adjustment = [&]() { return static_cast<const Adjustment_Posterize*>(doc.layer(p)->GetAdjustment().get()); };
    const Adjustment* original = adjustment();
    std::unique_ptr<QWidget> w(doc.layer(p)->MakePropertyUI(doc.layer(p)));
    auto* panel = static_cast<Adj_PosterizeUI*>(w.get());
    QSignalSpy updates(panel, SIGNAL(DefferedUpdate()));
    panel->resize(200, 120);
    panel->show();
    panel->start(&doc.ws);
    QCoreApplication::processEvents();
    const size_t before = doc.steps();
    auto* defaults = panel->findChild<QGroupBox*>()->findChild<QPushButton*>();
    ASSERT_TRUE(defaults);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(adjustment(), original);
    QSpinBox* sample = panel->findChild<GUI::Param*>(QStringLiteral("vSample"))->findChild<QSpinBox*>();
    QSpinBox* simple = panel->findChild<GUI::Param*>(QStringLiteral("vSimple"))->findChild<QSpinBox*>();
    ASSERT_TRUE(sample && simple);
    // Every step of the spin box reaches the layer, also where the row's slider has fewer pixels
    // than the range has values and the step does not move it.
    sample->setFocus();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(sample, Qt::Key_Up);
        EXPECT_EQ(adjustment()->sampleStep, sample->value()) << i;
    }
    EXPECT_EQ(adjustment()->sampleStep, 40);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(sample, Qt::Key_Down);
        EXPECT_EQ(adjustment()->sampleStep, sample->value()) << i;
    }
    EXPECT_EQ(adjustment()->sampleStep, 32);
    panel->accept(true);
    EXPECT_EQ(doc.steps(), before);

    std::unique_ptr<QWidget> w2(doc.layer(p)->MakePropertyUI(doc.layer(p)));
    auto* again = static_cast<Adj_PosterizeUI*>(w2.get());
    again->show();
    again->start(&doc.ws);
    simple = again->findChild<GUI::Param*>(QStringLiteral("vSimple"))->findChild<QSpinBox*>();
    simple->setFocus();
    QTest::keyClick(simple, Qt::Key_Down);
    QTest::keyClick(simple, Qt::Key_Down);
    QTest::keyClick(simple, Qt::Key_Down);  // stops at 0
    EXPECT_EQ(adjustment()->simplePasses, 0);
    EXPECT_EQ(adjustment()->sampleStep, 32);
    again->accept(true);
    EXPECT_EQ(doc.steps(), before + 1);
}

// The group frame: the panel's widgets move into the titled group box; a "Defaults" button only
// with a restore slot.
TEST(AdjustmentKinds, WrapWithGroupMovesTheContentAndAddsDefaultsOnlyWithASlot)
{
    app();
    for (const bool slot : {false, true}) {
        SCOPED_TRACE(slot ? "with a slot" : "without a slot");
        QWidget panel;
        auto* l = new QVBoxLayout(&panel);
        auto* label = new QLabel(QStringLiteral("content"), &panel);
        l->addWidget(label);
        EXPECT_EQ(Adjustment::WrapWithGroup(&panel, 6, slot ? "1deleteLater()" : nullptr), &panel);
        auto* group = panel.findChild<QGroupBox*>();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->title(), QStringLiteral("Threshold"));
        EXPECT_EQ(label->parentWidget(), group);
        EXPECT_EQ(group->layout(), l);
        ASSERT_TRUE(panel.layout());
        EXPECT_EQ(panel.layout()->count(), 1);
        EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(4, 4, 4, 4));
        auto* button = group->findChild<QPushButton*>();
        EXPECT_EQ(button != nullptr, slot);
        if (button) {
            EXPECT_EQ(button->text(), QStringLiteral("Defaults"));
            EXPECT_EQ(l->spacing(), 4);
            EXPECT_EQ(l->itemAt(l->count() - 1)->widget(), button);
            EXPECT_EQ(l->itemAt(l->count() - 1)->alignment(), Qt::AlignRight);
        }
    }
}

}  // namespace AdjustmentPanelsTestLocal
