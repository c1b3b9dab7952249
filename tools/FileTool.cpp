// quorvane-file's commands: image files looked at and converted through the editor's own format
// framework (tools/quorvane_file.cpp is the program; the fuzzing runs the same commands).
//
//   quorvane-file info FILE
//       the format, size, channels, sample type, profile description and the metadata tree
//   quorvane-file convert IN OUT [--format ID] [--option KEY=VALUE ...]
//       loads IN and saves OUT through the chosen format (its id or extension; by default OUT's
//       extension) with its save options; KEY is an option of the format's settings group
//       (for example Quality=80 for JPEG, Compression=5 for TIFF)
//
// Every format that is built takes part, also those of groups the editor leaves unregistered.
// A refused or damaged file prints the format's own error text on stderr and exits 1; wrong
// usage exits 2. What a format skipped while reading, or left out or changed while writing
// (a compression the image cannot have), and layers that could not be read beside a whole merged
// image, are printed on stderr as "FILE: warning: TEXT" lines; the conversion still succeeds.
#include "FileTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "cmm/TagIO.h"
#include "cmm/Profile.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/dng/FileFormatDng.h"
#include "formats/raw/RawFormats.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

namespace {

const char kUsage[] =
    "usage: quorvane-file info FILE\n"
    "       quorvane-file convert IN OUT [--format ID] [--option KEY=VALUE ...]\n"
    "       quorvane-file --help | -h | --version\n";

int usage()
{
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

// A command's own usage, asked for with --help or -h after the command.
int commandHelp(const QString& command)
{
    if (command == QLatin1String("info")) {
        std::printf("usage: quorvane-file info FILE\n"
                    "prints FILE's format, size, channels, sample type, profile description and metadata tree\n");
    } else {
        std::printf("usage: quorvane-file convert IN OUT [--format ID] [--option KEY=VALUE ...]\n"
                    "loads IN and saves OUT through the chosen format (its id or extension; by default OUT's\n"
                    "extension) with its save options; quorvane-file --help lists the formats and their options\n");
    }
    return 0;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// What a format went on without while reading or writing `path`.
void warn(const QString& path, const QStringList& warnings)
{
    for (const QString& text : warnings)
        std::fprintf(stderr, "%s: warning: %s\n", path.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

// The settings group of a format's save options, by format id.
QString optionsGroup(int id)
{
    static const std::map<int, const char*> groups = {{0, "Nemro"}, {1, "BMP"}, {2, "PNG"}, {3, "Jpeg"},
                                                      {4, "Tiff"},  {5, "PSD"}, {19, "PSD"}};
    const auto it = groups.find(id);
    return it == groups.end() ? QString() : QString::fromLatin1(it->second);
}

// A save option the command line can set: its key in the format's settings group and the values
// the format takes (a yes/no flag, a range of whole numbers or a list of them).
struct OptionKey {
    const char* group;
    const char* key;
    int low, high;             // a range when `choices` is empty; both 0 with no choices: a flag
    std::vector<int> choices;  // the values taken, when the option is a choice
};

const std::vector<OptionKey>& optionKeys()
{
    static const std::vector<OptionKey> keys = {
        {"Nemro", "UsedProfile", 0, 0, {}},  {"Nemro", "UsedExif", 0, 0, {}},
        {"BMP", "UsedAlpha", 0, 0, {}},      {"BMP", "Compress", 0, 0, {}},
        {"BMP", "Flipped", 0, 0, {}},        {"PNG", "UsedAlpha", 0, 0, {}},
        {"PNG", "UsedProfile", 0, 0, {}},    {"PNG", "Interlaced", 0, 0, {}},
        {"PNG", "Resolution", 0, 0, {}},     {"PNG", "Compression", 0, 9, {}},
        {"Jpeg", "UsedProfile", 0, 0, {}},   {"Jpeg", "UsedExif", 0, 0, {}},
        {"Jpeg", "Quality", 0, 100, {}},     {"Tiff", "UsedAlpha", 0, 0, {}},
        {"Tiff", "UsedProfile", 0, 0, {}},   {"Tiff", "UsedExif", 0, 0, {}},
        {"Tiff", "Planar", 0, 0, {1, 2}},    {"Tiff", "Quality", 0, 100, {}},
        {"Tiff", "Compression", 0, 0, {1, 5, 7, 8, 32773, 32946}},
        {"Tiff", "Format", 0, 0, {18761, 19789}},
        {"PSD", "UsedAlpha", 0, 0, {}},      {"PSD", "UsedProfile", 0, 0, {}},
        {"PSD", "UsedExif", 0, 0, {}},       {"PSD", "UsedLayers", 0, 0, {}},
    };
    return keys;
}

bool isFlag(const OptionKey& k) { return k.choices.empty() && k.low == 0 && k.high == 0; }

QString valuesText(const OptionKey& k)
{
    if (isFlag(k)) return QStringLiteral("true|false");
    if (k.choices.empty()) return QStringLiteral("%1..%2").arg(k.low).arg(k.high);
    QStringList list;
    for (int c : k.choices) list << QString::number(c);
    return list.join(QLatin1Char('|'));
}

bool acceptsValue(const OptionKey& k, const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (isFlag(k)) return v == QLatin1String("true") || v == QLatin1String("false") || v == QLatin1String("1") || v == QLatin1String("0");
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return false;
    if (k.choices.empty()) return n >= k.low && n <= k.high;
    return std::find(k.choices.begin(), k.choices.end(), n) != k.choices.end();
}

// The keys of a settings group, for the messages that name them.
QStringList keysOf(const QString& group)
{
    QStringList keys;
    for (const OptionKey& k : optionKeys())
        if (group == QLatin1String(k.group)) keys << QString::fromLatin1(k.key);
    return keys;
}

int help(FF::FileFormatManager& manager)
{
    std::printf("%s\n", kUsage);
    std::printf("Formats (--format takes the id or the extension; --option KEY=VALUE sets a save option):\n");
    for (const FF::FileFormatBase* f : manager.Formats()) {
        const bool saves = manager.GetCodec(QString::fromLatin1(f->GetExtension()), FF::FileFormatManager::ActionSave, 0,
                                            true) == f;
        std::printf("  %3d  %-6s %s%s\n", f->GetFormatId(), f->GetExtension().constData(), f->GetFilter().toUtf8().constData(),
                    saves ? "" : " (reading only)");
        const QString group = optionsGroup(f->GetFormatId());
        for (const OptionKey& k : optionKeys())
            if (saves && group == QLatin1String(k.group))
                std::printf("         %s=%s\n", k.key, valuesText(k).toUtf8().constData());
    }
    return 0;
}

QString sampleTypeName(int type)
{
    switch (type) {
    case DS::TypeUInt8: return QStringLiteral("8-bit");
    case DS::TypeUInt16: return QStringLiteral("16-bit");
    case DS::TypeFloat: return QStringLiteral("32-bit float");
    case DS::TypeDouble: return QStringLiteral("64-bit float");
    default: return type > 0 ? QStringLiteral("%1-byte elements").arg(type) : QStringLiteral("none");
    }
}

QString valueText(const QVariant& value)
{
    if (!value.isValid()) return QStringLiteral("(none)");
    if (qstrcmp(value.typeName(), "QVariantList") == 0) {
        QStringList parts;
        for (const QVariant& v : value.toList()) parts << valueText(v);
        return parts.join(QStringLiteral(", "));
    }
    if (value.type() == QVariant::ByteArray) {
        const QByteArray bytes = value.toByteArray();
        QString text = QStringLiteral("%1 bytes").arg(bytes.size());
        if (!bytes.isEmpty()) text += QStringLiteral(": ") + QString::fromLatin1(bytes.left(32).toHex(' '));
        return bytes.size() > 32 ? text + QStringLiteral(" ...") : text;
    }
    return value.toString();
}

// Long lists of numbers (strip and tile offsets and byte counts) as their count and range.
QString entryText(const QVariant& value)
{
    if (qstrcmp(value.typeName(), "QVariantList") == 0) {
        const QVariantList list = value.toList();
        if (list.size() > 8) {
            bool numbers = true;
            qulonglong low = ~0ull, high = 0;
            for (const QVariant& v : list) {
                bool ok = false;
                const qulonglong n = v.toULongLong(&ok);
                if (!ok) {
                    numbers = false;
                    break;
                }
                low = std::min(low, n);
                high = std::max(high, n);
            }
            if (numbers) return QStringLiteral("%1 values, %2 to %3").arg(list.size()).arg(low).arg(high);
        }
    }
    return valueText(value);
}

void printSection(const Doc::MetaDataSection& section, const QString& path, int depth)
{
    if (depth > 64) return;
    std::printf("%s\n", (path.isEmpty() ? QStringLiteral("/") : path).toUtf8().constData());
    for (const auto& entry : section.Entries())
        std::printf("  %s = %s\n", entry.name.constData(), entryText(entry.value).toUtf8().constData());
    for (const auto& sub : section.Subsections())
        if (sub) printSection(*sub, path + QLatin1Char('/') + QString::fromUtf8(sub->Name()), depth + 1);
}

// The folder of a conversion's options file, in the temporary folder, while the conversion
// runs. Its making and its end, and its removal when the program is interrupted, hold the lock:
// the settings recreate a removed folder when they write their file, so none of them may write
// once the folder has gone.
std::mutex g_scratchLock;
QTemporaryDir* g_scratch = nullptr;

// The save options the command line sets, as the formats read them: a settings store in a
// folder of its own.
struct OptionsStore {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QSettings> settings;

    OptionsStore()
    {
        const std::lock_guard<std::mutex> lock(g_scratchLock);
        folder = std::make_unique<QTemporaryDir>();
        g_scratch = folder.get();
        settings = std::make_unique<QSettings>(folder->filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
    }
    ~OptionsStore()
    {
        const std::lock_guard<std::mutex> lock(g_scratchLock);
        settings.reset();
        g_scratch = nullptr;
        folder.reset();
    }
    OptionsStore(const OptionsStore&) = delete;
    OptionsStore& operator=(const OptionsStore&) = delete;
};

struct Loaded {
    const FF::FileFormatBase* format = nullptr;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> metadata;
};

// The format that recognises the file's content. Where none takes it, `refusal` gets the text
// of a format that knows the content but does not read that kind of it (a BigTIFF file, a
// 12-bit JPEG file: "... not supported").
const FF::FileFormatBase* findFormat(FF::FileFormatManager& manager, QFile& file, QString& refusal)
{
    for (const FF::FileFormatBase* format : manager.Formats()) {
        file.seek(0);
        if (format->CanLoadFile(&file)) return format;
        const QString error = format->LastError();
        if (refusal.isEmpty() && error.endsWith(QLatin1String("not supported"))) refusal = error;
    }
    file.seek(0);
    return nullptr;
}

// A file for header reads: each read is served from a window of the file that starts small at
// the position asked for and doubles while the reads go on where the last window ended (a header
// read one byte a call, a run of text lines), up to MaxWindow; a read elsewhere starts a small
// window again, so a walk that seeks from entry to entry reads the entries and little of the
// data between them. Reads go by position (pread); the toolkit's own buffer is off.
class HeaderFile : public QFile {
public:
    explicit HeaderFile(const QString& path) : QFile(path) {}

    bool open(OpenMode mode) override { return QFile::open(mode | QIODevice::Unbuffered); }
    bool atEnd() const override { return pos() >= size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 at = pos();
        while (done < maxSize) {
            if (at >= m_start && at < m_start + m_window.size()) {
                const qint64 n = std::min<qint64>(maxSize - done, m_start + m_window.size() - at);
                std::memcpy(data + done, m_window.constData() + (at - m_start), size_t(n));
                done += n;
                at += n;
                continue;
            }
            const bool following = !m_window.isEmpty() && at == m_start + m_window.size();
            m_size = following ? std::min(m_size * 2, MaxWindow) : MinWindow;
            if (maxSize - done >= m_size) {
                // A large read goes straight into the caller's memory.
                const qint64 n = readAt(data + done, maxSize - done, at);
                if (n < 0) return done > 0 ? done : -1;
                return done + n;
            }
            m_window.resize(int(m_size));
            const qint64 n = readAt(m_window.data(), m_size, at);
            if (n <= 0) {
                m_window.clear();
                return done > 0 || n == 0 ? done : -1;
            }
            m_window.resize(int(n));
            m_start = at;
        }
        return done;
    }
    qint64 readLineData(char* data, qint64 maxSize) override { return QIODevice::readLineData(data, maxSize); }

private:
    static constexpr qint64 MinWindow = 512;
    static constexpr qint64 MaxWindow = 1 << 16;

    qint64 readAt(char* out, qint64 n, qint64 at)
    {
        qint64 got = 0;
        while (got < n) {
            const ssize_t r = ::pread(handle(), out + got, size_t(n - got), off_t(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return got > 0 ? got : -1;
            if (r == 0) break;
            got += r;
        }
        return got;
    }

    QByteArray m_window;
    qint64 m_start = 0;
    qint64 m_size = MinWindow;
};

// Opens `file` and finds its format; prints the error and returns null when none reads it.
const FF::FileFormatBase* openFormat(FF::FileFormatManager& manager, const QString& path, QFile& file)
{
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return nullptr;
    }
    QString refusal;
    const FF::FileFormatBase* format = findFormat(manager, file, refusal);
    if (!format)
        fail(QStringLiteral("%1: %2").arg(path, refusal.isEmpty() ? QStringLiteral("unknown format") : refusal));
    file.seek(0);
    return format;
}

bool load(FF::FileFormatManager& manager, const QString& path, Loaded& out)
{
    QFile file(path);
    out.format = openFormat(manager, path, file);
    if (!out.format) return false;
    out.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    out.format->ClearWarnings();
    if (!out.format->LoadPlane(&file, out.plane, out.profile, out.metadata, nullptr, nullptr)) {
        const QString error = out.format->LastError();
        fail(QStringLiteral("%1: %2").arg(path, error.isEmpty() ? QStringLiteral("Damaged file!") : error));
        return false;
    }
    warn(path, out.format->Warnings());
    if (out.profile && !out.plane.profile()) out.plane.setProfile(out.profile);
    return true;
}

// Whether the file stores alpha (the plane always carries it): when it stores more samples a
// pixel than its colours take. -1 where the format does not say.
int storedAlpha(const FF::FileFormatBase* format, const QString& path, int colours)
{
    QFile file(path);
    FF::ImageInfoStruct facts;
    if (file.open(QIODevice::ReadOnly) && format->GetImageInfo(&file, facts) && facts.samplesPerPixel > 0)
        return facts.samplesPerPixel > colours ? 1 : 0;
    return -1;
}

// What info prints: read from the header where the format reads it apart and says whether the
// file stores alpha; else from the decoded plane (its alpha, where the format does not say,
// counts when it is not opaque all over).
bool describe(FF::FileFormatManager& manager, const QString& path, const FF::FileFormatBase*& format,
              FF::ImageHeader& header, bool& fileAlpha)
{
    {
        // Header reads walk a file's structure: the file reads its entries, not the data between
        // them, and small reads in a row come from one window.
        HeaderFile file(path);
        format = openFormat(manager, path, file);
        if (!format) return false;
        header.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
        format->ClearWarnings();
        if (format->LoadHeader(&file, header)) {
            const int colours = header.channels.filter(DS::FilterColor).count();
            // The header read says what the file stores where it can; else the format's facts.
            const int alpha = header.samplesPerPixel > 0 ? (header.samplesPerPixel > colours ? 1 : 0)
                                                         : storedAlpha(format, path, colours);
            if (alpha >= 0) {
                warn(path, format->Warnings());
                fileAlpha = alpha == 1;
                return true;
            }
        }
        // A header the format refuses or does not read apart: the plane's load says what it finds.
    }
    Loaded loaded;
    if (!load(manager, path, loaded)) return false;
    const DS::PixelPlane& plane = loaded.plane;
    header.size = plane.size();
    header.channels = plane.channelSet(DS::FilterAll);
    header.type = DS::ChannelType(plane.colorChannelType());
    header.profile = loaded.profile ? loaded.profile : plane.profile();
    header.metadata = loaded.metadata;
    const int alpha = storedAlpha(loaded.format, path, plane.channelSet(DS::FilterColor).count());
    if (alpha >= 0) {
        fileAlpha = alpha == 1;
    } else if (const DS::DataChannel* a = plane.channelReadOnly(DS::Alpha)) {
        const int bytes = a->elementSize();
        std::vector<unsigned char> value(size_t(bytes > 0 ? bytes : 1), 0), opaque(value.size(), 0xFF);
        if (plane.colorChannelType() == DS::TypeFloat) {
            const float one = 1.0f;
            std::memcpy(opaque.data(), &one, std::min(opaque.size(), sizeof one));
        }
        fileAlpha = !a->isMonotone(value.data()) || value != opaque;
    }
    return true;
}

int info(const QString& path)
{
    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    const FF::FileFormatBase* format = nullptr;
    FF::ImageHeader header;
    bool fileAlpha = false;
    if (!describe(manager, path, format, header, fileAlpha)) return 1;
    // A format that stores no transparency (Radiance HDR's fourth byte is the shared exponent,
    // not alpha) has none to list.
    if (!format->GetBaseCaps().testFlag(FF::CapAlpha)) fileAlpha = false;
    std::printf("format: %s (id %d)\n", format->GetFilter().toUtf8().constData(), format->GetFormatId());
    std::printf("size: %d x %d\n", header.size.width, header.size.height);
    QStringList channels;
    for (DS::Channel id : header.channels)
        if (id != DS::Alpha || fileAlpha) channels << QString::fromLatin1(DS::channelName(id));
    std::printf("channels: %s\n", channels.join(QStringLiteral(" ")).toUtf8().constData());
    std::printf("sample type: %s\n", sampleTypeName(header.type).toUtf8().constData());
    const QString* description =
        header.profile ? header.profile->Tag<QString>(Nemro::CMM::icSigProfileDescriptionTag) : nullptr;
    std::printf("profile: %s\n", description ? description->toUtf8().constData() : "(none)");
    std::printf("metadata:\n");
    if (header.metadata && header.metadata->Root()) printSection(*header.metadata->Root(), QString(), 0);
    return 0;
}

int convert(const QStringList& args)
{
    if (args.size() < 2) return usage();
    const QString in = args[0], out = args[1];
    QString formatChoice;
    std::vector<std::pair<QString, QString>> options;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--format") && i + 1 < args.size()) {
            formatChoice = args[++i];
        } else if (args[i] == QLatin1String("--option") && i + 1 < args.size()) {
            const QString kv = args[++i];
            const int eq = kv.indexOf(QLatin1Char('='));
            if (eq <= 0) return usage();
            options.emplace_back(kv.left(eq), kv.mid(eq + 1));
        } else {
            return usage();
        }
    }

    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);

    QString extension = formatChoice.isEmpty() ? QFileInfo(out).suffix() : formatChoice;
    bool numeric = false;
    const int id = formatChoice.toInt(&numeric);
    if (numeric) {
        extension.clear();
        for (const FF::FileFormatBase* f : manager.Formats())
            if (f->GetFormatId() == id) extension = QString::fromLatin1(f->GetExtension());
        if (extension.isEmpty()) {
            fail(QStringLiteral("unknown format id %1 (quorvane-file --help lists them)").arg(formatChoice));
            return 2;
        }
    }
    const FF::FileFormatBase* target =
        manager.GetCodec(extension, FF::FileFormatManager::ActionSave, 0, true);
    if (extension.isEmpty() || !target) {
        if (!formatChoice.isEmpty())
            fail(QStringLiteral("unknown format %1 (quorvane-file --help lists them)").arg(formatChoice));
        else
            fail(QStringLiteral("%1: unknown format").arg(out));
        return formatChoice.isEmpty() ? 1 : 2;
    }

    // The command line's options reach the format as its stored save options; a key the format
    // does not have, or a value it cannot take, is refused before anything is written.
    const QString group = optionsGroup(target->GetFormatId());
    for (const auto& option : options) {
        const QString& key = option.first;
        const QString& value = option.second;
        const auto& keys = optionKeys();
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const OptionKey& k) {
            return group == QLatin1String(k.group) && key == QLatin1String(k.key);
        });
        const QStringList known = keysOf(group);
        if (it == keys.end()) {
            fail(QStringLiteral("unknown option %1 for %2; its options are: %3")
                     .arg(key, QString::fromLatin1(target->GetExtension()),
                          known.isEmpty() ? QStringLiteral("(none)") : known.join(QStringLiteral(", "))));
            return 2;
        }
        if (!acceptsValue(*it, value)) {
            fail(QStringLiteral("option %1 takes %2, not \"%3\"").arg(key, valuesText(*it), value));
            return 2;
        }
    }
    const OptionsStore store;
    for (const auto& [key, value] : options)
        store.settings->setValue(QStringLiteral("FileOptions/%1/%2").arg(group, key), value);
    Loaded loaded;
    if (!load(manager, in, loaded)) return 1;
    FF::SetFileOptionsStore(store.settings.get());

    // A format that keeps layers hands over the whole document to a target that keeps them too;
    // any other target gets the merged image alone, and the tool says so when layers go (their
    // count read from the layer records where the format reads them apart from the pixels).
    // Layers that cannot be read (damaged layer data beside a sound merged image) leave the
    // merged image, and the tool says so: the conversion is not the file's whole content.
    const bool layeredSource = loaded.format->GetBaseCaps().testFlag(FF::CapLayers);
    const bool layeredTarget = target->GetBaseCaps().testFlag(FF::CapLayers);
    Doc::snapshots_t document;
    int layerCount = 1;
    if (layeredSource && !layeredTarget) {
        QFile file(in);
        layerCount = file.open(QIODevice::ReadOnly) ? loaded.format->CountLayers(&file) : -1;
    }
    if (layeredSource && (layeredTarget || layerCount < 0)) {
        QFile file(in);
        loaded.format->ClearWarnings();
        if (!file.open(QIODevice::ReadOnly) || !loaded.format->LoadData(&file, document, nullptr) ||
            !FF::CurrentSnapshot(document)) {
            document = Doc::snapshots_t();
            const QString error = loaded.format->LastError();
            warn(in, {QStringLiteral("The layers could not be read (%1): only the merged image was converted.")
                          .arg(error.isEmpty() ? QStringLiteral("Damaged file!") : error)});
        } else {
            warn(in, loaded.format->Warnings());
        }
    }
    bool ok = false;
    {
        FF::SaveOptionsPtr saveOptions;
        bool flattened = layerCount >= 2;
        if (FF::CurrentSnapshot(document)) {
            FF::BaseCaps caps;
            FF::LostFeatures lost;
            target->CollectFeatures(document, loaded.plane, caps, lost);
            if (layeredTarget) {
                saveOptions = target->CreateNativeSaveOptions(loaded.plane.channelSet(3).colorSpace(),
                                                              DS::ChannelType(loaded.plane.colorChannelType()),
                                                              loaded.plane.size(), caps, lost);
                if (saveOptions) target->FinalizeSaveOptions(saveOptions, document, loaded.plane);
            } else {
                flattened = lost.testFlag(FF::LostLayers);
            }
        }
        if (!saveOptions) saveOptions = manager.GetSaveOptions(nullptr, extension, loaded.plane, loaded.metadata);
        if (saveOptions) {
            saveOptions->fileName = out;
            ok = manager.Save(saveOptions, nullptr);
            QStringList warnings = manager.Warnings();
            if (ok && flattened)
                warnings.prepend(QStringLiteral("The layers were flattened into one image: the format keeps no layers."));
            warn(out, warnings);
        }
    }
    FF::SetFileOptionsStore(nullptr);
    if (!ok) {
        fail(QStringLiteral("%1: %2").arg(out, manager.LastError()));
        return 1;
    }
    return 0;
}

}  // namespace

void FileTool::RemoveTemporaries()
{
    FF::FileFormatManager::RemoveFilesBeingWritten();
    // Stays locked: the program ends next, and no conversion may write its options again.
    g_scratchLock.lock();
    if (g_scratch) QDir(g_scratch->path()).removeRecursively();
}

void FileTool::SetUpLogging()
{
    // The libraries' own log lines (debug lines, the formats' "exception caught" lines) are for
    // the editor's log, and the toolkit's notes on its session (no runtime folder set) are none of
    // the user's business; this tool prints the errors and warnings themselves. QT_LOGGING_RULES
    // turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.*=false\ndefault.debug=false\ndefault.warning=false"));
}

void FileTool::RegisterFormats()
{
    // The camera raw readers live above the format library; the tool enters them itself.
    FF::RegisterFileFormatDng();
    FF::RegisterRawFormats();
}

int FileTool::Run(const QStringList& args)
{
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        FF::FileFormatManager manager(true, true, true, true, true, nullptr);
        manager.SetSilentMode(true);
        return help(manager);
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::printf("quorvane-file %s\n", NEMRO_VERSION);
        return 0;
    }
    if (!args.isEmpty() && (args[0] == QLatin1String("info") || args[0] == QLatin1String("convert")) &&
        std::any_of(args.begin() + 1, args.end(),
                    [](const QString& a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); }))
        return commandHelp(args[0]);
    if (args.size() >= 2 && args[0] == QLatin1String("info") && args.size() == 2) return info(args[1]);
    if (args.size() >= 3 && args[0] == QLatin1String("convert")) return convert(args.mid(1));
    return usage();
}
