// The Picasa publisher against a loopback server: the authorization-code grant with its state
// and PKCE verifier checked by the server, the refresh token of later runs, the album feed with
// the default album made when missing, the Atom media post byte-checked, the photo link, errors,
// certificates and sign-out.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileSaveOptions.h"
#include "gui/StyledButtons.h"
#include "publish/PicasaPublisher.h"
#include "publish/PublisherFactory.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace PicasaTestLocal {

// The server side of the sign-in, the album feed and the upload. It remembers things between
// requests: the challenge seen on the log-in page is what the later code exchange is checked
// against. Assigning a new PicasaService clears this and `base` too, which must then be set again.
struct PicasaService {
    QString base;  // the server's address, set by the fixture
    QByteArray callback = "http://127.0.0.1";
    QByteArray returnedState;  // empty: the state of the request
    // The code is c/1 with its slash percent-encoded. The dialog has to decode it from the
    // redirect and encode it again for the token request.
    QByteArray callbackCode = "code=c%2F1";
    QByteArray challenge;
    bool verifierOk = false;
    int codeStatus = 200;
    QByteArray userBody = R"({"id":"u7","name":"Ann \u00e9 \u4e2d \\u0041"})";
    // Tells whether the feed already has the album "NEMRO Software". When false, the dialog has to
    // create it.
    bool defaultListed = false;
    int uploadStatus = 201;
    QByteArray createdTitle;

    // Builds one album entry whose id is a full address on this server. The title is inserted as
    // it stands, so callers pass it already escaped.
    QByteArray entry(const QByteArray& album, const QByteArray& title, const QByteArray& type = {}) const
    {
        return "<entry><id>" + base.toUtf8() + "/data/entry/api/user/u7/albumid/" + album + "</id><title>" + title +
               "</title><gphoto:id>" + album + "</gphoto:id>" +
               (type.isEmpty() ? QByteArray() : "<gphoto:albumType>" + type + "</gphoto:albumType>") + "</entry>";
    }

    HttpResponse operator()(const HttpRequest& r)
    {
        // Read for each request but tested only further down, because the log-in page and the
        // token address are used before there is an access token.
        const QByteArray auth = r.headers.value("authorization");
        if (r.path() == "/o/oauth2/auth") {
            const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
            challenge = q.queryItemValue("code_challenge").toLatin1();
            // Normally the state is sent back unchanged. A test that sets returnedState plays a
            // redirect which does not belong to this sign-in.
            const QByteArray state = returnedState.isEmpty() ? q.queryItemValue("state").toUtf8() : returnedState;
            return {302, {}, {{"Location", callback + "/?" + callbackCode + "&state=" + state}}, false};
        }
        if (r.path() == "/o/oauth2/token") {
            const QUrlQuery q(QString::fromLatin1(r.body));
            // Required for both kinds of grant, the refresh as well as the code exchange.
            if (q.queryItemValue("client_secret", QUrl::FullyDecoded) != "g-secret") return {401, {}, {}, false};
            if (q.queryItemValue("grant_type") == "refresh_token") {
                // Fully decoded, because the slash in ref/1 travels as %2F in the form body. The
                // reply carries no new refresh token, so the dialog goes on with the one it has.
                if (q.queryItemValue("refresh_token", QUrl::FullyDecoded) == "ref/1")
                    return {200, R"({"access_token":"acc-1","expires_in":3600})", {}, false};
                return {400, R"({"error":"invalid_grant"})", {}, false};
            }
            const QByteArray verifier = q.queryItemValue("code_verifier").toLatin1();
            // The verifier must hash to the challenge given earlier: SHA-256, then base64url
            // without padding, which makes 43 characters of the 32 bytes. An empty challenge fails
            // at once, so an exchange without a visit to the log-in page is refused.
            verifierOk = !challenge.isEmpty() &&
                         QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) == challenge;
            if (!verifierOk || q.queryItemValue("code", QUrl::FullyDecoded) != "c/1") return {400, {}, {}, false};
            // The tokens are in the body whatever the status, so with codeStatus 500 the dialog
            // has to go by the status.
            return {codeStatus, R"({"access_token":"acc-1","refresh_token":"ref/1"})", {}, false};
        }
        // From here on each address needs the access token in the header. The token is the same
        // after a code exchange and after a refresh.
        if (auth != "Bearer acc-1") return {401, {}, {}, false};
        if (r.path() == "/oauth2/v1/userinfo") return {200, userBody, {}, false};
        if (r.path() == "/data/feed/api/user/u7" && r.method == "GET") {
            // Of these three entries only "Trips" should be offered: the second has an album type,
            // and the third has its id on another host.
            QByteArray feed = "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom'>" +
                              entry("1", "Trips \xc3\xa9 &#233; &#x4E2D;") + entry("2", "Blog", "Blog") +
                              "<entry><id>https://elsewhere.example.com/data/entry/api/user/u7/albumid/9</id><title>Away</title></entry>";
            if (defaultListed) feed += entry("5", "NEMRO Software");
            return {200, feed + "</feed>", {}, false};
        }
        if (r.path() == "/data/feed/api/user/u7" && r.method == "POST") {
            QDomDocument doc;
            doc.setContent(r.body);
            // text() gives the title with its XML escapes resolved, so a test can compare it with
            // what the user typed.
            createdTitle = doc.documentElement().firstChildElement("title").text().toUtf8();
            // The default album gets id 5, the same as in the listed feed, and other new albums
            // get 6. The decoded title is escaped again because entry() does not do that.
            return {201, entry(createdTitle == "NEMRO Software" ? "5" : "6", QString::fromUtf8(createdTitle).toHtmlEscaped().toUtf8()),
                    {}, false};
        }
        // Takes a photo for whichever album the path names, but the reply speaks of album 1 and
        // photo 77 each time.
        if (r.path().startsWith("/data/feed/api/user/u7/albumid/"))
            return {uploadStatus, "<entry><id>" + base.toUtf8() + "/data/entry/api/user/u7/albumid/1/photoid/77</id></entry>", {},
                    false};
        return {404, {}, {}, false};
    }
};

}  // namespace PicasaTestLocal

using namespace PicasaTestLocal;

// Holds what one test needs: a folder, a keyring in memory, settings that point at the TLS server,
// and a small picture. SetUp fills these in before open() creates a dialog.
class PicasaPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificates().ok);
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        // Keeps file options in the test's folder. Only a pointer is passed, so appStore has to
        // live until TearDown resets it.
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        keyring = std::make_shared<MemoryKeyring>();
        useServer(Certificates().good, Certificates().key);
        // One pixel wide and 65 high, with red rising from 0 to 192 down the column.
        QImage image(1, 65, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) image.setPixel(0, y, qRgb(y * 3, 30, 200));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }
    // May be called again within a test. The new server listens on a new port, so the endpoints
    // are written anew and the dialog must be opened after this.
    void useServer(const QSslCertificate& cert, const QSslKey& key)
    {
        server = std::make_unique<LoopbackServer>(true);
        server->setCertificate(cert, key);
        ASSERT_TRUE(server->start());
        // Needs the port, hence after start(). Without it the album ids in the feed would not be
        // addresses on this server.
        service.base = server->baseUrl();
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        for (const char* k : {"api_url", "auth_url", "upload_url", "plus_url"})
            s->setValue(QStringLiteral("Endpoints/Google+/") + k, server->baseUrl());
        s->setValue("Endpoints/Google+/client_id", "123456789012-test.apps.example.com");
        // Kept apart from the plain values above. The first test expects this secret in no file
        // under the folder.
        settings->PutSettingValue("Endpoints/Google+", "client_secret", "g-secret");
        SetFakePublishContext(settings);
    }
    void TearDown() override
    {
        ClearPublishContext();
    }
    std::unique_ptr<PicasaPublisher> open()
    {
        // Null if the factory made some other dialog for "Google+". The dialog has no parent, so
        // the caller's unique_ptr destroys it.
        auto* d = qobject_cast<PicasaPublisher*>(MakePublishDialog("Google+", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<PicasaPublisher>(d);
    }
    static bool waitState(PicasaPublisher* d, PicasaPublisher::ePublisherState s)
    {
        // Dialog and server share this thread, and the wait lets both handle their events for up
        // to 10 seconds.
        return QTest::qWaitFor([&] { return d->State() == s; }, 10000);
    }

    // The settings objects write here as late as their destructors, so the folder is declared
    // before them and removed after them.
    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    PicasaService service;
    QImage source;
    DS::DataPyramid pyramid;
};

TEST_F(PicasaPublish, SignsInWithPkceMakesTheDefaultAlbumAndPostsThePhoto)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_TRUE(service.verifierOk);
    EXPECT_EQ(keyring->values.value("Google+/refresh_token"), "ref/1");
    // The id the server gave to the album it was just asked to create.
    EXPECT_EQ(keyring->values.value("Google+/default_album"), "5");
    EXPECT_EQ(service.createdTitle, "NEMRO Software");
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Ann é 中 \\u0041"));
    // Special albums and feeds on other hosts are not offered; the new default album comes last.
    ASSERT_EQ(d->Albums().size(), 2);
    EXPECT_EQ(d->Albums()[0].title, QStringLiteral("Trips é é 中"));
    EXPECT_EQ(d->Albums()[1].title, "NEMRO Software");
    // The default album is chosen to begin with, although it is last in the list.
    EXPECT_EQ(d->form()->comboBox->currentIndex(), 1);
    // The access token belongs in the Authorization header and must not show up in an address.
    for (const HttpRequest& r : server->requests) EXPECT_FALSE(r.target.contains("acc-1")) << r.target.constData();

    // Moves the choice from index 1 to index 0, so the upload goes to "Trips" and not to the
    // default album.
    QTest::keyClick(d->form()->comboBox, Qt::Key_Up);
    d->form()->textEdit->setPlainText("<b> & </b>");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::Published)) << d->ErrorText().toStdString();
    // Put together from user u7 and from the album and photo numbers in the id of the upload
    // reply.
    EXPECT_EQ(d->PhotoLink(), server->baseUrl() + "/photos/u7/albums/1/77");
    const HttpRequest& up = server->requests.last();
    EXPECT_EQ(up.path(), "/data/feed/api/user/u7/albumid/1");
    EXPECT_TRUE(up.headers.value("content-type").startsWith("multipart/related; boundary="));
    EXPECT_EQ(up.headers.value("content-length").toInt(), up.body.size());
    const int at = up.body.indexOf("<entry");
    // The 8 is the length of the closing tag, so the cut runs from the start of the entry through
    // its end tag.
    const QByteArray atom = up.body.mid(at, up.body.indexOf("</entry>") + 8 - at);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(atom));
    // The text was typed with markup in it. Getting it back whole from the parser shows that it
    // was escaped in the post.
    EXPECT_EQ(doc.documentElement().firstChildElement("summary").text(), "<b> & </b>");
    EXPECT_EQ(doc.documentElement().firstChildElement("title").text(), "Image.jpeg");
    // A JPEG begins with the bytes FF D8. Looking for them right after a blank line finds the
    // image part and passes over the Atom part, whose headers end in a blank line too.
    const int image = up.body.indexOf("\r\n\r\n\xff\xd8");
    ASSERT_GT(image, 0);
    QImage decoded;
    // Skips the blank line. The closing boundary stays at the end of the data, which does no harm
    // as a JPEG marks its own end.
    ASSERT_TRUE(decoded.loadFromData(up.body.mid(image + 4), "JPEG"));
    EXPECT_EQ(decoded.size(), source.size());
    EXPECT_EQ(keyring->values.value("Google+/last_album"), QStringLiteral("Trips é é 中"));
    // The first dialog goes away before the second opens, so what the second one knows can come
    // only from the keyring and the settings.
    d.reset();

    // The refresh token skips the web log-in; the album last used is chosen again.
    server->requests.clear();
    d = open();
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::ReadyToUpload));
    // The first thing sent is the refresh, and the loop below makes sure that the log-in page was
    // not visited at all.
    EXPECT_EQ(server->requests.first().path(), "/o/oauth2/token");
    for (const HttpRequest& r : server->requests) EXPECT_NE(r.path(), "/o/oauth2/auth");
    EXPECT_EQ(d->form()->comboBox->currentText(), QStringLiteral("Trips é é 中"));
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    EXPECT_EQ(d->State(), PicasaPublisher::LoginNeeded);
    for (const char* key : {"Google+/refresh_token", "Google+/default_album", "Google+/last_album"})
        EXPECT_FALSE(keyring->values.contains(key)) << key;
    settings->Sync();
    // The refresh token is searched for in two forms because the search compares raw bytes and
    // would miss the percent-encoded one.
    for (const QByteArray secret : {"ref/1", "ref%2F1", "acc-1", "g-secret"})
        EXPECT_FALSE(AnyFileHolds(home.path(), secret)) << secret.constData();
}

TEST_F(PicasaPublish, ANewAlbumIsCreatedWithItsTitleEscaped)
{
    // With the default album in the feed nothing needs creating at sign-in, so the title recorded
    // later can only come from the upload.
    service.defaultListed = true;
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_TRUE(service.createdTitle.isEmpty());
    // The click is aimed near the left edge, where the box is. Without a point it would go to the
    // middle of the widget, which can lie beyond the box and its text.
    QTest::mouseClick(d->form()->albumCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(d->form()->albumCheckBox->isChecked());
    // setEditText has an effect only on an editable combo box, so the check box has to be ticked
    // first.
    d->form()->comboBox->setEditText("A & <B>");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::Published)) << d->ErrorText().toStdString();
    // Equal to what was typed after the server has parsed the XML, so the title was escaped
    // exactly once.
    EXPECT_EQ(service.createdTitle, "A & <B>");
    EXPECT_EQ(server->requests.last().path(), "/data/feed/api/user/u7/albumid/6");
    EXPECT_EQ(keyring->values.value("Google+/last_album"), "A & <B>");
}

// One case of the table below: a name for messages, the change to the service, and the whole error
// text expected.
struct PicasaFault {
    const char* name;
    std::function<void(PicasaService&)> set;
    const char* error;
};

TEST_F(PicasaPublish, EveryFailureEndsInLoginNeededWithItsText)
{
    const std::vector<PicasaFault> faults = {
        {"redirect with another state", [](PicasaService& s) { s.returnedState = "forged"; }, "Invalid state"},
        {"redirect without a code", [](PicasaService& s) { s.callbackCode = "error=access_denied"; }, "authCode is empty"},
        {"a code named otherwise", [](PicasaService& s) { s.callbackCode = "Code=c%2F1"; }, "authCode is empty"},
        {"code exchange 500", [](PicasaService& s) { s.codeStatus = 500; }, "Can't exchange code"},
        {"user info malformed", [](PicasaService& s) { s.userBody = R"({"id":)"; }, "Error in json structure"},
        {"user info error", [](PicasaService& s) { s.userBody = R"({"error":{"code":401}})"; }, "API returned an error"},
        {"user info without an id", [](PicasaService& s) { s.userBody = R"({"name":"x"})"; }, "Can't get user info"},
    };
    for (const PicasaFault& f : faults) {
        // The reset in the next line would lose the server's address, so it is carried over before
        // the case makes its change.
        const QString base = service.base;
        service = PicasaService();
        service.base = base;
        f.set(service);
        auto d = open();
        EXPECT_TRUE(waitState(d.get(), PicasaPublisher::LoginNeeded)) << f.name;
        EXPECT_EQ(d->ErrorText(), QString::fromLatin1(f.error)) << f.name;
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!\n") + d->ErrorText()) << f.name;
    }
    service = PicasaService();
    service.base = server->baseUrl();
    service.defaultListed = true;
    // This can be set before the dialog opens, as the sign-in does not use it. The upload case
    // stands outside the table because it needs a finished sign-in and a click.
    service.uploadStatus = 500;
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), PicasaPublisher::ReadyToUpload));
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    EXPECT_TRUE(waitState(d.get(), PicasaPublisher::LoginNeeded));
    EXPECT_EQ(d->ErrorText(), "Can't upload image");
}

TEST_F(PicasaPublish, BadCertificatesFailEveryRequest)
{
    const TestCertificates& c = Certificates();
    for (auto [name, cert, key] : {std::tuple{"expired", c.expired, c.key}, {"wrong host", c.wrongHost, c.key},
                                   {"self-signed", c.selfSigned, c.selfKey}}) {
        const QSslCertificate certificate = cert;
        const QSslKey k = key;
        // A new server for each certificate, so the request list starts empty each time.
        useServer(certificate, k);
        auto d = open();
        // No answer is no reason to wait on: the dialog says so at once.
        EXPECT_TRUE(waitState(d.get(), PicasaPublisher::LoginNeeded)) << name;
        // The failure is reported under the refresh step, although this test has put no refresh
        // token in the keyring.
        EXPECT_EQ(d->ErrorText(), "Can't refresh token") << name;
        // The client sends its request only after it has accepted the certificate, so nothing may
        // have been recorded.
        EXPECT_TRUE(server->requests.isEmpty()) << name;
    }
}
