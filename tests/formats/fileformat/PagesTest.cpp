/*
 * Drives the save-option pages through real widgets and checks that each click, slider move or
 * stored setting ends up in the options object behind the page. A test builds an options object
 * from a colour space, a sample type and the capabilities of the image, fetches its page with
 * pageOf, then operates the controls and reads back fields such as used, lost or compression.
 * Stored settings are shared state: the fixture wipes them before each test, and a test that needs
 * one writes it before constructing the options. The last test covers the signals of MountWatcher
 * instead.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "TestFormats.h"
#include "formats/MountWatcher.h"
#include "formats/SaveOptionPages.h"

using namespace Nemro::FormatTest;
using Nemro::Detail::SizeT;

namespace {

// The options objects below are handed the address of this one stub, so it has static lifetime and
// outlives them all.
const StubFormat format(4, "Tagged Image File Format (*.tif *.tiff)", 0xF);

// Removing the group key from QSettings drops the keys beneath it too, so a value such as
// FileOptions/Tiff/Compression written by one test can't change the defaults another test sees.
class OptionPages : public testing::Test {
protected:
    void SetUp() override { FF::FileOptionsStore()->remove(QStringLiteral("FileOptions")); }
};

// Returns null when the page is of another class, which callers catch with ASSERT_TRUE. The page
// is shown because visibility checks and simulated clicks depend on a visible window. The exposure
// check is an EXPECT since the fatal ASSERT macros only work in functions returning void. The
// options object keeps ownership, so the pointer must not be used after it is gone.
template <typename Page>
Page* pageOf(FF::FileSaveOptionsBase& options)
{
    auto* page = qobject_cast<Page*>(options.page.data());
    if (page) {
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    }
    return page;
}

// Aims 6 pixels in from the left edge, at half height, where a check box or radio button has its
// indicator. The centre of a widget stretched by its layout can lie beyond the label, and a click
// there would not toggle it.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// A page marks a choice that loses data by putting an icon on the button, so a non-null icon
// counts as the warning.
bool warned(const QAbstractButton* button)
{
    return !button->icon().isNull();
}

}  // namespace

TEST_F(OptionPages, AbsentProfileIsDisabledAndNotLost)
{
    FF::FileSaveOptionsJpeg o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, true);
    auto* page = pageOf<FF::SaveOptionsJpeg>(o);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->form()->chProfile->isEnabled());
    EXPECT_FALSE(page->form()->chProfile->isChecked());
    // An image with no profile has nothing to lose, so an unchecked box must not raise the flag
    // here.
    EXPECT_FALSE(o.lost.testFlag(FF::LostProfile));
    EXPECT_EQ(page->form()->lbColorSpace->text(), "RGB 8");
    EXPECT_EQ(page->objectName(), "SaveOptionsJpegClass");
}

TEST_F(OptionPages, JpegProfileCheckedAgainLosesNothing)
{
    // Has to be stored before the options are built, because the box already opens unchecked
    // although the image has a profile.
    FF::FileOptionsStore()->setValue("FileOptions/Jpeg/UsedProfile", false);
    FF::FileSaveOptionsJpeg o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapProfile | FF::CapAlpha),
                              {}, true);
    auto* page = pageOf<FF::SaveOptionsJpeg>(o);
    ASSERT_TRUE(page);
    QCheckBox* box = page->form()->chProfile;
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(warned(box));
    EXPECT_EQ(page->form()->lbColorSpace->text(), "RGB 8 (Alpha)");
    // Attached after construction, so the count of 1 below covers the click alone.
    QSignalSpy attention(page, &FF::SaveOptionsJpeg::Attention);
    click(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(warned(box));
    ASSERT_EQ(attention.count(), 1);
    // Attention carries the lost flags as an int; the first index picks the emission, the second
    // its argument.
    EXPECT_FALSE(attention[0][0].toInt() & FF::LostProfile);
    EXPECT_TRUE(o.used.testFlag(FF::CapProfile));

    // The box itself stops at 100; the slot clamps what reaches it.
    page->form()->spinBoxQ->setValue(150);
    EXPECT_EQ(o.quality, 100u);
    page->form()->SliderQ->setValue(42);
    EXPECT_EQ(o.quality, 42u);
}

TEST_F(OptionPages, BmpCompressionAndTopDownRowsExcludeEachOther)
{
    FF::FileSaveOptionsBMP gray(&format, DS::ColorSpaceGray, DS::TypeUInt8, {}, {}, true);
    auto* page = pageOf<FF::SaveOptionsBMP>(gray);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->form()->chProfile->isEnabled());
    click(page->form()->chCompress);
    EXPECT_TRUE(gray.compress);
    // The BMP format does not allow compressed top-down bitmaps, so switching either option on
    // must clear the other, in the field as well as in the box. Both directions are tried.
    click(page->form()->chFlip);
    EXPECT_TRUE(gray.flipped);
    EXPECT_FALSE(gray.compress);
    EXPECT_FALSE(page->form()->chCompress->isChecked());
    click(page->form()->chCompress);
    EXPECT_FALSE(gray.flipped);
    EXPECT_FALSE(page->form()->chFlip->isChecked());

    FF::FileSaveOptionsBMP rgba(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapAlpha), {}, true);
    auto* rgbPage = pageOf<FF::SaveOptionsBMP>(rgba);
    EXPECT_FALSE(rgbPage->form()->chCompress->isEnabled());
    // Four channels of 8 bits give 32; dropping alpha leaves three, hence 24.
    EXPECT_EQ(rgba.bitsPerPixel, 32u);
    click(rgbPage->form()->chAlpha);
    EXPECT_EQ(rgba.bitsPerPixel, 24u);
    EXPECT_TRUE(rgba.lost.testFlag(FF::LostAlpha));
    EXPECT_TRUE(warned(rgbPage->form()->chAlpha));
}

TEST_F(OptionPages, PngAlphaChangesTheColourType)
{
    FF::FileSaveOptionsPNG o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapAlpha), {}, true);
    auto* page = pageOf<FF::SaveOptionsPNG>(o);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->form()->label->text(), "RGB 8 (Alpha)");
    // In PNG, colour type 6 is truecolour with alpha and 2 is truecolour without, so dropping
    // alpha takes away the bit worth 4. The label has to follow the same click.
    EXPECT_EQ(o.colorType, 6);
    click(page->form()->chAlpha);
    EXPECT_EQ(o.colorType, 2);
    EXPECT_EQ(page->form()->label->text(), "RGB 8");
    page->form()->SliderCompr->setValue(3);
    EXPECT_EQ(o.compression, 3u);
    click(page->form()->chInterlaced);
    EXPECT_TRUE(o.interlaced);
}

TEST_F(OptionPages, OwnFormatAndPsdDescribeTheImage)
{
    FF::FileSaveOptionsPSD psd(&format, DS::ColorSpaceLab, DS::TypeUInt16, FF::BaseCaps(FF::CapLayers), {}, 1, true);
    auto* page = pageOf<FF::SaveOptionsPSD>(psd);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->form()->label->text(), "CIE Lab 16");
    EXPECT_TRUE(page->form()->chLayers->isChecked());
    click(page->form()->chLayers);
    EXPECT_TRUE(psd.lost.testFlag(FF::LostLayers));
    FF::FileSaveOptionsNemro own(&format, DS::ColorSpaceCMYK, DS::TypeUInt8, FF::BaseCaps(FF::CapAlpha), {}, true);
    EXPECT_EQ(pageOf<FF::SaveOptionsNemro>(own)->form()->label->text(), "CMYK 8 (Alpha)");
}

TEST_F(OptionPages, TiffJpegStoredOpensWithJpegRules)
{
    // 7 is the TIFF code for JPEG, as the radio button check below confirms. It is stored first so
    // that the page opens in that state without any click.
    FF::FileOptionsStore()->setValue("FileOptions/Tiff/Compression", 7);
    FF::FileSaveOptionsTiff o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(524288, 2), {}, {}, true);
    auto* page = pageOf<FF::SaveOptionsTiff>(o);
    ASSERT_TRUE(page);
    auto* ui = page->form();
    EXPECT_TRUE(ui->radioButtonJPEG->isChecked());
    EXPECT_TRUE(ui->groupBox_5->isEnabled());
    EXPECT_FALSE(ui->radioButtonPlanar->isEnabled());
    // Matches the JPEG minimum of 16 rows that the next test reads from minRowsPerStrip, so the
    // rule must apply on opening and not just after a click.
    EXPECT_EQ(o.rowsPerStrip, 16u);
    EXPECT_EQ(o.compression, 7);
    // pageOf has already shown the page, so a false result is not just the effect of a window that
    // was never opened.
    EXPECT_FALSE(ui->groupBox_7->isVisible());
    EXPECT_FALSE(ui->chLayers->isVisible());
    EXPECT_EQ(ui->LabelCS->text(), "RGB 8");

    click(ui->radioButtonLZW);
    EXPECT_EQ(o.compression, 5);
    EXPECT_TRUE(ui->radioButtonPlanar->isEnabled());
    EXPECT_EQ(o.minRowsPerStrip, 1u);
    // Works only after the switch to LZW, since a disabled button ignores clicks and JPEG keeps
    // this one disabled.
    click(ui->radioButtonPlanar);
    EXPECT_EQ(o.planar, 2);
    click(ui->radioButtonMM);
    // 19789 is 0x4D4D, the two letters MM that open a big-endian TIFF: 77 * 256 + 77.
    EXPECT_EQ(o.byteOrder, 19789);
}

TEST_F(OptionPages, TiffAlphaTakesJpegAwayAndBack)
{
    FF::FileSaveOptionsTiff o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(100, 100),
                              FF::BaseCaps(FF::CapAlpha), {}, true);
    auto* page = pageOf<FF::SaveOptionsTiff>(o);
    ASSERT_TRUE(page);
    auto* ui = page->form();
    EXPECT_FALSE(ui->radioButtonJPEG->isEnabled());
    EXPECT_EQ(ui->LabelCS->text(), "RGB 8 (Alpha)");
    click(ui->chAlpha);  // alpha dropped: JPEG becomes possible
    EXPECT_TRUE(ui->radioButtonJPEG->isEnabled());
    click(ui->radioButtonJPEG);
    EXPECT_EQ(o.compression, 7);
    EXPECT_EQ(o.minRowsPerStrip, 16u);
    click(ui->chAlpha);  // alpha kept again: JPEG gives way to Deflate
    EXPECT_EQ(o.compression, 8);
    EXPECT_TRUE(ui->radioButtonDeflate->isChecked());
    EXPECT_TRUE(ui->radioButtonPlanar->isEnabled());
    EXPECT_EQ(o.minRowsPerStrip, 1u);
    EXPECT_FALSE(ui->radioButtonJPEG->isEnabled());

    // With 16-bit samples, dropping alpha is not enough: JPEG needs both 8-bit data and no alpha,
    // so the button stays disabled before and after the click.
    FF::FileSaveOptionsTiff deep(&format, DS::ColorSpaceRGB, DS::TypeUInt16, SizeT<int>(100, 100),
                                 FF::BaseCaps(FF::CapAlpha), {}, true);
    auto* deepPage = pageOf<FF::SaveOptionsTiff>(deep);
    EXPECT_FALSE(deepPage->form()->radioButtonJPEG->isEnabled());
    click(deepPage->form()->chAlpha);
    EXPECT_FALSE(deepPage->form()->radioButtonJPEG->isEnabled());
}

TEST_F(OptionPages, TiffSpinBoxesClampWhatTheyStore)
{
    FF::FileSaveOptionsTiff o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(100, 100), {}, {}, true);
    auto* ui = pageOf<FF::SaveOptionsTiff>(o)->form();
    // Below the box's own minimum is what a caller could still hand the slot.
    QMetaObject::invokeMethod(o.page.data(), "on_spinBoxWd_valueChanged", Q_ARG(int, 8));
    // The 8 passed straight to the slot is raised to 16, the smallest tile width stored.
    EXPECT_EQ(o.tileWidth, 16u);
    ui->spinBoxHg->setValue(640);
    EXPECT_EQ(o.tileHeight, 640u);
    ui->spinBoxQ->setValue(100);
    // Calling the slot by name goes around the spin box and its range, so the limit of 100 seen
    // here is the slot's own.
    QMetaObject::invokeMethod(o.page.data(), "on_spinBoxQ_valueChanged", Q_ARG(int, 150));
    EXPECT_EQ(o.quality, 100u);
    ui->spinBoxRPS->setValue(200);
    EXPECT_EQ(o.rowsPerStrip, 200u);
}

TEST_F(OptionPages, APageWithoutParentGoesWithItsOptions)
{
    // QPointer turns null when its object is destroyed, which lets the test ask about the page
    // after the options have left scope.
    QPointer<QWidget> page;
    {
        FF::FileSaveOptionsPNG o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, true);
        page = o.page;
        ASSERT_TRUE(page);
    }
    EXPECT_TRUE(page.isNull());
    QWidget host;
    QPointer<QWidget> adopted;
    {
        FF::FileSaveOptionsPNG o(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, true);
        adopted = o.page;
        // Once the page has a parent, the options no longer delete it, so it must survive the end
        // of this block.
        adopted->setParent(&host);
    }
    EXPECT_FALSE(adopted.isNull());
    // Deleting a child removes it from its parent, so the destructor of host won't delete it a
    // second time.
    delete adopted.data();
}

TEST_F(OptionPages, MetaMethodsInTheirOrder)
{
    FF::FileSaveOptionsPNG png(&format, DS::ColorSpaceRGB, DS::TypeUInt8, {}, {}, true);
    QWidget* page = png.page.data();
    const QMetaObject* meta = page->metaObject();
    EXPECT_STREQ(meta->className(), "Nemro::Document::FileFormat::SaveOptionsPNG");
    // Skips the methods inherited from QWidget and its bases, so index 0 is the first one the page
    // class declares itself. Adding, removing or reordering a signal or slot there breaks the
    // expected list.
    const int first = meta->methodOffset();
    const char* const expected[] = {"Attention(int)", "on_chAlpha_clicked(bool)", "on_chProfile_clicked(bool)",
                                    "on_chInterlaced_clicked(bool)", "on_chResolution_clicked(bool)",
                                    "on_spinBoxCompr_valueChanged(int)"};
    ASSERT_EQ(meta->methodCount() - first, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(meta->method(first + i).methodSignature(), QByteArray(expected[i]));
    ASSERT_TRUE(meta->method(first + 5).invoke(page, Qt::DirectConnection, Q_ARG(int, 4)));
    EXPECT_EQ(png.compression, 4u);
    // The page is held as a plain QWidget pointer, which has no Attention member to point to,
    // hence the string form of the signal.
    QSignalSpy attention(page, SIGNAL(Attention(int)));
    // Invoking a signal through its meta method emits it, and the direct connection does so before
    // the call returns.
    ASSERT_TRUE(meta->method(first).invoke(page, Qt::DirectConnection, Q_ARG(int, 77)));
    ASSERT_EQ(attention.count(), 1);
    EXPECT_EQ(attention[0][0].toInt(), 77);

    FF::FileSaveOptionsTiff tiff(&format, DS::ColorSpaceRGB, DS::TypeUInt8, SizeT<int>(10, 10),
                                 FF::BaseCaps(FF::CapAlpha), {}, true);
    const QMetaObject* tiffMeta = tiff.page->metaObject();
    EXPECT_EQ(tiffMeta->methodCount() - tiffMeta->methodOffset(), 14);
    EXPECT_EQ(tiffMeta->method(tiffMeta->methodOffset() + 11).methodSignature(), "OnDivisionChanged(bool)");
    auto* tiffPage = pageOf<FF::SaveOptionsTiff>(tiff);
    QSignalSpy tiffAttention(tiffPage, &FF::SaveOptionsTiff::Attention);
    click(tiffPage->form()->chAlpha);
    click(tiffPage->form()->chAlpha);
    // One emission per click: the first drops alpha and reports LostAlpha, the second restores it
    // and reports the flag cleared.
    ASSERT_EQ(tiffAttention.count(), 2);
    EXPECT_TRUE(tiffAttention[0][0].toInt() & FF::LostAlpha);
    EXPECT_FALSE(tiffAttention[1][0].toInt() & FF::LostAlpha);

    FF::FileSaveOptionsBMP bmp(&format, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(FF::CapProfile), {}, true);
    QSignalSpy bmpAttention(bmp.page.data(), SIGNAL(Attention(int)));
    QMetaObject::invokeMethod(bmp.page.data(), "on_chProfile_clicked", Q_ARG(bool, false));
    // Unlike the JPEG page, this one updates used without emitting Attention when the profile is
    // switched off.
    EXPECT_EQ(bmpAttention.count(), 0);
    EXPECT_FALSE(bmp.used.testFlag(FF::CapProfile));
}

TEST_F(OptionPages, MountWatcherAnnouncesVolumes)
{
    FF::MountWatcher watcher;
    QSignalSpy mounted(&watcher, &FF::MountWatcher::volumeMounted);
    QSignalSpy unmounted(&watcher, &FF::MountWatcher::volumeUnmounted);
    // The notifications are called directly, so no real volume is needed, and the spies are read
    // at once without running an event loop.
    watcher.notifyMounted("/media/card");
    watcher.notifyUnmounted();
    ASSERT_EQ(mounted.count(), 1);
    EXPECT_EQ(mounted[0][0].toString(), "/media/card");
    EXPECT_EQ(unmounted.count(), 1);
}
