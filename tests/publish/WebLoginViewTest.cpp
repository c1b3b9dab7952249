// The web engine's log-in view: a page that redirects to the callback address is caught in
// process; the callback's server never sees the request. A link for a new window is announced by
// the view, and the publish dialog opens it in the same view.
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "publish/LoginView.h"
#include "publish/PublishDialog.h"

using namespace PublishTest;

TEST(WebLoginView, ARedirectToTheCallbackIsCaughtAndNeverSent)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the engine's own processes are outside the sanitizers' reach";
#endif
    // The engine needs a display with OpenGL: ctest's publish_web_login runs this under Xvfb.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display (ctest publish_web_login runs it under Xvfb)";
    LoopbackServer page(false), callback(false);
    ASSERT_TRUE(page.start());
    ASSERT_TRUE(callback.start());
    const QString prefix = callback.baseUrl() + "/sign-in-with-twitter/";
    page.handler = [&](const HttpRequest& r) -> HttpResponse {
        if (r.path() == "/login") return {302, {}, {{"Location", prefix.toUtf8() + "?oauth_token=t&oauth_verifier=v"}}, false};
        return {200, "<html><body>ok</body></html>", {{"Content-Type", "text/html"}}, false};
    };
    callback.handler = [](const HttpRequest&) { return HttpResponse{200, "reached", {}, false}; };
    QWidget host;
    host.resize(400, 300);
    Nemro::Publish::LoginView* view = Nemro::Publish::MakeWebEngineLoginView(&host);
    view->setCatchPrefixes({prefix});
    QSignalSpy caught(view, &Nemro::Publish::LoginView::callbackCaught);
    host.show();
    view->load(QUrl(page.baseUrl() + "/login"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caught.count() > 0; }, 30000));
    EXPECT_TRUE(caught.first().first().toUrl().toString().startsWith(prefix));
    QTest::qWait(300);
    EXPECT_TRUE(callback.requests.isEmpty());
    EXPECT_EQ(page.requests.size(), 1);
    delete view;
}


namespace WebLoginViewTestLocal {

// The whole page is one link for a window of its own, so that a click anywhere follows it.
QByteArray newWindowLinkPage(const QByteArray& href)
{
    return "<html><body style=\"margin:0\"><a target=\"_blank\" href=\"" + href +
           "\" style=\"display:block;width:100vw;height:100vh;background:#08f\">next</a></body></html>";
}

// Loads the address, waits until the page has loaded and drawn, then clicks its middle.
bool clickWhenLoaded(Nemro::Publish::LoginView* view, QSignalSpy& finished, const QUrl& address)
{
    const int before = finished.count();
    view->load(address);
    if (!QTest::qWaitFor([&] { return finished.count() > before; }, 30000)) return false;
    QTest::qWait(500);
    QWidget* target = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
    const QPoint middle(target->width() / 2, target->height() / 2);
    QTest::mouseMove(target, middle);
    QTest::mouseClick(target, Qt::LeftButton, {}, middle);
    return true;
}

bool requested(const LoopbackServer& server, const QByteArray& path)
{
    for (const HttpRequest& r : server.requests)
        if (r.path() == path) return true;
    return false;
}

// The publish dialog as the publishers see it.
class LinkDialog : public Nemro::Publish::PublishDialog {
public:
    LinkDialog() : PublishDialog(nullptr) {}
    void showWeb() { SetWebView(true); }
};

}  // namespace WebLoginViewTestLocal

using namespace WebLoginViewTestLocal;

// A link that asks for a window of its own (target "_blank") is not opened anywhere by the
// view: it is announced, with its address.
TEST(WebLoginView, ALinkForANewWindowIsAnnounced)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the engine's own processes are outside the sanitizers' reach";
#endif
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display (ctest publish_web_login runs it under Xvfb)";
    LoopbackServer page(false);
    ASSERT_TRUE(page.start());
    page.handler = [&](const HttpRequest& r) -> HttpResponse {
        const QList<QPair<QByteArray, QByteArray>> html{{"Content-Type", "text/html"}};
        if (r.path() == "/first") return {200, newWindowLinkPage("/second?x=1"), html, false};
        return {200, "<html><body>second</body></html>", html, false};
    };
    QWidget host;
    host.resize(400, 300);
    Nemro::Publish::LoginView* view = Nemro::Publish::MakeWebEngineLoginView(&host);
    view->widget()->resize(400, 300);
    QSignalSpy finished(view, &Nemro::Publish::LoginView::loadFinished);
    QSignalSpy clicked(view, &Nemro::Publish::LoginView::linkClicked);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(clickWhenLoaded(view, finished, QUrl(page.baseUrl() + "/first")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() > 0; }, 15000)) << "the link was not announced";
    EXPECT_EQ(clicked.first().first().toUrl(), QUrl(page.baseUrl() + "/second?x=1"));
    QTest::qWait(300);
    EXPECT_FALSE(requested(page, "/second"));
    EXPECT_FALSE(view->canGoBack());
    delete view;
}

// In the publish dialog such a link opens in the log-in view itself, as every other link does:
// its page is loaded there and Back leads to the first page. Such a link to the callback
// address is caught as a redirect is, and never requested.
TEST(WebLoginView, ADialogOpensANewWindowLinkInTheSameView)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the engine's own processes are outside the sanitizers' reach";
#endif
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display (ctest publish_web_login runs it under Xvfb)";
    QTemporaryDir home;
    Nemro::Publish::PublishContext context;
    context.settings = std::make_shared<Nemro::Publish::PublisherSettings>(home.path() + "/Publish.conf", nullptr);
    context.persistentCookies = false;
    Nemro::Publish::SetPublishContext(context);

    LoopbackServer page(false), callback(false);
    ASSERT_TRUE(page.start());
    ASSERT_TRUE(callback.start());
    const QString prefix = callback.baseUrl() + "/sign-in-with-dropbox/";
    page.handler = [&](const HttpRequest& r) -> HttpResponse {
        const QList<QPair<QByteArray, QByteArray>> html{{"Content-Type", "text/html"}};
        if (r.path() == "/first") return {200, newWindowLinkPage("/second"), html, false};
        if (r.path() == "/away") return {200, newWindowLinkPage(prefix.toUtf8() + "#access_token=t&state=s"), html, false};
        return {200, "<html><body>second</body></html>", html, false};
    };
    callback.handler = [](const HttpRequest&) { return HttpResponse{200, "reached", {}, false}; };
    {
        LinkDialog dialog;
        Nemro::Publish::LoginView* view = dialog.loginView();
        view->setCatchPrefixes({prefix});
        QSignalSpy finished(view, &Nemro::Publish::LoginView::loadFinished);
        QSignalSpy caught(view, &Nemro::Publish::LoginView::callbackCaught);
        dialog.resize(600, 500);
        dialog.show();
        dialog.showWeb();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        ASSERT_TRUE(clickWhenLoaded(view, finished, QUrl(page.baseUrl() + "/first")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requested(page, "/second"); }, 15000)) << "the link's page was not requested";
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->canGoBack(); }, 15000)) << "the link's page opened elsewhere";
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.form()->btnBack->isEnabled(); }, 15000));

        ASSERT_TRUE(clickWhenLoaded(view, finished, QUrl(page.baseUrl() + "/away")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return caught.count() > 0; }, 15000));
        EXPECT_TRUE(caught.last().first().toUrl().toString().startsWith(prefix));
        QTest::qWait(300);
        EXPECT_TRUE(callback.requests.isEmpty());
    }
    Nemro::Publish::SetPublishContext(Nemro::Publish::PublishContext());
}
