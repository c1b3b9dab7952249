// The clipboard object on the toolkit's in-process clipboard: ownership of the data, its
// signals, the in-process find buffer and the refused modes.
#include "shell/TMacPasteboard.h"

#include "shell/NemroApplication.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// Hands MIME data to the clipboard object and checks who owns it afterwards, which signals are
// sent and what is handed back. The fixture makes the application first and then asks for the
// clipboard object. QPointers to the data show whether the clipboard has deleted it, since they
// turn null with their object. This subclass helps to tell the object itself from a plain copy of
// its contents. The last test leaves this process and runs a probe program on an X server of its
// own.
class DocumentData : public QMimeData {
    Q_OBJECT
};

class Pasteboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the application is made, so that the settings it opens lie in the
        // temporary folder and not in the user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
        app = std::make_unique<ShellTest::TestApplication>();
        board = NemroClipboard();
    }
    void TearDown() override { app.reset(); }

    QTemporaryDir configDir;
    std::unique_ptr<NemroApplication> app;
    TMacPasteboard* board = nullptr;
};

} // namespace

TEST_F(Pasteboard, OwnDataComesBackAsTheSameObject)
{
    QSignalSpy data(board, &TMacPasteboard::dataChanged);
    QSignalSpy changed(board, &TMacPasteboard::changed);
    QPointer<QMimeData> first = new DocumentData;
    first->setText(QStringLiteral("one"));
    board->setMimeData(first, TMacPasteboard::Clipboard);
    EXPECT_EQ(board->mimeData(TMacPasteboard::Clipboard), first.data());
    // A copy rebuilt from the formats would be a plain QMimeData and fail this cast.
    EXPECT_NE(qobject_cast<DocumentData*>(board->mimeData(TMacPasteboard::Clipboard)), nullptr);
    EXPECT_EQ(data.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The changed signal carries the mode as its first argument, so one listener can tell the
    // buffers apart.
    EXPECT_EQ(changed.at(0).at(0).value<TMacPasteboard::Mode>(), TMacPasteboard::Clipboard);

    // The same object again: nothing changes but the signals come again.
    board->setMimeData(first, TMacPasteboard::Clipboard);
    // Replacing data deletes the old object, so setting the held object again must be recognised;
    // otherwise the clipboard would keep a deleted one.
    EXPECT_TRUE(first);
    EXPECT_EQ(board->mimeData(TMacPasteboard::Clipboard), first.data());
    EXPECT_EQ(data.count(), 2);
    EXPECT_EQ(changed.count(), 2);

    // Other data replaces and deletes it.
    auto* second = new QMimeData;
    board->setMimeData(second, TMacPasteboard::Clipboard);
    EXPECT_FALSE(first);
    EXPECT_EQ(board->mimeData(TMacPasteboard::Clipboard), second);
    EXPECT_EQ(data.count(), 3);
}

TEST_F(Pasteboard, FindBufferIsSeparateAndInProcess)
{
    QSignalSpy find(board, &TMacPasteboard::findBufferChanged);
    QSignalSpy data(board, &TMacPasteboard::dataChanged);
    QSignalSpy changed(board, &TMacPasteboard::changed);
    QPointer<QMimeData> text = new QMimeData;
    text->setText(QStringLiteral("needle"));
    board->setMimeData(text, TMacPasteboard::FindBuffer);
    EXPECT_EQ(board->mimeData(TMacPasteboard::FindBuffer), text.data());
    EXPECT_EQ(find.count(), 1);
    // A new find text sends findBufferChanged and changed, but not dataChanged, which belongs to
    // the ordinary clipboard.
    EXPECT_EQ(data.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TMacPasteboard::Mode>(), TMacPasteboard::FindBuffer);

    board->setMimeData(new QMimeData, TMacPasteboard::Clipboard);
    // Filling the clipboard leaves the find buffer's object in place; only new find data, as set
    // below, deletes it.
    EXPECT_EQ(board->mimeData(TMacPasteboard::FindBuffer), text.data());

    board->setMimeData(new QMimeData, TMacPasteboard::FindBuffer);
    EXPECT_FALSE(text);
}

TEST_F(Pasteboard, SelectionAndOtherModesAreRefused)
{
    QSignalSpy changed(board, &TMacPasteboard::changed);
    QSignalSpy selection(board, &TMacPasteboard::selectionChanged);
    for (int mode : {1, 3, -1}) {
        QPointer<QMimeData> data = new QMimeData;
        board->setMimeData(data, TMacPasteboard::Mode(mode));
        EXPECT_TRUE(data) << mode; // still the caller's
        EXPECT_EQ(board->mimeData(TMacPasteboard::Mode(mode)), nullptr) << mode;
        // A refused object was not taken over, so the test has to delete it itself.
        delete data.data();
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(selection.count(), 0);
}

TEST(ClipboardX11, CopiedDataReachesXclipAndXclipReplacesIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "Xvfb or xclip is not installed (scripts/deps.sh installs them)";
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    // Without DISPLAY the probe cannot reach a running desktop and overwrite its clipboard; it
    // depends on the server that the script starts.
    env.remove(QStringLiteral("DISPLAY"));
    QString output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        // The probe reports on standard error, so both channels are merged before the output is
        // searched.
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral("bash"), {QStringLiteral(XVFB_EXEC), QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24"),
                                             QStringLiteral(CLIPBOARD_X11_PROBE)});
        ASSERT_TRUE(probe.waitForFinished(120000));
        output = QString::fromLocal8Bit(probe.readAll());
        // Only a missing start line leads to another attempt, three in all. Once the probe has
        // started, its result counts and a failed check is not retried.
        if (!output.contains(QLatin1String("probe: started")))
            continue; // the X server did not come up
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("probe: passed"))) << output.toStdString();
        return;
    }
    GTEST_SKIP() << "no X server could be started: " << output.toStdString();
}
#include "TMacPasteboardTest.moc"
