// Reading of any stream laid out like a TIFF file: the header, the chain of image directories
// and every directory they point to (sub-directories, EXIF with Interoperability, GPS, the
// program's private directory, the Kodak private directories), each entry turned into a named
// value node of the metadata tree, and the XMP packet.
//
// The tree built under the root: "TMP" with "IFD0", "IFD1", ... (attribute "IFD", the offset),
// inside them "SubIFD<n>", "NEMRO", "JPEGInterchangeFormatArray"; beside "TMP" the containers
// "EXIF" (with "Interoperability"), "GPS", "XMP" and "IPTC". Each entry's node carries "Id",
// "Type", "Length" and, for values stored outside the entry, "Offset".
//
// The directory readers never throw: each catches what goes wrong, restores the stream position,
// keeps what it added and answers false; the message of the last error is kept (LastError).
// Nesting deeper than kMaxDirectoryDepth directories counts as damage ("Damaged file!"), and a
// count whose values would run past the end of the stream is refused before anything is read.
#pragma once

#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "formats/BaseReadWrite.h"
#include "formats/base/DataNode.h"
#include "formats/base/FileFormatError.h"
#include "formats/TagTables.h"

namespace Nemro::Document::FileFormat {

using VisitedOffsets = std::set<uint32_t>;

// The values of a read's entries took more bytes than its budget allows (many entries can point at
// one block, and each is copied), the read met more directories than a file holds, or it read
// far more directory entries than the stream holds (directories overlapping each other): the whole
// read is refused with "Damaged file!". The directory readers, which keep what they read of a
// damaged directory, pass this one on.
class TagBudgetExceeded : public FileFormatError {
public:
    TagBudgetExceeded();
};

class TagsFileStruct : public BaseReadWrite {
public:
    static constexpr int kMaxDirectoryDepth = 16;
    // The memory the values of all entries of one stream's reads may take together: a few times
    // the stream's size and a fixed allowance (a legitimate file copies each value about once).
    // A value of bytes takes its bytes; a number takes a variant (kNumberMemory, a rational
    // its stored pair too), which is up to 16 times its 2 to 8 stored bytes.
    static constexpr uint64_t kValueBudgetFactor = 16;
    static constexpr uint64_t kValueBudgetAllowance = uint64_t(64) << 20;
    static constexpr uint64_t kNumberMemory = 32;
    static constexpr uint64_t kRationalMemory = 128;
    // The directories one stream's reads may hold together (a file of more pages than that is
    // damaged): the metadata of each is a section of the document, and their number bounds the
    // cost of everything done per directory and section.
    static constexpr unsigned kMaxDirectories = 16384;
    // The directory entries one stream's reads may read together: a few times the 12-byte entries
    // the stream can hold and a small allowance. Directories of a legitimate file do not overlap,
    // so each entry is read about once; directories starting inside each other's entries (each at
    // a new offset) would read the same bytes again and again, quadratic in the file.
    static constexpr uint64_t kEntryBudgetFactor = 4;
    static constexpr uint64_t kEntryBudgetAllowance = 4096;

    TagsFileStruct(QIODevice* device, unsigned short byteOrder) : BaseReadWrite(device, byteOrder) {}

    // Seeks to 0, reads the byte-order mark and takes it as the stream's byte order.
    unsigned short ReadFormat();

    // The whole structure from its header; false only when the header cannot be read.
    virtual bool ReadMetaData(PContainerNode root);
    virtual void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, VisitedOffsets* visited);
    virtual void SetMakerNoteDescription(PDataNode node);
    virtual void ReadDNGPrivateData(PContainerNode directory, unsigned offset);
    // Names an entry of an image, EXIF, Interoperability or Kodak directory and converts the
    // values of the text, date-time and user-comment tags.
    virtual void SetDescription(PDataNode node);

    // A chain of directories from `offset` (plus `base`) into `parent`'s container `name`.
    bool ReadIFD(PContainerNode root, PContainerNode parent, unsigned offset, const QByteArray& name,
                 VisitedOffsets& visited, unsigned base);
    bool ReadEXIF(PContainerNode root, unsigned offset, VisitedOffsets& visited);
    bool ReadGPS(PContainerNode root, unsigned offset, VisitedOffsets& visited);
    bool ReadNemroIFD(PContainerNode directory, unsigned offset, VisitedOffsets& visited);
    bool ParseXMP(PContainerNode root, const QByteArray& packet);
    bool ParseIPTC(PContainerNode root, const QByteArray& block);

    // ---- IPTC-IIM ------------------------------------------------------------------------
    //
    // Datasets of records 1 and 2 become the value nodes of "IPTC" ("Id" = record x 65536 +
    // dataset, one value per occurrence); text is UTF-8 when dataset 1:90 designates it, else
    // ISO-8859-1. Dates are dates, times are times of day (a time with a zone other than +0000
    // keeps its text, zone included). Throws "Read error!" for a dataset cut off by the block's
    // end and "Damaged file!" for an extended length field of 0 or more than 4 octets.
    static bool ParseIPTCBlock(PContainerNode container, const QByteArray& block);
    static void SetIPTCDescription(PDataNode node);
    // The block of the document's section "IPTC"; empty when there is nothing to write. Values
    // of 32768 octets or more take the extended length form; text that ISO-8859-1 cannot hold
    // makes the whole block UTF-8 (with its 1:90 designation).
    static QByteArray WriteIPTC(const shared_ptr<MetaData>& metadata);

    // Reads the 12-byte entry at the stream position into the node; throws FileFormatError, and
    // TagBudgetExceeded once the values or the entries read from this stream pass their budget.
    void GetTiffTag(PDataNode node, int base);
    // Counts `bytes` more of values copied out of the stream against the budget.
    void ChargeValueBytes(uint64_t bytes);

    void SetGPSDescription(PDataNode node);
    void SetNemroDescription(PDataNode node);

    // ---- writing -----------------------------------------------------------------------
    //
    // A container is written as one directory block: the entry count, the entries in ascending
    // tag order, the next-directory word, then the data area with the values that do not fit
    // an entry, the thumbnail's JPEG stream and the blocks of the sub-directories ("EXIF",
    // "GPS", "Interoperability", "SubIFD<n>"), each starting on an even offset. Offsets count
    // from position 0 of the stream written to; `relocations` receives the position of every
    // offset word so that a caller can move the block.

    // An entry node (name, "Id", "Type", "Length", values) from a value node by the table row
    // of its name; false when no row has the name or the row's type mask is not written.
    // ASCII values end with their zero byte; text is written as UTF-8.
    static bool ValueToTag(const PDataNode& source, PDataNode target, const TAG* table, unsigned rows);
    // The text of a tag's bytes: UTF-8 where they are valid UTF-8, else Latin-1.
    static QString TextOfBytes(const QByteArray& bytes);
    // The text of a UserComment's bytes under the character code "ASCII" or "UNICODE" (its first
    // eight bytes); false for any other code. UNICODE units without a byte-order mark are in the
    // order of the block that holds them (bigEndian).
    static bool CommentText(const QByteArray& bytes, QString& text, bool bigEndian);
    // A UNICODE comment without a byte-order mark with the bytes of its units exchanged; other
    // comments as they are.
    static QByteArray UnitsSwapped(const QByteArray& bytes);
    // Appends one 12-byte entry to `directory` (its values to `data` when they do not fit);
    // returns the directory position of the offset word, 0 when the values stand in the entry.
    static unsigned WriteTag(PDataNode entry, BaseReadWrite& directory, BaseReadWrite& data);
    // Appends the pointer entry of a written sub-directory and the block itself.
    static unsigned WriteIfdTag(const QByteArray& name, BaseReadWrite& sub, const std::vector<unsigned>& subRelocations,
                                BaseReadWrite& directory, BaseReadWrite& data, std::vector<unsigned>& dataRelocations);
    // Writes the container at the end of `out`; the number of entries written (0: nothing).
    static unsigned SaveTiffIfd(const PContainerNode& ifd, BaseReadWrite& out, std::vector<unsigned>& relocations,
                                unsigned& nextLink);
    // The same, also telling where the strip or tile offsets and byte counts stand in `out`.
    static unsigned SaveTiffIfd(const PContainerNode& ifd, BaseReadWrite& out, std::vector<unsigned>& relocations,
                                unsigned& nextLink, unsigned& offsetsPosition, unsigned& countsPosition);

    // The APP1 payload of a JPEG Exif marker ("Exif", two zero bytes, a big-endian TIFF structure
    // of the first image directory and, when given, the second one with its thumbnail). When the
    // whole would not fit a marker segment the thumbnail directory goes first, then the GPS and
    // EXIF directories; what was left out is named in `dropped`. Empty when even the bare first
    // directory does not fit or holds nothing.
    // The names of the value nodes of a directory tree (and of its EXIF, GPS and
    // Interoperability sub-directories) that no tag table holds: the directory writer leaves
    // them out.
    static QStringList UnwritableValues(const PContainerNode& ifd);
    // The warnings that say why those values were left out: tags this program does not know, the
    // camera's maker note (whose offsets point into the camera's own file), and values that no
    // EXIF directory has a place for. Empty for no names.
    static QStringList LeftOutTexts(const QStringList& names);
    // The ExifVersion a written EXIF directory gives: "0230", or the version the carried
    // directory `exif` gives up to "0232" where that is later (its tags may need it).
    static QByteArray ExifVersionFor(const PContainerNode& exif);
    static QByteArray MakeExifBlock(const PContainerNode& ifd0, const PContainerNode& ifd1, QStringList* dropped);

    // ---- the images of the file ----------------------------------------------------------

    struct ImageData_t {
        uint32_t pageNumber = 0;
        QByteArray path;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t compression = 0;
        // 1 reduced copy, 2 page or full-size image, 4 mask, 8 no size; 0 while undecided.
        uint32_t subfileType = 0;
        uint32_t offset = 0;
    };
    // The images a tree read from this stream describes, the main image first: pages and
    // full-size images by page number and size, then reduced copies, then images without size.
    std::list<ImageData_t> GetImageDataList(PContainerNode root);
    std::list<QByteArray> GetListOfImages(PContainerNode root, unsigned mask);
    std::list<std::pair<int32_t, int32_t>> GetSizesOfImages(PContainerNode root, unsigned mask);
    // Width and height from the frame header of the JPEG stream at `offset`; throws
    // FileFormatError when there is none.
    std::pair<uint32_t, uint32_t> ReadJpegSize(unsigned long long offset);

    // The message of the last error a directory reader caught; empty when none.
    const QString& LastError() const { return m_lastError; }

private:
    class Depth;
    void caught(const QString& message) { m_lastError = message; }

    // Throws TagBudgetExceeded when a read has passed the budget (a reader that caught it keeps
    // going only until its next entry or its end).
    void checkBudget() const;
    // Counts one more directory read; throws TagBudgetExceeded past kMaxDirectories.
    void countDirectory();

    // The child containers of the containers the directory readers fill, by name: a chain of
    // many directories finds and adds each in constant time (a search of all before it would
    // make the chain quadratic to read). An index is rebuilt when its container grew otherwise.
    struct ChildIndex {
        PContainerNode parent;
        int count = -1;
        QHash<QByteArray, PContainerNode> byName;
    };
    ChildIndex& indexOf(const PContainerNode& parent);
    PContainerNode findChild(const PContainerNode& parent, const QByteArray& name);
    void addNewChild(PContainerNode parent, const PContainerNode& child);
    std::map<const void*, ChildIndex> m_childIndex;

    int m_depth = 0;
    QString m_lastError;
    uint64_t m_valueBytes = 0;
    unsigned m_directories = 0;
    uint64_t m_entries = 0;
    bool m_overBudget = false;
    // While a GPS directory is read: a rational of 0/0 (a value the device did not know) is
    // kept as NaN, which the writer stores as 0/0 again.
    bool m_keepUndefined = false;
};

// A value as numerator and denominator of a TIFF RATIONAL or SRATIONAL: within a millionth of
// the value relative to its size; values beyond the 32-bit range saturate, NaN gives 0/1.
struct Rational {
    int32_t numerator;
    int32_t denominator;
};
Rational FloatToRational(double value);

// The order of the image list: a goes before b. A strict weak ordering: images by kind (pages
// and full-size images, reduced copies, images without size, anything else), pages by page
// number, then the larger area (64-bit) first.
struct Greater {
    bool operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const;
};

// record x 65536 + dataset of an IPTC name (exact bytes); false for other names and for
// "CodeCharacterSet", which is written by its own step.
bool GetIPTCId(const MetaDataSection::Entry& entry, unsigned int& id);

// The name of a tag without a name of its own: "Unknown (" + the text of "Id" + ")".
QByteArray UnknownTagName(const PDataNode& node);

}  // namespace Nemro::Document::FileFormat
