/*
 * Writes the format code's log lines, turns caught exceptions into messages and reports progress.
 * A cancel by the user travels as an error: NextStep throws a FileFormatError, and
 * GuardFormatOperation passes it to ReportCaught, whose text becomes the last error. Without a
 * progress object the steps do nothing.
 */
#include "formats/base/ProgressHelper.h"

#include <cstdarg>
#include <new>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>

#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace {

Q_LOGGING_CATEGORY(lcFileFormat, "quorvane.fileformat", QtInfoMsg)

}  // namespace

// The finished line goes out as the argument of "%s", so a percent sign in it is not read as a
// format again.
#define NEMRO_FORMAT_LOG(macro)                                     \
    do {                                                            \
        va_list arguments;                                          \
        va_start(arguments, format);                                \
        const QString line = QString::vasprintf(format, arguments); \
        va_end(arguments);                                          \
        macro(lcFileFormat, "%s", qPrintable(line));                \
    } while (false)

void FormatLogDebug(const char* format, ...) { NEMRO_FORMAT_LOG(qCDebug); }
void FormatLogWarning(const char* format, ...) { NEMRO_FORMAT_LOG(qCWarning); }
void FormatLogCritical(const char* format, ...) { NEMRO_FORMAT_LOG(qCCritical); }

#undef NEMRO_FORMAT_LOG

QString FormatText(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

QString ReportCaught(const char* where, const FileFormatError& error)
{
    FormatLogCritical("%s : exception caught %s\n", where, error.Message().toLocal8Bit().constData());
    return error.Message();
}

QString CaughtUnknownText()
{
    try {
        // Rethrows the exception being handled to learn its type; outside a handler this would end
        // the program.
        throw;
    } catch (const std::bad_alloc&) {
        return FormatText("Not enough memory");
    } catch (...) {
    }
    return FormatText("Unknown exception");
}

QString ReportCaughtUnknown(const char* where)
{
    FormatLogCritical("%s : exception caught\n", where);
    return CaughtUnknownText();
}

ProgressHelper::ProgressHelper(DS::ProgressData* progress) : m_progress(progress), m_range(progress) {}

void ProgressHelper::setEstimate(int steps)
{
    if (m_progress) m_progress->setEstimate(steps);
}

void ProgressHelper::setComplexity(double share)
{
    if (m_progress) m_progress->setSubRange(share);
}

void ProgressHelper::NextStep()
{
    if (!m_progress) return;
    // Asked before done, so a canceled step is not counted; with a null progress object there is
    // no cancel either.
    if (m_progress->isStopped()) throw FileFormatError(FormatText("Canceled by user"));
    m_progress->done();
}

void CheckMonotone(DS::PixelPlane& plane)
{
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) {
        DS::DataChannel* channel = plane.channelReadWrite(id);
        if (!channel) continue;
        const int tiles = channel->tileCount();
        // The answer is dropped: the call matters only for what the channel does in working it
        // out.
        for (int n = 0; n < tiles; ++n) channel->isTileMonotone(n);
    }
}

}  // namespace Nemro::Document::FileFormat
