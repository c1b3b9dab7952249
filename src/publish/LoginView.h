// The page in which a user signs in to a service, behind an interface of our own so that the
// publishers and their tests do not depend on the web engine. Addresses that begin with one of
// the catch prefixes (the services' redirects to our callback addresses) are caught before any
// request leaves: the view reports them and never loads them. A link follows in the view; one
// that asks for a window of its own (target "_blank", a script's window.open) is reported with
// linkClicked and not opened anywhere, so that its owner decides where it goes.
#pragma once

#include <functional>

#include <QNetworkCookie>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace Nemro::Publish {

class PermaNetworkCookieJar;

class LoginView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The widget to place in the dialog (owned by the view's widget parent).
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual bool canGoBack() const = 0;
    virtual void setCatchPrefixes(const QStringList& prefixes) = 0;
    // The jar whose cookies the page starts with and into which it reports new ones.
    virtual void setCookieJar(PermaNetworkCookieJar* jar) = 0;
    // Drops the page's cookies whose domain contains the text.
    virtual void deleteCookiesForDomain(const QString& domain) = 0;

signals:
    void loadStarted();
    void loadFinished(bool ok);
    // A navigation to a catch prefix (a link, a redirect or a script), stopped before it left.
    void callbackCaught(const QUrl& url);
    // A link or script of the page asked for a new window showing this address.
    void linkClicked(const QUrl& url);
};

// Makes the view for a dialog; the default makes the web engine's.
using LoginViewFactory = std::function<LoginView*(QWidget* parent)>;
LoginView* MakeWebEngineLoginView(QWidget* parent);
// Before the application object exists: the engine's process-wide switches (shared GL contexts;
// its sandbox off when running as root, where it cannot start).
void PrepareWebEngine();

bool BeginsWithAny(const QUrl& url, const QStringList& prefixes);

}  // namespace Nemro::Publish
