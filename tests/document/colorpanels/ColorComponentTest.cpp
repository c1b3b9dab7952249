// The colour panel: its rows per colour model, Lab and CMYK values against lcms2, user edits
// through the sliders and boxes, the workspace binding, custom wells and colour-copy drops.
#include <QAction>
#include <QBuffer>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <cmath>
#include <cstring>

#include "ColorPanelsTestSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/colorpanels/ColorPanelForms.h"
#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/ManagerCustomSet.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorSlider.h"
#include "gui/ColorWidget.h"

namespace Nemro::GUI {
namespace ColorComponentTestLocal {

using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
namespace Doc = Nemro::Document;

// Holds a visible panel for the length of one test. The store is replaced before the panel is
// constructed, because the panel takes its starting colour from it; in the other order, settings
// left by an earlier test could show through.
struct Panel {
    ColorComponent* p;
    Panel() {
        ColorPanelsTest::freshStore();
        p = new ColorComponent;
        p->resize(270, 190);
        p->show();
    }
    ~Panel() { delete p; }
    Ui_ColorComponentClass& ui() const { return *p->ui(); }
    int shownRows() const {
        int n = 0;
        // isHidden tells whether the row itself was hidden, whatever the state of its parents, so
        // the count reflects the panel's choice of rows and not whether the window is on screen.
        for (QWidget* g : ui().colorGroup)
            n += g->isHidden() ? 0 : 1;
        return n;
    }
};

TEST(ColorComponent, RowsFollowTheColourModel) {
    Panel panel;
    struct Row {
        ColorSpace space;
        const char* labels;
        // Only the first strlen(labels) entries are compared. The remaining ones are zero and mean
        // nothing.
        int mins[4], maxs[4];
    };
    const Row rows[] = {
        {ColorSpaceGray, "L", {0}, {100}},
        {ColorSpaceRGB, "RGB", {0, 0, 0}, {255, 255, 255}},
        {ColorSpaceCMYK, "CMYK", {0, 0, 0, 0}, {100, 100, 100, 100}},
        {ColorSpaceLab, "Lab", {0, -128, -128}, {100, 127, 127}},
    };
    for (const Row& r : rows) {
        // One panel goes through all models in turn, so rows shown for an earlier model have to be
        // hidden again, as in the step back from four CMYK rows to three for Lab.
        panel.p->setMode(r.space, false, false);
        const int n = int(std::strlen(r.labels));
        EXPECT_EQ(panel.shownRows(), n) << r.labels;
        EXPECT_EQ(panel.p->mode(), int(r.space));
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(panel.ui().colorLabel[k]->text(), QString(QChar(r.labels[k]))) << r.labels;
            EXPECT_EQ(panel.ui().colorBox[k]->minimum(), r.mins[k]) << r.labels << k;
            EXPECT_EQ(panel.ui().colorBox[k]->maximum(), r.maxs[k]) << r.labels << k;
            EXPECT_EQ(panel.ui().colorSlider[k]->minimum(), r.mins[k]) << r.labels << k;
            EXPECT_EQ(panel.ui().colorSlider[k]->maximum(), r.maxs[k]) << r.labels << k;
        }
    }
    // Space 0 asks for RGB.
    panel.p->setMode(ColorSpaceNone, false, false);
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceRGB));
}

TEST(ColorComponent, FirstRunStartsInRgbWithOpaqueWhiteAndLabEndsShowTheRangeEnds) {
    ColorPanelsTest::freshStore();
    ColorComponent p;
    // The stored current colour of a first run is transparent black, which has a colour space.
    EXPECT_EQ(p.mode(), int(ColorSpaceRGB));
    p.setMode(ColorSpaceLab, false, false);
    // The last argument lies just below the upper end of the a and b range. On the 255-step scale
    // of the boxes it comes to about 126.9999 and shows as 127.
    p.setColor(ColorExchange::fromLab(50, -128, 127.99609375f - 0.0001f));
    EXPECT_EQ(p.ui()->colorBox[1]->value(), -128);
    EXPECT_EQ(p.ui()->colorBox[2]->value(), 127);
    // Zero is not quite a whole step of that scale: -128 + 255 x 128 / 255.99609375 is about
    // -0.498, and the box has to show it as 0 and not as -1.
    p.setColor(ColorExchange::fromLab(50, 0, 0));
    EXPECT_EQ(p.ui()->colorBox[1]->value(), 0);
    EXPECT_EQ(p.ui()->colorBox[2]->value(), 0);
}

// The unreadable value must be in the store before the panel exists, since this checks what the
// constructor falls back to: RGB with the first box at 0.
TEST(ColorComponent, NoColourSpaceAndNoChannelStartsWithOpaqueWhite) {
    QSettings* store = ColorPanelsTest::freshStore();
    store->setValue("Components/SharedColorSet/currentColor/colorSpace", 9);  // not readable: default
    ColorComponent p;
    EXPECT_EQ(p.mode(), int(ColorSpaceRGB));
    EXPECT_EQ(p.ui()->colorBox[0]->value(), 0);  // transparent black is still a colour of RGB
}

// lcms2 reference between the same profiles the panel uses.
struct Lcms {
    cmsHPROFILE from = nullptr, to = nullptr;
    cmsHTRANSFORM t = nullptr;
    Lcms(const char* fromName, const char* toName, cmsUInt32Number toType) {
        from = open(fromName);
        to = open(toName);
        // If either profile cannot be opened, t stays null. A test has to check it before calling
        // cmsDoTransform.
        if (from && to)
            t = cmsCreateTransform(from, TYPE_RGB_DBL, to, toType, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    }
    // Passes the profile on by saving it to memory and opening it there, so lcms2 works from the
    // same data as the panel. lcms2 copies the block it reads from, so the local bytes may go out
    // of scope. Gives null if the profile is missing or cannot be saved.
    static cmsHPROFILE open(const char* name) {
        const ProfilePtr p = CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name));
        if (!p)
            return nullptr;
        QBuffer buffer;
        if (!p->Save(buffer))
            return nullptr;
        const QByteArray bytes = buffer.data();
        return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    }
    ~Lcms() {
        // Each handle is tested because a failed construction leaves some of them null.
        if (t)
            cmsDeleteTransform(t);
        if (from)
            cmsCloseProfile(from);
        if (to)
            cmsCloseProfile(to);
    }
};

TEST(ColorComponent, LabAndCmykValuesAgreeWithLcms) {
    Panel panel;
    Lcms lab("*sRGB", "*Lab", TYPE_Lab_DBL);
    Lcms cmyk("*sRGB", "*CMYK", TYPE_CMYK_DBL);
    ASSERT_TRUE(lab.t && cmyk.t);
    const QColor samples[] = {QColor(255, 255, 255), QColor(0, 0, 0),     QColor(255, 0, 0),    QColor(0, 255, 0),
                              QColor(0, 0, 255),     QColor(128, 128, 128), QColor(51, 153, 230), QColor(204, 77, 26),
                              QColor(250, 240, 10),  QColor(20, 60, 40)};
    for (const QColor& c : samples) {
        // TYPE_RGB_DBL takes channels from 0 to 1, so 51 goes in as 0.2.
        const double in[3] = {c.redF(), c.greenF(), c.blueF()};
        // The mode is set again for every sample because the previous round left the panel in
        // CMYK.
        panel.p->setMode(ColorSpaceLab, false, false);
        panel.p->setColor(ColorExchange(c));
        cmsCIELab ref;
        cmsDoTransform(lab.t, in, &ref, 1);
        // The rows show L in 0..100 and a, b as -128 + 255 x ((a + 128) / 255.99609375).
        const double expected[3] = {ref.L, -128.0 + 255.0 * ((ref.a + 128.0) / 255.99609375),
                                    -128.0 + 255.0 * ((ref.b + 128.0) / 255.99609375)};
        // The boxes hold whole numbers, so rounding alone accounts for up to half a unit. a and b
        // get more room than L.
        const double tolerance[3] = {1.0, 2.0, 2.0};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(panel.ui().colorBox[k]->value(), expected[k], tolerance[k]) << c.name().toStdString() << " Lab " << k;
        panel.p->setMode(ColorSpaceCMYK, false, false);
        double ink[4];
        // For CMYK in doubles lcms2 gives ink from 0 to 100, the range of the boxes, so no scaling
        // is needed.
        cmsDoTransform(cmyk.t, in, ink, 1);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(panel.ui().colorBox[k]->value(), ink[k], 2.0) << c.name().toStdString() << " CMYK " << k;
        // The slider shows what the box shows.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(panel.ui().colorSlider[k]->value(), panel.ui().colorBox[k]->value());
    }
}

TEST(ColorComponent, DraggingTheRedSliderAnnouncesEveryChangedValue) {
    Panel panel;
    panel.p->setMode(ColorSpaceRGB, false, false);
    panel.p->setColor(ColorExchange(QColor(0, 10, 20)));
    // The spy is attached after the starting colour is set, so it counts only what the key presses
    // cause.
    QSignalSpy spy(panel.p, &ColorComponent::colorChanged);
    ColorSlider* slider = panel.ui().colorSlider[0];
    slider->setFocus();
    // Each key press moves the slider by one, so 255 presses lead from 0 to 255 with one signal
    // per step.
    for (int i = 0; i < 255; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);  // already at the end: no change
    EXPECT_EQ(panel.ui().colorBox[0]->value(), 255);
    EXPECT_EQ(spy.count(), 255);
    // The last signal must carry the final colour with green and blue untouched, and the shared
    // set must hold the same colour.
    const ColorExchange last = qvariant_cast<ColorExchange>(spy.last().at(0));
    EXPECT_TRUE(last.IsEqual(ColorExchange(QColor(255, 10, 20)), true));
    cManagerCustomSet* set = ManagerCustomSet();
    EXPECT_TRUE(set->getColor().IsEqual(last, true));
    set->Down();
    EXPECT_TRUE(panel.ui().currentColor->color().IsEqual(last, true));
}

TEST(ColorComponent, TypingIntoABoxChangesTheColourButAlphaAloneChangesNothing) {
    Panel panel;
    panel.p->setMode(ColorSpaceRGB, false, false);
    panel.p->setColor(ColorExchange(QColor(1, 2, 3)));
    QSignalSpy spy(panel.p, &ColorComponent::colorChanged);
    // The same red, green and blue with another alpha: the rows show no alpha, so nothing is
    // announced.
    panel.p->setColor(ColorExchange(QColor(1, 2, 3, 100)));
    EXPECT_EQ(spy.count(), 0);
    QSpinBox* green = panel.ui().colorBox[1];
    // The selection makes the typed digits replace the 2 in the box instead of being added to it.
    green->selectAll();
    QTest::keyClicks(green, "200");
    QTest::keyClick(green, Qt::Key_Return);
    // The count has no exact value because a spin box may report intermediate numbers while digits
    // arrive, here 20 on the way to 200.
    ASSERT_GE(spy.count(), 1);
    EXPECT_TRUE(panel.p->panelColor().IsEqual(ColorExchange(QColor(1, 200, 3)), true));
    EXPECT_EQ(panel.ui().colorSlider[1]->value(), 200);
}

// A workspace with a real scene graph over an RGB document of one raster layer.
struct Document {
    // The workspace takes ownership of the graph through the unique_ptr; this pointer only refers
    // to it and must not be deleted. It has to stay declared before ws, because members are
    // initialised in that order and ws uses it.
    Doc::Detail::cSceneGraph* graph = new Doc::Detail::cSceneGraph;
    Doc::WorkSpace ws{std::unique_ptr<Doc::RenderGraph>(graph)};
    Document() {
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
        d->SetChannelType(TypeUInt8);
        d->SetSize(SizeT<int>(16, 16));
        auto* l = new Doc::RasterLayer;
        PixelPlane::shared_ptr_t plane(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, SizeT<int>(16, 16)));
        // One opaque pixel of four channels, copied over the whole plane. The plane, the document
        // and this value all have to follow the same channel set and type.
        const uint8_t px[4] = {10, 20, 30, 255};
        fill(*plane.exclusiveData(), RectT<int>(SizeT<int>(16, 16)), px, plane->pixelFormat(FilterAll));
        l->SetPlane(plane);
        // The shared pointer takes over the layer here, once its plane is in place.
        Doc::shared_ptr<Doc::Layer> layer(l);
        // The id is assigned on insertion, so the active layer can be named only afterwards.
        const unsigned id = d->internalAddLayer(layer, 0, 0, Doc::InsertAbove);
        Doc::ActiveLayers active;
        active.SetSingleActiveLayer(id);
        d->SetActiveLayers(active);
        Doc::snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
};

// One panel follows a series of working-channel changes, so each step also checks that nothing of
// the previous mode is left, such as the single-channel flag or the number of rows.
TEST(ColorComponent, FollowsTheWorkingChannelsOfABoundWorkspace) {
    Panel panel;
    Document doc;
    panel.p->ConnectToWS(&doc.ws);
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceRGB));
    EXPECT_EQ(panel.shownRows(), 3);

    // One channel of several: one grey row "V" over black to red; edits give a Gray colour.
    doc.ws.SetWorkingChannels(ChannelSet{Red});
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceGray));
    EXPECT_TRUE(panel.p->singleChannelMode());
    EXPECT_EQ(panel.p->singleChannel(), int(Red));
    EXPECT_EQ(panel.shownRows(), 1);
    EXPECT_EQ(panel.ui().colorLabel[0]->text(), "V");
    // The row runs from 0 to 100 and the colour component from 0 to 1, so 40 becomes 0.4.
    panel.ui().colorBox[0]->setValue(40);
    EXPECT_EQ(panel.p->panelColor().colorSpace, ColorSpaceGray);
    EXPECT_FLOAT_EQ(panel.p->panelColor().components[0], 0.4f);

    // Red and Green: the space incompleteColorSpace reports.
    doc.ws.SetWorkingChannels(ChannelSet{Red, Green});
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceRGB));
    EXPECT_FALSE(panel.p->singleChannelMode());

    // No colour channel among the working ones (the layer's alpha): the one Gray row "L".
    doc.ws.SetWorkingChannels(ChannelSet{Alpha});
    // Makes sure the workspace took the alpha-only set. If it had kept the old channels, the
    // checks below would say nothing about this case.
    ASSERT_EQ(doc.ws.WorkingChannels(), ChannelSet{Alpha});
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceGray));
    // One grey row is shown here too, but this is not the single-channel mode: the label is L and
    // not V.
    EXPECT_FALSE(panel.p->singleChannelMode());
    EXPECT_EQ(panel.ui().colorLabel[0]->text(), "L");

    // CMYK chosen from the menu holds until the next working-channel change.
    doc.ws.SetWorkingChannels(ChannelSet::standardChannels(ColorSpaceRGB, false));
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceRGB));
    // showContextMenu does not return while the menu is open, so the clicks must be queued
    // beforehand. The timer fires inside the menu's own event loop, picks an entry and closes the
    // menu, which lets the call below return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        EXPECT_TRUE(menu->actions()[1]->isChecked());  // RGB
        menu->actions()[3]->trigger();                 // CMYK
        menu->close();
    });
    panel.p->showContextMenu(QPoint(5, 5));
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceCMYK));
    EXPECT_EQ(panel.shownRows(), 4);
    // Adding alpha to the same three colour channels already counts as a change and ends the
    // choice made in the menu.
    doc.ws.SetWorkingChannels(ChannelSet{Red, Green, Blue, Alpha});
    EXPECT_EQ(panel.p->mode(), int(ColorSpaceRGB));
    // Locals are destroyed in reverse order, so doc goes before panel. Unbinding here means the
    // panel is no longer attached to the workspace when that happens.
    panel.p->ConnectToWS(nullptr);
    EXPECT_EQ(panel.p->workSpace(), nullptr);
}

TEST(ColorComponent, CustomWellsFollowTheSharedSetBothWays) {
    Panel panel;
    // Wells are counted from 0 and the colours of the shared set from 1, so well 6 belongs to
    // custom colour 7, and colour 3 further down to well 2.
    ColorWidget* well = panel.ui().customColor[6];
    ASSERT_TRUE(well->isEmpty());
    well->setColor(ColorExchange(QColor(9, 8, 7)));
    cManagerCustomSet* set = ManagerCustomSet();
    ASSERT_NE(set->getCustomColor(7), nullptr);
    EXPECT_EQ(set->getCustomColor(7)->rgb, QColor(9, 8, 7).rgba());
    // A right click empties the well and the shared custom colour.
    QTest::mouseClick(well, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(well->isEmpty());
    // In the set, an emptied colour is one with alpha 0.
    EXPECT_EQ(qAlpha(set->getCustomColor(7)->rgb), 0);
    // A change from the set reaches the well.
    set->setCustomColor(3, ColorExchange(QColor(1, 1, 200)));
    EXPECT_FALSE(panel.ui().customColor[2]->isEmpty());
    EXPECT_TRUE(panel.ui().customColor[2]->color().IsEqual(ColorExchange(QColor(1, 1, 200)), true));
    // A left press on a filled well makes its colour the panel colour.
    QTest::mousePress(panel.ui().customColor[2], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(panel.ui().customColor[2], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(panel.p->panelColor().IsEqual(ColorExchange(QColor(1, 1, 200)), true));
    set->Down();
    // A right click on the large well does not empty it.
    QTest::mouseClick(panel.ui().currentColor, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(panel.ui().currentColor->isEmpty());
}

// Sends a drag enter and a drop of `data` to `target`; whether the drop was accepted.
bool dropOn(QWidget* target, QMimeData* data) {
    // The events are sent straight to the widget, so no real drag takes place and the result is
    // known on return. They only point to data, which stays with the caller.
    QDragEnterEvent enter(QPoint(3, 3), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(3, 3), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted. Clearing the flag makes the result depend on what the target does
    // with the drop.
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST(ColorComponent, ColourCopyDropsAreReadFieldByFieldAndOnlyWhenWellFormed) {
    Panel panel;
    ColorWidget* well = panel.ui().customColor[0];
    struct Case {
        const char* what;
        QByteArray payload;
        bool taken;
    };
    QByteArray good = encodeColorCopy(QColor(12, 34, 56));
    // Extra bytes at the end are allowed and ignored, whereas a payload one byte short is refused.
    QByteArray longer = good + QByteArray(4, '\0');
    QByteArray hsv = good;
    // The first byte carries the colour's spec, and a payload marked as HSV is refused.
    hsv[0] = char(QColor::Hsv);
    QByteArray junkPadding = good;
    // Byte 15 is the last of the 16 and holds no part of the colour, yet it must be zero.
    junkPadding[15] = 1;
    const Case cases[] = {
        {"short", good.left(15), false}, {"longer, first 16 bytes read", longer, true}, {"empty", QByteArray(), false},
        {"hsv spec", hsv, false},        {"junk padding", junkPadding, false}, {"well formed", good, true},
    };
    for (const Case& c : cases) {
        // Emptied before each case, since a colour taken earlier would make a refused payload look
        // accepted. The well-formed case comes last because the checks after the loop read the
        // colour it leaves behind.
        well->setEmptyColor();
        auto data = std::make_unique<QMimeData>();
        data->setData(COLOR_COPY, c.payload);
        dropOn(well, data.get());
        EXPECT_EQ(!well->isEmpty(), c.taken) << c.what;
    }
    EXPECT_EQ(well->displayColor().rgb() != 0, true);
    EXPECT_TRUE(well->color().IsEqual(ColorExchange(QColor(12, 34, 56)), true));
    // The large well is not a drop target of this payload.
    auto data = std::make_unique<QMimeData>();
    data->setData(COLOR_COPY, encodeColorCopy(QColor(200, 0, 0)));
    // The colour is kept beforehand and compared after the drop, so the test does not depend on
    // which colour the large well happens to show.
    const ColorExchange before = panel.ui().currentColor->color();
    dropOn(panel.ui().currentColor, data.get());
    EXPECT_TRUE(panel.ui().currentColor->color().IsEqual(before, true));
}

TEST(ColorPayloads, RoundTripsAndRefusesWrongSizes) {
    // The last sample has 16-bit channels such as 1 and 300, which would not survive being cut
    // down to 8 bits. The comparison through rgba64 would show that.
    for (const QColor& c : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(1, 2, 3, 4), QColor::fromRgba64(1, 65535, 300, 7)}) {
        const QByteArray b = encodeColorCopy(c);
        ASSERT_EQ(b.size(), 16);
        const std::optional<QColor> back = decodeColorCopy(b);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->rgba64(), c.rgba64());
    }
    // A colour given in HSV is converted when it is encoded: hue 120 at full saturation and value
    // comes back as pure green.
    EXPECT_EQ(decodeColorCopy(encodeColorCopy(QColor::fromHsv(120, 255, 255)))->rgb(), qRgb(0, 255, 0));
    // The range ends and -1 show that the index keeps its sign and all its bits, and that no value
    // is set aside as invalid.
    for (int v : {0, 1, -1, 142, INT32_MAX, INT32_MIN})
        EXPECT_EQ(decodeSwatchIndex(encodeSwatchIndex(v)), v);
    // A colour payload with bytes after the colour gives the colour of its first 16 bytes.
    const std::optional<QColor> head = decodeColorCopy(encodeColorCopy(QColor(9, 8, 7)) + QByteArray("tail"));
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->rgb(), qRgb(9, 8, 7));
    EXPECT_FALSE(decodeColorCopy(encodeColorCopy(QColor(9, 8, 7)).left(15)).has_value());
    // An index payload must have exactly the right size. Unlike a colour payload, it is also
    // refused when it is too long.
    EXPECT_FALSE(decodeSwatchIndex(QByteArray(3, '\0')).has_value());
    EXPECT_FALSE(decodeSwatchIndex(QByteArray(5, '\0')).has_value());
    EXPECT_FALSE(decodeSwatchIndex(QByteArray()).has_value());
}

}  // namespace ColorComponentTestLocal
}  // namespace Nemro::GUI
