// The levels panel on a workspace, driven by synthesised events: the channel list, typed levels
// moving the slider handles (the gamma limit one for slider, spin box and files), the stored
// normal form, the history count, and "Auto" on a full-range image with no clip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QGroupBox>
#include <QLineEdit>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTranslator>
#include <QLabel>
#include <QToolButton>
#include <QCheckBox>
#include <QRadioButton>

#include "document/UserCommands.h"
#include "datastorage/foundation/Settings.h"
#include "document/adjustments/ACCOptionsDlg.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/adjustments/PresetSelection.h"
#include "document/adjustments/Presets.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "gui/RangeGradientSlider.h"

namespace LevelsPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

// Creates the one QApplication that the widgets need. Qt keeps references to argc and argv for as
// long as the application lives, so all three are static.
void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    // Every test may call this: only the first call finds no instance and makes one. It is never
    // deleted, because later tests in the same process go on using it.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A workspace with one raster layer, an adjustment layer above it and that layer's open panel. The
// panel works on the workspace, so it is declared last and therefore destroyed first.
struct Fixture {
    WorkSpace ws;
    unsigned id = 0;
    std::unique_ptr<Adj_LevelsUI> panel;
    // `before` may change the new layer before its panel opens.
    explicit Fixture(DS::ColorSpace space = DS::ColorSpaceRGB, std::function<void(WorkSpace&, unsigned)> before = {})
    {
        // The application has to exist before the first widget is made, and the adjustments are
        // registered before a layer is created from them.
        app();
        RegisterAdjustments();
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(64, 4));
        d->SetChannelSet(DS::ChannelSet::standardChannels(space, true));
        shared_ptr<Layer> l(new RasterLayer);
        l->SetName(QStringLiteral("Back"));
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        // One snapshot with this document is the whole starting history; the layer creation below
        // comes on top of it.
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ActiveLayers a;
        a.layers = {1};
        id = UserCommands::CreateAdjustLayer(&ws, a, 0, InsertAbove);
        // Runs when the layer exists but no panel does, so that the panel meets the changed levels
        // as its starting state and not as an edit of its own.
        if (before) before(ws, id);
        // The cast is unchecked: it relies on the layer created above being one whose property UI
        // is an Adj_LevelsUI. The fixture owns the panel from here on.
        panel.reset(static_cast<Adj_LevelsUI*>(layer()->MakePropertyUI(layer())));
        panel->show();
        panel->start(&ws);
    }
    // Looks the layer up anew on each call, since an edit may put another object in its place. The
    // raw pointer is not an owner, so fetch it again after an edit rather than keeping it.
    const AdjustLayer* layer() const { return ws.Document()->Get<AdjustLayer>(id).get(); }
    const Adjustment_Levels* adjustment() const
    {
        return static_cast<const Adjustment_Levels*>(layer()->GetAdjustment().get());
    }
    // Counts the entries of the active history group. Tests compare two readings, so the entries
    // made while setting up do not matter.
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    template <typename W>
    W* child(const char* name)
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    // Enters a value as a user would: selecting everything makes the new text replace the old one,
    // and Return ends the editing so that the value is committed.
    void type(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// RGB offers a composite entry first, which stands for ChannelNone. Lab has no composite, so its
// list is one shorter and opens on a real channel, L.
TEST(LevelsPanel, ChannelListsPerColourSpace)
{
    Fixture rgb;
    auto* cb = rgb.child<QComboBox>("cbChannel");
    ASSERT_TRUE(cb);
    QStringList items;
    for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
    EXPECT_EQ(items, QStringList({"RGB", "Red", "Green", "Blue"}));
    EXPECT_EQ(rgb.panel->CurrentChannel(), DS::ChannelNone);
    Fixture lab(DS::ColorSpaceLab);
    cb = lab.child<QComboBox>("cbChannel");
    ASSERT_EQ(cb->count(), 3);
    EXPECT_EQ(cb->itemText(0), QString("L"));
    EXPECT_EQ(lab.panel->CurrentChannel(), DS::L);
    // Both panels are open at once, each on its own workspace, and each is closed as cancelled.
    rgb.panel->accept(false);
    lab.panel->accept(false);
}

TEST(LevelsPanel, TypedLevelsMoveHandlesAndOneStepIsRecorded)
{
    Fixture f;
    // Read with the panel already open, so that the difference at the end covers the edits and the
    // closing only.
    const size_t before = f.steps();
    auto* dark = f.child<QSpinBox>("srcDark");
    auto* light = f.child<QSpinBox>("srcLight");
    auto* gamma = f.child<QDoubleSpinBox>("srcGamma");
    auto* in = f.child<GUI::RangeGradientSlider>("sliderIn");
    ASSERT_TRUE(dark && light && gamma && in);
    EXPECT_NEAR(gamma->minimum(), 0.1, 1e-9);
    EXPECT_NEAR(gamma->maximum(), 9.9, 1e-9);
    f.type(dark, "20");
    // The boxes count from 0 to 255 while the slider and the stored levels run from 0 to 1: 20
    // becomes 20 / 255, about 0.078.
    EXPECT_NEAR(in->getPos(0), 20.0 / 255.0, 1e-6);
    ASSERT_TRUE(f.panel->Params().count(DS::ChannelNone));
    EXPECT_NEAR(f.panel->Params().at(DS::ChannelNone).SrcDark, 20.0 / 255.0, 1e-6);
    // The stored form: a changed composite with an entry for every working colour channel.
    ASSERT_EQ(f.adjustment()->params.size(), 4u);
    EXPECT_NEAR(f.adjustment()->params.at(DS::ChannelNone).SrcDark, 20.0 / 255.0, 1e-6);
    // A dark level typed beyond the grey handle stops there.
    f.type(dark, "250");
    EXPECT_LE(in->getPos(0), in->getPos(1) + 1e-6);
    // With the dark level at 0.078, the light level at 1 and gamma 1, the grey handle stands at
    // 0.078 + 0.922 * 0.5, about 0.54. An unstopped 250 would give 0.98, so the bound of 0.7 tells
    // the two apart.
    EXPECT_LT(f.panel->Params().at(DS::ChannelNone).SrcDark, 0.7f);
    // 9.99 lies above the box's maximum of 9.9, so the gamma must end at 9.9 and not at the typed
    // number.
    f.type(gamma, "9.99");
    EXPECT_NEAR(f.panel->Params().at(DS::ChannelNone).Gamma, 9.9f, 0.01f);
    // Three typed edits have changed the document by now; accepting has to leave them in the
    // history as a single step.
    f.panel->accept(true);
    EXPECT_EQ(f.steps(), before + 1);
}

// The grey handle dragged onto the dark handle asks for an endless gamma: it stops below 10,
// so that the settings can be kept as a preset and read back from the file.
TEST(LevelsPanel, GreyHandleAtTheDarkEndGivesAGammaThePresetFilesKeep)
{
    Fixture f;
    auto* in = f.child<GUI::RangeGradientSlider>("sliderIn");
    ASSERT_TRUE(in);
    // A fixed width makes the pixel positions below predictable. The height is kept unless the
    // layout has not given the slider any yet.
    in->resize(260, in->height() > 0 ? in->height() : 12);
    const int y = in->height() / 2;
    // The track starts 4 pixels in from either side. At width 260 its length L is 251, so a handle
    // at 0.5 sits near x = 4 + 126 = 130.
    const int m = 4, L = in->width() - 1 - 2 * m;
    const QPoint grey(m + int(std::lround(L * in->getPos(1))), y);
    // Sends the event straight to the slider and returns once it is handled. By Qt's convention a
    // move names no button of its own; the buttons held during the drag are passed separately.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, in->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(in, &e);
    };
    send(QEvent::MouseButtonPress, grey, Qt::LeftButton);
    // The drag goes halfway first and then to x = 0, which is left of the track's start at 4, so
    // the request goes past the dark handle and has to be stopped there.
    send(QEvent::MouseMove, QPoint(grey.x() / 2, y), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(0, y), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(0, y), Qt::NoButton);
    ASSERT_TRUE(f.panel->Params().count(DS::ChannelNone));
    const DS::LevelsParam p = f.panel->Params().at(DS::ChannelNone);
    // A drag may pass the spin box's maximum of 9.9 but must stay under GammaLimit. The handle's
    // share of the input range is 0.5 to the power of the gamma, so a share of 0 would need an
    // infinite gamma.
    EXPECT_GT(p.Gamma, 9.9f);
    EXPECT_LT(p.Gamma, DS::LevelsParam::GammaLimit);

    QTemporaryDir dir;
    const QString path = dir.filePath("levels.presets");
    {
        LevelsPresets store(path);
        LevelsPresets::PresetPtr preset(new LevelsPresets::Preset);
        preset->colorSpace = 2;
        preset->channels = {{DS::ChannelNone, p}};
        store.Add("Steep", preset);
        ASSERT_TRUE(store.Save());
    }
    // A second store on the same path starts without the preset, so the gamma compared below has
    // really been through the file.
    LevelsPresets back(path);
    back.Load();
    ASSERT_TRUE(back.presets.count("Steep"));
    EXPECT_FLOAT_EQ(back.presets["Steep"]->channels.at(DS::ChannelNone).Gamma, p.Gamma);
    f.panel->accept(false);
}

// The two closings that must not reach the history: accepting when nothing was edited, and
// cancelling after an edit.
TEST(LevelsPanel, OpenAndOkOrChangeAndCancelLeaveNoStep)
{
    {
        // The inner block closes and destroys the first panel and workspace before the second pair
        // is built.
        Fixture f;
        const size_t before = f.steps();
        f.panel->accept(true);
        EXPECT_EQ(f.steps(), before);
    }
    Fixture f;
    const size_t before = f.steps();
    f.type(f.child<QSpinBox>("dstLight"), "100");
    // Edits reach the document while the panel is still open. Cancelling therefore has to take
    // them back, which the empty params below confirm.
    EXPECT_FALSE(f.adjustment()->params.empty());
    f.panel->accept(false);
    EXPECT_EQ(f.steps(), before);
    EXPECT_TRUE(f.adjustment()->params.empty());
}

TEST(LevelsPanel, ChannelChoiceEditsThatChannelOnly)
{
    Fixture f;
    auto* cb = f.child<QComboBox>("cbChannel");
    cb->setFocus();
    // The combo box starts on the composite, so one step down lands on the first single channel.
    QTest::keyClick(cb, Qt::Key_Down);  // "Red"
    ASSERT_EQ(f.panel->CurrentChannel(), DS::Red);
    f.type(f.child<QSpinBox>("srcLight"), "200");
    // A reference into the current adjustment object; it is read before anything else edits the
    // layer.
    const auto& stored = f.adjustment()->params;
    // A single channel is stored alone, unlike a composite change, which brings an entry for each
    // of the three colour channels and makes four.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(stored.at(DS::Red).SrcLight, 200.0 / 255.0, 1e-6);
    f.panel->accept(true);
}

// Calls the calculation directly with made-up statistics and does not press the panel's button, so
// the histogram can be chosen freely.
TEST(LevelsPanel, AutoWithoutClipOnAFullRangeHistogramChangesNothing)
{
    Fixture f;
    std::vector<DS::HistogramData::Statistic> stats;
    AutoLevelsParam none;
    // Algorithm 2 is the per-channel contrast, so each channel's range is judged by its own
    // histogram.
    none.algorithm = 2;
    none.shadowsClip = none.highlightsClip = 0.0f;
    // The panel's own statistics come from the composite below (one grey value here); with a
    // full-range histogram and 0 % clip the levels stay the identity.
    DS::LevelsParams levels;
    DS::HistogramData::Statistic s;
    // Each of the 256 bins is filled, the first and the last included. With nothing clipped, the
    // darkest and lightest values are already 0 and 255, and there is nothing to stretch.
    s.bins.assign(256, 10);
    for (DS::Channel c : {DS::Red, DS::Green, DS::Blue}) {
        s.id = c;
        stats.push_back(s);
    }
    none.ToParams(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), stats, levels);
    // An empty result passes as well, since no entry also means unchanged levels. On failure the
    // channel is printed.
    for (const auto& [c, p] : levels) EXPECT_TRUE(p.IsIdentity()) << c;
    f.panel->accept(false);
}

// The form's rows: each named layout in its place, with its spacing and its widgets in order.
TEST(LevelsPanel, FormRowsAndTheirWidgets)
{
    Fixture f;
    struct Row {
        const char* layout;
        const char* parent;
        int spacing;  // -1: not checked
        std::vector<const char*> items;  // widgets and layouts in order (spacers left out)
    };
    // Names are the object names from the form. A null parent marks the outermost layout, whose
    // surroundings are not checked.
    const Row rows[] = {
        // The group frame around the panel takes this layout over and adds its "Defaults" button.
        {"verticalLayout_2", nullptr, -1,
         {"horizontalLayout_2", "horizontalLayout_9", "verticalLayout", "horizontalLayout_10", "verticalLayout_3", "line_5",
          "horizontalLayout_7"}},
        {"horizontalLayout_2", "verticalLayout_2", 5, {"label", "cbPresets", "bnCustomAction"}},
        {"horizontalLayout_9", "verticalLayout_2", 5, {"line_2", "label_2", "line"}},
        {"verticalLayout", "verticalLayout_2", 2, {"horizontalLayout_3", "horizontalLayout", "sliderIn", "horizontalLayout_4"}},
        {"horizontalLayout_3", "verticalLayout", -1, {"label_3", "cbChannel"}},
        {"horizontalLayout", "verticalLayout", -1, {"lblHistView"}},
        {"horizontalLayout_4", "verticalLayout", -1, {"srcDark", "srcGamma", "srcLight"}},
        {"horizontalLayout_10", "verticalLayout_2", 5, {"line_4", "label_4", "line_3"}},
        {"verticalLayout_3", "verticalLayout_2", 2, {"sliderOut", "horizontalLayout_5"}},
        {"horizontalLayout_5", "verticalLayout_3", -1, {"dstDark", "dstLight"}},
        {"horizontalLayout_7", "verticalLayout_2", 6, {"btnBlackPoint", "btnGrayPoint", "btnWhitePoint", "btnAuto", "btnAutoOptions"}},
    };
    for (const Row& r : rows) {
        // Adds the row's name to each failure message, as the same checks run for all rows.
        SCOPED_TRACE(r.layout);
        auto* layout = f.panel->findChild<QLayout*>(QString::fromLatin1(r.layout));
        ASSERT_TRUE(layout);
        if (r.parent) {
            // A nested layout has the layout around it as its QObject parent, so this checks where
            // the row hangs and not only that it exists.
            ASSERT_TRUE(layout->parent());
            EXPECT_EQ(layout->parent()->objectName(), QString::fromLatin1(r.parent));
        }
        if (r.spacing >= 0) EXPECT_EQ(layout->spacing(), r.spacing);
        QStringList got;
        // An item holds a widget, a layout or a spacer. A spacer gives neither of the first two
        // and so drops out of the list.
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget()) got << item->widget()->objectName();
            else if (item->layout()) got << item->layout()->objectName();
        }
        QStringList want;
        for (const char* n : r.items) want << QString::fromLatin1(n);
        // The outermost layout ends with the button added by the group frame, so only as many
        // items as the row names are compared, from the front. The other rows must match in full.
        if (!r.parent) got = got.mid(0, want.size());
        EXPECT_EQ(got, want);
    }
    f.panel->accept(false);
}

TEST(HistogramPicture, TallBinsAreScaledIn64Bits)
{
    app();
    DS::HistogramData::Statistic s;
    // Scaling multiplies a count by the picture height: 20000000 * 108 is already more than the
    // 2147483647 that a signed 32-bit number holds, and this picture is 130 rows high.
    s.bins = {20000000, 10000000};
    const QImage img = HistogramDraw(s, QSize(2, 130), Qt::black);
    ASSERT_EQ(img.size(), QSize(2, 130));
    // The first bin is the shown maximum and reaches the top; the second one half of it.
    EXPECT_EQ(img.pixelColor(0, 1), QColor(Qt::black));
    // Row 129 is the bottom. A bar of half height ends about 64 rows up, so 60 rows up is still
    // inside it and 70 is outside; the gap leaves room for rounding.
    EXPECT_EQ(img.pixelColor(1, 130 - 1 - 60), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(1, 130 - 1 - 70), QColor(Qt::white));
    // A size of -1 by -1 asks for the natural size. One column is drawn per bin, and both heights
    // tested here fit half the bin count plus one: 2 / 2 + 1 = 2 and 256 / 2 + 1 = 129.
    const QImage natural = HistogramDraw(s, QSize(-1, -1), Qt::black);
    EXPECT_EQ(natural.size(), QSize(2, 2));
    // With all bins empty the maximum is 0, which cannot serve as a divisor. The picture must
    // still come out, white down to its bottom row.
    s.bins.assign(256, 0);
    const QImage empty = HistogramDraw(s, QSize(-1, -1), Qt::black);
    EXPECT_EQ(empty.size(), QSize(256, 129));
    EXPECT_EQ(empty.pixelColor(10, 128), QColor(Qt::white));
}

TEST(AutoOptions, SettingsDefaultsClampAndRestoreDefaults)
{
    app();
    QTemporaryDir dir;
    // An ini file in the temporary directory keeps the test away from the user's own settings.
    QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
    TSettings<QSettings> view(&store);
    AutoLevelsParam p;
    ACCOptionsDlg::RestoreParameters(view, p);
    EXPECT_EQ(p.algorithm, 2);  // absent: per-channel contrast
    EXPECT_FLOAT_EQ(p.shadowsClip, 0.1f);
    // Values outside the range are pulled to its nearer end when read, not refused: 55 becomes
    // 9.99 and -3 becomes 0.
    store.setValue("Auto/ShadowsClip", 55.0);
    store.setValue("Auto/HighlightsClip", -3.0);
    ACCOptionsDlg::RestoreParameters(view, p);
    EXPECT_FLOAT_EQ(p.shadowsClip, 9.99f);
    EXPECT_FLOAT_EQ(p.highlightsClip, 0.0f);
    // Both values differ from what absent settings give (2 and 0.1), so a save that wrote nothing
    // would show up when they are read back.
    p.algorithm = 1;
    p.shadowsClip = 0.5f;
    ACCOptionsDlg::SaveParameters(view, p);
    AutoLevelsParam back;
    ACCOptionsDlg::RestoreParameters(view, back);
    EXPECT_EQ(back.algorithm, 1);
    EXPECT_FLOAT_EQ(back.shadowsClip, 0.5f);

    ACCOptionsDlg dlg(back, nullptr, true);
    int reports = 0;
    // The counter is captured by reference, so it has to stay in scope while the dialog can still
    // send reports.
    QObject::connect(&dlg, &ACCOptionsDlg::parametersChanged, [&]() { ++reports; });
    auto* perChannel = dlg.findChild<QRadioButton*>("rbPerChannel");
    ASSERT_TRUE(perChannel);
    QTest::mouseClick(perChannel, Qt::LeftButton);
    EXPECT_EQ(dlg.params.algorithm, 2);
    // Only a lower bound: choosing one radio button also switches another off, and the test does
    // not fix how many reports that makes.
    EXPECT_GE(reports, 1);
    auto* save = dlg.findChild<QCheckBox*>("cbSaveAsDefaults");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(dlg.saveAsDefaults);
    QTest::mouseClick(dlg.findChild<QPushButton*>("btnRestoreDefaults"), Qt::LeftButton);
    // The button sets algorithm 1, whereas absent settings are read as 2 above: these are two
    // separate sets of defaults. It also clears the wish to save.
    EXPECT_EQ(dlg.params.algorithm, 1);
    EXPECT_FLOAT_EQ(dlg.params.shadowsClip, 0.1f);
    EXPECT_FALSE(dlg.saveAsDefaults);
}

// Opening on a layer whose levels hold only a red record shows the red channel's levels.
TEST(LevelsPanel, OpensOnTheFirstChangedChannel)
{
    // Writes the levels in a transaction of its own, committed before the panel opens, so that
    // they belong to the document the panel starts from.
    Fixture f(DS::ColorSpaceRGB, [](WorkSpace& ws, unsigned id) {
        ws.BeginTransaction("set", QString(), BM_Command);
        // Write access is asked for step by step, from the document to the layer to its
        // adjustment, and the references lead into the document being changed. The params are
        // replaced only at the end of that chain.
        shared_ptr<DocumentData>& d = ws.rwDocument();
        shared_ptr<AdjustLayer>& l = ws.rwGet<AdjustLayer>(d, id, 0);
        l.ExclusiveData();
        shared_ptr<Adjustment>& a = l->rwAdjustment();
        a.ExclusiveData();
        static_cast<Adjustment_Levels*>(a.get())->params = {{DS::Red, {0.2f, 0.8f, 1.0f, 0.0f, 1.0f}}};
        ws.Commit();
    });
    EXPECT_EQ(f.panel->CurrentChannel(), DS::Red);
    EXPECT_EQ(f.child<QComboBox>("cbChannel")->currentText(), QStringLiteral("Red"));
    // 0.2 * 255 is 51 and 0.8 * 255 is 204. The grey handle stands halfway between them at 0.5,
    // which is its place for gamma 1.
    EXPECT_EQ(f.child<QSpinBox>("srcDark")->value(), 51);
    EXPECT_EQ(f.child<QSpinBox>("srcLight")->value(), 204);
    auto* in = f.child<GUI::RangeGradientSlider>("sliderIn");
    EXPECT_NEAR(in->getPos(0), 0.2, 1e-6);
    EXPECT_NEAR(in->getPos(1), 0.5, 1e-6);
    EXPECT_NEAR(in->getPos(2), 0.8, 1e-6);
    f.panel->accept(false);
}

// The grey handle follows the gamma (a quarter of the input range is the gamma 2) and keeps it
// when the dark level moves; the output levels may cross and then invert the channel.
TEST(LevelsPanel, GammaHandleAndCrossingOutputLevels)
{
    Fixture f;
    auto* in = f.child<GUI::RangeGradientSlider>("sliderIn");
    auto* out = f.child<GUI::RangeGradientSlider>("sliderOut");
    f.type(f.child<QDoubleSpinBox>("srcGamma"), "2");
    // The share of the input range is 0.5 to the power of the gamma: 0.5 squared is 0.25.
    EXPECT_NEAR(in->getPos(1), 0.25, 1e-6);
    EXPECT_NEAR(f.panel->Params().at(DS::ChannelNone).Gamma, 2.0f, 1e-5f);
    f.type(f.child<QSpinBox>("srcDark"), "51");
    EXPECT_NEAR(in->getPos(0), 0.2, 1e-6);
    // 51 / 255 is 0.2, which leaves a range of 0.8. A quarter of it above the dark level puts the
    // grey handle at 0.4, and the gamma is still 2.
    EXPECT_NEAR(in->getPos(1), 0.2 + 0.8 * 0.25, 1e-6);
    EXPECT_NEAR(f.panel->Params().at(DS::ChannelNone).Gamma, 2.0f, 1e-5f);
    // The first edit brings both output levels to 0, the second takes the dark one past the light
    // one. Unlike the input handles, these do not stop each other.
    f.type(f.child<QSpinBox>("dstLight"), "0");
    f.type(f.child<QSpinBox>("dstDark"), "255");
    EXPECT_NEAR(out->getPos(0), 1.0, 1e-6);
    EXPECT_NEAR(out->getPos(1), 0.0, 1e-6);
    const DS::LevelsParam p = f.adjustment()->params.at(DS::ChannelNone);
    EXPECT_FLOAT_EQ(p.DstDark, 1.0f);
    EXPECT_FLOAT_EQ(p.DstLight, 0.0f);
    EXPECT_EQ(f.adjustment()->params.size(), 4u);
    f.panel->accept(false);
}

// The light handle dragged onto a dark level that the grey handle sits next to comes back 0.01
// to the right of where it stopped, keeping the gamma, and the spin boxes follow.
TEST(LevelsPanel, LightHandleStaysAHundredthAboveTheDarkLevel)
{
    Fixture f;
    auto* in = f.child<GUI::RangeGradientSlider>("sliderIn");
    // The largest gamma that can be typed puts the grey handle at 0.5 to the power of 9.9, about
    // 0.00105, almost on the dark level at 0.
    f.type(f.child<QDoubleSpinBox>("srcGamma"), "9.9");
    const float grey = in->getPos(1);
    ASSERT_LT(grey, 0.002f);
    in->resize(260, in->height() > 0 ? in->height() : 12);
    const int y = in->height() / 2;
    const int m = 4, L = in->width() - 1 - 2 * m;
    // The light handle is at 1, the end of the track: x = 4 + 251 = 255.
    const QPoint light(m + L, y);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, in->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(in, &e);
    };
    send(QEvent::MouseButtonPress, light, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(light.x() / 2, y), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(0, y), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(0, y), Qt::NoButton);
    // The grey handle moves with the light one (the gamma stays), so the light handle last stops
    // on the grey handle a little above the dark level and comes back 0.01 above that.
    const DS::LevelsParam p = f.panel->Params().at(DS::ChannelNone);
    EXPECT_FLOAT_EQ(p.SrcDark, 0.0f);
    EXPECT_GE(p.SrcLight, 0.01f);
    // The upper bound is the grey position from before the drag. The grey handle only comes closer
    // to the dark one as the range shrinks, so the light handle cannot have stopped higher than
    // that.
    EXPECT_LT(p.SrcLight, 0.01f + grey);
    EXPECT_FLOAT_EQ(in->getPos(2), p.SrcLight);
    // With the dark level at 0 the input range is SrcLight itself, so the grey handle is SrcLight
    // times 0.5 to the power of the gamma.
    EXPECT_NEAR(in->getPos(1), p.SrcLight * std::pow(0.5, double(p.Gamma)), 1e-6);
    EXPECT_NEAR(p.Gamma, 9.9f, 1e-5f);
    // 0.01 * 255 is 2.55 and the upper bound gives about 2.82; both round to 3.
    EXPECT_EQ(f.child<QSpinBox>("srcLight")->value(), 3);
    f.panel->accept(false);
}

// A change and its undoing leave no history step; "Defaults" after a change empties the levels
// and selects the default preset, and does nothing on unchanged levels.
TEST(LevelsPanel, ChangeBackRollsBackAndDefaultsEmptyTheLevels)
{
    {
        Fixture f;
        const size_t before = f.steps();
        f.type(f.child<QSpinBox>("dstLight"), "100");
        EXPECT_FALSE(f.adjustment()->params.empty());
        f.type(f.child<QSpinBox>("dstLight"), "255");
        // 255 is the unchanged output level, so the composite is an identity again and its entries
        // are removed rather than stored as such.
        EXPECT_TRUE(f.adjustment()->params.empty());
        f.panel->accept(true);
        EXPECT_EQ(f.steps(), before);
    }
    Fixture f;
    // Kept only to compare addresses: the same object after the click means that the adjustment
    // was not even replaced by an equal one.
    const Adjustment* original = f.adjustment();
    auto* group = f.panel->findChild<QGroupBox*>();
    ASSERT_TRUE(group);
    QPushButton* defaults = nullptr;
    // The button comes from the group frame and not from the form, so it is found by its text,
    // which is untranslated here.
    for (QPushButton* b : group->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Defaults")) defaults = b;
    ASSERT_TRUE(defaults);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(f.adjustment(), original);
    f.type(f.child<QSpinBox>("srcLight"), "200");
    auto* presets = f.child<QComboBox>("cbPresets");
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->currentIndex(), presets->count() - 1);  // "Custom"
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_TRUE(f.panel->Params().empty());
    EXPECT_TRUE(f.adjustment()->params.empty());
    EXPECT_EQ(presets->currentIndex(), 0);  // "Default"
    EXPECT_EQ(f.child<QSpinBox>("srcLight")->value(), 255);
    // Read after the levels were emptied: accepting now must not add a step, although edits took
    // place in between.
    const size_t before = f.steps();
    f.panel->accept(true);
    EXPECT_EQ(f.steps(), before);
}

// A translator that writes the texts of one form context in capitals.
class Capitals : public QTranslator {
public:
    explicit Capitals(const char* context) : m_context(context) {}
    // Without a loaded file the base class counts as empty, and Qt does not announce a change of
    // language for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // For another context the result is a null string, which makes Qt go on to the next
        // translator or to the source text. The contexts are compared by content, not by address.
        return m_context == context ? QString::fromLatin1(source).toUpper() : QString();
    }

private:
    QByteArray m_context;
};

// After a change of language every text of the form reads in the new language, the preset
// row's label included.
TEST(LevelsPanel, RetranslateRenewsEveryFormText)
{
    Fixture f;
    Capitals capitals("Adj_LevelsUIClass");
    QCoreApplication::installTranslator(&capitals);
    f.panel->retranslate();
    // The checks below read texts already set in the widgets, so the translator can go before
    // them.
    QCoreApplication::removeTranslator(&capitals);
    const std::pair<const char*, const char*> labels[] = {
        {"label", "PRESET"}, {"label_2", "INPUT LEVELS"}, {"label_3", "CHANNEL"}, {"label_4", "OUTPUT LEVELS"}};
    for (const auto& [name, text] : labels) {
        auto* l = f.child<QLabel>(name);
        ASSERT_TRUE(l) << name;
        EXPECT_EQ(l->text(), QString::fromLatin1(text)) << name;
    }
    EXPECT_EQ(f.child<QPushButton>("btnAuto")->text(), QStringLiteral("AUTO"));
    EXPECT_EQ(f.child<QPushButton>("btnAutoOptions")->text(), QStringLiteral("OPTIONS..."));
    EXPECT_EQ(f.panel->windowTitle(), QStringLiteral("LEVELS"));
    f.panel->accept(false);
}

}  // namespace LevelsPanelTestLocal

namespace LevelsPanelPresetsTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using LevelsPanelTestLocal::Fixture;

TEST(LevelsPanelPresets, SaveChooseDefaultChooseAgainAndDelete)
{
    Fixture f;
    auto* list = f.child<QComboBox>("cbPresets");
    auto* button = f.child<QToolButton>("bnCustomAction");
    ASSERT_TRUE(list && button);
    // Unchanged levels have nothing to save and no stored preset to delete, so the button is off.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(list->currentIndex(), 0);  // "Default" for empty parameters
    f.type(f.child<QSpinBox>("srcDark"), "30");
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeChanged);
    EXPECT_EQ(list->currentIndex(), list->count() - 1);  // "Custom"
    // One button serves two purposes by mode: after a change it starts the naming, on a stored
    // preset it deletes that preset.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeNaming);
    ASSERT_TRUE(list->isEditable() && list->lineEdit());
    EXPECT_TRUE(list->lineEdit()->text().startsWith("Custom"));
    // Naming starts with a proposed name in the field; selecting it lets the typed one replace it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), "007");
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeStored);
    EXPECT_EQ(list->currentText(), QString("007"));
    // The store is shared with the panel, so what the panel saves and deletes is visible here.
    // Each Acquire is paired with a Release.
    SmartPtr<LevelsPresets> store = LevelsPresets::Acquire();
    ASSERT_TRUE(store->presets.count("007"));
    EXPECT_NEAR(store->presets["007"]->channels.at(DS::ChannelNone).SrcDark, 30.0 / 255.0, 1e-6);
    // The preset also records the colour space of the document it was made in.
    EXPECT_EQ(store->presets["007"]->colorSpace, int(DS::ColorSpaceRGB));

    // "Default" clears the parameters; the stored preset brings them back.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(f.panel->Params().empty());
    QTest::keyClick(list, Qt::Key_Down);  // past the separator
    EXPECT_EQ(list->currentText(), QString("007"));
    ASSERT_TRUE(f.panel->Params().count(DS::ChannelNone));
    EXPECT_NEAR(f.panel->Params().at(DS::ChannelNone).SrcDark, 30.0 / 255.0, 1e-6);
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeStored);
    QTest::mouseClick(button, Qt::LeftButton);  // delete
    EXPECT_FALSE(store->presets.count("007"));
    // Deleting takes away the preset but not the levels it had set, so the list moves to "Custom",
    // its last item.
    EXPECT_EQ(list->currentIndex(), list->count() - 1);
    LevelsPresets::Release(store);
    f.panel->accept(false);
}

// In a translated window a preset may be named as the built-in items read: it is a preset of its
// own, chosen and deleted as such, and the built-in items stay.
TEST(LevelsPanelPresets, APresetNamedAsATranslatedBuiltInItemIsItsOwn)
{
    for (const char* name : {"DEFAULT", "CUSTOM"}) {
        SCOPED_TRACE(name);
        LevelsPanelTestLocal::Capitals capitals("DocumentFilters");
        // Installed before the fixture is built, so that the built-in items read in capitals from
        // the start and the typed name matches one of them letter for letter.
        QCoreApplication::installTranslator(&capitals);
        {
            Fixture f;
            auto* list = f.child<QComboBox>("cbPresets");
            auto* button = f.child<QToolButton>("bnCustomAction");
            ASSERT_TRUE(list && button);
            ASSERT_EQ(list->itemText(0), QStringLiteral("DEFAULT"));
            ASSERT_EQ(list->itemText(list->count() - 1), QStringLiteral("CUSTOM"));
            // The number of items before the preset exists; deleting the preset has to bring the
            // list back to it.
            const int count = list->count();
            f.type(f.child<QSpinBox>("srcDark"), "30");
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeNaming);
            ASSERT_TRUE(list->lineEdit());
            list->lineEdit()->selectAll();
            QTest::keyClicks(list->lineEdit(), QLatin1String(name));
            QTest::keyClick(list->lineEdit(), Qt::Key_Return);
            SmartPtr<LevelsPresets> store = LevelsPresets::Acquire();
            ASSERT_TRUE(store->presets.count(name));
            EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeStored);
            const int at = list->currentIndex();
            // The built-in items are the first and the last of the list, so the preset must lie
            // strictly between them.
            EXPECT_GT(at, 0) << "the built-in item was chosen";
            EXPECT_LT(at, list->count() - 1) << "the built-in item was chosen";
            // Texts alone cannot tell the preset from the built-in item here. The item data does:
            // it holds "DEFAULT" for the preset but the untranslated "Default" for the built-in
            // item.
            EXPECT_EQ(list->itemData(at).toString(), QLatin1String(name));
            QTest::mouseClick(button, Qt::LeftButton); // delete
            EXPECT_FALSE(store->presets.count(name));
            EXPECT_EQ(list->count(), count);
            EXPECT_EQ(list->itemData(0).toString(), QStringLiteral("Default"));
            EXPECT_EQ(list->itemData(list->count() - 1).toString(), QStringLiteral("Custom"));
            LevelsPresets::Release(store);
            f.panel->accept(false);
        }
        // Comes after the inner block, so the panel lives and dies under one language and the next
        // round starts without this translator.
        QCoreApplication::removeTranslator(&capitals);
    }
}

TEST(LevelsPanelPresets, ReservedNamesAreRefusedAndEscapeCancels)
{
    Fixture f;
    auto* list = f.child<QComboBox>("cbPresets");
    auto* button = f.child<QToolButton>("bnCustomAction");
    // A change is needed first, because only then does the button start a naming.
    f.type(f.child<QSpinBox>("dstLight"), "200");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(list->isEditable());
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), "Custom");
    QString seen;
    QTimer closer;
    // The refusal is shown in a message box that runs its own event loop, so the key press below
    // does not return until the box is closed. The timer fires inside that loop, notes the text
    // and closes the box.
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen = box->text();
                box->done(QMessageBox::Ok);
            }
    });
    // Has to run before the key press, as nothing after that line is reached while the box is
    // open.
    closer.start(20);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    closer.stop();
    EXPECT_EQ(seen, QString("Preset name \"Custom\" reservied"));
    // A refused name does not end the naming: the field stays open for another one.
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeNaming);
    // Command-period (Ctrl+period here) cancels the naming.
    QTest::keyClick(list->lineEdit(), Qt::Key_Period, Qt::ControlModifier);
    // Lets waiting events run before the mode is read, so that the end of the naming has taken
    // full effect.
    QApplication::processEvents();
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeChanged);
    // The line edit belongs to the editable state and goes with it, which is why it is fetched
    // from the list again for the second naming.
    EXPECT_FALSE(list->isEditable());
    // Escape does the same during a second naming.
    QTest::mouseClick(f.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
    ASSERT_TRUE(list->isEditable());
    QTest::keyClick(list->lineEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    // Cancelling returns to the changed state: the levels stay as edited and no preset is chosen.
    EXPECT_EQ(f.panel->Presets()->Mode(), PresetSelection::ModeChanged);
    f.panel->accept(false);
}

}  // namespace LevelsPanelPresetsTestLocal
