// quorvane-file: looks at image files through the editor's own format framework.
//
//   quorvane-file info FILE
//       the format, size, channels, sample type, profile description and the metadata tree
//   quorvane-file convert IN OUT [--format ID] [--option KEY=VALUE ...]
//       loads IN and saves OUT through the chosen format (its id or extension; by default OUT's
//       extension) with its save options; KEY is an option of the format's settings group
//       (for example Quality=80 for JPEG, Compression=5 for TIFF)
//
// The commands themselves are in FileTool.cpp.
#include <QGuiApplication>

#include "FileTool.h"

int main(int argc, char** argv)
{
    FileTool::SetUpLogging();
    // Text layers (native and PSD) lay out their text documents, which needs the font database,
    // and that only a GUI application has. The tool shows nothing: the offscreen platform serves
    // it on any machine, with a display or without.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FileTool::RegisterFormats();
    return FileTool::Run(app.arguments().mid(1));
}
