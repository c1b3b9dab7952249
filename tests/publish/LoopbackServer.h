// A small HTTP/1.1 server on the loopback interface for the publishers' tests, plain or TLS with
// certificates made by openssl at test time, answering through a handler and recording every
// request it parsed. The log-in view's stand-in follows the page's redirects through it and
// reports a redirect to a catch prefix without requesting it, as the web engine's interceptor does.
#pragma once

#include <functional>
#include <memory>

#include <QMap>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QWidget>

#include "publish/LoginView.h"
#include "publish/PublisherSettings.h"
#include "publish/SecretStore.h"

namespace PublishTest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool hang = false;  // never answer
};

class LoopbackServer : public QTcpServer {
public:
    explicit LoopbackServer(bool tls, QObject* parent = nullptr);
    bool start();
    QString baseUrl() const;
    void setCertificate(const QSslCertificate& cert, const QSslKey& key)
    {
        m_cert = cert;
        m_key = key;
    }

    std::function<HttpResponse(const HttpRequest&)> handler;
    QList<HttpRequest> requests;
    int connections = 0;

protected:
    void incomingConnection(qintptr fd) override;

private:
    bool m_tls;
    QSslCertificate m_cert;
    QSslKey m_key;
};

// Test certificates, made once per program in a temporary folder: a CA the tests trust, a
// server certificate of that CA for 127.0.0.1, an expired one, one for another host, and a
// self-signed one.
struct TestCertificates {
    QSslCertificate ca;
    QSslKey key;
    QSslCertificate good, expired, wrongHost, selfSigned;
    QSslKey selfKey;
    bool ok = false;
};
const TestCertificates& Certificates();
// Adds the test CA to the default trust of this process.
void TrustTestCa();

// The log-in view's stand-in.
class FakeLoginView : public Nemro::Publish::LoginView {
public:
    explicit FakeLoginView(QWidget* parent);
    QWidget* widget() override { return m_widget; }
    void load(const QUrl& url) override;
    void stop() override { ++stops; }
    void back() override {}
    bool canGoBack() const override { return false; }
    void setCatchPrefixes(const QStringList& prefixes) override { m_prefixes = prefixes; }
    void setCookieJar(Nemro::Publish::PermaNetworkCookieJar*) override {}
    void deleteCookiesForDomain(const QString&) override {}

    int stops = 0;
    QList<QUrl> loaded;

private:
    QWidget* m_widget;
    QNetworkAccessManager m_network;
    QStringList m_prefixes;
};

// A keyring of the test's own memory.
struct MemoryKeyring : Nemro::Publish::SecretStore {
    QMap<QString, QString> values;
    bool Write(const QString& k, const QString& v) override
    {
        values[k] = v;
        return true;
    }
    bool Read(const QString& k, QString& v, bool& found) override
    {
        found = values.contains(k);
        v = values.value(k);
        return true;
    }
    bool Remove(const QString& k) override
    {
        values.remove(k);
        return true;
    }
};

// True when any file below the folder holds the bytes.
bool AnyFileHolds(const QString& root, const QByteArray& text);

// Splits a multipart/form-data body: part name to (headers, content).
QMap<QByteArray, QPair<QByteArray, QByteArray>> SplitMultipart(const QByteArray& contentType, const QByteArray& body);

// The publish context the publisher tests start from: `settings`, the fake log-in view, and no
// cookies kept on disk.
void SetFakePublishContext(std::shared_ptr<Nemro::Publish::PublisherSettings> settings);
// What a publisher test leaves behind: the default publish context and no file options store.
void ClearPublishContext();

}  // namespace PublishTest
