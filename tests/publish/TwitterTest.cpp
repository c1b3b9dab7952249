// The Twitter publisher's whole road against a loopback server: sign-in through the log-in
// view's stand-in, configuration, upload with the encoded image, errors, TLS failures, Cancel
// during the encode wait and sign-out.
#include <QDate>
#include <QDirIterator>
#include <QTimer>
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
#include "publish/PublisherFactory.h"
#include "publish/TwitterPublisher.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace TwitterTestLocal {

// Plays the Twitter side, with one field for each reply a test may want to spoil. Its defaults
// carry a dialog from the first 401 through request token, redirect and access token to accepted
// credentials, configuration and upload. The handler reads it live, so changes apply from the next
// request.
struct Service {
    QString callback = QStringLiteral("http://127.0.0.1/sign-in-with-twitter/");
    QByteArray callbackToken = "req-tok";  // the token the page hands back
    int requestTokenStatus = 200;
    int accessStatus = 200;
    int uploadStatus = 200;
    QByteArray credentialsBody = R"({"name":"Test User \u00e9"})";
    bool hangCredentials = false;
    QByteArray mediaUrl = R"(https:\/\/twitter.example\/u\/status\/1\/photo\/1)";

    HttpResponse operator()(const HttpRequest& r) const
    {
        const QByteArray auth = r.headers.value("authorization");
        // Tested before the path, so despite the field's name it holds back the reply to every
        // request.
        if (hangCredentials) return {0, {}, {}, true};
        if (r.path() == "/1.1/account/verify_credentials.json") {
            if (auth.contains("oauth_token=\"access-tok\"")) return {200, credentialsBody, {}, false};
            return {401, R"({"errors":[{"code":89}]})", {}, false};
        }
        if (r.path() == "/1.1/help/configuration.json")
            return {200, R"({"characters_reserved_per_media":23,"photo_sizes":{"large":{"w":1024,"h":2048}}})", {}, false};
        if (r.path() == "/oauth/request_token")
            return {requestTokenStatus, "oauth_token=req-tok&oauth_token_secret=req-sec&oauth_callback_confirmed=true", {}, false};
        if (r.path() == "/oauth/authenticate") {
            // Normally the same token as the one issued above. A test sets another to act as a
            // callback that belongs to a different sign-in.
            const QByteArray to = callback.toUtf8() + "?oauth_token=" + callbackToken + "&oauth_verifier=ver-1";
            return {302, {}, {{"Location", to}}, false};
        }
        if (r.path() == "/oauth/access_token") {
            // The exchange needs the verifier as the whole body and the request token in the
            // header.
            if (r.body != "oauth_verifier=ver-1" || !auth.contains("oauth_token=\"req-tok\"")) return {401, {}, {}, false};
            return {accessStatus, "oauth_token=access-tok&oauth_token_secret=access-sec", {}, false};
        }
        if (r.path() == "/1.1/statuses/update_with_media.json")
            return {uploadStatus, R"({"entities":{"media":[{"expanded_url":")" + mediaUrl + R"("}]}})", {}, false};
        return {404, {}, {}, false};
    }
};

}  // namespace TwitterTestLocal

using namespace TwitterTestLocal;

class TwitterPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificates().ok) << "openssl could not make the test certificates";
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        keyring = std::make_shared<MemoryKeyring>();
        useServer(true, Certificates().good);
    }
    void TearDown() override
    {
        ClearPublishContext();
    }

    // Replaces the server, the settings object and the publish context together, since the
    // endpoint address belongs to one server. SetUp calls it once, and a test may call it again
    // before opening a dialog to change the certificate or drop TLS. The keyring and the settings
    // file path stay the same. Without a key, the shared test key is used.
    void useServer(bool tls, const QSslCertificate& cert, const QSslKey* key = nullptr)
    {
        server = std::make_unique<LoopbackServer>(tls);
        server->setCertificate(cert, key ? *key : Certificates().key);
        // ASSERT returns only from this helper, not from the calling test.
        ASSERT_TRUE(server->start());
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/NEMRO/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        s->setValue("Endpoints/Twitter/api_url", server->baseUrl());
        s->setValue("Endpoints/Twitter/client_id", "consumerkey0123456789ab");
        // Lets a request that is never answered give up after two seconds, well within the ten
        // that waitState allows.
        s->setValue("Endpoints/Twitter/timeout_ms", 2000);
        settings->PutSettingValue("Endpoints/Twitter", "client_secret", "consumer-secret-value");
        PublishContext ctx;
        ctx.settings = settings;
        ctx.makeLoginView = [this](QWidget* parent) {
            view = new FakeLoginView(parent);
            return view;
        };
        // Kept under the home folder so that the search for leaked secrets covers the cookie file
        // too.
        ctx.cookieFile = home.path() + "/data/web.cookie";
        SetPublishContext(ctx);
    }

    void makeImage(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        // Red and green wrap past 255, for instance green drops from 255 in row 51 to 4 in row 52,
        // so a tall enough image has hard edges as well as ramps. Blue stays at 90.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, 90));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }

    // The caller owns the dialog. Call makeImage first, because the dialog is given whatever
    // pyramid holds at this point.
    std::unique_ptr<TwitterPublisher> open()
    {
        auto* d = qobject_cast<TwitterPublisher*>(MakePublishDialog("Twitter", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<TwitterPublisher>(d);
    }

    bool waitState(TwitterPublisher* d, TwitterPublisher::ePublisherState s, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return d->State() == s; }, ms);
    }

    // Lists request paths in the order they were recorded, without queries, so a test can compare
    // a whole conversation at once.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> p;
        for (const HttpRequest& r : server->requests) p << r.path();
        return p;
    }

    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    FakeLoginView* view = nullptr;
    Service service;
    QImage source;
    DS::DataPyramid pyramid;
};

TEST_F(TwitterPublish, SignsInUploadsTheCompositeAndKeepsSecretsOutOfFiles)
{
    makeImage(65, 63);
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    // The first credentials check has no token and gets 401, which starts the sign-in. The check
    // is then repeated with the new token before the configuration is fetched.
    EXPECT_EQ(paths(), (QList<QByteArray>{"/1.1/account/verify_credentials.json", "/oauth/request_token",
                                          "/oauth/authenticate", "/oauth/access_token",
                                          "/1.1/account/verify_credentials.json", "/1.1/help/configuration.json"}));
    // The token travels in the header only, never in a query.
    for (const HttpRequest& r : server->requests)
        if (r.path() != "/oauth/authenticate") EXPECT_FALSE(r.target.contains("oauth_token")) << r.target.constData();
    // Index 1 is the request-token call in the order checked above.
    EXPECT_TRUE(server->requests[1].headers.value("authorization").contains("oauth_callback="));
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Test User é"));

    d->form()->textEdit->setPlainText("hello");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::Published)) << d->ErrorText().toStdString();
    // The default media address ends in /photo/1, and the status link is what remains without it.
    EXPECT_EQ(d->StatusLink(), "https://twitter.example/u/status/1");
    EXPECT_TRUE(d->form()->btnEdit->isVisible());

    const HttpRequest& upload = server->requests.last();
    ASSERT_EQ(upload.path(), "/1.1/statuses/update_with_media.json");
    EXPECT_FALSE(upload.headers.value("content-type").contains("76870192734562382929347231238914"));
    // The content type is passed along because it names the boundary that separates the parts.
    const auto parts = SplitMultipart(upload.headers.value("content-type"), upload.body);
    ASSERT_TRUE(parts.contains("status"));
    EXPECT_EQ(parts["status"].second, "hello");
    ASSERT_TRUE(parts.contains("media[]"));
    EXPECT_TRUE(parts["media[]"].first.contains("filename=\"Image.jpeg\""));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(parts["media[]"].second, "JPEG"));
    ASSERT_EQ(decoded.size(), source.size());
    int worst = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            worst = std::max(worst, std::abs(qGreen(source.pixel(x, y)) - qGreen(decoded.pixel(x, y))));
    // Allows for JPEG loss. Green varies only by row, so shifted or flipped rows would show up as
    // large differences.
    EXPECT_LE(worst, 16);

    EXPECT_EQ(keyring->values.value("Twitter/auth_token"), "access-tok");
    QTest::mouseClick(d->form()->btnFinish, Qt::LeftButton);
    d.reset();
    // QSettings may hold changes in memory. Writing them out first makes sure the search below
    // sees everything that would reach the disk.
    settings->Sync();
    for (const QByteArray secret : {"access-tok", "access-sec", "req-sec", "consumer-secret-value"})
        EXPECT_FALSE(AnyFileHolds(home.path(), secret)) << secret.constData();
}

// The status's address is the photo page's without its last two segments: a screen name holding
// "photo" stays in it.
TEST_F(TwitterPublish, TheStatusLinkKeepsNamesHoldingPhoto)
{
    struct Case {
        QByteArray media;
        const char* link;
    };
    // Only a trailing /photo/n is removed. In the second case the user is called photo and that
    // segment survives, while the third address has no such ending and stays whole.
    const Case cases[] = {
        {R"(https:\/\/twitter.example\/photographer\/status\/123456789012345678\/photo\/1)",
         "https://twitter.example/photographer/status/123456789012345678"},
        {R"(https:\/\/twitter.example\/photo\/status\/7\/photo\/2)", "https://twitter.example/photo/status/7"},
        {R"(https:\/\/twitter.example\/photos\/status\/8)", "https://twitter.example/photos/status/8"},
    };
    makeImage(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Set before the dialog opens, though it is read only when the upload is answered.
        service.mediaUrl = c.media;
        auto d = open();
        ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost)) << d->ErrorText().toStdString();
        d->form()->textEdit->setPlainText("hello");
        QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        ASSERT_TRUE(waitState(d.get(), TwitterPublisher::Published)) << d->ErrorText().toStdString();
        EXPECT_EQ(d->StatusLink(), QString::fromLatin1(c.link));
    }
}

TEST_F(TwitterPublish, KeyringFullPublishLeavesNoSecretInTheHomeFolder)
{
    const QString testHome = qEnvironmentVariable("QUORVANE_TEST_HOME");
    // Needs both variables, because what follows writes to a real keyring and to the given home
    // folder. GTEST_SKIP leaves the test at once.
    if (qEnvironmentVariableIsEmpty("QUORVANE_KEYRING_TEST") || testHome.isEmpty())
        GTEST_SKIP() << "runs inside its own session bus and keyring (ctest publish_keyring)";
    auto real = std::make_shared<KeychainSecretStore>("Quorvane Publish Test");
    // Replaces the settings made in SetUp, so the endpoint values have to be entered again for the
    // server that is already running.
    settings = std::make_shared<PublisherSettings>(testHome + "/.config/NEMRO/Publish.conf", real);
    QSettings* s = settings->GetSettings();
    s->setValue("Endpoints/Twitter/api_url", server->baseUrl());
    s->setValue("Endpoints/Twitter/client_id", "consumerkey0123456789ab");
    settings->PutSettingValue("Endpoints/Twitter", "client_secret", "consumer-secret-value");
    ASSERT_TRUE(settings->KeyringAvailable());
    PublishContext ctx = GetPublishContext();
    ctx.settings = settings;
    ctx.cookieFile = testHome + "/.local/share/NEMRO/Publish/web.cookie";
    SetPublishContext(ctx);
    makeImage(64, 65);
    {
        // The inner block destroys the dialog before the stored values and files are examined.
        auto d = open();
        ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost)) << d->ErrorText().toStdString();
        QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        ASSERT_TRUE(waitState(d.get(), TwitterPublisher::Published));
    }
    // Shows that the secret really was stored and can be read back. Otherwise the file search
    // could pass simply because nothing had been saved.
    EXPECT_EQ(settings->GetSettingValue("Twitter", "auth_secret", QString()), "access-sec");
    settings->Sync();
    for (const QByteArray secret : {"access-tok", "access-sec", "req-sec", "consumer-secret-value"})
        EXPECT_FALSE(AnyFileHolds(testHome, secret)) << secret.constData();
    // A real keyring outlives the test, so both groups are removed once the last check is done.
    settings->RemoveSettingValue("Twitter", QString());
    settings->RemoveSettingValue("Endpoints/Twitter", QString());
}

// The first dialog signs in and leaves its token and today's configuration behind. Only the second
// one's requests are looked at.
TEST_F(TwitterPublish, AStoredTokenSkipsTheLogInAndTheDailyConfiguration)
{
    makeImage(64, 64);
    {
        auto d = open();
        ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost));
    }
    // Forgets the first dialog's requests so that the list below belongs to the second alone.
    server->requests.clear();
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost));
    EXPECT_EQ(paths(), (QList<QByteArray>{"/1.1/account/verify_credentials.json"}));
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    EXPECT_EQ(d->State(), TwitterPublisher::LoginNeeded);
    EXPECT_FALSE(keyring->values.contains("Twitter/auth_token"));
    // Signing out also drops the cached configuration, but the application's own client secret
    // must remain for the next sign-in.
    EXPECT_FALSE(settings->GetSettings()->contains("Twitter/size_limit"));
    EXPECT_TRUE(keyring->values.contains("Endpoints/Twitter/client_secret"));
}

// One row of the failure table: a label for messages, a change applied to a fresh Service, and the
// exact error text expected.
struct TwitterFault {
    const char* name;
    std::function<void(Service&)> set;
    const char* error;
};

TEST_F(TwitterPublish, EveryFailureEndsInLoginNeededWithItsText)
{
    // The forged callback must be caught before the exchange. The service would still grant an
    // access token to a request signed with req-tok, and a later failure would read "Can't get
    // access token".
    const std::vector<TwitterFault> faults = {
        {"request token 500", [](Service& s) { s.requestTokenStatus = 500; }, "Can't get token"},
        {"request token 403", [](Service& s) { s.requestTokenStatus = 403; }, "Can't get token"},
        {"callback for another token", [](Service& s) { s.callbackToken = "forged"; }, "Can't get token"},
        {"access token 401", [](Service& s) { s.accessStatus = 401; }, "Can't get access token"},
        {"every request hangs past the time limit", [](Service& s) { s.hangCredentials = true; }, "Can't get token"},
    };
    makeImage(8, 8);
    for (const TwitterFault& f : faults) {
        // Starts each row from the defaults so that faults don't add up.
        service = Service();
        f.set(service);
        // With a stored token the dialog could skip the sign-in steps that these rows break.
        keyring->values.remove("Twitter/auth_token");
        auto d = open();
        // EXPECT instead of ASSERT lets the remaining rows run after a failure.
        EXPECT_TRUE(waitState(d.get(), TwitterPublisher::LoginNeeded)) << f.name;
        EXPECT_EQ(d->ErrorText(), QString::fromLatin1(f.error)) << f.name;
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!\n") + d->ErrorText());
        EXPECT_TRUE(d->form()->btnLogin->isVisible());
    }
}

TEST_F(TwitterPublish, MalformedRepliesNeverLeaveTheDialogWaiting)
{
    // Cut off in the middle of the object but sent with status 200. The unreadable name must not
    // stop the dialog from becoming ready.
    service.credentialsBody = "{\"name\": ";
    makeImage(8, 8);
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost));
    service.uploadStatus = 500;
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::LoginNeeded));
    EXPECT_EQ(d->ErrorText(), "Can't upload image");
}

TEST_F(TwitterPublish, BadCertificatesFailEveryRequest)
{
    makeImage(8, 8);
    const TestCertificates& c = Certificates();
    // Spelling out std::tuple in the first entry fixes the element type, and the other braced
    // entries convert to it. The self-signed certificate comes with its own key because a
    // certificate works only with the key it was made for.
    for (auto [name, cert, key] : {std::tuple{"expired", c.expired, c.key}, {"wrong host", c.wrongHost, c.key},
                                   {"self-signed", c.selfSigned, c.selfKey}}) {
        const QSslKey k = key;
        // The pointer is used only during the call, so a copy local to the loop is enough.
        useServer(true, cert, &k);
        auto d = open();
        EXPECT_TRUE(waitState(d.get(), TwitterPublisher::LoginNeeded)) << name;
        EXPECT_EQ(d->ErrorText(), "Can't get token") << name;
        EXPECT_TRUE(server->requests.isEmpty()) << name;
        // Together with the empty request list this shows where it stopped: the client did
        // connect, but no request got through the TLS handshake. Without it, a wrong address would
        // pass as well.
        EXPECT_GT(server->connections, 0) << name;
    }
}

TEST_F(TwitterPublish, PlainHttpEndpointWorksForLoopbackTests)
{
    // Plain HTTP presents no certificate, so an empty one will do.
    useServer(false, QSslCertificate());
    makeImage(8, 8);
    auto d = open();
    EXPECT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost));
}

TEST_F(TwitterPublish, CancelDuringTheEncodeWaitSendsNothing)
{
    // A configuration from today with a limit larger than the image: the encode starts at once
    // and runs on the full size while Upload waits for it.
    makeImage(6000, 4000);
    // Puts in place the token the service accepts, so the dialog becomes ready without a sign-in.
    keyring->values["Twitter/auth_token"] = "access-tok";
    keyring->values["Twitter/auth_secret"] = "access-sec";
    QSettings* s = settings->GetSettings();
    s->setValue("Twitter/size_limit", QSize(20000, 20000));
    s->setValue("Twitter/last_update", QDate::currentDate());
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TwitterPublisher::ReadyToPost));
    // Queued before the Upload click so that it fires when events are next processed, during that
    // click's wait for the encoder. Passing the dialog as context drops the timer if the dialog
    // goes first.
    QTimer::singleShot(0, d.get(), [&] { QTest::mouseClick(d->form()->btnCancel, Qt::LeftButton); });
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    // Gives an upload sent by mistake time to reach the server before the requests are checked.
    QTest::qWait(300);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    for (const HttpRequest& r : server->requests) EXPECT_NE(r.path(), "/1.1/statuses/update_with_media.json");
}

// The limit counts UTF-16 units and includes the three dots: 115 units pass unchanged, while 116
// become 112 plus the dots.
TEST(TwitterText, CutOnCharacterBoundaries)
{
    const QString a115(115, 'a');
    EXPECT_EQ(TwitterPublisher::CutStatus(a115, 115), a115);
    const QString cut = TwitterPublisher::CutStatus(a115 + "b", 115);
    EXPECT_EQ(cut, QString(112, 'a') + "...");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The smile takes two UTF-16 units, at 111 and 112, for 123 in all. Keeping 112 units would
    // split the pair, so the cut moves back to 111 and the result is 114 long.
    const QString text = QString(111, 'a') + smile + QString(10, 'a');
    const QString c2 = TwitterPublisher::CutStatus(text, 115);
    EXPECT_EQ(c2, QString(111, 'a') + "...");
    // Four from the end is the last unit before the dots, where half a pair would be left behind.
    EXPECT_FALSE(c2.at(c2.size() - 4).isHighSurrogate());
}
