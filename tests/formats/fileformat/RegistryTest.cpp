/*
 * Checks how the format registry picks a format for an extension, action and size, and how it
 * saves through that format without harming what is already on disk. Most tests build their own
 * registry from the stub formats of imageGroup(), look up a codec, ask GetSaveOptions for options,
 * set a file name and call Save. A null device in the options leads to a file save, a given device
 * receives the bytes directly. Lookups reorder a registry and failures set its LastError, so each
 * test starts with a fresh one. The stubs are changed through the pointer that GetCodec returns,
 * which has to happen before Save.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "TestFormats.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatCatalogue.h"

using namespace Nemro::FormatTest;
using Nemro::Detail::SizeT;
namespace Doc = Nemro::Document;
using Manager = FF::FileFormatManager;

namespace {

// Gives a marker text for a file that can't be opened, so that a comparison tells a missing file
// from an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper and marks the
// test as failed; the calling test goes on. The file is flushed and closed when f goes out of
// scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The tests vary only the size of this 8-bit RGB plane, because the size is what decides whether a
// format qualifies.
DS::PixelPlane plane(int w, int h)
{
    return DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, SizeT<int>(w, h));
}

// The cast is unchecked: it holds only for formats of a registry made from imageGroup(), not for
// those of the program's own registry in the first test. A null from GetCodec stays null.
StubFormat* stub(FF::FileFormatBase* f) { return static_cast<StubFormat*>(f); }

}  // namespace

TEST(FormatRegistry, BuildSwitchesAdmitOnlyTheImageGroup)
{
    EXPECT_FALSE(FF::enabledNemro());
    EXPECT_FALSE(FF::enabledPSD());
    EXPECT_FALSE(FF::enabledRAW());
    EXPECT_TRUE(FF::enabledImages());
    EXPECT_FALSE(FF::enabledHDR());
    // The program's registry holds what the image group's formats add, in registration order:
    // PNG, BMP, JPEG, TIFF; HDR's group stays off.
    Manager program(nullptr);
    // Stops here if there are fewer formats, since the next lines index the first four. More are
    // allowed, because other libraries may add to the group.
    ASSERT_GE(program.Formats().size(), 4u);
    EXPECT_EQ(program.Formats()[0]->GetFormatId(), 2);
    EXPECT_EQ(program.Formats()[1]->GetFormatId(), 1);
    EXPECT_EQ(program.Formats()[2]->GetFormatId(), 3);
    EXPECT_EQ(program.Formats()[3]->GetFormatId(), 4);
    EXPECT_NE(program.GetCodec("jpg", Manager::ActionSave, 1, false), nullptr);
    EXPECT_NE(program.GetCodec("tif", Manager::ActionSave, 1, false), nullptr);
    EXPECT_NE(program.GetCodec("png", Manager::ActionSave, 1, true), nullptr);
    EXPECT_NE(program.GetCodec("bmp", Manager::ActionSave, 1, true), nullptr);
    // With an exact lookup there is no fallback to another format, so null shows that the
    // extension is unknown for saving as well as loading.
    EXPECT_EQ(program.GetCodec("hdr", Manager::ActionSave, 1, true), nullptr);
    EXPECT_EQ(program.GetCodec("hdr", Manager::ActionLoad, 1, true), nullptr);
}

TEST(FormatRegistry, FilterTextsGiveTheExtensions)
{
    // Extensions are expected from a complete pair of brackets only, without the "*." and in the
    // order written. A missing opening or closing bracket, or an empty pair, gives an empty list
    // and no error.
    struct Case {
        const char* filter;
        std::vector<QString> extensions;
    };
    const Case cases[] = {{"Joint Photographic Experts Group (*.jpg *.jpeg)", {"jpg", "jpeg"}},
                          {"Panasonic raw format(*.rw2 *.raw)", {"rw2", "raw"}},
                          {"Canon raw format(*.crw)", {"crw"}},
                          {"No brackets *.x", {}},
                          {"Open (*.a", {}},
                          {"Empty ()", {}}};
    for (const Case& c : cases) EXPECT_EQ(FF::FilterExtensions(c.filter), c.extensions) << c.filter;
}

TEST(FormatRegistry, CodecTableOfTheImageGroup)
{
    Manager registry(imageGroup(), nullptr);
    // The table has one entry for each extension, not for each format: four formats give six
    // entries, and both spellings of JPEG and TIFF lead to the same id. Ids are written as text to
    // fit the array and turned into numbers below.
    const char* expected[][2] = {{"png", "2"}, {"bmp", "1"}, {"jpg", "3"}, {"jpeg", "3"}, {"tif", "4"}, {"tiff", "4"}};
    ASSERT_EQ(registry.Codecs().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(registry.Codecs()[i].extension, expected[i][0]);
        EXPECT_EQ(registry.Codecs()[i].format->GetFormatId(), QByteArray(expected[i][1]).toInt());
    }
    // A format with several extensions reports the first one of its filter as its own.
    EXPECT_EQ(registry.Formats()[2]->GetExtension(), "jpg");
}

// The camera raw readers join from the libraries above in their own order (the file tool adds
// DNG first); the group is entered in its registration order all the same.
TEST(FormatRegistry, TheRawGroupKeepsItsOrderWhateverOrderItsFormatsJoin)
{
    static const auto dng = []() -> FF::FileFormatBase* { return new StubFormat(7, "Adobe Digital Negative(*.dng)", 0x8); };
    static const auto pef = []() -> FF::FileFormatBase* { return new StubFormat(14, "Pentax raw format(*.pef)", 0); };
    static const auto rw2 = []() -> FF::FileFormatBase* { return new StubFormat(16, "Panasonic raw format(*.rw2 *.raw)", 0x8); };
    static const auto srw = []() -> FF::FileFormatBase* { return new StubFormat(17, "Samsung raw format(*.srw)", 0); };
    // The unary plus turns each lambda into a plain function pointer. Without it the four lambdas
    // have four different types and the braced list has no common one. The call names no registry:
    // the formats join a group shared by the whole program, so they stay there for registries with
    // the raw group that are built later in the same run.
    for (FF::FormatFactory f : {+dng, +pef, +rw2, +srw}) FF::AddGroupFormat(FF::FormatGroup::Raw, f);
    // Only the third switch, the raw group, is on, so the registry holds nothing but the formats
    // added above.
    Manager raw(false, false, true, false, false, nullptr);
    std::vector<int> ids;
    for (const FF::FileFormatBase* f : raw.Formats()) ids.push_back(f->GetFormatId());
    // They joined as 7, 14, 16, 17, but the group's own order puts 16 first and 7 last.
    EXPECT_EQ(ids, (std::vector<int>{16, 17, 14, 7}));
    ASSERT_FALSE(raw.Codecs().empty());
    EXPECT_EQ(raw.Codecs().front().extension, "rw2");
}

// Covers the limits at their edges. JPEG can save up to 65535 and is refused at 65536, yet loading
// ignores that limit. BMP ends at 2147483647, the largest int. Upper and lower case of an
// extension are the same.
TEST(FormatRegistry, LookupByExtensionAndAction)
{
    Manager registry(imageGroup(), nullptr);
    struct Case {
        const char* extension;
        Manager::eAction action;
        unsigned size;
        bool exact;
        int id;  // -1: none
    };
    const Case cases[] = {
        {"jpeg", Manager::ActionSave, 100, true, 3},      {"JPEG", Manager::ActionSave, 100, true, 3},
        {"jpg", Manager::ActionSave, 65535, true, 3},     {"jpg", Manager::ActionSave, 65536, true, -1},
        {"jpg", Manager::ActionLoad, 65536, true, 3},     {"bmp", Manager::ActionSave, 2147483647u, true, 1},
        {"bmp", Manager::ActionSave, 2147483648u, true, -1}, {"tiff", Manager::ActionSave, 4000000000u, true, 4},
        {"tif", Manager::ActionSave, 1, true, 4},         {"png", Manager::ActionSave, 0xFFFFFFFFu, true, 2},
        {"psd", Manager::ActionSave, 1, true, -1},        {"dng", Manager::ActionLoad, 1, true, -1},
        {"nemro", Manager::ActionSave, 1, true, -1},
    };
    // One registry serves all cases, so a result must not depend on the order that earlier lookups
    // left behind.
    for (const Case& c : cases) {
        FF::FileFormatBase* f = registry.GetCodec(c.extension, c.action, c.size, c.exact);
        EXPECT_EQ(f ? f->GetFormatId() : -1, c.id) << c.extension << " " << c.size;
    }
}

// A lookup changes the registry. At first an unknown extension falls back to PNG, the first format
// registered; after a match for "jpeg" the JPEG format leads and the same unknown extension gives
// JPEG. Code that holds an index into Codecs() or Formats() across a lookup may therefore find
// another entry there.
TEST(FormatRegistry, AMatchMovesToTheFrontAndBecomesTheFallback)
{
    Manager registry(imageGroup(), nullptr);
    EXPECT_EQ(registry.GetCodec("xyz", Manager::ActionSave, 1, false)->GetFormatId(), 2);
    EXPECT_EQ(registry.GetCodec("jpeg", Manager::ActionSave, 1, false)->GetFormatId(), 3);
    // The lookup asked for "jpeg", but "jpg" is the entry now at the front.
    EXPECT_EQ(registry.Codecs()[0].extension, "jpg");
    EXPECT_EQ(registry.Codecs()[2].extension, "png");
    EXPECT_EQ(registry.Formats()[0]->GetFormatId(), 3);
    EXPECT_EQ(registry.GetCodec("xyz", Manager::ActionSave, 1, false)->GetFormatId(), 3);
    // A fallback that no longer qualifies by size moves on to the next candidate.
    EXPECT_EQ(registry.GetCodec("xyz", Manager::ActionSave, 70000, false)->GetFormatId(), 1);
    // The same request as an exact one gives null: the fallback is for inexact lookups only.
    EXPECT_EQ(registry.GetCodec("xyz", Manager::ActionSave, 70000, true), nullptr);
}

TEST(FormatRegistry, UnregisteredExtensionsFailWithBadFileFormat)
{
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    // These extensions have no entry in this registry, so no options are made. Callers must test
    // the returned pointer before using it.
    for (const char* ext : {"psd", "dng", "nemro"}) {
        EXPECT_FALSE(registry.GetSaveOptions(nullptr, ext, plane(4, 4), {})) << ext;
        EXPECT_EQ(registry.LastError(), "Bad File Format");
    }
    // The size of the plane takes part in the choice: a width of 65536 is one more than JPEG can
    // save, so there are no options even though the extension is known.
    EXPECT_FALSE(registry.GetSaveOptions(nullptr, "jpg", plane(65536, 1), {}));
    EXPECT_TRUE(registry.GetSaveOptions(nullptr, "jpg", plane(65535, 1), {}));
}

TEST(FormatRegistry, SilentOptionsHaveNoPageAndLoudOnesDo)
{
    Manager registry(imageGroup(), nullptr);
    QBuffer device;
    FF::SaveOptionsPtr loud = registry.GetSaveOptions(&device, "jpg", plane(4, 4), {});
    ASSERT_TRUE(loud);
    EXPECT_TRUE(loud->page);
    // The options carry the caller's device pointer itself, so the device has to outlive the save.
    EXPECT_EQ(loud->device, &device);
    EXPECT_EQ(loud->plane.width(), 4);
    registry.SetSilentMode(true);
    FF::SaveOptionsPtr silent = registry.GetSaveOptions(&device, "jpg", plane(4, 4), {});
    ASSERT_TRUE(silent);
    // In silent mode the page is null, so code that shows options has to check for it.
    EXPECT_FALSE(silent->page);
}

// A device in the options wins over a file name: although fileName is set below, the bytes go to
// the buffer and the folder stays empty.
TEST(FormatRegistry, SavingToADeviceTouchesNoFile)
{
    QTemporaryDir dir;
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    FF::SaveOptionsPtr options = registry.GetSaveOptions(&device, "png", plane(2, 2), {});
    ASSERT_TRUE(options);
    options->fileName = dir.filePath("out.png");
    ASSERT_TRUE(registry.Save(options, nullptr));
    EXPECT_EQ(device.data(), "new data");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A successful save leaves no error text behind.
    EXPECT_TRUE(registry.LastError().isEmpty());
}

TEST(FormatRegistry, SavingToAFileReplacesItOnlyWhenTheDataIsComplete)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.png");
    writeFile(target, "old data");
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    // This is the registry's own format object, so what is set on it here takes effect in the Save
    // below.
    StubFormat* png = stub(registry.GetCodec("png", Manager::ActionSave, 1, true));
    QByteArray seen;
    png->seenDuringSave = &seen;
    // Runs while the format is saving and reads the target from disk at that moment. It refers to
    // target and seen, which must live until Save returns.
    png->observe = [&] { return readAll(target); };

    FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    ASSERT_TRUE(options);
    options->fileName = target;
    ASSERT_TRUE(registry.Save(options, nullptr));
    EXPECT_EQ(seen, "old data");  // untouched while the new data was written
    EXPECT_EQ(readAll(target), "new data");
    EXPECT_FALSE(QFile::exists(target + ".tmp"));
    EXPECT_EQ(registry.LastSavedName(), target);
    // The device opened for the file belongs to this one save. Left in the options it would
    // dangle, and a second save with them would go to it instead of to the file.
    EXPECT_EQ(options->device, nullptr);
}

TEST(FormatRegistry, AFailedWriteKeepsTheTargetAndReportsTheFormatsError)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.png");
    writeFile(target, "old data");
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    stub(registry.GetCodec("png", Manager::ActionSave, 1, true))->failSave = true;
    FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    options->fileName = target;
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_EQ(registry.LastError(), "Write error!");
    EXPECT_EQ(readAll(target), "old data");
    // Hidden entries are listed too, as a leftover working file could have a hidden name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"picture.png"});
}

// A write the system cuts off partway (a file size limit here, a full disk alike) after part of
// the new data reached the hidden file: the file to be replaced keeps every byte it had, and
// nothing of the new one is left beside it.
TEST(FormatRegistry, AWriteCutOffPartwayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.png");
    // Larger than the 65536 byte limit set below, so the file has to be written before the limit
    // applies.
    const QByteArray old(100000, 'o');
    writeFile(target, old);
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    // 1 << 20 is 1048576 bytes, sixteen times the limit, so the write can't finish but gets far
    // enough to put data on the disk.
    stub(registry.GetCodec("png", Manager::ActionSave, 1, true))->payload = QByteArray(1 << 20, 'n');
    FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    ASSERT_TRUE(options);
    options->fileName = target;

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limit = before;
    // Only the soft limit is lowered. The hard limit stays, which lets an ordinary process raise
    // the soft one again afterwards.
    limit.rlim_cur = 64 * 1024;
    // Beyond the limit a write fails with EFBIG instead of the signal ending the program.
    void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked later. An ASSERT at this place could leave the test with the
    // limit and the ignored signal still in force for the whole process, and later tests would
    // fail to write.
    const bool saved = registry.Save(options, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The old handler returns only after the limit is lifted; the other way round, a large write
    // in between could end the program.
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    // Only the beginning is compared, so the message may go on with further detail.
    EXPECT_TRUE(registry.LastError().startsWith("Write error!")) << registry.LastError().toStdString();
    EXPECT_EQ(readAll(target).size(), old.size());
    EXPECT_EQ(readAll(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"picture.png"});
}

// The file being written has a name of its own: a file the user called like the target plus
// ".tmp" is neither overwritten nor removed, whether the save succeeds or fails; the saved file
// gets the permissions of the file it replaces, or those of a new file.
TEST(FormatRegistry, SavingLeavesOtherFilesOfTheFolderAlone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.png");
    writeFile(target + ".tmp", "mine");
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    StubFormat* png = stub(registry.GetCodec("png", Manager::ActionSave, 1, true));
    // The failing save comes first, while there is no target yet: after it the folder may hold the
    // user's file alone. The second pass then creates the target.
    for (const bool fail : {true, false}) {
        png->failSave = fail;
        FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
        ASSERT_TRUE(options);
        options->fileName = target;
        EXPECT_EQ(registry.Save(options, nullptr), !fail);
        EXPECT_EQ(readAll(target + ".tmp"), "mine") << fail;
        QStringList expected{"picture.png.tmp"};
        // Goes in front because the listing is sorted by name and "picture.png" comes before
        // "picture.png.tmp".
        if (!fail) expected.prepend("picture.png");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  expected);
    }
    // The mask can be read only by setting it, so it is put back at once. It belongs to the whole
    // process: a file made by another thread in between would get unmasked permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // A new file gets 0666 without the bits of the mask: with a mask of 022 that is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // A mode that a new file would not get under the common mask 022, so finding 0640 after the
    // second save shows that it was taken over from the replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    FF::SaveOptionsPtr again = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    again->fileName = target;
    ASSERT_TRUE(registry.Save(again, nullptr));
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Saving onto a symbolic link saves to the file it leads to (through a chain of links, and to a
// file not made yet), and the link stays a link: it was replaced by a plain file, and the image
// was not where the link led.
TEST(FormatRegistry, SavingOntoASymbolicLinkWritesWhereItLeads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    const QString real = dir.filePath("elsewhere/picture.png");
    writeFile(real, "old data");
    ASSERT_TRUE(QFile::link(real, dir.filePath("first.png")));
    // The chain is link.png to first.png to elsewhere/picture.png, so following a single link is
    // not enough. The dangling link leads to a name whose folder exists but whose file does not.
    ASSERT_TRUE(QFile::link(dir.filePath("first.png"), dir.filePath("link.png")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/new.png"), dir.filePath("dangling.png")));
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    for (const char* name : {"link.png", "dangling.png"}) {
        FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
        ASSERT_TRUE(options);
        options->fileName = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(registry.Save(options, nullptr)) << name << ": " << registry.LastError().toStdString();
        EXPECT_TRUE(QFileInfo(options->fileName).isSymLink()) << name;
        // The name reported is the one the user chose, not the file the links lead to.
        EXPECT_EQ(registry.LastSavedName(), options->fileName);
    }
    EXPECT_EQ(readAll(real), "new data");
    EXPECT_EQ(readAll(dir.filePath("elsewhere/new.png")), "new data");
    // Looks in the folder the links lead to: both images are there and no working file is left
    // beside them.
    EXPECT_EQ(QDir(dir.filePath("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"new.png", "picture.png"}));
}

TEST(FormatRegistry, AFailedRenameLeavesTheOldFileInPlace)
{
    // The target is a non-empty folder: the new file cannot take its name. Whatever stood there
    // before stays (the earlier order removed the target first and then failed the move).
    QTemporaryDir dir;
    const QString target = dir.filePath("picture.png");
    ASSERT_TRUE(QDir(dir.path()).mkdir("picture.png"));
    // A folder with something in it can be neither replaced by a file nor removed by a plain
    // rmdir, and the content shows afterwards whether it was touched.
    writeFile(target + "/keep", "kept");
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    options->fileName = target;
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_FALSE(registry.LastError().isEmpty());
    EXPECT_EQ(readAll(target + "/keep"), "kept");
    // The new file is gone again: the folder holds what it held before.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"picture.png"});
}

TEST(FormatRegistry, AnUnopenableTemporaryFileIsReported)
{
    Manager registry(imageGroup(), nullptr);
    registry.SetSilentMode(true);
    FF::SaveOptionsPtr options = registry.GetSaveOptions(nullptr, "png", plane(2, 2), {});
    // The folder does not exist, so no working file can be created in it, whatever rights the user
    // running the test has.
    options->fileName = "/nonexistent-folder-of-the-test/picture.png";
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_FALSE(registry.LastError().isEmpty());
    // Null options, which GetSaveOptions returns for an unknown format, are answered with false.
    EXPECT_FALSE(registry.Save(FF::SaveOptionsPtr(), nullptr));
}

// Saves with the same options three times through a format that fails: silent, loud from another
// thread, and loud on the registry's own thread. Only the last may emit ShowWarning.
TEST(FormatRegistry, WarningsOnlyFromALoudRegistryOnItsOwnThread)
{
    Manager registry(imageGroup(), nullptr);
    // The spy is connected directly, so a signal emitted on the worker thread would be counted at
    // once and a count of 0 there is reliable.
    QSignalSpy spy(&registry, &Manager::ShowWarning);
    stub(registry.GetCodec("png", Manager::ActionSave, 1, true))->failSave = true;
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    registry.SetSilentMode(true);
    FF::SaveOptionsPtr options = registry.GetSaveOptions(&device, "png", plane(2, 2), {});
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(registry.LastError(), "Write error!");

    registry.SetSilentMode(false);
    // From another thread: nothing is shown.
    QThread* worker = QThread::create([&] { registry.Save(options, nullptr); });
    worker->start();
    // Waiting comes before the delete, because a running thread must not be destroyed, and before
    // the next use of the registry, which the worker reaches by reference.
    worker->wait();
    delete worker;
    EXPECT_EQ(spy.count(), 0);

    // Nobody answers the signal here, so the message box of the application stays closed.
    QObject::disconnect(&registry, nullptr, QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(registry.Save(options, nullptr));
    // The count is asserted first, as the next lines read the arguments of the first signal:
    // title, then text.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "Error");
    EXPECT_EQ(spy[0][1].toString(), "Write error!");
}
