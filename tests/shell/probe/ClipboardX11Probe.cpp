// Runs on an X server (under xvfb-run): the clipboard object against xclip, an outside program.
// Prints "probe: passed" and exits with 0 when every check holds.
#include "shell/NemroApplication.h"
#include "shell/TMacPasteboard.h"

#include <QEventLoop>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Tests the clipboard between two processes: xclip first reads what this program copies, then
// takes the clipboard over, and finally the program copies again and drops its copy. check()
// prints each result and counts failures here, and main turns the count into exit code 0 or 1, or
// returns 2 when the platform is not X11. Both helpers wait in an event loop because an X11
// clipboard owner hands over its data only when asked, and a blocked owner could not answer.
int g_failures = 0;

void check(bool ok, const QString& what)
{
    std::fprintf(stderr, "probe: %s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    if (!ok)
        ++g_failures;
}

// Runs xclip while this process's event loop keeps serving the clipboard.
QByteArray xclipOutput(const QStringList& arguments)
{
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    // Limits the wait to 20 seconds. It also ends the loop when xclip cannot be started, since
    // QProcess sends no finished signal then; the output is empty in that case.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), arguments);
    loop.exec();
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        // Matches no expected text, so a hanging xclip shows up as a failed check with its reason.
        return "<xclip did not finish>";
    }
    return xclip.readAllStandardOutput();
}

bool waitFor(const std::function<bool()>& condition)
{
    // Waits at most 200 times 50 ms, about 10 seconds. The condition is tested before each wait,
    // so one that already holds returns at once.
    for (int i = 0; i < 200 && !condition(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

} // namespace

int main()
{
    NemroApplication app;
    // The test that runs this program looks for this line to tell a server that did not come up
    // from a check that failed, so it is printed as soon as the application exists.
    std::fprintf(stderr, "probe: started on %s\n", qPrintable(QGuiApplication::platformName()));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "probe: not on X11\n");
        return 2;
    }
    TMacPasteboard* board = NemroClipboard();

    // What the editor copies is what other programs read, converted when they ask.
    const QString text = QString::fromUtf8("Quorvane copy \xE2\x9C\x93 1\nsecond line");
    QPointer<QMimeData> ours = new QMimeData;
    ours->setText(text);
    ours->setData(QStringLiteral("application/nemro-document-clipboard"), "document payload");
    board->setMimeData(ours, TMacPasteboard::Clipboard);
    check(board->mimeData(TMacPasteboard::Clipboard) == ours.data(), QStringLiteral("own data comes back as the same object"));
    const QByteArray plain = xclipOutput({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    check(QString::fromUtf8(plain) == text, QStringLiteral("xclip -o reads the copied text: '%1'").arg(QString::fromUtf8(plain)));
    // TARGETS is the X11 request for the list of formats that the owner offers.
    const QByteArray targets = xclipOutput(
        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
    check(targets.contains("application/nemro-document-clipboard"), QStringLiteral("the program's own type is offered"));
    const QByteArray payload = xclipOutput({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), QStringLiteral("application/nemro-document-clipboard")});
    check(payload == "document payload", QStringLiteral("the program's own type reads back"));
    check(ours, QStringLiteral("the data is still the clipboard's while it owns the clipboard"));

    // What xclip sets replaces the editor's data, which is then deleted.
    int changes = 0;
    QObject::connect(board, &TMacPasteboard::dataChanged, [&] { ++changes; });
    QProcess owner;
    // With -quiet xclip stays in the foreground instead of moving to the background, so this
    // QProcess is the real clipboard owner. The later state check and kill depend on that.
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-i"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard")});
    owner.waitForStarted();
    owner.write(QString::fromUtf8("from xclip \xC3\xA4").toUtf8());
    // xclip reads its input to the end before it takes the clipboard, so the channel has to be
    // closed.
    owner.closeWriteChannel();
    check(waitFor([&] { return changes > 0; }), QStringLiteral("the change by another program is announced"));
    // Waited for separately, as the deletion need not have happened when the signal arrives.
    check(waitFor([&] { return !ours; }), QStringLiteral("the editor's earlier data was deleted"));
    QMimeData* live = board->mimeData(TMacPasteboard::Clipboard);
    check(live && live->text() == QString::fromUtf8("from xclip \xC3\xA4"),
          QStringLiteral("the clipboard now reads xclip's text: '%1'").arg(live ? live->text() : QString()));

    // Setting no data drops only data of this process: what xclip holds stays on the clipboard,
    // and the call is still announced.
    const int before = changes;
    board->setMimeData(nullptr, TMacPasteboard::Clipboard);
    check(changes == before + 1, QStringLiteral("setting no data is announced"));
    const QByteArray kept = xclipOutput({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    check(QString::fromUtf8(kept) == QString::fromUtf8("from xclip \xC3\xA4"),
          QStringLiteral("no data leaves the other program's clipboard alone: '%1'").arg(QString::fromUtf8(kept)));
    // Had the call above cleared the selection, xclip would have lost it and ended.
    check(owner.state() == QProcess::Running, QStringLiteral("xclip still owns the clipboard"));

    owner.kill();
    owner.waitForFinished();

    // No data after the program's own copy drops that copy.
    QPointer<QMimeData> again = new QMimeData;
    again->setText(QStringLiteral("own again"));
    board->setMimeData(again, TMacPasteboard::Clipboard);
    check(board->mimeData(TMacPasteboard::Clipboard) == again.data(), QStringLiteral("own data held again"));
    // The same call as before, but now this process owns the clipboard, so the data is deleted.
    board->setMimeData(nullptr, TMacPasteboard::Clipboard);
    check(!again, QStringLiteral("no data deletes the program's own copy"));

    if (g_failures == 0)
        std::fprintf(stderr, "probe: passed\n");
    return g_failures == 0 ? 0 : 1;
}
