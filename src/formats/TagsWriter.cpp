// The writing half of TagsFileStruct: entry nodes from value nodes, directory blocks with their
// sub-directories, and the Exif block of a JPEG file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include <QBuffer>
#include <QDateTime>

#include "formats/base/FileFormatError.h"
#include "formats/TagsFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace {

// Held in 64 bits, so the products below can be compared with it before they are narrowed.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// An entry whose UNICODE units (without a byte-order mark) are held big-endian.
constexpr char kBigEndianUnitsAttribute[] = "BigEndianUnits";

// A temporary stream over its own buffer.
struct MemoryStream {
    // The buffer is declared before the stream that points at it, so it is built first and
    // destroyed last. A QBuffer cannot be copied, hence the shared pointer in Item.
    explicit MemoryStream(unsigned short order) : stream(&buffer, order) { buffer.open(QIODevice::ReadWrite); }
    QBuffer buffer;
    TagsFileStruct stream;
};

QByteArray bytesOf(const QVariant& v)
{
    // Text goes out as UTF-8, which is how readers take it.
    if (v.type() == QVariant::String) return v.toString().toUtf8();
    return v.toByteArray();
}

// Bytes per element of a TIFF field type; 0 marks a type that is not known.
int elementBytes(int type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Leaves the stream at its end with an even size. Directories have an even length and start at
// even positions, so an even position in the data stays even in the finished file.
void padToEven(BaseReadWrite& s)
{
    s.Seek(static_cast<unsigned long long>(s.Size()));
    if (s.Size() & 1) s.PutChar(0);
}

// The count values of an entry node laid down in the stream's byte order.
void writeValues(const PDataNode& entry, int type, uint32_t count, BaseReadWrite& s)
{
    switch (type) {
    case 1: case 2: case 6: case 7: {
        const QVariant first = entry.GetValue(0);
        const bool isBytes = first.type() == QVariant::ByteArray;
        const QByteArray bytes = isBytes ? first.toByteArray() : QByteArray();
        QByteArray out(int(count), '\0');
        for (uint32_t i = 0; i < count; ++i) {
            // Byte values come either as one byte array or as separate numbers. An array shorter
            // than count is filled up with zeros, a longer one is cut; ValueToTag relies on this
            // for the zero that ends a date.
            if (isBytes)
                out[int(i)] = i < uint32_t(bytes.size()) ? bytes[int(i)] : '\0';
            else
                out[int(i)] = char(entry.GetValue(int(i)).toUInt() & 0xFF);
        }
        s.WriteBuffer(reinterpret_cast<const unsigned char*>(out.constData()), out.size());
        return;
    }
    default: break;
    }
    // Numerators and denominators that ValueToTag found unchanged. They are used when there is a
    // pair for each value; otherwise the fractions are computed.
    const QVariantList fractions = entry.GetAttribute("Fractions").toList();
    for (uint32_t i = 0; i < count; ++i) {
        const QVariant v = entry.GetValue(int(i));
        if ((type == 5 || type == 10) && fractions.size() == int(2 * count)) {
            // Going through 64 bits serves signed and unsigned rationals alike: -1 is written as
            // FFFFFFFF and 4294967295 keeps its value.
            s.WriteLong(uint32_t(fractions[int(2 * i)].toLongLong()));
            s.WriteLong(uint32_t(fractions[int(2 * i + 1)].toLongLong()));
            continue;
        }
        switch (type) {
        case 3: s.WriteWord(uint16_t(v.toUInt() & 0xFFFF)); break;
        case 8: s.WriteWord(uint16_t(v.toInt() & 0xFFFF)); break;
        case 4: case 13: s.WriteLong(v.toUInt()); break;
        case 9: s.WriteLong(uint32_t(v.toInt())); break;
        case 11: s.WriteFloat(float(v.toDouble())); break;
        case 5:
        case 10: {
            // An undefined value (read as 0/0) stays undefined; an unsigned rational has no
            // negative values.
            const double d = v.toDouble();
            // The NaN test has to come first, because !(d >= 0.0) is true for NaN as well and
            // would write 0/1.
            const Rational r = std::isnan(d)           ? Rational{0, 0}
                               : type == 5 && !(d >= 0.0) ? Rational{0, 1}
                                                          : FloatToRational(d);
            s.WriteLong(uint32_t(r.numerator));
            s.WriteLong(uint32_t(r.denominator));
            break;
        }
        case 12: s.WriteDouble(v.toDouble()); break;
        default: break;
        }
    }
}

uint32_t wordAt(BaseReadWrite& s, unsigned position)
{
    // ReadLong is given a local copy of the position, so the caller's value stays as it was.
    unsigned long long pos = position;
    return s.ReadLong(pos);
}

// Overwrites four bytes in place and returns to the end, so that a write that follows appends.
void setWordAt(BaseReadWrite& s, unsigned position, uint32_t value)
{
    s.Seek(position);
    s.WriteLong(value);
    s.Seek(static_cast<unsigned long long>(s.Size()));
}

// The tag under which a sub-directory is linked from its parent. 0 means that a container of this
// name is not written as a directory.
uint16_t pointerTag(const QByteArray& name)
{
    if (name == "EXIF") return 34665;
    if (name == "GPS") return 34853;
    if (name == "Interoperability") return 40965;
    if (name.startsWith("SubIFD")) return 330;
    return 0;
}

// The best fraction with numerator and denominator inside the signed 32-bit range.
Rational boundedFraction(double value)
{
    // Expands the value as a continued fraction: p1/q1 is the current approximation and p0/q0 the
    // one before. For 2.5 the whole part 2 gives 2/1, the rest 0.5 turns into 2, and
    // (2*2+1)/(2*1+0) gives 5/2.
    const bool negative = value < 0;
    const double x = std::fabs(value);
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    for (int i = 0; i < 64; ++i) {
        const double whole = std::floor(rest);
        // Checked before the conversion to an integer. With the whole part and the earlier terms
        // within 31 bits, the products below fit in 64.
        if (whole > double(kInt32Max)) break;
        const int64_t a = int64_t(whole);
        const int64_t p2 = a * p1 + p0, q2 = a * q1 + q0;
        // Leaves before p1/q1 is replaced, so the last fraction that fits is the answer.
        if (p2 > kInt32Max || q2 > kInt32Max) break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const double frac = rest - whole;
        if (frac < 1e-12 || std::fabs(double(p1) / double(q1) - x) <= x * 1e-9) break;
        rest = 1.0 / frac;
    }
    // The very first whole part was already too large, so the limit itself is returned with the
    // sign of the value.
    if (q1 == 0) return {negative ? -int32_t(kInt32Max) : int32_t(kInt32Max), 1};
    return {int32_t(negative ? -p1 : p1), int32_t(q1)};
}

}  // namespace

// Adds a signed correction 1/k to the fraction until it lies within a millionth of the value. The
// sign ends up in the numerator. A step that leaves the 32-bit range hands over to
// boundedFraction.
Rational FloatToRational(double value)
{
    if (std::isnan(value)) return {0, 1};
    // Beyond the 32-bit range the nearest value that a rational holds.
    if (value >= double(kInt32Max)) return {int32_t(kInt32Max), 1};
    if (value <= -double(kInt32Max)) return {-int32_t(kInt32Max), 1};

    const int64_t n = int64_t(value);
    double e = value - double(n);
    // The tolerance follows the size of the value. A remainder within it makes the value a whole
    // number: 5.0000001 gives 5/1.
    const float t = float(std::fabs(value / 1000000.0));
    if (!(float(std::fabs(e)) > t)) return {int32_t(n), 1};
    // p/d is the fraction so far and e what it still lacks. For 0.75: k = 1 gives 1/1 and leaves
    // -0.25, then k = -4 gives (4-1)/4 = 3/4.
    int64_t p = n, d = 1, q = 1;
    for (int pass = 0; pass < 64; ++pass) {
        const double inverse = 1.0 / e;
        const double rounded = inverse >= 0 ? inverse + 0.5 : inverse - 0.5;
        // Written as a negation so that a NaN would take this way too. A value such as 1e-10 comes
        // here, as its inverse is far beyond 32 bits.
        if (!(std::fabs(rounded) < double(kInt32Max))) return boundedFraction(value);
        const int64_t k = int64_t(rounded);
        if (k == 0) break;
        // This is p/d + 1/k over the common denominator |k|*d. For a negative k both signs are
        // turned, so the denominator stays positive.
        p = k >= 0 ? p * k + d : (-p) * k - d;
        q = std::llabs(k) * d;
        // Reducing before the range check keeps the numbers small and lets more values finish on
        // this path.
        const int64_t g = std::gcd(std::llabs(p), std::llabs(q));
        if (g >= 2) {
            p /= g;
            q /= g;
        }
        // Products past 32 bits: the exact computation has no 32-bit answer on this path.
        if (std::llabs(p) > kInt32Max || q > kInt32Max) return boundedFraction(value);
        e = value - double(p) / double(q);
        if (!(float(std::fabs(e)) > t)) break;
        d = q;
    }
    if (p < 0 && q < 0) {
        p = -p;
        q = -q;
    }
    return {int32_t(p), int32_t(q)};
}

// Turns a named value into an entry node with id, type, count and value in the form that WriteTag
// takes. The name decides: without a row for it in the directory's table the result is false and
// saveIfd does not write the value.
bool TagsFileStruct::ValueToTag(const PDataNode& source, PDataNode target, const TAG* table, unsigned rows)
{
    if (rows == 0) return false;
    const TAG* row = FindTagByName(table, int(rows), source.Name());
    if (!row) return false;
    target.SetAttribute("Id", int(row->tag));
    target.SetName(row->name);
    // Count and type are provisional here; the cases below replace them with the real type and,
    // where values are present, their number.
    target.SetAttribute("Length", int(row->count));
    target.SetAttribute("Type", int(row->typeMask));
    const QVariant stored = source.GetAttribute(kStoredFormAttribute);
    // Type masks are bits, not TIFF type numbers, hence the later calls of TypeOfMask. The first
    // group goes out as a run of bytes, the second as separate numbers.
    switch (row->typeMask) {
    case 2: case 4: case 64: case 128: {
        QByteArray bytes = bytesOf(source.GetValue(0));
        // This tag starts with an 8-byte code that names the encoding of its text. A value that is
        // already bytes is taken unchanged.
        if (row->tag == 37510 && source.GetValue(0).type() == QVariant::String) {
            // A comment read from its coded bytes goes back as they were while its text is kept
            // (a blank one too); other text is coded as ASCII, or as UNICODE where it needs more.
            const QString text = source.GetValue(0).toString();
            QString storedText;
            const QByteArray storedBytes = stored.toByteArray();
            // The stored bytes are decoded again and reused only if they still give the present
            // text; an edited comment is coded anew.
            if (stored.type() == QVariant::ByteArray && CommentText(storedBytes, storedText, true) && storedText == text) {
                // Units without a byte-order mark are kept big-endian: WriteTag turns them into
                // the order of the block.
                bytes = storedBytes;
                // Set in this branch alone. The UNICODE form made below begins with a byte-order
                // mark, so its units need no exchange.
                target.SetAttribute(kBigEndianUnitsAttribute, true);
            } else if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
                // The code is padded to 8 bytes, so "hello" takes 8 + 5 = 13.
                bytes = QByteArray("ASCII\0\0\0", 8) + text.toLatin1();
            } else {
                bytes = QByteArray("UNICODE\0", 8) + QByteArray("\xFE\xFF", 2);
                // High byte first, matching the mark FE FF: U+00E9 goes out as 00 E9.
                for (QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
            }
        }
        // ASCII ends with its zero byte, which the count includes.
        if (row->typeMask == 4 && (bytes.isEmpty() || bytes.back() != '\0')) bytes.append('\0');
        target.SetAttribute("Type", TypeOfMask(row->typeMask));
        target.SetValue(bytes);
        target.SetAttribute("Length", bytes.size());
        return true;
    }
    case 8: case 10: case 16: case 24: case 8192: case 256: case 512: case 32: case 1024: case 2048: case 4096: {
        const int type = TypeOfMask(row->typeMask);
        target.SetAttribute("Type", type);
        if (source.Count() == 0) return true;
        target.SetAttribute("Length", source.Count());
        for (const QVariant& v : source.Values()) {
            // Values are brought to unsigned, signed or floating form according to the type,
            // whatever form the document holds them in.
            if (type == 3 || type == 4 || type == 13)
                target.AddValue(QVariant::fromValue<uint>(v.toUInt()));
            else if (type == 8 || type == 9)
                target.AddValue(v.toInt());
            else
                target.AddValue(v.toDouble());
        }
        if (type == 5 || type == 10) {
            // Rationals whose values are those read keep the numerators and denominators read.
            const QVariantList pairs = stored.toList();
            // All or nothing: one value that differs, or another number of values, gives up the
            // stored pairs for the whole entry.
            bool same = pairs.size() == 2 * source.Count();
            for (int i = 0; same && i < source.Count(); ++i) {
                const double p = pairs[2 * i].toDouble(), q = pairs[2 * i + 1].toDouble();
                const double v = target.GetValue(i).toDouble();
                // The pair must also fit the type being written: 0 to 4294967295 for the unsigned
                // rational, the signed 32-bit range for the other.
                const bool fits = type == 5 ? p >= 0 && p <= 4294967295.0 && q >= 0 && q <= 4294967295.0
                                            : p >= -2147483648.0 && p <= 2147483647.0 && q >= -2147483648.0 &&
                                                  q <= 2147483647.0;
                // The match is exact, without a tolerance. With a zero denominator, 0/0 matches 0
                // or NaN, and any other numerator matches the infinity of its sign.
                same = fits && (q != 0                ? p / q == v
                                : p == 0              ? v == 0 || std::isnan(v)
                                                      : std::isinf(v) && (p > 0) == (v > 0));
            }
            if (same) target.SetAttribute("Fractions", pairs);
        }
        return true;
    }
    case kDateTimeMask: {
        target.SetAttribute("Type", 2);
        const QVariant value = source.GetValue(0);
        if (value.type() == QVariant::ByteArray || value.type() == QVariant::String) {
            // A date text that was no valid date when read goes back as it came.
            QByteArray bytes = bytesOf(value);
            if (bytes.isEmpty() || bytes.back() != '\0') bytes.append('\0');
            target.SetValue(bytes);
            target.SetAttribute("Length", bytes.size());
            return true;
        }
        // The text has 19 characters; writeValues fills the twentieth byte with the closing zero.
        // An invalid date leaves the value empty and so gives 20 zero bytes.
        target.SetAttribute("Length", 20);
        const QDateTime when = value.toDateTime();
        target.SetValue(when.isValid() ? when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLocal8Bit() : QByteArray());
        return true;
    }
    default: return false;
    }
}

// Appends one entry to directory and, if its value does not fit in the entry, the value to data.
// The result is the position in directory of the offset word, which counts from the start of data
// until the caller moves it; 0 means that there is nothing to move.
unsigned TagsFileStruct::WriteTag(PDataNode entry, BaseReadWrite& directory, BaseReadWrite& data)
{
    // Big-endian units go into a little-endian block exchanged; the node is left as it was.
    struct Units {
        PDataNode& entry;
        QByteArray held;
        // Being a destructor, it puts the value back after an exception too. A null array means
        // that nothing was exchanged.
        ~Units()
        {
            if (!held.isNull()) entry.SetValue(held);
        }
    } units{entry, QByteArray()};
    if (entry.GetAttribute(kBigEndianUnitsAttribute).toBool() && directory.ByteOrder() != 0x4D4D) {
        units.held = entry.GetValue(0).toByteArray();
        entry.SetValue(UnitsSwapped(units.held));
    }
    directory.Seek(static_cast<unsigned long long>(directory.Size()));
    const unsigned type = entry.GetAttribute("Type").toUInt();
    const uint32_t count = entry.GetAttribute("Length").toUInt();
    directory.WriteWord(uint16_t(entry.GetAttribute("Id").toUInt()));
    directory.WriteWord(uint16_t(type));
    directory.WriteLong(count);
    if (type == 0 || type > 13) return 0;
    // In 32 bits, 0x20000000 elements of 8 bytes would come to 0 and pass for a value that fits.
    const uint64_t bytes = uint64_t(count) * uint64_t(elementBytes(int(type)));
    // Up to four bytes stand in the entry itself: two 16-bit values do, three (6 bytes) go to
    // data. Types with 8-byte elements are excluded by name, so a count of 0 does not bring them
    // in.
    const bool inside = (type != 5 && type != 10 && type != 12) && bytes <= 4;
    if (inside) {
        writeValues(entry, int(type), count, directory);
        // The value field is four bytes wide and filled from the left; a short value needs the
        // zeros to keep the next entry in place.
        for (uint64_t i = bytes; i < 4; ++i) directory.PutChar(0);
        return 0;
    }
    // Values start on a word boundary.
    padToEven(data);
    // Cannot be 0, since the id, type and count of this entry already lie before it; 0 is
    // therefore free to mean "inside".
    const unsigned position = unsigned(directory.Size());
    directory.WriteLong(uint32_t(data.Size()));
    data.Seek(static_cast<unsigned long long>(data.Size()));
    writeValues(entry, int(type), count, data);
    return position;
}

// Appends a finished sub-directory to data and its pointer entry to directory. The result is the
// position of the pointer, still counted from the start of data. Offsets inside sub are changed in
// place, so a block may be passed once only.
unsigned TagsFileStruct::WriteIfdTag(const QByteArray& name, BaseReadWrite& sub, const std::vector<unsigned>& subRelocations,
                                     BaseReadWrite& directory, BaseReadWrite& data, std::vector<unsigned>& dataRelocations)
{
    const uint16_t tag = pointerTag(name);
    // Leaves before anything is written, so a name without a tag changes neither stream.
    if (!tag) return 0;
    padToEven(data);
    directory.Seek(static_cast<unsigned long long>(directory.Size()));
    directory.WriteWord(tag);
    directory.WriteWord(4);
    directory.WriteLong(1);
    const unsigned position = unsigned(directory.Size());
    const uint32_t start = uint32_t(data.Size());
    directory.WriteLong(start);
    for (unsigned p : subRelocations) {
        // Offsets in sub count from its own start and now have to count from the start of data.
        // With start 40, a word at 10 that holds 26 becomes 66, and position 50 is noted so that
        // the caller can move it again.
        setWordAt(sub, p, wordAt(sub, p) + start);
        dataRelocations.push_back(p + start);
    }
    sub.Seek(0);
    const QByteArray block = sub.ReadAll();
    data.Seek(static_cast<unsigned long long>(data.Size()));
    data.WriteBuffer(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
    return position;
}

namespace {

// kind tells which fields matter: entry for Value, jpeg for Thumbnail, and sub, subRelocations and
// name for Pointer.
struct Item {
    enum Kind { Value, Thumbnail, Pointer } kind;
    uint16_t tag;
    PDataNode entry;
    QByteArray jpeg;
    std::shared_ptr<MemoryStream> sub;
    std::vector<unsigned> subRelocations;
    QByteArray name;
};

// The GPS version "2.3.0.0" as its four bytes.
QByteArray gpsVersionBytes(const PDataNode& node)
{
    const QList<QByteArray> parts = node.GetValue(0).toByteArray().split('.');
    QByteArray out(4, '\0');
    for (int k = 0; k < 4 && k < parts.size(); ++k) out[k] = char(std::clamp(parts[k].trimmed().toInt(), 0, 255));
    return out;
}

// Builds the directory and its outside values in two memory streams, then appends both to out as
// one block. Offsets are therefore moved in stages: from data to block to out. relocations
// receives the position in out of each word that must move if out is placed inside something
// larger, as happens for sub-directories. A result of 0 means that nothing was written and that
// nextLink was not set.
unsigned saveIfd(const PContainerNode& ifd, BaseReadWrite& out, std::vector<unsigned>& relocations, unsigned& nextLink,
                 unsigned* offsetsPosition, unsigned* countsPosition)
{
    int rows = 0;
    const TAG* table = TableForDirectory(ifd.Name(), &rows);
    const bool gps = ifd.Name() == "GPS";
    const bool image = table == IFDtags;
    const unsigned short order = out.ByteOrder();

    std::vector<Item> items;
    for (const PDataNode& node : ifd.DataNodes()) {
        PDataNode entry;
        // Taken before ValueToTag, because the version is held as dotted text but written as four
        // bytes.
        if (gps && node.Name() == "GPSVersionID") {
            entry.SetName("GPSVersionID");
            entry.SetAttribute("Id", 0);
            entry.SetAttribute("Type", 1);
            entry.SetAttribute("Length", 4);
            entry.SetValue(gpsVersionBytes(node));
            items.push_back({Item::Value, 0, entry, {}, nullptr, {}, {}});
        } else if (TagsFileStruct::ValueToTag(node, entry, table, unsigned(rows))) {
            // An entry of no values (an empty comment) is left out: TIFF has no entry of count 0.
            if (entry.GetAttribute("Length").toUInt() == 0) continue;
            items.push_back({Item::Value, uint16_t(entry.GetAttribute("Id").toUInt()), entry, {}, nullptr, {}, {}});
        } else if (image && node.Name() == "JPEGInterchangeFormatArray") {
            // The thumbnail's bytes have no tag of their own: they become the pair 513 and 514,
            // position and length. 513 is the key for the sort, and 514 is written directly after
            // it.
            items.push_back({Item::Thumbnail, 513, {}, node.GetValue(0).toByteArray(), nullptr, {}, {}});
        }
    }
    for (const PContainerNode& child : ifd.SubContainers()) {
        const uint16_t tag = pointerTag(child.Name());
        if (!tag) continue;
        // The child uses the parent's byte order, since its bytes are copied into the parent's
        // data as they are.
        auto sub = std::make_shared<MemoryStream>(order);
        std::vector<unsigned> subRelocations;
        unsigned link = 0;
        // A child without a single writable entry gets no pointer. Its link word stays 0, because
        // a sub-directory has no successor here.
        if (saveIfd(child, sub->stream, subRelocations, link, nullptr, nullptr) == 0) continue;
        items.push_back({Item::Pointer, tag, {}, {}, sub, std::move(subRelocations), child.Name()});
    }
    // TIFF wants the entries in ascending tag order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.tag < b.tag; });
    size_t entries = 0;
    // A thumbnail is one item but two entries; the count word must match what the loop below
    // writes.
    for (const Item& item : items) entries += item.kind == Item::Thumbnail ? 2 : 1;
    // The count is a 16-bit word, so a larger directory cannot be expressed and is not written.
    if (entries == 0 || entries > 65535) return 0;

    MemoryStream dir(order), data(order);
    // Holds the place of the entry count, which is filled in once the entries are written.
    dir.stream.WriteWord(0);
    std::vector<unsigned> own, dataRelocations;
    bool outside = false;
    unsigned offsets = offsetsPosition ? *offsetsPosition : 0, counts = countsPosition ? *countsPosition : 0;
    for (Item& item : items) {
        if (item.kind == Item::Value) {
            const unsigned p = TagsFileStruct::WriteTag(item.entry, dir.stream, data.stream);
            if (p) own.push_back(p);
            const unsigned id = item.entry.GetAttribute("Id").toUInt();
            // Strip or tile offsets. What is remembered is where the values stand: the offset word
            // if they lie outside, otherwise the value field, which is the last four bytes
            // written.
            if (id == 273 || id == 324) {
                if (p) outside = true;
                offsets = p ? p : unsigned(dir.stream.Size()) - 4;
            } else if (id == 279 || id == 325) {
                counts = p ? p : unsigned(dir.stream.Size()) - 4;
            }
        } else if (item.kind == Item::Thumbnail) {
            padToEven(data.stream);
            // Noted by hand, because WriteTag returns 0 for a value inside the entry, yet this one
            // is an offset that must move. The 8 bytes are the id, type and count before it.
            own.push_back(unsigned(dir.stream.Size()) + 8);
            // The position is taken before the JPEG bytes are appended. WriteTag adds nothing to
            // data for these two single values, so it is still right when the bytes follow.
            PDataNode offset("JPEGInterchangeFormat", QVariant::fromValue<uint>(uint32_t(data.stream.Size())));
            offset.SetAttribute("Id", 513);
            offset.SetAttribute("Type", 4);
            offset.SetAttribute("Length", 1);
            TagsFileStruct::WriteTag(offset, dir.stream, data.stream);
            PDataNode length("JPEGInterchangeFormatLength", QVariant::fromValue<uint>(uint32_t(item.jpeg.size())));
            length.SetAttribute("Id", 514);
            length.SetAttribute("Type", 4);
            length.SetAttribute("Length", 1);
            TagsFileStruct::WriteTag(length, dir.stream, data.stream);
            data.stream.Seek(static_cast<unsigned long long>(data.stream.Size()));
            data.stream.WriteBuffer(reinterpret_cast<const unsigned char*>(item.jpeg.constData()), item.jpeg.size());
        } else {
            const unsigned p = TagsFileStruct::WriteIfdTag(item.name, item.sub->stream, item.subRelocations, dir.stream,
                                                           data.stream, dataRelocations);
            if (p) own.push_back(p);
        }
    }

    // Directories start on a word boundary.
    unsigned base = unsigned(out.Size());
    // base is fixed as an even position before any offset is computed; every later sum builds on
    // it.
    out.Seek(base);
    if (base & 1) {
        out.PutChar(0);
        ++base;
    }
    dir.stream.Seek(0);
    dir.stream.WriteWord(uint16_t(entries));
    dir.stream.Seek(static_cast<unsigned long long>(dir.stream.Size()));
    // Position in out of the link to the next directory. With base 8 and three entries it is 8 + 2
    // + 36 = 46.
    nextLink = base + unsigned(dir.stream.Size());
    dir.stream.WriteLong(0);
    // Directory length including the link, and so the place in the block where data begins: 2 +
    // 3*12 + 4 = 42 for three entries.
    const unsigned start = unsigned(dir.stream.Size());
    if (offsetsPosition && countsPosition) {
        if (outside) {
            // Must run before the loop over own, while the word still counts from the start of
            // data; afterwards start would be added twice.
            offsets = wordAt(dir.stream, offsets) + start;
            counts = wordAt(dir.stream, counts) + start;
        }
        *offsetsPosition = offsets + base;
        *countsPosition = counts + base;
    }
    for (unsigned p : own) {
        // With base 8 and start 42, a value at the very start of data gets the offset 50, where it
        // will stand in out.
        setWordAt(dir.stream, p, wordAt(dir.stream, p) + start + base);
        relocations.push_back(p + base);
    }
    for (unsigned p : dataRelocations) {
        // These words lie in data, inside copied sub-directories. The offsets grow by the same
        // amount, but their own positions shift by start as well.
        setWordAt(data.stream, p, wordAt(data.stream, p) + start + base);
        relocations.push_back(p + start + base);
    }
    // Both streams are complete at this point. Joining them earlier would lose the offsets
    // corrected above.
    const QByteArray block = dir.buffer.data() + data.buffer.data();
    out.Seek(base);
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
    return unsigned(entries);
}

}  // namespace

// Lists the names that saveIfd finds no tag for, with the same two special cases; a new special
// case there has to be added here too. Sub-directories are searched when they have a pointer tag,
// while the contents of other containers are not reported.
QStringList TagsFileStruct::UnwritableValues(const PContainerNode& ifd)
{
    QStringList out;
    int rows = 0;
    const TAG* table = TableForDirectory(ifd.Name(), &rows);
    for (const PDataNode& node : ifd.DataNodes()) {
        const QByteArray& name = node.Name();
        const bool special = (ifd.Name() == "GPS" && name == "GPSVersionID") ||
                             (table == IFDtags && name == "JPEGInterchangeFormatArray");
        if (!special && !FindTagByName(table, rows, name)) out.append(QString::fromLatin1(name));
    }
    for (const PContainerNode& child : ifd.SubContainers())
        if (pointerTag(child.Name())) out += UnwritableValues(child);
    return out;
}

// Holds the version between the two bounds: "0221" gives "0230", "0231" stays, "0300" gives
// "0232". A missing or malformed version gives the lower bound.
QByteArray TagsFileStruct::ExifVersionFor(const PContainerNode& exif)
{
    const QByteArray base("0230"), latest("0232");
    const PDataNode node = exif.GetDataNode("ExifVersion");
    // Taking four bytes drops a closing zero, which would otherwise fail the length test.
    const QByteArray carried = node.Count() == 1 ? node.GetValue(0).toByteArray().left(4) : QByteArray();
    const bool digits = carried.size() == 4 && std::all_of(carried.begin(), carried.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Comparing bytes gives the numeric order here, because both sides are four digits.
    if (!digits || carried <= base) return base;
    return carried < latest ? carried : latest;
}

// Sorts the names into three groups and returns at most one sentence for each, so an empty list
// gives no text. The maker note has a fixed sentence that does not repeat the name.
QStringList TagsFileStruct::LeftOutTexts(const QStringList& names)
{
    QStringList unknown, makerNote, other, texts;
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("Unknown (")))
            unknown.append(name);
        else if (name == QLatin1String("MakerNote"))
            makerNote.append(name);
        else
            other.append(name);
    }
    if (!other.isEmpty())
        texts.append(FormatText("Metadata that EXIF has no place for was left out: %1").arg(other.join(QStringLiteral(", "))));
    if (!unknown.isEmpty())
        texts.append(FormatText("Metadata of tags this program does not know was left out: %1")
                         .arg(unknown.join(QStringLiteral(", "))));
    if (!makerNote.isEmpty())
        texts.append(FormatText("The camera's maker note was left out: its offsets point into the camera's own file"));
    return texts;
}

// For directories whose strip positions are not needed: the null pointers make saveIfd skip that
// calculation.
unsigned TagsFileStruct::SaveTiffIfd(const PContainerNode& ifd, BaseReadWrite& out, std::vector<unsigned>& relocations,
                                     unsigned& nextLink)
{
    return saveIfd(ifd, out, relocations, nextLink, nullptr, nullptr);
}

// Also returns where the values of the strip or tile offsets and byte counts stand in out, so that
// they can be filled in later. The two positions are read as well as written and are moved by base
// in any case, so they mean something only for a directory with such entries.
unsigned TagsFileStruct::SaveTiffIfd(const PContainerNode& ifd, BaseReadWrite& out, std::vector<unsigned>& relocations,
                                     unsigned& nextLink, unsigned& offsetsPosition, unsigned& countsPosition)
{
    return saveIfd(ifd, out, relocations, nextLink, &offsetsPosition, &countsPosition);
}

// Tries the complete block first and then leaves out more at each step until it fits. An empty
// result means that there was nothing to write or that even the smallest form was too large.
// dropped may be null.
QByteArray TagsFileStruct::MakeExifBlock(const PContainerNode& ifd0, const PContainerNode& ifd1, QStringList* dropped)
{
    // The APP1 marker's length word counts itself: the payload stays below 65531 bytes.
    constexpr int kLimit = 65531;
    auto build = [&](bool thumbnail, bool gpsKept, bool exifKept) {
        // A new container takes the kept nodes, so the caller's directory keeps its children
        // whatever a step leaves out.
        PContainerNode first(ifd0.Name());
        for (const PDataNode& node : ifd0.DataNodes()) first.AddNode(node);
        for (const PContainerNode& child : ifd0.SubContainers()) {
            if ((child.Name() == "GPS" && !gpsKept) || (child.Name() == "EXIF" && !exifKept)) continue;
            first.AddNode(child);
        }
        MemoryStream s(0x4D4D);
        s.stream.WriteWord(0x4D4D);
        s.stream.WriteWord(42);
        // The first directory starts right after this 8-byte header; saveIfd begins at the end of
        // the stream, which is position 8.
        s.stream.WriteLong(8);
        std::vector<unsigned> relocations;
        unsigned link = 0;
        if (saveIfd(first, s.stream, relocations, link, nullptr, nullptr) == 0) return QByteArray();
        if (thumbnail && ifd1.HoldsAnything()) {
            // The second directory follows the first; the first one's link points at it.
            const unsigned size = unsigned(s.stream.Size());
            // Must be taken before the second directory is written, and must round up exactly as
            // saveIfd does: after 101 bytes the directory begins at 102.
            const unsigned begin = size + (size & 1);
            unsigned unused = 0;
            // The link is set only if the second directory was really written; otherwise it stays
            // 0 and ends the chain.
            if (saveIfd(ifd1, s.stream, relocations, unused, nullptr, nullptr) != 0) setWordAt(s.stream, link, begin);
        }
        // The prefix is added last because offsets count from the byte-order mark, not from the
        // start of the marker's payload.
        return QByteArray("Exif\0\0", 6) + s.buffer.data();
    };
    // The losses add up from row to row: thumbnail, then GPS, then EXIF. lost names what a row
    // gives up beyond the row before it.
    const struct {
        bool thumbnail, gps, exif;
        const char* lost;
    } steps[] = {{true, true, true, nullptr},
                 {false, true, true, QT_TRANSLATE_NOOP("FileFormat", "Thumbnail")},
                 {false, false, true, "GPS"},
                 {false, false, false, "EXIF"}};
    for (const auto& step : steps) {
        if (step.lost && dropped) dropped->append(FormatText(step.lost));
        // Without a second directory there was no thumbnail to lose, so the name just added is
        // taken off again.
        if (step.lost && !step.thumbnail && !ifd1.HoldsAnything() && qstrcmp(step.lost, "Thumbnail") == 0 && dropped)
            dropped->removeLast();
        const QByteArray block = build(step.thumbnail, step.gps, step.exif);
        // An empty block means that no entry was left to write; leaving out more could not change
        // that.
        if (block.isEmpty()) return block;
        if (block.size() < kLimit) return block;
    }
    // Even the directory without thumbnail, GPS and EXIF is too large, so the loss of the whole
    // block is reported.
    if (dropped) dropped->append(FormatText("Exif"));
    return QByteArray();
}

}  // namespace Nemro::Document::FileFormat
