// The web engine's log-in view: a page that redirects to the callback address is caught in
// process; the callback's server never sees the request. A link for a new window opens in the
// view itself.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "publish/LoginView.h"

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

// A link that asks for a window of its own (target "_blank") opens in the log-in view itself,
// as every other link does: its page is loaded there and Back leads to the first page. Such a
// link to the callback address is caught as a redirect is, and never requested.
TEST(WebLoginView, ALinkForANewWindowOpensInTheSameView)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the engine's own processes are outside the sanitizers' reach";
#endif
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display (ctest publish_web_login runs it under Xvfb)";
    LoopbackServer page(false), callback(false);
    ASSERT_TRUE(page.start());
    ASSERT_TRUE(callback.start());
    const QString prefix = callback.baseUrl() + "/sign-in-with-dropbox/";
    // The whole page is one link, so that a click anywhere follows it.
    auto linkPage = [](const QByteArray& href) {
        return "<html><body style=\"margin:0\"><a id=\"l\" target=\"_blank\" href=\"" + href +
               "\" style=\"display:block;width:100vw;height:100vh;background:#08f\">next</a></body></html>";
    };
    page.handler = [&](const HttpRequest& r) -> HttpResponse {
        const QList<QPair<QByteArray, QByteArray>> html{{"Content-Type", "text/html"}};
        if (r.path() == "/first") return {200, linkPage("/second"), html, false};
        if (r.path() == "/away") return {200, linkPage(prefix.toUtf8() + "#access_token=t&state=s"), html, false};
        return {200, "<html><body>second</body></html>", html, false};
    };
    callback.handler = [](const HttpRequest&) { return HttpResponse{200, "reached", {}, false}; };

    QWidget host;
    host.resize(400, 300);
    Nemro::Publish::LoginView* view = Nemro::Publish::MakeWebEngineLoginView(&host);
    view->widget()->resize(400, 300);
    view->setCatchPrefixes({prefix});
    QSignalSpy finished(view, &Nemro::Publish::LoginView::loadFinished);
    QSignalSpy caught(view, &Nemro::Publish::LoginView::callbackCaught);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // Clicks the middle of the page once it has loaded and drawn.
    auto clickWhenLoaded = [&](const QString& address) {
        const int before = finished.count();
        view->load(QUrl(page.baseUrl() + address));
        if (!QTest::qWaitFor([&] { return finished.count() > before; }, 30000)) return false;
        QTest::qWait(500);
        QWidget* target = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
        const QPoint middle(target->width() / 2, target->height() / 2);
        QTest::mouseMove(target, middle);
        QTest::mouseClick(target, Qt::LeftButton, {}, middle);
        return true;
    };

    ASSERT_TRUE(clickWhenLoaded("/first"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const HttpRequest& r : page.requests)
                if (r.path() == "/second") return true;
            return false;
        },
        15000))
        << "the link's page was not requested";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->canGoBack(); }, 15000)) << "the link's page opened elsewhere";

    ASSERT_TRUE(clickWhenLoaded("/away"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caught.count() > 0; }, 15000));
    EXPECT_TRUE(caught.last().first().toUrl().toString().startsWith(prefix));
    QTest::qWait(300);
    EXPECT_TRUE(callback.requests.isEmpty());
    delete view;
}
