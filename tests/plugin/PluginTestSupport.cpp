#include "PluginTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <dirent.h>
#include <sys/sem.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace PluginTest {

Sandbox::Sandbox()
{
    QDir().mkpath(data());
    QDir().mkpath(runtime());
    ::chmod(runtime().toLocal8Bit().constData(), 0700);
    ::chmod(dir.path().toLocal8Bit().constData(), 0700);
}

QProcessEnvironment hostEnvironment(const Sandbox& box, const QString& editor, const QStringList& extraEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", box.data());
    env.insert("XDG_RUNTIME_DIR", box.runtime());
    env.insert("QUORVANE_EDITOR", editor);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("NEMRO_RPC_LOG");
    for (const QString& e : extraEnvironment)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    return env;
}

HostRun runHost(const Sandbox& box, const QStringList& arguments, const QString& editor,
                const QStringList& extraEnvironment)
{
    QProcess process;
    process.setProcessEnvironment(hostEnvironment(box, editor, extraEnvironment));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUORVANE_HOST_PATH, arguments);
    HostRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.output = "timeout";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    QRegularExpression re("^result = (-?\\d+)$", QRegularExpression::MultilineOption);
    auto it = re.globalMatch(run.output);
    while (it.hasNext())
        run.results << it.next().captured(1);
    return run;
}

std::set<long> semaphoreSets()
{
    std::set<long> ids;
    std::ifstream in("/proc/sysvipc/sem");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0;
        if (fields >> key >> id)
            ids.insert(id);
    }
    return ids;
}

bool noNewSemaphoreSets(const std::set<long>& before, int timeoutMs)
{
    // Other test programs (this suite runs in parallel) make sets of their own meanwhile and
    // may hold them for a while; a set is left behind when it is still there after a short
    // while and its last user (or, never used, its maker) is gone.
    auto orphans = [&] {
        int n = 0;
        for (long id : semaphoreSets()) {
            if (before.count(id))
                continue;
            const int last = ::semctl(static_cast<int>(id), 0, GETPID);
            if (last < 0)
                continue; // removed meanwhile
            if (last == 0 || ::kill(last, 0) != 0)
                ++n;
        }
        return n;
    };
    // An editor that was still starting when its host was killed needs its start-up first, and
    // on a loaded machine that start-up can take many seconds: only a set that stays for a
    // minute counts as left behind.
    return waitUntil([&] { return orphans() == 0; }, timeoutMs);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return done();
        QThread::msleep(20);
    }
}

bool noProcessIn(const Sandbox& box)
{
    const std::string marker = "XDG_RUNTIME_DIR=" + box.runtime().toStdString();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool none = true;
    while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        std::ifstream stat(base + "/stat");
        std::string statText;
        std::getline(stat, statText);
        const auto close = statText.rfind(')');
        if (close == std::string::npos || close + 2 >= statText.size() || statText[close + 2] == 'Z')
            continue;
        std::ifstream environ(base + "/environ", std::ios::binary);
        std::string entry;
        while (std::getline(environ, entry, '\0'))
            if (entry == marker)
                none = false;
    }
    ::closedir(proc);
    return none;
}

} // namespace PluginTest
