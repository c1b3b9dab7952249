/*
 * Gives the tests one lazily built application on throwaway settings, and a way to run child
 * programs. freshStore() goes through app(), so asking for the store is enough to set up the
 * environment first.
 */
#include "ColorPanelsTestSupport.h"

#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Nemro::ColorPanelsTest {

NemroApplication* app() {
    static NemroApplication* instance = [] {
        // Qt reads the platform name while the application is constructed, so it is set before
        // that. A value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("NEMRO_NO_DIALOGS", "1");
        // Static, so the folder lasts until the program exits.
        static QTemporaryDir configDir;
        // setPath() does not affect QSettings objects that already exist, so it precedes the
        // application.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
#if defined(__SANITIZE_ADDRESS__)
        // The offscreen platform and fontconfig keep what they load for the whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        auto* application = new NemroApplication();
        // Loads the fonts while the leak disabler above is still in scope.
        QFontDatabase().families();
        return application;
    }();
    return instance;
}

QSettings* freshStore() {
    QSettings* store = app()->settings();
    store->clear();
    return store;
}

QString runProgram(const QString& program, const QStringList& arguments, int* status, QString* errors) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        // `errors` stays untouched on this path.
        if (status)
            *status = -1;
        return QString();
    }
    // A child that reads standard input sees its end and does not wait for more.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash also gives -1.
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errors)
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace Nemro::ColorPanelsTest

// Qt's offscreen platform plug-in and fontconfig keep what they load for the whole process.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\nleak:libfontconfig.so\n"; }
#endif
