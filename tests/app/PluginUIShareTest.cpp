// The share button of the main window's top bar: its menu offers the services a publisher
// serves, and a choice runs that service's publish dialog modally on the composite; Cancel ends it.
#include "ToolWindow.h"
#include "publish/PublishDialog.h"
#include "publish/TwitterPublisher.h"
#include "support/MessageCatcher.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <thread>

using namespace Nemro::AppTest;

namespace PluginUIShareTestLocal {

// Stands in for the web engine: the dialog never gets as far as a page here.
class NoPageView : public Nemro::Publish::LoginView {
public:
    explicit NoPageView(QWidget* parent) : LoginView(parent), m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void load(const QUrl&) override {}
    void stop() override {}
    void back() override {}
    bool canGoBack() const override { return false; }
    void setCatchPrefixes(const QStringList&) override {}
    void setCookieJar(Nemro::Publish::PermaNetworkCookieJar*) override {}
    void deleteCookiesForDomain(const QString&) override {}

private:
    QWidget* m_widget;
};

}  // namespace PluginUIShareTestLocal

TEST(PluginUIShare, TheShareMenuRunsThePublishDialogOfTheChosenService)
{
    QTemporaryDir dir;
    Nemro::Publish::PublishContext ctx;
    ctx.settings = std::make_shared<Nemro::Publish::PublisherSettings>(dir.path() + "/Publish.conf", nullptr);
    ctx.makeLoginView = [](QWidget* parent) { return new PluginUIShareTestLocal::NoPageView(parent); };
    ctx.persistentCookies = false;
    Nemro::Publish::SetPublishContext(ctx);

    ToolWindow f;
    f.open();
    auto* share = f.window->findChild<QToolButton*>(QStringLiteral("btnShare"));
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->isEnabled());

    QString state;
    QStringList offered;
    bool dialogSeen = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            offered.clear();
            QToolButton* twitter = nullptr;
            for (QToolButton* b : menu->findChildren<QToolButton*>())
                if (b->isVisibleTo(menu)) {
                    offered << b->property("Service").toString();
                    if (b->property("Service").toString() == QLatin1String("Twitter")) twitter = b;
                }
            // Clicked from the event loop: the dialog's modal run must not sit inside this poll.
            if (twitter) QTimer::singleShot(0, twitter, [twitter] { QTest::mouseClick(twitter, Qt::LeftButton); });
            return;
        }
        auto* dialog = qobject_cast<Nemro::Publish::TwitterPublisher*>(QApplication::activeModalWidget());
        if (!dialog || !QTest::qWaitFor([&] { return dialog->State() == Nemro::Publish::TwitterPublisher::LoginNeeded; }, 3000))
            return;
        dialogSeen = true;
        state = dialog->form()->textLabel->text();
        poll.stop();
        QPushButton* cancel = dialog->form()->btnCancel;
        QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    });
    poll.start();
    QTest::mouseClick(share, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogSeen; }, 10000));
    poll.stop();
    EXPECT_EQ(offered, (QStringList{"Twitter", "Flickr", "Google+", "Dropbox"}));
    // No application credentials are configured here: the dialog says so, and where they go,
    // and sends nothing.
    EXPECT_TRUE(state.startsWith("Twitter is not configured: ")) << state.toStdString();
    EXPECT_TRUE(state.contains("\"Endpoints/Twitter\"")) << state.toStdString();
    EXPECT_TRUE(state.contains("Publish.conf")) << state.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Nemro::Publish::SetPublishContext(Nemro::Publish::PublishContext());
}

// The image a publisher receives is the composite as shown, taken on the window's thread only.
TEST(PluginUIShare, ThePublishedImageIsTheCompositeAndOnlyTheWindowsThreadTakesIt)
{
    ToolWindow f;
    f.open();
    Nemro::DataStorage::DataPyramid pyramid;
    ASSERT_TRUE(f.window->PublishPrepareDP(pyramid));
    ASSERT_GT(pyramid.levelCount(), 0);
    EXPECT_EQ(pyramid.baseLevel().width(), 8);
    EXPECT_EQ(pyramid.baseLevel().size().height, 8);

    Nemro::TestSupport::MessageCatcher catcher;
    Nemro::DataStorage::DataPyramid foreign;
    bool taken = true;
    std::thread other([&] { taken = f.window->PublishPrepareDP(foreign); });
    other.join();
    EXPECT_FALSE(taken);
    EXPECT_EQ(foreign.levelCount(), 0);
    EXPECT_EQ(catcher.criticals(), QStringList{QStringLiteral("Attempt call publish from other thread\n")});
}
