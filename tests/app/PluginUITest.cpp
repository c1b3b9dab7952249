// The editor's main window in the test process, over a host that serves a synthetic image: the
// document it opens, the title, its settings, what it stores when it goes, Apply and the close
// question with its failure paths.

#include "AppTestSupport.h"
#include "RPC/RpcLog.h"
#include "LocalHost.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/RasterLayer.h"
#include "gui/Rollup.h"
#include "settings/AppVars.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QCursor>
#include "dataview/Navigator.h"

#include <deque>
#include <unistd.h>
#include <memory>

namespace PluginUITestLocal {

namespace PI = Nemro::Platform;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;

namespace {

// One image format the host can serve. `mode`, `colours` and `bytes` go into `LocalHost::setUp`,
// while `space` is what the opened document must report. `colours` leaves out the alpha plane,
// which is passed to `setUp` as a flag of its own.
struct HostMode {
    const char* name;
    int mode;
    int colours;
    int bytes;
    DS::ColorSpace space;
};

// Each row runs at two sizes, with and without alpha, so the ten rows give 40 rounds. The sizes in
// bytes are 1, 2 or 4.
const HostMode HostModes[] = {
    {"Gray8", PI::plugInModeGrayScale, 1, 1, DS::ColorSpaceGray},
    {"Gray16", PI::plugInModeGray16, 1, 2, DS::ColorSpaceGray},
    {"Gray32", PI::plugInModeGray32, 1, 4, DS::ColorSpaceGray},
    {"RGB8", PI::plugInModeRGBColor, 3, 1, DS::ColorSpaceRGB},
    {"RGB16", PI::plugInModeRGB48, 3, 2, DS::ColorSpaceRGB},
    {"RGB32", PI::plugInModeRGB96, 3, 4, DS::ColorSpaceRGB},
    {"CMYK8", PI::plugInModeCMYKColor, 4, 1, DS::ColorSpaceCMYK},
    {"CMYK16", PI::plugInModeCMYK64, 4, 2, DS::ColorSpaceCMYK},
    {"Lab8", PI::plugInModeLabColor, 3, 1, DS::ColorSpaceLab},
    {"Lab16", PI::plugInModeLab48, 3, 2, DS::ColorSpaceLab},
};

// Reads one sample from a channel stored in 64x64 tiles that are numbered row by row. For x = 64,
// y = 62 the tile index is 0 * tilesAcross + 1 = 1, and the place inside the tile is 0 + 64 * 62 =
// 3968. The coordinates must be non-negative and inside the channel, as nothing here checks them.
double sampleAt(const DS::DataChannel* channel, int x, int y)
{
    DS::DataChannel::TileReadOnly tile(channel, (y / 64) * channel->tilesAcross() + x / 64);
    const int i = (x & 63) + 64 * (y & 63);
    // A double holds each 8-bit, 16-bit and float value exactly, so the caller may compare two
    // samples with != and needs no tolerance.
    switch (channel->type()) {
    case DS::TypeUInt8:
        return tile.dataT<std::uint8_t>()[i];
    case DS::TypeUInt16:
        return tile.dataT<std::uint16_t>()[i];
    // What is neither of the two integer types is read as float. A further sample type needs a
    // case of its own before it can be compared here.
    default:
        return tile.dataT<float>()[i];
    }
}

// Answers the modal dialogs that open, one answer each, in order: the button of the given
// standard kind is clicked.
class DialogAnswerer : public QObject {
public:
    // The timer runs from construction on, so the object has to exist before the call that opens a
    // dialog: that call blocks in the dialog's own event loop, where only the timer can still act.
    // Once the answers are used up, a further dialog is left standing.
    explicit DialogAnswerer(std::deque<int> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Counts the answers clicked, not the dialogs seen: a dialog without a matching button leaves
    // the count as it is.
    int asked = 0;
    std::vector<QString> texts;

private:
    void poll()
    {
        // Runs at each tick and gives at most one answer. With no modal window open the queue
        // stays as it is, so the answers wait for their dialogs however long these take to appear.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_answers.empty())
            return;
        // The save-changes question names its buttons.
        const char* named = m_answers.front() == QDialogButtonBox::Save      ? "applyButton"
                            : m_answers.front() == QDialogButtonBox::Discard ? "discardButton"
                            : m_answers.front() == QDialogButtonBox::Cancel  ? "cancelButton"
                                                                             : "";
        if (auto* b = modal->findChild<QPushButton*>(QLatin1String(named))) {
            ++asked;
            // The answer leaves the queue before the click, because the click may open the next
            // dialog from inside its handler. `poll` then runs again within this call and must
            // find the following answer at the front.
            m_answers.pop_front();
            b->click();
            // The click may have closed or destroyed the dialog, so `modal` and its children are
            // not touched after it.
            return;
        }
        // Dialogs built on standard button boxes are answered here. If no box has the wanted
        // button, the answer stays at the front and the next tick tries again.
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>()) {
            if (QAbstractButton* b = box->button(QDialogButtonBox::StandardButton(m_answers.front()))) {
                ++asked;
                m_answers.pop_front();
                b->click();
                return;
            }
        }
    }
    std::deque<int> m_answers;
    QTimer m_timer;
};

// The setup shared by the tests. Members are destroyed in reverse order, so the window goes first,
// while the host record and the result it was given pointers to, and the application its widgets
// need, still exist. Keep `window` last.
struct Window {
    ApplicationFixture app;
    LocalHost host;
    // Starts at a value that no test expects, so a later -128 or 0 shows that the window wrote it.
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    // Call it after the host is set up and any settings are stored, since the constructor already
    // reads both. To open again, reset `window` first: the new window is built before the
    // assignment drops the old one, and would otherwise miss what the old destructor stores.
    void open() { window = std::make_unique<PluginUI>(nullptr, &host.record, &result); }
    Doc::WorkSpace& ws() { return window->WorkSpace(); }
    // A change the history records: the layer's locks.
    void edit()
    {
        // The lock change sits in a transaction of its own, and the check after `Commit` makes
        // sure the workspace really counts as changed. The close tests rely on that to get their
        // question.
        ws().BeginTransaction(QStringLiteral("Lock"), QString(), Doc::BM_Command);
        ws().SetLayerLocks(ws().Document()->Root()->GetChildren().front()->Id(), Doc::LayerLocks(Doc::LockPosition));
        ws().Commit();
        // A failed ASSERT leaves only this helper, and the calling test goes on. The macro also
        // requires the function to return void.
        ASSERT_TRUE(ws().IsChangedStatus());
    }
    // Gives the document a second layer, which is what makes Apply warn about merging.
    void addLayer()
    {
        ws().BeginTransaction(QStringLiteral("Add"), QString(), Doc::BM_Command);
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        ws().internalAddLayer(layer, true, 0, 0, Doc::InsertAbove);
        ws().Commit();
    }
};

} // namespace

// Opens each image format, compares the composite sample by sample with a fresh read from the
// host, then clears the host's copy, applies, and expects the same bytes again. The size 65x63
// needs a second tile across, of which it uses one column, while 1x1 is the smallest image.
TEST(PluginUI, TheDocumentIsTheHostImageAndApplyGivesItBackUnchanged)
{
    for (const HostMode& m : HostModes)
        for (bool alpha : {false, true})
            for (auto [w, h] : {std::pair{65, 63}, std::pair{1, 1}}) {
                SCOPED_TRACE(std::string(m.name) + (alpha ? " with alpha " : " ") + std::to_string(w) + "x" +
                             std::to_string(h));
                // Each round has its own application, host and window, so nothing carries over
                // from one format to the next.
                Window f;
                f.host.setUp(m.mode, w, h, m.colours, alpha, m.bytes);
                // The seed comes from the round's own values, so a failing round can be repeated
                // with the same seed.
                f.host.fillRandom(unsigned(m.mode * 7 + alpha + w));
                // Fully transparent pixels keep their colours too (in an image that is not
                // wholly transparent: the composite of a layer without any opaque pixel shows
                // no colours).
                if (alpha && w * h > 1)
                    std::memset(f.host.at(0, 0, m.colours), 0, std::size_t(m.bytes));
                // A copy, because clearing the host and writing back both change `host.image` in
                // place.
                const std::vector<unsigned char> original = f.host.image;
                f.open();
                EXPECT_EQ(f.result, -128);
                ASSERT_TRUE(f.ws().Document());
                EXPECT_EQ(f.ws().Document()->Size().width, w);
                EXPECT_EQ(f.ws().Document()->Size().height, h);
                EXPECT_EQ(f.ws().Document()->ChannelSet().incompleteColorSpace(), m.space);
                EXPECT_FALSE(f.ws().IsChangedStatus());

                // The composite the window shows equals what the host exchange reads.
                DS::PixelPlane reference;
                // A second read through the host exchange, independent of the window's document,
                // serves as the reference for the composite.
                ASSERT_TRUE(Nemro::Host::Host2DataStorage(reference, Nemro::Host::documentBounds(), true));
                const DS::DataPyramid* composite = f.ws().SG_DataPyramid();
                ASSERT_TRUE(composite && composite->levelCount() > 0);
                const DS::PixelPlane shown = DS::planeOf(*composite);
                int wrong = 0;
                // The loop goes by the reference's channels, so each channel the host has must
                // also be in the composite, with the same sample type.
                for (DS::Channel c : reference.channelSet(DS::FilterAll)) {
                    const DS::DataChannel* a = reference.channelReadOnly(c);
                    const DS::DataChannel* b = shown.channelReadOnly(c);
                    ASSERT_TRUE(b) << "channel " << int(c);
                    ASSERT_EQ(a->type(), b->type());
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            wrong += sampleAt(a, x, y) != sampleAt(b, x, y);
                }
                // The differences are counted and checked once, so a broken format gives one
                // failure with a number and not one for each pixel.
                EXPECT_EQ(wrong, 0);

                // A layer without transparency to give back is locked for transparency.
                const Doc::Layer* layer = f.ws().Document()->Root()->GetChildren().front().get();
                EXPECT_EQ(layer->Locks().testFlag(Doc::LockTransparency), !alpha);

                // Apply writes every plane back: the host's copy is cleared first (but for the
                // colour under transparent pixels, which the host keeps).
                f.host.clearForWriteBack();
                QTest::mouseClick(f.window->form().btnOK, Qt::LeftButton);
                // The host takes a block only when the state advances. Empty rectangles ask for no
                // further data, so this call just collects the block still pending; a comparison
                // before it could miss those pixels.
                f.host.record.inRect = f.host.record.outRect = PI::Rect{};
                ASSERT_EQ(PI::OSErr(0), f.host.record.advanceState()); // the last output block
                EXPECT_EQ(f.result, 0);
                // Compares the whole buffer byte by byte, the alpha plane included where there is
                // one.
                EXPECT_TRUE(f.host.image == original);
            }
}

TEST(PluginUI, TitleNamesMakerProductVersionDocumentModeAndSize)
{
    {
    Window f;
    // The host offers a full path, but the title shows only the file name, `photo.tif`.
    f.host.offerTitleProperty("/Users/someone/Pictures/photo.tif");
    f.host.setUp(PI::plugInModeRGBColor, 1024, 768, 3, false, 1);
    f.open();
    const QString expected = QStringLiteral("NEMRO Quorvane v.%1 - photo.tif (RGB/8, 1024x768)")
                                 .arg(Nemro::AppVars::applicationVersion());
    EXPECT_EQ(f.window->windowTitle(), expected);
    EXPECT_EQ(f.host.handlesOut, 0); // the title's handle was given back
    // The document's resolution comes from the host in pixels per inch.
    const auto dpi = f.ws().Document()->MetaData_GetDPI();
    // The two resolutions differ, so swapped axes would be noticed.
    EXPECT_DOUBLE_EQ(dpi.x, 300.0);
    EXPECT_DOUBLE_EQ(dpi.y, 150.0);
    const auto& std_ = f.ws().Document()->MetaData_GetSection("/STD");
    ASSERT_TRUE(std_);
    EXPECT_EQ(std_->GetValue("ResolutionUnit").toInt(), 2);
    }
    // Without the host's title the document is untitled.
    Window g;
    g.host.setUp(PI::plugInModeGray16, 3, 2, 1, false, 2);
    g.open();
    EXPECT_EQ(g.window->windowTitle(),
              QStringLiteral("NEMRO Quorvane v.%1 - Untitled (Gray/16, 3x2)").arg(Nemro::AppVars::applicationVersion()));
}

TEST(PluginUI, SettingsDefaultsAndStoredChoices)
{
    // `stored` is written before the window opens, and the other fields are what the window must
    // then show. The first row stores nothing and so pins down the defaults.
    struct Case {
        QVariantMap stored;
        bool rightHints, leftHints, topExpanded, rollupEnabled;
    };
    const Case cases[] = {
        {{}, true, false, true, false},
        {{{"showHints", "left"}}, false, true, true, false},
        {{{"showHints", "hide"}}, false, false, true, false},
        {{{"Topbar/LockPanel", false}, {"Topbar/isExpanded", false}}, true, false, false, true},
        {{{"Topbar/LockPanel", true}, {"Topbar/isExpanded", false}}, true, false, true, false},
    };
    // The last two rows both store the top bar as collapsed. It opens collapsed only where
    // `Topbar/LockPanel` is false; with the lock true it opens expanded in spite of the stored
    // value.
    for (const Case& c : cases) {
        Window f;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            f.app.app->settings()->setValue(it.key(), it.value());
        f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        f.open();
        const Ui_PluginUIClass& ui = f.window->form();
        SCOPED_TRACE(QStringList(c.stored.keys()).join(',').toStdString());
        // The window is never shown here, so `isVisible` would be false for each of its widgets.
        // `isHidden` tells whether the widget itself was hidden.
        EXPECT_EQ(!ui.PLtextInfo->isHidden(), c.rightHints);
        EXPECT_EQ(!ui.frameHints_2->isHidden(), c.leftHints);
        EXPECT_EQ(ui.topRollup->isExpanded(), c.topExpanded);
        // The image page is in front, the Color and Layers tabs first; no saved-selections tab.
        EXPECT_EQ(ui.stackedMain->currentWidget(), ui.pageView);
        EXPECT_EQ(ui.tabColorTabs->currentWidget(), ui.tabColor);
        EXPECT_EQ(ui.tabLayerTabs->count(), 2);
        EXPECT_EQ(f.window->minimumSize(), QSize(690, 600));
        EXPECT_EQ(ui.frameRight->minimumWidth(), 270);
        EXPECT_EQ(ui.frameRight->maximumWidth(), 270);
        EXPECT_EQ(f.ws().History().MaxSize(), 50);
    }
}

TEST(PluginUI, TheDestructorStoresTheWindowsState)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    // Copies the form's pointers, not its widgets. They may be used only until the window is reset
    // below.
    Ui_PluginUIClass ui = f.window->form();
    // Moving the first tab one place on puts Color at 1 and Swatches at 0, the positions expected
    // in the settings further down.
    ui.tabColorTabs->tabBar()->moveTab(0, 1); // Swatches, Color
    ui.tabLayerTabs->setCurrentWidget(ui.tabChannels);
    ui.boxHistory->setExpanded(false, false);
    QSettings* s = f.app.app->settings();
    // A leftover key in the group: it must be gone afterwards, which shows that the destructor
    // empties `Tabs` and does not just overwrite the keys it knows.
    s->setValue(QStringLiteral("Tabs/Stale"), 1);
    // Runs the destructor, which does the storing. The settings object belongs to the application
    // and can still be read afterwards.
    f.window.reset();
    EXPECT_TRUE(s->contains(QStringLiteral("geometry")));
    EXPECT_TRUE(s->value(QStringLiteral("Topbar/isExpanded")).toBool());
    EXPECT_TRUE(s->value(QStringLiteral("boxNavgExpanded")).toBool());
    EXPECT_FALSE(s->value(QStringLiteral("boxHistExpanded")).toBool());
    for (const char* key : {"boxToolExpanded", "boxCTabExpanded", "boxLTabExpanded"})
        EXPECT_TRUE(s->contains(QLatin1String(key))) << key;
    // The keys up to `endGroup` are relative to `Tabs`, so `PositionColor` here means
    // `Tabs/PositionColor`.
    s->beginGroup(QStringLiteral("Tabs"));
    EXPECT_EQ(s->value(QStringLiteral("PositionColor")).toInt(), 1);
    EXPECT_EQ(s->value(QStringLiteral("PositionSwatch")).toInt(), 0);
    EXPECT_EQ(s->value(QStringLiteral("PositionLayers")).toInt(), 0);
    EXPECT_EQ(s->value(QStringLiteral("PositionChannel")).toInt(), 1);
    EXPECT_EQ(s->value(QStringLiteral("CurrentTab")).toInt(), 1);
    EXPECT_FALSE(s->contains(QStringLiteral("Stale")));
    s->endGroup();
}

// The window closed and opened again, three times: each time it opens where and as large as it
// was. Before it is shown it asks for the place its frame had: the window system may not know
// the frame yet when the window appears, and a window manager that took the contents' place for
// the frame's would open it one title bar lower at each start.
TEST(PluginUI, TheWindowReopensExactlyWhereItWas)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    f.window->show();
    QApplication::processEvents();
    const QRect placed(130, 170, 900, 720);
    f.window->setGeometry(placed);
    QApplication::processEvents();
    // `geometry` is the contents' rectangle and `frameGeometry` includes the title bar and
    // borders. Both are needed as fixed points, so the test stops if the window was not placed as
    // asked.
    ASSERT_EQ(f.window->geometry(), placed);
    const QPoint frame = f.window->frameGeometry().topLeft();
    // Without a frame the two corners coincide, and the test could not tell a window placed by its
    // contents from one placed by its frame.
    ASSERT_NE(frame, placed.topLeft()) << "the platform gives the window no frame";
    for (int round = 1; round <= 3; ++round) {
        // The old window must store its place before the new one reads it, hence the reset ahead
        // of `open`. Several rounds make a small shift add up: one of 20 pixels would be 60 after
        // the third.
        f.window.reset();
        f.open();
        // For a top-level window `pos` includes the frame, whereas `size` does not. That is why
        // one is compared with `frame` and the other with `placed`.
        EXPECT_EQ(f.window->pos(), frame) << "asked for before it is shown, round " << round;
        EXPECT_EQ(f.window->size(), placed.size()) << "asked for before it is shown, round " << round;
        f.window->show();
        QApplication::processEvents();
        EXPECT_EQ(f.window->geometry(), placed) << "shown, round " << round;
        EXPECT_EQ(f.window->frameGeometry().topLeft(), frame) << "shown, round " << round;
    }
}

// A window whose frame stands at the screen's top-left corner (and one at the left edge lower
// down) opens there again: not one assumed title bar lower.
TEST(PluginUI, AWindowAtTheScreensEdgeReopensAtTheEdge)
{
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, 40)}) {
        SCOPED_TRACE(::testing::Message() << corner.x() << "," << corner.y());
        Window f;
        f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        f.open();
        f.window->show();
        QApplication::processEvents();
        // The available area leaves out panels and docks, so the corner is measured from the first
        // point a window may take, which need not be (0, 0).
        const QRect area = f.window->screen()->availableGeometry();
        f.window->move(area.topLeft() + corner);
        QApplication::processEvents();
        const QRect placed = f.window->geometry();
        // Makes sure the window manager accepted the move; otherwise the rounds below would
        // compare with a place the window never had.
        ASSERT_EQ(f.window->frameGeometry().topLeft(), area.topLeft() + corner);
        for (int round = 1; round <= 2; ++round) {
            f.window.reset();
            f.open();
            f.window->show();
            QApplication::processEvents();
            EXPECT_EQ(f.window->frameGeometry().topLeft(), area.topLeft() + corner) << "round " << round;
            EXPECT_EQ(f.window->geometry(), placed) << "round " << round;
        }
    }
}

TEST(PluginUI, CloseQuestion)
{
    // `answers` are the buttons to press in order, `closes` is what `closeQuest` must return, and
    // `asked` is how many dialogs must have been answered. Save is the only case that ends with
    // result 0, because it applies the image.
    struct Case {
        const char* name;
        bool edit;
        std::deque<int> answers;
        bool closes;
        std::int16_t result;
        int asked;
    };
    const Case cases[] = {
        {"unchanged closes without asking", false, {}, true, -128, 0},
        {"discard", true, {QDialogButtonBox::Discard}, true, -128, 1},
        {"cancel", true, {QDialogButtonBox::Cancel}, false, -128, 1},
        {"save", true, {QDialogButtonBox::Save}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window f;
        f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        f.open();
        if (c.edit)
            f.edit();
        // Created after the edit and just before the question. It takes its own copy of the
        // answers, so the table stays unchanged.
        DialogAnswerer answers(c.answers);
        EXPECT_EQ(f.window->closeQuest(), c.closes);
        EXPECT_EQ(f.result, c.result);
        EXPECT_EQ(answers.asked, c.asked);
    }
}

TEST(PluginUI, AFailedWriteBackKeepsTheWindowAndTheEdits)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 70, 5, 3, false, 1);
    f.open();
    f.edit();
    // Set only after opening, so that reading the image succeeds and just the way back fails.
    f.host.failWrites = true;
    DialogAnswerer answers({QDialogButtonBox::Save});
    EXPECT_FALSE(f.window->closeQuest());
    EXPECT_EQ(f.result, -128);
    // The edits must still count as unsaved, or the second `closeQuest` would close without asking
    // and without writing the image.
    EXPECT_TRUE(f.ws().IsChangedStatus());
    // Once the host takes the image again, the same question lets the window go.
    f.host.failWrites = false;
    // The first answerer is still alive, but its queue is empty, so it returns early in `poll` and
    // cannot take this click.
    DialogAnswerer again({QDialogButtonBox::Save});
    EXPECT_TRUE(f.window->closeQuest());
    EXPECT_EQ(f.result, 0);
}

TEST(PluginUI, CancellingTheMergeWarningKeepsTheWindow)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    f.addLayer();
    // Two dialogs follow each other: Save answers the close question and starts Apply, then Cancel
    // answers the merge warning that Apply raises for the second layer.
    DialogAnswerer answers({QDialogButtonBox::Save, QDialogButtonBox::Cancel});
    EXPECT_FALSE(f.window->closeQuest());
    EXPECT_EQ(answers.asked, 2);
    EXPECT_EQ(f.result, -128);
    // Accepting the warning merges and writes back.
    DialogAnswerer merge({QDialogButtonBox::Ok});
    // Apply triggered directly skips the close question, so the merge warning is the only dialog
    // and one answer is enough.
    f.window->applyAction()->trigger();
    EXPECT_EQ(merge.asked, 1);
    EXPECT_EQ(f.result, 0);
}

TEST(PluginUI, ApplyGivesUpWaitingForAnOpenTransaction)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    // The limit is static and shared by all windows in the process, so it is kept here and put
    // back below. The checks in between are EXPECTs, which do not leave the test before that.
    const int limit = PluginUI::transactionWaitLimit;
    PluginUI::transactionWaitLimit = 200;
    f.ws().BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::BM_Stroke);
    QElapsedTimer clock;
    clock.start();
    f.window->applyAction()->trigger(); // no one can answer here: the wait ends by itself
    // Far above the shortened limit of 200, so a slow machine does not fail the test, yet a wait
    // that never gives up would be noticed.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(f.result, -128);
    // With the transaction gone the same action goes through, which shows that the first attempt
    // left the window usable.
    f.ws().Rollback();
    PluginUI::transactionWaitLimit = limit;
    f.window->applyAction()->trigger();
    EXPECT_EQ(f.result, 0);
}

TEST(PluginUI, AnUnreadableHostImageAbandonsTheWindow)
{
    Window f;
    f.host.setUp(PI::plugInModeIndexedColor, 8, 8, 1, false, 1);
    bool thrown = false;
    try {
        // The constructor throws, so `make_unique` gives nothing back and `window` stays empty.
        // The result was already set to -128 before the throw.
        f.open();
    } catch (const char* text) {
        // Compares the text and not the pointer, since equal string literals need not share one
        // address.
        thrown = std::string(text) == "getFromHost";
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(f.result, -128);
}

TEST(PluginUI, TheSaveKeyAppliesAndTheQuitKeyCloses)
{
    {
        // The inner block destroys the first window, its host and its application before the
        // second set is built.
        Window f;
        f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        f.open();
        f.window->show();
        // Qt delivers shortcuts only to the active window, and showing a window does not make it
        // active at once.
        QApplication::setActiveWindow(f.window.get());
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(f.result, 0);
        EXPECT_FALSE(f.window->isVisible());
    }
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(f.result, -128);
    EXPECT_FALSE(f.window->isVisible());
}

TEST(PluginUI, ZoomStepsFitAndOneToOne)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 40, 30, 3, false, 1);
    f.open();
    f.window->resize(900, 700);
    f.window->show();
    // The resize reaches the image view only once the events have run, and fitting depends on the
    // view's size.
    QCoreApplication::processEvents();
    Nemro::DataView::ImageWindow* view = f.window->form().mainView;
    f.window->zoomScaleToOne();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
    f.window->zoomInAction()->trigger();
    EXPECT_NEAR(view->ImageZoom(), 1.25, 1e-9);
    // Back to 1.0 first, so that zooming out is measured from there and not from the 1.25 left by
    // zooming in.
    f.window->zoomScaleToOne();
    f.window->zoomOutAction()->trigger();
    EXPECT_NEAR(view->ImageZoom(), 0.66, 1e-9);
    // A small image is not enlarged to fit: it shows at 100 %.
    f.window->zoomFitToView();
    EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
}

TEST(PluginUI, TheFirstShowFitsALargeImageUnlessTheSettingsAskForOneToOne)
{
    // -1 stores nothing, and 0 and 1 store false and true. An absent setting must behave like
    // false: the image is fitted.
    for (int initZoom : {-1, 0, 1}) {
        SCOPED_TRACE(initZoom);
        Window f;
        if (initZoom >= 0)
            f.app.app->settings()->setValue(QStringLiteral("InitZoom"), initZoom == 1);
        // Larger than the 900x700 window in both directions, so fitting has to give a zoom below
        // 1.
        f.host.setUp(PI::plugInModeRGBColor, 1500, 1200, 3, false, 1);
        f.open();
        f.window->resize(900, 700);
        Nemro::DataView::ImageWindow* view = f.window->form().mainView;
        // Starts from a zoom that neither outcome allows, so the checks pass only if the first
        // show sets the zoom itself.
        view->SetImageZoom(2.0, true);
        f.window->show();
        // The first show's set-up runs from the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (initZoom == 1) {
            EXPECT_DOUBLE_EQ(view->ImageZoom(), 1.0);
        } else {
            EXPECT_LT(view->ImageZoom(), 1.0);
            EXPECT_FALSE(view->VirtImageLargerViewport());
        }
        // Later shows leave the zoom as the user set it.
        f.window->hide();
        // The same value again, this time after the first show: now it has to survive hiding and
        // showing.
        view->SetImageZoom(2.0, true);
        f.window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(view->ImageZoom(), 2.0);
    }
}

TEST(PluginUI, BusyModesDisableTheTopBarAndTheRightColumn)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Ui_PluginUIClass& ui = f.window->form();
    struct Step {
        bool push;
        int mode;
        bool top, right;
    };
    // Each mode is entered and then left, and after leaving both areas must be enabled again. The
    // leaving step carries 0, not the mode it ends.
    const Step steps[] = {
        {true, Doc::BM_Command, true, true},      // a plain command disables nothing
        {false, 0, true, true},
        {true, Doc::BM_LongCommand, false, false}, // a long command: top bar and right column
        {false, 0, true, true},
        {true, Doc::BM_Panel, false, true},        // a panel or editor at work: the top bar only
        {false, 0, true, true},
    };
    for (const Step& s : steps) {
        f.ws().EmitWorkSpaceBusy(s.push, s.mode);
        EXPECT_EQ(ui.serviceTopPanel->isEnabled(), s.top) << s.mode;
        EXPECT_EQ(ui.frameRight->isEnabled(), s.right) << s.mode;
    }
}

TEST(PluginUI, StatusTipsBecomeTheHintText)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Ui_PluginUIClass& ui = f.window->form();
    QStatusTipEvent tip(QStringLiteral("<FONT COLOR=\"#18115A\"><b>Hint</b></FONT> body"));
    // Sent to a button, not to the window: Qt passes status tips up through the parents, so this
    // also covers the way from a child widget to the hint text.
    QCoreApplication::sendEvent(ui.btnOK, &tip);
    EXPECT_TRUE(ui.PLtextInfo->toPlainText().contains(QStringLiteral("Hint body")));
    // The tip asks for a dark colour, and the hint must carry white in its markup.
    EXPECT_TRUE(ui.PLtextInfo->toHtml().contains(QStringLiteral("#ffffff")));
    EXPECT_EQ(ui.PLtextInfo_2->toPlainText(), ui.PLtextInfo->toPlainText());
    // Qt sends an empty tip when the pointer leaves a widget. It must not wipe the last hint.
    QStatusTipEvent empty{QString()};
    QCoreApplication::sendEvent(ui.btnOK, &empty);
    EXPECT_TRUE(ui.PLtextInfo->toPlainText().contains(QStringLiteral("Hint body")));
}

TEST(PluginUI, TheTitleBarHasMinimiseMaximiseAndCloseButtons)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Qt::WindowFlags flags = f.window->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The type bits are compared as a whole because dialogs and tool windows contain the
    // `Qt::Window` bit too, so testing that bit alone would let them pass.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
}

TEST(PluginUI, AnEndedHostClosesTheWindowWithoutQuestions)
{
    // A process id that no process has: above the largest id the system gives out (2^22).
    const std::uint64_t child = 0x7ffffff0;
    const int interval = PluginUI::hostWatchInterval;
    // Shortened before the window is opened, and put back at the end because the value is static
    // and shared with the other tests.
    PluginUI::hostWatchInterval = 20;
    {
        Window f;
        f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
        f.open();
        f.window->show();
        f.edit();
        // No question is expected, although the edit would normally raise one. If it came, Cancel
        // would answer it and `asked` would show it, so the test would not hang in a dialog.
        DialogAnswerer answers({QDialogButtonBox::Cancel});
        // The host still runs: the window stays.
        Nemro::Glue::host_id = std::uint64_t(getpid());
        // 100 ms cover about five checks at the 20 ms interval, enough for a window that closes by
        // mistake to do so.
        QTest::qWait(100);
        EXPECT_TRUE(f.window->isVisible());
        Nemro::Glue::host_id = std::uint64_t(child);
        QElapsedTimer clock;
        clock.start();
        // Ends as soon as the window is gone. The minute is only an upper bound for a heavily
        // loaded machine.
        while (f.window->isVisible() && clock.elapsed() < 60000)
            QTest::qWait(20);
        // The id is global, so it is cleared before the checks and no later window watches a
        // process that does not exist.
        Nemro::Glue::host_id = 0;
        EXPECT_FALSE(f.window->isVisible());
        EXPECT_EQ(answers.asked, 0);
        EXPECT_EQ(f.result, -128);
    }
    PluginUI::hostWatchInterval = interval;
}

TEST(PluginUI, TheFormsBoxesLinesAndShapes)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Ui_PluginUIClass& ui = f.window->form();
    for (Nemro::GUI::RollupBox* box :
         {ui.boxNavigator, ui.boxToolParams, ui.boxColorTabs, ui.boxLayerTabs, ui.boxHistory})
        EXPECT_EQ(box->bodyContainer()->contentsMargins(), QMargins(0, 3, 0, 3)) << box->objectName().toStdString();
    // The box names the navigator; the navigator's own caption is hidden.
    for (QLabel* caption : ui.mainNavigator->findChildren<QLabel*>())
        EXPECT_TRUE(caption->isHidden()) << caption->text().toStdString();
    struct Line {
        QFrame* frame;
        bool horizontal;
    };
    for (const Line& l : {Line{ui.line_8, true}, Line{ui.lineMiddle, false}, Line{ui.lineHistory, true}}) {
        SCOPED_TRACE(l.frame->objectName().toStdString());
        EXPECT_EQ(l.frame->frameShadow(), QFrame::Plain);
        // Equal minimum and maximum fix the line's thickness at one pixel: the height for a
        // horizontal line, the width for an upright one.
        EXPECT_EQ(l.horizontal ? l.frame->maximumHeight() : l.frame->maximumWidth(), 1);
        EXPECT_EQ(l.horizontal ? l.frame->minimumHeight() : l.frame->minimumWidth(), 1);
        EXPECT_TRUE(l.frame->property("IgnoreScale").toBool());
    }
    EXPECT_TRUE(ui.topLine->property("IgnoreScale").toBool());
    EXPECT_EQ(ui.mainStart->frameShape(), QFrame::Box);
    EXPECT_EQ(ui.mainStart->frameShadow(), QFrame::Plain);
    EXPECT_TRUE(ui.mainStart->autoFillBackground());
    // A palette keeps separate colours for each group, so a colour set for one group alone would
    // change when the window loses focus or is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(ui.mainStart->palette().color(g, QPalette::Window), QColor(136, 136, 136));
        EXPECT_EQ(ui.mainStart->palette().color(g, QPalette::Midlight), QColor(196, 196, 196));
    }
    EXPECT_EQ(ui.tabColorTabs->property("nemroShape").toString(), "BorderOver");
    EXPECT_EQ(ui.tabLayerTabs->property("nemroShape").toString(), "BorderOver");
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{ui.scrollArea, ui.PLtextInfo, ui.PLtextInfo_2})
        EXPECT_EQ(area->verticalScrollBar()->property("nemroShape").toString(), "ScrollMidi")
            << area->objectName().toStdString();
}

// Every button of the top bar shows a picture: the link button at its start the product's
// badge (the same in every style), the others the style's top-bar pictures.
TEST(PluginUI, TheTopBarButtonsShowTheirPictures)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Ui_PluginUIClass& ui = f.window->form();
    EXPECT_EQ(ui.btnLink->property("nemroIcon").toString(), QStringLiteral(":/png/Resources/click_me"));
    for (QToolButton* b : {ui.btnLink, ui.btnShare, ui.btnGuides, ui.btnUndo, ui.btnRedo, ui.btnOK, ui.btnInfo,
                           ui.btnHelp, ui.btnOption}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const QPixmap picture = b->icon().pixmap(b->iconSize());
        ASSERT_FALSE(picture.isNull());
        // Drawn, not blank.
        const QImage image = picture.toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        // More than a tenth of the pixels must have some opacity. For a 44x44 picture that is more
        // than 1936 / 10 = 193.
        EXPECT_GT(drawn, image.width() * image.height() / 10);
    }
    EXPECT_EQ(ui.btnLink->iconSize(), QSize(44, 44));
}

// The top bar's panel and tool bar are drawn as the style draws the "TopBar" shape (no frame,
// the skin's top-bar background filled behind white text), even when the style had polished
// them before they got the shape.
TEST(PluginUI, TheTopBarIsPolishedWithItsShape)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    const Ui_PluginUIClass& ui = f.window->form();
    // The two widgets have different classes, so both are cast to the base class to give the list
    // one element type.
    for (QWidget* w : {static_cast<QWidget*>(ui.serviceTopPanel), static_cast<QWidget*>(ui.topBar)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->property("nemroShape").toString(), "TopBar");
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    EXPECT_EQ(ui.serviceTopPanel->frameShape(), QFrame::NoFrame);
}

TEST(PluginUI, TheOpenedDocumentCarriesAThumbnailOfTheHostImage)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 200, 100, 3, false, 1);
    f.host.fillRandom(5);
    f.open();
    // At hand before any thumbnail job has run: the 128-pixel image made from the host's pixels.
    QImage document, layer;
    // Id 0 asks for the picture of the whole document; the call further down passes the layer's
    // own id.
    f.ws().GetActualThumbnail(Doc::ThumbnailLayer, 0, document, -1);
    const unsigned id = f.ws().Document()->Root()->GetChildren().front()->Id();
    f.ws().GetActualThumbnail(Doc::ThumbnailLayer, id, layer, -1);
    ASSERT_FALSE(document.isNull());
    ASSERT_FALSE(layer.isNull());
    // The longer side becomes 128 and the other keeps the proportion: 100 * 128 / 200 = 64.
    EXPECT_EQ(document.size(), QSize(128, 64));
    EXPECT_EQ(layer.size(), QSize(128, 64));
    EXPECT_EQ(f.ws().Document()->Root()->GetChildren().front()->Name(), "Layer 1");
    // Only the resolution is kept of the document's information.
    const auto& std_ = f.ws().Document()->MetaData_GetSection("/STD");
    ASSERT_TRUE(std_);
    EXPECT_FALSE(std_->GetValue("CreationDate").isValid());
    EXPECT_EQ(std_->GetValue("ResolutionUnit").toInt(), 2);
}

TEST(PluginUI, UndoAndRedoButtonsRunTheHistoryPanelsCommands)
{
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    f.open();
    f.window->show();
    QApplication::processEvents();
    f.edit();
    // Holding the pointer keeps this document alive, so its address cannot be reused and the
    // comparisons below really tell one document from another.
    const auto edited = f.ws().Document();
    // The history panel's commands show the busy cursor while the history moves.
    std::vector<bool> busy;
    QObject::connect(&f.ws(), &Doc::WorkSpace::WorkSpaceChanges, [&](int) {
        // Sampled while the change is being signalled, because the cursor is restored by the time
        // the click returns.
        busy.push_back(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
    });
    const Ui_PluginUIClass& ui = f.window->form();
    // A click on a disabled button does nothing, so the test stops here and does not report a
    // misleading failure further down.
    ASSERT_TRUE(ui.btnUndo->isEnabled());
    QTest::mouseClick(ui.btnUndo, Qt::LeftButton);
    EXPECT_NE(f.ws().Document(), edited);
    ASSERT_FALSE(busy.empty());
    EXPECT_TRUE(busy.front()) << "the click reaches the history panel's undo";
    // Drops what undo recorded, so that `front` below is the first change signalled by redo.
    busy.clear();
    ASSERT_TRUE(ui.btnRedo->isEnabled());
    QTest::mouseClick(ui.btnRedo, Qt::LeftButton);
    // Redo must bring back the very same document object, not an equal copy.
    EXPECT_EQ(f.ws().Document(), edited);
    ASSERT_FALSE(busy.empty());
    EXPECT_TRUE(busy.front()) << "the click reaches the history panel's redo";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace PluginUITestLocal
