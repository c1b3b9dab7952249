// The publish dialog's shared behaviour: the upload progress bar scaled into its 32-bit range,
// the new-album controls, the default message, and the end of a dialog while its encode runs.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <QScreen>

#include "LoopbackServer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileSaveOptions.h"
#include "gui/StyledButtons.h"
#include "publish/DropboxPublisher.h"
#include "publish/FacebookPublisher.h"
#include "publish/FlickrPublisher.h"
#include "publish/PicasaPublisher.h"
#include "publish/PublishDialog.h"
#include "publish/PublisherFactory.h"
#include "publish/TumblrPublisher.h"
#include "publish/TwitterPublisher.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace DialogTestLocal {

// Sends upload progress the way a reply does.
class ProgressSource : public QObject {
    Q_OBJECT
signals:
    void uploadProgress(qint64 sent, qint64 total);
};

// The dialog with the encode reachable, as a publisher starts it.
class EncodingDialog : public PublishDialog {
public:
    explicit EncodingDialog(QWidget* parent) : PublishDialog(parent) {}
    void startSaving() { StartSaving(); }
    bool encodeRunning() const { return saveThread && saveThread->isRunning(); }
    void setWebView(bool show) { SetWebView(show); }
};

class PublishDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        SetFakePublishContext(std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", std::make_shared<MemoryKeyring>()));
    }
    void TearDown() override
    {
        ClearPublishContext();
    }
    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
};

}  // namespace DialogTestLocal

using namespace DialogTestLocal;

// Totals above 8,000,000 bytes are divided by 10 until they fit, the bytes sent with them.
TEST_F(PublishDialogTest, UploadProgressIsScaledIntoTheBarsRange)
{
    EncodingDialog d(nullptr);
    ProgressSource source;
    ASSERT_TRUE(QObject::connect(&source, SIGNAL(uploadProgress(qint64, qint64)), &d,
                                 SLOT(OnUploadProgress(qint64, qint64))));
    struct Case {
        qint64 sent, total;
        int value, maximum;
    };
    const Case cases[] = {
        {3000000, 8000000, 3000000, 8000000},
        {4000000, 8000001, 400000, 800000},
        {80000010, 80000010, 800000, 800000},
        {123456789012, 900000000000, 123456, 900000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        emit source.uploadProgress(c.sent, c.total);
        EXPECT_EQ(d.form()->progressBar->maximum(), c.maximum);
        EXPECT_EQ(d.form()->progressBar->value(), c.value);
    }
}

// Checking the new-album box makes the album list editable with "New Album" to overwrite;
// choosing another album unchecks it and the list is read-only again.
// The dialog is centred on one screen, its origin included: on two monitors side by side the
// desktop's centre lies on the seam (a second monitor right of a 1920-pixel one, or left of and
// above the primary one, as the windowing system places them).
TEST_F(PublishDialogTest, TheDialogIsCentredOnTheScreenOfItsWindow)
{
    struct Case {
        QRect area;
        QSize size;
        QPoint at;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(400, 300), QPoint(760, 390)},
        {QRect(1920, 0, 1280, 1024), QSize(400, 300), QPoint(2360, 362)},
        {QRect(-1280, -200, 1280, 1024), QSize(400, 300), QPoint(-840, 162)},
        {QRect(1920, 24, 1281, 999), QSize(401, 301), QPoint(2360, 373)},
    };
    for (const Case& c : cases) EXPECT_EQ(PublishDialog::CentredOn(c.area, c.size), c.at) << c.at.x();

    // Through the dialog: the screen of the window it belongs to, its free area.
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    EncodingDialog dialog(&owner);
    dialog.resize(240, 160);
    ASSERT_EQ(dialog.PlacementScreen(), owner.screen());
    dialog.setWebView(false);
    const QRect area = owner.screen()->availableGeometry();
    EXPECT_EQ(dialog.pos(), QPoint(area.x() + area.width() / 2 - 120, area.y() + area.height() / 2 - 80));
}

TEST_F(PublishDialogTest, NewAlbumControls)
{
    EncodingDialog d(nullptr);
    QComboBox* combo = d.form()->comboBox;
    QCheckBox* box = d.form()->albumCheckBox;
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    combo->show();
    box->show();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_FALSE(combo->isEditable());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("New Album"));
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(combo->isEditable());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(combo->isEditable());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(combo->isEditable());
    // The default message: the translated "Made with " and one more blank.
    EXPECT_EQ(d.form()->textEdit->toPlainText(), QStringLiteral("Made with  NEMRO Quorvane"));
}

// A link that the page wants in a new window is loaded in the log-in view itself, through the
// dialog's slot linkClicked, which the meta-object reaches by name as well.
TEST_F(PublishDialogTest, ANewWindowLinkLoadsInTheLogInView)
{
    LoopbackServer server(false);
    ASSERT_TRUE(server.start());
    server.handler = [](const HttpRequest&) { return HttpResponse{200, "<html></html>", {}, false}; };
    EncodingDialog d(nullptr);
    auto* view = dynamic_cast<FakeLoginView*>(d.loginView());
    ASSERT_NE(view, nullptr);
    const QUrl first(server.baseUrl() + "/help"), second(server.baseUrl() + "/terms");
    emit view->linkClicked(first);
    ASSERT_EQ(view->loaded.size(), 1);
    EXPECT_EQ(view->loaded.first(), first);
    ASSERT_TRUE(QMetaObject::invokeMethod(&d, "linkClicked", Q_ARG(QUrl, second)));
    ASSERT_EQ(view->loaded.size(), 2);
    EXPECT_EQ(view->loaded.last(), second);
}

// Destroying a dialog whose encode still runs stops the encode and waits for it; after a
// finished encode nothing is waited for.
TEST_F(PublishDialogTest, DestroyingTheDialogStopsAndJoinsTheEncode)
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    for (int y = 0; y < image.height(); y += 7) image.setPixel(y % image.width(), y, qRgb(255, 0, 255));
    DS::PixelPlane plane;
    ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
    const DS::DataPyramid pyramid(plane);
    {
        auto* d = new EncodingDialog(nullptr);
        d->SetDataSource({}, pyramid);
        d->startSaving();
        ASSERT_TRUE(d->encodeRunning());
        delete d;  // returns only after the thread has ended: deleting a running QThread aborts
    }
    {
        auto* d = new EncodingDialog(nullptr);
        d->SetDataSource({}, pyramid);
        d->startSaving();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d->encodeRunning(); }, 60000));
        delete d;
    }
}

// Each service name of the share menu makes its publisher, titled after the service; other
// names, differently cased ones included, make nothing.
TEST_F(PublishDialogTest, TheFactoryMakesThePublisherOfEachServiceName)
{
    struct Case {
        const char* name;
        const char* className;
    };
    const Case cases[] = {
        {"Facebook", "Nemro::Publish::FacebookPublisher"}, {"Twitter", "Nemro::Publish::TwitterPublisher"},
        {"Flickr", "Nemro::Publish::FlickrPublisher"},     {"Tumblr", "Nemro::Publish::TumblrPublisher"},
        {"Google+", "Nemro::Publish::PicasaPublisher"},    {"Dropbox", "Nemro::Publish::DropboxPublisher"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PublishDialog> d(MakePublishDialog(QString::fromLatin1(c.name), nullptr));
        ASSERT_TRUE(d) << c.name;
        EXPECT_STREQ(d->metaObject()->className(), c.className);
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.name) + QStringLiteral(" Publishing"));
    }
    for (const char* other : {"facebook", "Picasa", "", "Dropbox "})
        EXPECT_EQ(MakePublishDialog(QString::fromLatin1(other), nullptr), nullptr) << other;
}

#include "DialogTest.moc"
