// Folder styles and zip styles of the user's "Styles" folder.
#include "style/LoadableStyle.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

#include <unzip.h>

#include "style/StyleApplication.h"

namespace Nemro::Style {

namespace {

// Returns bare names without the path, in no particular order; a missing folder gives an empty
// list.
QStringList subFolders(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Handlers in construction order; names are answered by the newest first.
QList<const ZipEngineHandler*>& handlers()
{
    // The list owns nothing: a handler adds itself at the end of its constructor and removes
    // itself in its destructor.
    static QList<const ZipEngineHandler*> list;
    return list;
}

// Passed to unzLocateFile, where 2 means that upper and lower case are not told apart.
constexpr int kCaseInsensitive = 2;
constexpr int kMaximumEntries = 100000;

// Closes the archive on every way out of a scope, including the throws in the ZipEngineHandler
// constructor. The file member is null when opening failed, so users test it first. Copying is
// barred because two copies would close the same handle.
struct UnzHandle {
    explicit UnzHandle(const QByteArray& path) : file(unzOpen(path.constData())) {}
    ~UnzHandle()
    {
        if (file)
            unzClose(file);
    }
    UnzHandle(const UnzHandle&) = delete;
    UnzHandle& operator=(const UnzHandle&) = delete;
    unzFile file;
};

// Reads the archive's current entry whole. Returns an empty string on success, else the reason.
QString readCurrentEntry(unzFile file, const QByteArray& password, QByteArray& out)
{
    unz_file_info info{};
    if (unzGetCurrentFileInfo(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return QStringLiteral("unreadable entry information");
    // Tested before the buffer is resized, so an entry that records a huge size costs no memory.
    if (qint64(info.uncompressed_size) > ZipEngineHandler::maximumEntrySize)
        return QStringLiteral("entry of %1 bytes is larger than the limit of %2 bytes")
            .arg(qint64(info.uncompressed_size))
            .arg(ZipEngineHandler::maximumEntrySize);
    const int opened = password.isEmpty() ? unzOpenCurrentFile(file)
                                          : unzOpenCurrentFilePassword(file, password.constData());
    if (opened != UNZ_OK)
        return QStringLiteral("entry cannot be opened");
    out.resize(int(info.uncompressed_size));
    qint64 done = 0;
    QString failure;
    // Reads in pieces of at most 1 MiB and goes on until the library reports the end. With a
    // recorded size of 10, the first call asks for 10 bytes; once they are in, room is 0 and the
    // next call reads into scratch. A result of 0 there ends the entry, anything above it means
    // the entry is too long.
    for (;;) {
        char scratch[4096];
        // One byte more than announced is asked for, so that a longer entry is caught.
        const qint64 room = qint64(out.size()) - done;
        char* target = room > 0 ? out.data() + done : scratch;
        const unsigned ask = unsigned(room > 0 ? std::min<qint64>(room, 1 << 20) : sizeof(scratch));
        const int n = unzReadCurrentFile(file, target, ask);
        if (n < 0) {
            failure = QStringLiteral("damaged or encrypted entry data");
            break;
        }
        if (n == 0)
            break;
        if (room <= 0) {
            failure = QStringLiteral("entry is longer than its recorded size");
            break;
        }
        done += n;
    }
    // Closed after a failed read as well, so the archive handle can be used again. Closing is also
    // where the library compares the checksum of an entry read to its end, hence the test of its
    // result below.
    const int closed = unzCloseCurrentFile(file);
    if (failure.isEmpty() && done != out.size())
        failure = QStringLiteral("entry is shorter than its recorded size");
    if (failure.isEmpty() && closed != UNZ_OK)
        failure = QStringLiteral("checksum mismatch");
    // No partial data reaches the caller once reading has begun; the earlier returns leave the
    // buffer as it was.
    if (!failure.isEmpty())
        out.clear();
    return failure;
}

}  // namespace

// ---- folder styles ----

QString LoadableStyle::ResourcePath()
{
    QString path = readAppSetting(QStringLiteral("ResourcePath"), QString()).toString();
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    // Callers append "/Styles", so one trailing separator is removed: "/opt/app/" becomes
    // "/opt/app".
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QStringList LoadableStyle::styleNames()
{
    return subFolders(ResourcePath() + QStringLiteral("/Styles"));
}

// The name must match a listed subfolder exactly, so a path such as "a/b" is refused. The property
// set here ends in a slash, ready for a file name to be appended, and is separate from the setting
// of the same name that ResourcePath() reads.
LoadableStyle::LoadableStyle(const QString& name)
{
    setObjectName(name);
    const QString folder = ResourcePath() + QStringLiteral("/Styles");
    if (!subFolders(folder).contains(name))
        throw std::runtime_error("Style entry not present!");
    setProperty("ResourcePath", folder + QLatin1Char('/') + name + QLatin1Char('/'));
}

// Turns the constructor's exception into null, so callers test the pointer instead of catching.
NemroStyle* LoadableStyle::create(const QString& name)
{
    try {
        return new LoadableStyle(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// ---- archive handler ----

ZipEngineHandler::ZipEngineHandler(const QString& archive)
{
    QByteArray path = archive.toLocal8Bit();
    // The argument may carry a password behind the first bar: "/s/a.zip|abc" gives the path
    // "/s/a.zip" and the password "abc". Further bars belong to the password, which ends at a zero
    // byte because the library takes it as a C string.
    const int bar = path.indexOf('|');
    if (bar >= 0) {
        m_password = path.mid(bar + 1);
        const int zero = m_password.indexOf('\0');
        if (zero >= 0)
            m_password.truncate(zero);
        path.truncate(bar);
    }
    m_path = path;
    UnzHandle zip(m_path);
    if (!zip.file)
        throw std::runtime_error("Not open zip file!");
    // This entry is required. Locating it also makes it the current entry, which the open calls
    // below act on.
    if (unzLocateFile(zip.file, "Standard.palette", kCaseInsensitive) != UNZ_OK)
        throw std::runtime_error("Not open zip file!");
    const int opened = m_password.isEmpty()
                           ? unzOpenCurrentFile(zip.file)
                           : unzOpenCurrentFilePassword(zip.file, m_password.constData());
    if (opened != UNZ_OK)
        throw std::runtime_error("Not open zip file!");
    char head[4];
    // A few bytes are enough to try the password. Only a negative result is an error; an empty
    // entry gives 0 and passes.
    const int n = unzReadCurrentFile(zip.file, head, sizeof(head));
    unzCloseCurrentFile(zip.file);
    if (n < 0)
        throw std::runtime_error("Wrong password!");

    // Every entry must be within the size limit and read back intact; a damaged archive is
    // refused as a whole rather than drawing half a style.
    int entries = 0;
    // Starts again from the first entry, since the search above moved the current position.
    for (int r = unzGoToFirstFile(zip.file); r == UNZ_OK; r = unzGoToNextFile(zip.file)) {
        char name[1024];
        unz_file_info info{};
        if (++entries > kMaximumEntries ||
            unzGetCurrentFileInfo(zip.file, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
                UNZ_OK) {
            qCritical("Style archive %s refused: too many or unreadable entries\n",
                     m_path.constData());
            throw std::runtime_error("Not open zip file!");
        }
        // Folder entries have no data to read. An empty ordinary file does not end in a slash and
        // is still checked.
        if (info.uncompressed_size == 0 && QByteArray(name).endsWith('/'))
            continue;
        // Used for the check alone and then discarded; ZipEngine::open() unpacks an entry again
        // when it is needed.
        QByteArray data;
        const QString failure = readCurrentEntry(zip.file, m_password, data);
        if (!failure.isEmpty()) {
            qCritical("Style archive %s refused: entry %s: %s\n", m_path.constData(), name,
                     qPrintable(failure));
            throw std::runtime_error("Not open zip file!");
        }
    }
    // Must stay the last step: the destructor does not run when a constructor throws, so
    // registering earlier would leave a dangling pointer in the list after a refusal.
    handlers().append(this);
}

ZipEngineHandler::~ZipEngineHandler()
{
    handlers().removeAll(this);
}

// Only names that begin with "$" are looked up in the archive. A missing entry makes the ZipEngine
// constructor throw, which becomes null here and lets createFromAny() go on to the next handler.
std::unique_ptr<ZipEngine> ZipEngineHandler::create(const QString& fileName) const
{
    if (fileName.isEmpty() || fileName.at(0) != QLatin1Char('$'))
        return nullptr;
    try {
        return std::make_unique<ZipEngine>(m_path, fileName, m_password);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<ZipEngine> ZipEngineHandler::createFromAny(const QString& fileName)
{
    const QList<const ZipEngineHandler*>& list = handlers();
    // With handlers A and then B registered, B is asked first, and A only when B has no such
    // entry.
    for (int i = list.size() - 1; i >= 0; --i)
        if (std::unique_ptr<ZipEngine> engine = list[i]->create(fileName))
            return engine;
    return nullptr;
}

// ---- archive entry ----

ZipEngine::ZipEngine(const QByteArray& archive, const QString& fileName,
                     const QByteArray& password)
    : m_archive(archive), m_password(password)
{
    // Drops the two characters of the "$/" prefix: "$/Images/a.png" becomes "Images/a.png". A bare
    // "$" leaves an empty entry, which locate() refuses.
    m_entry = fileName.toLocal8Bit().mid(2);
    if (!locate())
        throw std::runtime_error("File not found!");
}

ZipEngine::~ZipEngine() = default;

// Clears the old results first, so a failed search leaves size 0 and an invalid time. It reads
// only the entry's directory information and keeps no archive handle open afterwards.
bool ZipEngine::locate()
{
    m_exists = false;
    m_size = 0;
    m_time = QDateTime();
    if (m_entry.isEmpty())
        return false;
    UnzHandle zip(m_archive);
    if (!zip.file || unzLocateFile(zip.file, m_entry.constData(), kCaseInsensitive) != UNZ_OK)
        return false;
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip.file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    m_size = qint64(info.uncompressed_size);
    const tm_unz& d = info.tmu_date;
    // The library counts months from 0 and QDate from 1, so a stored 0 becomes January.
    m_time = QDateTime(QDate(int(d.tm_year), int(d.tm_mon) + 1, int(d.tm_mday)),
                       QTime(int(d.tm_hour), int(d.tm_min), int(d.tm_sec)), Qt::LocalTime);
    m_exists = true;
    return true;
}

// Unlike the constructor, this does not throw for a missing entry; the failure shows in the next
// open(). An open device is closed first so that data of the old entry is not served under the new
// name.
void ZipEngine::setFileName(const QString& fileName)
{
    if (isOpen())
        close();
    m_entry = fileName.toLocal8Bit().mid(2);
    locate();
}

bool ZipEngine::open(OpenMode mode)
{
    // Also refuses ReadWrite, which contains the WriteOnly bit.
    if (mode & QIODevice::WriteOnly) {
        setErrorString(QStringLiteral("File not open!"));
        return false;
    }
    if (!m_exists) {
        setErrorString(QStringLiteral("File not found!"));
        return false;
    }
    UnzHandle zip(m_archive);
    if (!zip.file || unzLocateFile(zip.file, m_entry.constData(), kCaseInsensitive) != UNZ_OK) {
        setErrorString(QStringLiteral("File not open!"));
        return false;
    }
    // The whole entry is unpacked into memory, so later reads and seeks do not touch the archive.
    // The base class is opened only after this succeeds, and a failure leaves the device closed.
    const QString failure = readCurrentEntry(zip.file, m_password, m_data);
    if (!failure.isEmpty()) {
        setErrorString(QStringLiteral("Read error!"));
        return false;
    }
    return QIODevice::open(mode);
}

void ZipEngine::close()
{
    // The base class announces the closing while the data is still present; the buffer is released
    // after that.
    QIODevice::close();
    m_data.clear();
}

qint64 ZipEngine::size() const
{
    // While closed this is the size recorded in the archive. Both values agree as long as the
    // archive file has not changed since locate(), because readCurrentEntry() refuses an entry of
    // another length.
    return isOpen() ? qint64(m_data.size()) : m_size;
}

bool ZipEngine::atEnd() const
{
    return !isOpen() || pos() >= qint64(m_data.size());
}

bool ZipEngine::seek(qint64 position)
{
    // The position just past the last byte is allowed: with 10 bytes, 10 is accepted and 11
    // refused.
    if (!isOpen() || position < 0 || position > qint64(m_data.size()))
        return false;
    return QIODevice::seek(position);
}

qint64 ZipEngine::readData(char* data, qint64 maximum)
{
    const qint64 position = pos();
    // Limits the request to what is left: 16 bytes asked for at position 8 of 10 gives 2.
    const qint64 n = std::min<qint64>(maximum, qint64(m_data.size()) - position);
    if (n <= 0)
        return 0;  // the end of the entry is not an error
    memcpy(data, m_data.constData() + position, size_t(n));
    return n;
}

qint64 ZipEngine::writeData(const char*, qint64)
{
    return -1;
}

// For the entry "Images/a.png" the full name is "$/Images/a.png", the base name "a.png" and the
// path "$/Images"; for "a.png" the path is "$/". The prefix lets a full name be passed back to
// setFileName().
QString ZipEngine::fileName(FileName kind) const
{
    const QString entry = QString::fromLatin1(m_entry);
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    switch (kind) {
    case DefaultName:
    case AbsoluteName:
        return QStringLiteral("$/") + entry;
    case BaseName:
        return slash > 0 ? entry.mid(slash + 1) : entry;
    case PathName:
    case AbsolutePathName:
        return slash > 0 ? QStringLiteral("$/") + entry.left(slash) : QStringLiteral("$/");
    }
    return entry;
}

// ---- zip styles ----

QStringList ZipStyle::styleNames()
{
    QDir dir(LoadableStyle::ResourcePath() + QStringLiteral("/Styles"));
    if (!dir.exists())
        return {};
    // The name filter ignores case, so "Dark.ZIP" is listed too and gives the style name "Dark".
    QStringList names = dir.entryList({QStringLiteral("*.zip")},
                                      QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (QString& name : names)
        if (name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            name.chop(4);
    return names;
}

ZipStyle::ZipStyle(const QString& name)
{
    setObjectName(name);
    if (!styleNames().contains(name))
        throw std::runtime_error("Style entry not present!");
    // The archive's own file name: its ".zip" may be written in any case.
    const QString folder = LoadableStyle::ResourcePath() + QStringLiteral("/Styles/");
    QString file = name + QStringLiteral(".zip");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.zip")},
                                                     QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& f : files)
        if (f.size() == name.size() + 4 && f.startsWith(name)) {
            file = f;
            break;
        }
    // Throws when the archive is refused. Otherwise the handler is registered for as long as this
    // style lives, which makes the "$/" resource path below resolve to the archive's entries.
    m_handler = std::make_unique<ZipEngineHandler>(folder + file);
    setProperty("ResourcePath", QStringLiteral("$/"));
}

ZipStyle::~ZipStyle() = default;

// A refused archive gives null like an unknown name; for a damaged entry the reason is found only
// in the critical message logged by the handler's constructor.
NemroStyle* ZipStyle::create(const QString& name)
{
    try {
        return new ZipStyle(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace Nemro::Style
