#include "formats/FileFormatManager.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include "formats/base/FileFormatError.h"
#include "formats/FormatCatalogue.h"
#include "platform/ReasonFile.h"
#include "shell/NemroApplication.h"

namespace Nemro::Document::FileFormat {

std::vector<QString> FilterExtensions(const QByteArray& filter)
{
    std::vector<QString> out;
    const int open = filter.indexOf('(');
    if (open < 0) return out;
    const int close = filter.indexOf(')', open + 1);
    if (close < 0) return out;
    const QByteArray inner = filter.mid(open + 1, close - open - 1);
    int star = inner.indexOf("*.");
    while (star >= 0) {
        const int begin = star + 2;
        const int blank = inner.indexOf(' ', begin);
        out.push_back(QString::fromLatin1(inner.mid(begin, blank < 0 ? -1 : blank - begin)));
        if (blank < 0) break;
        star = inner.indexOf("*.", star + 2);
    }
    return out;
}

FileFormatManager::FileFormatManager(QObject* parent) : QObject(parent)
{
    Init(enabledNemro(), enabledPSD(), enabledRAW(), enabledImages(), enabledHDR());
}

FileFormatManager::FileFormatManager(bool nemro, bool psd, bool raw, bool images, bool hdr, QObject* parent)
    : QObject(parent)
{
    Init(nemro, psd, raw, images, hdr);
}

FileFormatManager::FileFormatManager(std::vector<FileFormatBase*> formats, QObject* parent) : QObject(parent)
{
    m_formats = std::move(formats);
    m_formats.erase(std::remove(m_formats.begin(), m_formats.end(), nullptr), m_formats.end());
    BuildCodecTable();
    ConnectWarning();
}

FileFormatManager::~FileFormatManager()
{
    for (FileFormatBase* format : m_formats) delete format;
}

void FileFormatManager::Init(bool nemro, bool psd, bool raw, bool images, bool hdr)
{
    if (m_formats.capacity() < 20) m_formats.reserve(20);
    const std::pair<bool, FormatGroup> groups[] = {{nemro, FormatGroup::Nemro},
                                                   {psd, FormatGroup::PSD},
                                                   {raw, FormatGroup::Raw},
                                                   {images, FormatGroup::Images},
                                                   {hdr, FormatGroup::HDR}};
    for (const auto& [on, group] : groups) {
        if (!on) continue;
        const size_t first = m_formats.size();
        for (FormatFactory make : GroupFormats(group))
            if (FileFormatBase* format = make()) m_formats.push_back(format);
        // The camera raw readers join from the libraries above this one in whatever order those
        // add them; the group keeps its own order (CRW, Cr2, Rw2, Orf, Nef, Arw, SRW, Pef, Raf,
        // Dng, Kdc, Mos by format id), a format of another id after them.
        if (group == FormatGroup::Raw) {
            static constexpr int order[] = {9, 10, 16, 13, 12, 8, 17, 14, 15, 7, 11, 18};
            auto rank = [](const FileFormatBase* f) {
                const auto at = std::find(std::begin(order), std::end(order), f->GetFormatId());
                return int(at - std::begin(order));
            };
            std::stable_sort(m_formats.begin() + std::ptrdiff_t(first), m_formats.end(),
                             [&](const FileFormatBase* a, const FileFormatBase* b) { return rank(a) < rank(b); });
        }
    }
    BuildCodecTable();
    ConnectWarning();
}

void FileFormatManager::BuildCodecTable()
{
    m_codecs.clear();
    for (FileFormatBase* format : m_formats)
        for (const QString& extension : FilterExtensions(format->GetFilter().toLocal8Bit()))
            m_codecs.push_back({extension, format});
}

void FileFormatManager::ConnectWarning()
{
    // The application object shows the message box; without it (tools, tests) nothing does.
    auto* app = qobject_cast<NemroApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(this, &FileFormatManager::ShowWarning, app,
            static_cast<void (NemroApplication::*)(QString, QString)>(&NemroApplication::show_dialog));
}

FileFormatBase* FileFormatManager::GetCodec(const QString& extension, eAction action, unsigned int size,
                                            bool exact) const
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_codecs.size(); ++i) {
        const FileFormatBase* format = m_codecs[i].format;
        if (action == ActionSave &&
            (!format->GetBaseCaps().testFlag(CapSave) || format->GetMaxSaveSide() < uint32_t(size)))
            continue;
        candidates.push_back(i);
    }
    if (candidates.empty()) return nullptr;
    const size_t none = size_t(-1);
    size_t match = none;
    for (size_t i : candidates)
        if (m_codecs[i].extension.compare(extension, Qt::CaseInsensitive) == 0) match = i;
    if (match == none) return exact ? nullptr : m_codecs[candidates.front()].format;

    FileFormatBase* chosen = m_codecs[match].format;
    for (size_t i = 0; i < m_codecs.size(); ++i) {
        if (m_codecs[i].format == chosen) {
            if (i != 0) std::swap(m_codecs[i], m_codecs[0]);
            break;
        }
    }
    const auto at = std::find(m_formats.begin(), m_formats.end(), chosen);
    if (at != m_formats.end() && at != m_formats.begin()) std::iter_swap(at, m_formats.begin());
    return chosen;
}

SaveOptionsPtr FileFormatManager::GetSaveOptions(QIODevice* device, const QString& extension,
                                                 const DS::PixelPlane& plane, const shared_ptr<MetaData>& metadata)
{
    const unsigned int side = unsigned(std::max(plane.width(), plane.height()));
    FileFormatBase* format = GetCodec(extension, ActionSave, side, true);
    if (!format) {
        // A format of the extension that saves, but not an image of this size, says its bound.
        const FileFormatBase* bounded = GetCodec(extension, ActionSave, 0, true);
        m_lastError = bounded && bounded->GetMaxSaveSide() < side ? bounded->TooLargeText() : FormatText("Bad File Format");
        return SaveOptionsPtr();
    }
    BaseCaps caps;
    LostFeatures lost;
    format->CollectFeatures(plane, plane.profile(), metadata, caps, lost);
    const DS::ColorSpace space = plane.channelSet(3).colorSpace();
    const DS::ChannelType type = DS::ChannelType(plane.colorChannelType());
    // A silent save shows nothing, so it needs no page (a widget, which only the interface
    // thread may build or destroy).
    SaveOptionsPtr options = m_silent ? format->CreateNativeSaveOptions(space, type, plane.size(), caps, lost)
                                      : format->CreateSaveOptions(space, type, plane.size(), caps, lost);
    if (!options) {
        m_lastError = format->LastError().isEmpty() ? FormatText("Bad File Format") : format->LastError();
        return SaveOptionsPtr();
    }
    options->device = device;
    format->FinalizeSaveOptions(options, plane, plane.profile(), metadata);
    return options;
}

namespace {

// The hidden files that saves are writing, by name, for RemoveFilesBeingWritten.
std::mutex g_writingLock;
std::set<QByteArray>& filesBeingWritten()
{
    static std::set<QByteArray> files;
    return files;
}

// The hidden file a save writes into, which keeps the system's reason for the first write
// that failed (the formats seek back to fill in lengths and write in large blocks).
using SaveFile = Nemro::Platform::ReasonFile<QTemporaryFile>;

// A save's hidden file in the set for as long as it exists: it is made, and removed unless it
// took the target's name, under the set's lock, so that an interrupt's removal (which takes the
// lock) finds every hidden file there is, however close to its making or its end it comes.
class BeingWritten {
public:
    explicit BeingWritten(SaveFile& file) : m_file(file) {}
    ~BeingWritten()
    {
        const std::lock_guard<std::mutex> lock(g_writingLock);
        if (m_name.isEmpty()) return;
        m_file.close();
        m_file.remove();
        filesBeingWritten().erase(m_name);
    }
    BeingWritten(const BeingWritten&) = delete;
    BeingWritten& operator=(const BeingWritten&) = delete;

    bool open()
    {
        const std::lock_guard<std::mutex> lock(g_writingLock);
        if (!m_file.open()) return false;
        m_name = QFile::encodeName(m_file.fileName());
        filesBeingWritten().insert(m_name);
        return true;
    }
    // The file has taken the target's name: nothing is left to remove.
    void Kept()
    {
        const std::lock_guard<std::mutex> lock(g_writingLock);
        m_file.setAutoRemove(false);
        filesBeingWritten().erase(m_name);
        m_name.clear();
    }

private:
    SaveFile& m_file;
    QByteArray m_name;
};

// The file a save to `target` writes: the end of the chain when `target` is a symbolic link
// (saving replaces the file the link leads to and keeps the link), else `target` itself.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink()) return target;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    // A link to a file not made yet: the file is made where the link leads.
    const QString next = info.symLinkTarget();
    return next.isEmpty() ? target : next;
}

// What a save's target is: a regular file (or none yet), replaced by a rename; a character
// device or a FIFO, which no rename may replace, written through once the file is complete; or
// anything else (a folder, a block device, a socket), which is refused.
enum class TargetKind { File, Stream, Refused };

TargetKind kindOfTarget(const QString& target)
{
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0 || S_ISREG(st.st_mode)) return TargetKind::File;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return TargetKind::Stream;
    return TargetKind::Refused;
}

// Copies the complete file `from` into the device or FIFO `target` in one sequential pass; the
// system's reason on failure.
bool writeThrough(QFile& from, const QString& target, QString& reason)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool ok = from.seek(0);
    QByteArray block;
    while (ok && !(block = from.read(1 << 20)).isEmpty()) {
        const char* at = block.constData();
        qint64 left = block.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, at, size_t(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                reason = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
                ok = false;
                break;
            }
            at += n;
            left -= n;
        }
    }
    if (::close(fd) != 0 && ok) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    return ok;
}

}  // namespace

void FileFormatManager::RemoveFilesBeingWritten()
{
    const std::lock_guard<std::mutex> lock(g_writingLock);
    for (const QByteArray& name : filesBeingWritten()) ::unlink(name.constData());
}

bool FileFormatManager::Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const
{
    m_warnings.clear();
    if (!options || !options->format) return false;
    const FileFormatBase* format = options->format;
    const QString target = resolvedTarget(options->fileName);

    // Without a device the file is written under a new unique name in the target's folder and
    // takes the target's name only once it is complete. Every way out before that removes it,
    // and no other file of the folder is touched.
    std::unique_ptr<SaveFile> temporary;
    std::unique_ptr<BeingWritten> listed;  // after `temporary`: ends before it
    const bool viaFile = options->device == nullptr;
    const TargetKind kind = viaFile ? kindOfTarget(target) : TargetKind::File;
    if (viaFile) {
        if (target.isEmpty()) {
            m_lastError = FormatText("Bad File Format");
            ShowSaveError();
            return false;
        }
        if (kind == TargetKind::Refused) {
            m_lastError = FormatText("Can not open file") + QStringLiteral(" (%1)").arg(
                              FormatText("neither a regular file, a character device nor a FIFO"));
            ShowSaveError();
            return false;
        }
        // A device's or FIFO's file is made among the temporary files (its folder, /dev, is no
        // place for it) and written through when complete.
        const QFileInfo info(target);
        temporary = std::make_unique<SaveFile>(
            kind == TargetKind::Stream ? QDir::tempPath() + QStringLiteral("/.quorvane-save.XXXXXX")
                                       : info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
        temporary->setAutoRemove(true);
        listed = std::make_unique<BeingWritten>(*temporary);
        if (!listed->open()) {
            m_lastError = temporary->errorString();
            ShowSaveError();
            return false;
        }
        options->device = temporary.get();
    }

    format->ClearWarnings();
    format->ConvertDataToCaps(options);
    bool written = format->Save(options, progress);
    m_warnings = format->Warnings();
    for (const QString& warning : options->warnings)
        if (!m_warnings.contains(warning)) m_warnings.append(warning);

    // The system's reason for a failed write (a full disk, a size limit), told beside the
    // format's own text: "Write error! (No space left on device)".
    QString reason;
    if (viaFile) {
        options->device = nullptr;
        if (written) temporary->FlushAll();
        if (temporary->FailureCode() != 0) reason = QString::fromLocal8Bit(std::strerror(temporary->FailureCode()));
        if (written && !reason.isEmpty()) {
            written = false;
            format->SetLastError(FormatText("Write error!"));
        }
        if (written && kind == TargetKind::File) {
            // The permissions of the file replaced, or those of a new file.
            struct stat existing {};
            const QByteArray to = QFile::encodeName(target);
            mode_t mode = 0;
            if (::stat(to.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
                mode = existing.st_mode & 07777;
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            ::fchmod(temporary->handle(), mode);
        }
        if (written && kind == TargetKind::Stream && !writeThrough(*temporary, target, reason)) {
            written = false;
            format->SetLastError(FormatText("Write error!"));
        }
        temporary->close();
    }
    if (!written) {
        m_lastError = format->LastError();
        if (!reason.isEmpty() && !m_lastError.contains(reason))
            m_lastError = m_lastError.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(m_lastError, reason);
        ShowSaveError();
        return false;
    }
    if (viaFile && kind == TargetKind::File) {
        // rename() replaces the target in one step: at every moment the target name holds
        // either the old file or the complete new one.
        const QByteArray from = QFile::encodeName(temporary->fileName());
        const QByteArray to = QFile::encodeName(target);
        if (std::rename(from.constData(), to.constData()) != 0) {
            m_lastError = QString::fromLocal8Bit(std::strerror(errno));
            ShowSaveError();
            return false;
        }
        listed->Kept();
    }
    m_lastError.clear();
    m_lastSaved = options->fileName;
    return true;
}

void FileFormatManager::ShowSaveError() const
{
    if (m_silent || QThread::currentThread() != thread()) return;
    emit ShowWarning(FormatText("Error"), m_lastError);
}

}  // namespace Nemro::Document::FileFormat
