#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out, err;
};

ToolRun quorvaneFile(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUORVANE_FILE), arguments);
    ToolRun r;
    if (!process.waitForFinished(60000)) return r;
    r.exitCode = process.exitCode();
    r.status = process.exitStatus();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& data)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

}  // namespace

TEST(QuorvaneFile, AFileNoFormatReadsIsAnUnknownFormat)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "noise.png", QByteArray("\x89PNG but not really", 20));
    const ToolRun r = quorvaneFile({"info", path});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("unknown format")) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());

    const ToolRun c = quorvaneFile({"convert", path, dir.filePath("out.tif")});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_TRUE(c.err.contains("unknown format"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.tif")));
}

TEST(QuorvaneFile, MissingFilesAndWrongUsage)
{
    const ToolRun missing = quorvaneFile({"info", "/nonexistent/file.png"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_EQ(quorvaneFile({}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"convert", "a"}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"convert", "a", "b", "--option", "novalue"}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"frobnicate", "a"}).exitCode, 2);
}
