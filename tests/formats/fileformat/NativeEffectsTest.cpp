// The native format's layer-effects block: every one of the ten kinds with every field away from
// its default (switch, combiner mode and opacity, colours with alpha, the numbers, the kept
// reserved numbers, positions, invert) written, read back and written again to the same bytes;
// the position and invert codes as stored by other writers; passed-over pieces; and damaged
// blocks (cut records, zero lengths, changed tables) refused with the container's messages.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <QBuffer>

#include <gtest/gtest.h>

#include "formats/base/FileFormatError.h"
#include "formats/native/NemroFileStruct.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"

namespace NativeEffectsTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Effects = std::vector<Doc::shared_ptr<Doc::LayerEffect>>;

QString errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const FF::FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

QByteArray written(const std::function<void(FF::NemroFileStruct&)>& body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FF::NemroFileStruct file(&buffer);
    body(file);
    return bytes;
}

QByteArray blockOf(const Effects& effects)
{
    return written([&](FF::NemroFileStruct& f) { f.WriteLayerEffects(effects); });
}

Effects readBack(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::NemroFileStruct file(&buffer);
    FF::BlockFileStruct b(&file, 0, uint64_t(data.size()));
    Effects out;
    b.ReadLayerEffects(out);
    return out;
}

struct Piece {
    uint32_t tag;
    QByteArray bytes;
};

// The pieces of a block in table order.
std::vector<Piece> piecesOf(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::NemroFileStruct file(&buffer);
    FF::BlockFileStruct b(&file, 0, uint64_t(data.size()));
    std::vector<Piece> out;
    for (const FF::TableElement& e : b.ReadTable()) out.push_back({e.tag, data.mid(int(e.offset), int(e.length))});
    return out;
}

// A block made of the pieces, each listed under its tag and its length (or `lengths` when given).
QByteArray assemble(const std::vector<Piece>& pieces, const std::vector<int64_t>& lengths = {})
{
    QByteArray out;
    FF::NemroFileStruct::Entries entries;
    for (size_t i = 0; i < pieces.size(); ++i) {
        out += pieces[i].bytes;
        entries.emplace_back(pieces[i].tag, lengths.empty() ? int64_t(pieces[i].bytes.size()) : lengths[i]);
    }
    return out + written([&](FF::NemroFileStruct& f) { f.WriteTagsTable(entries); });
}

void setCombiner(Doc::LayerEffect& e, int mode, float opacity)
{
    e.rwCombiner().ExclusiveData();
    e.rwCombiner()->SetMode(mode);
    e.rwCombiner()->SetOpacityCoeff(opacity);
}

template <class E>
E* reliefOf(int position, int spare)
{
    auto* e = new E;
    auto& p = e->rwParams();
    p.hlColor = DS::ColorExchange(QColor(250, 240, 10, 200));
    p.shColor = DS::ColorExchange(QColor(3, 40, 90, 30));
    p.hlOpacity = 61;
    p.shOpacity = 7;
    p.size = 33;
    p.smooth = 11;
    p.angle = -135;
    p.altitude = 81;
    p.depth = 149;
    p.border = 98;
    p.position = position;
    p.spare = spare;
    return e;
}

// One effect of every kind, every field away from the kind's default.
Effects everyKind()
{
    Effects out;
    auto add = [&](Doc::LayerEffect* e, int mode, float opacity, bool off) {
        setCombiner(*e, mode, opacity);
        e->SetDisabled(off);
        out.push_back(Doc::shared_ptr<Doc::LayerEffect>(e));
    };
    {
        auto* e = new Doc::ColorOverlay;
        e->rwParams().color = DS::ColorExchange(QColor(10, 200, 30, 77));
        add(e, 5, 0.3f, true);
    }
    {
        auto* e = new Doc::DropShadow;
        e->rwParams() = {};
        e->rwParams().color = DS::ColorExchange(QColor(1, 2, 3, 4));
        e->rwParams().distance = 123;
        e->rwParams().angle = -30;
        e->rwParams().spread = 44;
        e->rwParams().size = 55;
        add(e, 3, 0.1f, false);
    }
    {
        auto* e = new Doc::InnerShadow;
        e->rwParams().distance = 3;
        e->rwParams().angle = 200;
        e->rwParams().choke = 12;
        e->rwParams().size = 9;
        add(e, 11, 0.75f, false);
    }
    {
        auto* e = new Doc::Satin;
        e->rwParams().color = DS::ColorExchange(QColor(90, 91, 92));
        e->rwParams().distance = 250;
        e->rwParams().angle = 270;
        e->rwParams().size = 0;
        e->rwParams().invert = true;
        add(e, 7, 0.5f, false);
    }
    {
        auto* e = new Doc::OuterGlow;
        e->rwParams().spread = 5;
        e->rwParams().range = 70;
        e->rwParams().size = 150;
        add(e, 2, 0.9f, true);
    }
    {
        auto* e = new Doc::InnerGlow;
        e->rwParams().choke = 90;
        e->rwParams().range = 1;
        e->rwParams().size = 2;
        add(e, 4, 0.2f, false);
    }
    {
        auto* e = new Doc::ColorStroke;
        auto& p = e->rwParams();
        p.color = DS::ColorExchange(QColor(200, 100, 0, 250));
        p.size = 177;
        p.reserved = -9;  // kept as it is, whatever it holds
        p.smooth = 49;
        p.border = 2;
        p.position = 2;
        add(e, 9, 0.6f, false);
    }
    add(reliefOf<Doc::Emboss>(0, 1234567), 6, 0.45f, false);  // an emboss drawn as a bevel
    add(reliefOf<Doc::Bevel>(2, -1), 8, 1.0f, true);           // a bevel drawn as a deboss
    add(reliefOf<Doc::Scarf>(1, 0), 10, 0.05f, false);
    return out;
}

QByteArray className(const Doc::LayerEffect& e) { return QByteArray(e.metaObject()->className()); }

void expectSame(const Effects& a, const Effects& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(className(*a[i]).constData());
        EXPECT_EQ(className(*a[i]), className(*b[i]));
        EXPECT_EQ(a[i]->Type(), b[i]->Type());
        EXPECT_EQ(a[i]->IsDisabled(), b[i]->IsDisabled());
        EXPECT_TRUE(a[i]->IsEqualParameters(b[i].get()));
        EXPECT_EQ(a[i]->Combiner()->Mode(), b[i]->Combiner()->Mode());
        EXPECT_EQ(a[i]->Combiner()->OpacityCoeff(), b[i]->Combiner()->OpacityCoeff());
        // The stroke lays its colour with its own combiner class.
        EXPECT_EQ(bool(dynamic_cast<const Doc::ColorStroke::StrokeCombiner*>(b[i]->Combiner().get())),
                  a[i]->Type() == 7);
    }
}

TEST(NativeEffects, EveryKindAndFieldRoundTripsBitForBit)
{
    const Effects effects = everyKind();
    const QByteArray bytes = blockOf(effects);
    std::vector<uint32_t> tags;
    for (const Piece& p : piecesOf(bytes)) tags.push_back(p.tag);
    EXPECT_EQ(tags, (std::vector<uint32_t>{0x0E, 0x10, 0x15, 0x18, 0x16, 0x14, 0x0F, 0x12, 0x11, 0x13}));
    const Effects back = readBack(bytes);
    expectSame(effects, back);
    EXPECT_EQ(blockOf(back), bytes);
    // The fields' own values, beyond what the comparison covers.
    const auto& stroke = static_cast<const Doc::ColorStroke&>(*back[6]).Params();
    EXPECT_EQ(stroke.reserved, -9);
    EXPECT_EQ(stroke.position, 2);
    EXPECT_EQ(static_cast<const Doc::BaseEmboss&>(*back[7]).Params().spare, 1234567);
    EXPECT_EQ(static_cast<const Doc::BaseEmboss&>(*back[7]).Params().position, 0);
    EXPECT_EQ(static_cast<const Doc::BaseEmboss&>(*back[8]).Params().position, 2);
    EXPECT_TRUE(static_cast<const Doc::Satin&>(*back[3]).Params().invert);

    // New effects of the relief and outline kinds keep their defaults through a round trip.
    Effects fresh;
    for (Doc::LayerEffect* e : std::initializer_list<Doc::LayerEffect*>{new Doc::Satin, new Doc::ColorStroke, new Doc::Bevel,
                                                                      new Doc::Emboss, new Doc::Scarf})
        fresh.push_back(Doc::shared_ptr<Doc::LayerEffect>(e));
    expectSame(fresh, readBack(blockOf(fresh)));
}

// The layouts byte by byte: a Bevel of position 2 under its own tag with the code 3, the
// stroke's code, the satin's invert byte.
TEST(NativeEffects, RecordLayouts)
{
    Effects one{Doc::shared_ptr<Doc::LayerEffect>(reliefOf<Doc::Bevel>(2, 15))};
    std::vector<Piece> pieces = piecesOf(blockOf(one));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].tag, 0x11u);
    // prefix (1 + 4 + 4 + colour of 18), shadow colour (18), nine integers, the code
    EXPECT_EQ(pieces[0].bytes.size(), 1 + 4 + 4 + 18 + 18 + 9 * 4 + 1);
    EXPECT_EQ(pieces[0].bytes.back(), char(3));

    Effects stroke{Doc::shared_ptr<Doc::LayerEffect>(new Doc::ColorStroke)};
    pieces = piecesOf(blockOf(stroke));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].tag, 0x0Fu);
    EXPECT_EQ(pieces[0].bytes.size(), 1 + 4 + 4 + 14 + 4 * 4 + 1);
    EXPECT_EQ(pieces[0].bytes.back(), char(2));  // Center
    int32_t reserved;
    std::memcpy(&reserved, pieces[0].bytes.constData() + 1 + 4 + 4 + 14 + 4, 4);
    EXPECT_EQ(reserved, 100);

    // Positions out of range still write their code byte, so the block reads back: the stroke
    // as the renderer draws it (centred), the relief with its kind's own style.
    auto* odd = new Doc::ColorStroke;
    odd->rwParams().position = 9;
    auto* oddBevel = reliefOf<Doc::Bevel>(-3, 15);
    const Effects odds{Doc::shared_ptr<Doc::LayerEffect>(odd), Doc::shared_ptr<Doc::LayerEffect>(oddBevel)};
    const Effects back = readBack(blockOf(odds));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(static_cast<const Doc::ColorStroke&>(*back[0]).Params().position, 1);
    EXPECT_EQ(static_cast<const Doc::BaseEmboss&>(*back[1]).Params().position, 0);
}

// Codes as other writers may store them.
TEST(NativeEffects, PositionAndInvertCodes)
{
    auto withLastByte = [](const Doc::shared_ptr<Doc::LayerEffect>& e, int code) {
        std::vector<Piece> pieces = piecesOf(blockOf(Effects{e}));
        pieces[0].bytes[pieces[0].bytes.size() - 1] = char(code);
        const Effects back = readBack(assemble(pieces));
        EXPECT_EQ(back.size(), 1u);
        return back.empty() ? Doc::shared_ptr<Doc::LayerEffect>() : back[0];
    };
    struct StrokeCase {
        int code, position;
    };
    for (StrokeCase c : {StrokeCase{0, 0}, StrokeCase{1, 0}, StrokeCase{2, 1}, StrokeCase{3, 2}, StrokeCase{4, 0},
                         StrokeCase{255, 0}}) {
        SCOPED_TRACE(c.code);
        auto back = withLastByte(Doc::shared_ptr<Doc::LayerEffect>(new Doc::ColorStroke), c.code);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<const Doc::ColorStroke&>(*back).Params().position, c.position);
    }
    struct ReliefCase {
        std::function<Doc::LayerEffect*()> make;
        int code, position;
    };
    const std::vector<ReliefCase> relief = {
        {[] { return new Doc::Bevel; }, 0, 0},  {[] { return new Doc::Bevel; }, 4, 0},
        {[] { return new Doc::Emboss; }, 0, 1}, {[] { return new Doc::Emboss; }, 4, 1},
        {[] { return new Doc::Scarf; }, 0, 2},  {[] { return new Doc::Scarf; }, 200, 2},
        {[] { return new Doc::Scarf; }, 1, 0},  {[] { return new Doc::Bevel; }, 2, 1},
        {[] { return new Doc::Emboss; }, 3, 2},
    };
    for (const ReliefCase& c : relief) {
        Doc::shared_ptr<Doc::LayerEffect> e(c.make());
        SCOPED_TRACE(testing::Message() << className(*e).constData() << " " << c.code);
        auto back = withLastByte(e, c.code);
        ASSERT_TRUE(back);
        EXPECT_EQ(className(*back), className(*e));
        EXPECT_EQ(static_cast<const Doc::BaseEmboss&>(*back).Params().position, c.position);
    }
    for (int code : {0, 1, 0xFF}) {
        auto back = withLastByte(Doc::shared_ptr<Doc::LayerEffect>(new Doc::Satin), code);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<const Doc::Satin&>(*back).Params().invert, code != 0) << code;
    }
}

// Numbers from a file beyond what the renderers take are brought into range; the switch reads
// any byte but 0 as off.
TEST(NativeEffects, OutOfRangeNumbersAreLimited)
{
    auto* stroke = new Doc::ColorStroke;
    stroke->rwParams().size = 100000;
    stroke->rwParams().smooth = -5;
    stroke->rwParams().border = 0;
    auto* bevel = reliefOf<Doc::Bevel>(0, 15);
    bevel->rwParams().size = -7;
    bevel->rwParams().depth = 1 << 30;
    bevel->rwParams().border = 0;
    std::vector<Piece> pieces =
        piecesOf(blockOf(Effects{Doc::shared_ptr<Doc::LayerEffect>(stroke), Doc::shared_ptr<Doc::LayerEffect>(bevel)}));
    pieces[0].bytes[0] = char(0x80);
    const Effects back = readBack(assemble(pieces));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0]->IsDisabled());
    const auto& s = static_cast<const Doc::ColorStroke&>(*back[0]).Params();
    EXPECT_EQ(s.size, 200);
    EXPECT_EQ(s.smooth, 0);
    EXPECT_EQ(s.border, 1);
    const auto& b = static_cast<const Doc::BaseEmboss&>(*back[1]).Params();
    EXPECT_EQ(b.size, 1);
    EXPECT_EQ(b.depth, 150);
    EXPECT_EQ(b.border, 1);
}

TEST(NativeEffects, UnknownAndReservedPiecesArePassedOver)
{
    const Effects effects{Doc::shared_ptr<Doc::LayerEffect>(new Doc::Satin),
                          Doc::shared_ptr<Doc::LayerEffect>(reliefOf<Doc::Scarf>(2, 15))};
    std::vector<Piece> pieces = piecesOf(blockOf(effects));
    ASSERT_EQ(pieces.size(), 2u);
    pieces.insert(pieces.begin() + 1, Piece{0x17, QByteArray("whatever")});
    pieces.push_back(Piece{0x33, QByteArray("\x01\x02", 2)});
    // A record longer than its layout is read up to its end.
    pieces[0].bytes += QByteArray("tail");
    const Effects back = readBack(assemble(pieces));
    expectSame(effects, back);
}

// A cut record of each kind, an entry of length 0 and a changed table byte.
TEST(NativeEffects, DamagedBlocksAreRefused)
{
    const Effects effects = everyKind();
    const std::vector<Piece> pieces = piecesOf(blockOf(effects));
    ASSERT_EQ(pieces.size(), effects.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(className(*effects[i]).constData());
        std::vector<Piece> cut = pieces;
        // The last byte (a code or a number's) and then most of the record.
        for (int keep : {int(cut[i].bytes.size()) - 1, 5}) {
            cut[i].bytes = pieces[i].bytes.left(keep);
            EXPECT_EQ(errorOf([&] { readBack(assemble(cut)); }), QStringLiteral("Read beyond of file!")) << keep;
        }
        std::vector<int64_t> lengths;
        for (const Piece& p : pieces) lengths.push_back(p.bytes.size());
        lengths[i] = 0;
        std::vector<Piece> empty = pieces;
        empty[i].bytes.clear();
        EXPECT_EQ(errorOf([&] { readBack(assemble(empty, lengths)); }), QStringLiteral("Invalid block size!"));
    }
    const QByteArray bytes = blockOf(effects);
    int tableStart = 0;
    for (const Piece& p : pieces) tableStart += p.bytes.size();
    for (int i = tableStart; i < bytes.size() - 4; ++i) {
        QByteArray bad = bytes;
        bad[i] = char(bad.at(i) ^ 0x10);
        EXPECT_EQ(errorOf([&] { readBack(bad); }), QStringLiteral("CRC error!")) << i;
    }
}

}  // namespace NativeEffectsTestLocal
