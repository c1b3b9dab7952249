/*
 * Plays the web service and the log-in page for the publisher tests, all inside the test process.
 * Each connection collects bytes until one request is whole, records it, asks the handler for an
 * answer, sends that and closes. The log-in view loads pages from the same server and follows
 * redirects until one matches a catch prefix. Certificates come from one cached openssl run, which
 * a test checks through `ok` before it trusts the CA or starts a TLS server. The fake publish
 * context is global, so each test that sets it must clear it again.
 */
#include "LoopbackServer.h"

#include <QDir>
#include <QDirIterator>

#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

#include "formats/FileSaveOptions.h"
#include "publish/PublishDialog.h"

namespace PublishTest {

LoopbackServer::LoopbackServer(bool tls, QObject* parent) : QTcpServer(parent), m_tls(tls) {}

// Port 0 lets the system pick a free port, so tests do not collide. baseUrl() is of use only after
// this has succeeded.
bool LoopbackServer::start() { return listen(QHostAddress::LocalHost, 0); }

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(serverPort());
}

void LoopbackServer::incomingConnection(qintptr fd)
{
    // Counted before the TLS handshake, so a client that rejects the certificate still shows up
    // here though it never reaches `requests`.
    ++connections;
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        // The socket takes over the accepted descriptor first. Certificate and key must then be in
        // place before startServerEncryption, which begins the handshake with them.
        ssl->setSocketDescriptor(fd);
        ssl->setLocalCertificate(m_cert);
        ssl->setPrivateKey(m_key);
        // The server asks no certificate of the client. Whether the server's own is accepted is
        // the client's decision, and that is what the tests look at.
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(fd);
    }
    // One buffer for each connection, kept alive by the lambda below. TCP may deliver a request in
    // several pieces, so they are gathered across readyRead signals.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequest r;
        // Splitting at the line feed leaves a carriage return at each end, which trimmed() removes
        // below.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const int length = r.headers.value("content-length", "0").toInt();
        // The 4 is the blank line after the headers. With end at 200 and a length of 50, nothing
        // happens until 254 bytes have arrived.
        if (buffer->size() < end + 4 + length) return;
        r.body = buffer->mid(end + 4, length);
        buffer->clear();
        // Recorded before the handler runs, so a request that is left hanging can still be
        // inspected.
        requests.append(r);
        const HttpResponse answer = handler ? handler(r) : HttpResponse{404, "no handler", {}, false};
        // The socket stays open and silent, which to the client looks like a server that never
        // replies.
        if (answer.hang) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        for (const auto& h : answer.headers) out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += answer.body;
        socket->write(out);
        // Closes only after the pending bytes are written, so the answer is not cut off.
        socket->disconnectFromHost();
    });
}

namespace LoopbackServerLocal {

// Runs openssl in the given folder, so the arguments can use bare file names. A missing program, a
// crash, a non-zero exit code and a run of more than a minute all give false.
bool run(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QSslCertificate cert(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslCertificate(&f, QSsl::Pem) : QSslCertificate();
}

QSslKey key(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslKey(&f, QSsl::Rsa, QSsl::Pem) : QSslKey();
}

// Makes the files in a temporary folder and loads them into memory before that folder is removed
// on return. After any failure the result comes back with `ok` still false.
TestCertificates make()
{
    TestCertificates c;
    QTemporaryDir tmp;
    const QString d = tmp.path();
    QFile ext(d + "/good.ext"), other(d + "/other.ext");
    if (!ext.open(QIODevice::WriteOnly) || !other.open(QIODevice::WriteOnly)) return c;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    other.write("subjectAltName=DNS:other.invalid\n");
    // Closing writes the text out, so that the openssl processes started below can read it.
    ext.close();
    other.close();
    bool ok = run(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                      "-subj", "/CN=Quorvane Test CA"}) &&
              run(d, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "s.key", "-out", "s.csr", "-subj", "/CN=127.0.0.1"});
    // Expired at once: valid for no time, made first so that it has lapsed when used.
    ok = ok && run(d, {"x509", "-req", "-in", "s.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                       "expired.pem", "-days", "0", "-extfile", "good.ext"});
    // Built from the same request and extension file as the expired one, so the two differ only in
    // their dates.
    ok = ok && run(d, {"x509", "-req", "-in", "s.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                       "good.pem", "-days", "2", "-extfile", "good.ext"});
    // Another host in both the name and the alternative names.
    ok = ok && run(d, {"req", "-new", "-key", "s.key", "-out", "o.csr", "-subj", "/CN=other.invalid"});
    // The request was signed with s.key too, so this certificate, the good one and the expired one
    // all work with the one key in `key`.
    ok = ok && run(d, {"x509", "-req", "-in", "o.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                       "other.pem", "-days", "2", "-extfile", "other.ext"});
    // The address is right and the dates are good. Only the issuer is unknown, and it has a key of
    // its own.
    ok = ok && run(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem", "-days",
                       "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!ok) return c;
    c.ca = cert(d + "/ca.pem");
    c.key = key(d + "/s.key");
    c.good = cert(d + "/good.pem");
    c.expired = cert(d + "/expired.pem");
    c.wrongHost = cert(d + "/other.pem");
    c.selfSigned = cert(d + "/self.pem");
    c.selfKey = key(d + "/self.key");
    // Certificate times count in whole seconds, so more than a second must pass before the one
    // made with 0 days has surely lapsed.
    QThread::msleep(1100);
    c.ok = !c.ca.isNull() && !c.key.isNull() && !c.good.isNull() && !c.expired.isNull() && !c.wrongHost.isNull() &&
           !c.selfSigned.isNull() && !c.selfKey.isNull();
    return c;
}

}  // namespace LoopbackServerLocal

const TestCertificates& Certificates()
{
    // A local static is built on the first call and kept for the whole program. Later tests share
    // the result, including a failed one.
    static const TestCertificates c = LoopbackServerLocal::make();
    return c;
}

void TrustTestCa()
{
    // Starts from the present default, so the CAs already trusted stay. The change holds for the
    // whole process and is not undone by ClearPublishContext.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificate(Certificates().ca);
    QSslConfiguration::setDefaultConfiguration(conf);
}

FakeLoginView::FakeLoginView(QWidget* parent) : LoginView(parent), m_widget(new QWidget(parent)) {}

void FakeLoginView::load(const QUrl& url)
{
    // Checked before anything is sent, and again for each redirect since those come back through
    // load(). A caught address is reported but neither requested nor added to `loaded`.
    if (Nemro::Publish::BeginsWithAny(url, m_prefixes)) {
        emit callbackCaught(url);
        return;
    }
    loaded.append(url);
    emit loadStarted();
    QNetworkRequest request(url);
    // The network manager must hand redirects back instead of following them, or the callback
    // address would be requested before its prefix could be checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (location.isValid() && !location.isEmpty()) {
            // Location may be relative, so it is resolved against the page that sent it.
            // loadFinished is emitted only for the last page of such a chain.
            load(reply->url().resolved(location));
            return;
        }
        emit loadFinished(reply->error() == QNetworkReply::NoError);
    });
}

bool AnyFileHolds(const QString& root, const QByteArray& text)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // The bytes are compared as stored, so an encoded form of a secret must be searched for on
        // its own. Files that cannot be opened are passed over.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
}

QMap<QByteArray, QPair<QByteArray, QByteArray>> SplitMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QMap<QByteArray, QPair<QByteArray, QByteArray>> parts;
    const int at = contentType.indexOf("boundary=");
    if (at < 0) return parts;
    QByteArray boundary = contentType.mid(at + 9);
    // The boundary may be quoted. For "b" in quotes this keeps just the text between them.
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const int start = pos + delimiter.size();
        if (body.mid(start, 2) == "--") break;
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // part's content.
        const int next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0) break;
        // Example with boundary b and body "--b", CRLF, "H", CRLF, CRLF, "hi", CRLF, "--b--":
        // start is 3 and next is 12, so 7 bytes from 5 on are taken. They split into header "H"
        // and content "hi".
        const QByteArray part = body.mid(start + 2, next - start - 2);
        const int split = part.indexOf("\r\n\r\n");
        const QByteArray headers = part.left(split);
        // Finds the first match, and "filename=" contains the same letters, so a part must give
        // its name before its file name.
        const int n = headers.indexOf("name=\"");
        const QByteArray name = n < 0 ? QByteArray() : headers.mid(n + 6, headers.indexOf('"', n + 6) - n - 6);
        parts[name] = {headers, part.mid(split + 4)};
        pos = next + 2;
    }
    return parts;
}

void SetFakePublishContext(std::shared_ptr<Nemro::Publish::PublisherSettings> settings)
{
    Nemro::Publish::PublishContext ctx;
    ctx.settings = std::move(settings);
    ctx.makeLoginView = [](QWidget* parent) { return new FakeLoginView(parent); };
    ctx.persistentCookies = false;
    Nemro::Publish::SetPublishContext(ctx);
}

void ClearPublishContext()
{
    // The default context drops the global hold on the test's settings. The options store is reset
    // because the object behind it belongs to the fixture, which is about to go.
    Nemro::Publish::SetPublishContext(Nemro::Publish::PublishContext());
    Nemro::Document::FileFormat::SetFileOptionsStore(nullptr);
}

}  // namespace PublishTest
