// Interface scaling of widgets, layouts, fonts and images; the style manager's apply and
// combo boxes; the busy-bar animation; style icons and widget helpers.
#include <limits>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QItemDelegate>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QToolButton>

#include "StyleTestSupport.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleCommon.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

using namespace Nemro::Style;
using Nemro::StyleTest::testApp;

namespace {

// Runs widget and StyleManager checks against state shared by the whole process: the application's
// settings, the installed style, the interface scale and the native scale. The fixture puts that
// state back before and after a test, so a test may change it freely and needs no order among its
// neighbours. A typical test sets a DPI, a stored setting or a scale, lets StyleManager act, and
// reads the effect from plain Qt widgets, their dynamic properties or the style object. Image
// tests first write small PNG and SVG files to a temporary directory through the helpers. Tests
// that need the style cast QApplication::style() to the NemroStyle that SetUp has just installed.
class Scaling : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first, so that no "UIScale" or "Style" value left by an earlier test is still
        // stored when the style is applied.
        testApp()->settings().clear();
        StyleManager::applyStyle(new NemroStyle, 1.0);
    }
    void TearDown() override
    {
        // 96 DPI is a native scale of 1.0. This undoes tests that pretend to be on a 144 or 192
        // DPI screen, which would otherwise change what automatic scaling means for later tests.
        StyleManager::resetNativeScaleForTesting(96);
        StyleManager::applyStyle(new NemroStyle, 1.0);
        testApp()->settings().clear();
    }
};

// A failed ASSERT leaves only this helper, not the calling test: the failure is recorded and the
// test carries on. The file is closed, and so flushed, when f goes out of scope, so callers can
// read it at once.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void writePng(const QString& path, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path, "PNG"));
}

// arg() replaces every occurrence of the lowest-numbered marker, so one arg(w) fills both the
// picture's and the rectangle's width. The rectangle covers the whole picture, which makes any
// inner pixel good for a colour check.
QByteArray svg(int w, int h, const char* colour)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
        .arg(w)
        .arg(h)
        .arg(QLatin1String(colour))
        .toUtf8();
}

// The middle is taken from the size of the returned image, not from the requested 8, because a
// high-DPI pixmap may have more pixels. The icon must supply a pixmap: an empty image has no pixel
// to read.
QRgb centre(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    const QImage image = icon.pixmap(QSize(8, 8), mode, state).toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

}  // namespace

TEST_F(Scaling, WidgetSizesKeepTheirUnscaledValues)
{
    QWidget w;
    w.setMinimumSize(100, 0);
    // The width becomes 100 * 1.5 = 150 and the unscaled 100 is kept in the property. The later
    // call with 1.0 starts from that 100, not from 150, so repeated scale changes don't add up.
    StyleManager::RescaleWidget(&w, 1.5, false);
    EXPECT_EQ(w.minimumSize(), QSize(150, 0));
    EXPECT_EQ(w.property("MinSizeScaled").toSize(), QSize(100, 0));
    StyleManager::RescaleWidget(&w, 1.0, false);
    EXPECT_EQ(w.minimumSize(), QSize(100, 0));

    // With no minimum size there is nothing to scale, so the widget gets no marker property
    // either.
    QWidget zero;
    StyleManager::RescaleWidget(&zero, 2.0, false);
    EXPECT_FALSE(zero.property("MinSizeScaled").isValid());
    EXPECT_EQ(zero.minimumSize(), QSize(0, 0));

    QWidget narrow;
    narrow.setMinimumWidth(13);
    StyleManager::RescaleWidget(&narrow, 1.25, false);
    // 13 * 1.25 = 16.25, which ends up as 16 whole pixels.
    EXPECT_EQ(narrow.minimumWidth(), 16);

    QWidget tall;
    // 16777215 is Qt's value for "no maximum", so it must come through unscaled while the real
    // limit beside it doubles from 30 to 60.
    tall.setMaximumSize(16777215, 30);
    StyleManager::RescaleWidget(&tall, 2.0, false);
    EXPECT_EQ(tall.maximumSize(), QSize(16777215, 60));
    EXPECT_EQ(tall.property("MaxSizeScaled").toSize(), QSize(16777215, 30));
}

TEST_F(Scaling, LayoutsAndMarkers)
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    // Zero is handled differently in the two layouts: a box spacing of 0 leaves no marker, while a
    // grid's vertical spacing of 0 is recorded as 0.
    box->setSpacing(0);
    box->setContentsMargins(2, 4, 6, 8);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(3);
    for (int row = 0; row < 3; ++row)
        grid->addWidget(new QWidget, row, 0);
    grid->setRowMinimumHeight(1, 12);
    auto* child = new QWidget;
    child->setMinimumSize(10, 10);
    box->addWidget(child);

    // The nested grid is scaled although the call is not recursive, since it belongs to the
    // window's own layout. Child widgets are what the last argument leaves out.
    StyleManager::RescaleWidget(&window, 2.0, false);
    EXPECT_FALSE(box->property("SpacingScaled").isValid());
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_EQ(box->contentsMargins(), QMargins(4, 8, 12, 16));
    EXPECT_EQ(grid->property("VSpacingScaled").toInt(), 0);
    EXPECT_TRUE(grid->property("VSpacingScaled").isValid());
    EXPECT_EQ(grid->horizontalSpacing(), 6);
    // The unscaled row heights are stored as one comma-separated list with an entry per row. Row 1
    // then gets 12 * 2 = 24.
    EXPECT_EQ(grid->property("MinRowScaled").toString(), QStringLiteral("0,12,0"));
    EXPECT_EQ(grid->rowMinimumHeight(1), 24);
    EXPECT_EQ(child->minimumSize(), QSize(10, 10));  // not recursive

    grid->addWidget(new QWidget, 3, 0);
    // 5 differs from both the stored 12 and the scaled 24, so the check below would notice if the
    // outdated list were written back.
    grid->setRowMinimumHeight(1, 5);
    StyleManager::RescaleWidget(&window, 1.0, true);
    EXPECT_EQ(grid->rowMinimumHeight(1), 5);  // four rows no longer match the stored three
    EXPECT_EQ(box->contentsMargins(), QMargins(2, 4, 6, 8));

    QWidget marked;
    marked.setMinimumSize(10, 10);
    auto* inner = new QHBoxLayout(&marked);
    inner->setSpacing(4);
    // The marker covers the widget's own size limits only: the minimum stays 10 x 10 while the
    // spacing of its layout still doubles from 4 to 8.
    StyleManager::SetIgnoreScaling(&marked, true, false);
    StyleManager::RescaleWidget(&marked, 2.0, true);
    EXPECT_EQ(marked.minimumSize(), QSize(10, 10));
    EXPECT_EQ(inner->spacing(), 8);
    StyleManager::SetIgnoreScaling(&marked, false, false);
    // Switching the marker off removes the property instead of storing false.
    EXPECT_FALSE(marked.property("IgnoreScale").isValid());
}

TEST_F(Scaling, NativeScaleDividesTheDpiBy96)
{
    // The quotient is also rounded: 101 / 96 is about 1.05 and gives 1.0, 120 / 96 is 1.25 and
    // gives 1.5, while 72 / 96 stays at 0.75. The expected values are exact in binary, so
    // comparing doubles with EXPECT_EQ works here.
    const std::pair<double, double> cases[] = {{96, 1.0}, {72, 0.75}, {101, 1.0}, {120, 1.5},
                                               {144, 1.5}, {192, 2.0}, {240, 2.5}};
    for (const auto& [dpi, expected] : cases) {
        StyleManager::resetNativeScaleForTesting(dpi);
        EXPECT_EQ(StyleManager::NativeScale(), expected) << dpi;
    }
    StyleManager::resetNativeScaleForTesting(144);
    // A scale of 0 means automatic, so the native 144 / 96 = 1.5 is used and also reaches the
    // application object.
    StyleManager::applyScale(0);
    EXPECT_EQ(StyleManager::StyleScale(), 1.5);
    EXPECT_EQ(testApp()->styleScale(), 1.5);
}

TEST_F(Scaling, ApplicationFontFollowsTheScale)
{
    // The base size is 12 pixels at scale 1.0, from which the others follow: 12 * 3 = 36 and 12 *
    // 1.25 = 15. The last step goes down from 36, so it also shows that the size is computed from
    // the base and not from the current font.
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
    StyleManager::applyScale(3.0);
    EXPECT_EQ(QApplication::font().pixelSize(), 36);
    StyleManager::applyScale(1.25);
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
}

TEST_F(Scaling, ApplyStyleUsesTheStoredOrNativeScale)
{
    StyleManager::resetNativeScaleForTesting(192);
    // Compared as a difference, because SetUp and earlier tests have applied styles too.
    const int before = testApp()->styleChangedCount;
    // Without a scale argument the stored value decides. SetUp cleared the settings, so the native
    // 192 / 96 = 2.0 applies.
    StyleManager::applyStyle(new NemroStyle);
    EXPECT_EQ(StyleManager::StyleScale(), 2.0);
    EXPECT_EQ(testApp()->styleChangedCount, before + 1);
    // A stored 0 gives the same result as no stored value at all.
    testApp()->settings().setValue(QStringLiteral("UIScale"), 0.0);
    StyleManager::applyStyle(new NemroStyle);
    EXPECT_EQ(StyleManager::StyleScale(), 2.0);
    // A usable stored scale wins over the native 2.0.
    testApp()->settings().setValue(QStringLiteral("UIScale"), 1.25);
    StyleManager::applyStyle(new DarkStyle);
    EXPECT_EQ(StyleManager::StyleScale(), 1.25);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(54, 58, 64));
}

// A stored scale that is no number or lies far outside what the options offer (a hand-edited or
// damaged settings file) reads as automatic: the native scale, not a window nobody can use.
TEST_F(Scaling, ADamagedStoredScaleReadsAsAutomatic)
{
    // The native 1.5 differs from the 1.0 that SetUp applied, so a scale that was simply left
    // alone can't pass for the automatic one.
    StyleManager::resetNativeScaleForTesting(144);
    for (const QVariant& stored : {QVariant(1e6), QVariant(-2.0), QVariant(0.01), QVariant(QStringLiteral("big")),
                                   QVariant(std::numeric_limits<double>::quiet_NaN()),
                                   QVariant(std::numeric_limits<double>::infinity())}) {
        testApp()->settings().setValue(QStringLiteral("UIScale"), stored);
        EXPECT_EQ(StyleManager::StoredScale(), 0.0) << stored.toString().toStdString();
        StyleManager::applyStyle(new NemroStyle);
        EXPECT_EQ(StyleManager::StyleScale(), 1.5) << stored.toString().toStdString();
    }
    // 3.0 is the 300% entry of the scale combo box and must still count as valid.
    testApp()->settings().setValue(QStringLiteral("UIScale"), 3.0);
    EXPECT_EQ(StyleManager::StoredScale(), 3.0);
    testApp()->settings().setValue(QStringLiteral("UIScale"), 0.0);
}

TEST_F(Scaling, LoadPixmapAtTheScale)
{
    QTemporaryDir dir;
    writePng(dir.filePath("a.png"), 10, 20, Qt::red);
    writeFile(dir.filePath("b.svg"), svg(13, 13, "blue"));
    writeFile(dir.filePath("d.svg"), "not svg");
    // The scale in force at the time of loading decides the size: 10 x 20 * 1.5 gives 15 x 30, and
    // below, 13 * 1.25 = 16.25 gives 16.
    StyleManager::applyScale(1.5);
    QPixmap p;
    ASSERT_TRUE(StyleManager::LoadPixmap(p, dir.filePath("a.png"), RasterizerDefault));
    EXPECT_EQ(p.size(), QSize(15, 30));
    StyleManager::applyScale(1.25);
    ASSERT_TRUE(StyleManager::LoadPixmap(p, dir.filePath("b.svg"), RasterizerDefault));
    EXPECT_EQ(p.size(), QSize(16, 16));
    // The same pixmap is passed on purpose: a failed load must return false without clearing what
    // the caller already holds.
    EXPECT_FALSE(StyleManager::LoadPixmap(p, dir.filePath("d.svg"), RasterizerDefault));
    EXPECT_EQ(p.size(), QSize(16, 16));  // left as it was
}

TEST_F(Scaling, ComboBoxes)
{
    QComboBox scales;
    FillUIScaleCombo(&scales);
    EXPECT_EQ(scales.currentIndex(), 0);
    EXPECT_EQ(scales.itemText(0), QStringLiteral("Auto"));
    EXPECT_EQ(scales.itemText(2), QStringLiteral("100%"));
    EXPECT_EQ(scales.itemText(8), QStringLiteral("300%"));
    testApp()->settings().setValue(QStringLiteral("UIScale"), 1.75);
    FillUIScaleCombo(&scales);
    EXPECT_EQ(scales.currentIndex(), 5);
    EXPECT_EQ(scales.currentText(), QStringLiteral("175%"));
    // 1.1 is not among the offered scales. The combo box then shows "Auto" instead of the nearest
    // entry.
    testApp()->settings().setValue(QStringLiteral("UIScale"), 1.1);
    FillUIScaleCombo(&scales);
    EXPECT_EQ(scales.currentIndex(), 0);

    QComboBox themes;
    FillThemeCombo(&themes);
    EXPECT_EQ(themes.currentText(), QStringLiteral("NemroStyle"));
    testApp()->settings().setValue(QStringLiteral("Style"), QStringLiteral("DarkStyle"));
    FillThemeCombo(&themes);
    EXPECT_EQ(themes.currentIndex(), 1);
    // The stored name of a style that isn't in the list selects the first entry.
    testApp()->settings().setValue(QStringLiteral("Style"), QStringLiteral("Removed"));
    FillThemeCombo(&themes);
    EXPECT_EQ(themes.currentIndex(), 0);
    // A null combo box is accepted and ignored.
    FillThemeCombo(nullptr);
    FillUIScaleCombo(nullptr);
}

TEST_F(Scaling, BusyBarAnimationTimer)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QProgressBar a, b;
    // A range of 0 to 0 is how Qt marks a progress bar as busy, which is what makes the style
    // animate it.
    a.setRange(0, 0);
    b.setRange(0, 0);
    a.show();
    b.show();
    EXPECT_EQ(style->animatedBarCount(), 2);
    // The bars share one timer. Hiding the first must leave the same timer running for the second;
    // only hiding the last stops it, and id 0 means no timer.
    const int timer = style->animationTimerId();
    EXPECT_NE(timer, 0);
    a.hide();
    EXPECT_EQ(style->animationTimerId(), timer);
    b.hide();
    EXPECT_EQ(style->animationTimerId(), 0);
    EXPECT_EQ(style->animatedBarCount(), 0);
}

// A bar that is unpolished and then destroyed never tells the style; the next tick must not
// reach it.
TEST_F(Scaling, DestroyedUnpolishedBarDropsOutOfTheAnimation)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->show();
    ASSERT_EQ(style->animatedBarCount(), 1);
    const int timer = style->animationTimerId();
    style->unpolish(bar);
    delete bar;
    EXPECT_EQ(style->animatedBarCount(), 0);
    // The bar has dropped out of the count, but the timer still runs because nothing told the
    // style to stop it.
    ASSERT_EQ(style->animationTimerId(), timer);
    // A hand-made tick with the running timer's id is delivered at once by sendEvent, with no
    // waiting. The style finds no bar left and stops the timer.
    QTimerEvent tick(timer);
    QApplication::sendEvent(style, &tick);
    EXPECT_EQ(style->animationTimerId(), 0);
}

TEST_F(Scaling, PolishHoverAndTopBar)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QToolButton tool;
    QPushButton push;
    style->polish(&tool);
    style->polish(&push);
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(push.testAttribute(Qt::WA_Hover));
    style->unpolish(&tool);
    style->unpolish(&push);
    // Unpolishing takes hover tracking away from the push button but leaves it on the tool button.
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));

    QFrame top;
    // The shape has to be set before polish(), which picks the palette by it.
    top.setProperty(nemroShapeProperty, "TopBar");
    style->polish(&top);
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(top.palette().color(g, QPalette::Window), QColor(106, 106, 106));
        EXPECT_EQ(top.palette().color(g, QPalette::WindowText), QColor(Qt::white));
    }
    // Without this flag a plain frame would not paint the Window colour set on it.
    EXPECT_TRUE(top.autoFillBackground());
}

TEST_F(Scaling, StandardIconsAndGeneratedPixmaps)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QToolButton button;
    const QIcon back = style->standardIcon(QStyle::SP_ArrowBack, nullptr, &button);
    EXPECT_FALSE(back.isNull());
    // Passing a widget to standardIcon() also records the icon's name on that widget. The second
    // button shows that some standard icons leave no such record.
    EXPECT_EQ(button.property(nemroIconProperty).toString(), QStringLiteral("std/arrow_back"));
    QToolButton other;
    style->standardIcon(QStyle::SP_FileDialogInfoView, nullptr, &other);
    EXPECT_FALSE(other.property(nemroIconProperty).isValid());

    QPixmap red(4, 4);
    red.fill(Qt::red);
    QStyleOption option;
    option.palette = QPalette(Qt::gray);
    // Equal Disabled and Active text colours tell the style not to grey the icon.
    // SetFakeDisabled() leaves a panel's palette in this same state.
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText,
                            option.palette.color(QPalette::Active, QPalette::WindowText));
    const QImage same = style->generatedIconPixmap(QIcon::Disabled, red, &option).toImage();
    EXPECT_EQ(QColor(same.pixel(1, 1)), QColor(Qt::red));
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    const QImage grey = style->generatedIconPixmap(QIcon::Disabled, red, &option).toImage();
    EXPECT_NE(QColor(grey.pixel(1, 1)), QColor(Qt::red));
}

TEST_F(Scaling, GetPixmapCachesByResourcePath)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QPixmap p;
    EXPECT_FALSE(style->getPixmap("skin/none.png", p));
    // A failed load must not leave an entry in the cache.
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral(":/Styles/NemroStyle/skin/none.png"), &p));
    ASSERT_TRUE(style->getPixmap("skin/statusbar-resizeico.png", p));
    // The cache key is the full resource path including the style's own prefix, so two styles that
    // use the same relative name keep separate entries.
    DarkStyle dark;
    ASSERT_TRUE(dark.getPixmap("skin/statusbar-resizeico.png", p));
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/NemroStyle/skin/statusbar-resizeico.png"), &p));
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/DarkStyle/skin/statusbar-resizeico.png"), &p));
}

TEST_F(Scaling, IconSchemes)
{
    QTemporaryDir dir;
    // The trailing slash matters, as the file names are appended directly.
    const QString p = dir.path() + QStringLiteral("/");
    writePng(p + "one.png", 8, 8, Qt::red);
    writePng(p + "one-hover.png", 8, 8, Qt::green);
    // The "-hover" file serves the Active mode in both states, and the plain file serves Normal.
    QIcon icon = iconByPrefix(p + "one");
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::Off), QColor(Qt::green).rgba());
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::On), QColor(Qt::green).rgba());
    EXPECT_EQ(centre(icon, QIcon::Normal, QIcon::Off), QColor(Qt::red).rgba());

    // In the "-normal" naming, with no hover file, Active falls back to the normal image while
    // Off. The "-clicked" file serves Selected, and Active while On.
    writeFile(p + "two-normal.svg", svg(8, 8, "red"));
    writeFile(p + "two-normal-clicked.svg", svg(8, 8, "blue"));
    icon = iconByPrefix(p + "two");
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::Off), QColor(Qt::red).rgba());
    EXPECT_EQ(centre(icon, QIcon::Selected, QIcon::Off), QColor(Qt::blue).rgba());
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::On), QColor(Qt::blue).rgba());

    writePng(p + "three-normal.png", 8, 8, Qt::red);
    writePng(p + "three-checked.png", 8, 8, Qt::yellow);
    icon = iconByPrefix(p + "three");
    EXPECT_EQ(centre(icon, QIcon::Active, QIcon::On), QColor(Qt::yellow).rgba());

    // When both namings exist for one prefix, the plain "four.png" wins over "four-normal.svg".
    writePng(p + "four.png", 8, 8, Qt::red);
    writeFile(p + "four-normal.svg", svg(8, 8, "blue"));
    EXPECT_EQ(centre(iconByPrefix(p + "four"), QIcon::Normal, QIcon::Off), QColor(Qt::red).rgba());

    // The SVG is preferred over a PNG of the same name, and a broken SVG is not replaced by the
    // PNG: the icon stays null.
    writeFile(p + "five-normal.svg", "broken");
    writePng(p + "five-normal.png", 8, 8, Qt::red);
    EXPECT_TRUE(iconByPrefix(p + "five").isNull());
    EXPECT_TRUE(iconByPrefix(QStringLiteral("std/missing_icon")).isNull());
}

TEST_F(Scaling, StyleIconsFollowTheScale)
{
    const QIcon icon = iconByPrefix(QStringLiteral("std/arrow_back"));
    // Asking for 512 x 512 is far above the icon's own size, so the answer is its natural size.
    // The same QIcon object gives 32 after the scale change, so the size is worked out on request
    // and not fixed at creation.
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(16, 16));
    StyleManager::applyScale(2.0);
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(32, 32));
    QToolButton button;
    setStyleIcon(&button, "std/view_list", "ToolButton");
    EXPECT_EQ(button.property(nemroShapeProperty).toString(), QStringLiteral("ToolButton"));
    setNemroShape(&button, "ToolButton");
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    QFrame line;
    line.setFrameShape(QFrame::HLine);
    // This exempts the line from scaling: its maximum height stays 1 at scale 2.0.
    setOnePixelStyle(&line);
    StyleManager::RescaleWidget(&line, 2.0, false);
    EXPECT_EQ(line.height() <= 1 || line.maximumHeight() == 1, true);
    EXPECT_EQ(line.maximumHeight(), 1);
}

TEST_F(Scaling, FakeDisabledState)
{
    QWidget panel;
    auto* child = new QWidget(&panel);
    auto* off = new QWidget(&panel);
    // Disabled in its own right before the panel is. The other children are disabled only through
    // the panel, and only those count as fake-disabled.
    off->setEnabled(false);
    auto* frame = new QFrame(&panel);
    // A frame with a component palette still reports the fake-disabled state, but its colours must
    // stay as they were, hence the copy taken here.
    setComponentPalette(frame);
    const QPalette framePalette = frame->palette();
    panel.setEnabled(false);
    StyleManager::SetFakeDisabled(&panel, 1);
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(child, false));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(off, false));
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(frame, false));
    for (auto role : {QPalette::Light, QPalette::Dark, QPalette::Base, QPalette::Text, QPalette::Highlight})
        for (auto g : {QPalette::Active, QPalette::Disabled})
            EXPECT_EQ(frame->palette().color(g, role), framePalette.color(g, role));
    EXPECT_EQ(panel.palette().color(QPalette::Disabled, QPalette::WindowText),
              panel.palette().color(QPalette::Active, QPalette::WindowText));
    StyleManager::SetFakeDisabled(&panel, 1);  // twice: no change
    // Calls are not counted: one -1 undoes both earlier calls with 1 and removes the helper
    // properties.
    StyleManager::SetFakeDisabled(&panel, -1);
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(child, false));
    EXPECT_FALSE(panel.property("FakeDisabled").isValid());
    EXPECT_FALSE(panel.property("FakePalette").isValid());
    EXPECT_FALSE(off->property("FakePalette").isValid());
}

TEST_F(Scaling, EditableComboBox)
{
    QComboBox combo;
    setEditable(&combo, true);
    QLineEdit* edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr);
    // Repeating the current state must keep the existing line edit. A new one would lose its text
    // and leave other code with a dangling pointer.
    setEditable(&combo, true);
    EXPECT_EQ(combo.lineEdit(), edit);
    EXPECT_EQ(combo.findChildren<QLineEdit*>().size(), 1);
    setEditable(&combo, false);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(combo.lineEdit(), nullptr);
}

// A style whose combo boxes pop up as menus only while read-only, with a menu margin of 6.
class ReadOnlyPopupStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style passed to it.
    ReadOnlyPopupStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_ComboBox_Popup) {
            // The cast gives null for a missing option or one of another type, and the hint is
            // then 0, the plain list popup.
            const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            return combo && !combo->editable;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_MenuVMargin ? 6 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The popup list's margins above and below (its container's first and last spacers).
std::pair<int, int> popupMargins(QComboBox& combo)
{
    // The popup container is the view's parent. A result of -1 means the layout is not built as
    // expected, which keeps it apart from a real margin of 0.
    auto* box = qobject_cast<QBoxLayout*>(combo.view()->parentWidget()->layout());
    if (!box || box->count() < 2) return {-1, -1};
    QSpacerItem* top = box->itemAt(0)->spacerItem();
    QSpacerItem* bottom = box->itemAt(box->count() - 1)->spacerItem();
    return {top ? top->sizeHint().height() : -1, bottom ? bottom->sizeHint().height() : -1};
}

TEST_F(Scaling, EditableComboBoxBringsThePopupInLineWithTheStyle)
{
    // Declared before the combo box so that it is destroyed after it; setStyle() does not take
    // ownership.
    ReadOnlyPopupStyle style;
    QComboBox combo;
    combo.setStyle(&style);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ASSERT_NE(combo.view(), nullptr);  // makes the popup container
    // Read-only under this style: a menu-like popup (not the plain item delegate), menu margins.
    EXPECT_FALSE(combo.itemDelegate()->inherits("QItemDelegate"));
    EXPECT_EQ(popupMargins(combo), std::make_pair(6, 6));
    EXPECT_EQ(combo.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The style's popup hint now changes from 1 to 0, and the delegate, the margins and the scroll
    // bar policy must follow together.
    setEditable(&combo, true);
    EXPECT_TRUE(combo.itemDelegate()->inherits("QItemDelegate")) << combo.itemDelegate()->metaObject()->className();
    EXPECT_EQ(popupMargins(combo), std::make_pair(0, 0));
    EXPECT_EQ(combo.view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    setEditable(&combo, false);
    EXPECT_FALSE(combo.itemDelegate()->inherits("QItemDelegate"));
    EXPECT_EQ(popupMargins(combo), std::make_pair(6, 6));
    EXPECT_EQ(combo.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // A delegate the caller set stays whatever the editability.
    auto* own = new QItemDelegate(&combo);
    combo.setItemDelegate(own);
    setEditable(&combo, true);
    EXPECT_EQ(combo.itemDelegate(), own);
    // Puts the combo box back on the application style before the local style goes away.
    combo.setStyle(nullptr);
}

TEST_F(Scaling, AnimationStepAdvancesOnTheTimer)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QProgressBar bar;
    bar.setRange(0, 0);
    bar.show();
    QElapsedTimer clock;
    clock.start();
    // The step advances only on real timer events, so the event loop has to run. The five-second
    // limit turns a stopped animation into a failed check instead of an endless loop.
    while (style->animationStep() < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(style->animationStep(), 2);
}

TEST_F(Scaling, PixmapCacheSwitchFromTheEnvironment)
{
    // The switch is process-wide and never cleared; it only makes the tool bar handle skip
    // the pixmap cache, which the other tests do not depend on.
    qputenv("QT_STYLE_NO_PIXMAPCACHE", "");
    // Created while the variable is set, unlike the style that SetUp installed earlier.
    NemroStyle style;
    EXPECT_TRUE(NemroStyle::pixmapCacheDisabled());
    EXPECT_EQ(style.prefix(), QStringLiteral(":/Styles/NemroStyle/"));
    qunsetenv("QT_STYLE_NO_PIXMAPCACHE");
}

TEST_F(Scaling, ScaleChangeKeepsBusyBarsAnimatingAndScalesNewWidgets)
{
    auto* style = qobject_cast<NemroStyle*>(QApplication::style());
    QProgressBar bar;
    bar.setRange(0, 0);
    bar.show();
    ASSERT_NE(style->animationTimerId(), 0);
    // The style object must survive the scale change, as the pointer fetched above is used again
    // afterwards.
    StyleManager::applyScale(2.0);
    EXPECT_EQ(style->animatedBarCount(), 1);
    EXPECT_NE(style->animationTimerId(), 0);
    QWidget late;
    late.setMinimumSize(10, 12);
    // Polishing is the point where a new widget picks up the current scale, and this triggers it
    // without showing the widget: 10 x 12 becomes 20 x 24.
    late.ensurePolished();
    EXPECT_EQ(late.minimumSize(), QSize(20, 24));
    bar.hide();
    EXPECT_EQ(style->animationTimerId(), 0);
}

namespace {

// Deletes other widgets when the style changes, as a panel that rebuilds its contents does.
class Rebuilder : public QWidget {
public:
    using QWidget::QWidget;
    // A QPointer turns null when its widget is deleted, so a second StyleChange event deletes only
    // null pointers, which does nothing.
    QList<QPointer<QWidget>> victims;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            for (const QPointer<QWidget>& v : victims)
                delete v.data();
        QWidget::changeEvent(event);
    }
};

}  // namespace

// Widgets deleted while a scale change walks its snapshot of all widgets are skipped (the
// sanitizer build sees any access to them).
TEST_F(Scaling, WidgetsDeletedDuringAScaleChangeAreSkipped)
{
    QWidget window;
    auto* rebuilder = new Rebuilder(&window);
    // With twenty victims it is likely that some still lie ahead in the walk when the rebuilder
    // gets its event. The minimum size gives the scaling something to change on them.
    for (int i = 0; i < 20; ++i) {
        auto* victim = new QWidget(&window);
        victim->setMinimumSize(5, 5);
        rebuilder->victims.append(victim);
    }
    window.show();
    StyleManager::applyScale(2.0);
    // Only the rebuilder is left, which proves that the deletions did happen during the scale
    // change.
    EXPECT_EQ(window.findChildren<QWidget*>(), QList<QWidget*>{rebuilder});
    StyleManager::applyScale(1.0);
}
