// The crop margins each camera's table row gives, at tag level: a file crafted for every camera of
// the PEF, SRW, RW2 and RAF tables (by model text, and for PEF also by maker-note model id) is read,
// and the margins and the image area the reader reports are checked against the row. The rows are
// the cameras' published crop figures; the keys are checked as zlib's CRC-32 of the model texts.
// A mistyped key or value in any row of a reader's table shows here (the whole-image tests cover
// only a few cameras).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <zlib.h>

#include "PefWriter.h"
#include "RafWriter.h"
#include "Rw2Writer.h"
#include "SrwWriter.h"
#include "formats/raw/PefFileStruct.h"
#include "formats/raw/RafFileStruct.h"
#include "formats/raw/Rw2FileStruct.h"
#include "formats/raw/SrwFileStruct.h"

namespace CameraMarginsTestLocal {

namespace FF = Nemro::Document::FileFormat;

// A margin the row leaves as the tags (or the steps before) set it.
constexpr int K = -1;

struct Row {
    const char* model;
    uint32_t key;
    int top, left, right, bottom;
};

uint32_t crcOf(const char* text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

template <class Struct>
struct Opened {
    QBuffer buffer;
    std::unique_ptr<Struct> raw;
    bool read = false;
    explicit Opened(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        raw = std::make_unique<Struct>(&buffer);
        FF::PContainerNode root;
        read = raw->ReadMetaData(root);
    }
};

// The margins and the image area a reader reports, against the expected margins.
void expectMargins(const FF::CameraSensor& s, uint32_t imageWidth, uint32_t imageHeight, const uint32_t (&m)[4],
                   const std::string& where)
{
    EXPECT_EQ(s.MarginTop, m[0]) << where;
    EXPECT_EQ(s.MarginLeft, m[1]) << where;
    EXPECT_EQ(s.MarginRight, m[2]) << where;
    EXPECT_EQ(s.MarginBottom, m[3]) << where;
    EXPECT_EQ(imageWidth, s.ImageWidth - m[1] - m[2]) << where;
    EXPECT_EQ(imageHeight, s.ImageLength - m[0] - m[3]) << where;
}

TEST(CameraMargins, PefRowsUnderModelIdAndModelText)
{
    struct PefRow {
        uint32_t id;
        Row row;
    };
    const PefRow rows[] = {
        {76450, {"PENTAX *ist DS", 1182854711u, 0, 0, 0, 2}}, {76830, {"PENTAX K10D", 2831007031u, 0, 0, 40, 8}},
        {77050, {"PENTAX K200D", 1111515562u, 0, 0, 40, 8}},  {77171, {"PENTAX K-m", 648372955u, 0, 0, 40, 8}},
        {77010, {"PENTAX K20D", 2868577134u, 0, 0, 176, 12}}, {77240, {"PENTAX K-7", 2904283697u, 2, 0, 52, 12}},
        {77310, {"PENTAX K-x", 1266189872u, 0, 0, 44, 0}},    {77420, {"PENTAX K-r", 2880270126u, 0, 0, 44, 0}},
        {77430, {"PENTAX K-5", 1125497629u, 0, 10, 32, 0}},   {78370, {"PENTAX K-70", 2779301057u, 28, 58, 0, 12}},
        {78380, {"PENTAX KP", 1569458938u, 28, 52, 28, 0}},
        // Not in the table: no margins.
        {77860, {"PENTAX K-S2", 0, 0, 0, 0, 0}},
    };
    const uint32_t W = 400, H = 100;
    for (const PefRow& r : rows) {
        if (r.row.key) EXPECT_EQ(crcOf(r.row.model), r.row.key) << r.row.model;
        for (bool byId : {false, true}) {
            PefWriter::Pef p;
            p.width = W;
            p.height = H;
            p.compression = 1;
            p.bits = 14;
            p.samples.assign(size_t(W) * H, 1000);
            p.model = byId ? "PENTAX UNLISTED" : r.row.model;
            if (byId) p.modelId = r.id;
            Opened<FF::PefFileStruct> o(PefWriter::Write(p));
            const std::string where = std::string(r.row.model) + (byId ? " by id" : " by text");
            ASSERT_TRUE(o.read) << where;
            EXPECT_EQ(o.raw->ModelCrc, byId ? r.id : crcOf(r.row.model)) << where;
            const uint32_t m[4] = {uint32_t(r.row.top), uint32_t(r.row.left), uint32_t(r.row.right), uint32_t(r.row.bottom)};
            expectMargins(*o.raw, o.raw->imageWidth, o.raw->imageHeight, m, where);
        }
    }
}

TEST(CameraMargins, SrwRowsByModelText)
{
    // A dash of the table (K here) is 0; the top margin then grows to the next even value above it
    // (+2 when even, +1 when odd).
    const Row rows[] = {
        {"NX10", 0xD8A4B804, 4, 8, 8, K},     {"NX100", 0xF36EBF80, 4, 8, 8, K},    {"NX11", 0xAFA38892, 4, 8, 8, K},
        {"EX2F", 0x9DEEB8CF, 4, K, 107, 18},  {"NX20", 0xF389EBC7, 2, 46, 58, 56},  {"NX210", 0xE8333098, 2, 46, 58, 56},
        {"NX1000", 0x199032BE, 2, 46, 58, 24}, {"NX200", 0xF12801D9, 2, 46, 58, 56}, {"WB2000", 0x05AC4120, 14, K, 56, 24},
        {"NX3000", 0xB399FA35, 36, 92, 28, 20}, {"EK-GN120", 0x867964A6, K, K, 10, 18}, {"NX30", 0xEA92DA86, K, K, 10, 18},
        {"NX300", 0xF0EA6BEE, K, K, 10, 18},  {"NX2000", 0x0B259D50, K, K, K, 18},
        // EX1 on a frame narrower than 3689 samples.
        {"EX1", 0xAAAC415F, 2, K, 8, 20},
        // Not in the table.
        {"NX-UNLISTED", 0, K, K, K, K},
    };
    const uint32_t W = 256, H = 96;
    for (const Row& r : rows) {
        if (r.key) EXPECT_EQ(crcOf(r.model), r.key) << r.model;
        SrwWriter::Options o;
        o.width = W;
        o.height = H;
        o.model = QByteArray(r.model);
        Opened<FF::SrwFileStruct> s(SrwWriter::Write(o, SrwWriter::Words(std::vector<uint16_t>(size_t(W) * H, 900))));
        ASSERT_TRUE(s.read) << r.model;
        EXPECT_EQ(s.raw->ModelCrc, crcOf(r.model)) << r.model;
        auto value = [](int v) { return v == K ? 0u : uint32_t(v); };
        const uint32_t m[4] = {(value(r.top) + 2) & ~1u, value(r.left), value(r.right), value(r.bottom)};
        expectMargins(*s.raw, s.raw->imageWidth, s.raw->imageHeight, m, r.model);
    }
}

TEST(CameraMargins, Rw2RowsByModelTextOverTheTagMargins)
{
    // The tags give top 4, left 2, right 10 and bottom 6; a row replaces them but where it keeps
    // them (K).
    const Row rows[] = {
        {"DC-FZ82", 0x9DA95C9F, 0, 0, 128, 0},
        {"DC-GX800", 0x31A97B11, 0, 0, 208, 0},
        {"DMC-CM1", 0xB530C037, 0, 0, 8, 0},
        {"DMC-FZ100", 0xB60B2342, 0, 0, 196, 0},
        {"DMC-FZ1000", 0x6CBFF4BE, 0, K, K, K},
        {"DMC-FZ150", 0xCB7CD707, 0, 0, 128, 0},
        {"DMC-FZ18", 0x6CBF871B, 0, 9, 31, 0},
        {"DMC-FZ200", 0xB44D9D1B, 0, 0, 126, 3},
        {"DMC-FZ2000", 0x7E0A5B50, 0, K, K, K},
        {"DMC-FZ28", 0x4792D4D8, 0, 0, 57, 0},
        {"DMC-FZ30", 0x50526DAB, 0, 0, 17, 0},
        {"DMC-FZ330", 0x9EA2A4EF, 0, 0, 128, 0},
        {"DMC-FZ38", 0x5E89E599, 0, 0, 42, 2},
        {"DMC-FZ45", 0x6F790FE3, 0, 0, 56, 6},
        {"DMC-FZ50", 0x0608CA2D, 0, 3, 15, 3},
        {"DMC-FZ8", 0xCFA43EEE, 0, 4, 30, 0},
        {"DMC-G1", 0xD2BA8EB9, 0, 0, 42, 0},
        {"DMC-G10", 0x46B46E87, 0, 0, 42, 0},
        {"DMC-G2", 0x4BB3DF03, 0, 0, 42, 0},
        {"DMC-G3", 0x3CB4EF95, 0, 0, 169, 0},
        {"DMC-G5", 0xD5D74AA0, 0, 0, 192, 0},
        {"DMC-G6", 0x4CDE1B1A, 0, 0, 192, 0},
        {"DMC-G7", 0x3BD92B8C, 0, 0, 208, 0},
        {"DMC-G80", 0x9776D5CE, 0, 0, 208, 0},
        {"DMC-GF1", 0x51CDB120, 0, 0, 42, 0},
        {"DMC-GF2", 0xC8C4E09A, 0, 0, 72, 0},
        {"DMC-GF3", 0xBFC3D00C, 0, 0, 72, 0},
        {"DMC-GF5", 0x56A07539, 0, 0, 128, 0},
        {"DMC-GF6", 0xCFA92483, 0, 0, 208, 0},
        {"DMC-GF7", 0xB8AE1415, 0, 0, 208, 0},
        {"DMC-GH1", 0xCF4E9CAE, 0, 0, 42, 0},
        {"DMC-GH2", 0x5647CD14, 0, 0, 210, 0},
        {"DMC-GH3", 0x2140FD82, 0, 0, 182, 0},
        {"DMC-GH4", 0xBF246821, 0, 0, 192, 0},
        {"DMC-GM5", 0xB554ACF2, 0, 0, 208, 0},
        {"DMC-GX1", 0x858C8EFF, 0, 0, 152, 0},
        {"DMC-GX7", 0x6CEF2BCA, 0, 0, 208, 0},
        {"DMC-GX8", 0xFC50365B, 0, 0, 64, 0},
        {"DMC-GX80", 0x089E076B, 0, 0, 208, 0},
        {"DMC-L1", 0x314E5772, 0, 0, 11, 0},
        {"DMC-L10", 0x4AE18166, 0, 0, 28, 0},
        {"DMC-LF1", 0x5D985EC1, 0, 0, 128, 0},
        {"DMC-LX100", 0x56B2F368, 0, 0, 16, 0},
        {"DMC-LX15", 0x7E37CFAC, 0, 0, 8, 0},
        {"DMC-LX2", 0x10D030A4, 0, 3, 39, 2},
        {"DMC-LX5", 0x8EB4A507, 0, 0, K, 0},
        {"DMC-LX7", 0x60BAC42B, 0, 0, 32, 0},
        {"DMC-TZ100", 0xAC2BE7A0, 0, 0, 8, 0},
        {"DMC-TZ60", 0xD73506FA, 0, 0, 128, 0},
        {"DMC-TZ80", 0x49B62B74, 0, 0, 128, 0},
        // Not in the table: the tag margins.
        {"DMC-UNLISTED", 0, K, K, K, K},
    };
    const uint32_t W = 480, H = 48;
    const int tags[4] = {4, 2, 10, 6};
    for (const Row& r : rows) {
        if (r.key) EXPECT_EQ(crcOf(r.model), r.key) << r.model;
        Rw2Writer::Options o;
        o.width = W;
        o.height = H;
        o.top = uint32_t(tags[0]);
        o.left = uint32_t(tags[1]);
        o.imageWidth = W - uint32_t(tags[1] + tags[2]);
        o.imageHeight = H - uint32_t(tags[0] + tags[3]);
        o.model = QByteArray(r.model);
        Opened<FF::Rw2FileStruct> s(Rw2Writer::Write(o, std::vector<uint16_t>(size_t(W) * H, 900)));
        ASSERT_TRUE(s.read) << r.model;
        EXPECT_EQ(s.raw->ModelCrc, crcOf(r.model)) << r.model;
        const int given[4] = {r.top, r.left, r.right, r.bottom};
        uint32_t m[4];
        for (int i = 0; i < 4; ++i) m[i] = uint32_t(given[i] == K ? tags[i] : given[i]);
        expectMargins(*s.raw, s.raw->imageWidth, s.raw->imageHeight, m, r.model);
    }
}

TEST(CameraMargins, RafRowsByModelTextOverTheImageSizeMargins)
{
    // "RawImageSize" gives 4 on every side of the 128 x 48 frame; a row sets the margins it names.
    const Row rows[] = {
        {"X100S", 0x8F993FFE, K, 4, 52, K},
        {"X100T", 0x11FDAA5D, K, 4, 52, K},
        {"X-E2", 0x5AB1C722, K, 4, 52, K},
        {"X-E2S", 0xF55A1FE0, K, 4, 52, K},
        {"FinePix F600EXR", 0x9B58AC89, K, 34, 32, K},
        {"FinePix F800EXR", 0xA152CDF9, K, 34, 32, K},
        {"FinePix F550EXR", 0xD52C5157, K, 34, 32, K},
        {"FinePix F770EXR", 0xE224A33C, K, 34, 32, K},
        {"FinePix HS20EXR", 0xE99E1A5D, K, 34, 32, K},
        {"FinePix HS30EXR", 0xD4FE33ED, K, 34, 32, K},
        {"X-A3", 0x49DA32B0, 0, 0, 0, 0},
        {"FinePix HS50EXR", 0x5BBEC64D, K, K, 64, K},
        // Not in the table.
        {"X-T2", 0, K, K, K, K},
    };
    const uint32_t W = 128, H = 48;
    for (const Row& r : rows) {
        if (r.key) EXPECT_EQ(crcOf(r.model), r.key) << r.model;
        RafWriter::Raf raf;
        raf.model = QByteArray(r.model);
        raf.records = {RafWriter::Words(0x0100, {uint16_t(H), uint16_t(W)}),
                       RafWriter::Words(0x0121, {uint16_t(H - 8), uint16_t(W - 8)}),
                       RafWriter::Raw(0x0130, QByteArray("\x08\x08\x00\x00", 4))};
        RafWriter::Frame f;
        f.data = RafWriter::Pack16(std::vector<uint16_t>(size_t(W) * H, 900), false);
        f.width = W;
        f.height = H;
        f.bits = 14;
        raf.frames.push_back(f);
        QBuffer buffer;
        buffer.setData(raf.Write());
        buffer.open(QIODevice::ReadOnly);
        FF::RafFileStruct s(&buffer);
        FF::PContainerNode root;
        ASSERT_TRUE(s.ReadHeader() && s.ReadMetaData(root)) << r.model;
        EXPECT_EQ(s.ModelCrc, crcOf(r.model)) << r.model;
        const int given[4] = {r.top, r.left, r.right, r.bottom};
        uint32_t m[4];
        for (int i = 0; i < 4; ++i) m[i] = uint32_t(given[i] == K ? 4 : given[i]);
        expectMargins(s, s.imageWidth, s.imageHeight, m, r.model);
    }
}

}  // namespace CameraMarginsTestLocal
