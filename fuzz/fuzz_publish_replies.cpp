// What publishing reads from outside: service replies as JSON and the cookie file. The bytes
// are parsed as a reply and, written to a scratch file, loaded as the cookie file. Bad input
// gives an empty item or an empty jar, never a crash, a hang or a huge allocation.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include <QNetworkCookie>

#include "publish/JsonItem.h"
#include "publish/PermaNetworkCookieJar.h"

namespace FuzzPublishRepliesLocal {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace FuzzPublishRepliesLocal

// Qt 5.15's JSON parser loses the array or object of a key that comes again in the same object
// ({"n":[1],"n":2} leaks the first array): a leak inside the toolkit, kept out of the leak check.
// The toolkit is built without frame pointers, so the allocation stacks are taken by the slow
// unwinder, which reaches the parser's frame the suppression names.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QJsonDocument::fromJson\n";
}
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&FuzzPublishRepliesLocal::quiet), true);
    (void)once;
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    Nemro::Publish::JsonItem item;
    if (item.Parse(bytes)) {
        (void)item.getMemberValue(QStringLiteral("name"));
        (void)item.getItem(0);
    }
    (void)Nemro::Publish::UnescapeUtf8(QString::fromLatin1(bytes));
    const QString path = dir.path() + QStringLiteral("/web.cookie");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    Nemro::Publish::PermaNetworkCookieJar jar;
    jar.SetFilePath(path);
    jar.LoadCookies();
    return 0;
}
