#include <unistd.h>

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "publish/LoginView.h"
#include "publish/PermaNetworkCookieJar.h"

namespace Nemro::Publish {

namespace WebEngineLoginViewLocal {

// Sees every request of the page (redirects included) before it leaves.
class Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    std::function<bool(const QUrl&)> caught;
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (caught && caught(info.requestUrl())) info.block(true);
    }
};

class Page : public QWebEnginePage {
public:
    std::function<bool(const QUrl&)> caught;
    // A link or script asked for a window of its own with this address.
    std::function<void(const QUrl&)> newWindowLink;
    using QWebEnginePage::QWebEnginePage;
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return !(caught && caught(url));
    }
    bool certificateError(const QWebEngineCertificateError&) override { return false; }

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
};

// The page a new window would show: it loads nothing itself, but hands the address of its
// first navigation to the page that asked for it, and goes.
class WindowRequest : public QWebEnginePage {
public:
    WindowRequest(QWebEngineProfile* profile, Page* opener) : QWebEnginePage(profile, opener), m_opener(opener) {}
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame) return false;
        if (!m_handed) {
            m_handed = true;
            QPointer<Page> opener = m_opener;
            // After this navigation has been refused.
            QMetaObject::invokeMethod(
                this,
                [this, opener, url] {
                    if (opener && opener->newWindowLink && url.isValid() && !url.isEmpty()) opener->newWindowLink(url);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    bool certificateError(const QWebEngineCertificateError&) override { return false; }

private:
    QPointer<Page> m_opener;
    bool m_handed = false;
};

QWebEnginePage* Page::createWindow(WebWindowType)
{
    return new WindowRequest(profile(), this);
}

class View : public LoginView {
public:
    explicit View(QWidget* parent) : LoginView(parent)
    {
        // No storage name: an off-the-record profile that keeps nothing on disk.
        m_profile = new QWebEngineProfile(this);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_interceptor = new Interceptor(this);
        m_profile->setUrlRequestInterceptor(m_interceptor);
        m_view = new QWebEngineView(parent);
        m_page = new Page(m_profile, m_view);
        m_view->setPage(m_page);
        auto catcher = [this](const QUrl& url) {
            if (!BeginsWithAny(url, m_prefixes)) return false;
            QMetaObject::invokeMethod(this, [this, url] { emit callbackCaught(url); }, Qt::QueuedConnection);
            return true;
        };
        m_interceptor->caught = catcher;
        m_page->caught = catcher;
        m_page->newWindowLink = [this](const QUrl& url) { emit linkClicked(url); };
        connect(m_view, &QWebEngineView::loadStarted, this, &LoginView::loadStarted);
        connect(m_view, &QWebEngineView::loadFinished, this, &LoginView::loadFinished);
        connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& c) {
            if (!m_jar) return;
            QList<QNetworkCookie> list = m_jar->cookies();
            for (int i = list.size() - 1; i >= 0; --i)
                if (list[i].hasSameIdentifier(c)) list.removeAt(i);
            list.append(c);
            m_jar->replaceCookies(list);
        });
        connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& c) {
            if (!m_jar) return;
            QList<QNetworkCookie> list = m_jar->cookies();
            for (int i = list.size() - 1; i >= 0; --i)
                if (list[i].hasSameIdentifier(c)) list.removeAt(i);
            m_jar->replaceCookies(list);
        });
    }
    ~View() override
    {
        m_profile->setUrlRequestInterceptor(nullptr);
        delete m_view.data();
    }
    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_view->load(url); }
    void stop() override { m_view->stop(); }
    void back() override { m_view->back(); }
    bool canGoBack() const override { return m_view->history()->currentItemIndex() > 0; }
    void setCatchPrefixes(const QStringList& prefixes) override { m_prefixes = prefixes; }
    void setCookieJar(PermaNetworkCookieJar* jar) override
    {
        m_jar = jar;
        if (!jar) return;
        for (const QNetworkCookie& c : jar->cookies()) m_profile->cookieStore()->setCookie(c);
    }
    void deleteCookiesForDomain(const QString& domain) override
    {
        if (!m_jar) return;
        for (const QNetworkCookie& c : m_jar->cookies())
            if (c.domain().contains(domain)) m_profile->cookieStore()->deleteCookie(c);
    }

private:
    QWebEngineProfile* m_profile = nullptr;
    Interceptor* m_interceptor = nullptr;
    QPointer<QWebEngineView> m_view;
    Page* m_page = nullptr;
    QStringList m_prefixes;
    PermaNetworkCookieJar* m_jar = nullptr;
};

}  // namespace WebEngineLoginViewLocal

LoginView* MakeWebEngineLoginView(QWidget* parent) { return new WebEngineLoginViewLocal::View(parent); }

void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool BeginsWithAny(const QUrl& url, const QStringList& prefixes)
{
    const QString text = url.toString();
    for (const QString& p : prefixes)
        if (!p.isEmpty() && text.startsWith(p)) return true;
    return false;
}

}  // namespace Nemro::Publish
