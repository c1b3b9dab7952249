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

#include <set>

#include <QByteArray>
#include <QString>

#include "document/fileformat/BaseReadWrite.h"
#include "document/fileformat/DataNode.h"

namespace Nemro::Document::FileFormat {

using VisitedOffsets = std::set<uint32_t>;

class TagsFileStruct : public BaseReadWrite {
public:
    static constexpr int kMaxDirectoryDepth = 16;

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

    // Reads the 12-byte entry at the stream position into the node; throws FileFormatError.
    void GetTiffTag(PDataNode node, int base);

    void SetGPSDescription(PDataNode node);
    void SetNemroDescription(PDataNode node);

    // The message of the last error a directory reader caught; empty when none.
    const QString& LastError() const { return m_lastError; }

private:
    class Depth;
    void caught(const QString& message) { m_lastError = message; }

    int m_depth = 0;
    QString m_lastError;
};

// The name of a tag without a name of its own: "Unknown (" + the text of "Id" + ")".
QByteArray UnknownTagName(const PDataNode& node);

}  // namespace Nemro::Document::FileFormat
