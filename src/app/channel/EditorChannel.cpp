/*
 * Runs the editor end of the channel as one blocking call: the arguments are checked, logging and
 * the two alert handlers are set up, the machine is described in the debug log, and work_as_slave
 * then holds control until it returns the exit status. Alerts raised meanwhile come back through
 * the handlers, which write to standard error first and open a box only if dialogs are available
 * and a QApplication exists. With too few arguments none of this is set up, and NotifyUser creates
 * a short-lived QApplication of its own for the hint.
 */
#include "app/channel/EditorChannel.h"

#include "RPC/RpcLog.h"
#include "RPC/glue/GlueMachine.h"
#include "RPC/glue/HostExchange.h"
#include "shell/NemroLogger.h"
#include "shell/PlainText.h"
#include "platform/Alert.h"
#include "platform/Display.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <sys/utsname.h>
#include <unistd.h>

namespace Nemro::App {

namespace {

void editorAlert(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (!Nemro::Platform::interactiveDialogsAvailable())
        return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return; // between selectors there is no toolkit to show a box with
    // The queued lambda can run after this function has returned, so it captures these QString
    // copies by value rather than the caller's strings.
    const QString t = QString::fromUtf8(title.c_str());
    const QString informative = QString::fromUtf8(text.c_str());
    // Shown when the main thread's event loop next runs; the caller does not wait.
    QMetaObject::invokeMethod(
        app,
        [t, informative] {
            QMessageBox box(QMessageBox::Critical, t, t, QMessageBox::Ok);
            box.setInformativeText(informative);
            Nemro::setPlainTexts(box);
            box.exec();
        },
        Qt::QueuedConnection);
}

// The modal "RPC Error" box of the host-exchange code; it waits until the box is closed.
void editorSystemMessage(const char* text)
{
    std::fprintf(stderr, "RPC Error: %s\n", text);
    if (!Nemro::Platform::interactiveDialogsAvailable())
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QString title = QCoreApplication::translate("PluginUI", "RPC Error");
    QMessageBox box(QMessageBox::Critical, title, title, QMessageBox::Ok);
    box.setInformativeText(QString::fromUtf8(text));
    Nemro::setPlainTexts(box);
    box.exec();
}

} // namespace

void installEditorAlertHandler()
{
    Nemro::Platform::setAlertHandler(&editorAlert);
    Nemro::Host::setSystemMessageHandler(&editorSystemMessage);
}

std::string systemDescription()
{
    utsname names{};
    int major = 0, minor = 0, patch = 0;
    const char* machine = "unknown";
    if (::uname(&names) == 0) {
        // A release such as "6.8.0-45-generic" yields 6, 8 and 0; parsing stops at the first
        // mismatch, and numbers not reached stay 0.
        std::sscanf(names.release, "%d.%d.%d", &major, &minor, &patch);
        machine = names.machine;
    }
    // sysconf returns -1 for a value it cannot give, hence the tests for positive results before
    // these are used.
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying: 4194304 pages of 4096 bytes make 17179869184 bytes, which the
    // shift by 20 below prints as 16384.
    const unsigned long long memory =
        pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) *
                                        static_cast<unsigned long long>(pageSize)
                                  : 0ull;
    char text[256];
    std::snprintf(text, sizeof text, "Linux %d.%d.%d (%s)  Processors:%ld RAM:%lluMb", major,
                  minor, patch, machine, processors > 0 ? processors : 0L, memory >> 20);
    return text;
}

int runEditorChannel(int argc, char** argv)
{
    [[maybe_unused]] Nemro::RPC::AutoreleasePool pool;

    // argc counts the program name, so three real arguments mean at least 4.
    if (argc < 4 || !argv) {
        Nemro::Thunk::NotifyUser(argc, argv);
        return -1;
    }
    // Further arguments are ignored.
    const std::string sharedFile = argv[1];
    const std::string pluginLog = argv[2];
    const std::string editorLog = argv[3];

    // Logs and handlers are in place before work_as_slave, so that its messages and alerts already
    // have somewhere to go.
    Nemro::RPC::SetupLogFiles(pluginLog.c_str(), editorLog.c_str());
    NemroLogger::SetLogFileName(editorLog.c_str());
    NemroLogger::install();
    installEditorAlertHandler();

    Nemro::RPC::writeDebugLog("System info:\n\t%s\n", systemDescription().c_str());
    Nemro::RPC::writeDebugLog("[GlueMain] Start\n");

    const int result = Nemro::Glue::work_as_slave(sharedFile.c_str());

    Nemro::RPC::writeDebugLog("[GlueMain] Finish\n");
    return result;
}

} // namespace Nemro::App

namespace Nemro::Thunk {

void NotifyUser(int argumentCount, char** argumentVector)
{
    const char* context = "PluginErrorMessage";
    // Tested before the QApplication is constructed, because without a usable display that
    // constructor ends the process.
    if (!Nemro::Platform::interactiveDialogsAvailable()) {
        std::fprintf(stderr, "%s: %s\n", "Installation",
                     "Please drag this file into the Plugins folder of Photoshop or Photoshop "
                     "Elements.");
        return;
    }
    // The toolkit wants at least the program name.
    static char programName[] = "Quorvane";
    // QApplication keeps references to the count and the vector, so both must outlive it; count is
    // declared before app and is therefore destroyed after it.
    static char* fallback[] = {programName, nullptr};
    int count = argumentCount;
    char** vector = argumentVector;
    if (count < 1 || !vector) {
        count = 1;
        vector = fallback;
    }
    QApplication app(count, vector);
    QMessageBox::critical(
        nullptr, QCoreApplication::translate(context, "Installation"),
        QCoreApplication::translate(
            context,
            "Please drag this file into the Plugins folder of Photoshop or Photoshop Elements."),
        QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace Nemro::Thunk
