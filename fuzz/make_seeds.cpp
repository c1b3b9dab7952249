// Writes the seed corpora of the fuzz targets: fuzz_make_seeds <corpus folder>. Every seed is
// a small valid input (profiles of the registry saved by the writer, messages as the channel
// carries them, settings files as the settings interface writes them), so the fuzzers start
// from inputs that reach deep into the readers.
#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RPC/FilterRecordSnapshot.h"
#include "RPC/HostRequestMessages.h"
#include "RPC/RpcMessages.h"
#include "cmm/ColorExchangeIO.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/foundation/Settings.h"
#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/SwatchesFile.h"
#include "document/adjustments/Presets.h"
#include "settings/SettingsXML.h"
#include "DngWriter.h"
#include "RawTiffWriter.h"

// PEF seed includes
#include "PefWriter.h"

// RAF seed includes
#include "RafWriter.h"

// RW2 seed includes
#include "Rw2Writer.h"

// SRW seed includes
#include "SrwWriter.h"

// The command-line host's writer makes the seeds of its TIFF reader.
#include "HostImage.h"

// The lossless JPEG encoder of the raw codec tests writes the lossless JPEG seeds.
#include "../tests/formats/codecs/RawTestSupport.h"

using namespace Nemro::RPC;

namespace {

// Root folder that the seeds are written under. main sets it from its argument before the first
// seed function runs; write() and the functions that build their own paths read it and add the
// slash themselves.
QString g_root;

// Stores one seed as <root>/<target>/<name>. An existing file of that name is replaced, so a name
// used twice for one target keeps just the later seed. A file that can't be opened or takes fewer
// bytes than given ends the whole program with status 1, so callers need no check of their own.
void write(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString dir = g_root + "/" + QString::fromLatin1(target);
    // mkpath succeeds when the folder is already there, so it can run for each seed. If it fails,
    // opening the file below fails as well and reports it.
    QDir().mkpath(dir);
    QFile f(dir + "/" + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

// The channel form: message code, payload size, block word, payload.
QByteArray message(std::uint32_t code, const void* payload, std::uint32_t size)
{
    // The 12 header bytes start as zero and the two copies below fill the first eight, so the
    // block word at offset 8 stays 0. Code and size are copied in the machine's own byte order,
    // not in a fixed one.
    QByteArray b(12, '\0');
    std::memcpy(b.data(), &code, 4);
    std::memcpy(b.data() + 4, &size, 4);
    // The length is passed explicitly because payloads contain zero bytes. With a null payload and
    // size 0, as for the test-abort seed, nothing is added and the message is the bare 12-byte
    // header.
    b.append(static_cast<const char*>(payload), int(size));
    return b;
}

// Sends a message object as it lies in memory: the payload is the first m.size() bytes from the
// object's address. This works for types that hold their content in themselves; a member pointing
// elsewhere would put an address into the seed.
template <class M>
QByteArray message(std::uint32_t code, const M& m)
{
    return message(code, &m, m.size());
}

// Saves four registry profiles through the profile writer, then derives one more seed by patching
// header bytes of the saved sRGB profile, so that seed differs from a valid profile in just two
// fields.
void profiles()
{
    // The registry's namespace may move between the colour engine and pixel storage.
    using namespace Nemro::CMM;
    using namespace Nemro::DataStorage;
    for (const char* name : {"*sRGB", "*Lab", "*Gray22", "*XYZ"}) {
        const Nemro::CMM::cProfile::ptr_t p = Nemro::CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // A name the registry doesn't know gives a null pointer, which has to be tested before
        // Save is called on it.
        if (!p || !p->Save(out)) {
            std::fprintf(stderr, "cannot save %s\n", name);
            std::exit(1);
        }
        // name + 1 steps over the leading star, which has no place in a file name: "*sRGB" becomes
        // srgb.icc.
        write("fuzz_icc_profile", QString::fromLatin1(name + 1).toLower() + ".icc", out.data());
        if (QByteArray(name) == "*sRGB") {
            // A device-link header whose intent lies beyond the four ICC intents: kept as it stands.
            QByteArray link = out.data();
            // In the ICC header the profile class is at offset 12 and the rendering intent at
            // offset 64, both big-endian. The intents run from 0 to 3, so 7 is out of range while
            // the rest of the header stays as saved.
            const unsigned char linkClass[4] = {'l', 'i', 'n', 'k'}, intent[4] = {0, 0, 0, 7};
            std::memcpy(link.data() + 12, linkClass, 4);
            std::memcpy(link.data() + 64, intent, 4);
            write("fuzz_icc_profile", QStringLiteral("link-intent.icc"), link);
        }
    }
}

// Overwrites four bytes at `at` with v, most significant byte first, as ICC and PNG store numbers.
// The array must already reach to at + 4. Example: 0x02100000 at offset 8 gives 02 10 00 00 in
// bytes 8 to 11.
void putU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

QByteArray u32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    putU32(b, 0, v);
    return b;
}

// An RGB display profile whose tag table entries are (signature, index of a block) pairs over
// the given blocks of tag data, laid out after the table in order.
QByteArray profileOverBlocks(const std::vector<std::pair<std::uint32_t, int>>& entries, const std::vector<QByteArray>& blocks)
{
    // The header is a fixed 128 bytes. Fields not set below stay zero, and the total size at
    // offset 0 is filled in last, when it is known.
    QByteArray b(128, '\0');
    putU32(b, 8, 0x02100000);
    putU32(b, 12, 0x6D6E7472);  // 'mntr'
    putU32(b, 16, 0x52474220);  // 'RGB '
    putU32(b, 20, 0x58595A20);  // 'XYZ '
    putU32(b, 36, 0x61637370);  // 'acsp'
    putU32(b, 68, 0x0000F6D6);  // D50
    putU32(b, 72, 0x00010000);
    putU32(b, 76, 0x0000D32D);
    b += u32(std::uint32_t(entries.size()));
    // The table starts at 132, after the header and the entry count. Its space is reserved with
    // zeros now and filled after the blocks are placed, since the entries need the blocks'
    // offsets.
    const int table = b.size();
    b += QByteArray(12 * int(entries.size()), '\0');
    std::vector<std::uint32_t> offsets;
    // Tag data must start on a multiple of four, so padding goes in front of a block and not into
    // its size. With 7 entries the table ends at 132 + 84 = 216; a 14-byte curve lies at 216 to
    // 230, and the next block starts at 232.
    for (const QByteArray& block : blocks) {
        while (b.size() % 4) b.append('\0');
        offsets.push_back(std::uint32_t(b.size()));
        b += block;
    }
    // An entry is 12 bytes: signature, offset, size. Entries with the same block index get the
    // same offset and size, which is how the shared data comes about. An index must be below
    // blocks.size(); it is used without a check.
    for (size_t i = 0; i < entries.size(); ++i) {
        putU32(b, table + 12 * int(i), entries[i].first);
        putU32(b, table + 12 * int(i) + 4, offsets[size_t(entries[i].second)]);
        putU32(b, table + 12 * int(i) + 8, std::uint32_t(blocks[size_t(entries[i].second)].size()));
    }
    putU32(b, 0, std::uint32_t(b.size()));
    return b;
}

// Builds a 20-byte XYZ tag: type signature, a reserved zero word, then three numbers with 16
// fraction bits. So 0x10000 is 1.0 and 0xF6D6 is 63190 / 65536, about 0.9642.
QByteArray xyzTag(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return u32(0x58595A20) + u32(0) + u32(x) + u32(y) + u32(z);
}

// The profile reader's budget for tag table entries that share one block of data: three tone
// curves over one curve among colourants that load; 4200 entries over one curve (past the
// budget of 4096 bytes an entry); 64 raw entries over one 1 MiB block (64 MiB, past four times
// the profile and 16 MiB), too large for a seed of its own and carried by a PNG below.
QByteArray sharedRawProfile()
{
    // The 64 signatures differ in their low bits, so no entry repeats another, yet all name block
    // 0. The 4-byte type and the zeros make exactly 1 MiB; the profile is 900 + 1048576 = 1049476
    // bytes, while its entries together claim 64 MiB.
    std::vector<std::pair<std::uint32_t, int>> entries;
    for (std::uint32_t i = 0; i < 64; ++i) entries.push_back({0x7A7A0000u + i, 0});
    return profileOverBlocks(entries, {u32(0x64617461) + QByteArray((1 << 20) - 4, '\0')});
}

void sharedBlockProfiles()
{
    // A curve with a count of 1 holds a single gamma value with 8 fraction bits: 0x0233 is 563 /
    // 256, about 2.2. The whole tag is 14 bytes, not a multiple of four, so the block after it
    // needs padding.
    const QByteArray curve = u32(0x63757276) + u32(0) + u32(1) + QByteArray("\x02\x33", 2);  // gamma 2.2
    // The entries below refer to these blocks by position: 0 is the curve, 1 to 3 the red, green
    // and blue colourants, 4 the white point. Reordering the list would swap the colours without
    // any error.
    const std::vector<QByteArray> blocks = {curve, xyzTag(0x6FA2, 0x38F5, 0x0390), xyzTag(0x6299, 0xB785, 0x18DA),
                                            xyzTag(0x24A0, 0x0F84, 0xB6CF), xyzTag(0xF6D6, 0x10000, 0xD32D)};
    write("fuzz_icc_profile", QStringLiteral("shared-curve.icc"),
          profileOverBlocks({{0x72545243u, 0}, {0x67545243u, 0}, {0x62545243u, 0}, {0x7258595Au, 1}, {0x6758595Au, 2},
                             {0x6258595Au, 3}, {0x77747074u, 4}},
                            blocks));
    // The three curve signatures repeat in turn, so this table is also full of duplicate
    // signatures. It takes 4200 * 12 = 50400 bytes and points at one curve of 14 bytes.
    std::vector<std::pair<std::uint32_t, int>> many;
    const std::uint32_t curves[] = {0x72545243u, 0x67545243u, 0x62545243u};
    for (int i = 0; i < 4200; ++i) many.push_back({curves[i % 3], 0});
    write("fuzz_icc_profile", QStringLiteral("shared-curve-past-budget.icc"), profileOverBlocks(many, {curve}));
}

// Frames data as a PNG chunk: length, type, data, CRC. The length counts the data alone, but the
// CRC also covers the four type letters. An empty IEND chunk therefore has length 0 and still a
// CRC over "IEND", 12 bytes in all.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    // The CRC-32 table for the bit-reversed polynomial is built on the first call and kept, so
    // later chunks just look it up.
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    const QByteArray body = QByteArray(type, 4) + data;
    // PNG's CRC starts from all ones and is inverted at the end. Leaving out either step gives a
    // wrong checksum, and a reader could then drop the chunk before it gets to the profile inside.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : body) crc = table[(crc ^ std::uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return u32(std::uint32_t(data.size())) + body + u32(crc ^ 0xFFFFFFFFu);
}

// A 1 x 1 RGB PNG whose iCCP chunk holds a profile of 64 entries over one 1 MiB block: the
// chunk is small, the profile's entries would copy 64 MiB.
void sharedBlockPng()
{
    // IHDR has to be 13 bytes: width, height, and five single bytes that say 8 bits a sample, RGB,
    // and the default methods. The explicit length 5 is needed because the literal contains zeros,
    // where a plain string would end.
    QByteArray ihdr = u32(1) + u32(1);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    // An iCCP chunk is a name ended by a zero, a method byte of 0, then a zlib stream. qCompress
    // puts a four-byte length of its own in front of the stream, and mid(4) cuts it off, as for
    // the IDAT data below. The long run of zeros in the profile packs down to very little.
    const QByteArray iccp = QByteArray("ICC\0\0", 5) + qCompress(sharedRawProfile(), 9).mid(4);
    // One row: filter byte 0, then a single pixel 10 20 30.
    const QByteArray idat = qCompress(QByteArray("\0\x10\x20\x30", 4), 9).mid(4);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("iCCP", iccp) +
                           pngChunk("IDAT", idat) + pngChunk("IEND", QByteArray());
    write("fuzz_png_reader", QStringLiteral("icc-shared-block.png"), png);
}

// The host record behind both record seeds. Its fields agree with one another: three layer planes
// and one transparency mask make four planes, so the highest plane index is 3, and both 64 x 64
// rectangles lie inside the filter rectangle, which covers the whole image. Fields not named here
// are zero.
Nemro::Platform::FilterRecord hostRecord()
{
    Nemro::Platform::FilterRecord r{};
    r.imageSize = {200, 300};
    r.wholeSize = r.imageSize;
    r.planes = 4;
    r.filterRect = {0, 0, 200, 300};
    r.inRect = {0, 0, 64, 64};
    r.inHiPlane = 3;
    r.outRect = {0, 0, 64, 64};
    r.outHiPlane = 3;
    r.imageMode = 3;
    r.depth = 8;
    r.inLayerPlanes = 3;
    r.inTransparencyMask = 1;
    r.outLayerPlanes = 3;
    r.outTransparencyMask = 1;
    return r;
}

void rpcMessages()
{
    // The record seeds go through the program's own encoders, so their rectangles, counts and
    // sizes are consistent, and the loader gets past its checks into the decoding that
    // fuzz_rpc_message does afterwards.
    Msg_FilterRecord snapshot;
    encodeFilterRecord(hostRecord(), 0, 0, snapshot);
    write("fuzz_rpc_message", "filter-record", message(M2S_Start, snapshot));
    Msg_FilterRecordChanges changes;
    encodeFilterRecordChanges(hostRecord(), 0, changes);
    write("fuzz_rpc_message", "record-changes", message(S2M_Return, changes));
    // The remaining messages are default-built temporaries. They live until the end of the full
    // expression, long enough for message() to copy their bytes.
    write("fuzz_rpc_message", "init", message(M2S_Init, Msg_Init()));
    write("fuzz_rpc_message", "inited", message(S2M_Inited, Msg_Inited()));
    write("fuzz_rpc_message", "about", message(M2S_About, Msg_About()));
    write("fuzz_rpc_message", "automation", message(M2S_Automation, Msg_Automation()));
}

void hostRequests()
{
    // A rectangle of 74 - 10 = 64 columns and 84 - 20 = 64 rows. The same object serves both
    // rectangle requests, with just rectNumber changed in between.
    Msg_RectData rect;
    rect.left = 10;
    rect.top = 20;
    rect.right = 74;
    rect.bottom = 84;
    rect.hiPlane = 3;
    rect.rectNumber = RPC_InRect;
    write("fuzz_host_request", "get-rect", message(S2M_GetRectData, rect));
    rect.rectNumber = RPC_OutRect;
    write("fuzz_host_request", "set-rect", message(S2M_SetRectData, rect));
    write("fuzz_host_request", "new-handle", message(S2M_NewPIHandle, Msg_Int32(100)));
    write("fuzz_host_request", "handle-size", message(S2M_GetPIHandleSize, Msg_Token(0x1000)));
    write("fuzz_host_request", "set-handle-size", message(S2M_SetPIHandleSize, Msg_TokenInt(0x1000, 64)));
    write("fuzz_host_request", "progress", message(S2M_Progress, Msg_Progress()));
    // This request has no payload. The three-argument form of message() is used directly, as the
    // template would need an object to take the size from.
    write("fuzz_host_request", "test-abort", message(S2M_TestAbort, nullptr, 0));
    write("fuzz_host_request", "resources", message(S2M_CountPIResources, Msg_Int32(0x70617261)));
    write("fuzz_host_request", "property", message(S2M_GetProperty, Msg_Property()));
    write("fuzz_host_request", "color-services", message(S2M_ColorServicesReq, Msg_ColorServices()));
}

void settingsFiles()
{
    using namespace Nemro::DataStorage;
    // The settings are written to a scratch file directly under the root, outside the target
    // folders, and copied from there. A file left by an interrupted run is removed first:
    // QSettings would load its keys and write them out with the new ones.
    const QString path = g_root + "/settings.tmp.ini";
    QFile::remove(path);
    {
        QSettings store(path, QSettings::IniFormat);
        Nemro::TSettings<QSettings> settings(&store);
        // The colours are stored inside the Colors group. The group must be closed before the two
        // plain values are set, or their keys would come out as Colors/Window/geometry and
        // Colors/Tools/size.
        settings.beginGroup("Colors");
        Nemro::CMM::SaveColorExchange(settings, "Foreground", ColorExchange(QColor(200, 30, 40)));
        Nemro::CMM::SaveColorExchange(settings, "Background", ColorExchange(QColor(255, 255, 255, 128)));
        Nemro::CMM::SaveColorExchange(settings, "Lab", ColorExchange::fromLab(50.0f, 20.0f, -30.0f));
        settings.endGroup();
        settings.setValue("Window/geometry", QByteArray("\x01\x02\x03", 3));
        settings.setValue("Tools/size", 12);
        // The INI file is written by sync() or when the store is destroyed, so the file is read
        // after this block, when both have happened.
        store.sync();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::exit(1);
    write("fuzz_settings", "colors.ini", f.readAll());
    // The file is closed before it is removed, since some platforms refuse to delete an open file.
    f.close();
    QFile::remove(path);
}

// XML settings files: one as the format's writer makes it from values of every text form, one
// with the array elements that only other writers make, and a serialised value.
void settingsXmlFiles()
{
    // The keys use QSettings' path form, where a slash opens a group, so A/B/x is value x in group
    // B of group A. The values are picked for their different text forms; "@text & <more>" starts
    // with the character that marks typed values and has characters that XML must escape.
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("A/B/x"), 12);
    map.insert(QStringLiteral("A/B/y"), -0.0392);
    map.insert(QStringLiteral("A/z"), QStringLiteral("@text & <more>"));
    map.insert(QStringLiteral("C"), true);
    map.insert(QStringLiteral("Geometry/rect"), QRect(1, 2, 3, 4));
    map.insert(QStringLiteral("Geometry/size"), QSize(5, 6));
    map.insert(QStringLiteral("Geometry/point"), QPoint(-7, 8));
    // The two Adobe types are not built into QVariant and have to be wrapped with fromValue.
    map.insert(QStringLiteral("Codes/enum"), QVariant::fromValue(Nemro::AdobeEnumerated{0x61626364u, 0x7778797Au}));
    map.insert(QStringLiteral("Codes/unit"), QVariant::fromValue(Nemro::AdobeUntF{0x23416E67u, 45.5}));
    map.insert(QStringLiteral("List/1/v"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    // List/1/v together with List/size is how QSettings stores an array: elements numbered from 1
    // and a size key. The size must match the highest element, here 1.
    map.insert(QStringLiteral("List/size"), 1);
    // A name with blanks, an all-digit name and an all-digit text: "007" has to stay text, since
    // as a number it would lose its zeros.
    map.insert(QStringLiteral("name with blank/007"), QStringLiteral("007"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!Nemro::SettingsXML::WriteXmlFile(buffer, map)) std::exit(1);
    write("fuzz_settings_xml", "written.xml", buffer.data());
    write("fuzz_settings_xml", "arrays.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nemro>\n    <group name=\"G\">\n"
          "        <array name=\"P\" size=\"2\">\n            <aitem idx=\"1\" v=\"@Size(1 2)\"/>\n"
          "            <aitem idx=\"2\" v=\"@@x\"/>\n        </array>\n        <item w=\"@Invalid()\"/>\n"
          "    </group>\n</Nemro>\n");
    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        // The stream version is fixed before anything is written, so the bytes don't change with
        // the Qt release the tool is built against. Writing the map as a QVariant puts its type in
        // front, which a reader needs to tell what follows.
        stream.setVersion(7);
        QVariantMap value;
        value.insert(QStringLiteral("k"), QVariantList{1, QStringLiteral("two"), QByteArray("3")});
        stream << QVariant(value);
    }
    // The leading 0x01 selects the serialised-value branch of fuzz_settings_xml. That target drops
    // the byte, encodes the rest as Base64 and wraps it in @Variant(...), so the payload is stored
    // raw here.
    write("fuzz_settings_xml", "variant.bin", QByteArray(1, '\x01') + payload);
    // A value name of non-ASCII characters that escapes to the longest name the reader takes.
    QSettings::SettingsMap longName;
    // The length limit applies to the escaped name, not to these 586 characters, so the count 585
    // depends on how the writer escapes. If escaping made names longer, the writer would refuse
    // the store and the tool would stop at the check below.
    longName.insert(QStringLiteral("G/") + QString(585, QChar(0x5F37)) + QStringLiteral("a"), QString(600, QChar(0x5F37)));
    QBuffer longBuffer;
    longBuffer.open(QIODevice::WriteOnly);
    if (!Nemro::SettingsXML::WriteXmlFile(longBuffer, longName)) std::exit(1);
    write("fuzz_settings_xml", "longest-name.xml", longBuffer.data());
}

// Swatches files as the writer makes them, one in integer mode, one whose invalid colours are
// skipped, and the two drag payloads.
void swatchesFiles()
{
    const std::vector<Nemro::GUI::sColorDef> builtIn = Nemro::GUI::builtInSwatches();
    // Five built-in swatches keep the seed small; the list must hold at least that many. The added
    // swatch covers a Lab colour and a name whose characters need escaping in XML.
    std::vector<Nemro::GUI::sColorDef> some(builtIn.begin(), builtIn.begin() + 5);
    Nemro::DataStorage::ColorExchange lab = Nemro::DataStorage::ColorExchange::fromLab(40.0f, 10.0f, -20.0f);
    some.push_back({QStringLiteral("Lab & <more>"), lab, 0});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    Nemro::GUI::XSwatchesWriter writer(some);
    writer.writeFile(&buffer);
    write("fuzz_swatches", "written.swatches", buffer.data());
    // Component values run to 255 here instead of 1. One colour sits inside an element the format
    // doesn't know, and a valid CMYK colour follows it, so the reader has to find its way back to
    // the list.
    write("fuzz_swatches", "integer.swatches",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE swatches>\n<swatches version=\"1.0\" datatype=\"integer\">\n"
          "<color name=\"red\" space=\"RGB\" values=\"255;0;0\"/>\n<extra><color space=\"Gray\" values=\"1\"/></extra>\n"
          "<color name=\"ink\" space=\"CMYK\" values=\"0;128;255;10\"/>\n</swatches>\n");
    // The first colour has an unknown colour space and nested content to step over, the second an
    // empty middle component. The valid grey at the end is reached only if the reader goes on
    // after both.
    write("fuzz_swatches", "skipped.swatches",
          "<?xml version=\"1.0\"?>\n<swatches version=\"1.0\">\n"
          "<color name=\"bad\" space=\"HSV\" values=\"1;0;0\"><note>x<b/></note>text</color>\n"
          "<color name=\"short\" space=\"RGB\" values=\"1;;0\"/>\n<color name=\"grey\" space=\"Gray\" values=\"0.5\"/>\n"
          "</swatches>\n");
    // These are the counterparts of decodeColorCopy and decodeSwatchIndex, which fuzz_swatches
    // calls on its raw input.
    write("fuzz_swatches", "colour-copy.bin", Nemro::GUI::encodeColorCopy(QColor(10, 20, 30)));
    write("fuzz_swatches", "swatch-index.bin", Nemro::GUI::encodeSwatchIndex(66));
}

// Levels and curves preset files as the stores write them: levels on RGB and CMYK with a
// composite, curves with control points and free-hand samples.
void presetFiles()
{
    using namespace Nemro::DataStorage;
    using Nemro::Document::CurvesPresets;
    using Nemro::Document::LevelsPresets;
    // The preset stores write their files themselves, so this function makes the folder that
    // write() would otherwise create.
    const QString dir = g_root + "/fuzz_presets";
    QDir().mkpath(dir);
    {
        LevelsPresets store(dir + "/levels.presets");
        LevelsPresets::PresetPtr a(new LevelsPresets::Preset);
        // The colour space decides which channel keys make sense: this preset sets Red next to the
        // composite ChannelNone, the CMYK preset below sets Black. Channels that aren't set have
        // no entry made here.
        a->colorSpace = 2;
        a->channels[ChannelNone] = {0.1f, 0.9f, 1.2f, 0.0f, 1.0f};
        a->channels[Red] = {0.05f, 1.0f, 0.8f, 0.02f, 0.97f};
        store.Add("Warm", a);
        LevelsPresets::PresetPtr b(new LevelsPresets::Preset);
        b->colorSpace = 3;
        b->channels[Black] = {0.0f, 0.8f, 1.0f, 0.0f, 1.0f};
        store.Add("Ink", b);
        if (!store.Save()) std::exit(1);
    }
    {
        CurvesPresets store(dir + "/curves.presets");
        CurvesPresets::PresetPtr a(new CurvesPresets::Preset);
        a->colorSpace = 2;
        CurvesParam s;
        // Control points go from left to right, with x rising from 0 to 1 over the whole range.
        s.points = {{0.0f, 0.05f}, {0.3f, 0.4f}, {0.7f, 0.75f}, {1.0f, 0.95f}};
        a->channels[ChannelNone] = s;
        CurvesParam f;
        // With spline mode off the curve is given by samples and not by control points. The 40
        // samples rise evenly from 0 to 0.9: k = 13 gives 0.3 and k = 39 gives 0.9.
        f.splineMode = false;
        for (int k = 0; k < 40; ++k) f.curve.push_back(float(k) / 39.0f * 0.9f);
        a->channels[Green] = f;
        store.Add("Contrast", a);
        if (!store.Save()) std::exit(1);
    }
}

void tiffStructures()
{
    // Small TIFF structures built byte by byte: image directory, EXIF with Interoperability and
    // GPS (little-endian); sub-directories, XMP and the private directory (big-endian).
    write("fuzz_tiff_directories", "little-endian.tif",
          QByteArray::fromHex("49492a000800000006000001040001000000050000000101030001000000030000000e0102000c0000005e0000001a01"
                                     "0500010000005600000069870400010000006a000000258804000100000088000000000000002c010000010000006465"
                                     "736372697074696f6e0002009a820500010000005600000005a0040001000000a6000000000000000200000001000400"
                                     "00000203000001000200020000004e00000000000000010001000200040000005239380000000000"));
    write("fuzz_tiff_directories", "big-endian.tif",
          QByteArray::fromHex("4d4d002a000000080004010000040000000100000007014a0004000000020000003e02bc0001000000043c783e00c77f"
                                     "0004000000010000006a0000000000000046000000580001010000030000000100020000000000000001010100030000"
                                     "000100030000000000000002f00300040000000100000009f00a0005000000010000006a00000000"));
    {
        // Past the value budget: 1100 entries that all point at one value of 64 KiB.
        QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
        auto put = [&b](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        };
        // The shared value lies right behind the directory: 8 header bytes, 2 for the count, 1100
        // * 12 for the entries and 4 for the next-directory offset make 13214. The file has 78750
        // bytes, but its entries together claim 1100 * 65536 = 72089600.
        const std::uint32_t n = 1100, value = 8 + 2 + 12 * n + 4;
        put(n, 2);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The tags rise from 40000 to 41099: no duplicates, in the ascending order TIFF asks
            // for, and within 16 bits.
            put(40000 + i, 2);
            put(7, 2);  // UNDEFINED
            put(65536, 4);
            put(value, 4);
        }
        put(0, 4);
        b += QByteArray(65536, '\x5A');
        write("fuzz_tiff_directories", "entry-budget.tif", b);
    }
    {
        // Past the directory limit: a chain of 16,385 empty directories.
        QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
        auto put = [&b](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        };
        const std::uint32_t n = 16385;
        // An empty directory takes 6 bytes, a count of 0 and the offset of the next one, so
        // directory k lies at 8 + 6 * k. The first points to 14, the next to 20, and the last
        // holds 0. The offsets always rise, so a check for loops never ends this chain; the limit
        // on the number of directories has to.
        for (std::uint32_t k = 0; k < n; ++k) {
            put(0, 2);
            put(k + 1 < n ? 8 + (k + 1) * 6 : 0, 4);
        }
        write("fuzz_tiff_directories", "directory-limit.tif", b);
    }
    // Row decoders: kind, order and type, row length (little-endian), then the data.
    write("fuzz_row_codecs", "lzw.bin", QByteArray::fromHex("0100040080104850280800"));
    write("fuzz_row_codecs", "lzw-old.bin", QByteArray::fromHex("010004000083040a04"));
    // Traced through: kind 0, order and type 0, row length 06 00 = 6. Then FE repeats AA three
    // times and 02 copies the three bytes 61 62 63, together exactly the six bytes of the row.
    write("fuzz_row_codecs", "tiff-packbits.bin", QByteArray::fromHex("00000600feaa02616263"));
    write("fuzz_row_codecs", "tiff-zip.bin", QByteArray::fromHex("02000400789c636462666104620000580015"));
    write("fuzz_row_codecs", "psd-packbits.bin", QByteArray::fromHex("03030300feaa0261626300"));
    write("fuzz_row_codecs", "rle8.bin", QByteArray::fromHex("080005000341000001070002020100031122330000000001"));
    write("fuzz_row_codecs", "rle4.bin", QByteArray::fromHex("09000200" "04ab000512345000000000020300" "0001"));
    write("fuzz_row_codecs", "bitfields.bin", QByteArray::fromHex("0b0008000000ff0000ff0000ff00000000000000563412007856341200"));
    write("fuzz_row_codecs", "rgbe.bin", QByteArray::fromHex("0c000800020200028210822082308240"));
    write("fuzz_row_codecs", "native-zip.bin", QByteArray::fromHex("0d100000789c6360646266616563e7e0e4e2e6e1e5e3171014121611151397909492969195935750545256515553d7d0d4d2d6d1d5d33730343236313533b7b0b4b2b6b1b5b37770747276717573f7f0f4f2f6f1f5f30f080c0a0e090d0b8f888c8a8e898d8b4f484c4a4e494d4bcfc8cccacec9cdcb2f282c2a2e292d2bafa8acaaaea9adab6f686c6a6e696d6befe8eceaeee9edeb9f3071d2e42953a74d9f3173d6ec3973e7cd5fb070d1e2254b972d5fb172d5ea356bd7addfb071d3e62d5bb76ddfb173d7ee3d7bf7ed3f70f0d0e123478f1d3f71f2d4e93367cf9dbf70f1d2e52b57af5dbf71f3d6ed3b77efdd7ff0f0d1e3274f9f3d7ff1f2d5eb376fdfbdfff0f1d3e72f5fbf7dfff1f3d7ef3f7ffffd6718f5ffa8ff47fd3feaff51ff8ffa7fd4ffa3fe1ff5ffa8ff47fd3feaff51ff8ffa7f04f81f0060aef86a"));
    write("fuzz_row_codecs", "native-lossy.bin", QByteArray::fromHex("0f100000789cedc1010900000002a0e6f57f513f426d000000807703903c0049"));
    write("fuzz_row_codecs", "ycbcr.bin", QByteArray::fromHex("11c00400010203048080050607087090"));
    write("fuzz_row_codecs", "ccitt-rle.bin", QByteArray::fromHex("130008008e008e00"));
    write("fuzz_row_codecs", "ccitt-t6.bin", QByteArray::fromHex("16000800ffff001001"));
    write("fuzz_row_codecs", "thunderscan.bin", QByteArray::fromHex("17000800c3c905478a"));
    write("fuzz_row_codecs", "sgilog.bin", QByteArray::fromHex("1802040080120201028040"));
    // The data is a complete JPEG stream after the four header bytes. Its frame is 16 x 16 with
    // one component, which agrees with the row length 10 00 = 16.
    write("fuzz_row_codecs", "tiff-jpeg.bin",
          QByteArray::fromHex(
                                     "10001000ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a"
                                     "140e0f0c1017141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffc0000b080010"
                                     "001001011100ffc400160001010100000000000000000000000000000708ffc4001710000301000000000000000000000000"
                                     "00001663a1ffda0008010100003f00ad3f5743f574c94fd5d0fd5d3fffd9"));
}

}  // namespace

// Seeds of the raw and DNG decoders: [decoder, flags, row length (2 bytes), (table length,
// table,) data].
void rawCodecs()
{
    // Puts the fuzz target's header in front of the coded data. The row length is stored low byte
    // first. The table is optional, and its length gets a single byte, so it may have at most 255
    // bytes.
    auto seed = [](int kind, int flags, unsigned length, const std::vector<unsigned char>& data,
                   const std::vector<unsigned char>* table = nullptr) {
        QByteArray b;
        b.append(char(kind)).append(char(flags)).append(char(length & 0xFF)).append(char(length >> 8));
        if (table) b.append(char(table->size())).append(reinterpret_cast<const char*>(table->data()), int(table->size()));
        b.append(reinterpret_cast<const char*>(data.data()), int(data.size()));
        return b;
    };
    RawTest::LosslessJpeg j;
    j.width = 8;
    j.height = 4;
    j.components = 2;
    j.precision = 12;
    j.tablePerComponent = true;
    // 8 columns, 4 rows and 2 components need exactly 64 samples. The mask keeps them within the
    // 12-bit precision: i = 43 gives 4171, which becomes 75.
    for (unsigned i = 0; i < 64; ++i) j.samples.push_back((i * 97) & 0xFFF);
    const auto lossless = RawTest::encodeLossless(j);
    write("fuzz_raw_codecs", "ljpeg-tile.bin", seed(14, 2, 16, lossless));
    write("fuzz_raw_codecs", "ljpeg-strip.bin", seed(15, 2, 5, lossless));
    // The restart interval is set after the stream in `lossless` was made, so it affects the leaf
    // seed alone, and the segments taken apart below come from the stream without restarts.
    j.restartRows = 1;
    write("fuzz_raw_codecs", "leaf.bin", seed(21, 0, 16, RawTest::encodeLossless(j)));
    // The CR2 decoder takes the DHT payloads and the entropy-coded data apart.
    j.restartRows = 0;
    std::vector<unsigned char> tables, entropy;
    // Walks the JPEG segments, starting behind the two-byte start marker. A segment's length
    // counts its own two bytes but not the marker, so the payload runs from i + 4 to i + 2 + len,
    // and the next marker follows there.
    size_t i = 2;
    while (i + 4 <= lossless.size()) {
        const unsigned marker = unsigned(lossless[i]) << 8 | lossless[i + 1];
        const unsigned len = unsigned(lossless[i + 2]) << 8 | lossless[i + 3];
        if (marker == 0xFFC4) tables.insert(tables.end(), lossless.begin() + long(i + 4), lossless.begin() + long(i + 2 + len));
        i += 2 + len;
        // The loop stops after i has moved past the scan header. From there on the data is
        // entropy-coded and has no segment lengths to follow, so i is now where the coded samples
        // begin.
        if (marker == 0xFFDA) break;
    }
    entropy.assign(lossless.begin() + long(i), lossless.end());
    write("fuzz_raw_codecs", "cr2.bin", seed(16, 2, 8, entropy, &tables));
    // Takes the first Huffman table without its leading class byte: 16 code counts and 13 symbols,
    // one for each difference length from 0 to 12 bits at this precision. With another precision
    // the number 13 would have to change.
    std::vector<unsigned char> pentax(tables.begin() + 1, tables.begin() + 1 + 16 + 13);
    write("fuzz_raw_codecs", "pentax.bin", seed(27, 0, 8, entropy, &pentax));
    std::vector<unsigned char> ramp(96);
    // A fixed byte pattern that wraps at 256: k = 7 gives 264, stored as 8. The decoders listed
    // below all get the same 96 bytes.
    for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<unsigned char>(k * 37 + 5);
    for (int kind : {2, 3, 6, 9, 22, 24, 29, 31}) write("fuzz_raw_codecs", QString("packed-%1.bin").arg(kind), seed(kind, 0, 16, ramp));
    for (int predictor = 0; predictor < 7; ++predictor) {
        QByteArray z = qCompress(QByteArray(reinterpret_cast<const char*>(ramp.data()), int(ramp.size())));
        // Removes the length that qCompress puts in front, leaving a plain zlib stream.
        z.remove(0, 4);
        // The flags byte has the predictor in its high half and 2 for odd or 8 for even predictors
        // in its low half. Predictor 3 gives 0x32, predictor 4 gives 0x48.
        write("fuzz_raw_codecs", QString("deflate-%1.bin").arg(predictor),
              seed(10, (predictor << 4) | (predictor & 1 ? 2 : 8), 12,
                   std::vector<unsigned char>(z.begin(), z.end())));
    }
    // FE AA is three times AA, 02 copies 1, 2 and 3, and 80 does nothing in PackBits. The last
    // byte, 55, announces 86 literal bytes with none left, so the decoder has to handle input that
    // ends inside a run.
    write("fuzz_raw_codecs", "packbits.bin", seed(11, 2, 4, {0xFE, 0xAA, 0x02, 1, 2, 3, 0x80, 0x55}));
    write("fuzz_raw_codecs", "lossy-strip.bin",
          QByteArray::fromHex("0d001000ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a"
                              "140e0f0c1017141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffc0000b080010"
                              "001001011100ffc400160001010100000000000000000000000000000708ffc4001710000301000000000000000000000000"
                              "00001663a1ffda0008010100003f00ad3f5743f574c94fd5d0fd5d3fffd9"));
}

// Small TIFF images built entry by entry: 8-bit grey strips, 16-bit RGB tiles (big-endian),
// a 4-bit palette image.
QByteArray tiffImage(bool big, std::vector<std::pair<uint16_t, uint32_t>> tags, const QByteArray& pixels)
{
    // The length 8 is given because the header contains zero bytes. The byte order chosen here is
    // used by both helpers below for the whole directory.
    QByteArray b(big ? "MM\x00\x2a\x00\x00\x00\x08" : "II\x2a\x00\x08\x00\x00\x00", 8);
    auto u16 = [&](uint32_t v) {
        if (big) b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
        else b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * (big ? 3 - i : i))) & 0xFF));
    };
    // Pixel data starts right behind the directory. For nine entries that is 8 + 2 + 108 + 4 =
    // 122.
    const uint32_t data = 8 + 2 + 12 * uint32_t(tags.size()) + 4;
    u16(uint32_t(tags.size()));
    for (auto& t : tags) {
        u16(t.first);
        // Entries are written as one LONG each. A LONG fills the four-byte value field in either
        // byte order, while a big-endian SHORT would have to sit in its first two bytes. Callers
        // list the tags in ascending order, as TIFF requires.
        u16(4);
        u32(1);
        // Tags 273 and 324 tell where the pixels are, so whatever value the caller gave for them
        // is replaced by the computed offset; callers pass 0.
        u32(t.first == 273 || t.first == 324 ? data : t.second);
    }
    u32(0);
    return b + pixels;
}

// An old-style LZW stream (codes least significant bit first, the width growing one code late)
// that goes on after its table is full, as the old encoders wrote it.
QByteArray oldStyleLzw(const QByteArray& bytes)
{
    // The stream opens with the clear code 256. Codes 0 to 255 stand for single bytes, 257 ends
    // the stream, and new strings start at 258. The input must have at least one byte.
    std::vector<unsigned> codes = {256};
    std::map<std::string, unsigned> table;
    for (unsigned i = 0; i < 256; ++i) table[std::string(1, char(i))] = i;
    unsigned next = 258;
    std::string w;
    for (char b : bytes) {
        // Extends the current string while the table knows it; otherwise it emits the known part
        // and enters the longer string. "AAA" gives 256, 65, 258, 257: after the first 65 the
        // string "AA" becomes 258 and is used at once.
        const std::string wc = w + b;
        if (table.count(wc)) {
            w = wc;
            continue;
        }
        codes.push_back(table[w]);
        // At 4096 entries the table is full. No clear code follows; coding goes on with the
        // strings already there, which is the case this seed is made for.
        if (next < 4096) table[wc] = next++;
        w = std::string(1, b);
    }
    codes.push_back(table[w]);
    codes.push_back(257);
    QByteArray out;
    unsigned width = 9, decoderNext = 258, count = 0;
    unsigned long long buffer = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A code is placed above the bits still waiting, and full bytes leave from the low end. A
        // stream that starts with "A" begins with 00 83: 256 gives 00 and leaves a 1 bit, and 65 *
        // 2 + 1 is 0x83.
        buffer |= static_cast<unsigned long long>(codes[i]) << count;
        for (count += width; count >= 8; count -= 8, buffer >>= 8) out.append(char(buffer & 0xFF));
        // The width follows the decoder's table, which gains its first string at the second code
        // after the clear, hence i >= 2. It grows after the code is written: index 255 brings
        // decoderNext to 512, so code 256 of the stream is the first with 10 bits. At 12 bits it
        // stays.
        if (i >= 2 && codes[i] != 257 && ++decoderNext > (1u << width) - 1 && width < 12) ++width;
    }
    if (count) out.append(char(buffer & 0xFF));
    return out;
}

// A little-endian TIFF of LONG entries whose values are given; `data` follows the directory.
QByteArray tiffWithData(std::vector<std::pair<uint16_t, uint32_t>> tags, const QByteArray& data)
{
    // Unlike tiffImage(), this writes all values as given, so the caller works out the offsets
    // into `data` itself, as 8 + 2 + 12 * entries + 4.
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    put(uint32_t(tags.size()), 2);
    for (auto& t : tags) {
        put(t.first, 2);
        put(4, 2);
        put(1, 4);
        put(t.second, 4);
    }
    put(0, 4);
    return b + data;
}

void tiffImages()
{
    {
        // Old-style LZW past a full table; grey with premultiplied (associated) alpha; old-style
        // JPEG whose strip begins with its scan header after the interchange stream's tables.
        std::mt19937 rng(7);
        QByteArray noise;
        // 5120 bytes fill the 64 x 80 image below. Among 128 random values pairs seldom repeat, so
        // most bytes add a string and the 3838 free codes run out before the data does.
        for (int i = 0; i < 5120; ++i) noise.append(char(rng() % 128));
        const QByteArray lzw = oldStyleLzw(noise);
        // The header's row length 00 04 is 1024, so the data makes five rows.
        write("fuzz_row_codecs", "lzw-old-full.bin", QByteArray::fromHex("01000004") + lzw);
        const uint32_t at9 = 8 + 2 + 12 * 9 + 4;
        write("fuzz_tiff_reader", "lzw-old-full.tif",
              tiffWithData({{256, 64}, {257, 80}, {258, 8}, {259, 5}, {262, 1}, {273, at9}, {277, 1}, {278, 80},
                            {279, uint32_t(lzw.size())}},
                           lzw));
        const uint32_t at10 = 8 + 2 + 12 * 10 + 4;
        // Four pixels of grey and alpha. FF with alpha 80 is brighter than its alpha allows, and
        // 20 with alpha 00 has nothing to divide by, so undoing the premultiplication meets both
        // edge cases.
        write("fuzz_tiff_reader", "associated-alpha.tif",
              tiffWithData({{256, 2}, {257, 2}, {258, 8}, {259, 1}, {262, 1}, {273, at10}, {277, 2}, {278, 2}, {279, 8},
                            {338, 1}},
                           QByteArray::fromHex("4080ff80200010ff")));
        const QByteArray jpeg = QByteArray::fromHex(
            "ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a"
            "140e0f0c1017141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffc0000b080010"
            "001001011100ffc400160001010100000000000000000000000000000708ffc4001710000301000000000000000000000000"
            "00001663a1ffda0008010100003f00ad3f5743f574c94fd5d0fd5d3fffd9");
        // The scan header is at byte 151 of the stream. With 12 entries the data starts at 158, so
        // the strip begins at 309 and runs to the end, while tags 513 and 514 describe the 151
        // bytes of tables before it.
        const int sos = jpeg.indexOf(QByteArray("\xff\xda", 2));
        const uint32_t at12 = 8 + 2 + 12 * 12 + 4;
        write("fuzz_tiff_reader", "ojpeg-scan-strip.tif",
              tiffWithData({{256, 16}, {257, 16}, {258, 8}, {259, 6}, {262, 1}, {273, at12 + uint32_t(sos)}, {277, 1},
                            {278, 16}, {279, uint32_t(jpeg.size() - sos)}, {512, 1}, {513, at12}, {514, uint32_t(sos)}},
                           jpeg));
    }

    QByteArray grey;
    for (int i = 0; i < 32; ++i) grey.append(char(i * 8));
    write("fuzz_tiff_reader", "grey-strips.tif",
          tiffImage(false, {{256, 8}, {257, 4}, {258, 8}, {259, 1}, {262, 1}, {273, 0}, {277, 1}, {278, 4}, {279, 32}}, grey));
    QByteArray rgb;
    // The image is 10 x 12, but a tile is stored whole: 16 * 16 pixels of three 16-bit samples are
    // 1536 bytes, padding included.
    for (int i = 0; i < 16 * 16 * 3 * 2; ++i) rgb.append(char(i * 7));
    write("fuzz_tiff_reader", "rgb16-tile.tif",
          tiffImage(true, {{256, 10}, {257, 12}, {258, 16}, {259, 1}, {262, 2}, {277, 3}, {322, 16}, {323, 16}, {324, 0},
                           {325, uint32_t(rgb.size())}},
                    rgb));
    {
        // Floating-point palette samples: negative, infinite, NaN and huge values as indexes.
        QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        };
        // This file needs SHORT entries and one with a count of 12, which the two helpers above
        // can't write. Putting the value as four little-endian bytes is right for both types, as a
        // SHORT's bytes then come first.
        struct Entry {
            uint16_t tag, type;
            uint32_t count, value;
        };
        const uint32_t mapAt = 8 + 2 + 12 * 10 + 4, pixelsAt = mapAt + 24;
        const Entry entries[] = {{256, 4, 1, 8}, {257, 4, 1, 1}, {258, 3, 1, 32}, {262, 3, 1, 3}, {273, 4, 1, pixelsAt},
                                 {277, 3, 1, 1}, {278, 4, 1, 1}, {279, 4, 1, 32}, {320, 3, 12, mapAt}, {339, 3, 1, 3}};
        // The number 10 appears here and in mapAt, and has to match the entries in the list. The
        // colour map then lies at 134 and takes 24 bytes, and the samples start at 158.
        put(10, 2);
        for (const Entry& e : entries) {
            put(e.tag, 2);
            put(e.type, 2);
            put(e.count, 4);
            put(e.value, 4);
        }
        put(0, 4);
        for (uint32_t i = 0; i < 12; ++i) put(i * 5000, 2);
        // As floats these are 2.9, -1, infinity, NaN, 1e10, 65537, 1 and about -3.5e9. The map has
        // four colours, so just 2.9 and 1 lie within it. 65537 cut to 16 bits would be 1 and look
        // like a valid index.
        const uint32_t samples[] = {0x40399999, 0xBF800000, 0x7F800000, 0x7FC00000, 0x501502F9, 0x47800080, 0x3F800000, 0xCF50A1B3};
        for (uint32_t v : samples) put(v, 4);
        write("fuzz_tiff_reader", "float-palette.tif", b);
    }
    // Four rows of four 4-bit pixels are 8 bytes, 12, 23 and so on to 89. The PackBits header 7
    // means eight literal bytes follow, so the strip has the 9 bytes given for tag 279.
    QByteArray packed;
    for (int i = 0; i < 8; ++i) packed.append(char(0x12 + i * 0x11));
    write("fuzz_tiff_reader", "packbits-gray4.tif",
          tiffImage(false, {{256, 4}, {257, 4}, {258, 4}, {259, 32773}, {262, 0}, {273, 0}, {277, 1}, {279, 9}},
                    QByteArray(1, char(7)) + packed));
}

// A small ICC profile of the colour space ("GRAY", "RGB ", "CMYK"): the header and a white point.
std::vector<std::uint8_t> hostProfile(const char* space)
{
    // The layout is fixed: header and count end at 132, one 12-byte entry ends at 144, and its
    // 20-byte white point ends at 164. `space` must have four characters, as that many are copied
    // without a check.
    std::vector<std::uint8_t> p(132 + 12 + 20, 0);
    auto put = [&p](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    auto text = [&p](std::size_t at, const char* four) { std::memcpy(&p[at], four, 4); };
    put(0, std::uint32_t(p.size()));
    put(8, 0x02100000);
    text(12, "mntr");
    text(16, space);
    text(20, "XYZ ");
    text(36, "acsp");
    put(128, 1);
    text(132, "wtpt");
    put(136, 144);
    put(140, 20);
    text(144, "XYZ ");
    put(152, 0x0000F6D6);
    put(156, 0x00010000);
    put(160, 0x0000D32D);
    return p;
}

// The command-line host's input TIFFs as its own writer makes them: grey, RGB with alpha, CMYK,
// 8 and 16 bits, a few pixels each; and with profiles the host keeps (one of the image's colour
// space) or leaves out (of another colour space, cut short).
void hostImages()
{
    using namespace Nemro::HostApp;
    struct Kind {
        const char* name;
        ColorModel model;
        bool alpha;
        int bits;
        std::vector<std::uint8_t> profile;
    };
    std::vector<std::uint8_t> cut = hostProfile("RGB ");
    // Cuts the profile inside its white point, which runs from 144 to 164. The size field still
    // says 164, so header and length disagree.
    cut.resize(150);
    const Kind kinds[] = {{"grey8.tif", ColorModel::Gray, false, 8, {}},
                          {"rgba8.tif", ColorModel::RGB, true, 8, {}},
                          {"rgb16.tif", ColorModel::RGB, false, 16, {}},
                          {"cmyk8.tif", ColorModel::CMYK, false, 8, {}},
                          {"greya16.tif", ColorModel::Gray, true, 16, {}},
                          {"grey8-profile.tif", ColorModel::Gray, false, 8, hostProfile("GRAY")},
                          {"cmyk8-rgb-profile.tif", ColorModel::CMYK, false, 8, hostProfile("RGB ")},
                          {"rgb8-cut-profile.tif", ColorModel::RGB, false, 8, cut}};
    // writeImage takes a path, so the images go through a temporary folder. The process number in
    // its name keeps two runs at the same time apart.
    const QString folder = QDir::tempPath() + "/fuzz_make_seeds." + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    for (const Kind& k : kinds) {
        HostImage image;
        image.width = 5, image.height = 3, image.model = k.model, image.alpha = k.alpha, image.bits = k.bits;
        image.iccProfile = k.profile;
        // rowBytes() is asked after size, model, alpha and depth are set, so the buffer matches
        // the image described.
        image.data.resize(std::size_t(image.rowBytes() * image.height));
        for (std::size_t i = 0; i < image.data.size(); ++i)
            image.data[i] = std::uint8_t(i * 37 + 11);
        // On a little-endian machine the odd bytes are the high halves of the samples; clearing
        // their top bit limits a sample to 32767.
        if (k.bits == 16)
            for (std::size_t i = 0; i < image.data.size() / 2; ++i)
                image.data[2 * i + 1] &= 0x7F; // host range 0..32768
        const std::string path = (folder + "/" + k.name).toStdString();
        std::string error;
        if (!writeImage(path, image, error, WriteOptions{})) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
            std::exit(1);
        }
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        write("fuzz_host_image", k.name, f.readAll());
    }
    QDir(folder).removeRecursively();
}

// DNG files whose work or size a hostile file could blow up, and the patterns and depths the
// readers took wrongly: 2,000 whole-image bad-pixel rectangles (swept once), 100 whole-image
// vignette opcodes (refused), a 1000 x 1000 raw scaled by 10 each way (refused before its cut
// strip is read), a 4 x 4 pattern repeating every four columns (refused by name) and 11-bit
// packed samples.
template <typename Mosaic>
void dngBoundsFiles(const Mosaic& mosaic)
{
    {
        // The list has no points and 2000 rectangles, each covering all 48 rows and 64 columns.
        // Repairing them one by one would visit 2000 * 3072 = 6144000 pixels for a file with 32000
        // bytes of rectangles.
        DngWriter::File f = mosaic(64, 48, 16);
        DngWriter::Opcodes o;
        o.begin(5);
        o.u32(0);
        o.u32(0);
        o.u32(2000);
        for (int i = 0; i < 2000; ++i)
            for (uint32_t v : {0u, 0u, 48u, 64u}) o.u32(v);
        f.ifd0.bytes(51008, 7, o.bytes());
        write("fuzz_dng_reader", "bad-pixels-many-rects.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(64, 48, 16);
        DngWriter::Opcodes o;
        for (int i = 0; i < 100; ++i) {
            o.begin(3);
            for (int k = 0; k < 5; ++k) o.f64(0.0);
            o.f64(0.5);
            o.f64(0.5);
        }
        f.ifd0.bytes(51009, 7, o.bytes());
        write("fuzz_dng_reader", "vignette-repeated.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f;
        f.raw.width = 1000;
        f.raw.height = 1000;
        f.raw.bits = 8;
        // One chunk of 16 bytes stands in for a raw that needs 1000000, so reading the strip would
        // fail. A scale of 10 each way asks for 10000 x 10000 pixels, and that refusal has to come
        // first.
        f.raw.chunks = {QByteArray(16, '\0')};
        DngWriter::SetCamera(f);
        f.ifd0.rationals(50718, {10, 10}, true);
        write("fuzz_dng_reader", "default-scale-ten.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(20, 12, 16);
        f.ifd0.shorts(33421, {4, 4});
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{0, 1, 2, 1, 1, 2, 1, 0, 2, 1, 0, 1, 1, 0, 1, 2});
        write("fuzz_dng_reader", "pattern-four-columns.dng", DngWriter::Write(f));
    }
    {
        // 33 samples of 11 bits are 363 bits, so a row ends inside a byte and samples cross byte
        // borders at changing positions.
        DngWriter::File f = mosaic(33, 9, 11);
        write("fuzz_dng_reader", "bayer11-packed.dng", DngWriter::Write(f));
    }
}

// DNG files of each reader family: 16-bit strips with margins and an opcode list, 12-bit packed,
// lossless JPEG tiles, linear RGB tiles, float strips, monochrome, a preview in IFD0, and the
// layouts of the reduced thumbnail readers (six-by-six tiles, four colours in staggered strips,
// four-by-four strips, two samples per stored pixel).
void dngFiles()
{
    // Makes a one-sample-per-pixel raw with camera data that the seeds then change. The modulo
    // keeps samples within the depth: at 12 bits, i = 111 gives 4107, which becomes 11. Changes to
    // depth or samples made afterwards don't recompute what is already filled in.
    auto mosaic = [](uint32_t w, uint32_t h, uint32_t bits) {
        DngWriter::File f;
        f.raw.width = w;
        f.raw.height = h;
        f.raw.bits = bits;
        for (uint32_t i = 0; i < w * h; ++i) f.raw.samples.push_back(double((i * 37u) % (1u << bits)));
        DngWriter::SetCamera(f);
        return f;
    };
    {
        DngWriter::File f = mosaic(24, 18, 16);
        // 18 rows in strips of 5 leave a last strip of 3. The margins below keep rows 1 to 16 and
        // columns 2 to 21, so the picture starts neither at a strip's first row nor at an even
        // row.
        f.raw.rowsPerStrip = 5;
        f.ifd0.longs(50829, {1, 2, 17, 22});
        DngWriter::Opcodes o;
        o.begin(8);
        for (uint32_t v : {0u, 0u, 8u, 8u, 0u, 3u, 1u, 1u, 1u}) o.u32(v);
        o.f64(0.0);
        o.f64(1.5);
        o.begin(4);
        o.u32(0);
        o.u32(0);
        f.ifd0.bytes(51008, 7, o.bytes());
        write("fuzz_dng_reader", "bayer16-strips.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(33, 9, 12);
        write("fuzz_dng_reader", "bayer12-packed.dng", DngWriter::Write(f));
    }
    {
        // Bad pixels on both sides of a tile border and at a corner: the repairs read their
        // neighbours across tiles.
        DngWriter::File f = mosaic(66, 65, 16);
        DngWriter::Opcodes o;
        o.begin(5);
        o.u32(0);  // phase
        // The counts must match the numbers that follow: three points of two words and one
        // rectangle of four. The raw has 65 rows, so the rectangle's bottom of 67 lies past the
        // image and has to be limited by the reader.
        o.u32(3);  // points
        o.u32(1);  // rects
        for (uint32_t v : {63u, 63u, 64u, 65u, 64u, 0u}) o.u32(v);  // (row, column) pairs
        for (uint32_t v : {62u, 62u, 67u, 66u}) o.u32(v);            // top, left, bottom, right
        o.begin(4);
        o.u32(0);
        o.u32(0);
        f.ifd0.bytes(51009, 7, o.bytes());
        write("fuzz_dng_reader", "bad-pixels-tile-borders.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(32, 32, 14);
        f.raw.tileWidth = f.raw.tileLength = 16;
        f.raw.compression = 7;
        // Tiles are encoded row by row from the top left, the order in which TIFF lists them. Each
        // is coded as 8 columns of 2 components, so the 16 samples of a row alternate between the
        // components and neighbours of the same colour are predicted from each other.
        for (uint32_t ty = 0; ty < 32; ty += 16)
            for (uint32_t tx = 0; tx < 32; tx += 16) {
                RawTest::LosslessJpeg j;
                j.width = 8;
                j.height = 16;
                j.components = 2;
                j.precision = 14;
                for (uint32_t r = 0; r < 16; ++r)
                    for (uint32_t c = 0; c < 16; ++c) j.samples.push_back(unsigned(f.raw.samples[(ty + r) * 32 + tx + c]));
                const std::vector<unsigned char> s = RawTest::encodeLossless(j);
                f.raw.chunks.push_back(QByteArray(reinterpret_cast<const char*>(s.data()), int(s.size())));
            }
        write("fuzz_dng_reader", "bayer14-ljpeg-tiles.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f;
        f.raw.width = 20;
        f.raw.height = 20;
        f.raw.spp = 3;
        f.raw.tileWidth = f.raw.tileLength = 16;
        for (uint32_t i = 0; i < 20 * 20 * 3; ++i) f.raw.samples.push_back(double(i * 97 % 65536));
        f.ifd0.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // The map's dimensions fix the number of floats below: 2 * 2 * 1 entries of three values
        // are 12.
        f.ifd0.longs(50937, {2, 2, 1});
        f.ifd0.floats(50938, std::vector<float>{0, 1, 1, 10, 1, 1, 0, 1, 1, -10, 1, 1});
        write("fuzz_dng_reader", "linear-rgb-tiles.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(16, 8, 16);
        // The samples are made as 16-bit numbers first and then divided by 65535, so the float raw
        // lies between 0 and 1.
        f.raw.bits = 32;
        f.raw.sampleFormat = 3;
        for (double& v : f.raw.samples) v /= 65535.0;
        write("fuzz_dng_reader", "bayer-float32.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f;
        f.raw.width = 12;
        f.raw.height = 7;
        f.raw.bits = 8;
        for (uint32_t i = 0; i < 12 * 7; ++i) f.raw.samples.push_back(double(i * 3 % 256));
        f.ifd0.shorts(262, {34892});
        write("fuzz_dng_reader", "mono8.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f;
        f.rawInSubIfd = true;
        f.previewWidth = 6;
        f.previewHeight = 4;
        f.raw.width = 24;
        f.raw.height = 16;
        for (uint32_t i = 0; i < 24 * 16; ++i) f.raw.samples.push_back(double(i * 171 % 65536));
        DngWriter::SetCamera(f);
        write("fuzz_dng_reader", "preview-subifd.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(26, 20, 16);
        // The pattern repeats every 6 pixels and a tile is 16 wide, so the second tile starts in
        // pattern column 4. The reader must take the colour from the position in the image, not in
        // the tile.
        f.raw.tileWidth = f.raw.tileLength = 16;
        f.ifd0.shorts(33421, {6, 6});
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                                    1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1});
        f.ifd0.longs(50829, {1, 1, 20, 25});
        write("fuzz_dng_reader", "xtrans-tiles.dng", DngWriter::Write(f));
    }
    {
        // Five rows of a 6 x 6 pattern whose blue lies in its sixth row only (the small-plane
        // road), and a 2 x 2 pattern without red (refused).
        DngWriter::File f = mosaic(300, 5, 16);
        f.ifd0.shorts(33421, {6, 6});
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1,
                                                    1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 2, 1, 2, 0, 1});
        write("fuzz_dng_reader", "xtrans-five-rows.dng", DngWriter::Write(f));
        DngWriter::File g = mosaic(16, 12, 16);
        g.ifd0.bytes(33422, 1, std::vector<uint8_t>{1, 2, 2, 1});
        write("fuzz_dng_reader", "bayer-without-red.dng", DngWriter::Write(g));
    }
    {
        DngWriter::File f = mosaic(21, 10, 16);
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{1, 4, 5, 3});
        // Four colours need four matrix rows of three values, and four neutral values below, one
        // for each colour of the pattern.
        f.ifd0.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0});
        f.ifd0.rationals(50728, {1, 1, 1, 1}, true);
        f.ifd0.shorts(50711, {2});
        f.ifd0.rationals(50715, {-3, 4, 5});
        write("fuzz_dng_reader", "gcmy-staggered.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(18, 8, 12);
        f.ifd0.shorts(33421, {4, 4});
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{0, 1, 2, 1, 1, 2, 1, 0, 2, 1, 0, 1, 1, 0, 1, 2});
        f.ifd0.shorts(50711, {2});
        // Strips of 3 rows don't fit the 4-row pattern: the second strip begins in pattern row 3,
        // and the last has two rows.
        f.raw.rowsPerStrip = 3;
        write("fuzz_dng_reader", "staggered-4x4.dng", DngWriter::Write(f));
    }
    {
        DngWriter::File f = mosaic(10, 6, 16);
        f.raw.spp = 2;
        // Two samples a pixel double the count to 120. The 60 mosaic samples stay in front and the
        // rest is filled with 300.
        f.raw.samples.resize(10 * 6 * 2, 300.0);
        f.ifd0.shorts(50711, {1});
        write("fuzz_dng_reader", "two-sample-packing.dng", DngWriter::Write(f));
    }
    {
        // Four colours on the rectangular layout without an as-shot white: the reduced estimate
        // counts each thumbnail pixel in its pattern colour and becomes the as-shot neutral.
        DngWriter::File f = mosaic(20, 12, 16);
        f.ifd0.bytes(33422, 1, std::vector<uint8_t>{1, 4, 5, 3});
        f.ifd0.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0});
        // The neutral has to be removed after mosaic(), because the camera data is set in there.
        f.ifd0.remove(50728);
        write("fuzz_dng_reader", "gcmy-auto-neutral.dng", DngWriter::Write(f));
    }
    {
        // Monochrome with a one-value as-shot neutral and hue/saturation maps for two illuminants.
        DngWriter::File f;
        f.raw.width = 12;
        f.raw.height = 8;
        for (uint32_t i = 0; i < 12 * 8; ++i) f.raw.samples.push_back(double(i * 611 % 65536));
        f.ifd0.shorts(262, {34892});
        f.ifd0.rationals(50728, {0.5}, true);
        f.ifd0.shorts(50778, {17});
        f.ifd0.shorts(50779, {21});
        // One set of dimensions serves both maps, so both need 12 floats. The second map differs
        // from the first just in its shifts, 20 instead of 10, so a blend of the two can be told
        // from either.
        f.ifd0.longs(50937, {2, 2, 1});
        f.ifd0.floats(50938, std::vector<float>{0, 1, 1, 10, 1, 1, 0, 1, 1, -10, 1, 1});
        f.ifd0.floats(50939, std::vector<float>{0, 1, 1, 20, 1, 1, 0, 1, 1, -20, 1, 1});
        write("fuzz_dng_reader", "mono-neutral-maps.dng", DngWriter::Write(f));
    }
    dngBoundsFiles(mosaic);
}

// Camera raw files (fuzz_raw_readers), written by the raw tests' file writers; each format
// adds its seeds below its marker.
void rawFiles()
{
    // PEF seeds
    {
        struct Seed {
            const char* name;
            uint32_t compression, bits, w, h, rowsPerStrip, orientation;
            bool big, formA;
        } seeds[] = {{"huffman-aoc-mm.pef", 65535, 12, 32, 24, 0, 1, true, true},
                     {"huffman-pentax-ii.pef", 65535, 14, 30, 20, 0, 6, false, false},
                     {"packed12-strips.pef", 32773, 12, 33, 21, 4, 1, true, true},
                     {"plain16-strips.pef", 1, 14, 24, 16, 5, 8, false, true}};
        for (const Seed& s : seeds) {
            PefWriter::Pef p;
            p.compression = s.compression;
            p.bits = s.bits;
            p.width = s.w;
            p.height = s.h;
            p.rowsPerStrip = s.rowsPerStrip;
            p.orientation = s.orientation;
            p.big = s.big;
            p.noteBig = s.big;
            p.formA = s.formA;
            p.samples.resize(size_t(s.w) * s.h);
            // The modulo is one below the full range, so at 12 bits the samples stop at 4094 and
            // the highest code 4095 never occurs.
            for (size_t i = 0; i < p.samples.size(); ++i) p.samples[i] = uint16_t((i * 97) % ((1u << s.bits) - 1));
            p.whitePoint = {2000, 1000, 1000, 1500};
            p.blackLevel = {64, 64, 64, 64};
            p.modelId = 77860;
            p.lensType = {3, 17};
            write("fuzz_raw_readers", s.name, PefWriter::Write(p));
        }
    }

    // RAF seeds
    {
        using namespace RafWriter;
        std::vector<uint16_t> samples(48 * 40);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 37) & 0x3FFF);
        // Returns a fresh file for each seed, so changes to one don't reach the next. The order of
        // its records matters: the five-row seed replaces the two size records by index. Sizes are
        // given as height, then width.
        auto base = [&](uint8_t layout) {
            Raf r;
            r.previewWidth = 32;
            r.previewHeight = 24;
            r.records = {Words(0x0100, {40, 48}), Words(0x0121, {36, 44}),
                         Raw(0x0130, QByteArray(1, char(layout)) + QByteArray(1, char(layout))),
                         Words(0x2FF0, {302, 604, 302, 451})};
            Frame f;
            f.data = Pack16(samples, false);
            f.width = 48;
            f.height = 40;
            r.frames.push_back(f);
            return r;
        };
        Raf plain = base(0x08);
        plain.thumbWidth = 16;
        plain.thumbHeight = 12;
        write("fuzz_raw_readers", "plain.raf", plain.Write());
        Raf xtrans = base(0x0C);
        QByteArray pattern(36, '\0');
        for (int i = 0; i < 36; ++i) pattern[i] = char((i * 7) % 3);
        xtrans.records.push_back(Raw(0x0131, pattern));
        write("fuzz_raw_readers", "xtrans.raf", xtrans.Write());
        // Five rows of a 6 x 6 pattern whose blue lies in its sixth row only (the small-plane
        // road), and a pattern without blue (refused).
        // The record holds the pattern's entries last first.
        const char* rows = "GGRGGR" "GGRGGR" "RRGRRG" "GGRGGR" "GGRGGR" "RBGBRG";
        QByteArray blueLast(36, '\0');
        // Reads the rows from the end, because the record is stored reversed: entry 0 is the last
        // letter, G, and gets 1. R becomes 0 and B becomes 2.
        for (int i = 0; i < 36; ++i) blueLast[i] = char(rows[35 - i] == 'R' ? 0 : rows[35 - i] == 'G' ? 1 : 2);
        Raf fiveRows = base(0x0C);
        fiveRows.records[0] = Words(0x0100, {5, 300});
        fiveRows.records[1] = Words(0x0121, {5, 300});
        fiveRows.frames[0].width = 300;
        fiveRows.frames[0].height = 5;
        // Size records, frame size and data must change together: 300 * 5 = 1500 samples, taken
        // from the 1920 there are.
        fiveRows.frames[0].data = Pack16(std::vector<uint16_t>(samples.begin(), samples.begin() + 1500), false);
        fiveRows.records.push_back(Raw(0x0131, blueLast));
        write("fuzz_raw_readers", "xtrans-five-rows.raf", fiveRows.Write());
        Raf noBlue = base(0x0C);
        QByteArray redGreen(36, '\0');
        for (int i = 0; i < 36; ++i) redGreen[i] = char(i % 3 == 0 ? 0 : 1);
        noBlue.records.push_back(Raw(0x0131, redGreen));
        write("fuzz_raw_readers", "xtrans-without-blue.raf", noBlue.Write());
        Raf pairs = base(0x80);
        pairs.secondFrameHeader = 1;
        write("fuzz_raw_readers", "superccd-pairs.raf", pairs.Write());
        Raf exr = base(0x08);
        exr.frames.push_back(exr.frames[0]);
        write("fuzz_raw_readers", "exr.raf", exr.Write());
        Raf packed = base(0x00);
        packed.frames[0].data = PackWords(samples, 12, true, false);
        packed.frames[0].bits = 12;
        write("fuzz_raw_readers", "superccd-packed12.raf", packed.Write());
        // Compressed-size sensor data after the raw area's directories, as the cameras lay them
        // out, cut inside the samples.
        Raf cut = base(0x08);
        cut.frames[0].samplesLast = true;
        // The frame still says 48 x 40, which takes 3840 bytes as 16-bit samples, but has 960.
        // That mismatch is what makes the data look compressed.
        cut.frames[0].data = Pack16(samples, false).left(48 * 40 / 2);
        const QByteArray cutBytes = cut.Write();
        // With the samples last in the file, taking 300 bytes off the end shortens the samples and
        // leaves the directories whole.
        write("fuzz_raw_readers", "cut-compressed.raf", cutBytes.left(cutBytes.size() - 300));
        // The same data whole: refused as a compression the reader does not decode.
        write("fuzz_raw_readers", "compressed.raf", cutBytes);
        // Uncompressed sensor data after the directories, cut inside the samples: a read error.
        Raf cutPlain = base(0x08);
        cutPlain.frames[0].samplesLast = true;
        const QByteArray plainBytes = cutPlain.Write();
        // Takes off 672 bytes, exactly seven rows, so 33 of the 40 rows remain.
        write("fuzz_raw_readers", "cut-plain.raf", plainBytes.left(plainBytes.size() - 48 * 2 * 7));
    }

    // RW2 seeds
    {
        std::vector<uint16_t> scene(size_t(28) * 12);
        for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint16_t(600 + (i * 7) % 90);
        // One options object serves the three seeds, so settings carry over; the byte order set
        // for the last one would apply to any seed added after it. The 26 x 10 picture leaves a
        // border of one pixel on all sides of the 28 x 12 raw.
        Rw2Writer::Options o;
        o.width = 28;
        o.height = 12;
        o.top = 1;
        o.left = 1;
        o.imageWidth = 26;
        o.imageHeight = 10;
        o.black = {10, 11, 12};
        o.wbLevels = {400, 256, 300};
        write("fuzz_raw_readers", "unpacked.rw2", Rw2Writer::Write(o, scene));
        o.storage = Rw2Writer::Storage::Packed12;
        o.compressionParam = 2;
        write("fuzz_raw_readers", "packed.rw2", Rw2Writer::Write(o, scene));
        o.storage = Rw2Writer::Storage::Compressed;
        o.compressionParam = 3;
        o.big = true;
        write("fuzz_raw_readers", "compressed.rw2", Rw2Writer::Write(o, scene));
    }

    // SRW seeds
    {
        std::vector<uint16_t> scene(size_t(24) * 10);
        for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint16_t((i * 37) % 4096);
        SrwWriter::Options o;
        o.width = 24;
        o.height = 10;
        o.wbLevels = {2048, 1024, 1024, 1600};
        o.lensType = 2;
        write("fuzz_raw_readers", "words.srw", SrwWriter::Write(o, SrwWriter::Words(scene)));
        o.compression = 32770;
        o.big = true;
        write("fuzz_raw_readers", "packed.srw", SrwWriter::Write(o, RawTiffWriter::Pack12(scene)));
        o.compression = 32770;
        // The offsets step by 36 bytes, the size of a packed row: 24 samples of 12 bits.
        o.rowOffsets = std::vector<uint32_t>{0, 36, 72, 108};
        write("fuzz_raw_readers", "rows.srw", SrwWriter::Write(o, RawTiffWriter::Pack12(scene)));
        // The row offsets and the big-endian order belong to the seeds before; left in place they
        // would carry over into the Huffman and block files.
        o.rowOffsets.reset();
        o.big = false;
        o.compression = 32772;
        write("fuzz_raw_readers", "huffman.srw", SrwWriter::Write(o, SrwWriter::CompressSamsungHuffman(scene, 24)));
        // Blocks of 16 with prediction modes, in strips of 4 rows (each with its header).
        std::vector<uint32_t> starts;
        std::vector<uint16_t> coded = scene;
        // The encoder fills `starts`, so this call must come before stripStarts is set. Its
        // argument 4 has to equal rowsPerStrip; 10 rows then make strips of 4, 4 and 2. The
        // function passed in chooses the prediction mode by row: 0, 1, 2 and again from 0.
        const QByteArray blocks = SrwWriter::CompressSamsung5(coded, 24, 4, 0, 512, starts,
                                                              [](uint32_t y, uint32_t) { return int(y % 3); });
        o.compression = 32773;
        o.stripStarts = starts;
        o.rowsPerStrip = 4;
        write("fuzz_raw_readers", "blocks.srw", SrwWriter::Write(o, blocks));
    }
}

// The file tool's road takes any file: a few of the other targets' seeds, one of each kind it
// converts (every layer kind with a text layer, PSD type layers, tiles, EXIF, a raw mosaic, a
// profile whose entries share one block).
void fileToolSeeds()
{
    const std::pair<const char*, const char*> seeds[] = {
        {"fuzz_native_reader", "every-layer-kind.nemro"}, {"fuzz_psd_reader", "written-text-layers.psd"},
        {"fuzz_psd_reader", "layered-rgb-rle.psd"},       {"fuzz_tiff_reader", "rgb16-tile.tif"},
        {"fuzz_jpeg_reader", "exif-xmp-iptc-icc.jpg"},    {"fuzz_dng_reader", "bayer16-strips.dng"},
        {"fuzz_png_reader", "icc-shared-block.png"}};
    for (const auto& [target, name] : seeds) {
        QFile f(g_root + "/" + QString::fromLatin1(target) + "/" + QString::fromLatin1(name));
        // A seed that isn't in the corpus folder is passed over without a message. Several of
        // these names are not written by this program, so what is copied depends on what the
        // folder already holds.
        if (f.open(QIODevice::ReadOnly)) write("fuzz_file_tool", QString::fromLatin1(name), f.readAll());
    }
}

// Runs the seed functions one after the other. A wrong argument count returns 2, while a seed that
// can't be made or written ends the program with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    profiles();
    sharedBlockProfiles();
    sharedBlockPng();
    rpcMessages();
    hostRequests();
    settingsFiles();
    settingsXmlFiles();
    swatchesFiles();
    presetFiles();
    tiffStructures();
    tiffImages();
    hostImages();
    dngFiles();
    rawFiles();
    rawCodecs();
    // Has to stay last: it copies seeds that tiffImages(), dngFiles() and sharedBlockPng() write,
    // and on an empty folder an earlier call would find none of them.
    fileToolSeeds();
    return 0;
}
