// The Flickr publisher against a loopback server: the signature against the service's documented
// examples, the frob sign-in (the frob handed back must be the one asked for), the token check,
// the photo upload byte-checked, the edit link, errors, certificates and sign-out.
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QMovie>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileSaveOptions.h"
#include "publish/FlickrPublisher.h"
#include "publish/PublisherFactory.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace FlickrTestLocal {

// The fixture stores this value as the client secret and expectedSig puts it in front of the
// signed text, so the dialog and the server must arrive at the same hash from it. The sign-in test
// also searches the disk for it.
const QString Secret = QStringLiteral("0123456789abcdef");

// The signature as the service checks it, written out here on its own.
QByteArray expectedSig(QList<QPair<QString, QString>> pairs)
{
    // QPair compares the first member and then the second, so this orders by key and, for equal
    // keys, by value. The list is a copy, so callers may name the fields in any order.
    std::sort(pairs.begin(), pairs.end());
    QString text = Secret;
    // Names and values are joined with no separator. For api_key=feedc0de and auth_token=tok-1 the
    // hashed text is the secret followed by "api_keyfeedc0deauth_tokentok-1".
    for (const auto& p : pairs) text += p.first + p.second;
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

// The server's handler, with its replies held in plain fields. A fault case changes one or two of
// them, and assigning a new FlickrService restores the defaults and the count. Requests are told
// apart by path first and then, for the REST address, by the "method" field.
struct FlickrService {
    QString callback = QStringLiteral("http://127.0.0.1/sign-in-with-flickr/");
    // Appended to the callback as it stands, so it carries its own question mark. A fault case may
    // therefore put a path there instead.
    QByteArray callbackQuery = "?frob=frob-1";
    int frobStatus = 200;
    QByteArray checkBody;  // not empty: the reply to every token check
    // The user name has é as UTF-8 bytes and as &#233;, 中 as &#x4E2D; and as UTF-8 bytes, and last
    // a backslash followed by u0041 as plain text. An XML reader must resolve the references and
    // leave the backslash text alone.
    QByteArray tokenBody = "<rsp stat=\"ok\"><auth><token>tok-1</token><perms>write</perms>"
                           "<user nsid=\"1\" username=\"Ann \xc3\xa9 &#233; &#x4E2D; \xe4\xb8\xad \\u0041\" fullname=\"\"/></auth></rsp>";
    int uploadStatus = 200;
    QByteArray uploadBody = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rsp stat=\"ok\"><photoid>1234</photoid></rsp>";
    // Counts mismatches on the log-in page and the REST calls. The upload is not counted, so its
    // test compares api_sig itself.
    int badSignatures = 0;

    HttpResponse operator()(const HttpRequest& r)
    {
        if (r.path() == "/services/auth/") {
            // The target is only path and query. A made-up scheme and host turn it into a whole
            // URL that QUrl can take apart.
            const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
            QList<QPair<QString, QString>> pairs;
            // The signature covers the plain values, so percent-encoding is undone first. api_sig
            // is left out because it cannot be part of its own input.
            for (const auto& item : q.queryItems(QUrl::FullyDecoded))
                if (item.first != "api_sig") pairs << item;
            // A wrong signature is only counted here and the redirect is still sent, so a test has
            // to look at badSignatures to notice it.
            if (q.queryItemValue("api_sig").toLatin1() != expectedSig(pairs)) ++badSignatures;
            return {302, {}, {{"Location", callback.toUtf8() + callbackQuery}}, false};
        }
        if (r.path() == "/services/rest/") {
            // REST arguments come as a form-encoded body, which has the syntax of a URL query and
            // is read the same way.
            const QUrlQuery q(QString::fromLatin1(r.body));
            QList<QPair<QString, QString>> pairs;
            for (const auto& item : q.queryItems(QUrl::FullyDecoded))
                if (item.first != "api_sig") pairs << item;
            if (q.queryItemValue("api_sig").toLatin1() != expectedSig(pairs) || q.queryItemValue("api_key") != "feedc0de") {
                ++badSignatures;
                // The failure is sent with status 200, so the caller learns of it only from the
                // stat attribute in the body.
                return {200, "<rsp stat=\"fail\"><err code=\"96\" msg=\"Invalid signature\"/></rsp>", {}, false};
            }
            const QString method = q.queryItemValue("method");
            if (method == "flickr.auth.checkToken") {
                // A set checkBody wins before the token is looked at, so even a good token gets
                // that reply.
                if (!checkBody.isEmpty()) return {200, checkBody, {}, false};
                if (q.queryItemValue("auth_token") == "tok-1") return {200, tokenBody, {}, false};
                return {200, "<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>", {}, false};
            }
            // The body is the same for each status. With frobStatus 500 the frob is still in the
            // reply, and the dialog must refuse it because of the status.
            if (method == "flickr.auth.getFrob") return {frobStatus, "<rsp stat=\"ok\"><frob>frob-1</frob></rsp>", {}, false};
            if (method == "flickr.auth.getToken") {
                if (q.queryItemValue("frob") != "frob-1") return {200, "<rsp stat=\"fail\"/>", {}, false};
                return {200, tokenBody, {}, false};
            }
        }
        // The upload is answered without looking at its fields. The server has recorded the
        // request, and the test checks it from there.
        if (r.path() == "/services/upload/") return {uploadStatus, uploadBody, {}, false};
        // Reached by unknown paths and also by a correctly signed REST call whose method is none
        // of the three above.
        return {404, {}, {}, false};
    }
};

}  // namespace FlickrTestLocal

using namespace FlickrTestLocal;

TEST(FlickrSignature, MatchesTheServicesDocumentedExamples)
{
    // The service's authentication how-tos: key 9a05..., secret 000005fab4534d05.
    FlickrPublisher::Params frob{{"method", "flickr.auth.getFrob"}, {"api_key", "9a6911e5e161a2824c6f147fd2022a17"}};
    EXPECT_EQ(FlickrPublisher::GetApiSig(frob, "000005fab4534d05"), "8ad70cd3888ce493c8dde4931f7d6bd0");
    // The parameters were given with "method" first. Finding "api_key" in front shows that
    // GetApiSig sorts the caller's own list in place.
    EXPECT_EQ(frob.first().first, "api_key");
    FlickrPublisher::Params login{{"perms", "write"}, {"api_key", "9a6911e5e161a2824c6f147fd2022a17"}};
    // The string lists the sorted parameters and then api_sig. The hash is taken over the secret,
    // "api_key", its value, "perms" and "write", without the & and = signs.
    EXPECT_EQ(FlickrPublisher::GetParamStr(login, "000005fab4534d05"),
              "api_key=9a6911e5e161a2824c6f147fd2022a17&perms=write&api_sig=a02506b31c1cd46c2e0b6380fb94eb3d");
    // Keys first, values only for equal keys; code-unit order (upper case first, a prefix first).
    FlickrPublisher::Params order{{"b", "1"}, {"a", "2"}, {"B", "0"}, {"a", "1"}, {"ab", "0"}};
    // The returned signature is not needed here. The call is made for the order it leaves in the
    // list.
    FlickrPublisher::GetApiSig(order, "s");
    EXPECT_EQ(order, (FlickrPublisher::Params{{"B", "0"}, {"a", "1"}, {"a", "2"}, {"ab", "0"}, {"b", "1"}}));
}

// Each test gets its own folder, keyring, settings and TLS server. SetUp prepares them, open()
// shows a dialog that uses them through the publish context, and waitState runs the event loop
// until the dialog gets where the test wants it.
class FlickrPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The certificates come from the openssl program. When that fails, the fatal assertion
        // ends SetUp and the test body is not run, instead of failing later in handshakes.
        ASSERT_TRUE(Certificates().ok);
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        // The store is handed over as a raw pointer while appStore keeps the ownership. TearDown
        // takes it back before the members are destroyed.
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        // Made before useServer, which passes it to the settings. Later calls of useServer reuse
        // it, so stored tokens outlive a change of server.
        keyring = std::make_shared<MemoryKeyring>();
        useServer(Certificates().good, Certificates().key);
        QImage image(64, 1, QImage::Format_RGB32);
        // A ramp along x: red runs from 0 to 252 and green from 255 down to 3, so a shifted or
        // mirrored upload would show in the pixel comparison.
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, 0, qRgb(x * 4, 255 - x * 4, 128));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }
    // Puts a new server and new settings in place of the old ones. A test may call it again to
    // change the certificate, but a dialog has to be opened afterwards to use the new addresses.
    void useServer(const QSslCertificate& cert, const QSslKey& key)
    {
        server = std::make_unique<LoopbackServer>(true);
        server->setCertificate(cert, key);
        // The port is known only once the server listens, so this comes before baseUrl() is
        // written into the settings.
        ASSERT_TRUE(server->start());
        // The lambda reads the member at each request. A test can therefore change or replace
        // `service` while the server runs, and the next request sees the new values.
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        for (const char* k : {"api_url", "auth_url", "upload_url"})
            s->setValue(QStringLiteral("Endpoints/Flickr/") + k, server->baseUrl());
        s->setValue("Endpoints/Flickr/client_id", "feedc0de");
        s->setValue("Endpoints/Flickr/maker_url", "https://maker.example.com/");
        // The secret goes through PutSettingValue and not through the QSettings object like the
        // values above. The sign-in test expects it in no file of the folder.
        settings->PutSettingValue("Endpoints/Flickr", "client_secret", Secret);
        SetFakePublishContext(settings);
    }
    void TearDown() override
    {
        // Runs while settings and appStore still exist, so the global context and options store
        // let go of them first.
        ClearPublishContext();
    }
    std::unique_ptr<FlickrPublisher> open()
    {
        // The factory returns a general dialog, and the cast gives null if "Flickr" were mapped to
        // another class. With no parent, the unique_ptr returned below is the only owner.
        auto* d = qobject_cast<FlickrPublisher*>(MakePublishDialog("Flickr", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<FlickrPublisher>(d);
    }
    static bool waitState(FlickrPublisher* d, FlickrPublisher::ePublisherState s)
    {
        // The server lives in this same thread, so the wait has to run the event loop or neither
        // side would move. It gives up after 10 seconds and returns false.
        return QTest::qWaitFor([&] { return d->State() == s; }, 10000);
    }

    // Declared first and so destroyed last: the QSettings objects below still write into this
    // folder when they are destroyed.
    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    FlickrService service;
    QImage source;
    DS::DataPyramid pyramid;
};

// The pictures the dialog names are compiled in: the service's mark in the logo label and the
// loader animation over the log-in view, running.
TEST_F(FlickrPublish, TheLogoAndTheLoaderAnimationAreThere)
{
    auto d = open();
    auto* logo = d->findChild<QLabel*>("logoLabel");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->pixmap(), nullptr);
    EXPECT_EQ(logo->pixmap()->size(), QSize(48, 24));
    QMovie* loader = nullptr;
    // The animation's label is found by its having a movie, not by an object name.
    for (QLabel* label : d->findChildren<QLabel*>())
        if (label->movie()) loader = label->movie();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->isValid());
    EXPECT_EQ(loader->frameCount(), 12);
    EXPECT_EQ(loader->state(), QMovie::Running);
    EXPECT_EQ(loader->currentImage().size(), QSize(32, 32));
}

TEST_F(FlickrPublish, SignsInWithTheFrobAndUploadsTheSignedPhoto)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FlickrPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    // UTF-8, character references and a backslash-u written as text, each as the reply means it.
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Ann é é 中 中 \\u0041"));
    // The keyring key is the publisher's section and the value's name joined by a slash.
    EXPECT_EQ(keyring->values.value("Flickr/auth_token"), "tok-1");
    EXPECT_EQ(service.badSignatures, 0);
    // The & and = would split a form-encoded body if they were not escaped, and would break the
    // signature if it were taken over an escaped value.
    d->form()->textEdit->setPlainText("A & B = C");
    // Drops the sign-in requests, so that the count of one below speaks for the upload alone.
    server->requests.clear();
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), FlickrPublisher::Published)) << d->ErrorText().toStdString();
    EXPECT_EQ(d->EditUrl(), server->baseUrl() + "/photos/upload/edit/?ids=1234");
    EXPECT_TRUE(d->form()->btnEdit->isVisible());

    ASSERT_EQ(server->requests.size(), 1);
    const HttpRequest& up = server->requests.first();
    EXPECT_EQ(up.path(), "/services/upload/");
    const auto parts = SplitMultipart(up.headers.value("content-type"), up.body);
    EXPECT_EQ(up.headers.value("content-length").toInt(), up.body.size());
    EXPECT_EQ(parts.value("title").second, "Image");
    EXPECT_EQ(parts.value("description").second, "A & B = C");
    EXPECT_EQ(parts.value("api_key").second, "feedc0de");
    EXPECT_EQ(parts.value("auth_token").second, "tok-1");
    // The photo itself is not signed, only the four text fields. expectedSig sorts them, so their
    // order here does not matter.
    EXPECT_EQ(parts.value("api_sig").second, expectedSig({{"title", "Image"}, {"description", "A & B = C"},
                                                           {"auth_token", "tok-1"}, {"api_key", "feedc0de"}}));
    const auto photo = parts.value("photo");
    EXPECT_TRUE(photo.first.contains("filename=\"Image.jpeg\"")) << photo.first.constData();
    EXPECT_TRUE(photo.first.contains("Content-Type: image/jpeg")) << photo.first.constData();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(photo.second, "JPEG"));
    ASSERT_EQ(decoded.size(), source.size());
    // JPEG loses detail, so green may differ by up to 20 of 255. The size was asserted first
    // because pixel() needs coordinates inside the image.
    for (int x = 0; x < source.width(); ++x) EXPECT_NEAR(qGreen(decoded.pixel(x, 0)), qGreen(source.pixel(x, 0)), 20);
    d.reset();

    // A stored token skips the web log-in; sign-out forgets it.
    server->requests.clear();
    d = open();
    ASSERT_TRUE(waitState(d.get(), FlickrPublisher::ReadyToUpload));
    // The one request is the check of the stored token. A web log-in would have added the frob,
    // the log-in page and the token exchange.
    EXPECT_EQ(server->requests.size(), 1);
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    // Checked without waiting: the state must already have changed when the click returns.
    EXPECT_EQ(d->State(), FlickrPublisher::LoginNeeded);
    EXPECT_FALSE(keyring->values.contains("Flickr/auth_token"));
    // QSettings may hold changes in memory. They are written out first so that the search below
    // sees what would stay on disk.
    settings->Sync();
    for (const QByteArray& secret : {QByteArray("tok-1"), Secret.toLatin1()}) EXPECT_FALSE(AnyFileHolds(home.path(), secret));
}

// One case of the table below. `set` spoils the service, and `upload` tells when: before the
// dialog opens, or only after it has signed in.
struct FlickrFault {
    const char* name;
    std::function<void(FlickrService&)> set;
    const char* error;  // the beginning of the text
    bool upload;
};

TEST_F(FlickrPublish, EveryFailureEndsInLoginNeededWithItsText)
{
    const std::vector<FlickrFault> faults = {
        {"frob 500", [](FlickrService& s) { s.frobStatus = 500; }, "Can't get frob", false},
        {"a frob this dialog did not ask for", [](FlickrService& s) { s.callbackQuery = "?frob=forged"; }, "Invalid frob",
         false},
        {"two frobs, the last wins", [](FlickrService& s) { s.callbackQuery = "?frob=frob-1&frob=forged"; },
         "Invalid frob", false},
        {"no frob", [](FlickrService& s) { s.callbackQuery = "?Frob=frob-1"; }, "authFrob is empty", false},
        {"the page went to the maker's site",
         [](FlickrService& s) {
             s.callback = "https://maker.example.com/";
             s.callbackQuery = "declined";
         },
         "Can't get frob", false},
        {"token refused", [](FlickrService& s) { s.tokenBody = "<rsp stat=\"fail\"/>"; }, "Can't get token", false},
        {"token check not XML", [](FlickrService& s) { s.checkBody = "<rsp stat="; }, "XML Syntax error line 1", false},
        {"upload 500", [](FlickrService& s) { s.uploadStatus = 500; }, "Can't upload image", true},
        {"upload refused", [](FlickrService& s) { s.uploadBody = "<rsp stat=\"fail\"/>"; }, "Can't upload image", true},
        {"upload not XML", [](FlickrService& s) { s.uploadBody = "<rsp"; }, "XML Syntax error", true},
    };
    for (const FlickrFault& f : faults) {
        service = FlickrService();
        if (!f.upload) f.set(service);
        // An upload case signs in first and leaves its token behind. Without this removal the next
        // case could skip the very step it wants to fail.
        keyring->values.remove("Flickr/auth_token");
        auto d = open();
        if (f.upload) {
            ASSERT_TRUE(waitState(d.get(), FlickrPublisher::ReadyToUpload)) << f.name;
            // The service is spoiled only now, since the sign-in needed its good replies.
            f.set(service);
            QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        }
        EXPECT_TRUE(waitState(d.get(), FlickrPublisher::LoginNeeded)) << f.name;
        // Only the beginning is compared, because the XML errors go on with details after it.
        EXPECT_TRUE(d->ErrorText().startsWith(QString::fromLatin1(f.error))) << f.name << ": " << d->ErrorText().toStdString();
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!\n") + d->ErrorText()) << f.name;
        if (!f.upload) {
            EXPECT_FALSE(keyring->values.contains("Flickr/auth_token")) << f.name;
        }
    }
}

// The three certificates differ in what is wrong with them: the dates, the host name or the
// issuer. In each case the client must give up before it sends anything.
TEST_F(FlickrPublish, BadCertificatesFailEveryRequest)
{
    const TestCertificates& c = Certificates();
    for (auto [name, cert, key] : {std::tuple{"expired", c.expired, c.key}, {"wrong host", c.wrongHost, c.key},
                                   {"self-signed", c.selfSigned, c.selfKey}}) {
        const QSslCertificate certificate = cert;
        const QSslKey k = key;
        useServer(certificate, k);
        auto d = open();
        EXPECT_TRUE(waitState(d.get(), FlickrPublisher::LoginNeeded)) << name;
        // A refused handshake leaves no reply body, and the dialog reports that as an XML error.
        EXPECT_TRUE(d->ErrorText().startsWith("XML Syntax error")) << name;
        EXPECT_TRUE(server->requests.isEmpty()) << name;
        // Together with the empty request list this shows that the client did reach the server and
        // stopped at the handshake, and not that it never tried.
        EXPECT_GT(server->connections, 0) << name;
    }
}
