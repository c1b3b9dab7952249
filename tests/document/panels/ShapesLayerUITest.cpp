// The shapes layer panel: the form and what each control writes into the layer's parameters,
// live re-rendering of the working layer, re-normalisation when the stroke margin changes, and
// commit or rollback when the panel closes.
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QStyle>
#include <QStyleFactory>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "document/LayerPropertyPanels.h"
#include "document/ShapesLayerUI.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"
#include "gui/GradientEdit.h"
#include "gui/GradientParam.h"
#include "gui/RecentColors.h"
#include "style/NemroStyle.h"
#include "style/StyleManager.h"
#include "support/DenseChannel.h"

namespace ShapesLayerUITestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::tRegion;
using Holder = ShapesLayer::sDataHolder;
using Params = Holder::sParamsFill;

namespace {

const ISize kDoc(200, 150);

// A 200 x 150 document with one shapes layer at offset (20, 30), whose only path is a closed 60 x
// 40 rectangle. With the default parameters the margin is 0, so the rectangle covers (20, 30) to
// (80, 70) in the document.
struct Fixture {
    WorkSpace ws;
    std::unique_ptr<ShapesLayerUI> panel;
    std::vector<int> changes;

    explicit Fixture(const std::function<void(Params&)>& setup = {})
    {
        PanelTest::app();
        shared_ptr<ShapesLayer> layer(new ShapesLayer);
        SharedPtr<Holder> h(new Holder);
        Holder* d = h.exclusiveData();
        // Must run before `ExtraBounds` is asked, because the margin depends on the pen parameters
        // that `setup` may change.
        if (setup) setup(d->params);
        const double e = d->ExtraBounds();
        SharedPtr<Shape_Elements> path(new Shape_Elements);
        Shape_Elements* p = path.exclusiveData();
        p->moveTo(e, e);
        // The sides are cubics whose control points lie on the side itself, so they draw as
        // straight lines: along the top, y stays at `e` while x goes through 20, 40 and 60.
        p->cubicTo({e + 20.0, e}, {e + 40.0, e}, {e + 60.0, e});
        p->cubicTo({e + 60.0, e + 15.0}, {e + 60.0, e + 25.0}, {e + 60.0, e + 40.0});
        p->cubicTo({e + 40.0, e + 40.0}, {e + 20.0, e + 40.0}, {e, e + 40.0});
        p->cubicTo({e, e + 25.0}, {e, e + 15.0}, {e, e});
        d->shapes.exclusiveData()->rwPaths().push_back(path);
        // The plane starts with channels and a type but no pixels; the update below gives it its
        // size and content.
        d->rasterPlane = PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(0, 0));
        BufferMgr mgr;
        // Set before rendering, because the update takes the layer's offset as an argument.
        layer->SetOffset(PointT<int>(20, 30));
        d->UpdateRasterPlane(tRegion<int>(), kDoc, layer->Offset(), mgr, nullptr);
        layer->SetDataHolder(h);
        PanelTest::loadDocument(ws, kDoc, layer);
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int f) { changes.push_back(f); });
        panel.reset(new ShapesLayerUI(current().get()));
        // Tests click at fractions of a widget's width and height, so the panel gets a definite
        // size.
        panel->resize(320, 600);
    }
    shared_ptr<ShapesLayer> current() const { return ws.Document()->Get<ShapesLayer>(1); }
    const Holder& holder() const { return *current()->DataHolder(); }
    // Valid only after `start`: until then `form()` is null and must not be dereferenced.
    const Ui_ShapesLayerUIClass& ui() const { return *panel->form(); }
    // `start` comes first because it builds the form; the panel is then shown so that its controls
    // can take clicks and focus.
    void open()
    {
        panel->start(&ws);
        panel->show();
        changes.clear();
    }
    // Switches by a click in the middle of the tab, as a user would. The ASSERT leaves only this
    // helper, so the calling test goes on after a failure.
    void showTab(int index)
    {
        QTabBar* bar = ui().tbFillMode->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(ui().tbFillMode->currentIndex(), index);
    }
    // Coordinates count from the plane's corner, not the document's. With the layer at (20, 30),
    // the often used pixel (30, 20) is document pixel (50, 50), the middle of the rectangle.
    uint8_t at(Channel c, int x, int y) const
    {
        return TestSupport::DenseChannel::fromChannel(*holder().rasterPlane.channelReadOnly(c)).value<uint8_t>(x, y);
    }
};

// Takes text so that it serves both kinds of spin box: whole numbers such as "150" and decimals
// such as "-45.5".
void typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void typeInto(GUI::Param* row, int value)
{
    typeInto(row->ui()->spinBox, QString::number(value));
}

// The button of a pop-up menu whose "type" is `type`.
QToolButton* menuButton(QToolButton* owner, int type)
{
    // A button without the property would read as 0, so only non-zero types are a reliable key.
    // The result is null when nothing matches.
    for (QToolButton* b : owner->menu()->findChildren<QToolButton*>())
        if (b->property("type").toInt() == type) return b;
    return nullptr;
}

}  // namespace

TEST(ShapesLayerUI, SlotsStandInTheMetaObjectInOrder)
{
    const QMetaObject& mo = ShapesLayerUI::staticMetaObject;
    std::vector<QByteArray> names;
    // Starting at `methodOffset` leaves out the inherited methods, and the filter leaves out
    // signals. Adding, renaming or moving a slot therefore changes this list and fails the test.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Slot) names.push_back(mo.method(i).methodSignature());
    const std::vector<QByteArray> expected{
        "start(Nemro::Document::WorkSpace*)", "accept(bool)", "OnLayerInvalidate()", "OnTabChanged(int)",
        "OnFillModeClicked()", "OnSCColorSelected(Nemro::DataStorage::ColorExchange)",
        "OnSCColorFinished(Nemro::DataStorage::ColorExchange)", "OnRColorFinished(Nemro::DataStorage::ColorExchange)",
        "OnGrEditChanged()", "OnGrTypeChanged()", "OnGrReverseChanged(bool)", "OnBgrDitherChanged(bool)",
        "OnBgrLayerAlignChanged(bool)", "OnBgrGradientScale(int)", "OnBgrGradientRotate(double)",
        "OnGrSmoothChanged(int)", "OnBgrDefaults()", "OnOpacityChanged(int)", "OnPenStyle()", "OnPenCapStyle()",
        "OnPenJoinStyle()", "OnPenWidthChanged(int)", "OnPenDefaults()", "Retranslate()"};
    EXPECT_EQ(names, expected);
}

TEST(ShapesLayerUI, FormAfterStart)
{
    Fixture f;
    EXPECT_EQ(f.panel->form(), nullptr) << "the form is built by start";
    f.open();
    const auto& ui = f.ui();
    EXPECT_EQ(f.panel->objectName(), "ShapesLayerUIClass");
    EXPECT_EQ(f.panel->parent(), nullptr);
    EXPECT_EQ(ui.tbFillMode->currentIndex(), 0);
    EXPECT_EQ(ui.tbFillMode->tabText(0), "Shape Fill");
    EXPECT_EQ(ui.tbFillMode->tabText(1), "Stroke Color");
    EXPECT_EQ(ui.Bgr->objectName(), "Bgr");
    EXPECT_EQ(ui.Pen->objectName(), "Pen");
    EXPECT_EQ(ui.chBgrDither->text(), "Dither");
    EXPECT_EQ(ui.chBgrLayerAlign->text(), "Align with Layer");
    EXPECT_EQ(ui.vBgrGradientScale->minimum(), 10);
    EXPECT_EQ(ui.vBgrGradientScale->maximum(), 150);
    EXPECT_EQ(ui.vBgrGradientScale->suffix(), "%");
    EXPECT_EQ(ui.vBgrGradientRotate->minimum(), -360.0);
    EXPECT_EQ(ui.vBgrGradientRotate->decimals(), 2);
    // The degree sign, not the masculine ordinal that looks like it.
    EXPECT_EQ(ui.vBgrGradientRotate->suffix(), QString::fromUtf8(" \u00b0"));
    EXPECT_EQ(ui.vPenWidth->maximum(), 1000);
    // The well's hint key reads as its English text.
    EXPECT_EQ(ui.bnBgrSolidColor->statusTip(), QStringLiteral("<FONT COLOR=\"#18115A\"><b>Color</b></FONT><br><br>Click "
                                                              "on the color square to open the Select Color dialog box."));
    EXPECT_EQ(ui.bnBgrSolidColor->clickMode, 3);
    EXPECT_EQ(ui.btnPenStyle->menu()->findChildren<QToolButton*>().size(), 5);
    EXPECT_EQ(ui.btnPenCapStyle->menu()->findChildren<QToolButton*>().size(), 3);
    EXPECT_EQ(ui.btnBgrGradientType->menu()->property("nemroShape").toString(), "IconMenu");
    EXPECT_EQ(menuButton(ui.btnBgrGradientType, 4)->minimumSize(), QSize(26, 26));
    EXPECT_EQ(ui.btnBgrGradientType->property("nemroShape").toString(), "ToolButton");

    // The default solid fill: the colour controls on, the gradient's off; the stroke is off.
    EXPECT_TRUE(ui.rbBgrSolidColor->isChecked());
    EXPECT_FALSE(ui.rbBgrGradient->isChecked());
    EXPECT_TRUE(ui.bgrColorPalette->isEnabled());
    EXPECT_TRUE(ui.vBgrOpacity->isEnabled());
    EXPECT_FALSE(ui.bgrGradientEdit->isEnabled());
    EXPECT_FALSE(ui.vBgrSmooth->isEnabled());
    EXPECT_EQ(ui.vBgrGradientScale->value(), 100);
    EXPECT_TRUE(ui.chBgrDither->isChecked());
    // The stroke controls are on the second tab, which has to be in front before they can be
    // clicked.
    f.showTab(1);
    EXPECT_TRUE(ui.rbPenNone->isChecked());
    EXPECT_FALSE(ui.vPenWidth->isEnabled());
    // Choosing a solid stroke must enable the width and join controls and uncheck the "none"
    // button of the same group.
    QTest::mouseClick(ui.rbPenSolidColor, Qt::LeftButton);
    EXPECT_TRUE(ui.vPenWidth->isEnabled());
    EXPECT_TRUE(ui.btnPenJoinStyle->isEnabled());
    EXPECT_FALSE(ui.rbPenNone->isChecked());
    f.panel->accept(false);
}

TEST(ShapesLayerUI, UnchangedPanelLeavesNoHistoryEntry)
{
    Fixture f;
    f.open();
    EXPECT_TRUE(f.ws.InTransaction());
    EXPECT_EQ(f.ws.BusyMode(), BM_Panel);
    f.panel->accept(true);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_FALSE(f.ws.CanUndo());
}

TEST(ShapesLayerUI, ActiveFillModeAgainRendersNothing)
{
    Fixture f;
    f.open();
    // The channel's address serves as a mark: if it is unchanged after the click, the plane was
    // not rendered anew.
    const DataChannel* alpha = f.holder().rasterPlane.channelReadOnly(Alpha);
    QSignalSpy updates(f.panel.get(), &ShapesLayerUI::DefferedUpdate);
    QTest::mouseClick(f.ui().rbBgrSolidColor, Qt::LeftButton);
    // The click still runs its slot and sends one update signal; what must not follow is a new
    // plane or a pending content change.
    EXPECT_EQ(updates.count(), 1);
    EXPECT_TRUE(f.ui().rbBgrSolidColor->isChecked()) << "a click on the checked mode keeps it checked";
    EXPECT_EQ(f.holder().rasterPlane.channelReadOnly(Alpha), alpha);
    EXPECT_EQ(f.ws.PendingChanges() & WSC_LayerContent, 0);

    // Fill mode 0 draws no fill, 1 a solid colour and 2 a gradient. The default is 1, so this
    // click is a real change.
    QTest::mouseClick(f.ui().rbBgrNone, Qt::LeftButton);
    EXPECT_EQ(f.holder().params.fillMode, 0);
    EXPECT_FALSE(f.ui().rbBgrSolidColor->isChecked());
    EXPECT_EQ(f.at(Alpha, 30, 20), 0) << "re-rendered without fill";
    EXPECT_NE(f.ws.PendingChanges() & WSC_LayerContent, 0) << "announced with the commit";
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_EQ(f.holder().params.fillMode, 0);
    // Undo has to bring back the pixels together with the mode, so both are checked.
    f.ws.Undo();
    EXPECT_EQ(f.holder().params.fillMode, 1);
    EXPECT_EQ(f.at(Alpha, 30, 20), 255);
}

// A miter stroke needs a margin of twice its width, here 2 * 10 = 20. The layer's offset moves
// from (20, 30) to (0, 10) and the path's first point from (0, 0) to (20, 20), so their sum, the
// place in the document, stays (20, 30).
TEST(ShapesLayerUI, WiderMiterStrokeKeepsTheShapesInPlace)
{
    Fixture f;
    f.open();
    f.showTab(1);
    QTest::mouseClick(f.ui().rbPenSolidColor, Qt::LeftButton);
    EXPECT_EQ(f.holder().params.penMode, 1);
    EXPECT_EQ(f.current()->Offset(), PointT<int>(20, 30)) << "width 1 needs no margin";
    typeInto(f.ui().vPenWidth, 10);
    EXPECT_EQ(f.holder().params.penWidth, 10);
    EXPECT_EQ(f.holder().ExtraBounds(), 20);
    EXPECT_EQ(f.current()->Offset(), PointT<int>(0, 10));
    const auto& e = f.holder().shapes->Paths()[0]->Elements();
    EXPECT_DOUBLE_EQ(e[0].x, 20.0);
    EXPECT_DOUBLE_EQ(e[0].y, 20.0);
    // The 60 x 40 rectangle with a margin of 20 on each side needs 100 x 80 pixels.
    EXPECT_GE(f.holder().rasterPlane.width(), 100) << "the plane holds the stroke";
    EXPECT_GE(f.holder().rasterPlane.height(), 80);
    // The left edge is now at x = 20 and the stroke is 10 wide, so it covers 15 to 25: x = 17 is
    // inside and x = 12 is in the empty margin. Row 40 is halfway down the edge, away from the
    // corners.
    EXPECT_EQ(f.at(Alpha, 17, 40), 255) << "the stroke's outer half around the left edge";
    EXPECT_EQ(f.at(Alpha, 12, 40), 0);
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    // Committing must not shift the layer a second time.
    EXPECT_EQ(f.current()->Offset(), PointT<int>(0, 10));
}

TEST(ShapesLayerUI, DefaultsKeepTheModesAndTheDashPattern)
{
    // The values checked after a reset start away from their defaults, so a control that the
    // button forgets would show.
    Fixture f([](Params& p) {
        p.fillMode = 2;
        p.placement.dither = false;
        p.placement.scale = 0.5;
        p.placement.shape = 3;
        p.alignWithLayer = false;
        p.penMode = 1;
        p.penStyle = 6;
        p.dashPattern = {3.0f, 2.0f};
        p.penWidth = 5;
        p.capStyle = 32;
    });
    f.open();
    EXPECT_FALSE(f.ui().chBgrDither->isChecked());
    EXPECT_EQ(f.ui().vBgrGradientScale->value(), 50);
    QTest::mouseClick(f.ui().btnDefaultsBgr, Qt::LeftButton);
    // A reference to the panel's own parameters, not a copy, so the checks further down also see
    // what the second defaults button does.
    const Params& w = f.panel->WorkingParams();
    EXPECT_EQ(w.fillMode, 2);
    EXPECT_TRUE(w.placement.dither);
    EXPECT_EQ(w.placement.scale, 1.0);
    EXPECT_EQ(w.placement.shape, 0);
    EXPECT_EQ(w.placement.extra, 2);
    EXPECT_TRUE(w.alignWithLayer);
    EXPECT_EQ(w.penWidth, 5) << "the fill defaults leave the stroke";
    EXPECT_TRUE(f.ui().chBgrDither->isChecked());
    EXPECT_EQ(f.ui().vBgrGradientScale->value(), 100);

    f.showTab(1);
    QTest::mouseClick(f.ui().btnDefaultsPen, Qt::LeftButton);
    // The stroke defaults put the style back from 6 to 1, the width from 5 to 1 and the cap from
    // 32 to 0, but leave the mode and the dash pattern as they were.
    EXPECT_EQ(w.penMode, 1);
    EXPECT_EQ(w.penStyle, 1);
    EXPECT_EQ(w.dashPattern, (std::vector<float>{3.0f, 2.0f}));
    EXPECT_EQ(w.penWidth, 1);
    EXPECT_EQ(w.capStyle, 0);
    EXPECT_EQ(f.ui().vPenWidth->value(), 1);
    // The whole parameter set is compared, so a reset that reached only the panel and not the
    // layer would fail.
    EXPECT_EQ(f.holder().params, w) << "applied to the working layer";
    f.panel->accept(false);
    EXPECT_EQ(f.holder().params.penWidth, 5) << "rolled back";
    EXPECT_FALSE(f.ws.CanUndo());
}

TEST(ShapesLayerUI, GradientPlacementControls)
{
    Fixture f([](Params& p) { p.fillMode = 2; });
    f.open();
    // The row is in percent and the parameter is a factor: 150 is stored as 1.5.
    typeInto(f.ui().vBgrGradientScale, "150");
    EXPECT_DOUBLE_EQ(f.holder().params.placement.scale, 1.5);
    typeInto(f.ui().vBgrGradientRotate, "-45.5");
    EXPECT_DOUBLE_EQ(f.holder().params.placement.angle, -45.5);
    // Alignment is on by default, so one click turns it off.
    QTest::mouseClick(f.ui().chBgrLayerAlign, Qt::LeftButton);
    EXPECT_FALSE(f.holder().params.alignWithLayer);
    QTest::mouseClick(f.ui().btnBgrReverse, Qt::LeftButton);
    EXPECT_TRUE(f.holder().params.placement.reverse);
    // The button inside the menu is clicked directly; the pop-up is not opened first.
    QTest::mouseClick(menuButton(f.ui().btnBgrGradientType, 2), Qt::LeftButton);
    EXPECT_EQ(f.holder().params.placement.shape, 2);
    // A click on the stop bar of the gradient editor adds a stop to the layer's gradient.
    GUI::GradientEdit* edit = f.ui().bgrGradientEdit;
    // The sizes are ASSERTs because the lines after them index into `points`.
    ASSERT_EQ(f.holder().params.gradient.points.size(), 2u);
    // Half the editor's width is position 0.5, give or take the bar's borders. The new stop falls
    // between the two end stops, hence index 1 below.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() - 4));
    ASSERT_EQ(f.holder().params.gradient.points.size(), 3u);
    EXPECT_NEAR(f.holder().params.gradient.points[1].position, 0.5, 0.05);
    typeInto(f.ui().vBgrSmooth, 40);
    EXPECT_EQ(f.holder().params.gradient.smoothness, 40);
    // A later stop edit keeps the smoothness set in the row.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 4, edit->height() - 4));
    ASSERT_EQ(f.holder().params.gradient.points.size(), 4u);
    EXPECT_EQ(f.holder().params.gradient.smoothness, 40);
    typeInto(f.ui().vBgrOpacity, 60);
    EXPECT_EQ(f.holder().params.placement.opacity, 60);

    // A value from outside the spin box's range is stored limited to 10..150.
    for (auto [typed, stored] : {std::pair{500, 1.5}, {5, 0.1}, {10, 0.1}, {77, 0.77}}) {
        // The slot is called by name because the spin box would limit typed input itself. The slot
        // has to do so too: 500 becomes 150 and is stored as 1.5, 5 becomes 10 and is stored as
        // 0.1, while 77 passes as 0.77.
        QMetaObject::invokeMethod(f.panel.get(), "OnBgrGradientScale", Q_ARG(int, typed));
        EXPECT_DOUBLE_EQ(f.panel->WorkingParams().placement.scale, stored) << typed;
    }
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_EQ(f.holder().params.placement.shape, 2);
}

TEST(ShapesLayerUI, PenMenus)
{
    Fixture f([](Params& p) { p.penMode = 1; p.penWidth = 4; });
    f.open();
    f.showTab(1);
    struct Case {
        QToolButton* owner;
        int type;
        // A member pointer, so one loop can check three different fields of the parameters.
        int Params::*field;
        int value;
    };
    // A button's type is not the value stored. Pen styles 1 and 4 are stored as 2 and 5; caps and
    // joins become Qt's own numbers, 16 and 32 for caps, 64 and 128 for joins. The round join has
    // to stay last, because the margin check after the loop depends on it.
    for (const Case& c : {Case{f.ui().btnPenStyle, 1, &Params::penStyle, 2}, Case{f.ui().btnPenStyle, 4, &Params::penStyle, 5},
                          Case{f.ui().btnPenCapStyle, 2, &Params::capStyle, 32},
                          Case{f.ui().btnPenCapStyle, 1, &Params::capStyle, 16},
                          Case{f.ui().btnPenJoinStyle, 1, &Params::joinStyle, 64},
                          Case{f.ui().btnPenJoinStyle, 2, &Params::joinStyle, 128}}) {
        QToolButton* b = menuButton(c.owner, c.type);
        // Stops here when the menu has no such button, since the click needs a widget.
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(f.holder().params.*c.field, c.value);
    }
    // The stroke is 4 wide, so a round join reaches 4 / 2 = 2 beyond the path.
    EXPECT_EQ(f.holder().ExtraBounds(), 2) << "round join: half the width";
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
}

TEST(ShapesLayerUI, PaletteColoursAndRecentColours)
{
    QSettings* store = PanelTest::app()->settings();
    // The settings belong to the one application object and outlive a test, so colours saved
    // earlier are removed before strips are counted.
    store->remove("Gradient/RecentColors");
    Fixture f;
    f.open();
    GUI::ColorPalette* palette = f.ui().bgrColorPalette;
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(palette->width() / 3, palette->height() / 2));
    // The colour under the click depends on the palette's layout, so the test reads it back
    // instead of expecting a fixed one.
    const QColor picked = palette->currentColor().GetQColor();
    EXPECT_EQ(f.holder().params.fillColor.GetQColor(), picked);
    EXPECT_EQ(f.ui().bnBgrSolidColor->color().GetQColor(), picked);
    EXPECT_EQ(f.ui().bgrRecentColors->filled(), 1);
    EXPECT_EQ(f.at(Red, 30, 20), picked.red()) << "re-rendered in the new colour";
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_FALSE(store->contains("Gradient/RecentColors/Count")) << "a palette pick alone is not saved";

    // A click on a recent colour marks the strips changed: closing saves the current strip.
    Fixture g([](Params& p) { p.fillColor = QColor(1, 2, 3); });
    g.open();
    GUI::RecentColors* recent = g.ui().bgrRecentColors;
    // The pushed colour lands in the first well, which is the one clicked next.
    recent->PushColor(ColorExchange(QColor(90, 80, 70)));
    QTest::mouseClick(recent->wells()[0], Qt::LeftButton);
    EXPECT_EQ(g.holder().params.fillColor.GetQColor(), QColor(90, 80, 70));
    g.panel->accept(false);
    EXPECT_EQ(store->value("Gradient/RecentColors/Count").toInt(), 1) << "saved even when discarded";
    // Discarding takes back the layer's colour but not the saved strip: the two have separate
    // lifetimes.
    EXPECT_EQ(g.holder().params.fillColor.GetQColor(), QColor(1, 2, 3));

    // The next panel's strips load the saved colours.
    Fixture h;
    h.open();
    EXPECT_EQ(h.ui().bgrRecentColors->filled(), 1);
    EXPECT_EQ(h.ui().penRecentColors->filled(), 1);
    h.panel->accept(false);
    // Leaves the store empty for the tests that follow; the stroke colour test, for one, expects
    // an unused fill strip to hold nothing.
    store->remove("Gradient/RecentColors");
}

// Each palette has its own colour and its own recent strip. A pick for the stroke must leave the
// fill at its default black and the fill's strip empty.
TEST(ShapesLayerUI, StrokeColourFromThePenPalette)
{
    Fixture f([](Params& p) { p.penMode = 1; p.penWidth = 6; p.joinStyle = 128; });
    f.open();
    f.showTab(1);
    GUI::ColorPalette* palette = f.ui().penColorPalette;
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(palette->width() / 2, palette->height() / 3));
    const QColor picked = palette->currentColor().GetQColor();
    EXPECT_EQ(f.holder().params.penColor.GetQColor(), picked);
    EXPECT_EQ(f.holder().params.fillColor.GetQColor(), QColor(Qt::black)) << "the fill colour stays";
    EXPECT_EQ(f.ui().penRecentColors->filled(), 1);
    EXPECT_EQ(f.ui().bgrRecentColors->filled(), 0);
    f.panel->accept(true);
    EXPECT_TRUE(f.ws.CanUndo());
}

TEST(ShapesLayerUI, LanguageChangeRetranslates)
{
    Fixture f;
    f.open();
    // A wrong text is put in first, so that only a real retranslation can bring "Dither" back. The
    // signal alone is enough; the language need not change.
    f.ui().chBgrDither->setText("x");
    emit PanelTest::app()->languageChanged(QStringLiteral("en"));
    EXPECT_EQ(f.ui().chBgrDither->text(), "Dither");
    f.panel->accept(false);
}

TEST(ShapesLayerUI, LayerMakesItsPanel)
{
    PanelTest::app();
    RegisterLayerPropertyPanels();
    ShapesLayer layer;
    // The caller owns the panel. It is declared after the layer and so is destroyed before it.
    std::unique_ptr<QWidget> w(layer.MakePropertyUI(nullptr));
    EXPECT_TRUE(qobject_cast<ShapesLayerUI*>(w.get()));
}

TEST(ShapesLayerUI, ClosingWithoutAcceptRollsBack)
{
    Fixture f;
    f.open();
    QTest::mouseClick(f.ui().rbBgrNone, Qt::LeftButton);
    EXPECT_EQ(f.holder().params.fillMode, 0);
    // The panel is deleted with its transaction still open; its destructor has to end it and
    // restore the solid fill.
    f.panel.reset();
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_EQ(f.holder().params.fillMode, 1);
    EXPECT_FALSE(f.ws.CanUndo());

    // A workspace that went first leaves nothing to roll back.
    auto ws = std::make_unique<WorkSpace>();
    PanelTest::loadDocument(*ws, kDoc, shared_ptr<Layer>(new ShapesLayer));
    auto panel = std::make_unique<ShapesLayerUI>(ws->Document()->Get<ShapesLayer>(1).get());
    panel->start(ws.get());
    // The workspace and its document go while the panel is still started. The accept and the
    // deletion that follow have nothing left to act on, and the test is that both simply return.
    ws.reset();
    panel->accept(true);
    panel.reset();
}

TEST(ShapesLayerUI, ModeAndMenuButtonsHaveIcons)
{
    PanelTest::app();
    // The program's style gives the buttons their images; the other tests keep the platform's.
    const QString previous = QApplication::style()->objectName();
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
    ASSERT_NE(qobject_cast<Style::NemroStyle*>(QApplication::style()), nullptr);
    Fixture f;
    f.open();
    std::vector<QToolButton*> buttons = {f.ui().rbBgrNone, f.ui().rbBgrSolidColor, f.ui().rbBgrGradient,
                                         f.ui().rbPenNone, f.ui().rbPenSolidColor, f.ui().btnBgrReverse,
                                         f.ui().btnBgrGradientType, f.ui().btnPenCapStyle,
                                         f.ui().btnPenJoinStyle, f.ui().btnPenStyle};
    // The buttons inside the four menus are added too, since they need images as much as the
    // buttons that open them.
    for (QToolButton* owner : {f.ui().btnBgrGradientType, f.ui().btnPenCapStyle, f.ui().btnPenJoinStyle,
                               f.ui().btnPenStyle})
        for (QToolButton* b : owner->menu()->findChildren<QToolButton*>()) buttons.push_back(b);
    // One cell of 24 pixels per button, holding a 20 pixel icon with a border of 2: the button at
    // index 3 is drawn at x = 3 * 24 + 2 = 74.
    QImage sheet(24 * int(buttons.size()), 24, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(buttons[i]->text().isEmpty());
        const QPixmap pixmap = buttons[i]->icon().pixmap(QSize(20, 20));
        ASSERT_FALSE(pixmap.isNull()) << buttons[i]->property("nemroIcon").toString().toStdString();
        painter.drawPixmap(int(i) * 24 + 2, 2, pixmap);
    }
    // Painting has to be finished before the image is written.
    painter.end();
    // The sheet goes to disk only when the variable is set, and its value is the file name;
    // otherwise it stays in memory.
    if (qEnvironmentVariableIsSet("PANEL_ICON_SHEET")) sheet.save(qEnvironmentVariable("PANEL_ICON_SHEET"));
    f.panel->accept(false);
    // The panel's widgets go before the style they were shown with is replaced.
    f.panel.reset();
    QApplication::setStyle(QStyleFactory::create(previous));
}

}  // namespace ShapesLayerUITestLocal
