// The native file's profile and metadata records.
#include <algorithm>

#include "formats/native/NemroFileStruct.h"

#include <QBuffer>
#include <QColor>

#include "cmm/Profile.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/NativeCodecs.h"
#include "formats/native/NemroFileStructLocal.h"

namespace Nemro::Document::FileFormat {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

using namespace NemroFileStructLocal;

// ---- metadata and profile: writing -------------------------------------------------------

uint64_t NemroFileStruct::WriteProfile(const DS::ProfilePtr& profile)
{
    // A result of 0 means that no byte was written, and the caller then makes no table entry. The
    // tests that return 0 therefore all stand before the first WriteLong.
    if (!profile) return 0;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!profile->Save(buffer)) return 0;
    }
    if (bytes.isEmpty()) return 0;
    // The codec is state of this writer, so the one in use is put back after the profile and the
    // blocks that follow keep their own coding. ReadProfile decodes with the same codec class; the
    // two must change together.
    const Codecs::PCodec saved = GetCodec();
    SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(this));
    WriteLong(uint32_t(bytes.size()));
    const int written = WriteEncoded(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    SetCodec(saved);
    if (written < 0) fail("Write error!");
    // The 4 is the length field in front of the coded bytes, which holds the size before coding.
    return 4 + uint64_t(written);
}

// Writes a "/" name, the chosen top sections and a table of their lengths, and returns the bytes
// of all three. With external false, the EXIF, IPTC, GPS and XMP sections stay out. TMP and STD
// stay out in either case.
uint64_t NemroFileStruct::WriteMetaData(const shared_ptr<MetaData>& metadata, bool external)
{
    if (!metadata || !metadata->Root()) return 0;
    std::vector<shared_ptr<MetaDataSection>> chosen;
    for (const shared_ptr<MetaDataSection>& s : metadata->Root()->Subsections()) {
        if (!s || (s->Entries().empty() && s->Subsections().empty())) continue;
        const QByteArray& name = s->Name();
        if (name == "TMP" || name == "STD") continue;
        if (!external && (name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP")) continue;
        chosen.push_back(s);
    }
    // The sections are picked before anything is written, so that metadata with nothing to store
    // leaves no stray name or table behind.
    if (chosen.empty()) return 0;
    uint64_t total = uint64_t(WriteBuffer("/")) ;
    Entries entries;
    for (const auto& s : chosen)
        if (const uint64_t n = WriteMetaDataSection(s)) {
            entries.emplace_back(TagMetaDataSection, int64_t(n));
            total += n;
        }
    return total + WriteTagsTable(entries);
}

// Writes a section as its name, its subsections, its values and a table, calling itself for each
// subsection. The emptiness test looks one level down: a section that holds nothing but an empty
// subsection still gets its name and a table without entries.
uint64_t NemroFileStruct::WriteMetaDataSection(const shared_ptr<MetaDataSection>& section)
{
    if (!section || (section->Entries().empty() && section->Subsections().empty())) return 0;
    uint64_t total = uint64_t(WriteBuffer(section->Name().constData()));
    Entries entries;
    for (const auto& s : section->Subsections())
        if (const uint64_t n = WriteMetaDataSection(s)) {
            entries.emplace_back(TagMetaDataSection, int64_t(n));
            total += n;
        }
    // A value that cannot be stored returns 0 before it writes a byte, so leaving out its entry
    // leaves no gap between the pieces.
    for (const MetaDataSection::Entry& e : section->Entries())
        if (const uint64_t n = WriteMetaDataValue(e)) {
            entries.emplace_back(TagMetaDataValue, int64_t(n));
            total += n;
        }
    return total + WriteTagsTable(entries);
}

namespace NemroFileStructLocal {

// Gives the file's code for a value's type, or 0 for a type that is not stored. The codes are part
// of the format and must agree with the switch in ReadMetaDataValue.
int valueCode(const QVariant& v)
{
    // The channel type gets its id when it is registered at run time, so it cannot be a case label
    // and is compared before the switch.
    static const int channelType = qRegisterMetaType<DS::DataChannel::shared_ptr_t>("Nemro::DataStorage::DataChannel::shared_ptr_t");
    if (v.userType() == channelType) return 16;
    switch (int(v.userType())) {
    case QMetaType::Bool: return 1;
    case QMetaType::QChar: return 2;
    case QMetaType::Int: return 6;
    case QMetaType::UInt: return 7;
    case QMetaType::LongLong: return 8;
    case QMetaType::ULongLong: return 9;
    case QMetaType::Float: return 10;
    case QMetaType::Double: return 11;
    case QMetaType::QByteArray: return 13;
    case QMetaType::QString: return 14;
    case QMetaType::QColor: return 15;
    default: return 0;
    }
}

}  // namespace NemroFileStructLocal

// Layout: name, a word with the code, a count if the word's top bit marks a list, then the
// elements. A list of three ints has the word 0x8006, the count 3 and 12 bytes of elements, 16
// bytes after the name.
uint64_t NemroFileStruct::WriteMetaDataValue(const MetaDataSection::Entry& entry)
{
    const QVariant& value = entry.value;
    QVariantList elements;
    const bool list = value.userType() == QMetaType::QVariantList;
    if (list) {
        elements = value.toList();
        // The element count is 16 bits: a longer list is not stored rather than stored cut.
        if (elements.isEmpty() || elements.size() > 0xFFFF) return 0;
    } else {
        elements.append(value);
    }
    // One code word serves a whole list, so the first element's type decides how the others are
    // converted and written.
    int code = valueCode(elements.front());
    if (code == 0) return 0;
    // Bytes holding a zero byte go counted (code 17): the zero-ended form would cut them there.
    if (code == 13 && std::any_of(elements.begin(), elements.end(),
                                  [](const QVariant& v) { return v.toByteArray().contains('\0'); }))
        code = 17;
    uint64_t total = uint64_t(WriteBuffer(entry.name.constData()));
    total += WriteWord(uint16_t(code | (list ? 0x8000 : 0)));
    if (list) total += WriteWord(uint16_t(elements.size()));
    for (const QVariant& v : elements) {
        switch (code) {
        case 1: PutChar(v.toBool() ? 1 : 0); total += 1; break;
        case 2: PutChar(uint8_t(v.toChar().unicode())); total += 1; break;
        // Signed values pass through the unsigned form unchanged in their bits: -1 goes out as
        // 0xFFFFFFFF, and the reader's cast to int for code 6 gives -1 again.
        case 6: case 7: total += WriteLong(v.toUInt()); break;
        case 8: case 9: total += WriteLongLong(v.toULongLong()); break;
        case 10: total += WriteFloat(v.toFloat()); break;
        case 11: total += WriteDouble(v.toDouble()); break;
        case 13: {
            const QByteArray b = v.toByteArray();
            total += uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(b.constData()), b.size()));
            PutChar(0);
            total += 1;
            break;
        }
        case 17: {
            const QByteArray b = v.toByteArray();
            // The count replaces the end byte: four bytes "ab", zero, "c" take 4 + 4 = 8 bytes
            // here, while "abc" takes 3 + 1 = 4 under code 13.
            total += WriteLong(uint32_t(b.size()));
            total += uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(b.constData()), b.size()));
            break;
        }
        case 14: total += WriteText(v.toString()); break;
        case 15: total += WriteColor(DS::ColorExchange(v.canConvert<QColor>() ? v.value<QColor>() : QColor())); break;
        case 16: {
            const auto c = v.value<DS::DataChannel::shared_ptr_t>();
            // A null channel is written as an empty one, so that the number of elements still
            // matches the count before them.
            if (c) total += WriteDataChannel(*c.constData());
            else total += WriteDataChannel(DS::DataChannel());
            break;
        }
        default: break;
        }
    }
    return total;
}

// ---- metadata and profile ------------------------------------------------------------------

bool BlockFileStruct::ReadProfile(DS::ProfilePtr& profile)
{
    const uint32_t n = ReadLong();
    MemoryStream memory(ReadRest());
    // The claimed size is tested against the bytes at hand before a buffer of that size is
    // allocated. With 100 coded bytes, n may be at most 100 * 1032 + 64 = 103264.
    if (n == 0 || uint64_t(n) > uint64_t(memory.data.size()) * 1032u + 64u) return false;
    memory.stream->SetCodec(std::make_shared<Codecs::NemroZipPredCodec>(memory.stream.get()));
    std::vector<unsigned char> bytes(n, 0);
    if (memory.stream->ReadDecoded(bytes.data(), n) != int(n)) return false;
    // The new profile replaces the caller's once it has loaded. A failed decode above leaves the
    // caller's as it was, while bytes that decode but do not load reset it to null.
    DS::ProfilePtr fresh(new CMM::cProfile);
    if (!fresh->Load(bytes.data(), n)) {
        profile = DS::ProfilePtr();
        return false;
    }
    profile = fresh;
    return true;
}

// Reads into a copy of the given metadata and swaps it in at the end, so when no value was read
// the caller's pointer stays as it was and the result is false.
bool BlockFileStruct::ReadMetaData(TilesDump& dump, shared_ptr<MetaData>& metadata)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    ReadByteArray();
    const long long headerEnd = Position();
    MetaData fresh = metadata ? MetaData(*metadata) : MetaData();
    bool any = false;
    for (const TableElement& e : table) {
        // Empty entries are passed over before Piece, which refuses them. ReadMetaDataSection has
        // no such test, so an empty entry inside a section is refused.
        if (e.length == 0) continue;
        auto piece = Piece(e, headerEnd);
        // The |= form calls the reader for each entry; a short-circuit || would stop reading after
        // the first success. Top sections get an empty parent path, since "/" would turn "/EXIF"
        // into "//EXIF".
        if (e.tag == TagMetaDataValue) any |= piece->ReadMetaDataValue(dump, fresh, QByteArray("/"));
        else if (e.tag == TagMetaDataSection) any |= piece->ReadMetaDataSection(dump, fresh, QByteArray(), 0);
    }
    if (!any) return false;
    metadata = shared_ptr<MetaData>(new MetaData(fresh));
    return true;
}

bool BlockFileStruct::ReadMetaDataSection(TilesDump& dump, MetaData& metadata, const QByteArray& parentPath, int depth)
{
    // Each nested section is one more recursive call, so the depth limit keeps a file from using
    // up the stack.
    if (depth > kMaxDepth) fail("Damaged file!");
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QByteArray name = ReadByteArray();
    // Names are joined into a path with slashes, so an empty name or one with a slash would point
    // at another section. Such a section is dropped with all it holds, without an error.
    if (name.isEmpty() || name.contains('/')) return false;
    const QByteArray path = parentPath + "/" + name;
    const long long headerEnd = Position();
    bool any = false;
    for (const TableElement& e : table) {
        auto piece = Piece(e, headerEnd);
        if (e.tag == TagMetaDataValue) any |= piece->ReadMetaDataValue(dump, metadata, path);
        else if (e.tag == TagMetaDataSection) any |= piece->ReadMetaDataSection(dump, metadata, path, depth + 1);
    }
    return any;
}

bool BlockFileStruct::ReadMetaDataValue(TilesDump& dump, MetaData& metadata, const QByteArray& sectionPath)
{
    const QByteArray name = ReadByteArray();
    const unsigned word = ReadWord();
    // The low 15 bits are the code and the top bit marks a list: 0x800E is a list of code 14, with
    // its count in the next word. Codes 3, 4, 5 and 12 are read although valueCode gives none of
    // them.
    const int code = int(word & 0x7FFF);
    unsigned count = 1;
    if (word & 0x8000) count = ReadWord();
    if (code == 0 || code > 17) return false;
    QVariantList values;
    static const int channelType = qRegisterMetaType<DS::DataChannel::shared_ptr_t>("Nemro::DataStorage::DataChannel::shared_ptr_t");
    for (unsigned i = 0; i < count; ++i) {
        switch (code) {
        case 1: values.append(GetChar() != 0); break;
        case 2: values.append(int(int8_t(GetChar()))); break;
        case 3: values.append(int(GetChar())); break;
        case 4: values.append(int(int16_t(ReadWord()))); break;
        case 5: values.append(int(ReadWord())); break;
        case 6: values.append(int(ReadLong())); break;
        case 7: values.append(uint(ReadLong())); break;
        case 8: values.append(qlonglong(ReadLongLong())); break;
        case 9: values.append(qulonglong(ReadLongLong())); break;
        case 10: values.append(QVariant::fromValue(ReadFloat())); break;
        case 11: values.append(ReadDouble()); break;
        case 12: case 16: {
            DS::DataChannel::shared_ptr_t c(new DS::DataChannel);
            ReadDataChannel(dump, *c.exclusiveData(), nullptr, code == 12);
            // The variant carries the type id that valueCode tests for, so a channel read here is
            // written again under code 16.
            QVariant v(channelType, &c);
            values.append(v);
            break;
        }
        case 13: values.append(ReadByteArray()); break;
        case 17: values.append(ReadCountedBytes()); break;
        case 14: values.append(ReadText()); break;
        case 15: values.append(QVariant(ReadColor().GetQColor())); break;
        default: break;
        }
    }
    // A list of one element comes back as a plain value, and a count of 0 stores an invalid
    // QVariant under the name.
    QVariant value;
    if (values.size() == 1) value = values.front();
    else if (values.size() > 1) value = values;
    shared_ptr<MetaDataSection>& section = metadata.rwGetSection(sectionPath.constData());
    if (!section) return false;
    section.ExclusiveData();
    section->SetValue(name.constData(), value);
    return true;
}

// Merges source into target: values are set by name, subsections are merged in turn, and what the
// target alone holds stays. A null source changes nothing.
void CopyMeta(MetaDataSection& target, const shared_ptr<MetaDataSection>& source)
{
    if (!source) return;
    for (const auto& sub : source->Subsections()) {
        if (!sub) continue;
        shared_ptr<MetaDataSection>& t = target.rwGetSection(sub->Name().constData());
        if (!t) continue;
        t.ExclusiveData();
        CopyMeta(*t, sub);
    }
    for (const MetaDataSection::Entry& e : source->Entries()) target.SetValue(e.name.constData(), e.value);
}

}  // namespace Nemro::Document::FileFormat
