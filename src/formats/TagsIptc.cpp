// IPTC-IIM blocks: datasets of the envelope and application records read into the metadata tree
// and written from the document's section "IPTC".
#include <algorithm>

#include <QDate>
#include <QTime>

#include "formats/base/FileFormatError.h"
#include "formats/TagsFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace {

struct Dataset {
    uint32_t id;
    const char* name;
};

// The record sits above the low 16 bits: ds(2, 25) is 2 * 65536 + 25 = 131097. ParseIPTCBlock
// builds its ids by the same formula, and appendDataset takes them apart again.
constexpr uint32_t ds(uint32_t record, uint32_t dataset) { return record * 65536 + dataset; }

// Read in both directions: id to name when parsing, name to id when writing. Both searches stop at
// the first match, so a name used twice would be written back under the first id. The names are
// keys of the document's section and must match it to the letter, spaces included.
const Dataset kDatasets[] = {
    {ds(1, 0), "ModelVersion"}, {ds(1, 5), "Destination"}, {ds(1, 20), "FileFormat"},
    {ds(1, 22), "FileFormatVersion"}, {ds(1, 30), "ServiceIdentifier"}, {ds(1, 40), "EnvelopeNumber"},
    {ds(1, 50), "ProductID"}, {ds(1, 60), "EnvelopePriority"}, {ds(1, 70), "DateSent"}, {ds(1, 80), "TimeSent"},
    {ds(1, 90), "CodeCharacterSet"}, {ds(1, 100), "UNO"}, {ds(1, 120), "ARMIdentifier"}, {ds(1, 122), "ARMVersion"},
    {ds(2, 0), "RecordVersion"}, {ds(2, 3), "ObjectTypeReference"}, {ds(2, 4), "ObjectAttributeReference"},
    {ds(2, 5), "ObjectName"}, {ds(2, 7), "EditStatus"}, {ds(2, 8), "EditorialUpdate"}, {ds(2, 10), "Urgency"},
    {ds(2, 12), "SubjectReference"}, {ds(2, 15), "Category"}, {ds(2, 20), "SupplementalCategory"},
    {ds(2, 22), "FixtureIdentifier"}, {ds(2, 25), "Keywords"}, {ds(2, 26), "ContentLocationCode"},
    {ds(2, 27), "ContentLocationName"}, {ds(2, 30), "ReleaseDate"}, {ds(2, 35), "ReleaseTime"},
    {ds(2, 37), "ExpirationDate"}, {ds(2, 38), "ExpirationTime"}, {ds(2, 40), "SpecialInstructions"},
    {ds(2, 42), "ActionAdvised"}, {ds(2, 55), "DateCreated"}, {ds(2, 60), "TimeCreated"},
    {ds(2, 62), "DigitalCreationDate"}, {ds(2, 63), "DigitalCreationTime"}, {ds(2, 65), "OriginatingProgram"},
    {ds(2, 70), "ProgramVersion"}, {ds(2, 75), "ObjectCycle"}, {ds(2, 80), "Creator"},
    {ds(2, 85), "Creator's jobtitle"}, {ds(2, 90), "City"}, {ds(2, 92), "SubLocation"},
    // 2:95 has a name of its own, so that it neither replaces 2:92 nor comes back as it.
    {ds(2, 95), "ProvinceState"}, {ds(2, 100), "Country code"}, {ds(2, 101), "Country"},
    {ds(2, 103), "OriginalTransmissionReference"}, {ds(2, 105), "Headline"}, {ds(2, 110), "Credit"},
    {ds(2, 115), "Source"}, {ds(2, 116), "CopyrightNotice"}, {ds(2, 118), "Contact"}, {ds(2, 120), "Caption"},
    {ds(2, 122), "Writer"}, {ds(2, 125), "RasterizedCaption"}, {ds(2, 130), "ImageType"},
    {ds(2, 131), "ImageOrientation"}, {ds(2, 135), "LanguageIdentifier"}, {ds(2, 150), "AudioType"},
    {ds(2, 151), "AudioSamplingRate"}, {ds(2, 152), "AudioSamplingResolution"}, {ds(2, 153), "AudioDuration"},
    {ds(2, 154), "AudioOutcue"}, {ds(2, 200), "ObjDataPreviewFileFormat"},
    {ds(2, 201), "ObjDataPreviewFileFormatVer"}, {ds(2, 202), "ObjDataPreviewData"},
};

const char* datasetName(uint32_t id)
{
    for (const Dataset& d : kDatasets)
        if (d.id == id) return d.name;
    return nullptr;
}

// Dates and times of record 2 alone. Those of the envelope record are not converted, because
// ParseIPTCBlock takes no value from them.
bool isDate(uint32_t id) { return id == ds(2, 30) || id == ds(2, 37) || id == ds(2, 55) || id == ds(2, 62); }
bool isTime(uint32_t id) { return id == ds(2, 35) || id == ds(2, 38) || id == ds(2, 60) || id == ds(2, 63); }

// The length is explicit and the comparisons take the whole value, so a designation followed by
// anything else does not switch the text to UTF-8.
const QByteArray kUtf8Designation("\x1b\x25\x47", 3);

// Writes marker, record, dataset, length and value. Id 131097 with 300 bytes starts 1C 02 19 01
// 2C.
void appendDataset(QByteArray& out, uint32_t id, const QByteArray& value)
{
    out.append(char(0x1C)).append(char(id >> 16)).append(char(id & 0xFF));
    const qint64 length = value.size();
    // The top bit of the length word marks the extended form for the reader, so the short form
    // ends at 32767.
    if (length < 32768) {
        out.append(char(length >> 8)).append(char(length & 0xFF));
    } else {
        // The extended form: a 4-octet length field after the word 0x8004.
        out.append(char(0x80)).append(char(0x04));
        // High octet first: a length of 40000 goes out as 80 04 00 00 9C 40.
        for (int shift = 24; shift >= 0; shift -= 8) out.append(char((length >> shift) & 0xFF));
    }
    out.append(value);
}

// Tests UTF-16 units: U+00E9 fits, U+20AC does not, and characters beyond the basic plane fail
// through their surrogates.
bool fitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

}  // namespace

// Gives the id under which an entry is written, and leaves id untouched when it returns false.
bool GetIPTCId(const MetaDataSection::Entry& entry, unsigned int& id)
{
    // WriteIPTC writes the character set itself, to match the encoding it chose; taking the entry
    // here as well would put a second one in the block.
    if (entry.name == "CodeCharacterSet") return false;
    for (const Dataset& d : kDatasets) {
        if (entry.name == d.name) {
            id = d.id;
            return true;
        }
    }
    return false;
}

// Needs the attribute "Id" to be set and converts the first value alone, which is why
// ParseIPTCBlock hands it a node for each occurrence.
void TagsFileStruct::SetIPTCDescription(PDataNode node)
{
    const uint32_t id = node.GetAttribute("Id").toUInt();
    const char* name = datasetName(id);
    // An unknown dataset carries its id in decimal, such as "Unknown (131271)" for 2:199. The
    // table has no such name, so WriteIPTC passes it over.
    node.SetName(name ? QByteArray(name) : "Unknown (" + QByteArray::number(id) + ")");
    if (isDate(id)) {
        node.SetAttribute("Length", 1);
        // Text that is no date in this form turns into a null date.
        node.SetValue(QDate::fromString(node.GetValue(0).toString(), QStringLiteral("yyyyMMdd")));
    } else if (isTime(id)) {
        node.SetAttribute("Length", 1);
        const QString text = node.GetValue(0).toString();
        // The first six characters are the time and the rest is the zone: "143000+0100" keeps its
        // text, "143000+0000" becomes a time of 14:30:00.
        const QString zone = text.mid(6);
        const QTime time = QTime::fromString(text.left(6), QStringLiteral("HHmmss"));
        // A zone other than UTC stays with the time as read.
        if (time.isValid() && !zone.isEmpty() && zone != QLatin1String("+0000") && zone != QLatin1String("-0000"))
            node.SetValue(text);
        else
            node.SetValue(time);
    }
}

bool TagsFileStruct::ParseIPTCBlock(PContainerNode container, const QByteArray& block)
{
    // An existing "IPTC" container is reused, so the datasets of a further block join those
    // already read.
    PContainerNode iptc = container.GetSubContainer("IPTC");
    if (!iptc.HoldsAnything()) {
        iptc = PContainerNode("IPTC");
        container.AddNode(iptc);
    }
    const uint8_t* b = reinterpret_cast<const uint8_t*>(block.constData());
    const qint64 size = block.size();
    qint64 at = 0;
    // Holds for this block and from the designation onwards; texts that come before it are read as
    // ISO-8859-1.
    bool utf8 = false;
    // Five bytes are the smallest header: marker, record, dataset and a length word. A shorter
    // rest is ignored.
    while (size - at >= 5) {
        const uint16_t tag = uint16_t((b[at] << 8) | b[at + 1]);
        const uint32_t dataset = b[at + 2];
        uint64_t length = uint16_t((b[at + 3] << 8) | b[at + 4]);
        at += 5;
        if (length & 0x8000) {
            // In the extended form the low 15 bits give the number of length octets, so 0x8004
            // announces four. More than four is refused, which keeps the length within 32 bits.
            const int k = int(length & 0x7FFF);
            if (k == 0 || k > 4) throw FileFormatError(FormatText("Damaged file!"));
            if (size - at < k) throw FileFormatError(FormatText("Read error!"));
            length = 0;
            for (int i = 0; i < k; ++i) length = (length << 8) | b[at + i];
            at += k;
        }
        // A dataset that claims more than the block holds is cut at the end of the block. The
        // comparison is unsigned and made before narrowing, so a large length cannot turn
        // negative.
        const qint64 n = qint64(std::min<uint64_t>(length, uint64_t(size - at)));
        const QByteArray value = block.mid(int(at), int(n));
        at += n;
        // Tested after the position has moved on, so a dataset of another record is stepped over
        // whole and the next header is read from the right place.
        if (tag != 0x1C01 && tag != 0x1C02) continue;
        const uint32_t record = tag & 0xFF;
        const uint32_t id = record * 65536 + dataset;
        // Repeated datasets, such as several keywords, share one node and become its values. A
        // null "Id" on the result means that this dataset has not been met before.
        PDataNode node = iptc.GetDataNode("Id", QVariant::fromValue<uint>(id));
        if (node.GetAttribute("Id").isNull()) {
            node = PDataNode();
            node.SetAttribute("Id", QVariant::fromValue<uint>(id));
            // The node joins the container before it has its name and values. The code relies on
            // both being handles to the same content.
            iptc.AddNode(node);
        }
        // Stays invalid for envelope datasets other than 0 and 90; these get a named node without
        // a value.
        QVariant raw;
        // Dataset 0 of either record is a binary version number, not text: 00 04 gives 4. A single
        // byte is accepted too.
        if (dataset == 0) {
            if (n >= 2)
                raw = int((uint8_t(value[0]) << 8) | uint8_t(value[1]));
            else if (n == 1)
                raw = int(uint8_t(value[0]));
        } else if (record == 2) {
            // Text ends at its first zero byte, which drops padding.
            const int zero = value.indexOf('\0');
            const QByteArray text = zero < 0 ? value : value.left(zero);
            raw = utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
        } else if (dataset == 90) {
            // Kept as bytes, since WriteIPTC compares it with the designation byte for byte.
            raw = value;
            if (value == kUtf8Designation) utf8 = true;
        }
        // The new occurrence is named and converted on its own, then joins the node's values.
        PDataNode one;
        one.SetAttribute("Id", QVariant::fromValue<uint>(id));
        if (raw.isValid()) one.AddValue(raw);
        SetIPTCDescription(one);
        node.SetName(one.Name());
        if (one.GetAttribute("Length").isValid()) node.SetAttribute("Length", 1);
        if (raw.isValid()) node.AddValue(one.GetValue(0));
    }
    return true;
}

// Two passes over the section: the first settles one encoding for the whole block, the second
// writes the datasets. The result is empty when there is nothing to write.
QByteArray TagsFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    if (!metadata) return QByteArray();
    const shared_ptr<MetaDataSection>& section = metadata->GetSection("IPTC");
    if (!section || section->Entries().empty()) return QByteArray();

    // UTF-8 when the section asks for it, or when a text would not survive ISO-8859-1.
    bool utf8 = section->IsExistValue("CodeCharacterSet") &&
                section->GetValue("CodeCharacterSet").toByteArray() == kUtf8Designation;
    if (!utf8) {
        for (const MetaDataSection::Entry& e : section->Entries()) {
            unsigned id = 0;
            // Entries that will not be written have no say in the encoding.
            if (!GetIPTCId(e, id)) continue;
            // A single value is wrapped in a list, so one loop serves both forms.
            const QVariantList parts =
                qstrcmp(e.value.typeName(), "QVariantList") == 0 ? e.value.toList() : QVariantList{e.value};
            for (const QVariant& v : parts)
                if (v.type() == QVariant::String && !fitsLatin1(v.toString())) utf8 = true;
        }
    }
    auto encode = [utf8](const QVariant& v) { return utf8 ? v.toString().toUtf8() : v.toString().toLatin1(); };

    QByteArray out;
    // Goes first because ParseIPTCBlock decodes as UTF-8 only what follows the designation.
    if (utf8) appendDataset(out, ds(1, 90), kUtf8Designation);
    for (const MetaDataSection::Entry& e : section->Entries()) {
        unsigned id = 0;
        if (!GetIPTCId(e, id)) continue;
        const QVariant& v = e.value;
        if (qstrcmp(v.typeName(), "QVariantList") == 0) {
            // Each element becomes a dataset of its own under the same id, which is the form that
            // parsing gathers into one node.
            for (const QVariant& element : v.toList()) appendDataset(out, id, encode(element));
        } else if (v.type() == QVariant::Int || v.type() == QVariant::UInt || v.type() == QVariant::LongLong ||
                   v.type() == QVariant::ULongLong) {
            const uint32_t number = v.toUInt();
            // Two bytes, high one first, as the parser expects a version number: 4 goes out as 00
            // 04.
            appendDataset(out, id, QByteArray().append(char((number >> 8) & 0xFF)).append(char(number & 0xFF)));
        } else if (v.type() == QVariant::Date) {
            appendDataset(out, id, v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1());
        } else if (v.type() == QVariant::Time) {
            const QTime t = v.toTime();
            // Parsing drops the UTC zone, so it is put back here. A time with another zone is held
            // as text and takes the branch below. An invalid time gives a dataset of length 0.
            appendDataset(out, id, t.isValid() ? (t.toString(QStringLiteral("HHmmss")) + "+0000").toLatin1() : QByteArray());
        } else {
            appendDataset(out, id, encode(v));
        }
    }
    return out;
}

}  // namespace Nemro::Document::FileFormat
