// quorvane-file's own road: the bytes, as a file, go through the tool's commands as a user runs
// them (info, then convert to the native format, PSD and TIFF), in the same kind of application
// the tool makes. That road loads the whole document of a layered file (text layers laid out with
// the font database), collects the features a target keeps and saves it. A damaged file gives an
// error and exit 1, never a crash, a hang or a huge allocation. The input is named as such a
// file is named: a TIFF header gives it a .tif name, which the TIFF reader asks for (the DNG and
// camera raw readers, tried before it, take their files by content whatever the name).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include "FileTool.h"
#include "FuzzGuiApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool application = [] {
        FileTool::SetUpLogging();
        FuzzGui::makeApplication("fuzz_file_tool");
        FileTool::RegisterFormats();
        // The tool prints the facts and metadata of every input; nothing reads them here.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)application;
    static QTemporaryDir folder;
    if (!folder.isValid()) return 0;
    const bool tiff = size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0 ||
                                    std::memcmp(data, "II+\0", 4) == 0 || std::memcmp(data, "MM\0+", 4) == 0);
    const QString in = folder.filePath(tiff ? QStringLiteral("input.tif") : QStringLiteral("input"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FileTool::Run({QStringLiteral("info"), in});
    for (const char* name : {"out.nemro", "out.psd", "out.tif"})
        FileTool::Run({QStringLiteral("convert"), in, folder.filePath(QString::fromLatin1(name))});
    return 0;
}
