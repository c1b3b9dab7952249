#include "plugin/Thunk.h"
#include "plugin/ThunkSession.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMasterBroker.h"
#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/ModulePath.h"
#include "platform/Process.h"
#include "platform/SerialisedValues.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include <atomic>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <sys/random.h>
#include <sys/stat.h>
#include <vector>

#ifndef QUORVANE_PLUGIN_VERSION
#define QUORVANE_PLUGIN_VERSION "0.0.0"
#endif

namespace Nemro::Thunk {

using Nemro::RPC::writeDebugLog;
using Nemro::RPC::writeError;

namespace {

Nemro::Platform::ChildProcess& child()
{
    return session().child;
}

} // namespace

std::string sharedName()
{
    writeDebugLog("%s, %d start\n", "std::string Nemro::Thunk::sharedName()", 61);
    // The file lives in the user's private runtime folder, which nobody else can enter, so its
    // name need not be secret. It must be unique to this channel: several instances of the
    // plug-in may run in one process, and hosts in other process-id namespaces may share the
    // folder, so the process id alone does not tell them apart. The channel code creates the
    // file exclusively and replaces a file of the same name only when its owner is gone.
    const std::string folder = Nemro::Platform::privateRuntimeFolder();
    if (folder.empty())
        throw std::runtime_error("No private folder for the shared file");
    // A source of distinct numbers for the life of the process, not session state: a name
    // once used stays taken while its file may exist.
    static std::atomic<unsigned> instances{0};
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "/nemro-%08X-%u-%08X",
                  static_cast<unsigned>(Nemro::Platform::currentProcessId()), ++instances,
                  static_cast<unsigned>(random));
    const std::string name = folder + buffer;
    writeDebugLog("Shared name: '%s'\n", name.c_str());
    return name;
}

std::string pluginBundlePath()
{
    const std::string library = Nemro::Platform::modulePathOf(reinterpret_cast<const void*>(&ENTRYPOINT));
    return Nemro::Platform::removeLastComponents(library, 1);
}

std::string childName()
{
    writeDebugLog("childName() - enter\n");
    if (const char* overridePath = std::getenv("QUORVANE_EDITOR"); overridePath && overridePath[0])
        return overridePath;
    const std::string bundle = pluginBundlePath();
    writeDebugLog("GetChildBundleUrl() : theBundle = %s\n", bundle.c_str());
    const std::string editorBundle = Nemro::Platform::removeLastComponents(bundle, 3);
    writeDebugLog("GetChildBundleUrl() : url = \"%s\"\n", editorBundle.c_str());
    if (editorBundle.empty())
        return "bin/Quorvane";
    return editorBundle + (editorBundle == "/" ? "" : "/") + "bin/Quorvane";
}

bool initChild()
{
    writeDebugLog("initChild() - enter\n");
    Nemro::Platform::ChildProcess& process = child();
    if (process.pid() != 0) {
        writeDebugLog("initChild() - already runned\n");
        return process.isRunning();
    }
    writeDebugLog("initChild() - stage 2\n");
    const std::string path = childName();
    writeDebugLog("initChild() - stage 3\n");
    const std::string shared = Nemro::RPC::RpcMasterBroker::editorPath();
    const int inherited = Nemro::RPC::RpcMasterBroker::inheritedDescriptor();
    writeDebugLog("Init child:%s shared file:%s\n", path.c_str(), shared.c_str());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error("Main module '" + path + "' not found!");
    const char* thunkLog = thunkLogPath();
    const char* appLog = appLogPath();
    writeDebugLog("startProcess:%s with: %d parameters\n", path.c_str(), 3);
    std::string error;
    std::vector<int> inherit;
    if (inherited >= 0)
        inherit.push_back(inherited);
    if (!process.start(path, {shared, thunkLog ? thunkLog : "", appLog ? appLog : ""}, &error, inherit)) {
        writeError("initChild() : %s cannot be started: %s\n", path.c_str(), error.c_str());
        return false;
    }
    writeDebugLog("startProcessMaster. process:%lld\n", static_cast<long long>(process.pid()));
    writeDebugLog("initChild() - exit\n");
    return process.isRunning();
}

void doneChild() noexcept
{
    Nemro::Platform::ChildProcess& process = child();
    if (process.pid() != 0 && process.isRunning())
        writeDebugLog("### doneChild: kill child process\n");
    process.terminate();
}

bool isChildRunning()
{
    return child().isRunning();
}

std::int64_t childProcessId()
{
    return child().pid();
}

std::string bundleInfo(const char* key)
{
    const std::string k = key;
    if (k == "CFBundleExecutable" || k == "CFBundleName")
        return "QuorvanePlugin";
    if (k == "CFBundleVersion")
        return QUORVANE_PLUGIN_VERSION;
    // Switches a user may set: "Info.ini" in the plug-in bundle, section [General].
    const std::string bundle = pluginBundlePath();
    if (bundle.empty())
        return {};
    const QString file = QString::fromStdString(bundle + "/Info.ini");
    // The switches are read only from a file whose values the toolkit's stream reads safely.
    QFile raw(file);
    if (raw.open(QIODevice::ReadOnly) && !Nemro::Platform::UnreadableIniEntries(raw.read(qint64(1) << 20)).isEmpty())
        return {};
    raw.close();
    QSettings info(file, QSettings::IniFormat);
    const QVariant value = info.value(QString::fromLatin1(key));
    if (value.type() != QVariant::String)
        return {};
    return value.toString().toStdString();
}

std::string pluginVersionInfo()
{
    return "[M] Product: \t" + bundleInfo("CFBundleExecutable") + "\nVersion: \t\t" +
           bundleInfo("CFBundleVersion") + "\n";
}

std::string url_decode(const std::string& text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (c == '%') {
            if (i + 2 >= text.size()) {
                out += '?';
                continue;
            }
            const int hi = hex(text[i + 1]);
            const int lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0) {
                writeError("url_decode() : at pos %d encountered %%%c%c\n", static_cast<int>(i),
                           text[i + 1], text[i + 2]);
                out += '?';
                continue;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Nemro::Thunk
