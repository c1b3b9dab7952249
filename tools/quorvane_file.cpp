// quorvane-file: looks at image files through the editor's own format framework.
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
// usage exits 2. What a save did otherwise than its options asked is printed on stderr as
// "OUT: warning: TEXT" (the conversion still succeeds).
#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "cmm/TagIO.h"
#include "cmm/Profile.h"
#include "document/fileformat/FileFormatManager.h"
#include "document/fileformat/FileSaveOptions.h"
#include "document/fileformat/dng/FileFormatDng.h"
#include "document/fileformat/raw/RawFormats.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: quorvane-file info FILE\n"
                 "       quorvane-file convert IN OUT [--format ID] [--option KEY=VALUE ...]\n");
    return 2;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The settings group of a format's save options, by format id.
QString optionsGroup(int id)
{
    static const std::map<int, const char*> groups = {{0, "Nemro"}, {1, "BMP"}, {2, "PNG"}, {3, "Jpeg"},
                                                      {4, "Tiff"},  {5, "PSD"}, {19, "PSD"}};
    const auto it = groups.find(id);
    return it == groups.end() ? QString() : QString::fromLatin1(it->second);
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

void printSection(const Doc::MetaDataSection& section, const QString& path, int depth)
{
    if (depth > 64) return;
    std::printf("%s\n", (path.isEmpty() ? QStringLiteral("/") : path).toUtf8().constData());
    for (const auto& entry : section.Entries())
        std::printf("  %s = %s\n", entry.name.constData(), valueText(entry.value).toUtf8().constData());
    for (const auto& sub : section.Subsections())
        if (sub) printSection(*sub, path + QLatin1Char('/') + QString::fromUtf8(sub->Name()), depth + 1);
}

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

bool load(FF::FileFormatManager& manager, const QString& path, Loaded& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    QString refusal;
    out.format = findFormat(manager, file, refusal);
    if (!out.format) {
        fail(QStringLiteral("%1: %2").arg(path, refusal.isEmpty() ? QStringLiteral("unknown format") : refusal));
        return false;
    }
    file.seek(0);
    out.metadata = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    if (!out.format->LoadPlane(&file, out.plane, out.profile, out.metadata, nullptr, nullptr)) {
        const QString error = out.format->LastError();
        fail(QStringLiteral("%1: %2").arg(path, error.isEmpty() ? QStringLiteral("Damaged file!") : error));
        return false;
    }
    if (out.profile && !out.plane.profile()) out.plane.setProfile(out.profile);
    return true;
}

int info(const QString& path)
{
    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    Loaded loaded;
    if (!load(manager, path, loaded)) return 1;
    const DS::PixelPlane& plane = loaded.plane;
    std::printf("format: %s (id %d)\n", loaded.format->GetFilter().toUtf8().constData(), loaded.format->GetFormatId());
    std::printf("size: %d x %d\n", plane.width(), plane.height());
    QStringList channels;
    for (DS::Channel id : plane.channelSet(DS::FilterAll)) channels << QString::fromLatin1(DS::channelName(id));
    std::printf("channels: %s\n", channels.join(QStringLiteral(" ")).toUtf8().constData());
    std::printf("sample type: %s\n", sampleTypeName(plane.colorChannelType()).toUtf8().constData());
    const DS::ProfilePtr profile = loaded.profile ? loaded.profile : plane.profile();
    const QString* description = profile ? profile->Tag<QString>(Nemro::CMM::icSigProfileDescriptionTag) : nullptr;
    std::printf("profile: %s\n", description ? description->toUtf8().constData() : "(none)");
    std::printf("metadata:\n");
    if (loaded.metadata && loaded.metadata->Root()) printSection(*loaded.metadata->Root(), QString(), 0);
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
    Loaded loaded;
    if (!load(manager, in, loaded)) return 1;

    QString extension = formatChoice.isEmpty() ? QFileInfo(out).suffix() : formatChoice;
    bool numeric = false;
    const int id = formatChoice.toInt(&numeric);
    if (numeric) {
        extension.clear();
        for (const FF::FileFormatBase* f : manager.Formats())
            if (f->GetFormatId() == id) extension = QString::fromLatin1(f->GetExtension());
    }
    const FF::FileFormatBase* target =
        manager.GetCodec(extension, FF::FileFormatManager::ActionSave, 0, true);
    if (extension.isEmpty() || !target) {
        fail(QStringLiteral("%1: unknown format").arg(out));
        return 1;
    }

    // The command line's options reach the format as its stored save options.
    QTemporaryDir folder;
    QSettings store(folder.filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
    const QString group = optionsGroup(target->GetFormatId());
    for (const auto& [key, value] : options)
        store.setValue(QStringLiteral("FileOptions/%1/%2").arg(group, key), value);
    FF::SetFileOptionsStore(&store);

    bool ok = false;
    {
        FF::SaveOptionsPtr saveOptions = manager.GetSaveOptions(nullptr, extension, loaded.plane, loaded.metadata);
        if (saveOptions) {
            saveOptions->fileName = out;
            ok = manager.Save(saveOptions, nullptr);
            for (const QString& warning : saveOptions->warnings)
                fail(QStringLiteral("%1: warning: %2").arg(out, warning));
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The camera raw readers live above the format library; the tool enters them itself.
    FF::RegisterFileFormatDng();
    FF::RegisterRawFormats();
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("info") && args.size() == 2) return info(args[1]);
    if (args.size() >= 3 && args[0] == QLatin1String("convert")) return convert(args.mid(1));
    return usage();
}
