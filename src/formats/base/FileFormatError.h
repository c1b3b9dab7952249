// The one exception of all format code, and the guard that every public format operation puts
// around its body: the message of a FileFormatError becomes the format's last error, any other
// exception becomes "Not enough memory" (a failed allocation) or "Unknown exception", both are
// logged and the operation answers false.
#pragma once

#include <QString>
#include <QtGlobal>

namespace Nemro::Document::FileFormat {

// Lines of the format code's log, the logging category "quorvane.fileformat" (printf-style):
// debug lines are off unless a logging rule turns them on; warnings and critical lines go to
// the application's message handler.
void FormatLogDebug(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void FormatLogWarning(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void FormatLogCritical(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

class FileFormatError {
public:
    explicit FileFormatError(const QString& message) : m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// Translates `text` in the context "FileFormat".
QString FormatText(const char* text);

// Logs a caught FileFormatError as "<where> : exception caught <message>" and returns its message.
QString ReportCaught(const char* where, const FileFormatError& error);
// Inside a handler of an exception that is no FileFormatError: "Not enough memory" for an
// allocation that failed, else "Unknown exception" (translated).
QString CaughtUnknownText();
// Logs an unknown exception as "<where> : exception caught" and returns CaughtUnknownText().
QString ReportCaughtUnknown(const char* where);

// Runs `body` (which returns bool); a thrown error becomes `lastError` and the result false.
template <typename Body>
bool GuardFormatOperation(const char* where, QString& lastError, Body&& body)
{
    try {
        return body();
    } catch (const FileFormatError& e) {
        lastError = ReportCaught(where, e);
    } catch (...) {
        lastError = ReportCaughtUnknown(where);
    }
    return false;
}

}  // namespace Nemro::Document::FileFormat
