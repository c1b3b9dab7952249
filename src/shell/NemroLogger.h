#pragma once

// The editor's handler of the toolkit's diagnostic messages. Each kept message becomes one line
// with a prefix for its kind, written to the system log, to the editor log file and to standard
// error; the first line of a process is preceded in the file and on standard error by a header
// naming the application, its build revision and the date. Debug and warning messages are
// dropped; critical messages pass while the critical switch (bit 2 of
// Nemro::Thunk::appSym.switches) is set; a fatal message, and a warning about a failed signal
// and slot connection, aborts the process after it was written.

#include <QString>
#include <QtGlobal>

class NemroLogger {
public:
    // Replaces the stored log file name by a copy of path (null: no file).
    static void SetLogFileName(const char* path);

    // The handler proper: text in the local 8-bit encoding. Does not return for fatal messages.
    static void nemroMessageOutput(QtMsgType type, const char* text);
    // The same for the toolkit's handler interface (install with qInstallMessageHandler).
    static void nemroMessageHandler(QtMsgType type, const QMessageLogContext& context,
                                    const QString& text);
    // Installs nemroMessageHandler as the toolkit's message handler, and the program's report of
    // a failed allocation as one of its critical messages.
    static void install();

    // The identity values named in the header. They default to Nemro::AppVars'
    // applicationName() and applicationBuildRev().
    static void setIdentity(const QString& applicationName, const QString& buildRevision);

    // Where the system-log copy of each line goes (default: syslog). For tests.
    using SystemLogWriter = void (*)(const char* text);
    static SystemLogWriter setSystemLogWriter(SystemLogWriter writer);
    // Lets the next kept message write the header again. For tests.
    static void resetHeaderForTests();

private:
    static void output(int type, const QString& message);
};

// Writes one entry to the system log.
void MyNSLog0(const char* text);
