#include "shell/NemroLogger.h"

#include "RPC/RpcLog.h"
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

std::atomic<NemroLogger::SystemLogWriter> g_systemLog{&MyNSLog0};

constexpr std::uint32_t CriticalSwitch = 2;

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

} // namespace

void MyNSLog0(const char* text)
{
    ::syslog(LOG_USER | LOG_ERR, "%s", text);
}

void NemroLogger::SetLogFileName(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(loggerMutex());
    LoggerState& s = state();
    s.haveFileName = path != nullptr;
    s.fileName = path ? QByteArray(path) : QByteArray();
}

void NemroLogger::setIdentity(const QString& applicationName, const QString& buildRevision)
{
    std::lock_guard<std::recursive_mutex> lock(loggerMutex());
    state().applicationName = applicationName;
    state().buildRevision = buildRevision;
}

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
    if (startsWithConnectFailure(message))
        type = QtFatalMsg;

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
