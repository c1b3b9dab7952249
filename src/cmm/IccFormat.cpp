/*
 * Reads ICC profiles from big-endian streams into cProfile and writes them back. Load takes the
 * header and the tag table, checks both against the bytes present, and has Tag2ClassAction turn
 * each chosen entry into a heap object for the profile. Save goes the other way: it leaves room
 * for the table, writes the tag bodies, then fills in offsets, sizes and, from version 4, the
 * digest. Readers and writers share an sTagIO and report failure through a null or false result,
 * mostly with the stream status set. Offsets count from device position 0, so the device must be
 * seekable and the profile must start there.
 */
#include "cmm/IccFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include "cmm/Profile.h"

namespace Nemro::CMM {

namespace {

constexpr uint32_t kTypeText = 0x74657874;   // 'text'
constexpr uint32_t kTypeCprt = 0x63707274;   // 'cprt'
constexpr uint32_t kTypeDesc = 0x64657363;   // 'desc'
constexpr uint32_t kTypeMluc = 0x6D6C7563;   // 'mluc'
constexpr uint32_t kTypeXYZ = 0x58595A20;    // 'XYZ '
// Accepted on reading as another type number for XYZ tags; WriteXYZ writes kTypeXYZ.
constexpr uint32_t kTypeXYZOld = 0x07C3B10C;
constexpr uint32_t kTypeSf32 = 0x73663332;   // 'sf32'
constexpr uint32_t kTypeChrm = 0x6368726D;   // 'chrm'
constexpr uint32_t kTypeDtim = 0x6474696D;   // 'dtim'

// Upper limit for one text read by ReadMluc: 10240 UTF-16 units, the rest being cut off.
constexpr int kMaxMlucBytes = 20480;

bool StreamOk(QDataStream& s) { return s.status() == QDataStream::Ok; }

// Writes in pieces of up to 1024 bytes; a count of 0 or less writes nothing. A short write sets
// the stream status, which callers test afterwards.
void WriteZeros(QDataStream& s, qint64 count)
{
    static const char zeros[1024] = {};
    while (count > 0) {
        const int piece = int(std::min<qint64>(count, sizeof zeros));
        if (s.writeRawData(zeros, piece) != piece) {
            s.setStatus(QDataStream::WriteFailed);
            return;
        }
        count -= piece;
    }
}

// Reads `count` bytes; gives the bytes actually read.
QByteArray ReadBytes(QDataStream& s, qint64 count)
{
    QByteArray bytes;
    if (count <= 0) return bytes;
    bytes.resize(int(count));
    // readRawData gives -1 on error, which the next line turns into an empty array. Callers
    // compare the size with what they asked for to notice cut data.
    const int got = s.readRawData(bytes.data(), int(count));
    bytes.resize(std::max(got, 0));
    return bytes;
}

// Text behind the first zero byte is dropped; without a zero the whole array is taken.
QString Latin1UpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

// ---- readers -------------------------------------------------------------------------------

bool AcceptsText(uint32_t t) { return t == kTypeText || t == kTypeCprt || t == kTypeDesc || t == kTypeMluc; }
// These tests are handed to ReadTagBase, which refuses a tag whose stored type does not suit the
// reader.
bool AcceptsXYZ(uint32_t t) { return t == kTypeXYZ || t == kTypeXYZOld; }
bool AcceptsSf32(uint32_t t) { return t == kTypeSf32; }
bool AcceptsChrm(uint32_t t) { return t == kTypeChrm; }
bool AcceptsDtim(uint32_t t) { return t == kTypeDtim; }

// Continues behind the 8-byte type base that ReadText has consumed. Unusable content gives an
// empty string and a cleared stream status instead of null, because null would make Load refuse
// the whole profile.
void* ReadMluc(sTagIO& io, uint64_t size)
{
    QDataStream& s = *io.stream;
    quint32 count = 0, recordSize = 0;
    s >> count >> recordSize;
    if (!StreamOk(s) || recordSize != 12) {
        s.resetStatus();
        return new QString();
    }
    // Records start at byte 16, after the type base, the count and the record size. The stored
    // count is limited to the 12-byte records that fit into the tag.
    const uint64_t fit = size >= 16 ? (size - 16) / 12 : 0;
    const uint64_t records = std::min<uint64_t>(count, fit);
    quint32 length = 0, offset = 0;
    bool takenWithOffset = false;
    for (uint64_t r = 0; r < records; ++r) {
        quint16 language = 0, country = 0;
        quint32 len = 0, off = 0;
        s >> language >> country >> len >> off;
        if (!StreamOk(s)) break;
        // Records are taken until one has a nonzero offset; after that only language 'en' (0x656E)
        // replaces the choice. Country 'US' (0x5553) in a taken record ends the search. From
        // fr-FR, en-GB and en-US the last is used; from fr-FR and de-DE, the first.
        if (!takenWithOffset || language == 0x656E) {
            length = len;
            offset = off;
            if (off != 0) takenWithOffset = true;
            if (country == 0x5553) break;
        }
    }
    // The test offset >= size also keeps size - offset below from wrapping round.
    if (!StreamOk(s) || offset == 0 || length == 0 || offset >= size) {
        s.resetStatus();
        return new QString();
    }
    // The text offset counts from the start of the tag, not of the file.
    if (!s.device()->seek(qint64(io.offset) + offset)) return new QString();
    const qint64 bytes = qint64(std::min<uint64_t>({length, kMaxMlucBytes, size - offset}));
    const QByteArray raw = ReadBytes(s, bytes);
    s.resetStatus();
    std::vector<char16_t> units(size_t(raw.size() / 2));
    // The units are stored high byte first and are put together by shifts, whatever the machine's
    // byte order. An odd last byte is ignored.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t((uchar(raw[int(2 * i)]) << 8) | uchar(raw[int(2 * i + 1)]));
    return new QString(QString::fromUtf16(units.data(), int(units.size())));
}

// Reads a plain text, a version 2 description or a multi-language text, chosen by the stored type
// and not by the profile version. The size includes the 8 bytes of the type base.
void* ReadText(sTagIO& io, uint64_t size)
{
    QDataStream& s = *io.stream;
    const uint32_t type = ReadTagBase(s, &AcceptsText);
    if (!type) return nullptr;
    if (type == kTypeText || type == kTypeCprt) {
        // A tag that consists of its type base alone is an empty text. Smaller sizes must be
        // refused, since size - 8 would wrap round.
        if (size == 8) return new QString();
        if (size < 8) {
            MarkCorrupt(s);
            qCritical("Invalid plane text structure\n");
            return nullptr;
        }
        const QByteArray bytes = ReadBytes(s, qint64(size - 8));
        if (uint64_t(bytes.size()) != size - 8) {
            MarkCorrupt(s);
            qCritical("Invalid plane text structure\n");
            return nullptr;
        }
        return new QString(Latin1UpToZero(bytes));
    }
    if (type == kTypeDesc) {
        quint32 count = 0;
        s >> count;
        // The size is tested first so that size - 12 cannot wrap; 12 is the type base plus the
        // count. The count then has to fit into what remains.
        if (size < 12 || !StreamOk(s) || count > size - 12) {
            MarkCorrupt(s);
            qCritical("Invalid TextDescriptionType structure\n");
            return nullptr;
        }
        if (count == 0) return new QString();
        // Only the Latin-1 part is read. What follows it in the tag is skipped, since Load seeks
        // to the start of the next entry.
        const QByteArray bytes = ReadBytes(s, count);
        if (uint32_t(bytes.size()) != count) {
            MarkCorrupt(s);
            qCritical("Invalid TextDescriptionType structure\n");
            return nullptr;
        }
        return new QString(Latin1UpToZero(bytes));
    }
    return ReadMluc(io, size);
}

// One XYZ value is taken even if the tag holds more. Set also brings values on a larger scale
// down.
void* ReadXYZ(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!ReadTagBase(s, &AcceptsXYZ)) return nullptr;
    icXYZNumber n;
    s >> n;
    if (!StreamOk(s)) return nullptr;
    auto* xyz = new sCIEXYZ();
    Set(*xyz, n);
    return xyz;
}

void* ReadMatrix(sTagIO& io, uint64_t size)
{
    QDataStream& s = *io.stream;
    if (!ReadTagBase(s, &AcceptsSf32)) return nullptr;
    // Nine 4-byte numbers and the type base make 44 bytes. Up to 11 extra bytes are tolerated; at
    // 56 there would be room for another row of 12.
    if (size < 44 || size >= 56) {
        MarkCorrupt(s);
        qCritical("Bad array size of %lu entries.\n", static_cast<unsigned long>(size / 12));
        return nullptr;
    }
    auto* m = new mat33real_t();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            qint32 v = 0;
            s >> v;
            m->m[r][c] = FixedToFloat(v);
        }
    // Failed reads are noticed once after the loop, and the matrix has to be freed here because
    // the caller gets null.
    if (!StreamOk(s)) {
        delete m;
        return nullptr;
    }
    return m;
}

// Takes the x and y of three primaries; the colorant code is read to move past it and then
// dropped. The tag holds no luminance, so Y is set to 1.
void* ReadChromaticity(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!ReadTagBase(s, &AcceptsChrm)) return nullptr;
    quint16 channels = 0, colorant = 0;
    s >> channels >> colorant;
    if (!StreamOk(s)) return nullptr;
    if (channels != 3) {
        MarkCorrupt(s);
        qCritical("Bad channels count %d.\n", int(channels));
        return nullptr;
    }
    qint32 v[6] = {};
    for (qint32& x : v) s >> x;
    if (!StreamOk(s)) return nullptr;
    auto* t = new sCIExyYTriple();
    t->Red = sCIExyY(FixedToFloat(v[0]), FixedToFloat(v[1]), 1.0f);
    t->Green = sCIExyY(FixedToFloat(v[2]), FixedToFloat(v[3]), 1.0f);
    t->Blue = sCIExyY(FixedToFloat(v[4]), FixedToFloat(v[5]), 1.0f);
    return t;
}

// The date fields are not checked here; impossible ones give an invalid QDateTime, not a failed
// read.
void* ReadDate(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!ReadTagBase(s, &AcceptsDtim)) return nullptr;
    icDateTimeNumber n;
    s >> n;
    if (!StreamOk(s)) return nullptr;
    auto* d = new QDateTime();
    Set(*d, n);
    return d;
}

// The size is already cut to the bytes the device holds, so the block never exceeds the data.
void* ReadRaw(sTagIO& io, uint64_t size)
{
    QDataStream& s = *io.stream;
    // An empty block gives null, as does one larger than the int count readRawData takes.
    if (size == 0 || size > uint64_t(std::numeric_limits<int>::max())) return nullptr;
    auto* tag = new sUnknownTag();
    // The block includes the type base, as ReadTagBase is not called for raw tags. Bytes that a
    // short read does not deliver stay zero.
    tag->data.assign(size_t(size), 0);
    const int got = s.readRawData(reinterpret_cast<char*>(tag->data.data()), int(size));
    if (got <= 0) {
        delete tag;
        return nullptr;
    }
    // A short read is accepted here, so an error it may have set must not stop the tags that
    // follow.
    s.resetStatus();
    tag->size = size;
    return tag;
}

// ---- writers -------------------------------------------------------------------------------

bool WriteBase(QDataStream& s, uint32_t type)
{
    s << quint32(type) << quint32(0);
    return StreamOk(s);
}

// Writes the text with a closing zero. The optional count includes that zero, so "Gray" is counted
// as 5. Characters outside Latin-1 do not survive the conversion.
bool WriteLatin1Z(QDataStream& s, const QString& text, bool withCount)
{
    const QByteArray bytes = text.toLatin1();
    if (withCount) s << quint32(bytes.size() + 1);
    if (s.writeRawData(bytes.constData(), bytes.size()) != bytes.size()) return false;
    s << quint8(0);
    return StreamOk(s);
}

bool WriteText(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const QString& text = *static_cast<const QString*>(io.object);
    const bool v4 = io.profile->version >= 0x04000000;
    if (io.sig == icSigCharTargetTag || (!v4 && io.sig == icSigCopyrightTag)) {
        return WriteBase(s, kTypeText) && WriteLatin1Z(s, text, false);
    }
    if (!v4) {
        if (!WriteBase(s, kTypeDesc) || !WriteLatin1Z(s, text, true)) return false;
        // The description's remaining fields stay empty: Unicode language 4 and count 4, script
        // code 2 and count 1, and a fixed 67-byte script text make 78 bytes.
        WriteZeros(s, 78);
        return StreamOk(s);
    }
    if (!WriteBase(s, kTypeMluc)) return false;
    // One 12-byte record for 'en' and 'US'. Its text starts at 8 + 4 + 4 + 12 = 28 from the tag
    // start, and its length is in bytes, two per unit.
    s << quint32(1) << quint32(12) << quint16(0x656E) << quint16(0x5553) << quint32(2 * text.size()) << quint32(28);
    for (QChar c : text) s << quint16(c.unicode());
    return StreamOk(s);
}

bool WriteXYZ(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!WriteBase(s, kTypeXYZ)) return false;
    icXYZNumber n;
    Set(n, *static_cast<const sCIEXYZ*>(io.object));
    s << n;
    return StreamOk(s);
}

// Writes row by row, in the order ReadMatrix uses: 8 + 9 * 4 = 44 bytes, the smallest size that
// reader accepts.
bool WriteMatrix(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!WriteBase(s, kTypeSf32)) return false;
    const mat33real_t& m = *static_cast<const mat33real_t*>(io.object);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s << qint32(FloatToFixed(m.m[r][c]));
    return StreamOk(s);
}

bool WriteChromaticity(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!WriteBase(s, kTypeChrm)) return false;
    const sCIExyYTriple& t = *static_cast<const sCIExyYTriple*>(io.object);
    // The channel count must be 3, since ReadChromaticity refuses other values. Only x and y are
    // written; the Y of the primaries is lost.
    s << quint16(3) << quint16(0);
    for (const sCIExyY* p : {&t.Red, &t.Green, &t.Blue}) s << qint32(FloatToFixed(p->x)) << qint32(FloatToFixed(p->y));
    return StreamOk(s);
}

bool WriteDate(sTagIO& io)
{
    QDataStream& s = *io.stream;
    if (!WriteBase(s, kTypeDtim)) return false;
    icDateTimeNumber n;
    Set(n, *static_cast<const QDateTime*>(io.object));
    s << n;
    return StreamOk(s);
}

// No WriteBase here: the data still begins with the type base that ReadRaw kept, and a second one
// would shift the content.
bool WriteRaw(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const sUnknownTag& tag = *static_cast<const sUnknownTag*>(io.object);
    const qint64 n = qint64(tag.data.size());
    if (n > std::numeric_limits<int>::max()) return false;
    return s.writeRawData(reinterpret_cast<const char*>(tag.data.data()), int(n)) == n && StreamOk(s);
}

}  // namespace

// ---- records and numbers ---------------------------------------------------------------------

QDataStream& operator>>(QDataStream& s, icDateTimeNumber& v)
{
    return s >> v.year >> v.month >> v.day >> v.hours >> v.minutes >> v.seconds;
}
QDataStream& operator<<(QDataStream& s, icDateTimeNumber const& v)
{
    return s << v.year << v.month << v.day << v.hours << v.minutes << v.seconds;
}
// X, Y and Z are raw fixed-point numbers here; the Set functions convert them to and from float.
QDataStream& operator>>(QDataStream& s, icXYZNumber& v) { return s >> v.X >> v.Y >> v.Z; }
QDataStream& operator<<(QDataStream& s, icXYZNumber const& v) { return s << v.X << v.Y << v.Z; }

// The order of the fields is the file layout of the 128-byte header. Save relies on it when it
// patches the size at byte 0 and the profile ID at byte 84.
QDataStream& operator>>(QDataStream& s, icHeader& h)
{
    s >> h.size >> h.cmmId >> h.version >> h.deviceClass >> h.colorSpace >> h.pcs >> h.date >> h.magic >> h.platform
        >> h.flags >> h.manufacturer >> h.model >> h.attributes[0] >> h.attributes[1] >> h.renderingIntent
        >> h.illuminant >> h.creator;
    // The last 44 bytes are read raw. A short read has to leave an error in the status, because
    // Load looks at nothing else to recognise a cut header.
    if (s.readRawData(reinterpret_cast<char*>(h.profileID), 16) != 16
        || s.readRawData(reinterpret_cast<char*>(h.reserved), 28) != 28)
        if (s.status() == QDataStream::Ok) s.setStatus(QDataStream::ReadPastEnd);
    return s;
}

QDataStream& operator<<(QDataStream& s, icHeader const& h)
{
    s << h.size << h.cmmId << h.version << h.deviceClass << h.colorSpace << h.pcs << h.date << h.magic << h.platform
      << h.flags << h.manufacturer << h.model << h.attributes[0] << h.attributes[1] << h.renderingIntent
      << h.illuminant << h.creator;
    s.writeRawData(reinterpret_cast<const char*>(h.profileID), 16);
    s.writeRawData(reinterpret_cast<const char*>(h.reserved), 28);
    return s;
}

// An entry is 12 bytes, which is the step Load and Save use to compute table positions.
QDataStream& operator>>(QDataStream& s, icTag& t) { return s >> t.sig >> t.offset >> t.size; }
QDataStream& operator<<(QDataStream& s, icTag const& t) { return s << t.sig << t.offset << t.size; }

// For example, 63190 becomes about 0.9642.
float FixedToFloat(int32_t v) { return float(v) * (1.0f / 65536.0f); }

// Rounds half away from zero and saturates, so values outside about -32768 to 32768 end at the
// limits and do not wrap: 0.9642 * 65536 = 63189.8 is stored as 63190.
int32_t FloatToFixed(float v)
{
    float t = v * 65536.0f;
    t = t < 0.0f ? t - 0.5f : t + 0.5f;
    // NaN passes through the rounding unchanged and is caught here, before the cast that is
    // undefined for it.
    if (!(t == t)) return 0;
    if (t >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

// The fields are taken as local time without conversion.
void Set(QDateTime& out, icDateTimeNumber const& in)
{
    out = QDateTime(QDate(in.year, in.month, in.day), QTime(in.hours, in.minutes, in.seconds), Qt::LocalTime);
}

void Set(icDateTimeNumber& out, QDateTime const& in)
{
    const QDate d = in.date();
    const QTime t = in.time();
    out.year = uint16_t(std::max(d.year(), 0));
    out.month = uint16_t(std::max(d.month(), 0));
    out.day = uint16_t(std::max(d.day(), 0));
    // An invalid QTime gives -1 for its parts, which would be stored as 65535; the lower limit
    // makes it 0.
    out.hours = uint16_t(std::max(t.hour(), 0));
    out.minutes = uint16_t(std::max(t.minute(), 0));
    out.seconds = uint16_t(std::max(t.second(), 0));
}

void Set(sCIEXYZ& out, icXYZNumber const& in)
{
    out = sCIEXYZ(FixedToFloat(in.X), FixedToFloat(in.Y), FixedToFloat(in.Z));
    while (out.X > 2.0f && out.Y > 2.0f && out.Z > 2.0f) {
        out.X *= 0.1f;
        out.Y *= 0.1f;
        out.Z *= 0.1f;
    }
}

void Set(icXYZNumber& out, sCIEXYZ const& in)
{
    out.X = FloatToFixed(in.X);
    out.Y = FloatToFixed(in.Y);
    out.Z = FloatToFixed(in.Z);
}

// Keeps an error that is already set, so the first cause, such as the end of the data, remains
// visible.
void MarkCorrupt(QDataStream& stream)
{
    if (stream.status() == QDataStream::Ok) stream.setStatus(QDataStream::ReadCorruptData);
}

// Consumes the 8-byte start of a tag and gives its type, or 0 on failure. Type 0 is itself
// refused, so 0 is unambiguous. The stream has an error status in each failing case, and callers
// can simply return null.
uint32_t ReadTagBase(QDataStream& stream, bool (*accepts)(uint32_t type))
{
    quint32 type = 0, reserved = 0;
    stream >> type >> reserved;
    if (!StreamOk(stream)) return 0;
    if (type == 0) {
        MarkCorrupt(stream);
        qCritical("Bad icTagBase\n");
        return 0;
    }
    if (!accepts(type)) {
        MarkCorrupt(stream);
        qCritical("Bad tag signature %x found\n", unsigned(type));
        return 0;
    }
    return type;
}

// Pads to the next multiple of 4 with zeros: position 130 gets two, position 132 none. Positions
// count from the start of the device, like the tag offsets.
bool WriteAlignment(QDataStream& stream)
{
    const qint64 pos = stream.device()->pos();
    WriteZeros(stream, (4 - pos % 4) % 4);
    return StreamOk(stream);
}

void MD5Init(MD5_CTX* context) { context->hash.reset(); }

void MD5Update(MD5_CTX* context, unsigned char* input, unsigned int length)
{
    // The toolkit takes int counts: longer inputs go in pieces.
    constexpr unsigned int kPiece = 1u << 30;
    while (length > 0) {
        const unsigned int piece = std::min(length, kPiece);
        context->hash.addData(reinterpret_cast<const char*>(input), int(piece));
        input += piece;
        length -= piece;
    }
}

// Resets the hash after taking the 16 bytes, so the context can be used again without MD5Init.
void MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    const QByteArray result = context->hash.result();
    std::copy(result.constBegin(), result.constBegin() + 16, digest);
    context->hash.reset();
}

// ---- dispatch ------------------------------------------------------------------------------

void* ReadCurveTag(sTagIO& io, uint64_t size);
bool WriteCurveTag(sTagIO& io);
void DestroyCurveTag(void* object);
void* ReadLutTag(sTagIO& io, uint64_t size);
bool WriteLutTag(sTagIO& io);
void DestroyLutTag(void* object);

// Dispatches by the kind of the signature, which must be the same for reading, writing and
// deleting because the object is passed as void*. For TagDestroy arg is the object; for TagRead
// and TagWrite it is an sTagIO. Reading gives a new object or null, writing gives the object
// itself as a sign of success.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* arg, unsigned long size)
{
    const eTagKind kind = TagKindOf(sig);
    if (action == TagDestroy) {
        // The cast has to name the type the reader allocated, since deleting through void* would
        // run no destructor.
        switch (kind) {
        case eTagKind::Text: delete static_cast<QString*>(arg); break;
        case eTagKind::XYZ: delete static_cast<sCIEXYZ*>(arg); break;
        case eTagKind::Matrix: delete static_cast<mat33real_t*>(arg); break;
        case eTagKind::Curve: DestroyCurveTag(arg); break;
        case eTagKind::LUT: DestroyLutTag(arg); break;
        case eTagKind::Chromaticity: delete static_cast<sCIExyYTriple*>(arg); break;
        case eTagKind::Date: delete static_cast<QDateTime*>(arg); break;
        case eTagKind::Raw: delete static_cast<sUnknownTag*>(arg); break;
        }
        return nullptr;
    }
    sTagIO& io = *static_cast<sTagIO*>(arg);
    if (action == TagRead) {
        const uint64_t n = size;
        switch (kind) {
        case eTagKind::Text: return ReadText(io, n);
        case eTagKind::XYZ: return ReadXYZ(io);
        case eTagKind::Matrix: return ReadMatrix(io, n);
        case eTagKind::Curve: return ReadCurveTag(io, n);
        case eTagKind::LUT: return ReadLutTag(io, n);
        case eTagKind::Chromaticity: return ReadChromaticity(io);
        case eTagKind::Date: return ReadDate(io);
        case eTagKind::Raw: return ReadRaw(io, n);
        }
        return nullptr;
    }
    if (action == TagWrite) {
        // A tag without an object gives null, which makes Save fail.
        if (!io.object) return nullptr;
        bool ok = false;
        switch (kind) {
        case eTagKind::Text: ok = WriteText(io); break;
        case eTagKind::XYZ: ok = WriteXYZ(io); break;
        case eTagKind::Matrix: ok = WriteMatrix(io); break;
        case eTagKind::Curve: ok = WriteCurveTag(io); break;
        case eTagKind::LUT: ok = WriteLutTag(io); break;
        case eTagKind::Chromaticity: ok = WriteChromaticity(io); break;
        case eTagKind::Date: ok = WriteDate(io); break;
        case eTagKind::Raw: ok = WriteRaw(io); break;
        }
        return ok ? io.object : nullptr;
    }
    return nullptr;  // tag objects are never copied
}

// ---- profile load and save -------------------------------------------------------------------

bool cProfile::Load(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("%s", qPrintable(QStringLiteral("Failed to open file %1: %2\n").arg(path, file.errorString())));
        return false;
    }
    QDataStream stream(&file);
    // ICC numbers are big-endian, and the operators above depend on the stream being set so.
    stream.setByteOrder(QDataStream::BigEndian);
    const bool ok = Load(stream, path);
    file.close();
    return ok;
}

bool cProfile::Load(unsigned char const* data, unsigned long length)
{
    const QString name = QStringLiteral("MemoryBlock");
    // QBuffer takes an int length, so larger blocks are refused. A null pointer is allowed with
    // length 0 and then fails as a missing header.
    if ((!data && length) || length > static_cast<unsigned long>(std::numeric_limits<int>::max())) {
        qCritical("Invalid '%s' profile header\n", QFile::encodeName(name).constData());
        return false;
    }
    QBuffer buffer;
    // setData copies the block, so the caller's bytes are not needed after the call.
    buffer.setData(reinterpret_cast<const char*>(data), int(length));
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, name);
}

// Fills the profile from the stream and gives false at the first structural error. Header fields
// and tags set before the error stay in the object, so after a failure it must not be used as a
// profile.
bool cProfile::Load(QDataStream& stream, QString name)
{
    QIODevice* device = stream.device();
    const QByteArray printable = QFile::encodeName(name);
    // Everything the device holds, counted from its position 0 (the tag offsets' origin).
    const qint64 deviceEnd = !device ? 0 : device->isSequential() ? device->pos() + device->bytesAvailable() : device->size();

    icHeader header;
    // Without a device the error status makes the checks below return before the device is used.
    if (device) stream >> header;
    else stream.setStatus(QDataStream::ReadPastEnd);
    if (!StreamOk(stream) || header.magic != icMagicNumber) {
        MarkCorrupt(stream);
        qCritical("Corrupted profile header\n");
    }
    // Only the size is checked: any version, class, space or intent is taken as it stands.
    if (!StreamOk(stream) || header.size < 128) {
        MarkCorrupt(stream);
        qCritical("Invalid '%s' profile header\n", printable.constData());
        return false;
    }

    cmmId = header.cmmId;
    version = header.version;
    deviceClass = header.deviceClass;
    colorSpace = icColorSpaceSignature(header.colorSpace);
    pcs = icColorSpaceSignature(header.pcs);
    Set(creationTime, header.date);
    platform = header.platform;
    profileFlags = header.flags;
    manufacturer = header.manufacturer;
    model = header.model;
    // Only the first attribute word is kept, and Save writes back only that one.
    attributes = header.attributes[0];
    renderingIntent = icRenderingIntent(header.renderingIntent);
    Set(illuminant, header.illuminant);
    creator = header.creator;
    std::array<uint8_t, 16> id;
    std::copy(std::begin(header.profileID), std::end(header.profileID), id.begin());
    SetProfileID(id);

    // Sets the status and logs only if no error is recorded yet, so a reader's own message is not
    // followed by a second one. The false result lets callers write return corrupt().
    auto corrupt = [&] {
        if (StreamOk(stream)) {
            MarkCorrupt(stream);
            qCritical("Corrupted '%s' profile structure\n", printable.constData());
        }
        return false;
    };

    qint32 count = 0;
    stream >> count;
    if (!StreamOk(stream)) {
        qCritical("Corrupted '%s' profile structure\n", printable.constData());
        return false;
    }
    // The table must fit the declared size and the bytes present.
    const int64_t tableEnd = 128 + 12 * int64_t(count);
    // This comes before reserve, so a huge count cannot claim memory for entries the data could
    // not hold. The sum is 64-bit because 12 * count can exceed 32 bits.
    if (count < 0 || tableEnd > int64_t(header.size) || tableEnd + 4 > deviceEnd) return corrupt();

    std::vector<icTag> table;
    table.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        icTag entry;
        stream >> entry;
        if (!StreamOk(stream)) return corrupt();
        // An offset inside the 128-byte header or an empty tag refuses the profile, whereas an
        // offset beyond the data just ends the tag loading further down.
        if (entry.offset < 128 || entry.size == 0) {
            qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", int(i + 1), unsigned(entry.sig), int(entry.offset),
                      int(entry.size));
            return corrupt();
        }
        table.push_back(entry);
    }

    // A tag that starts beyond the data ends the tag loading: the entries before it are read,
    // and of those only the last of each signature, since a later entry replaces an earlier
    // one (entries repeating one signature over one large block would read it again and again).
    size_t readable = 0;
    while (readable < table.size() && int64_t(table[readable].offset) < deviceEnd) ++readable;
    std::unordered_map<uint32_t, size_t> lastOfSignature;
    for (size_t i = 0; i < readable; ++i) lastOfSignature[table[i].sig] = i;
    auto isRead = [&](size_t i) { return lastOfSignature[table[i].sig] == i; };
    // Valid only for the readable entries: their offset lies below deviceEnd, so the difference is
    // positive. A tag of 500 bytes that starts 200 bytes before the end is read as 200.
    auto cutSize = [&](const icTag& entry) {
        return std::min<uint64_t>(entry.size, uint64_t(deviceEnd - int64_t(entry.offset)));
    };

    // What reading those entries costs, counted before any of them is read.
    {
        const uint64_t limit = uint64_t(std::max<int64_t>(deviceEnd, 0)) * kTagBytesFactor + kTagBytesAllowance;
        uint64_t charged = 0;
        for (size_t i = 0; i < readable; ++i) {
            if (!isRead(i)) continue;
            // Tags with different signatures may share one block, and each is charged for it.
            // Small tags cost at least kTagEntryCharge, so a long table of tiny entries counts
            // too.
            charged += std::max(cutSize(table[i]), kTagEntryCharge);
            if (charged > limit) return corrupt();
        }
    }

    for (size_t i = 0; i < readable; ++i) {
        if (!isRead(i)) continue;
        const icTag& entry = table[i];
        // Readers may stop anywhere in their tag, so the position is set anew for each entry.
        if (!device->seek(entry.offset)) break;
        const uint64_t size = cutSize(entry);
        sTagIO io;
        io.profile = this;
        io.stream = &stream;
        io.sig = icTagSignature(entry.sig);
        io.offset = entry.offset;
        io.size = size;
        void* object = Tag2ClassAction(io.sig, TagRead, &io, static_cast<unsigned long>(size));
        // One unreadable tag makes the whole profile fail; ReadMluc avoids that by giving an empty
        // string.
        if (!object) return corrupt();
        SetTag(io.sig, object, true);
    }
    // A profile whose table has no entries is refused.
    if (count == 0) return corrupt();
    InitMemberTags(icMaxEnumTag);
    return true;
}

// On success the buffer stays open, positioned at the end of the profile; on failure it is closed.
// Earlier content is discarded.
bool cProfile::Save(QBuffer& buffer) const
{
    if (buffer.isOpen()) buffer.close();
    // Reading is needed as well as writing, because from version 4 the digest is computed from the
    // written bytes.
    if (!buffer.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    if (!Save(stream)) {
        buffer.close();
        return false;
    }
    return true;
}

// Writes the profile in one pass with gaps that are filled in by seeking back. The device must
// therefore be seekable, stand at position 0, and for version 4 also be readable.
bool cProfile::Save(QDataStream& stream) const
{
    QIODevice* device = stream.device();
    if (!device) return false;

    icHeader header;
    header.cmmId = cmmId;
    header.version = version;
    header.deviceClass = deviceClass;
    header.colorSpace = colorSpace;
    header.pcs = pcs;
    Set(header.date, creationTime);
    header.magic = icMagicNumber;
    header.platform = platform;
    header.flags = profileFlags;
    header.manufacturer = manufacturer;
    header.model = model;
    header.attributes[0] = attributes;
    header.renderingIntent = renderingIntent;
    Set(header.illuminant, illuminant);
    header.creator = creator;
    stream << header;

    stream << quint32(tags.size());
    const qint64 tableStart = device->pos();
    // Reserves the tag table. With the header and the count it ends at 132 + 12 * n, a multiple of
    // 4, so the first tag starts aligned.
    WriteZeros(stream, 12 * qint64(tags.size()));
    if (!StreamOk(stream)) return false;

    qint64 index = 0;
    for (const auto& [sig, object] : tags) {
        const qint64 start = device->pos();
        if (start > qint64(std::numeric_limits<uint32_t>::max())) return false;
        sTagIO io;
        io.profile = this;
        io.stream = &stream;
        io.sig = icTagSignature(sig);
        io.offset = uint32_t(start);
        io.object = object;
        // Each tag gets its own block; objects with equal content are not merged.
        if (!Tag2ClassAction(io.sig, TagWrite, &io, 0)) return false;
        // The size is taken before the padding, so the table holds the true length while the next
        // tag starts on a multiple of 4.
        const qint64 size = device->pos() - start;
        if (!WriteAlignment(stream)) return false;
        const qint64 end = device->pos();
        // Goes back to fill this tag's entry and then returns to the end of the padded data, where
        // the next tag begins.
        if (!device->seek(tableStart + 12 * index)) return false;
        stream << icTag{sig, uint32_t(start), uint32_t(size)};
        if (!device->seek(end)) return false;
        ++index;
    }
    if (!StreamOk(stream)) return false;

    const qint64 total = device->pos();
    if (total > qint64(std::numeric_limits<uint32_t>::max()) || !device->seek(0)) return false;
    // The total size goes into the first header field. It has to be there before the digest, which
    // covers it.
    stream << quint32(total);
    if (version < 0x04000000) return device->seek(total) && StreamOk(stream);

    // Version 4: the MD5 digest of the profile with flags, intent and ID taken as zero. The
    // digest goes into the output first; the profile's copy is stored under its lock.
    if (!device->seek(0)) return false;
    MD5_CTX md5;
    MD5Init(&md5);
    char piece[1024];
    for (qint64 pos = 0; pos < total;) {
        const qint64 want = std::min<qint64>(sizeof piece, total - pos);
        if (device->read(piece, want) != want) return false;
        for (qint64 i = 0; i < want; ++i) {
            const qint64 at = pos + i;
            // The position at counts from the start of the profile, not of the piece: 44 to 47 are
            // the flags, 64 to 67 the intent and 84 to 99 the ID. Only the copy in memory is
            // zeroed; the output keeps its flags and intent.
            if ((at >= 44 && at < 48) || (at >= 64 && at < 68) || (at >= 84 && at < 100)) piece[i] = 0;
        }
        MD5Update(&md5, reinterpret_cast<unsigned char*>(piece), unsigned(want));
        pos += want;
    }
    std::array<uint8_t, 16> id;
    MD5Final(id.data(), &md5);
    // The seek is needed because reading for the digest has moved the device to the end; 84 is
    // where the ID starts in the header.
    if (!device->seek(84) || stream.writeRawData(reinterpret_cast<const char*>(id.data()), 16) != 16) return false;
    SetProfileID(id);
    // Leaves the device at the end of the profile, as the branch for older versions does.
    return device->seek(total) && StreamOk(stream);
}

}  // namespace Nemro::CMM
