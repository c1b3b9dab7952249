// The Pentax PEF raw file: a TIFF file whose first directory describes the raw strips, whose EXIF
// directory carries the shot data and the colour-filter pattern, and whose MakerNote entry points
// to a Pentax maker note (white point, black levels, model id, lens type and the Huffman table of
// compressed raw data). The structure reads all of it into the metadata tree and the development
// state, chooses the row codec of the compression (plain 16-bit, packed 12-bit or Pentax
// Huffman) and gives the camera's colour matrices.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "formats/raw/RawFileStruct.h"

namespace Nemro::Document::FileFormat {

class PefFileStruct : public RawFileStruct {
public:
    explicit PefFileStruct(QIODevice* device);
    ~PefFileStruct() override;

    bool ReadMetaData(PContainerNode root) override;
    // The Pentax maker note at file offset `offset` (forms "AOC" and "PENTAX") into
    // "/TMP/MakerNote", its HuffmanTable entry into huffmanBits and huffmanValues. Damage ends the
    // reading quietly; the stream position and byte order are always restored.
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, VisitedOffsets* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    // The lens table: minimum and maximum focal length, smallest f-number at each, for a lens key
    // (series x 256 + number); empty for a key it does not list.
    static std::list<float> GetLensType(unsigned int key);

    // 65535: the Pentax Huffman codec from the maker note's table ("Damaged file!" without a
    // usable one); 32773: packed 12-bit; anything else: 16-bit samples in the file's byte order.
    void SetCodec() override;
    using RawFileStruct::SetCodec;
    void SetMatrix() override;

    // The margin and matrix tables (keys: the maker note's model id and the CRC-32 of the model
    // text), for the tests.
    static const RawCameraMargins* Margins(size_t& count);
    static const RawCameraMatrix* Matrices(size_t& count);

    // Decodes a HuffmanTable value (n = (first word + 12) & 15 code words and lengths) into the two
    // lists; throws "Read error!" for a short value or a length outside 1..16.
    void ReadHuffmanTable(const QByteArray& value, bool bigEndian);

    // The mosaic reader; refuses ("Damaged file!") a file whose EXIF gave no colour-filter pattern.
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;

    std::vector<unsigned char> huffmanBits;
    std::vector<unsigned char> huffmanValues;
    // Whether the EXIF directory gave a colour-filter pattern of at least 8 bytes.
    bool hasPattern = false;
};

}  // namespace Nemro::Document::FileFormat
