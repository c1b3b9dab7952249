// The curve editor and the curves panel driven by synthesised mouse events on the offscreen
// platform: a point added and dragged on the curve, an inner point deleted, end points clamped,
// the pen and smoothing, the range slider, the stored normal form and the history count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "document/UserCommands.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/adjustments/PresetSelection.h"
#include "document/adjustments/Presets.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "gui/CurvesWidget.h"
#include "gui/RangeGradientSlider.h"

namespace CurvesPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

void app()
{
    static int argc = 1;
    static char name[] = "test_document_adjustments";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// The widget position of curve coordinates (x right, y up from the bottom row).
QPoint at(const GUI::CurvesWidget& w, int x, int y)
{
    const int fw = w.frameWidth();
    return QPoint(x + fw, (w.height() - 1 - fw) - y);
}

void moveTo(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Editor {
    GUI::CurvesWidget w;
    Editor()
    {
        app();
        w.setFrameShape(QFrame::NoFrame);
        w.resize(256, 256);
        w.show();
        w.AddCurve(Qt::black, true);
    }
};

TEST(CurveEditor, AddDragAndDeletePoints)
{
    Editor e;
    QSignalSpy changed(&e.w, SIGNAL(ChangedByMouse(int)));
    ASSERT_EQ(e.w.AreaWidth(), 256);
    // Hover on the diagonal, press: a new point between the ends, dragged up.
    moveTo(&e.w, at(e.w, 128, 128));
    QTest::mousePress(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 128, 128));
    moveTo(&e.w, at(e.w, 128, 180), Qt::LeftButton);
    QTest::mouseRelease(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 128, 180));
    std::vector<PointT<float>> pts = e.w.GetSplinePoints(0);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x, 0.5f, 1e-6);
    EXPECT_NEAR(pts[1].y, 180.0f / 256.0f, 1e-6);
    EXPECT_GE(changed.count(), 2);
    // The drawn curve passes through the point (the shared spline).
    EXPECT_NEAR(e.w.Values(0)[128], 180, 1);
    // Right click on the inner point deletes it; on an end point it does nothing.
    changed.clear();
    moveTo(&e.w, at(e.w, 128, 180));
    QTest::mousePress(&e.w, Qt::RightButton, Qt::NoModifier, at(e.w, 128, 180));
    QTest::mouseRelease(&e.w, Qt::RightButton, Qt::NoModifier, at(e.w, 128, 180));
    EXPECT_EQ(e.w.GetSplinePoints(0).size(), 2u);
    EXPECT_EQ(changed.count(), 1);
    moveTo(&e.w, at(e.w, 0, 0));
    QTest::mousePress(&e.w, Qt::RightButton, Qt::NoModifier, at(e.w, 0, 0));
    QTest::mouseRelease(&e.w, Qt::RightButton, Qt::NoModifier, at(e.w, 0, 0));
    EXPECT_EQ(e.w.GetSplinePoints(0).size(), 2u);
}

TEST(CurveEditor, EndPointsClampAndInnerPointsDropOutside)
{
    Editor e;
    e.w.SetSplinePoints(0, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    // Drag the last point beyond the top edge: it is clamped, never deleted.
    moveTo(&e.w, at(e.w, 255, 255));
    QTest::mousePress(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 255, 255));
    moveTo(&e.w, at(e.w, 250, 300), Qt::LeftButton);
    QTest::mouseRelease(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 250, 300));
    std::vector<PointT<float>> pts = e.w.GetSplinePoints(0);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(pts[2].y, 1.0f);
    // An inner point dragged outside the area is removed at once.
    moveTo(&e.w, at(e.w, 128, 128));
    QTest::mousePress(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 128, 128));
    moveTo(&e.w, at(e.w, 128, 400), Qt::LeftButton);
    QTest::mouseRelease(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 128, 400));
    EXPECT_EQ(e.w.GetSplinePoints(0).size(), 2u);
}

TEST(CurveEditor, ShiftEndsSplineValueAndGetOutsideTheRange)
{
    Editor e;
    e.w.SetSplinePoints(0, {{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}});
    EXPECT_NEAR(e.w.ShiftFirstPoint(0.9f), 0.49f, 1e-6);
    EXPECT_NEAR(e.w.GetSplinePoints(0)[0].x, 0.49f, 1e-6);
    EXPECT_NEAR(e.w.ShiftLastPoint(0.1f), 0.51f, 1e-6);
    // Outside 0..1 (an out-of-gamut pick): clamped to the curve's ends, never a read outside.
    EXPECT_FLOAT_EQ(e.w.GetSplineValue(-0.5f), e.w.GetSplineValue(0.0f));
    EXPECT_FLOAT_EQ(e.w.GetSplineValue(7.0f), e.w.GetSplineValue(1.0f));
    e.w.SetSplineValue(0.5f, 1.5f);  // y outside 0..1 removes the matching point
    EXPECT_EQ(e.w.GetSplinePoints(0).size(), 2u);
    e.w.SetSplineValue(-3.0f, 0.2f);
    EXPECT_GE(e.w.GetSplinePoints(0).front().x, 0.0f);
}

TEST(CurveEditor, PenDrawsSmoothsAndConvertsToPoints)
{
    Editor e;
    e.w.SetMode(0, GUI::CurvesWidget::MODE_PEN);
    QSignalSpy changed(&e.w, SIGNAL(ChangedByMouse(int)));
    QTest::mousePress(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 10, 255));
    moveTo(&e.w, at(e.w, 100, 255), Qt::LeftButton);
    QTest::mouseRelease(&e.w, Qt::LeftButton, Qt::NoModifier, at(e.w, 100, 255));
    EXPECT_EQ(changed.count(), 1);
    std::vector<float> samples;
    e.w.GetCurvePoints(0, samples);
    ASSERT_EQ(samples.size(), 256u);
    EXPECT_FLOAT_EQ(samples[50], 255.0f / 256.0f);  // the top row reads (H-1)/H
    e.w.Smooth(0);
    EXPECT_LT(e.w.Values(0)[8], 255);
    e.w.SetMode(0, GUI::CurvesWidget::MODE_SPLINE);
    EXPECT_LE(e.w.GetSplinePoints(0).size(), 11u);
}

TEST(GradientBar, SquareIsHorizontalReversedAfterResize)
{
    app();
    GUI::GradientWidget g;
    g.resize(20, 20);
    g.UpdateBrush();
    const QGradient* grad = g.Brush().gradient();
    ASSERT_TRUE(grad);
    EXPECT_EQ(grad->stops().front().second, QColor(Qt::black));
    g.SetReversed(true);
    EXPECT_EQ(g.Brush().gradient()->stops().front().second, QColor(Qt::black));
    g.resize(8, 200);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.Brush().gradient()->stops().front().second, QColor(Qt::black));  // vertical reversed: black on top
}

struct Panel {
    WorkSpace ws;
    unsigned id = 0;
    std::unique_ptr<Adj_CurvesUI> panel;
    explicit Panel(DS::ColorSpace space = DS::ColorSpaceRGB)
    {
        app();
        RegisterAdjustments();
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(64, 4));
        d->SetChannelSet(DS::ChannelSet::standardChannels(space, true));
        shared_ptr<Layer> l(new RasterLayer);
        l->SetName(QStringLiteral("Back"));
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
        ActiveLayers a;
        a.layers = {1};
        id = UserCommands::CreateAdjustLayer(&ws, a, 1, InsertAbove);
        panel.reset(static_cast<Adj_CurvesUI*>(layer()->MakePropertyUI(layer())));
        panel->show();
        panel->start(&ws);
        QApplication::processEvents();
    }
    const AdjustLayer* layer() const { return ws.Document()->Get<AdjustLayer>(id).get(); }
    const Adjustment_Curves* adjustment() const
    {
        return static_cast<const Adjustment_Curves*>(layer()->GetAdjustment().get());
    }
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    GUI::CurvesWidget* box() { return panel->findChild<GUI::CurvesWidget*>("curveBox"); }
};

TEST(CurvesPanel, DragACurvePointStoresTheNormalFormInOneStep)
{
    Panel p;
    const size_t before = p.steps();
    GUI::CurvesWidget* w = p.box();
    ASSERT_TRUE(w);
    const int W = w->AreaWidth(), H = w->AreaHeight();
    ASSERT_GT(W, 100);
    const int x = W / 2, y = w->Values(0)[size_t(x)];
    moveTo(w, at(*w, x, y));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(*w, x, y));
    moveTo(w, at(*w, x, y + H / 5), Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at(*w, x, y + H / 5));
    ASSERT_TRUE(p.panel->Params().count(DS::ChannelNone));
    EXPECT_EQ(p.panel->Params().at(DS::ChannelNone).points.size(), 3u);
    // The composite changed: every working colour channel appears in the stored map.
    const auto& stored = p.adjustment()->params;
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_TRUE(stored.count(DS::Red) && stored.count(DS::Green) && stored.count(DS::Blue));
    p.panel->accept(true);
    EXPECT_EQ(p.steps(), before + 1);
}

// A point drag whose release never came (the panel hidden, or another window took the mouse)
// ends at the next move that reports the button up: the point stays where the drag left it
// instead of following the pointer, and the change is stored once.
TEST(CurvesPanel, APointDragWhoseReleaseNeverCameEndsAtTheNextMove)
{
    Panel p;
    GUI::CurvesWidget* w = p.box();
    ASSERT_TRUE(w);
    const int W = w->AreaWidth(), H = w->AreaHeight();
    const int x = W / 2, y = w->Values(0)[size_t(x)];
    moveTo(w, at(*w, x, y));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(*w, x, y));
    moveTo(w, at(*w, x, y + H / 5), Qt::LeftButton);
    const int dragged = w->Values(0)[size_t(x)];
    moveTo(w, at(*w, x, y + H / 5), Qt::NoButton);
    moveTo(w, at(*w, x, y + H / 3), Qt::NoButton);
    EXPECT_EQ(w->Values(0)[size_t(x)], dragged);
    ASSERT_TRUE(p.panel->Params().count(DS::ChannelNone));
    EXPECT_EQ(p.panel->Params().at(DS::ChannelNone).points.size(), 3u);
}

TEST(CurvesPanel, ChannelModeButtonsAndCancel)
{
    Panel p;
    const size_t before = p.steps();
    auto* cb = p.panel->findChild<QComboBox*>("cbChannel");
    ASSERT_EQ(cb->count(), 4);
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Down);
    ASSERT_EQ(p.panel->CurrentChannel(), DS::Red);
    auto* pen = p.panel->findChild<QToolButton*>("btnPenMode");
    auto* spline = p.panel->findChild<QToolButton*>("btnSplineMode");
    QTest::mouseClick(spline, Qt::LeftButton);  // already on: stays checked
    EXPECT_TRUE(spline->isChecked());
    QTest::mouseClick(pen, Qt::LeftButton);
    EXPECT_TRUE(pen->isChecked());
    EXPECT_FALSE(spline->isChecked());
    EXPECT_TRUE(p.panel->findChild<QPushButton*>("btnSmooth")->isEnabled());
    GUI::CurvesWidget* w = p.box();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(*w, 20, 200));
    moveTo(w, at(*w, 60, 210), Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at(*w, 60, 210));
    ASSERT_TRUE(p.panel->Params().count(DS::Red));
    EXPECT_FALSE(p.panel->Params().at(DS::Red).splineMode);
    EXPECT_FALSE(p.panel->Params().at(DS::Red).curve.empty());
    EXPECT_EQ(p.adjustment()->params.size(), 1u);
    p.panel->accept(false);
    EXPECT_EQ(p.steps(), before);
    EXPECT_TRUE(p.adjustment()->params.empty());
}

TEST(CurvesPanel, RangeSliderMovesTheFirstPointAndStopsBeforeTheNext)
{
    Panel p;
    GUI::CurvesWidget* w = p.box();
    w->SetSplinePoints(w->ActiveCurve(), {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}});
    auto* slider = p.panel->findChild<GUI::RangeGradientSlider*>("slRange");
    ASSERT_EQ(slider->Points(), 2);
    slider->updSlider(0, 0.8f, false);  // as a drag reports it
    EXPECT_NEAR(slider->getPos(0), 0.49f, 1e-5);
    EXPECT_NEAR(p.panel->Params().at(DS::ChannelNone).points[0].x, 0.49f, 1e-5);
    p.panel->accept(false);
}

TEST(CurvesPanel, GrayDocumentHasOneChannelAndNoComposite)
{
    Panel p(DS::ColorSpaceGray);
    auto* cb = p.panel->findChild<QComboBox*>("cbChannel");
    ASSERT_EQ(cb->count(), 1);
    EXPECT_EQ(cb->itemText(0), QString("Gray"));
    EXPECT_EQ(p.panel->CurrentChannel(), DS::Gray);
    EXPECT_EQ(CurveIndex(DS::Gray, DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false)), 0);
    EXPECT_EQ(CurveIndex(DS::Black, DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false)), 4);
    EXPECT_EQ(ChannelColor(DS::Channel(20), 1.0).alpha(), 0);
    p.panel->accept(false);
}

// Drags the middle of the composite curve by `dy` rows: a change of the parameters in the panel.
void bendCurve(GUI::CurvesWidget* w, int dy)
{
    const int x = w->AreaWidth() / 2, y = w->Values(0)[size_t(x)];
    moveTo(w, at(*w, x, y));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(*w, x, y));
    moveTo(w, at(*w, x, y + dy), Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at(*w, x, y + dy));
}

// Names the current settings through the preset button and the list's edit field.
void saveAs(QComboBox* list, QToolButton* button, const QString& name)
{
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(list->isEditable() && list->lineEdit());
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), name);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
}

QStringList itemTexts(const QComboBox* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i) t << (list->itemData(i).isValid() ? list->itemText(i) : QStringLiteral("-"));
    return t;
}

// The curves panel's preset row: new names go where the store's order puts them, a name of an
// existing item replaces that preset, and a CMYK preset is greyed on an RGB document and refused
// with its message when chosen.
TEST(CurvesPanelPresets, InsertPositionReplaceAndOtherColourSpaces)
{
    app();
    SmartPtr<CurvesPresets> store = CurvesPresets::Acquire();
    while (!store->presets.empty()) store->Remove(store->presets.begin()->first);
    {
        CurvesPresets::PresetPtr cmyk(new CurvesPresets::Preset);
        cmyk->colorSpace = int(DS::ColorSpaceCMYK);
        DS::CurvesParam lifted;
        lifted.points = {{0.0f, 0.2f}, {1.0f, 1.0f}};
        cmyk->channels[DS::Cyan] = lifted;
        store->Add(QStringLiteral("pk"), cmyk);
    }
    Panel p;
    auto* list = p.panel->findChild<QComboBox*>("cbPresets");
    auto* button = p.panel->findChild<QToolButton*>("bnCustomAction");
    ASSERT_TRUE(list && button);
    EXPECT_EQ(itemTexts(list), QStringList({"Default", "-", "pk", "-", "Custom"}));
    const QBrush grey = list->palette().brush(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(list->itemData(2, Qt::ForegroundRole).value<QBrush>(), grey);

    bendCurve(p.box(), 30);
    EXPECT_EQ(p.panel->Presets()->Mode(), PresetSelection::ModeChanged);
    saveAs(list, button, QStringLiteral("pd"));
    EXPECT_EQ(itemTexts(list), QStringList({"Default", "-", "pd", "pk", "-", "Custom"}));
    EXPECT_EQ(list->currentText(), QString("pd"));
    EXPECT_FALSE(list->itemData(2, Qt::ForegroundRole).isValid());  // of the working colour space
    bendCurve(p.box(), 10);
    saveAs(list, button, QStringLiteral("pz"));  // after every stored name: above the separator
    EXPECT_EQ(itemTexts(list), QStringList({"Default", "-", "pd", "pk", "pz", "-", "Custom"}));
    bendCurve(p.box(), 10);
    saveAs(list, button, QStringLiteral("pa"));
    EXPECT_EQ(itemTexts(list), QStringList({"Default", "-", "pa", "pd", "pk", "pz", "-", "Custom"}));
    EXPECT_EQ(p.panel->Presets()->Mode(), PresetSelection::ModeStored);

    // Saving under the text of an existing item replaces that preset; no second item.
    bendCurve(p.box(), -60);
    const DS::CurvesParams now = p.panel->Params();
    saveAs(list, button, QStringLiteral("pd"));
    EXPECT_EQ(itemTexts(list), QStringList({"Default", "-", "pa", "pd", "pk", "pz", "-", "Custom"}));
    EXPECT_EQ(list->currentText(), QString("pd"));
    EXPECT_EQ(p.panel->Presets()->Mode(), PresetSelection::ModeStored);
    ASSERT_TRUE(store->presets.count("pd"));
    ASSERT_TRUE(now.count(DS::ChannelNone));
    const auto& kept = store->presets.at("pd")->channels;
    ASSERT_TRUE(kept.count(DS::ChannelNone));
    EXPECT_EQ(kept.at(DS::ChannelNone).points.size(), now.at(DS::ChannelNone).points.size());
    EXPECT_EQ(kept.at(DS::ChannelNone).points[1].y, now.at(DS::ChannelNone).points[1].y);

    // Choosing the CMYK preset: the message, "Custom" selected, the parameters kept.
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen = box->text();
                box->done(QMessageBox::Ok);
            }
    });
    closer.start(20);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);  // from "pd" to "pk"
    closer.stop();
    EXPECT_EQ(seen, QString("Incompatible Color Space"));
    EXPECT_EQ(list->currentIndex(), list->count() - 1);
    EXPECT_EQ(p.panel->Presets()->Mode(), PresetSelection::ModeNone);
    EXPECT_EQ(p.panel->Params().at(DS::ChannelNone).points[1].y, now.at(DS::ChannelNone).points[1].y);
    p.panel->accept(false);
    while (!store->presets.empty()) store->Remove(store->presets.begin()->first);
    CurvesPresets::Release(store);
}

// The channel a panel opens on (and a chosen preset switches to).
TEST(CurvesPanel, FirstChangedChannel)
{
    DS::CurvesParam identity;
    identity.points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    DS::CurvesParam lifted;
    lifted.points = {{0.0f, 0.2f}, {1.0f, 1.0f}};
    DS::CurvesParam drawn;
    drawn.splineMode = false;
    drawn.curve = {0.5f};
    const struct {
        DS::CurvesParams params;
        DS::Channel expected;
    } cases[] = {
        {{}, DS::Channel(25)},
        {{{DS::ChannelNone, identity}, {DS::Green, lifted}}, DS::Green},
        {{{DS::Red, identity}, {DS::Blue, identity}}, DS::Red},
        {{{DS::ChannelNone, identity}, {DS::Red, identity}, {DS::Blue, drawn}}, DS::Blue},
        {{{DS::ChannelNone, lifted}, {DS::Red, lifted}}, DS::ChannelNone},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstChangedChannel(c.params), c.expected) << int(c.expected);
}

}  // namespace CurvesPanelTestLocal
