// The Tumblr publisher against a loopback server: sign-in, the blogs, the photo post with the
// encoded image byte-checked, the post link, errors and sign-out.
#include <QComboBox>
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
#include "publish/PublisherFactory.h"
#include "publish/TumblrPublisher.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace TumblrTestLocal {

// Plays the Tumblr side of the exchange as a plain value: the fixture's handler calls it for each
// request, so a test that changes a field alters the replies from the next request on. A full
// sign-in passes through request token, authorize redirect and access token, after which user info
// answers 200.
struct TumblrService {
    QString callback = QStringLiteral("http://127.0.0.1/sign-in-with-tumblr/");
    // The last two blog addresses are there to be dropped by the publisher. The raw string needs
    // its J delimiter because alert(1) followed by a quote would end a plain R"( literal.
    QByteArray userInfo = R"J({"response":{"user":{"name":"Ann","blogs":[{"url":"https:\/\/ann.example.com\/"},{"url":"https:\/\/second.example.org\/"},{"url":"javascript:alert(1)"},{"url":"https:\/\/a b\/"}]}}})J";
    int postStatus = 201;
    QByteArray postBody = R"({"response":{"id":12345}})";

    HttpResponse operator()(const HttpRequest& r) const
    {
        const QByteArray auth = r.headers.value("authorization");
        if (r.path() == "/v2/user/info") {
            // The quotes are part of the match, so only the exact token granted by the access step
            // passes. A dialog without it gets 401.
            if (auth.contains("oauth_token=\"acc\"")) return {200, userInfo, {}, false};
            return {401, {}, {}, false};
        }
        // Paths are compared whole, so a request without the trailing slash falls through to the
        // 404.
        if (r.path() == "/oauth/request_token/") return {200, "oauth_token=rq&oauth_token_secret=rqs", {}, false};
        if (r.path() == "/oauth/authorize")
            return {302, {}, {{"Location", callback.toUtf8() + "?oauth_token=rq&oauth_verifier=v%2B1"}}, false};
        if (r.path() == "/oauth/access_token") {
            // The redirect hands out the verifier as v%2B1, meaning v+1. It must come back encoded
            // exactly once in both the body and the header: a bare v+1 or a doubly encoded v%252B1
            // gets 401.
            if (r.body != "oauth_verifier=v%2B1" || !auth.contains("oauth_verifier=\"v%2B1\"")) return {401, {}, {}, false};
            return {200, "oauth_token=acc&oauth_token_secret=accs", {}, false};
        }
        // Accepts whatever blog name follows the prefix, so a test that cares which blog was
        // chosen has to check the recorded path itself.
        if (r.path().startsWith("/v2/blog/")) return {postStatus, postBody, {}, false};
        return {404, {}, {}, false};
    }
};

}  // namespace TumblrTestLocal

using namespace TumblrTestLocal;

class TumblrPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificates().ok);
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        // The store is handed over as a raw pointer while the fixture keeps ownership through
        // appStore.
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        keyring = std::make_shared<MemoryKeyring>();
        server = std::make_unique<LoopbackServer>(true);
        server->setCertificate(Certificates().good, Certificates().key);
        ASSERT_TRUE(server->start());
        // Reads the service member at call time instead of copying it, which lets tests change
        // replies while the server runs.
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        s->setValue("Endpoints/Tumblr/api_url", server->baseUrl());
        s->setValue("Endpoints/Tumblr/auth_url", server->baseUrl());
        s->setValue("Endpoints/Tumblr/client_id", "tumblrkey");
        // The secret goes through PutSettingValue, unlike the plain endpoint values written
        // straight to QSettings above.
        settings->PutSettingValue("Endpoints/Tumblr", "client_secret", "tumblr-secret");
        SetFakePublishContext(settings);
        // Neither ramp wraps at this size: green ends at 63 * 4 = 252 and blue at 64 * 3 = 192.
        // Smooth ramps lose little in JPEG, which keeps the later pixel comparison tight.
        QImage image(64, 65, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(200, (x * 4) & 255, (y * 3) & 255));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }
    void TearDown() override
    {
        ClearPublishContext();
    }
    // Goes through the factory by name and checks the resulting type. The dialog has no Qt parent,
    // so the returned pointer is its sole owner. EXPECT is used because ASSERT can't return from a
    // function with a result.
    std::unique_ptr<TumblrPublisher> open()
    {
        auto* d = qobject_cast<TumblrPublisher*>(MakePublishDialog("Tumblr", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<TumblrPublisher>(d);
    }
    static bool waitState(TumblrPublisher* d, TumblrPublisher::ePublisherState s)
    {
        // qWaitFor keeps processing events while it polls, which the dialog needs to make
        // progress. After ten seconds it gives up and returns false.
        return QTest::qWaitFor([&] { return d->State() == s; }, 10000);
    }

    // Declared first so that it is destroyed last: the QSettings objects below may still write
    // their files into this folder when they go.
    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    TumblrService service;
    QImage source;
    DS::DataPyramid pyramid;
};

TEST_F(TumblrPublish, SignsInAndPostsThePhotoToTheChosenBlog)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    // A blog address that is not a plain host name is left out.
    EXPECT_EQ(d->Blogs(), (QStringList{"ann.example.com", "second.example.org"}));
    EXPECT_TRUE(d->form()->comboBox->isVisible());
    d->form()->comboBox->setCurrentIndex(1);
    // The ampersand would split the form body if sent unencoded, and the é checks the text
    // encoding.
    d->form()->textEdit->setPlainText("Caption & more é");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::Published)) << d->ErrorText().toStdString();
    EXPECT_EQ(d->PostLink(), "https://second.example.org/post/12345");
    EXPECT_EQ(keyring->values.value("Tumblr/last_blog"), "second.example.org");

    const HttpRequest& post = server->requests.last();
    EXPECT_EQ(post.path(), "/v2/blog/second.example.org/post");
    // QUrlQuery splits on raw ampersands and does not turn a plus into a space, so the caption
    // matches only if its spaces were sent percent-encoded.
    const QUrlQuery form(QString::fromLatin1(post.body));
    EXPECT_EQ(form.queryItemValue("type"), "photo");
    EXPECT_EQ(form.queryItemValue("caption", QUrl::FullyDecoded), QStringLiteral("Caption & more é"));
    // Skips the six characters of "&data=" and takes everything after, so data must be the last
    // field. The image is decoded as bytes, since passing binary JPEG through text would damage
    // it.
    const QByteArray image = QByteArray::fromPercentEncoding(
        post.body.mid(post.body.indexOf("&data=") + 6));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(image, "JPEG"));
    ASSERT_EQ(decoded.size(), source.size());
    int worst = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            worst = std::max(worst, std::abs(qBlue(source.pixel(x, y)) - qBlue(decoded.pixel(x, y))));
    // JPEG is lossy, so the largest blue error may reach 16. Swapped channels would still fail:
    // red is 200 everywhere, while blue is 0 in the first row.
    EXPECT_LE(worst, 16);
    EXPECT_FALSE(post.headers.value("authorization").contains("data="));
}

// Post ids are kept as the reply writes them: 18 digits and one just past 2^53 link to their own
// post, through the text form where the service gives it.
TEST_F(TumblrPublish, PostIdsPastTheDoublesKeepTheirDigits)
{
    struct Case {
        QByteArray body;
        const char* id;
    };
    // As a double, 123456789012345678 becomes 123456789012345680 and 9007199254740993 becomes
    // 9007199254740992. In the last case the number itself is already rounded and only id_string
    // has the right final digit.
    const Case cases[] = {
        {R"({"response":{"id":123456789012345678}})", "123456789012345678"},
        {R"({"response":{"id":9007199254740993}})", "9007199254740993"},
        {R"({"response":{"id":9007199254740992,"id_string":"9007199254740993"}})", "9007199254740993"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        service.postBody = c.body;
        auto d = open();
        ASSERT_TRUE(waitState(d.get(), TumblrPublisher::ReadyToPost)) << d->ErrorText().toStdString();
        QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        ASSERT_TRUE(waitState(d.get(), TumblrPublisher::Published)) << d->ErrorText().toStdString();
        // Compares with the blog the dialog has selected, because the test doesn't choose one.
        EXPECT_EQ(d->PostLink(), QStringLiteral("https://%1/post/%2").arg(d->form()->comboBox->currentText(), c.id));
    }
}

// Runs four dialogs in turn over one keyring, so the token from the first sign-in is still stored
// for the later ones. Each dialog is destroyed before the replies change.
TEST_F(TumblrPublish, FailuresAndSignOut)
{
    service.postStatus = 200;  // only 201 is a created post
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::ReadyToPost));
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::LoginNeeded));
    EXPECT_EQ(d->ErrorText(), "Can't upload image");
    d.reset();

    service.postStatus = 201;
    // Decodes to 1/../x, which would alter the path of a link built from it. The post still counts
    // as published, but there is no link and no edit button.
    service.postBody = R"({"response":{"id":"1\/..\/x"}})";
    d = open();
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::ReadyToPost));
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::Published));
    EXPECT_TRUE(d->PostLink().isEmpty());
    EXPECT_FALSE(d->form()->btnEdit->isVisible());
    d.reset();

    service.userInfo = R"({"response":{"user":{"name":"Ann","blogs":[]}}})";
    d = open();
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::LoginNeeded));
    EXPECT_EQ(d->ErrorText(), "No blogs aviable");
    // An account without blogs is an error, yet the sign-in itself was good, so the token stays.
    EXPECT_TRUE(keyring->values.contains("Tumblr/auth_token"));
    d.reset();

    service = TumblrService();
    d = open();
    ASSERT_TRUE(waitState(d.get(), TumblrPublisher::ReadyToPost));
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    // Checked without waiting: signing out must change the state within the click.
    EXPECT_EQ(d->State(), TumblrPublisher::LoginNeeded);
    EXPECT_FALSE(keyring->values.contains("Tumblr/auth_token"));
    EXPECT_FALSE(keyring->values.contains("Tumblr/auth_secret"));
}
