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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <pthread.h>

#include <QGuiApplication>

#include "FileTool.h"

namespace {

// SIGINT, SIGTERM and SIGHUP end a conversion cleanly: a thread of its own takes them, removes
// the hidden file being written (as large as the output by then) and the folder of the
// conversion's options, and ends the program; the user's files stay as they were.
void watchInterrupts(sigset_t set)
{
    int sig = 0;
    while (::sigwait(&set, &sig) != 0) {
    }
    FileTool::RemoveTemporaries();
    std::fprintf(stderr, "quorvane-file: interrupted (%s)\n", ::strsignal(sig));
    std::_Exit(128 + sig);
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) makes a write fail with its reason ("File too large"), which
    // the save reports and cleans up after, instead of ending the program with the hidden file
    // it was writing left beside the target.
    ::signal(SIGXFSZ, SIG_IGN);
    // Blocked here, before any other thread starts, so that only the watcher takes them.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigaddset(&interrupts, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    std::thread(watchInterrupts, interrupts).detach();
    FileTool::SetUpLogging();
    // Text layers (native and PSD) lay out their text documents, which needs the font database,
    // and that only a GUI application has. The tool shows nothing: the offscreen platform serves
    // it on any machine, with a display or without.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application lives until the process ends: at the application's end Qt's offscreen
    // platform plug-in leaves parts of the screen objects it made unfreed, which LeakSanitizer
    // (under which the sanitizer builds' tests run the tool) reports as leaks; kept, they stay
    // reachable.
    auto* app = new QGuiApplication(argc, argv);
    FileTool::RegisterFormats();
    return FileTool::Run(app->arguments().mid(1));
}
