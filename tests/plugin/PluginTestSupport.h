#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>

namespace PluginTest {

// A private scratch area: data home (logs), runtime folder (shared file) and images.
struct Sandbox {
    QTemporaryDir dir;
    QString data() const { return dir.path() + "/data"; }
    QString runtime() const { return dir.path() + "/run"; }
    QString file(const QString& name) const { return dir.path() + "/" + name; }
    Sandbox();
};

struct HostRun {
    int exitCode = -1;
    QStringList results; // the values of every "result = N" line
    QString output;
};

// The environment runHost gives quorvane-host.
QProcessEnvironment hostEnvironment(const Sandbox& box, const QString& editor,
                                    const QStringList& extraEnvironment = {});

// Runs quorvane-host with the arguments in the sandbox's environment; editor is the value of
// QUORVANE_EDITOR.
HostRun runHost(const Sandbox& box, const QStringList& arguments, const QString& editor,
                const QStringList& extraEnvironment = {});

// The ids of the System V semaphore sets that exist now.
std::set<long> semaphoreSets();
// True when no set made since `before` is left behind: within a minute every new set is gone or
// still has a live user. Programs that link PrivateIpcNamespace.cpp see only their own sets.
bool noNewSemaphoreSets(const std::set<long>& before, int timeoutMs = 60000);
// Polls done() until it holds, at most timeoutMs (a bound that only a real hang reaches);
// returns its last answer.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
// True when this program runs in an IPC namespace of its own (programs that link
// PrivateIpcNamespace.cpp and were allowed to make one).
bool inPrivateIpcNamespace();
// True when no live process runs with the sandbox's runtime folder (an editor left behind).
bool noProcessIn(const Sandbox& box);

} // namespace PluginTest
