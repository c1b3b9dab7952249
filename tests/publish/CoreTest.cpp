// The publishing core: settings with the keyring, the cookie jar, the JSON adapter, OAuth 1.0a
// signing and the background encode.
#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QNetworkCookie>
#include <QSettings>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/FileSaveOptions.h"
#include "publish/JsonItem.h"
#include "publish/OAuth1.h"
#include "publish/PermaNetworkCookieJar.h"
#include "publish/PublisherSettings.h"
#include "publish/SaveThread.h"

using namespace Nemro::Publish;
namespace DS = Nemro::DataStorage;

namespace CoreTestLocal {

// The match is on raw bytes, hidden and system files included. A file that cannot be opened is
// skipped, so false means that no readable file under root holds the text in this exact encoding.
bool fileHolds(const QString& root, const QByteArray& text)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
    }
    return false;
}

// A keyring that refuses everything, as a session without one does.
struct NoKeyring : SecretStore {
    bool Write(const QString&, const QString&) override { return false; }
    // Two separate results: the return value says whether the keyring answered, found says whether
    // it held the key. Here both are false, so a caller cannot take the refusal for an empty
    // keyring.
    bool Read(const QString&, QString&, bool& found) override { found = false; return false; }
    bool Remove(const QString&) override { return false; }
};

QFile::Permissions ownerOnly() { return QFile::ReadOwner | QFile::WriteOwner; }

// Qt also reports User flags for the current user beside the Owner ones. The mask drops them,
// otherwise the comparison with ownerOnly() would fail on a file with the right mode.
QFile::Permissions permsOf(const QString& path)
{
    return QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

}  // namespace CoreTestLocal

using namespace CoreTestLocal;

TEST(PublishScrambler, RoundTripsAndCutsAtZero)
{
    for (const QString& t : {QString(), QStringLiteral("a"), QStringLiteral("token-123"), QStringLiteral("é 日本")}) {
        EXPECT_EQ(DecryptXOR(EncryptXOR(t)), t);
        const int n = t.toUtf8().size();
        // Base64 gives 4 characters for each started group of 3 bytes: 1 byte gives 4 * (3 / 3) =
        // 4, 9 bytes give 4 * (11 / 3) = 12, and none gives 0. The scrambling itself therefore
        // adds no bytes.
        EXPECT_EQ(EncryptXOR(t).size(), 4 * ((n + 2) / 3));
    }
    // A zero character ends the text on the way back, so "cd" is lost. A value with an embedded
    // zero does not survive the round trip.
    EXPECT_EQ(DecryptXOR(EncryptXOR(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))), QStringLiteral("ab"));
}

TEST(PublishSettings, WithoutKeyringSecretsStayInMemoryAndNeverInTheFile)
{
    QTemporaryDir dir;
    // The NEMRO directory does not exist yet; the settings object has to create it, or the file
    // checks below would find nothing.
    const QString path = dir.path() + "/NEMRO/Publish.conf";
    {
        PublisherSettings s(path, std::make_shared<NoKeyring>());
        // The keyring refuses this write, and KeyringAvailable() is asked only afterwards. The
        // value must still be readable from the same object.
        s.PutSettingValue("Twitter", "oauth_token", "secret-token-value");
        EXPECT_FALSE(s.KeyringAvailable());
        EXPECT_EQ(s.GetSettingValue("Twitter", "oauth_token", "x"), "secret-token-value");
        // Plain values go through GetSettings() and do reach the file. This entry makes sure there
        // is a file whose permissions can be read after Sync().
        s.GetSettings()->setValue("Twitter/characters_reserved", 23);
        s.Sync();
        EXPECT_EQ(permsOf(path), ownerOnly());
    }
    // Searched after the block, so that anything the destructor writes is covered too.
    EXPECT_FALSE(fileHolds(dir.path(), "secret-token-value"));
    // A second object shares no memory with the first. Getting the default back shows that the
    // token lived only in the first object, while the plain 23 came from the file.
    PublisherSettings again(path, nullptr);
    EXPECT_EQ(again.GetSettingValue("Twitter", "oauth_token", "none"), "none");
    EXPECT_EQ(again.GetSettings()->value("Twitter/characters_reserved").toInt(), 23);
}

// The publishers' settings and the cookie jar are INI files: a serialised value the toolkit's
// stream cannot read (a list said to hold 2^31 - 1 items) is dropped before the store reads the
// file, and the other entries are read.
TEST(PublishSettings, UnreadableStoredValuesAreDropped)
{
    QTemporaryDir dir;
    // The backslashes are doubled so that the file receives the escapes as text; they are turned
    // into bytes only when the INI file is read.
    const QByteArray hostile = "bad=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";
    // ASSERT_TRUE returns from the enclosing function, here the lambda and not the test, which is
    // why the lambda returns nothing.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString settingsPath = dir.path() + "/p.conf";
    // The line follows the [Twitter] header, so its key is Twitter/bad, the name looked up below.
    write(settingsPath, "[Twitter]\ncharacters_reserved=23\n" + hostile);
    {
        PublisherSettings s(settingsPath, nullptr);
        EXPECT_EQ(s.GetSettings()->value("Twitter/characters_reserved").toInt(), 23);
        EXPECT_FALSE(s.GetSettings()->contains("Twitter/bad"));
    }
    const QString jarPath = dir.path() + "/web.cookie";
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        // The stream puts a length before the cookie's text. Entries of this form, one after the
        // other, make up the jar's data value.
        out << QByteArray("a=b; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=.x.org; path=/");
        // The file is written when f is destroyed at the closing brace. The append below has to
        // come after that, or it would be overwritten.
        QSettings f(jarPath, QSettings::IniFormat);
        f.setValue("jar_ver", 1u);
        f.setValue("count", 1);
        f.setValue("data", data);
    }
    QFile jarFile(jarPath);
    ASSERT_TRUE(jarFile.open(QIODevice::Append));
    jarFile.write(hostile);
    // Closing flushes the appended line to disk; the jar opens the file by its path and would
    // otherwise not see it.
    jarFile.close();
    PermaNetworkCookieJar jar;
    jar.SetFilePath(jarPath);
    jar.LoadCookies();
    EXPECT_EQ(jar.cookies().size(), 1);
    jar.SaveCookies();
    // Saving right after loading must not lose the cookie that was read beside the dropped entry.
    EXPECT_EQ(QSettings(jarPath, QSettings::IniFormat).value("count").toInt(), 1);
}

TEST(PublishSettings, RemovingAGroupLeavesTheOthers)
{
    QTemporaryDir dir;
    PublisherSettings s(dir.path() + "/p.conf", nullptr);
    s.PutSettingValue("Tumblr", "auth_token", "t1");
    s.PutSettingValue("Flickr", "auth_token", "f1");
    s.GetSettings()->setValue("Tumblr/last_blog_plain", 1);
    // An empty key stands for the whole group: the secret auth_token and the plain last_blog_plain
    // both go, and Flickr's key of the same name stays.
    s.RemoveSettingValue("Tumblr", QString());
    EXPECT_EQ(s.GetSettingValue("Tumblr", "auth_token", "d"), "d");
    EXPECT_FALSE(s.GetSettings()->contains("Tumblr/last_blog_plain"));
    EXPECT_EQ(s.GetSettingValue("Flickr", "auth_token", "d"), "f1");
    s.PutSettingValue("Flickr", "empty", QString());
    // A stored empty value differs from a missing one: the result is empty and not the default
    // "d".
    EXPECT_EQ(s.GetSettingValue("Flickr", "empty", "d"), QString());
}

// Tests on this fixture talk to a real keyring. A skip in SetUp() keeps the test body from
// running, so an ordinary run never touches the user's own keyring.
class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QUORVANE_KEYRING_TEST"))
            GTEST_SKIP() << "runs inside its own session bus and keyring (ctest publish_keyring)";
    }
};

TEST_F(KeyringTest, SecretsGoToTheKeyringAndSignOutDeletesThem)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/NEMRO/Publish.conf";
    {
        PublisherSettings s(path, std::make_shared<KeychainSecretStore>("Quorvane Publish Test"));
        s.PutSettingValue("Dropbox", "access_token", "keyring-secret-1");
        // Asked after the write, and fatal: without a working keyring the value would stay in
        // memory and the checks below would say nothing about the keyring.
        ASSERT_TRUE(s.KeyringAvailable());
    }
    {
        // A new object for each step, so the value can only come from the keyring and not from the
        // memory of the object that stored it.
        PublisherSettings s(path, std::make_shared<KeychainSecretStore>("Quorvane Publish Test"));
        EXPECT_EQ(s.GetSettingValue("Dropbox", "access_token", "d"), "keyring-secret-1");
        s.RemoveSettingValue("Dropbox", QString());
    }
    PublisherSettings s(path, std::make_shared<KeychainSecretStore>("Quorvane Publish Test"));
    EXPECT_EQ(s.GetSettingValue("Dropbox", "access_token", "gone"), "gone");
    const QString home = qEnvironmentVariable("QUORVANE_TEST_HOME");
    EXPECT_FALSE(fileHolds(dir.path(), "keyring-secret-1"));
    // The home directory is searched only when the variable names one; otherwise the settings
    // directory alone is checked.
    if (!home.isEmpty()) EXPECT_FALSE(fileHolds(home, "keyring-secret-1"));
}

TEST_F(KeyringTest, ScrambledValuesMoveToTheKeyringAndLeaveTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Publish.conf";
    {
        QSettings old(path, QSettings::IniFormat);
        // Puts a scrambled value straight into the file, without PublisherSettings. The block's
        // end writes it out before the next object opens the same path.
        old.setValue("Flickr/auth_token", EncryptXOR("legacy-token-42"));
    }
    {
        PublisherSettings s(path, std::make_shared<KeychainSecretStore>("Quorvane Publish Test"));
        EXPECT_EQ(s.GetSettingValue("Flickr", "auth_token", "d"), "legacy-token-42");
    }
    // Read with plain QSettings, because PublisherSettings would answer from the keyring and hide
    // an entry left in the file.
    QSettings after(path, QSettings::IniFormat);
    EXPECT_FALSE(after.contains("Flickr/auth_token"));
    // The file no longer has the entry, so this second read shows that the value was really stored
    // in the keyring and not just unscrambled on the way out.
    PublisherSettings s(path, std::make_shared<KeychainSecretStore>("Quorvane Publish Test"));
    EXPECT_EQ(s.GetSettingValue("Flickr", "auth_token", "d"), "legacy-token-42");
    // The tests share one service name in the keyring, so the entry is removed to keep it out of
    // later runs.
    s.RemoveSettingValue("Flickr", QString());
}

// A keyring that takes the call and never answers (ctest publish_silent_keyring): the read gives
// up after its wait and reports no keyring; the keyring library's late answer (its own call time
// limit) then reaches a job that is still alive. A job destroyed at the end of the wait made that
// answer crash the program.
TEST(SilentKeyring, TheWaitEndsAndTheLateAnswerFindsItsJob)
{
    if (qEnvironmentVariableIsEmpty("QUORVANE_SILENT_KEYRING_TEST"))
        GTEST_SKIP() << "runs inside its own session bus with a keyring that never answers (ctest publish_silent_keyring)";
    KeychainSecretStore store("Quorvane Publish Test");
    QString value;
    // Starts as true, so the check below proves that Read() clears it even when it gives up.
    bool found = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(store.Read("Dropbox/access_token", value, found));
    EXPECT_FALSE(found);
    // The bound lies below the library's 25 s limit, so passing it shows that Read() ended by its
    // own wait and not by the library's error.
    EXPECT_LT(clock.elapsed(), 20000);
    // The library's own limit on the held call (25 s) passes while events run.
    QTest::qWait(32000);
    // Checked once more after the late answer is due: it must not write into the caller's string.
    EXPECT_TRUE(value.isEmpty());
}

TEST(PublishCookieJar, KeepsOnlyPersistentCookiesOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data/web.cookie";
    {
        PermaNetworkCookieJar jar;
        jar.SetFilePath(path);
        // No expiry date makes this a session cookie: it stays in the jar's memory but is not
        // written to the file.
        QNetworkCookie session("s", "1");
        session.setDomain(".example.com");
        QNetworkCookie lasting("p", "2");
        lasting.setDomain(".example.com");
        lasting.setExpirationDate(QDateTime::currentDateTime().addDays(3));
        QNetworkCookie expired("e", "3");
        expired.setDomain("other.org");
        expired.setExpirationDate(QDateTime::currentDateTime().addDays(-1));
        jar.replaceCookies({session, lasting, expired});
        jar.SaveCookies();
        EXPECT_EQ(jar.cookies().size(), 2);  // the expired one went, the session one stays
    }
    EXPECT_EQ(permsOf(path), ownerOnly());
    PermaNetworkCookieJar jar;
    jar.SetFilePath(path);
    jar.LoadCookies();
    // Fatal on a mismatch, because the next line indexes the list. Of the three cookies only the
    // one with a future expiry date comes back from disk.
    ASSERT_EQ(jar.cookies().size(), 1);
    EXPECT_EQ(jar.cookies()[0].name(), "p");
}

TEST(PublishCookieJar, EphemeralJarWritesNothing)
{
    QTemporaryDir dir;
    PermaNetworkCookieJar jar;
    QNetworkCookie c("p", "2");
    // With a future expiry date the cookie is one that would be saved, so the missing
    // SetFilePath() call is what keeps the jar from writing.
    c.setExpirationDate(QDateTime::currentDateTime().addDays(3));
    jar.replaceCookies({c});
    jar.SaveCookies();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PublishCookieJar, DomainPurgeIsACaseSensitiveSubstringMatch)
{
    PermaNetworkCookieJar jar;
    QList<QNetworkCookie> list;
    // The first four contain "dropbox.com", even the one with text on both sides of it. The
    // upper-case name and x.org do not, so two of six remain, in their old order.
    for (const char* d : {"dropbox.com", ".dropbox.com", "www.dropbox.com", "notdropbox.com.evil", "DROPBOX.com", "x.org"}) {
        QNetworkCookie c("n", "v");
        c.setDomain(d);
        list.append(c);
    }
    jar.replaceCookies(list);
    jar.purgeCookiesForDomain("dropbox.com");
    ASSERT_EQ(jar.cookies().size(), 2);
    EXPECT_EQ(jar.cookies()[0].domain(), "DROPBOX.com");
    // Every string contains the empty string, so purging for an empty domain clears the whole jar.
    // Callers must not pass one by accident.
    jar.purgeCookiesForDomain(QString());
    EXPECT_TRUE(jar.cookies().isEmpty());
}

TEST(PublishCookieJar, ForeignVersionAndShortDataAreSafe)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/web.cookie";
    {
        QSettings f(path, QSettings::IniFormat);
        // The other tests here write version 1. A file with another version is not read at all,
        // and the jar stays empty.
        f.setValue("jar_ver", 2u);
        f.setValue("count", 1);
    }
    PermaNetworkCookieJar jar;
    jar.SetFilePath(path);
    jar.LoadCookies();
    EXPECT_TRUE(jar.cookies().isEmpty());
    {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << QByteArray("a=b; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=.x.org; path=/");
        QSettings f(path, QSettings::IniFormat);
        f.setValue("jar_ver", 1u);
        // The count claims a thousand million cookies while the data holds one. Loading has to
        // stop where the data ends and must not reserve space or loop by the count.
        f.setValue("count", 1000000000);
        f.setValue("data", data + QByteArray("\xff\xff\xff\xff", 4));
    }
    // The same jar loads again from the path set earlier: a refused file does not stop a later
    // load from working.
    jar.LoadCookies();
    EXPECT_EQ(jar.cookies().size(), 1);
}

TEST(PublishJson, ReadsWhatTheRealParserReads)
{
    JsonItem item;
    ASSERT_TRUE(item.Parse(QStringLiteral("{\n  \"name\": \"a\\\\\",\n  \"list\": [1, \"two\", [3]],\n"
                                          "  \"ok\": true, \"n\": -1.5e3, \"id\": 1234567890123, \"z\": null}")));
    EXPECT_EQ(item.GetType(), JsonItem::Object);
    EXPECT_EQ(item.getMemberValue("name"), QStringLiteral("a\\"));  // escaped backslash before the quote
    const JsonItem* list = item.getMember("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemsNumber(), 3);
    EXPECT_EQ(list->getItem(0)->GetType(), JsonItem::Literal);
    EXPECT_EQ(list->getItem(1)->getValue(), "two");
    EXPECT_EQ(list->getItem(2)->getItemsNumber(), 1);
    // An index outside 0..2 gives a null pointer, and so does asking an array for a named member.
    // Callers have to test the result before using it.
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getMember("x"), nullptr);
    EXPECT_EQ(item.getMemberValue("ok"), "true");
    // Literals as written: no number goes through a double.
    EXPECT_EQ(item.getMemberValue("n"), "-1.5e3");
    EXPECT_EQ(item.getMemberValue("id"), "1234567890123");
    EXPECT_EQ(item.getMemberValue("z"), "null");
    // Parse() on a used item replaces the earlier content, so one object can serve several
    // replies.
    ASSERT_TRUE(item.Parse(QStringLiteral("{\"u\":\"caf\\u00e9 \\/ \\\"q\\\"\"}")));
    EXPECT_EQ(item.getMemberValue("u"), QStringLiteral("café / \"q\""));
    // Ids past 2^53, and escapes decoded once: a backslash-u written as text stays text.
    ASSERT_TRUE(item.Parse(QByteArray(R"({"a":9007199254740993,"b":[123456789012345678901234567890,-0.0,1E300],)"
                                      R"("c":"\\u0041","d":"\ud834\udd1e\t","a":18014398509481985})")));
    // 18014398509481985 is 2^54 + 1, which a double cannot hold: it would come back ending in 4.
    EXPECT_EQ(item.getMemberValue("a"), "18014398509481985");  // the later of two members of one name
    EXPECT_EQ(item.getMember("b")->getItem(0)->getValue(), "123456789012345678901234567890");
    EXPECT_EQ(item.getMember("b")->getItem(1)->getValue(), "-0.0");
    EXPECT_EQ(item.getMember("b")->getItem(2)->getValue(), "1E300");
    EXPECT_EQ(item.getMemberValue("c"), QStringLiteral("\\u0041"));
    EXPECT_EQ(item.getMemberValue("d"), QString::fromUcs4(U"\U0001D11E\t"));
}

TEST(PublishJson, RejectsBrokenAndTooDeepInput)
{
    JsonItem item;
    for (const char* bad : {"", "   ", "{\"a\" 1}", "{\"a\":", "{\"a\":1", "[1,2", "nonsense", "{\"a\":\"open}"}) {
        EXPECT_FALSE(item.Parse(QByteArray(bad))) << bad;
        // The item is reused across the inputs, so a failed parse must leave it as None, with no
        // part of the broken text kept.
        EXPECT_EQ(item.GetType(), JsonItem::None);
    }
    // The brackets balance, so the text is well-formed JSON and only a depth limit can refuse it.
    // A parser that recursed without one would need a stack frame for each of the 100000 levels.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(item.Parse(deep));
}

TEST(PublishJson, UnescapeUtf8)
{
    EXPECT_EQ(UnescapeUtf8("caf\\u00e9"), QStringLiteral("café"));
    // Only a lower-case u with four hex digits is an escape. Anything else, such as \U or three
    // digits, stays as written.
    EXPECT_EQ(UnescapeUtf8("\\U00e9"), QStringLiteral("\\U00e9"));
    EXPECT_EQ(UnescapeUtf8("\\u00e"), QStringLiteral("\\u00e"));
    EXPECT_EQ(UnescapeUtf8("\\u005cu0041"), QStringLiteral("\\u0041"));
    // A character outside the basic plane takes two UTF-16 units, hence the size of 2.
    EXPECT_EQ(UnescapeUtf8("\\ud83d\\ude00").size(), 2);
}

TEST(PublishOAuth, HmacSha1MatchesRfc2202)
{
    // hmacSha1() returns Base64, as OAuth wants it, so it is decoded and turned into hex to
    // compare with the RFC's digests.
    EXPECT_EQ(QByteArray::fromBase64(hmacSha1(QByteArray(20, '\x0b'), "Hi There")).toHex(),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(QByteArray::fromBase64(hmacSha1("Jefe", "what do ya want for nothing?")).toHex(),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // The 80-byte key is longer than SHA-1's 64-byte block, so it is hashed before use; the two
    // shorter keys above do not take that path.
    EXPECT_EQ(QByteArray::fromBase64(hmacSha1(QByteArray(80, '\xaa'),
                                              "Test Using Larger Than Block-Size Key - Hash Key First")).toHex(),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

TEST(PublishOAuth, SignaturesMatchPublishedExamples)
{
    // RFC 5849 section 1.2: the token request and the protected resource request.
    OAuthParams token{{"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "hh8y41x9cueuliin"},
                      {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131201"},
                      {"oauth_nonce", "walatlh"}, {"oauth_verifier", "hfdp7dh39dks9884"}};
    // The consumer secret comes before the token secret. The parameters are listed out of order on
    // purpose or not at no cost: signing sorts them.
    EXPECT_EQ(OAuth1Signature(token, "https://photos.example.net/token", "POST", "kd94hf93k423kf44", "hdhd0244k9j7ao03"),
              "gKgrFCywp7rO0OXSjdot/IHF7IU=");
    OAuthParams photos{{"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "nnpp935s01sl7vtp"},
                       {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131202"},
                       {"oauth_nonce", "chapoH"}, {"file", "vacation.jpg"}, {"size", "original"}};
    EXPECT_EQ(OAuth1Signature(photos, "http://photos.example.net/photos", "GET", "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"),
              "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
    // The service's own documented example of a status update.
    OAuthParams status{{"status", PercentEncode("Hello Ladies + Gentlemen, a signed OAuth request!")},
                       {"include_entities", "true"}};
    OAuth1Credentials twitter{"xvz1evFS4wEEPTGEFPHBog", "kAzPIfP79Ty20p7aeg5IA8N2EOpkZ0VliBBeS8T7aCc", QString()};
    // Nonce and timestamp are passed in to make the signature repeatable. The flags leave out the
    // callback and include the token; the status value was percent-encoded by the caller
    // beforehand.
    const QByteArray header = OAuth1Header(status, "https://api.twitter.com/1.1/statuses/update.json", "POST", twitter,
                                           false, true, "370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb",
                                           "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE",
                                           "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg", "1318622958");
    // In the header the Base64 signature is percent-encoded itself: %2B is its plus sign and %3D
    // the closing equals sign.
    EXPECT_TRUE(header.contains("oauth_signature=\"hCtSmYh%2BiHYCEqBWrE7C7hYmtUk%3D\"")) << header.constData();
    // The status is part of what is signed but is not sent in the header, which carries only the
    // oauth_ parameters.
    EXPECT_FALSE(header.contains("status="));
    // OAuth1Header() changes the caller's list: the signature is appended as its last entry.
    EXPECT_EQ(status.last().first, "oauth_signature");
}

TEST(PublishOAuth, SecretsAreEncodedInTheSigningKey)
{
    OAuthParams p{{"a", "1"}};
    const QString sig = OAuth1Signature(p, "https://h/x", "GET", "c&s=1", "t s");
    const QByteArray base = "GET&" + PercentEncode("https://h/x") + "&" + PercentEncode("a=1");
    // The two secrets are joined by "&", so each is encoded first: "c&s=1" becomes c%26s%3D1. Left
    // raw, its own "&" would look like the separator.
    EXPECT_EQ(sig, QString::fromLatin1(hmacSha1("c%26s%3D1&t%20s", base)));
}

TEST(PublishOAuth, HeaderOrder)
{
    OAuthParams p{{"oauth_verifier", "v"}, {"type", "photo"}};
    OAuth1Credentials c{"key", "secret", "http://127.0.0.1/sign-in-with-tumblr/"};
    const QByteArray h = OAuth1Header(p, "https://h/x", "POST", c, true, true, "tok", "ts");
    QStringList names;
    // mid(6) cuts off the scheme word "OAuth" and its space; the name is what stands before the
    // first "=" of each part.
    for (const QByteArray& part : h.mid(6).split(',')) names << QString::fromLatin1(part.trimmed().split('=').front());
    // The names are in alphabetical order except for the signature, which can only be computed
    // from the others and comes last. "type" is absent because it is no oauth_ parameter.
    EXPECT_EQ(names, (QStringList{"oauth_callback", "oauth_consumer_key", "oauth_nonce", "oauth_signature_method",
                                  "oauth_timestamp", "oauth_token", "oauth_verifier", "oauth_version",
                                  "oauth_signature"}));
    OAuthParams q;
    const QByteArray h2 = OAuth1Header(q, "https://h/x", "POST", c, false, false, QString(), QString());
    // Without callback, token and verifier, six of the nine names above remain.
    EXPECT_EQ(h2.count("oauth_"), 6);
}

TEST(PublishImage, SizesAndLevels)
{
    int k = -1;
    // The width limits: 4000 to 1024 is a factor of 0.256, and 3000 * 0.256 = 768. Level 1 is 2000
    // wide and still large enough; level 2, at 1000, would have to be enlarged.
    EXPECT_EQ(ReducedSize({4000, 3000}, {1024, 2048}, &k), QSize(1024, 768));
    EXPECT_EQ(k, 1);
    EXPECT_EQ(ReducedSize({5000, 5000}, {1024, 2048}, &k), QSize(1024, 1024));
    EXPECT_EQ(k, 2);
    // Here the height limits: 1000 * 2048 / 3000 = 682.67, cut down to 682. Level 1 would be only
    // 1500 high, so the full image is used.
    EXPECT_EQ(ReducedSize({1000, 3000}, {1024, 2048}, &k), QSize(682, 2048));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(ReducedSize({1000, 2000}, {1024, 2048}, &k), QSize(1000, 2000));
    // A limit of zero on either side means no reduction rather than an empty image.
    EXPECT_EQ(ReducedSize({5000, 5000}, {0, 100}, &k), QSize(5000, 5000));
    // Level 3 of this image is 500 x 375 and level 2 is 1000 x 750. An image smaller than the
    // preview stays at level 0.
    EXPECT_EQ(PreviewLevel({4000, 3000}, 200), 3);
    EXPECT_EQ(PreviewLevel({4000, 3000}, 300), 2);
    EXPECT_EQ(PreviewLevel({100, 50}, 200), 0);
}

// The reduced upload is the bicubic reduction of the chosen level with float results not limited
// (a hard edge overshoots on both sides), and it keeps the document's colour profile as the
// full-size upload does: its pixels are in that space.
TEST(PublishImage, ReducedUploadOvershootsAndKeepsTheProfile)
{
    DS::PixelPlane plane(DS::ChannelSet{DS::Red, DS::Green, DS::Blue}, DS::TypeFloat, DS::SizeT<int>(200, 100));
    const float one[3] = {1.0f, 1.0f, 1.0f};
    const DS::PixelFormat rgb({DS::Red, DS::Green, DS::Blue}, DS::TypeFloat);
    // Fills the right half with white, which leaves a hard vertical edge at x = 100 for the
    // reduction to overshoot.
    DS::fill(plane, Nemro::IRect(100, 0, 200, 100), one, rgb);
    const DS::ProfilePtr profile = Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(profile);
    // Set before the pyramid is built from the plane, so that the pyramid carries the profile.
    plane.setProfile(profile);
    const DS::DataPyramid pyramid(plane);

    const DS::PixelPlane full = UploadPlane(pyramid, QSize(400, 400));
    EXPECT_EQ(full.size(), DS::SizeT<int>(200, 100));
    EXPECT_EQ(full.profile().get(), profile.get());

    const DS::PixelPlane reduced = UploadPlane(pyramid, QSize(150, 150));
    ASSERT_EQ(reduced.size(), DS::SizeT<int>(150, 75));
    EXPECT_EQ(reduced.profile().get(), profile.get());
    std::vector<float> row(150);
    // Reads one row, y = 40, across the edge. The last argument is the row length in bytes, not in
    // samples.
    DS::getData(*reduced.channelReadOnly(DS::Green), Nemro::IRect(0, 40, 150, 41), row.data(), 150 * sizeof(float));
    EXPECT_LT(*std::min_element(row.begin(), row.end()), 0.0f);
    EXPECT_GT(*std::max_element(row.begin(), row.end()), 1.0f);
    // The ends of the row lie far from the edge, so they keep their exact values: the overshoot is
    // local and not a shift of the whole image.
    EXPECT_NEAR(row.front(), 0.0f, 1e-5f);
    EXPECT_NEAR(row.back(), 1.0f, 1e-5f);
}

TEST(PublishImage, FormatAndName)
{
    QImage opaque(65, 63, QImage::Format_ARGB32);
    opaque.fill(QColor(10, 20, 30, 255));
    DS::PixelPlane plane;
    ASSERT_TRUE(DS::QImage2DataStorage(plane, opaque, false, false));
    EXPECT_EQ(ChooseImageFormat(DS::DataPyramid(plane)), "jpeg");
    // A single pixel in the last corner, one step below opaque, is enough to choose PNG. The check
    // has to look at each pixel, up to the edges of an odd-sized image.
    opaque.setPixelColor(64, 62, QColor(10, 20, 30, 254));
    ASSERT_TRUE(DS::QImage2DataStorage(plane, opaque, false, false));
    EXPECT_EQ(ChooseImageFormat(DS::DataPyramid(plane)), "png");

    using Nemro::Document::MetaData;
    Nemro::Document::shared_ptr<MetaData> md(new MetaData);
    EXPECT_EQ(ImageBaseName(md), QString());
    // A name with one dot gives the part before it, without the directories. With no dot, or with
    // two, the result is empty.
    for (auto [value, name] : {std::pair{"/home/u/pics/beach.tif", "beach"}, {"beach", ""}, {"beach.final.tif", ""}}) {
        md->rwGetSection("/EXIF")->SetValue("OriginalFilename", QString::fromUtf8(value));
        EXPECT_EQ(ImageBaseName(md), QString::fromUtf8(name)) << value;
    }
}

// Gives each test its own options store in a temporary directory, so the encoder never reads or
// changes the real user's settings.
class PublishEncode : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<QSettings>(dir.path() + "/app.conf", QSettings::IniFormat);
        Nemro::Document::FileFormat::SetFileOptionsStore(store.get());
    }
    // FileFormat keeps a bare pointer to the store, so it is cleared before the fixture destroys
    // the store.
    void TearDown() override { Nemro::Document::FileFormat::SetFileOptionsStore(nullptr); }

    QByteArray encode(const DS::PixelPlane& plane, bool stop = false, bool* ok = nullptr)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            SaveThread t(&buffer, "jpeg", plane, {});
            // The stop is set before start(), so the thread finds it from the beginning and the
            // result does not depend on timing.
            if (stop) t.progress.setStop(true);
            t.start();
            // Succeeded() and the buffer are read only after the thread has ended; before that it
            // may still be writing to them.
            t.wait();
            if (ok) *ok = t.Succeeded();
        }
        return bytes;
    }

    // Declared before store and so destroyed after it: the store can still write its file into the
    // directory when it goes.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
};

TEST_F(PublishEncode, JpegDecodesToTheCompositeAndLeavesTheUsersQuality)
{
    QImage image(65, 64, QImage::Format_RGB32);
    // The factors keep the colours in range, at most 64 * 3 = 192 and 63 * 4 = 252, so the
    // gradient has no wrap that would cost JPEG accuracy.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, 128));
    DS::PixelPlane plane;
    ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
    store->setValue("FileOptions/Jpeg/Quality", 90);
    const QByteArray at90 = encode(plane);
    store->setValue("FileOptions/Jpeg/Quality", 75);
    bool ok = false;
    const QByteArray published = encode(plane, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(store->value("FileOptions/Jpeg/Quality").toInt(), 75);
    // The user's quality was 90 for one encode and 75 for the other, yet the bytes are equal: the
    // published file does not depend on that setting. The line above shows that the setting is
    // left alone as well.
    EXPECT_EQ(published, at90);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(published, "JPEG"));
    ASSERT_EQ(decoded.size(), image.size());
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = decoded.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // JPEG is lossy, so the largest error of a single channel is bounded instead of asking for
    // equal pixels.
    EXPECT_LE(worst, 12);
}

// Float samples beyond 0..1 (the overshoot of a bicubic reduction) reach the file saturated.
TEST_F(PublishEncode, FloatSamplesBeyondTheirRangeEncodeSaturated)
{
    DS::PixelPlane plane(DS::ChannelSet{DS::Red, DS::Green, DS::Blue}, DS::TypeFloat, DS::SizeT<int>(64, 64));
    // Without limiting, 1.25 * 255 = 318 would wrap in a byte to 62, dark instead of white, and
    // the negative value could turn bright.
    const float over[3] = {1.25f, 1.25f, 1.25f}, under[3] = {-0.25f, -0.25f, -0.25f};
    const DS::PixelFormat rgb({DS::Red, DS::Green, DS::Blue}, DS::TypeFloat);
    DS::fill(plane, Nemro::IRect(0, 0, 32, 64), over, rgb);
    DS::fill(plane, Nemro::IRect(32, 0, 64, 64), under, rgb);
    bool ok = false;
    const QByteArray bytes = encode(plane, false, &ok);
    ASSERT_TRUE(ok);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(bytes, "JPEG"));
    ASSERT_EQ(decoded.size(), QSize(64, 64));
    for (int y = 0; y < 64; y += 9) {
        // Columns 8 and 56 are each 24 pixels away from the border at x = 32, out of reach of the
        // JPEG artefacts around it.
        EXPECT_GE(qGray(decoded.pixel(8, y)), 245) << y;
        EXPECT_LE(qGray(decoded.pixel(56, y)), 10) << y;
    }
}

TEST_F(PublishEncode, AStoppedEncodeIsNotASuccess)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    DS::PixelPlane plane;
    ASSERT_TRUE(DS::QImage2DataStorage(plane, image, false, false));
    // Starts as true, so the final check proves that encode() really reported the failure.
    bool ok = true;
    encode(plane, true, &ok);
    EXPECT_FALSE(ok);
}
