// The web engine's log-in view: a page that redirects to the callback address is caught in
// process; the callback's server never sees the request.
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
