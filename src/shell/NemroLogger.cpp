/*
 * Turns toolkit messages into prefixed lines and copies them to the system log, the log file and
 * standard error. The two message entry points both end in output(), which picks the prefix,
 * decides whether the line is kept and writes it. A failed allocation tries that same path first
 * and falls back to a fixed stack buffer. File name, header flag and identity are shared under one
 * recursive mutex, while the system log writer is a separate atomic pointer that can be read
 * without it.
 */
#include "shell/NemroLogger.h"

#include "RPC/RpcLog.h"
#include "datastorage/foundation/Allocation.h"
#include "settings/AppVars.h"

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace {

// Calls may come from any thread; one lock keeps each line and the header in one piece.
std::recursive_mutex& loggerMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Callers hold loggerMutex(). The two identity defaults are read when state() first runs; after
// that only setIdentity changes them.
struct LoggerState {
    QByteArray fileName; // local 8-bit bytes as given
    bool haveFileName = false;
    bool headerWritten = false;
    QString applicationName = Nemro::AppVars::applicationName();
    QString buildRevision = Nemro::AppVars::applicationBuildRev();
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

// Atomic so that the out-of-memory report can call it even when the mutex is taken. It is never
// null, because setSystemLogWriter puts MyNSLog0 in place of null.
std::atomic<NemroLogger::SystemLogWriter> g_systemLog{&MyNSLog0};

constexpr std::uint32_t CriticalSwitch = 2;

// write() may take only part of the bytes: if 60 of 100 go out, the loop continues at offset 60
// with 40 left. An interrupted call is repeated; another error drops the rest silently, since the
// logger has nowhere to report it.
void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        left -= n;
    }
}

bool startsWithConnectFailure(const QString& message)
{
    // The toolkit reports a failed signal and slot connection as a warning that starts with
    // "QObject::connect" (older versions: "Object::connect").
    return message.startsWith(QLatin1String("Object::connect")) ||
           message.startsWith(QLatin1String("QObject::connect"));
}

// Set while this thread formats a line: an allocation that fails meanwhile must not come back
// into the formatting.
thread_local bool t_inOutput = false;

// The out-of-memory text as a critical message. The ordinary path formats it like every other
// line; when that cannot allocate either (or the failure came from inside the logger) the
// prefixed text goes out as it is, through calls that do not allocate.
void reportOutOfMemoryToLog(const char* text, std::size_t length)
{
    // With the flag set, the failure came from output() on this very thread, and calling it again
    // would recurse.
    if (!t_inOutput) {
        try {
            NemroLogger::nemroMessageOutput(QtCriticalMsg, text);
            return;
        } catch (...) {
        }
    }
    // The ordinary path tests this switch itself, so the fallback has to repeat the test.
    if (!(Nemro::Thunk::appSym.switches & CriticalSwitch))
        return;
    char line[128] = " C: ";
    // Text starts behind the four prefix characters. The loop stops at n = 127 to leave room for
    // the final zero, so at most 123 characters are copied.
    std::size_t n = 4;
    for (std::size_t i = 0; i < length && n + 1 < sizeof line; ++i)
        line[n++] = text[i];
    line[n] = 0;
    // Does not wait for another thread. Without the lock the file name may be changing, so the
    // file is skipped, but the system log and standard error still get the text.
    std::unique_lock<std::recursive_mutex> lock(loggerMutex(), std::try_to_lock);
    g_systemLog.load()(line);
    int fd = -1;
    if (lock.owns_lock() && state().haveFileName && !state().fileName.isEmpty())
        fd = ::open(state().fileName.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    for (int target : {fd, int(STDERR_FILENO)}) {
        if (target < 0)
            continue;
        const char* data = line;
        std::size_t left = n;
        while (left > 0) {
            const ssize_t w = ::write(target, data, left);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            data += w;
            left -= std::size_t(w);
        }
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace

// The text goes through "%s" so that percent signs in a message are not read as format directives.
void MyNSLog0(const char* text)
{
    ::syslog(LOG_USER | LOG_ERR, "%s", text);
}

// Nothing is opened here; output() opens the file for each line, so the new name counts from the
// next one. The header flag stays as it is.
void NemroLogger::SetLogFileName(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(loggerMutex());
    LoggerState& s = state();
    s.haveFileName = path != nullptr;
    s.fileName = path ? QByteArray(path) : QByteArray();
}

// Values set after the header was written do not appear until the header is written again.
void NemroLogger::setIdentity(const QString& applicationName, const QString& buildRevision)
{
    std::lock_guard<std::recursive_mutex> lock(loggerMutex());
    state().applicationName = applicationName;
    state().buildRevision = buildRevision;
}

// Returns the previous writer so that the caller can put it back.
NemroLogger::SystemLogWriter NemroLogger::setSystemLogWriter(SystemLogWriter writer)
{
    return g_systemLog.exchange(writer ? writer : &MyNSLog0);
}

void NemroLogger::resetHeaderForTests()
{
    std::lock_guard<std::recursive_mutex> lock(loggerMutex());
    state().headerWritten = false;
}

void NemroLogger::install()
{
    qInstallMessageHandler(&NemroLogger::nemroMessageHandler);
    Nemro::setOutOfMemoryReporter(&reportOutOfMemoryToLog);
}

void NemroLogger::nemroMessageOutput(QtMsgType type, const char* text)
{
    output(static_cast<int>(type), QString::fromLocal8Bit(text ? text : ""));
}

void NemroLogger::nemroMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    output(static_cast<int>(type), text);
}

void NemroLogger::output(int type, const QString& message)
{
    // Restores the earlier value instead of clearing the flag, so a nested call leaves it set for
    // the outer one. The destructor also runs when formatting throws.
    struct Guard {
        bool previous = t_inOutput;
        Guard() { t_inOutput = true; }
        ~Guard() { t_inOutput = previous; }
    } guard;
    // Done before the switch, so that the line gets the " F: " prefix and the abort at the end
    // applies.
    if (startsWithConnectFailure(message))
        type = QtFatalMsg;

    // An empty line means the message is dropped. An empty critical text is still kept, because
    // its prefix makes the line non-empty.
    QString line;
    switch (type) {
    case QtDebugMsg:
    case QtWarningMsg:
        break;
    case QtCriticalMsg:
        if (Nemro::Thunk::appSym.switches & CriticalSwitch)
            line = QStringLiteral(" C: ") + message;
        break;
    case QtFatalMsg:
        line = QStringLiteral(" F: ") + message;
        break;
    // Takes the remaining types: an info message (type 4) becomes "U[4] :text".
    default:
        line = QStringLiteral("U[") + QString::number(type) + QStringLiteral("] :") + message;
        break;
    }

    if (!line.isEmpty()) {
        if (!line.endsWith(QLatin1Char('\n')))
            line += QLatin1Char('\n');

        std::lock_guard<std::recursive_mutex> lock(loggerMutex());
        LoggerState& s = state();

        g_systemLog.load()(line.toUtf8().constData());

        int fd = -1;
        if (s.haveFileName && !s.fileName.isEmpty())
            fd = ::open(s.fileName.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);

        QString out;
        if (!s.headerWritten) {
            // Set before the header is built, so a message raised on this thread meanwhile does
            // not start a second one.
            s.headerWritten = true;
            out = QStringLiteral("\n\n") + QStringLiteral("\nAPPLICATION: ") + s.applicationName +
                  QStringLiteral("\nREVISION:    ") + s.buildRevision +
                  QStringLiteral("\nDATE:        ") +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("\n\n");
        }
        out += line;
        if (fd >= 0) {
            writeAll(fd, out.toUtf8());
            ::close(fd);
        }
        writeAll(STDERR_FILENO, out.toLocal8Bit());
    }

    if (type == QtFatalMsg)
        std::abort();
}
