/*
 * Walks the directories of a TIFF-structured stream and files each entry as a data node in a tree
 * of containers under the given root. ReadMetaData sets the byte order and starts ReadIFD, which
 * follows the chain and passes pointer entries on to the EXIF, GPS, private and nested readers.
 * GetTiffTag decodes one entry, and a description method then names it and converts some values.
 * The readers share one set of visited offsets and put the stream position back before they
 * return. Ordinary damage ends one directory and keeps what was read, while an exhausted budget
 * ends the whole reading.
 */
#include "formats/TagsFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTextCodec>

#include "formats/base/FileFormatError.h"
#include "formats/TagNames.h"
#include "formats/TagTables.h"

namespace Nemro::Document::FileFormat {

namespace {

// The largest value one entry may hold in memory (a byte array's limit, with room to spare).
constexpr uint64_t kMaxValueBytes = 0x7FFF0000u;

// An entry without values gives 0. Taken as an offset, that is below 8 and the directory readers
// treat it as the end of a chain.
uint32_t firstValue(const PDataNode& node)
{
    return node.Count() > 0 ? node.GetValue(0).toUInt() : 0u;
}

// Bytes per value of a field type (0 for type 0, which is read as the bare value field).
int elementSize(int type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Values of these types are kept as one byte array per entry; the other types become one number
// per value.
bool isByteType(int type)
{
    return type == 1 || type == 2 || type == 6 || type == 7;
}

// Gives 0 for 0/0 and an infinity with the numerator's sign for any other division by zero, so
// -1/0 becomes minus infinity. GetTiffTag handles 0/0 itself when it reads GPS entries.
double ratio(double numerator, double denominator)
{
    if (denominator == 0.0) {
        if (numerator == 0.0) return 0.0;
        return numerator > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    return numerator / denominator;
}

// Only the part before the first zero is kept, "abc\0def" giving "abc"; bytes without a zero come
// back whole.
QByteArray bytesUpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

const char* gpsName(uint32_t tag)
{
    for (int i = 0; i < GPStagsCount; ++i)
        if (GPStags[i].tag == tag) return GPStags[i].name;
    return nullptr;
}

// Null tells SetNemroDescription to fall back on the ordinary tag names.
const char* privateName(uint32_t tag)
{
    int count = 0;
    const TAG* table = PrivateIFDTable(&count);
    for (int i = 0; i < count; ++i)
        if (table[i].tag == tag) return table[i].name;
    return nullptr;
}

}  // namespace

// Derived from FileFormatError, so a handler for this type must stand before the one for the base
// class, or the budget error would be taken for ordinary damage.
TagBudgetExceeded::TagBudgetExceeded() : FileFormatError(FormatText("Damaged file!")) {}

// Adds to a running total for the whole stream and compares it with a limit that grows with the
// stream's size. Many entries may point to the same bytes, so checking each one alone would not
// bound the memory. Call it before allocating.
void TagsFileStruct::ChargeValueBytes(uint64_t bytes)
{
    checkBudget();
    const long long size = Size();
    const uint64_t limit = uint64_t(std::max(0ll, size)) * kValueBudgetFactor + kValueBudgetAllowance;
    m_valueBytes += bytes;
    if (m_valueBytes > limit) {
        // The flag stays set, so checkBudget throws again even if this exception is caught on its
        // way up.
        m_overBudget = true;
        throw TagBudgetExceeded();
    }
}

// Finds the name index of a parent's children and rebuilds it when it is out of date. With it,
// looking up a child does not scan all its siblings.
TagsFileStruct::ChildIndex& TagsFileStruct::indexOf(const PContainerNode& parent)
{
    ChildIndex& index = m_childIndex[&parent.SubContainers()];
    // The key is the address of a list, which another node may have later, so the parent itself is
    // compared too. The count reveals children added without addNewChild.
    if (!index.parent.SameNode(parent) || index.count != parent.SubContainerCount()) {
        index.parent = parent;
        index.byName.clear();
        // Of several children with the same name, the first one is found.
        for (const PContainerNode& c : parent.SubContainers())
            if (!index.byName.contains(c.Name())) index.byName.insert(c.Name(), c);
        index.count = parent.SubContainerCount();
    }
    return index;
}

// A missing name gives a default node for which HoldsAnything is false; the callers then name that
// node and add it.
PContainerNode TagsFileStruct::findChild(const PContainerNode& parent, const QByteArray& name)
{
    return indexOf(parent).byName.value(name);
}

// The child must have its name already, because it is indexed under it here.
void TagsFileStruct::addNewChild(PContainerNode parent, const PContainerNode& child)
{
    // Fetched before the append, while the index still agrees with the parent's count.
    ChildIndex& index = indexOf(parent);
    // findChild found no container of that name: it is appended as new, in constant time.
    parent.AppendNewNode(child);
    index.byName.insert(child.Name(), child);
    // Without the new count the next lookup would rebuild the whole index, and adding n children
    // would take time in the order of n squared.
    index.count = parent.SubContainerCount();
}

// Counts over the whole stream, not per chain, so many short chains are limited as well as a long
// one.
void TagsFileStruct::countDirectory()
{
    checkBudget();
    if (++m_directories > kMaxDirectories) {
        m_overBudget = true;
        throw TagBudgetExceeded();
    }
}

// Repeats the budget error at the next check if a handler in between has swallowed it, as
// ParseIPTC can.
void TagsFileStruct::checkBudget() const
{
    if (m_overBudget) throw TagBudgetExceeded();
}

// Needs the Id attribute that GetTiffTag sets: tag 50000 becomes "Unknown (50000)".
QByteArray UnknownTagName(const PDataNode& node)
{
    return QByteArray("Unknown (") + node.GetAttribute("Id").toByteArray() + ")";
}

// One level of directory nesting; too deep a structure is damaged.
class TagsFileStruct::Depth {
public:
    explicit Depth(TagsFileStruct& s) : m_s(s)
    {
        // Thrown before the increment. The destructor does not run when a constructor throws, so
        // the depth stays balanced. The reader that wanted to go deeper catches the error, and its
        // caller goes on with the next entry.
        if (m_s.m_depth >= kMaxDirectoryDepth) throw FileFormatError(FormatText("Damaged file!"));
        ++m_s.m_depth;
    }
    ~Depth() { --m_s.m_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    TagsFileStruct& m_s;
};

// Returns the mark so that a caller can test it; any mark other than 0x4949 selects big-endian.
unsigned short TagsFileStruct::ReadFormat()
{
    Seek(0);
    // The mark can be read before the byte order is known, since both of its bytes are equal in
    // 0x4949 and in 0x4D4D.
    const unsigned short mark = ReadWord();
    SetByteOrder(mark == 0x4949 ? 0x4949 : 0x4D4D);
    return mark;
}

// Returns false for damage caught here but passes a budget error on. The image directories go into
// the container "TMP", while EXIF, GPS and XMP become its siblings under root.
bool TagsFileStruct::ReadMetaData(PContainerNode root)
{
    try {
        ReadFormat();
        // Read only to move on to the offset of the first directory.
        ReadWord();
        PContainerNode tmp = root.GetSubContainer("TMP");
        if (!tmp.HoldsAnything()) {
            tmp.SetName("TMP");
            root.AddNode(tmp);
        }
        const unsigned first = ReadLong();
        VisitedOffsets visited;
        // The result is not used: ReadIFD has already passed its error to caught(), and the nodes
        // it read before the damage stay in the tree.
        ReadIFD(root, tmp, first, "IFD", visited, 0);
        checkBudget();
        return true;
    } catch (const TagBudgetExceeded& e) {
        caught(e.Message());
        throw;
    } catch (const FileFormatError& e) {
        caught(e.Message());
    } catch (...) {
        caught(FormatText("Damaged file!"));
    }
    return false;
}

// Does nothing here. The readers pass the note's absolute offset and its length as stored in the
// entry.
void TagsFileStruct::ReadMakerNote(PContainerNode, unsigned, unsigned, VisitedOffsets*) {}

void TagsFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node.SetName(UnknownTagName(node));
}

void TagsFileStruct::ReadDNGPrivateData(PContainerNode, unsigned) {}

// Reads a chain of directories into containers under parent. Chained directories named "IFD"
// become IFD0, IFD1 and so on, whereas those under any other name share one container. The base is
// added to the offsets in the file when the structure does not begin at the start of the stream.
bool TagsFileStruct::ReadIFD(PContainerNode root, PContainerNode parent, unsigned offset, const QByteArray& name,
                             VisitedOffsets& visited, unsigned base)
{
    // The caller is usually in the middle of its own entry list, so the position is put back on
    // every way out.
    const long long back = Position();
    // Runs on through the chain: if IFD0 takes SubIFD0 and SubIFD1, the first one found in IFD1 is
    // named SubIFD2.
    int sub = parent.SubContainerCount();
    int image = 0;
    try {
        Depth depth(*this);
        uint32_t o = offset;
        for (;;) {
            // The chain ends with offset 0, and anything below 8 would lie in the file header. An
            // offset already visited ends it too, which stops loops and keeps a directory with
            // several pointers to it from being read twice.
            if (visited.count(o) || o < 8) {
                checkBudget();
                Seek(static_cast<unsigned long long>(back));
                return true;
            }
            visited.insert(o);
            countDirectory();
            // Added in 64 bits, so offset and base cannot wrap round to a small position.
            if (!Seek(uint64_t(o) + base)) throw FileFormatError(FormatText("Seek error!"));
            const unsigned entries = ReadWord();
            // An empty directory gets no container, but its link to the next one is still
            // followed.
            if (entries != 0) {
                QByteArray looked = name;
                PContainerNode c = findChild(parent, looked);
                if (!c.HoldsAnything() && name == "IFD") {
                    looked = name + QByteArray::number(image++);
                    c = findChild(parent, looked);
                }
                if (!c.HoldsAnything()) {
                    c.SetName(looked);
                    c.SetAttribute("IFD", QVariant::fromValue<uint>(o));
                    addNewChild(parent, c);
                }
                uint32_t jpegOffset = 0, jpegLength = 0;
                // Each entry in constant time: a directory can hold 65535.
                DataNodeAdder add(c);
                for (unsigned i = 0; i < entries; ++i) {
                    PDataNode e;
                    GetTiffTag(e, int(base));
                    // Must follow GetTiffTag, which sets the Id, and precede the switch, which may
                    // file the node under its name.
                    SetDescription(e);
                    const int id = e.GetAttribute("Id").toInt();
                    switch (id) {
                    // This entry holds a list of offsets, one for each nested directory. The
                    // pointer itself is not kept as a node.
                    case 330: {
                        const int n = e.Count();
                        for (int k = 0; k < n; ++k)
                            ReadIFD(root, c, e.GetValue(k).toUInt(), "SubIFD" + QByteArray::number(sub + k), visited,
                                    base);
                        sub += n;
                        break;
                    }
                    // Offset and length come as two entries in either order, so both are
                    // remembered and the bytes are read after the loop.
                    case 513:
                        jpegOffset = firstValue(e) + base;
                        e.SetAttribute("Offset", QVariant::fromValue<uint>(jpegOffset));
                        add.Add(e);
                        break;
                    case 514:
                        jpegLength = firstValue(e);
                        add.Add(e);
                        break;
                    case 700: ParseXMP(root, e.GetValue(0).toByteArray()); break;
                    case 33424: ReadIFD(root, c, firstValue(e), "KodakDCRPrivateIFD", visited, base); break;
                    case 33723: ParseIPTC(root, e.GetValue(0).toByteArray()); break;
                    case 34310:
                        ReadMakerNote(root, e.GetAttribute("Offset").toUInt(), e.GetAttribute("Length").toUInt(),
                                      &visited);
                        break;
                    // EXIF and GPS go under root and not into this image's container, so further
                    // directories of the same kind are merged into one.
                    case 34665: ReadEXIF(root, firstValue(e), visited); break;
                    case 34853: ReadGPS(root, firstValue(e), visited); break;
                    case 50740: ReadDNGPrivateData(c, firstValue(e)); break;
                    case 51071: ReadNemroIFD(c, firstValue(e), visited); break;
                    case 65024: ReadIFD(root, c, firstValue(e), "KodakKDCPrivateIFD", visited, base); break;
                    default:
                        // An entry of field type 13 points to a directory even when its tag is not
                        // among the cases above.
                        if (e.GetAttribute("Type").toInt() == 13) {
                            ReadIFD(root, c, firstValue(e), "SubIFD" + QByteArray::number(sub), visited, base);
                            ++sub;
                        } else {
                            add.Add(e);
                        }
                        break;
                    }
                }
                const long long size = Size();
                // The length is compared with the rest of the stream by subtraction, which cannot
                // overflow: with 1000 bytes and offset 900, a length of 200 exceeds the remaining
                // 100 and the image is left out.
                if (jpegOffset > base && jpegLength != 0 && size > 0 && jpegOffset < size &&
                    jpegLength <= uint64_t(size) - jpegOffset && jpegLength <= kMaxValueBytes) {
                    ChargeValueBytes(jpegLength);
                    QByteArray bytes(int(jpegLength), Qt::Uninitialized);
                    unsigned long long at = jpegOffset;
                    // A short read drops the image without an error; the offset and length entries
                    // stay.
                    if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), jpegLength, at) ==
                        static_cast<long long>(jpegLength)) {
                        PDataNode jpeg("JPEGInterchangeFormatArray", bytes);
                        jpeg.SetAttribute("Type", 0);
                        add.Add(jpeg);
                    }
                }
            }
            // The next offset directly follows the last entry. This works only if each entry
            // leaves the position exactly 12 bytes further on, nested readers included.
            o = ReadLong();
        }
    } catch (const TagBudgetExceeded& e) {
        caught(e.Message());
        Seek(static_cast<unsigned long long>(back));
        throw;
    } catch (const FileFormatError& e) {
        caught(e.Message());
    } catch (...) {
        caught(FormatText("Damaged file!"));
    }
    Seek(static_cast<unsigned long long>(back));
    return false;
}

// Reads a single directory and does not follow a link to a next one, unlike the other readers. Its
// entries are added to the container "EXIF" under root, which is made if needed.
bool TagsFileStruct::ReadEXIF(PContainerNode root, unsigned offset, VisitedOffsets& visited)
{
    const long long back = Position();
    int sub = 0;
    try {
        Depth depth(*this);
        if (visited.count(offset) || offset < 8) {
            Seek(static_cast<unsigned long long>(back));
            return true;
        }
        visited.insert(offset);
        countDirectory();
        if (!Seek(offset)) throw FileFormatError(FormatText("Seek error!"));
        const unsigned entries = ReadWord();
        if (entries != 0) {
            PContainerNode exif = root.GetSubContainer("EXIF");
            if (!exif.HoldsAnything()) {
                exif.SetName("EXIF");
                root.AddNode(exif);
            }
            DataNodeAdder add(exif);
            for (unsigned i = 0; i < entries; ++i) {
                PDataNode e;
                GetTiffTag(e, 0);
                SetDescription(e);
                const int id = e.GetAttribute("Id").toInt();
                if (id == 40965) {
                    // The container gets the name by which TableForDirectory later finds the
                    // Interoperability table.
                    ReadIFD(root, exif, firstValue(e), "Interoperability", visited, 0);
                } else if (id == 37500) {
                    // GetTiffTag has not read the note, only resolved its offset, so its content
                    // is left to ReadMakerNote.
                    ReadMakerNote(root, e.GetAttribute("Offset").toUInt(), e.GetAttribute("Length").toUInt(), &visited);
                } else if (id == 330) {
                    const int n = e.Count();
                    for (int k = 0; k < n; ++k)
                        ReadIFD(root, exif, e.GetValue(k).toUInt(), "SubIFD" + QByteArray::number(sub + k), visited, 0);
                    sub += n;
                } else if (e.GetAttribute("Type").toInt() == 13) {
                    ReadIFD(root, exif, firstValue(e), "SubIFD" + QByteArray::number(sub), visited, 0);
                    ++sub;
                } else {
                    add.Add(e);
                }
            }
        }
        checkBudget();
        Seek(static_cast<unsigned long long>(back));
        return true;
    } catch (const TagBudgetExceeded& e) {
        caught(e.Message());
        Seek(static_cast<unsigned long long>(back));
        throw;
    } catch (const FileFormatError& e) {
        caught(e.Message());
    } catch (...) {
        caught(FormatText("Damaged file!"));
    }
    Seek(static_cast<unsigned long long>(back));
    return false;
}

// Follows a chain like ReadIFD but collects all its entries in the one container "GPS". No entry
// is treated as a pointer here.
bool TagsFileStruct::ReadGPS(PContainerNode root, unsigned offset, VisitedOffsets& visited)
{
    const long long back = Position();
    try {
        Depth depth(*this);
        uint32_t o = offset;
        for (;;) {
            if (visited.count(o) || o < 8) {
                checkBudget();
                Seek(static_cast<unsigned long long>(back));
                return true;
            }
            visited.insert(o);
            countDirectory();
            if (!Seek(o)) throw FileFormatError(FormatText("Seek error!"));
            const unsigned entries = ReadWord();
            if (entries != 0) {
                PContainerNode gps = root.GetSubContainer("GPS");
                if (!gps.HoldsAnything()) {
                    gps.SetName("GPS");
                    root.AddNode(gps);
                }
                DataNodeAdder add(gps);
                for (unsigned i = 0; i < entries; ++i) {
                    PDataNode e;
                    // Makes 0/0 come out as NaN, so that an undefined coordinate differs from a
                    // true 0. It is reset on both ways out, since otherwise later directories
                    // would get NaN too.
                    m_keepUndefined = true;
                    try {
                        GetTiffTag(e, 0);
                    } catch (...) {
                        m_keepUndefined = false;
                        throw;
                    }
                    m_keepUndefined = false;
                    SetGPSDescription(e);
                    add.Add(e);
                }
            }
            o = ReadLong();
        }
    } catch (const TagBudgetExceeded& e) {
        caught(e.Message());
        Seek(static_cast<unsigned long long>(back));
        throw;
    } catch (const FileFormatError& e) {
        caught(e.Message());
    } catch (...) {
        caught(FormatText("Damaged file!"));
    }
    Seek(static_cast<unsigned long long>(back));
    return false;
}

// Reads the private chain into SubIFD0, SubIFD1 and so on below "NEMRO". That container is made
// before the offset is tested, so it exists even when the chain is empty.
bool TagsFileStruct::ReadNemroIFD(PContainerNode directory, unsigned offset, VisitedOffsets& visited)
{
    const long long back = Position();
    try {
        PContainerNode own = directory.GetSubContainer("NEMRO");
        if (!own.HoldsAnything()) {
            own.SetName("NEMRO");
            directory.AddNode(own);
        }
        Depth depth(*this);
        int k = 0;
        uint32_t o = offset;
        for (;;) {
            if (visited.count(o) || o < 8) {
                checkBudget();
                Seek(static_cast<unsigned long long>(back));
                return true;
            }
            visited.insert(o);
            countDirectory();
            if (!Seek(o)) throw FileFormatError(FormatText("Seek error!"));
            const unsigned entries = ReadWord();
            if (entries != 0) {
                // The number rises only for directories with entries, so an empty one leaves no
                // gap in the names.
                const QByteArray name = "SubIFD" + QByteArray::number(k++);
                PContainerNode c = findChild(own, name);
                if (!c.HoldsAnything()) {
                    c.SetName(name);
                    addNewChild(own, c);
                }
                DataNodeAdder add(c);
                for (unsigned i = 0; i < entries; ++i) {
                    PDataNode e;
                    GetTiffTag(e, 0);
                    SetNemroDescription(e);
                    add.Add(e);
                }
            }
            o = ReadLong();
        }
    } catch (const TagBudgetExceeded& e) {
        caught(e.Message());
        Seek(static_cast<unsigned long long>(back));
        throw;
    } catch (const FileFormatError& e) {
        caught(e.Message());
    } catch (...) {
        caught(FormatText("Damaged file!"));
    }
    Seek(static_cast<unsigned long long>(back));
    return false;
}

// Stores the packet as raw bytes under root and parses nothing; the result is true in all cases.
bool TagsFileStruct::ParseXMP(PContainerNode root, const QByteArray& packet)
{
    PContainerNode xmp = root.GetSubContainer("XMP");
    if (!xmp.HoldsAnything()) {
        xmp.SetName("XMP");
        root.AddNode(xmp);
    }
    xmp.AddNode(PDataNode("XMLPacket", packet));
    return true;
}

bool TagsFileStruct::ParseIPTC(PContainerNode root, const QByteArray& block)
{
    // A damaged IPTC block costs its own datasets, not the rest of the directory.
    try {
        return ParseIPTCBlock(root, block);
    } catch (const FileFormatError& e) {
        // A budget error is also a FileFormatError and ends here, but its flag stays set and the
        // next entry read throws it again.
        caught(e.Message());
    }
    return true;
}

// Decodes the 12 bytes of one entry (tag, type, count, value field) into the node. Values of up to
// four bytes lie in the field itself; larger ones lie at the offset stored there. An exception
// leaves the node partly filled, and the directory readers then do not add it.
void TagsFileStruct::GetTiffTag(PDataNode node, int base)
{
    checkBudget();
    // An entry takes 12 bytes, so 1200 bytes have room for 100. The limit is a multiple of that
    // room plus a fixed allowance, as overlapping directories can present the same bytes
    // repeatedly.
    const uint64_t entryLimit = uint64_t(std::max(0ll, Size())) / 12 * kEntryBudgetFactor + kEntryBudgetAllowance;
    if (++m_entries > entryLimit) {
        m_overBudget = true;
        throw TagBudgetExceeded();
    }
    const unsigned tag = ReadWord();
    const unsigned storedType = ReadWord();
    // Ends the directory being read, so the entries behind this one are lost as well.
    if (storedType > 13) throw FileFormatError(FormatText("Bad TIFF tag!"));
    uint32_t storedCount = ReadLong();
    // A count of 0 is read as 1, and Length is therefore at least 1.
    if (storedCount == 0) storedCount = 1;
    node.SetAttribute("Id", int(tag));
    node.SetAttribute("Type", int(storedType));
    node.SetAttribute("Length", QVariant::fromValue<uint>(storedCount));

    // The attributes above keep the type and count as stored; the copies changed below only steer
    // the decoding.
    int type = int(storedType);
    uint64_t count = storedCount;
    // IPTC data may be declared as LONG although it is a byte stream. The count then means groups
    // of four, so 25 becomes 100 bytes, and reading them as bytes keeps them from being swapped.
    if (tag == 33723 && type == 4) {
        type = 7;
        count *= 4;
    } else if (tag == 50740 || tag == 29217 || tag == 29264) {
        // For these tags only the first four bytes of the field matter, as an offset. A count of 1
        // keeps the block behind it from being loaded.
        type = 4;
        count = 1;
    } else if (tag == 37500) {
        // The maker note is treated likewise: the field becomes a directory offset, and Length
        // still holds the stored count.
        type = 13;
        count = 1;
    }

    const int size = elementSize(type);
    // Type 0 has no element size, so the field is kept as one number, whatever the count.
    if (type == 0) {
        node.AddValue(QVariant::fromValue<uint>(ReadLong()));
        return;
    }
    const uint64_t bytes = count * uint64_t(size);
    QByteArray data;
    if (bytes <= 4) {
        unsigned char field[4];
        // All four bytes are read even if fewer are used, which leaves the position at the next
        // entry. The values are left-justified, so the first bytes are the right ones in either
        // byte order.
        if (ReadBuffer(field, 4) != 4) throw FileFormatError(FormatText("Bad TIFF tag!"));
        data = QByteArray(reinterpret_cast<const char*>(field), int(bytes));
        if ((type == 4 || type == 13) && count == 1) {
            uint32_t v;
            std::memcpy(&v, field, 4);
            if (ByteOrder() == 0x4D4D) v = __builtin_bswap32(v);
            // The attribute includes the base, but the node's value does not: with 500 in the
            // field and base 100, Offset is 600 and the value 500.
            node.SetAttribute("Offset", QVariant::fromValue<uint>(v + uint32_t(base)));
        }
    } else {
        const uint32_t offset = ReadLong();
        // A 64-bit sum, so that a large offset plus base does not wrap and pass the range check
        // that follows.
        const uint64_t at = uint64_t(offset) + uint64_t(uint32_t(base));
        const long long streamSize = Size();
        // Refused before anything is taken: the values must lie inside the stream.
        if (streamSize < 0 || at > uint64_t(streamSize) || bytes > uint64_t(streamSize) - at || bytes > kMaxValueBytes) {
            throw FileFormatError(FormatText(isByteType(type) ? "Bad TIFF tag!" : "Read error!"));
        }
        // The memory the values take, charged before they are read.
        ChargeValueBytes(isByteType(type) ? bytes
                                          : count * (type == 5 || type == 10 ? kRationalMemory : kNumberMemory));
        // The cast to int holds because more than kMaxValueBytes has been refused above.
        data.resize(int(bytes));
        unsigned long long pos = at;
        if (ReadBuffer(reinterpret_cast<unsigned char*>(data.data()), static_cast<long long>(bytes), pos) !=
            static_cast<long long>(bytes))
            throw FileFormatError(FormatText(isByteType(type) ? "Bad TIFF tag!" : "Read error!"));
        if (isByteType(type)) node.SetAttribute("Offset", QVariant::fromValue<qulonglong>(at));
    }

    if (isByteType(type)) {
        // The whole array is one value, so Count() is 1 here however many bytes there are.
        node.AddValue(data);
        return;
    }
    const bool big = ByteOrder() == 0x4D4D;
    // These helpers take a byte position and copy the bytes out, as a byte array gives no promise
    // of alignment for wider types. The swap for big-endian data assumes a little-endian host.
    auto u16 = [&](int i) {
        uint16_t v;
        std::memcpy(&v, data.constData() + i, 2);
        return big ? __builtin_bswap16(v) : v;
    };
    auto u32 = [&](int i) {
        uint32_t v;
        std::memcpy(&v, data.constData() + i, 4);
        return big ? __builtin_bswap32(v) : v;
    };
    auto u64 = [&](int i) {
        uint64_t v;
        std::memcpy(&v, data.constData() + i, 8);
        return big ? __builtin_bswap64(v) : v;
    };
    const int n = int(count);
    if (type == 5 || type == 10) {
        // The numerators and denominators as stored, written again while the values are kept.
        QVariantList pairs;
        pairs.reserve(2 * n);
        for (int k = 0; k < n; ++k) {
            const uint32_t p = u32(k * size), q = u32(k * size + 4);
            // Signed parts pass through int32_t first, so that stored FFFFFFFF becomes -1 and not
            // 4294967295.
            pairs.push_back(type == 5 ? qlonglong(p) : qlonglong(int32_t(p)));
            pairs.push_back(type == 5 ? qlonglong(q) : qlonglong(int32_t(q)));
        }
        node.SetAttribute(kStoredFormAttribute, pairs);
    }
    for (int k = 0; k < n; ++k) {
        const int at = k * size;
        switch (type) {
        // Type 3 is widened unsigned and type 8 signed: FFFF gives 65535 here and -1 in the next
        // case.
        case 3: node.AddValue(int(u16(at))); break;
        case 8: node.AddValue(int(int16_t(u16(at)))); break;
        case 4:
        case 13: node.AddValue(QVariant::fromValue<uint>(u32(at))); break;
        case 9: node.AddValue(int(int32_t(u32(at)))); break;
        case 5:
        case 10:
            if (m_keepUndefined && u32(at) == 0 && u32(at + 4) == 0)
                node.AddValue(std::numeric_limits<double>::quiet_NaN());
            else if (type == 5)
                node.AddValue(ratio(double(u32(at)), double(u32(at + 4))));
            else
                node.AddValue(ratio(double(int32_t(u32(at))), double(int32_t(u32(at + 4)))));
            break;
        case 11: {
            const uint32_t bits = u32(at);
            float f;
            // The bits are put in order as an integer and then copied; a conversion would turn the
            // bit pattern into a number of that size.
            std::memcpy(&f, &bits, 4);
            node.AddValue(f);
            break;
        }
        case 12: {
            const uint64_t bits = u64(at);
            double d;
            std::memcpy(&d, &bits, 8);
            node.AddValue(d);
            break;
        }
        default: break;
        }
    }
}

// Names the node by its Id and turns texts, dates and the user comment into values fit for
// display. Entries without such a case keep the values that GetTiffTag gave them.
void TagsFileStruct::SetDescription(PDataNode node)
{
    const uint32_t id = node.GetAttribute("Id").toUInt();
    const char* name = TagName(id);
    if (!name) {
        node.SetName(UnknownTagName(node));
        return;
    }
    node.SetName(name);
    switch (id) {
    case 269: case 270: case 285: case 305: case 315: case 316: case 333: case 337: case 33432:
        node.SetValue(TextOfBytes(bytesUpToZero(node.GetValue(0).toByteArray())));
        break;
    case 306: case 36867: case 36868: {
        const QString text = QString::fromLatin1(bytesUpToZero(node.GetValue(0).toByteArray()));
        const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        // A text that is no valid date and time (a blank date, a day 00) keeps its bytes.
        if (!when.isValid() || text.size() != 19) break;
        // From here on the node holds one date and time instead of text, so Type 14 and Length 1
        // replace the stored field type and character count.
        node.SetAttribute("Type", kDateTimeType);
        node.SetAttribute("Length", 1);
        node.SetValue(when);
        break;
    }
    case 37510: {
        const QByteArray b = node.GetValue(0).toByteArray();
        QString text;
        const bool bigEndian = ByteOrder() == 0x4D4D;
        // With an unknown character code the result is false, and the node keeps its raw bytes.
        if (CommentText(b, text, bigEndian)) {
            // The comment's bytes (its character code, padding) are written again while its
            // text is kept; UNICODE units without a byte-order mark are kept big-endian, and the
            // writer puts them into the order of the block it writes.
            node.SetAttribute(kStoredFormAttribute, bigEndian ? b : UnitsSwapped(b));
            node.SetValue(text);
        }
        break;
    }
    default: break;
    }
}

// Tries UTF-8 first, and strictly, because Latin-1 accepts any bytes and would never fail. C3 A9
// is read as one accented letter; a lone E9 is not valid UTF-8 and becomes the same letter through
// Latin-1.
QString TagsFileStruct::TextOfBytes(const QByteArray& bytes)
{
    if (QTextCodec* utf8 = QTextCodec::codecForName("UTF-8")) {
        QTextCodec::ConverterState state;
        const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0) return text;
    }
    return QString::fromLatin1(bytes);
}

QByteArray TagsFileStruct::UnitsSwapped(const QByteArray& b)
{
    // Ten bytes are the eight of the character code and one 16-bit unit; with less there is
    // nothing to swap.
    if (!b.startsWith(QByteArray("UNICODE\0", 8)) || b.size() < 10) return b;
    const uint8_t a = uint8_t(b[8]), c = uint8_t(b[9]);
    // A byte-order mark tells the order of the units itself, so they stay as they are.
    if ((a == 0xFE && c == 0xFF) || (a == 0xFF && c == 0xFE)) return b;
    QByteArray out = b;
    char* units = out.data();
    // Starts behind the character code; an odd last byte is left in place.
    for (int i = 8; i + 1 < out.size(); i += 2) std::swap(units[i], units[i + 1]);
    return out;
}

// Splits a comment into its eight-byte character code and its text. It returns false for any other
// code and for fewer than eight bytes, and the output is then empty.
bool TagsFileStruct::CommentText(const QByteArray& b, QString& out, bool bigEndian)
{
    const QByteArray code = b.left(8);
    const QByteArray text = b.size() > 8 ? b.mid(8) : QByteArray();
    out.clear();
    if (code == QByteArray("ASCII\0\0\0", 8)) {
        out = TextOfBytes(bytesUpToZero(text));
        return true;
    }
    if (code != QByteArray("UNICODE\0", 8)) return false;
    // The order of the file applies unless a byte-order mark at the start of the text overrides
    // it; the mark itself is skipped.
    bool bigUnits = bigEndian;
    int start = 0;
    if (text.size() >= 2) {
        const uint8_t a = uint8_t(text[0]), c = uint8_t(text[1]);
        if (a == 0xFE && c == 0xFF) {
            bigUnits = true;
            start = 2;
        } else if (a == 0xFF && c == 0xFE) {
            bigUnits = false;
            start = 2;
        }
    }
    for (int i = start; i + 1 < text.size(); i += 2) {
        // In big-endian order the bytes 00 41 give hi = 00 and lo = 41, the letter A. In
        // little-endian order the same letter is stored as 41 00.
        const uint8_t lo = uint8_t(text[bigUnits ? i + 1 : i]), hi = uint8_t(text[bigUnits ? i : i + 1]);
        const char16_t unit = char16_t(lo | (hi << 8));
        // The text ends at the first zero unit, so padding behind it is not shown.
        if (unit == 0) break;
        out.append(QChar(unit));
    }
    return true;
}

void TagsFileStruct::SetGPSDescription(PDataNode node)
{
    const uint32_t id = node.GetAttribute("Id").toUInt();
    // The GPS table covers 0 to 31, so gpsName finds a name for each Id that passes this test.
    if (id >= 32) {
        node.SetName(UnknownTagName(node));
        return;
    }
    if (id == 0) {
        // The version bytes read as the unsigned numbers they are (2.3.0.0, 200.0.0.0).
        QStringList parts;
        for (int i = 0; i < 4; ++i) parts << QString::number(node.GetUCharValue(i));
        // The four bytes are replaced only now, after the loop has read them all from the same
        // value.
        node.SetValue(parts.join(QLatin1Char('.')));
    }
    node.SetName(gpsName(id));
}

// The private names come first, because these numbers have their meaning only in this directory;
// any other entry is named and converted like an ordinary one.
void TagsFileStruct::SetNemroDescription(PDataNode node)
{
    const uint32_t id = node.GetAttribute("Id").toUInt();
    if (const char* name = privateName(id)) {
        node.SetName(name);
        return;
    }
    SetDescription(node);
}

}  // namespace Nemro::Document::FileFormat
