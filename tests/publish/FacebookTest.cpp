// The Facebook publisher against a loopback server: the implicit grant with its state, the
// permissions, the user's albums and pages with theirs, album creation without a public
// audience, the photo upload byte-checked with the chosen identity's token in the header,
// the refusals that ask again for permissions, errors and sign-out.
#include <QCheckBox>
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
#include "publish/FacebookPublisher.h"
#include "publish/PublisherFactory.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace FacebookTestLocal {

// Plays the service's side of the conversation: it is called once per request and answers from its
// public fields, so a test steers the publisher by changing a field. With the defaults, sign-in,
// lists, album creation and upload all succeed. Apart from authorizeTargets it keeps no memory
// between calls, so an album created by a POST does not turn up in later lists.
struct FacebookService {
    QByteArray loginSuccess;  // the server's own login-success address, set by the fixture
    QByteArray returnedState;  // empty: the state of the request
    // The token is percent-encoded as in a real redirect. The publisher has to decode it once:
    // fb%2Ftok becomes fb/tok, the form the bearer check below and the keyring expectation use.
    QByteArray fragment = "access_token=fb%2Ftok&expires_in=5000";
    QByteArray granted = R"({"data":[{"permission":"public_profile","status":"granted"},)"
                         R"({"permission":"publish_actions","status":"granted"},)"
                         R"({"permission":"user_photos","status":"granted"},)"
                         R"({"permission":"manage_pages","status":"granted"},)"
                         R"({"permission":"publish_pages","status":"granted"}]})";
    int albumsStatus = 200;
    int pageAlbumsStatus = 200;
    QByteArray createBody = R"({"id":"31"})";
    int uploadStatus = 200;
    QByteArray uploadBody = R"({"id":"555","post_id":"100_555"})";
    // Gets one entry per visit to the log-in dialog, so its size tells whether a sign-in was
    // repeated or skipped.
    QList<QByteArray> authorizeTargets;
    QByteArray meBody = R"({"name":"Ann \u00e9","id":"100"})";
    QByteArray tripsName = "Trips";
    // The lists come in two pages each, as the service pages long lists.
    bool paged = false;

    // The list's page named by the request's cursor: the first page names the next one.
    static QByteArray listPage(const HttpRequest& r, const QByteArray& first, const QByteArray& second)
    {
        // A request target holds just path and query, so a dummy scheme and host are put in front
        // to let QUrl parse it.
        const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
        // The second page is given out only for the cursor c2 and has no next link, which ends the
        // paging. Any other cursor, or none, gets the first page, so a client that ignores the
        // cursor would read the first page again.
        if (q.queryItemValue("after") == "c2") return R"({"data":[)" + second + R"(],"paging":{"cursors":{"before":"c2","after":"c3"}}})";
        // The next link names another host on purpose. The publisher is expected to take the
        // cursor c2 from the reply and ask its configured endpoint again, not to follow the link.
        return R"({"data":[)" + first + R"(],"paging":{"cursors":{"before":"c1","after":"c2"},"next":"https://elsewhere.example.com/x?after=c2"}})";
    }

    // The order of the checks matters. The log-in dialog comes first because it is visited before
    // there is a token, then the token is checked for everything else. POSTs go ahead of the
    // lists, since creating an album and listing albums share one path, and the paged replies go
    // ahead of the plain ones for the same paths.
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray auth = r.headers.value("authorization");
        const QByteArray path = r.path();
        if (path == "/dialog/oauth") {
            authorizeTargets << r.target;
            const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
            const QByteArray state = returnedState.isEmpty() ? q.queryItemValue("state").toUtf8() : returnedState;
            // The state is appended to whatever the fragment holds. A fragment with an error, or
            // without a token, therefore still carries a matching state, and the publisher gets
            // past its state check to the failure under test.
            return {302, {}, {{"Location", loginSuccess + "#" + fragment + "&state=" + state}}, false};
        }
        // Two identities are known: the user and the page whose token is handed out by
        // me/accounts. Any other bearer value, such as the token ro of the read-only page, is
        // refused with 400.
        const bool user = auth == "Bearer fb/tok";
        const bool page = auth == "Bearer page-tok";
        if (!user && !page) return {400, R"({"error":{"code":190,"message":"bad token"}})", {}, false};
        if (r.method == "POST" && path.endsWith("/albums")) return {200, createBody, {}, false};
        if (r.method == "POST" && path.endsWith("/photos")) return {uploadStatus, uploadBody, {}, false};
        if (path == "/v2.8/me") return {200, meBody, {}, false};
        if (path == "/v2.8/me/permissions") return {200, granted, {}, false};
        if (paged && path == "/v2.8/100/albums")
            return {albumsStatus,
                    listPage(r, R"({"can_upload":true,"id":"11","name":"Trips","type":"normal"})",
                         R"({"can_upload":true,"id":"14","name":"Later","type":"normal"})"),
                    {}, false};
        if (paged && path == "/v2.8/me/accounts")
            return {200,
                    listPage(r, R"({"name":"Page One","id":"200","access_token":"page-tok","perms":["CREATE_CONTENT"]})",
                         R"({"name":"Page Two","id":"202","access_token":"page-tok","perms":["CREATE_CONTENT"]})"),
                    {}, false};
        // The page's id is cut out of the path to make ids and names that differ per page: in
        // /v2.8/200/albums the three characters from index 6 are 200, giving album ids 22001 and
        // 22002 and the names First 200 and Second 200.
        if (paged && (path == "/v2.8/200/albums" || path == "/v2.8/202/albums"))
            return {200,
                    listPage(r, R"({"can_upload":true,"id":"2)" + path.mid(6, 3) + R"(1","name":"First )" + path.mid(6, 3) + R"(","type":"normal"})",
                         R"({"can_upload":true,"id":"2)" + path.mid(6, 3) + R"(2","name":"Second )" + path.mid(6, 3) + R"(","type":"normal"})"),
                    {}, false};
        // One album of each kind the publisher must tell apart: Trips can be offered, Profile
        // cannot be uploaded to, and the third accepts uploads but is of type app. The tests
        // expect just Trips from these three.
        if (path == "/v2.8/100/albums")
            return {albumsStatus,
                    R"({"data":[{"can_upload":true,"id":"11","name":")" + tripsName + R"(","type":"normal"},)"
                    R"({"can_upload":false,"id":"12","name":"Profile","type":"profile"},)"
                    R"({"can_upload":true,"id":"13","name":"By an app","type":"app"}]})",
                    {}, false};
        if (path == "/v2.8/me/accounts")
            return {200,
                    R"({"data":[{"name":"Page One","id":"200","access_token":"page-tok","perms":["ADMINISTER","CREATE_CONTENT"]},)"
                    R"({"name":"Read only","id":"201","access_token":"ro","perms":["ANALYZE"]}]})",
                    {}, false};
        if (path == "/v2.8/200/albums") {
            // A page's albums are refused to the user's token, so a successful listing shows that
            // the publisher switched to the page's own token.
            if (!page) return {400, {}, {}, false};
            return {pageAlbumsStatus, R"({"data":[{"can_upload":true,"id":"21","name":"Page Album","type":"normal"}]})", {},
                    false};
        }
        return {404, {}, {}, false};
    }
};

}  // namespace FacebookTestLocal

using namespace FacebookTestLocal;

// Gives each test its own server, keyring, settings file and image. The temporary directory is
// declared first and so destroyed last, after the members that keep files in it.
class FacebookPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(Certificates().ok);
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        keyring = std::make_shared<MemoryKeyring>();
        server = std::make_unique<LoopbackServer>(true);
        server->setCertificate(Certificates().good, Certificates().key);
        ASSERT_TRUE(server->start());
        // The handler looks up the service member at each request, so a change made in the middle
        // of a test, even assigning a whole new FacebookService, takes effect from the next
        // request on.
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        s->setValue("Endpoints/Facebook/api_url", server->baseUrl());
        s->setValue("Endpoints/Facebook/auth_url", server->baseUrl());
        s->setValue("Endpoints/Facebook/client_id", "123456789012345");
        service.loginSuccess = (server->baseUrl() + "/connect/login_success.html").toUtf8();
        SetFakePublishContext(settings);
        // Width and height differ by one, so an upload with its sides swapped would fail the size
        // comparison. The gradient reaches 62 * 4 = 248 across and 63 * 4 = 252 down, so the mask
        // never wraps a value.
        QImage image(63, 64, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(40, (x * 4) & 255, (y * 4) & 255));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }
    void TearDown() override
    {
        ClearPublishContext();
    }
    // Builds the dialog through the factory, as the program would by name, and hands it over
    // without a parent, so the returned pointer is its sole owner. Showing it matters for the
    // isVisible checks. The tests wait for ReadyToPost without clicking anything, so replies must
    // be prepared in the service before this call.
    std::unique_ptr<FacebookPublisher> open()
    {
        auto* d = qobject_cast<FacebookPublisher*>(MakePublishDialog("Facebook", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<FacebookPublisher>(d);
    }
    // Runs the event loop until the state is reached and returns false after ten seconds. The
    // state is polled, so wait for one in which the dialog rests; a state it merely passes through
    // could be missed. If the dialog is already in the state, the call returns at once.
    static bool waitState(FacebookPublisher* d, FacebookPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d->State() == s; }, 10000);
    }
    // Searches from the newest request backwards and compares the path's end, whatever the method:
    // /albums matches a listing as well as a creation. The result points into the server's own
    // list, so use it before further requests can arrive, and check it for null.
    const HttpRequest* lastTo(const QByteArray& suffix) const
    {
        for (int i = server->requests.size() - 1; i >= 0; --i)
            if (server->requests[i].path().endsWith(suffix)) return &server->requests[i];
        return nullptr;
    }

    QTemporaryDir home;
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    FacebookService service;
    QImage source;
    DS::DataPyramid pyramid;
};

TEST_F(FacebookPublish, SignsInListsAlbumsAndPagesAndUploadsIntoTheChosenAlbum)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    EXPECT_EQ(keyring->values.value("Facebook/auth_token"), "fb/tok");
    // All five permissions in the reply are granted, and 31 is 1 + 2 + 4 + 8 + 16, five bits set.
    EXPECT_EQ(d->Permissions(), 31u);
    ASSERT_EQ(service.authorizeTargets.size(), 1);
    const QUrlQuery ask(QUrl::fromEncoded("http://x" + service.authorizeTargets.first()));
    EXPECT_EQ(ask.queryItemValue("scope"), "publish_actions,user_photos,manage_pages,publish_pages");
    EXPECT_EQ(ask.queryItemValue("response_type"), "token");
    EXPECT_EQ(ask.queryItemValue("state").size(), 36);
    EXPECT_FALSE(ask.hasQueryItem("auth_type"));
    // The page without the right to create content is not offered.
    ASSERT_EQ(d->Pages().size(), 2);
    // Index 0 is the user's own identity, so the first real page is at 1.
    EXPECT_EQ(d->Pages()[1].name, "Page One");
    EXPECT_TRUE(d->PageCombo()->isVisible());
    EXPECT_EQ(d->form()->usernameLabel->text(), "Publish on behalf of ");
    NemroComboBox* albums = d->form()->comboBox;
    ASSERT_TRUE(albums->isVisible());
    // The four entries are the default album, Trips, an entry without a name and Page One: the
    // user's list also offers the pages as targets.
    ASSERT_EQ(albums->count(), 4);
    EXPECT_EQ(albums->itemText(0), "NEMRO Software Photos");
    EXPECT_EQ(albums->itemText(1), "Trips");
    EXPECT_EQ(albums->itemText(3), "Page One");
    // Tokens belong in the authorization header; in a target they could end up in logs.
    for (const HttpRequest& r : server->requests)
        EXPECT_FALSE(r.target.contains("fb%2Ftok") || r.target.contains("page-tok")) << r.target.constData();

    QTest::keyClick(albums, Qt::Key_Down);
    ASSERT_EQ(albums->currentIndex(), 1);
    // The umlaut and the sharp s check the UTF-8 encoding, and the ampersand checks that the text
    // reaches the multipart body unescaped.
    d->form()->textEdit->setPlainText(QStringLiteral("Grüße & more"));
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::Published)) << d->ErrorText().toStdString();
    // The link is built from the reply's id, 555, and not from its post_id, 100_555.
    EXPECT_EQ(d->PhotoLink(), server->baseUrl() + "/photo.php?fbid=555");
    const HttpRequest* up = lastTo("/photos");
    ASSERT_NE(up, nullptr);
    // 11 is the id of Trips, so the choice in the combo box decided the target.
    EXPECT_EQ(up->path(), "/v2.8/11/photos");
    EXPECT_EQ(up->headers.value("authorization"), "Bearer fb/tok");
    const auto parts = SplitMultipart(up->headers.value("content-type"), up->body);
    EXPECT_EQ(QString::fromUtf8(parts.value("message").second), QStringLiteral("Grüße & more"));
    EXPECT_EQ(parts.value("submit").second, "Upload");
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(parts.value("source").second, "JPEG"));
    EXPECT_EQ(decoded.size(), source.size());
    EXPECT_EQ(keyring->values.value("Facebook/last_album"), "Trips");
    EXPECT_EQ(keyring->values.value("Facebook/last_page"), QStringLiteral("Ann é"));
    // The first dialog is destroyed before the second opens, so the second can know the user and
    // album only from what was stored.
    d.reset();

    // Next time the stored token skips the log-in and the last album is chosen again.
    d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost));
    EXPECT_EQ(service.authorizeTargets.size(), 1);
    EXPECT_EQ(d->form()->comboBox->currentText(), "Trips");
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    EXPECT_EQ(d->State(), FacebookPublisher::LoginNeeded);
    // The token lives in the keyring but the permissions in the settings file, so signing out has
    // to clear both places.
    EXPECT_FALSE(keyring->values.contains("Facebook/auth_token"));
    EXPECT_FALSE(settings->GetSettings()->contains("Facebook/permissions"));
}

// Lists longer than a page are read page by page: the albums and pages of the second pages are
// offered too.
TEST_F(FacebookPublish, AlbumsAndPagesOfEveryPageOfTheListsAreOffered)
{
    service.paged = true;
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    ASSERT_EQ(d->Pages().size(), 3);
    EXPECT_EQ(d->Pages()[1].name, "Page One");
    EXPECT_EQ(d->Pages()[2].name, "Page Two");
    QStringList own;
    for (const auto& a : d->Pages()[0].albums) own << a.name;
    // The empty name is the entry between the user's own albums and the pages. Later and Page Two
    // come from second pages.
    EXPECT_EQ(own, (QStringList{"NEMRO Software Photos", "Trips", "Later", QString(), "Page One", "Page Two"}));
    for (int p = 1; p <= 2; ++p) {
        QStringList names;
        for (const auto& a : d->Pages()[p].albums) names << a.name;
        const QString id = d->Pages()[p].id;
        // A page's list starts with the page itself under its own name, followed by its albums,
        // here one from each page of the list.
        EXPECT_EQ(names, (QStringList{d->Pages()[p].name, "First " + id, "Second " + id}));
    }
    // The next pages were asked of the service itself, by their cursor.
    for (const HttpRequest& r : server->requests) EXPECT_FALSE(r.target.contains("elsewhere")) << r.target.constData();
}

// JSON is UTF-8: names sent as UTF-8 bytes (not as \u escapes) read as the service wrote them.
TEST_F(FacebookPublish, NamesInRepliesAreReadAsUtf8)
{
    // An ordinary literal is needed, as a raw one would keep the \x escapes as text. The two bytes
    // c3 a9 are one character in UTF-8; read as Latin-1 they would show as two.
    service.meBody = "{\"name\":\"Ann \xc3\xa9\",\"id\":\"100\"}";
    service.tripsName = "\xc3\x89t\xc3\xa9";
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    ASSERT_FALSE(d->Pages().empty());
    EXPECT_EQ(d->Pages()[0].name, QStringLiteral("Ann \u00e9"));
    ASSERT_GE(d->form()->comboBox->count(), 2);
    EXPECT_EQ(d->form()->comboBox->itemText(1), QStringLiteral("\u00c9t\u00e9"));
}

// Escapes are decoded once, by the reader: a name holding a backslash-u as text stays as written.
TEST_F(FacebookPublish, NamesHoldingABackslashUAreKeptAsWritten)
{
    service.meBody = R"({"name":"Ann \\u0041 \u00e9","id":"100"})";
    service.tripsName = R"(\\u0041lbum)";
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    ASSERT_FALSE(d->Pages().empty());
    EXPECT_EQ(d->Pages()[0].name, QStringLiteral("Ann \\u0041 \u00e9"));
    ASSERT_GE(d->form()->comboBox->count(), 2);
    EXPECT_EQ(d->form()->comboBox->itemText(1), QStringLiteral("\\u0041lbum"));
}

TEST_F(FacebookPublish, ANewAlbumForAPageIsCreatedWithoutAPublicAudience)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    // Choosing the page refills the album list, with the page itself at index 0 and its album at
    // 1.
    QTest::keyClick(d->PageCombo(), Qt::Key_Down);
    ASSERT_EQ(d->PageCombo()->currentIndex(), 1);
    EXPECT_EQ(d->form()->comboBox->itemText(1), "Page Album");
    // The click is aimed near the corner because a check box reacts on its box and label, and the
    // widget's centre can lie beyond them when the layout stretches it.
    QTest::mouseClick(d->form()->albumCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(d->form()->albumCheckBox->isChecked());
    // Both = and & separate fields in a form body. Sent unencoded, the name would be cut at the
    // ampersand and arrive as "Trip = A".
    d->form()->comboBox->setEditText("Trip = A&B");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::Published)) << d->ErrorText().toStdString();
    const HttpRequest* create = lastTo("/albums");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->path(), "/v2.8/200/albums");
    EXPECT_EQ(create->method, "POST");
    EXPECT_EQ(create->headers.value("authorization"), "Bearer page-tok");
    EXPECT_FALSE(create->body.contains("privacy")) << create->body.constData();
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(create->body)).queryItemValue("name", QUrl::FullyDecoded), "Trip = A&B");
    const HttpRequest* up = lastTo("/photos");
    ASSERT_NE(up, nullptr);
    // 31 is the id returned by the album creation, so the photo goes into the album just made,
    // again with the page's token.
    EXPECT_EQ(up->path(), "/v2.8/31/photos");
    EXPECT_EQ(up->headers.value("authorization"), "Bearer page-tok");
    EXPECT_EQ(keyring->values.value("Facebook/last_page"), "Page One");
    EXPECT_EQ(keyring->values.value("Facebook/last_album"), "Trip = A&B");
}

// Granted and declined entries arrive in the same list, so the publisher must read each status and
// not just the permission's name.
TEST_F(FacebookPublish, DeclinedPermissionsAreAskedForAgain)
{
    service.granted = R"({"data":[{"permission":"public_profile","status":"granted"},)"
                      R"({"permission":"publish_actions","status":"granted"},)"
                      R"({"permission":"user_photos","status":"declined"}]})";
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::PermissionsNeeded));
    EXPECT_TRUE(d->form()->btnLogin->isVisible());
    // The user changes their mind: the next permissions reply grants user_photos, while the page
    // rights stay absent.
    service.granted.replace("declined", "granted");
    QTest::mouseClick(d->form()->btnLogin, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << d->ErrorText().toStdString();
    ASSERT_EQ(service.authorizeTargets.size(), 2);
    const QUrlQuery ask(QUrl::fromEncoded("http://x" + service.authorizeTargets.last()));
    EXPECT_EQ(ask.queryItemValue("auth_type"), "rerequest");
    // Page rights were not granted before: only the basic ones are asked for.
    EXPECT_EQ(ask.queryItemValue("scope"), "publish_actions,user_photos");
    // Without both page rights there is one identity and no page choice.
    EXPECT_FALSE(d->PageCombo()->isVisible());
}

// One case of the failure table. The upload flag tells when set is applied: before the dialog
// opens, to break sign-in or the lists, or once it is ready to post, to break just the upload.
struct FacebookFault {
    const char* name;
    std::function<void(FacebookService&)> set;
    const char* error;  // empty: the permissions are asked for again
    bool upload;
};

TEST_F(FacebookPublish, EveryFailureEndsInItsState)
{
    const std::vector<FacebookFault> faults = {
        {"redirect with another state", [](FacebookService& s) { s.returnedState = "forged"; }, "Invalid state", false},
        {"access denied", [](FacebookService& s) { s.fragment = "error=access_denied&error_reason=user_denied"; },
         "Access denied", false},
        {"no token", [](FacebookService& s) { s.fragment = "expires_in=1"; }, "Can't get access token", false},
        {"albums 500", [](FacebookService& s) { s.albumsStatus = 500; }, "Can't get albums", false},
        {"page albums 500", [](FacebookService& s) { s.pageAlbumsStatus = 500; }, "Can't get page albums", false},
        {"upload refused for lack of permission, code 200",
         [](FacebookService& s) {
             s.uploadStatus = 403;
             // This case and the next share the status 403 and differ in the error code in the
             // body. Code 200 must lead to asking for permissions again, code 100 to a plain
             // upload error.
             s.uploadBody = R"({"error":{"code":200,"message":"Permissions error"}})";
         },
         "", true},
        {"upload refused, code 100",
         [](FacebookService& s) {
             s.uploadStatus = 403;
             s.uploadBody = R"({"error":{"code":100}})";
         },
         "Can't upload image", true},
        {"upload 500", [](FacebookService& s) { s.uploadStatus = 500; }, "Can't upload image", true},
    };
    for (const FacebookFault& f : faults) {
        // The fresh service wipes the previous fault but also the login-success address, which
        // depends on the running server and is therefore carried over.
        const QByteArray success = service.loginSuccess;
        service = FacebookService();
        service.loginSuccess = success;
        if (!f.upload) f.set(service);
        // With a token left from an earlier case the dialog would skip the log-in, and the faults
        // in the redirect would not be reached.
        keyring->values.remove("Facebook/auth_token");
        // Removes the keys under Facebook, such as the stored permissions. The server addresses
        // are under Endpoints/Facebook and stay.
        settings->GetSettings()->remove("Facebook");
        auto d = open();
        if (f.upload) {
            ASSERT_TRUE(waitState(d.get(), FacebookPublisher::ReadyToPost)) << f.name;
            f.set(service);
            QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        }
        if (*f.error == 0) {
            EXPECT_TRUE(waitState(d.get(), FacebookPublisher::PermissionsNeeded)) << f.name;
            continue;
        }
        // Failed uploads are expected to end here too, not back in ReadyToPost. The checks do not
        // stop the loop, so one broken case leaves the others to run, and the name tells which one
        // it was.
        EXPECT_TRUE(waitState(d.get(), FacebookPublisher::LoginNeeded)) << f.name;
        EXPECT_EQ(d->ErrorText(), QString::fromLatin1(f.error)) << f.name;
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!\n") + d->ErrorText()) << f.name;
    }
}
