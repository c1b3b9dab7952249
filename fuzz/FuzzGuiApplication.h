// A GUI application for the fuzz targets whose readers lay out text layers with the toolkit's
// fonts (the font database needs one), on the offscreen platform. Include it in the target's one
// source file: it also defines the target's leak suppressions (fontconfig's caches live on).
#pragma once

#include <QGuiApplication>

namespace FuzzGui {

inline bool makeApplication(const char* targetName)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[64] = {};
    qstrncpy(name, targetName, sizeof(name));
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
}

}  // namespace FuzzGui

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
