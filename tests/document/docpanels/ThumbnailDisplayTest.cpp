// Row and panel thumbnails are shown in the display's colours: with a display profile other than
// sRGB the history thumbnail, the composite row of the channels panel and a layer's row thumbnail
// equal lcms2's sRGB to display conversion of the picture, while the colour-channel rows keep the
// picture's own samples.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <memory>

#include "DocPanelsSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/ColorConversion.h"
#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"
#include "platform/DisplayProfile.h"

namespace ThumbnailDisplayTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::ChannelsComponent;
using Nemro::GUI::HistoryComponent;
using Nemro::GUI::LayersComponent;
using Nemro::PanelsTest::loadFiveLayers;

namespace {

// An RGB display of gamma 1.8 with the sRGB primaries, made and saved by lcms2.
QByteArray gamma18Display()
{
    // 6504 K lies close to the white point of sRGB, so with the sRGB primaries below, this display
    // differs from sRGB almost only in its tone curve. The tests can therefore put any shift in
    // colour down to the gamma.
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    // One curve serves red, green and blue. The profile gets its own copy of it, so the curve can
    // be freed right after the profile is made, and only once because the three entries are the
    // same pointer.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    // The profile is saved twice: with a null buffer lcms2 only reports the number of bytes
    // needed, and the second call writes them into an array of that size.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

// An RGB display of another gamma with the sRGB primaries.
QByteArray gammaDisplay(double gamma)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // A higher gamma needs a larger sample for the same light: sRGB green 120 is about 0.19 of
    // full light, which comes to about 101 at gamma 1.8 and about 143 at gamma 2.9.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

// What lcms2 makes of one sRGB colour on that display.
QRgb onDisplay(const QByteArray& display, QRgb colour)
{
    // The expected value comes from lcms2 alone, without the program's own colour code, so a
    // mistake in that code cannot also slip into the value it is compared with.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE screen = cmsOpenProfileFromMem(display.constData(), cmsUInt32Number(display.size()));
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, screen, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    // TYPE_RGB_8 reads three bytes in the order red, green, blue, so the packed QRgb is taken
    // apart here and put together again below. Alpha takes no part, and qRgb makes the result
    // opaque.
    const unsigned char in[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
    unsigned char out[3] = {0, 0, 0};
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(screen);
    cmsCloseProfile(srgb);
    return qRgb(out[0], out[1], out[2]);
}

// The display profile file for the scope; the displays are read again on entry and exit.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const QString& path)
    {
        // The source has to be in place before the notification, because the displays are read
        // again from whichever source is set at that moment.
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{path}));
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    ~ScopedDisplay()
    {
        // On exit the source becomes one with an empty list of files, not the one that was set
        // before. Scopes therefore do not nest: after an inner one ends, the outer one's profile
        // is no longer in force.
        Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList()));
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }
    // A copy would reset the source when it is destroyed, while the first object's scope is still
    // running.
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;
};

::testing::AssertionResult near(QRgb got, QRgb want, int tolerance)
{
    // The channels are compared one by one and alpha is ignored. With a tolerance of 2, a wanted
    // 200 accepts 198 to 202, and one channel outside its range is enough to fail.
    if (std::abs(qRed(got) - qRed(want)) <= tolerance && std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
        std::abs(qBlue(got) - qBlue(want)) <= tolerance)
        return ::testing::AssertionSuccess();
    // The mask drops alpha so that six hex digits are enough: qRgb(200, 120, 40) is printed as
    // c87828.
    return ::testing::AssertionFailure() << QStringLiteral("got %1, want %2")
                                                .arg(got & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                                                .arg(want & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                                                .toStdString();
}

}  // namespace

TEST(ThumbnailDisplay, CompositeThumbnailsAreShownInTheDisplayProfile)
{
    QTemporaryDir dir;
    const QByteArray display = gamma18Display();
    const QString path = dir.filePath(QStringLiteral("display.icc"));
    {
        // The inner block destroys the QFile, which flushes and closes it, before the profile is
        // read from the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(display), display.size());
    }
    // Declared after the directory and before the workspace and the panels, so the panels are gone
    // when the display is reset, and the profile file is removed only after that.
    ScopedDisplay scoped(path);
    // If the profile file were not taken up, the screen would still have the sRGB profile and the
    // comparisons below would say nothing about conversion, so the test stops here.
    ASSERT_TRUE(CMM::ManagerCMM_Profile()->Get(QStringLiteral("*SCREEN0")) !=
                CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));

    const QRgb colour = qRgb(200, 120, 40);
    const QRgb want = onDisplay(display, colour);
    // The comparisons allow a difference of 2, so the two colours must lie well apart for an
    // unconverted thumbnail to fail. Green goes from 120 to about 101 here.
    ASSERT_GT(std::abs(qGreen(want) - qGreen(colour)), 8) << "the display must change the colour";

    WorkSpace ws;
    loadFiveLayers(ws, {64, 32});
    ws.SetActiveLayers([] {
        ActiveLayers a;
        a.layers = {1};
        return a;
    }());
    // The picture has the document's 2:1 shape and a single opaque colour, so scaling it does not
    // change the value sampled from its middle.
    QImage thumb(32, 16, QImage::Format_ARGB32);
    thumb.fill(colour);
    thumb.setText(QStringLiteral("Thumbnail"), QStringLiteral("t1"));
    // The root's thumbnail is the composite that the history and channels panels show, and layer
    // 1's is for its own row. Both are set before a panel connects to the workspace.
    ws.Document()->Root()->UpdateThumbnail(thumb, false, QStringLiteral("t1"));
    ws.Document()->GetLayer(1)->UpdateThumbnail(thumb, false, QStringLiteral("t1"));

    // History: the label shows the composite over the 64 x 64 square.
    {
        HistoryComponent panel;
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
        QApplication::processEvents();
        auto* label = panel.findChild<QLabel*>(QStringLiteral("imgThumbnail"));
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->pixmap());
        const QImage shown = label->pixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(shown.isNull());
        // The middle is sampled because a 2:1 picture in a square may leave margins above and
        // below it.
        EXPECT_TRUE(near(shown.pixel(shown.width() / 2, shown.height() / 2), want, 2));
    }
    // Channels: the composite row in display colours, the colour rows the picture's own samples.
    {
        ChannelsComponent panel;
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
        QApplication::processEvents();
        const QImage composite =
            panel.ChannelIcon(ChannelsComponent::kCompositeRow).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon::pixmap may return less than the size asked for, so the size is checked before the
        // pixel at (16, 16) is read.
        ASSERT_EQ(composite.size(), QSize(32, 32));
        EXPECT_TRUE(near(composite.pixel(16, 16), want, 2));
        const QImage green = panel.ChannelIcon(3).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(green.size(), QSize(32, 32));
        // No tolerance here: the sample must still be exactly 120, where a row converted for the
        // display would give about 101.
        EXPECT_EQ(qGreen(green.pixel(16, 16)), qGreen(colour));
    }
    // Layers: the layer's row thumbnail.
    {
        LayersComponent panel;
        panel.resize(300, 600);
        panel.show();
        panel.ConnectToWS(&ws);
        QApplication::processEvents();
        QTreeWidgetItem* row =
            panel.FindTreeItem(1, LayersComponent::NodeLayer, -666, panel.Tree()->invisibleRootItem());
        ASSERT_NE(row, nullptr);
        const QIcon icon = row->icon(0);
        ASSERT_FALSE(icon.isNull());
        // The size is asked of the icon, so the test assumes no fixed size for row thumbnails and
        // samples the middle of whatever it gets.
        const QSize size = icon.actualSize(QSize(64, 64));
        const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(near(shown.pixel(shown.width() / 2, shown.height() / 2), want, 2));
    }
}

// A display change while the panels are shown: the history thumbnail, the channels panel's
// composite row and a layer's row thumbnail are made again in the new display's colours (lcms2's
// conversion to it); the composite row once kept the old display's colours until a rebuild.
TEST(ThumbnailDisplay, ADisplayChangeRemakesTheDisplayConvertedThumbnails)
{
    QTemporaryDir dir;
    const QByteArray first = gamma18Display(), second = gammaDisplay(2.9);
    const QString firstPath = dir.filePath(QStringLiteral("first.icc")), secondPath = dir.filePath(QStringLiteral("second.icc"));
    for (const auto& [path, bytes] : {std::pair{firstPath, first}, std::pair{secondPath, second}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QRgb colour = qRgb(200, 120, 40);
    const QRgb wantFirst = onDisplay(first, colour), wantSecond = onDisplay(second, colour);
    // Green is about 101 on the first display and 143 on the second, so a thumbnail left over from
    // the first cannot pass for one made for the second.
    ASSERT_GT(std::abs(qGreen(wantFirst) - qGreen(wantSecond)), 8) << "the displays must differ";

    ScopedDisplay scoped(firstPath);
    WorkSpace ws;
    loadFiveLayers(ws, {64, 32});
    ws.SetActiveLayers([] {
        ActiveLayers a;
        a.layers = {1};
        return a;
    }());
    QImage thumb(32, 16, QImage::Format_ARGB32);
    thumb.fill(colour);
    thumb.setText(QStringLiteral("Thumbnail"), QStringLiteral("t1"));
    ws.Document()->Root()->UpdateThumbnail(thumb, false, QStringLiteral("t1"));
    ws.Document()->GetLayer(1)->UpdateThumbnail(thumb, false, QStringLiteral("t1"));

    // All three panels stay open across the display change, since the test is about thumbnails
    // already on show being made again.
    HistoryComponent history;
    ChannelsComponent channels;
    LayersComponent layers;
    history.resize(300, 400);
    channels.resize(300, 400);
    layers.resize(300, 600);
    for (QWidget* w : std::initializer_list<QWidget*>{&history, &channels, &layers}) w->show();
    history.ConnectToWS(&ws);
    channels.ConnectToWS(&ws);
    layers.ConnectToWS(&ws);
    QApplication::processEvents();
    // Reads the three thumbnails in the order of `names` below. The label, icon and row are looked
    // up anew on each call, because a refresh may replace them. Whatever is missing gives 0, which
    // is far from either wanted colour, so the comparison fails under the panel's name instead of
    // a null pointer being used.
    const auto shown = [&] {
        std::array<QRgb, 3> out{};
        auto* label = history.findChild<QLabel*>(QStringLiteral("imgThumbnail"));
        const QImage h = label && label->pixmap() ? label->pixmap()->toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
        out[0] = h.isNull() ? 0 : h.pixel(h.width() / 2, h.height() / 2);
        const QImage c = channels.ChannelIcon(ChannelsComponent::kCompositeRow).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        out[1] = c.isNull() ? 0 : c.pixel(16, 16);
        QTreeWidgetItem* row = layers.FindTreeItem(1, LayersComponent::NodeLayer, -666, layers.Tree()->invisibleRootItem());
        if (row) {
            const QIcon icon = row->icon(0);
            const QImage l = icon.pixmap(icon.actualSize(QSize(64, 64))).toImage().convertToFormat(QImage::Format_ARGB32);
            out[2] = l.isNull() ? 0 : l.pixel(l.width() / 2, l.height() / 2);
        }
        return out;
    };
    const char* names[3] = {"history", "channels composite", "layer row"};
    // Without this check on the first display, the later one could not show that the colours
    // changed.
    const std::array<QRgb, 3> before = shown();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(before[i], wantFirst, 2)) << names[i];

    // The source is switched by hand while `scoped` lives on, and its destructor still clears the
    // source at the end. The panels are neither reconnected nor resized, so the notification alone
    // has to bring about the new thumbnails.
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{secondPath}));
    CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    QApplication::processEvents();
    const std::array<QRgb, 3> after = shown();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(after[i], wantSecond, 2)) << names[i];
    // The colour-channel rows keep the picture's own samples.
    const QImage green = channels.ChannelIcon(3).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qGreen(green.pixel(16, 16)), qGreen(colour));
}

}  // namespace ThumbnailDisplayTestLocal

namespace ThumbnailDisplayTestLocal {

namespace {

// The colour engine's default profile of a colour space, opened by lcms2.
cmsHPROFILE lcmsDefault(DataStorage::ColorSpace cs)
{
    // The profile goes through memory because lcms2 needs its own handle to it. lcms2 copies the
    // bytes on opening, so the handle outlives the local array. The result is null when there is
    // no default profile or it cannot be saved; otherwise the caller closes it.
    const DataStorage::ProfilePtr p = DataStorage::findDefaultProfile(cs);
    if (!p) return nullptr;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!p->Save(buffer)) return nullptr;
    const QByteArray bytes = buffer.data();
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

}  // namespace

// CMYK and Lab documents: each colour channel's row shows the composite picture converted from
// the default RGB profile to the document space's default profile, as lcms2 converts it (CMYK
// inverted, so that more ink shows darker).
TEST(ThumbnailDisplay, CmykAndLabChannelRowsAreTheCompositeConvertedLikeLcms2)
{
    const QRgb colour = qRgb(200, 120, 40);
    struct Case {
        DataStorage::ColorSpace space;
        cmsUInt32Number format;
        // Listed in the order in which lcms2 writes the samples of `format`, because channels[i]
        // is compared with want[i].
        std::vector<DataStorage::Channel> channels;
        bool inverted;
    } cases[] = {
        {DataStorage::ColorSpaceCMYK, TYPE_CMYK_8, {DataStorage::Cyan, DataStorage::Magenta, DataStorage::Yellow, DataStorage::Black}, true},
        {DataStorage::ColorSpaceLab, TYPE_Lab_8, {DataStorage::L, DataStorage::A, DataStorage::B}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.space));
        CMM::ManagerCMM_Profile();
        cmsHPROFILE rgb = lcmsDefault(DataStorage::ColorSpaceRGB), target = lcmsDefault(c.space);
        ASSERT_TRUE(rgb && target);
        cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_8, target, c.format, INTENT_PERCEPTUAL, 0);
        ASSERT_TRUE(t);
        const unsigned char in[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
        // Room for the four CMYK samples. Lab fills only three, and the loop over its three
        // channels never reads the last one.
        unsigned char want[4] = {0, 0, 0, 0};
        cmsDoTransform(t, in, want, 1);
        cmsDeleteTransform(t);
        cmsCloseProfile(rgb);
        cmsCloseProfile(target);

        WorkSpace ws;
        // No display profile is set up, as these rows are compared with samples in the document's
        // space and not with display colours.
        loadFiveLayers(ws, {64, 32}, c.space);
        QImage thumb(32, 16, QImage::Format_ARGB32);
        thumb.fill(colour);
        thumb.setText(QStringLiteral("Thumbnail"), QStringLiteral("t1"));
        ws.Document()->Root()->UpdateThumbnail(thumb, false, QStringLiteral("t1"));
        ChannelsComponent panel;
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
        QApplication::processEvents();
        for (size_t i = 0; i < c.channels.size(); ++i) {
            const QImage icon =
                panel.ChannelIcon(int(c.channels[i])).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(icon.size(), QSize(32, 32)) << i;
            // lcms2 gives 255 for full ink, so a CMYK sample of 200 is expected as grey 55 and no
            // ink as white. Lab samples are shown as they are.
            const int expected = c.inverted ? 255 - want[i] : want[i];
            const QRgb px = icon.pixel(16, 16);
            EXPECT_NEAR(qRed(px), expected, 2) << "channel " << int(c.channels[i]);
            // The row must be a neutral grey, which is also why testing red against the expected
            // value is enough.
            EXPECT_EQ(qRed(px), qGreen(px));
            EXPECT_EQ(qRed(px), qBlue(px));
        }
    }
}

}  // namespace ThumbnailDisplayTestLocal
