// The Dropbox publisher against a loopback server: the implicit grant with its state, the folder
// tree with its hash cache (unchanged folders answered 304, a folder listed again dropping its
// stale subfolders), folder creation, the chunked upload byte-checked, the shared link, errors,
// certificates and sign-out.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileSaveOptions.h"
#include "publish/DropboxPublisher.h"
#include "publish/PublisherFactory.h"

using namespace Nemro::Publish;
using namespace PublishTest;
namespace DS = Nemro::DataStorage;

namespace DropboxTestLocal {

// The hash is what a request must repeat in its query to be answered 304. The subfolders are bare
// names, while the full path is the key in DropboxService::folders. A changed folder needs a new
// hash as well, or a client that stored the old one is answered 304 and never sees the change.
struct DropboxFolder {
    QByteArray hash;
    QStringList subfolders;
};

// Plays the service for the handler set in useServer. The fields are read afresh at each request,
// so a test can change a reply while a dialog is open, and assigning a new DropboxService()
// restores the defaults and drops what was uploaded.
struct DropboxService {
    QString callback = QStringLiteral("http://127.0.0.1/sign-in-with-dropbox/");
    // The plus sign needs care because it can be read as a blank in a query string. The redirect
    // in operator() spells the encoded form out as a literal, so a new default value here has to
    // be changed there too.
    QByteArray token = "tok+1";
    QByteArray returnedState;  // empty: the state of the request
    // Appended directly behind the state in the redirect, so a value has to begin with "&".
    QByteArray redirectExtra;
    bool redirectToken = true;
    int accountStatus = 200;
    QByteArray accountBody = R"({"display_name":"Ann \u00e9","uid":7})";
    // Keyed by full path. Each name in a subfolder list needs an entry of its own here, since
    // listing a path that is not a key is answered 404.
    QMap<QString, DropboxFolder> folders{{"/", {"h0", {"Photos", "Docs"}}},
                                         {"/Photos", {"h1", {"2013"}}},
                                         {"/Docs", {"h2", {}}},
                                         {"/Photos/2013", {"h3", {}}}};
    int listingStatus = 200;
    QByteArray listingBody;  // not empty: the body of every 200 listing
    bool hangListing = false;
    QByteArray chunkBody;    // not empty: the body of every chunk reply
    QByteArray commitBody;   // not empty: the body of the commit reply
    QByteArray shareUrl = "https://db.example.com/s/abc";
    // Grows with each chunk and is not emptied by a commit. A test that uploads twice clears it in
    // between, otherwise the second upload's offsets would start at the size of the first.
    QByteArray uploaded;
    QByteArray committedPath;

    // A path as a JSON string's text (the service escapes a backslash).
    static QByteArray json(const QString& path) { return path.toUtf8().replace("\\", "\\\\"); }

    // Answers one folder listing, and the order of the checks matters. The 304 comes before
    // listingStatus and listingBody, so those two touch only folders whose hash the client lacks
    // or has outdated; hangListing comes before everything, so it holds for cached folders as
    // well.
    HttpResponse listing(const HttpRequest& r)
    {
        QString path = QUrl::fromPercentEncoding(r.path().mid(int(strlen("/1/metadata/dropbox"))));
        // "/1/metadata/dropbox/Photos" leaves "/Photos", and "/1/metadata/dropbox/" leaves "/".
        // Without the final slash nothing is left, which also means the root.
        if (path.isEmpty()) path = "/";
        if (hangListing) return {200, {}, {}, true};
        if (!folders.contains(path)) return {404, R"({"error":"not found"})", {}, false};
        const DropboxFolder& f = folders[path];
        // The target is only a path and a query, so a dummy scheme and host are put in front to
        // make it a URL that can be parsed.
        const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
        // A request without a hash yields an empty value, which differs from the non-empty hashes
        // used here, so a first listing is sent in full.
        if (q.queryItemValue("hash", QUrl::FullyDecoded).toUtf8() == f.hash) return {304, {}, {}, false};
        if (listingStatus != 200) return {listingStatus, {}, {}, false};
        if (!listingBody.isEmpty()) return {200, listingBody, {}, false};
        // The root contributes no text of its own, so its children become "/Photos" and not
        // "//Photos".
        const QString base = path == "/" ? QString() : path;
        // Both entries stand in each generated listing: a plain file and a deleted folder, which
        // the tree has to leave out. As they always come first, each real subfolder can be added
        // with a leading comma, even when there is just one.
        QByteArray contents = R"({"path":")" + json(base + "/picture.jpg") + R"(","is_dir":false},{"path":")" +
                              json(base + "/Gone") + R"(","is_dir":true,"is_deleted":true})";
        for (const QString& s : f.subfolders)
            contents += R"(,{"path":")" + json(base + "/" + s) + R"(","is_dir":true})";
        return {200, R"({"hash":")" + f.hash + R"(","path":")" + json(path) + R"(","contents":[)" + contents + "]}",
                {}, false};
    }

    // Routes a request by its path. Log-in is handled before the authorization check because no
    // token exists at that point; the requests after it need the bearer header or get 401.
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray auth = r.headers.value("authorization");
        if (r.path() == "/1/oauth2/authorize") {
            const QUrlQuery q(QUrl::fromEncoded("http://x" + r.target));
            // Echoing the request's state is the good case. A fixed returnedState stands for a
            // redirect that belongs to some other log-in.
            const QByteArray state = returnedState.isEmpty() ? q.queryItemValue("state").toUtf8() : returnedState;
            // The answer travels behind "#", in the fragment, which a client does not send on to a
            // server. This is why the token can be expected to be absent from the recorded
            // requests.
            QByteArray location = callback.toUtf8() + "#" + (redirectToken ? "access_token=tok%2B1&" : "") +
                                  "token_type=bearer&uid=7&state=" + state + redirectExtra;
            return {302, {}, {{"Location", location}}, false};
        }
        if (auth != "Bearer " + token) return {401, R"({"error":"bad token"})", {}, false};
        if (r.path() == "/1/account/info") return {accountStatus, accountBody, {}, false};
        if (r.path().startsWith("/1/metadata/dropbox")) return listing(r);
        if (r.path() == "/1/fileops/create_folder") {
            // The body is form-encoded, so it is parsed like a query: "path=%2FNew%20~Folder"
            // becomes "/New ~Folder".
            const QString path = QUrlQuery(QString::fromLatin1(r.body)).queryItemValue("path", QUrl::FullyDecoded);
            if (folders.contains(path)) return {403, R"({"error":"exists"})", {}, false};
            // The folder is known by its path from now on but is not added to its parent's
            // subfolders, so a later listing of the parent neither shows it nor changes its hash.
            folders[path] = {"hn", {}};
            return {200, R"({"path":")" + json(path) + R"("})", {}, false};
        }
        if (r.path() == "/1/chunked_upload") {
            // The piece is added before the reply is built, because the offset reported is the
            // total received so far: after two pieces of 1000 bytes it is 2000, where the third
            // one has to start.
            uploaded += r.body;
            if (!chunkBody.isEmpty()) return {200, chunkBody, {}, false};
            return {200, R"({"upload_id":"up-1","offset":)" + QByteArray::number(uploaded.size()) + "}", {}, false};
        }
        if (r.path().startsWith("/1/commit_chunked_upload/dropbox")) {
            // Kept in decoded form, so tests compare it with the folder's plain UTF-8 name.
            committedPath = QByteArray::fromPercentEncoding(r.path().mid(int(strlen("/1/commit_chunked_upload/dropbox"))));
            if (!commitBody.isEmpty()) return {200, commitBody, {}, false};
            return {200, R"({"path":")" + json(QString::fromUtf8(committedPath)) + R"("})", {}, false};
        }
        if (r.path().startsWith("/1/shares/dropbox")) return {200, R"({"url":")" + shareUrl + R"("})", {}, false};
        return {404, {}, {}, false};
    }
};

// A null item gives an empty list, so a missing folder shows up as a failed comparison instead of
// a crash.
QStringList childNames(QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; item && i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
}

}  // namespace DropboxTestLocal

using namespace DropboxTestLocal;

// Each test gets a fresh home directory, keyring and service. Settings and keyring outlive the
// dialogs, so closing one dialog and opening another within a test plays a restart of the program.
class DropboxPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificates().ok);
        TrustTestCa();
        appStore = std::make_unique<QSettings>(home.path() + "/app.conf", QSettings::IniFormat);
        Nemro::Document::FileFormat::SetFileOptionsStore(appStore.get());
        keyring = std::make_shared<MemoryKeyring>();
        useServer(Certificates().good, Certificates().key);
        // Neither side is a multiple of JPEG's 8-pixel block, so blocks at the edges are only
        // partly filled. The colours are smooth ramps that stay below 256 (64 * 3 = 192, 62 * 4 =
        // 248), so the masks never wrap and the encoder's error stays small.
        QImage image(65, 63, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 3) & 255, 90, (y * 4) & 255));
        source = image;
        DS::PixelPlane plane;
        ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
        pyramid = DS::DataPyramid(plane);
    }
    // Starts a server with the given certificate and points new settings at it. The settings file
    // and the keyring are the same as before, so stored values survive a change of server. No
    // dialog should be open at that moment, since the previous server is destroyed here.
    void useServer(const QSslCertificate& cert, const QSslKey& key)
    {
        server = std::make_unique<LoopbackServer>(true);
        server->setCertificate(cert, key);
        ASSERT_TRUE(server->start());
        server->handler = [this](const HttpRequest& r) { return service(r); };
        settings = std::make_shared<PublisherSettings>(home.path() + "/Publish.conf", keyring);
        QSettings* s = settings->GetSettings();
        // One server plays all three hosts; the service tells the requests apart by their path
        // alone.
        for (const char* key : {"api_url", "auth_url", "upload_url"})
            s->setValue(QStringLiteral("Endpoints/Dropbox/") + key, server->baseUrl());
        s->setValue("Endpoints/Dropbox/client_id", "abcdefghijklmno");
        // Kept well below the 10 seconds of waitState, so that a listing that is never answered
        // ends in the dialog's own error before the test gives up.
        s->setValue("Endpoints/Dropbox/timeout_ms", 1500);
        // Goes through PutSettingValue and not setValue, because this value belongs in the
        // keyring. Tests check that it is found there and in no file below home.
        settings->PutSettingValue("Endpoints/Dropbox", "client_secret", "dropbox-secret");
        SetFakePublishContext(settings);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the context is cleared while the
        // settings and the server it used still exist.
        ClearPublishContext();
    }
    // Opens the dialog, which then signs in by itself, using a stored token if there is one. It
    // has no parent, so the caller owns it. It has to be shown, because isVisible() of a button is
    // false as long as its window is hidden.
    std::unique_ptr<DropboxPublisher> open()
    {
        auto* d = qobject_cast<DropboxPublisher*>(MakePublishDialog("Dropbox", nullptr));
        EXPECT_NE(d, nullptr);
        d->SetDataSource({}, pyramid);
        d->show();
        return std::unique_ptr<DropboxPublisher>(d);
    }
    static bool waitState(DropboxPublisher* d, DropboxPublisher::ePublisherState s)
    {
        // Waiting runs the event loop, without which neither the dialog's requests nor the
        // server's replies would move. The state is polled, so a state that is left again at once
        // can be missed; wait for one where the dialog comes to rest.
        return QTest::qWaitFor([&] { return d->State() == s; }, 10000);
    }
    // Uses key events and not setText(), since QLineEdit emits textEdited only for edits made by
    // the user. The old text is selected and deleted first, as typing would otherwise add to it.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir home;
    // Only the raw pointer is handed to SetFileOptionsStore, so the object has to live as long as
    // a test can encode an image.
    std::unique_ptr<QSettings> appStore;
    std::shared_ptr<MemoryKeyring> keyring;
    std::shared_ptr<PublisherSettings> settings;
    std::unique_ptr<LoopbackServer> server;
    DropboxService service;
    QImage source;
    DS::DataPyramid pyramid;
};

TEST_F(DropboxPublish, SignsInListsTheFoldersAndUploadsInChunksIntoTheTypedFolder)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Ann é"));
    QTreeWidgetItem* root = d->FolderTree()->topLevelItem(0);
    // Files and deleted entries are not folders.
    EXPECT_EQ(childNames(root), (QStringList{"Photos", "Docs"}));
    EXPECT_EQ(childNames(root->child(0)), QStringList{"2013"});
    EXPECT_EQ(keyring->values.value("Dropbox/auth_token"), "tok+1");
    // The log-in asked with a fresh state, and the token never travels in an address or a body.
    ASSERT_FALSE(server->requests.isEmpty());
    const QUrlQuery authorize(QUrl::fromEncoded("http://x" + server->requests.first().target));
    EXPECT_EQ(authorize.queryItemValue("state").size(), 36);
    EXPECT_EQ(authorize.queryItemValue("response_type"), "token");
    EXPECT_EQ(authorize.queryItemValue("redirect_uri", QUrl::FullyDecoded), service.callback);
    // Both spellings are looked for, as the token could slip into an address encoded or plain. The
    // log-in request passes although it holds "response_type=token", because the second check is
    // for "access_token".
    for (const HttpRequest& r : server->requests) {
        EXPECT_FALSE(r.target.contains("tok%2B1") || r.target.contains("tok+1")) << r.target.constData();
        EXPECT_FALSE(r.target.contains("access_token")) << r.target.constData();
    }

    // Typing a listed folder's path selects it.
    type(d->FolderEdit(), "/Photos/2013");
    ASSERT_EQ(d->FolderTree()->selectedItems().size(), 1);
    EXPECT_EQ(d->FolderTree()->selectedItems().first()->text(0), "2013");
    // Drops the sign-in and listing requests, so that the chunk targets gathered below come from
    // this upload alone.
    server->requests.clear();
    d->SetChunkSize(1000);
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::Published)) << d->ErrorText().toStdString();
    EXPECT_EQ(service.committedPath, "/Photos/2013/Image.jpeg");
    EXPECT_EQ(d->ShareLink(), "https://db.example.com/s/abc");
    EXPECT_TRUE(d->form()->btnEdit->isVisible());
    // Compares what the dialog encoded with the joined pieces, so a lost, repeated or reordered
    // piece shows up even where the JPEG would still decode.
    EXPECT_EQ(d->encodedImage(), service.uploaded);

    // The pieces: the first without an upload id, then each at its offset.
    QList<QByteArray> chunks;
    for (const HttpRequest& r : server->requests)
        if (r.path() == "/1/chunked_upload") chunks << r.target;
    // Division rounded up: 2500 bytes make (2500 + 999) / 1000 = 3 pieces, and exactly 2000 bytes
    // make 2.
    ASSERT_EQ(chunks.size(), (service.uploaded.size() + 999) / 1000);
    EXPECT_EQ(chunks[0], "/1/chunked_upload");
    // The encoded size depends on the JPEG encoder, so a third piece exists only above 2000 bytes.
    if (chunks.size() > 2) {
        EXPECT_EQ(chunks[2], "/1/chunked_upload?upload_id=up-1&offset=2000");
    }
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(service.uploaded, "JPEG"));
    ASSERT_EQ(decoded.size(), source.size());
    // JPEG is lossy, so the pixels are compared by their largest difference and not for equality.
    // The red ramp runs along x, so a shifted or mirrored image would exceed the limit.
    int worst = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            worst = std::max(worst, std::abs(qRed(source.pixel(x, y)) - qRed(decoded.pixel(x, y))));
    EXPECT_LE(worst, 16);

    // Pending values have to reach the disk first, otherwise the search through the files could
    // miss something that is written later.
    settings->Sync();
    EXPECT_EQ(settings->GetSettings()->value("Dropbox/lastPath").toString(), "/Photos/2013");
    for (const QByteArray secret : {"tok+1", "tok%2B1", "dropbox-secret"})
        EXPECT_FALSE(AnyFileHolds(home.path(), secret)) << secret.constData();
}

// JSON is UTF-8: the account name and folder names sent as UTF-8 bytes read as written.
TEST_F(DropboxPublish, NamesInRepliesAreReadAsUtf8)
{
    // The name holds the two raw bytes of é, unlike the default body, which spells it as a JSON
    // escape. Both have to give the same label.
    service.accountBody = "{\"display_name\":\"Ann \xc3\xa9\",\"uid\":7}";
    service.folders = {{"/", {"h0", {QStringLiteral("Caf\u00e9")}}}, {QStringLiteral("/Caf\u00e9"), {"h1", {}}}};
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Ann \u00e9"));
    EXPECT_EQ(childNames(d->FolderTree()->topLevelItem(0)), QStringList{QStringLiteral("Caf\u00e9")});
}

// Escapes are decoded once, by the reader: names holding a backslash-u as text ("a\u002fb",
// "\u0041") are listed, shown and uploaded into as they are named, not as "a/b" (which was left
// out of the tree) or "A" (another folder).
TEST_F(DropboxPublish, NamesHoldingABackslashUAreKeptAsWritten)
{
    service.accountBody = R"({"display_name":"Ann \\u0041","uid":7})";
    service.folders = {{"/", {"h0", {QStringLiteral("a\\u002fb"), QStringLiteral("\\u0041")}}},
                       {QStringLiteral("/a\\u002fb"), {"h1", {}}},
                       {QStringLiteral("/\\u0041"), {"h2", {}}}};
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as  Ann \\u0041"));
    EXPECT_EQ(childNames(d->FolderTree()->topLevelItem(0)), (QStringList{QStringLiteral("a\\u002fb"), QStringLiteral("\\u0041")}));
    type(d->FolderEdit(), QStringLiteral("/\\u0041"));
    ASSERT_EQ(d->FolderTree()->selectedItems().size(), 1);
    EXPECT_EQ(d->FolderTree()->selectedItems().first()->text(0), QStringLiteral("\\u0041"));
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::Published)) << d->ErrorText().toStdString();
    EXPECT_EQ(service.committedPath, QByteArray("/\\u0041/Image.jpeg"));
}

TEST_F(DropboxPublish, UnchangedFoldersComeFromTheCacheAndAFolderListedAgainDropsStaleSubfolders)
{
    { auto d = open(); ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)); }
    // The names come back sorted because a QVariantMap orders its keys, although the service
    // listed Photos before Docs.
    EXPECT_EQ(GetCachedFolders(settings->GetSettings()->value("Dropbox/folderCache").toMap(), QString()),
              (QStringList{"Docs", "Photos"}));

    // Docs went away: the root is listed anew, Photos and 2013 are unchanged.
    service.folders.remove("/Docs");
    // The new hash is what makes the stored "h0" out of date, so the root is sent in full while
    // the other folders still match.
    service.folders["/"] = {"h0b", {"Photos"}};
    server->requests.clear();
    {
        auto d = open();
        ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload));
        QTreeWidgetItem* root = d->FolderTree()->topLevelItem(0);
        EXPECT_EQ(childNames(root), QStringList{"Photos"});
        // A 304 has no body, so this name can only have come from the cache.
        EXPECT_EQ(childNames(root->child(0)), QStringList{"2013"});
        EXPECT_EQ(GetCachedFolders(d->FolderCache(), QString()), QStringList{"Photos"});
        EXPECT_EQ(GetFolderHash(d->FolderCache(), "/Photos/2013"), "h3");
    }
    QList<QByteArray> targets;
    for (const HttpRequest& r : server->requests)
        if (r.path().startsWith("/1/metadata")) targets << r.target;
    // Parents are asked before their children, each with its stored hash. Docs does not appear,
    // since the root's new listing no longer names it.
    EXPECT_EQ(targets, (QList<QByteArray>{"/1/metadata/dropbox/?hash=h0", "/1/metadata/dropbox/Photos?hash=h1",
                                          "/1/metadata/dropbox/Photos/2013?hash=h3"}));

    // Nothing changed: every folder is answered 304 and the tree comes from the cache alone.
    service.listingStatus = 500;
    // With listingStatus at 500, a folder asked for without its current hash would fail the
    // sign-in, so reaching ReadyToUpload proves that all the hashes were stored.
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)) << d->ErrorText().toStdString();
    EXPECT_EQ(childNames(d->FolderTree()->topLevelItem(0)), QStringList{"Photos"});

    // Sign-out empties the cache and forgets the folder and the token.
    QTest::mouseClick(d->form()->btnSignOut, Qt::LeftButton);
    EXPECT_EQ(d->State(), DropboxPublisher::LoginNeeded);
    EXPECT_FALSE(settings->GetSettings()->contains("Dropbox/folderCache"));
    EXPECT_FALSE(keyring->values.contains("Dropbox/auth_token"));
    // Signing out removes what belongs to the user; the program's own entry has to stay, as the
    // next log-in needs it.
    EXPECT_TRUE(keyring->values.contains("Endpoints/Dropbox/client_secret"));
}

TEST(DropboxFolderCache, NodesAndLookups)
{
    QVariantMap cache;
    // Storing a hash for "/A/B" also makes the node "/A" on the way, without a hash. A null hash
    // therefore means either a folder that was never listed itself or one that is not in the
    // cache.
    SetFolderHash(cache, "/A/B", "h2");
    EXPECT_EQ(GetCachedFolders(cache, QString()), QStringList{"A"});
    EXPECT_EQ(GetCachedFolders(cache, "/A"), QStringList{"B"});
    EXPECT_TRUE(GetFolderHash(cache, "/A").isNull());
    EXPECT_TRUE(GetFolderHash(cache, "/X/Y").isNull());
    SetFolderHash(cache, "/A", "h1");
    // Setting the parent's hash leaves the nodes below it alone.
    EXPECT_EQ(GetFolderHash(cache, "/A/B"), "h2");
    SetFolderHash(cache, "/a", "x");
    SetFolderHash(cache, "/Z", "z");
    // Names are case-sensitive and sorted by character code, so "Z" comes before "a".
    EXPECT_EQ(GetCachedFolders(cache, QString()), (QStringList{"A", "Z", "a"}));
    // Listed anew: the kept subfolder keeps its node, the others go.
    SetFolderHash(cache, "/A/C", "hc");
    // "/A" holds B and C before the call. B is in the new list and keeps its hash, C is dropped,
    // and D is added.
    ReplaceCachedFolders(cache, "/A", "h1b", {"B", "D"});
    EXPECT_EQ(GetCachedFolders(cache, "/A"), (QStringList{"B", "D"}));
    EXPECT_EQ(GetFolderHash(cache, "/A/B"), "h2");
    EXPECT_EQ(GetFolderHash(cache, "/A"), "h1b");

    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"/"});
    // The full path is kept in the item's user data, while its text is only the last name.
    root->setData(0, Qt::UserRole, "/");
    auto* a = new QTreeWidgetItem(root, QStringList{"A"});
    a->setData(0, Qt::UserRole, "/A");
    auto* ab = new QTreeWidgetItem(a, QStringList{"B"});
    ab->setData(0, Qt::UserRole, "/A/B");
    auto* b = new QTreeWidgetItem(root, QStringList{QStringLiteral("Bé")});
    b->setData(0, Qt::UserRole, QStringLiteral("/Bé"));
    EXPECT_EQ(FindFolderItem(&tree, "/"), root);
    EXPECT_EQ(FindFolderItem(&tree, ""), root);
    EXPECT_EQ(FindFolderItem(&tree, "/A/B"), ab);
    EXPECT_EQ(FindFolderItem(&tree, QStringLiteral("/Bé")), b);
    // Paths come from the reader with their escapes decoded: a backslash-u in a path is a name's text.
    EXPECT_EQ(FindFolderItem(&tree, "/B\\u00e9"), nullptr);
    // A folder B does exist, but below "/A": the whole path has to match, not just the last name.
    EXPECT_EQ(FindFolderItem(&tree, "/C/B"), nullptr);
    EXPECT_EQ(FindItemByPath(root, QString("/")), root);
    EXPECT_EQ(FindItemByPath(root, QString("/A/B")), ab);
    EXPECT_EQ(FindItemByPath(root, QString("/none")), nullptr);
}

TEST_F(DropboxPublish, ATypedFolderIsCreatedOrUsedWhenItExists)
{
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload));
    // The stored folder is not there yet: it is the default, which the upload creates.
    EXPECT_EQ(d->FolderEdit()->text(), "/Nemro Software");
    // Typed without a leading slash, which the dialog has to add before it creates the folder.
    type(d->FolderEdit(), QStringLiteral("New ~Folder"));
    EXPECT_TRUE(d->FolderTree()->selectedItems().isEmpty());
    server->requests.clear();
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::Published)) << d->ErrorText().toStdString();
    // The blank is sent as %20 and not as a plus sign, and "~" stays as it is.
    EXPECT_EQ(server->requests.first().body, "root=dropbox&path=%2FNew%20~Folder");
    EXPECT_EQ(QString::fromUtf8(service.committedPath), QStringLiteral("/New ~Folder/Image.jpeg"));
    // Closes the first dialog before the second opens. Assigning open() alone would create the new
    // one while the old one still lives.
    d.reset();

    // Existing already: answered 403, and the image goes there all the same.
    service.uploaded.clear();
    service.shareUrl = "http://db.example.com/s/plain";
    d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload));
    // The trailing slash must not end up doubled in front of the file name.
    type(d->FolderEdit(), "/Docs/");
    QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::Published)) << d->ErrorText().toStdString();
    EXPECT_EQ(service.committedPath, "/Docs/Image.jpeg");
    // A link that is not https is not offered.
    EXPECT_TRUE(d->ShareLink().isEmpty());
    EXPECT_FALSE(d->form()->btnEdit->isVisible());
}

// One row of the failure table. With upload false the fault is set before the dialog opens; with
// upload true it is set once the folders are listed, so that sign-in still succeeds. The error is
// the exact text expected from ErrorText().
struct DropboxFault {
    const char* name;
    std::function<void(DropboxService&)> set;
    const char* error;
    bool upload;
};

TEST_F(DropboxPublish, EveryFailureEndsInLoginNeededWithItsText)
{
    // The order of the rows matters. The upload rows list the folders successfully and so fill the
    // cache in the shared settings; after that an unchanged root is answered 304 before
    // listingStatus or listingBody is looked at, so the listing rows have to come first.
    const std::vector<DropboxFault> faults = {
        {"redirect with another state", [](DropboxService& s) { s.returnedState = "forged"; }, "Invalid state", false},
        {"redirect refused by the user",
         [](DropboxService& s) {
             // The description is form-encoded, so its plus signs have to be shown as blanks:
             // "User said no".
             s.redirectToken = false;
             s.redirectExtra = "&error=access_denied&error_description=User+said+no";
         },
         "User said no", false},
        {"redirect without a token", [](DropboxService& s) { s.redirectToken = false; }, "Unknown error", false},
        {"account info 500", [](DropboxService& s) { s.accountStatus = 500; }, "Can't get account info", false},
        {"account info without a name", [](DropboxService& s) { s.accountBody = R"({"uid":7})"; },
         "Can't get account info", false},
        {"account info malformed", [](DropboxService& s) { s.accountBody = R"({"display_name":)"; },
         "Can't get account info", false},
        {"listing 403", [](DropboxService& s) { s.listingStatus = 403; }, "Error during folder tree construction", false},
        {"listing malformed", [](DropboxService& s) { s.listingBody = R"({"path":"/",)"; },
         "Error during folder tree construction", false},
        {"listing error", [](DropboxService& s) { s.listingBody = R"({"error":"quota"})"; },
         "GettingFolderTree Error: quota", false},
        {"listing past the time limit", [](DropboxService& s) { s.hangListing = true; },
         "Error during folder tree construction", false},
        {"chunk without an upload id", [](DropboxService& s) { s.chunkBody = R"({"offset":10})"; }, "Can't upload image",
         true},
        {"chunk malformed", [](DropboxService& s) { s.chunkBody = "{"; }, "Can't upload image", true},
        {"commit error", [](DropboxService& s) { s.commitBody = R"({"error":"disk full"})"; },
         "Uploading Error: disk full", true},
        {"commit without a path", [](DropboxService& s) { s.commitBody = R"({"size":"1"})"; }, "Can't upload image",
         true},
    };
    for (const DropboxFault& f : faults) {
        // A fresh service keeps the faults of earlier rows from adding up.
        service = DropboxService();
        if (!f.upload) f.set(service);
        // A token left by an earlier row would skip the log-in, and the redirect faults would
        // never be met.
        keyring->values.remove("Dropbox/auth_token");
        auto d = open();
        if (f.upload) {
            ASSERT_TRUE(waitState(d.get(), DropboxPublisher::ReadyToUpload)) << f.name;
            f.set(service);
            type(d->FolderEdit(), "/Docs");
            QTest::mouseClick(d->form()->btnUpload, Qt::LeftButton);
        }
        EXPECT_TRUE(waitState(d.get(), DropboxPublisher::LoginNeeded)) << f.name;
        EXPECT_EQ(d->ErrorText(), QString::fromLatin1(f.error)) << f.name;
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!\n") + d->ErrorText()) << f.name;
        EXPECT_TRUE(d->form()->btnLogin->isVisible()) << f.name;
        // Rows are picked by the start of their name, so a new redirect row has to be named
        // accordingly to get this check.
        if (QByteArray(f.name).startsWith("redirect")) {
            EXPECT_FALSE(keyring->values.contains("Dropbox/auth_token")) << f.name;
        }
    }
}

TEST_F(DropboxPublish, AStoredTokenRefusedByTheServiceOpensTheLogInAgain)
{
    // The service accepts this token, so the request passes the 401 check and the refusal arrives
    // as an error inside a 200 reply. The dialog then starts a new log-in without showing an
    // error.
    keyring->values["Dropbox/auth_token"] = "old";
    service.token = "old";
    service.accountBody = R"({"error":"expired"})";
    auto d = open();
    ASSERT_TRUE(waitState(d.get(), DropboxPublisher::Authorizing));
    EXPECT_TRUE(d->ErrorText().isEmpty());
}

TEST_F(DropboxPublish, BadCertificatesFailEveryRequest)
{
    const TestCertificates& c = Certificates();
    // The self-signed certificate comes with its own key, since a server's key has to match its
    // certificate.
    for (auto [name, cert, key] : {std::tuple{"expired", c.expired, c.key}, {"wrong host", c.wrongHost, c.key},
                                   {"self-signed", c.selfSigned, c.selfKey}}) {
        const QSslCertificate certificate = cert;
        const QSslKey k = key;
        useServer(certificate, k);
        // With a token stored, the first request is the one for the account, hence the error text
        // expected below.
        keyring->values["Dropbox/auth_token"] = "tok+1";
        auto d = open();
        EXPECT_TRUE(waitState(d.get(), DropboxPublisher::LoginNeeded)) << name;
        EXPECT_EQ(d->ErrorText(), "Can't get account info") << name;
        // The connection is refused during the TLS handshake, so no HTTP request, and with it no
        // token, reaches the server. The connection count shows that the dialog did try.
        EXPECT_TRUE(server->requests.isEmpty()) << name;
        EXPECT_GT(server->connections, 0) << name;
    }
}
