// The save options of every writing format: which features of the image go into the file, the
// format's encoding choices and values derived from the image. The user's last choices persist
// in the application's settings store under "FileOptions/<format>/<option>": the constructor
// reads them, the destructor writes them back (always on the interface thread).
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QImage>
#include <QVariant>

#include "formats/FileFormatBase.h"
#include "formats/psd/PsdLayerStruct.h"

class QSettings;

namespace Nemro::Document::FileFormat {

// Bits per sample of a sample type code: -1 8, -2 16, -3 32, -4 64; an opaque element of n
// bytes 8n.
uint16_t BitsPerSample(DS::ChannelType type);

// The application's settings store; null when the running application is not the editor's.
QSettings* FileOptionsStore();
// A store of its own for a program that runs without the editor's application (the file tool
// hands its command-line options to the formats through it); null returns to the application's.
void SetFileOptionsStore(QSettings* store);
// Writes the values on the interface thread: at once when called there, else posted to it.
void WriteFileOptions(std::vector<std::pair<QString, QVariant>> values);

// Carried for the writers that fill and read them.
struct NemroLayerStruct;
// One snapshot as the native writer stores it. The document handle keeps every layer, plane and
// mask that the record tree refers to alive until the save has run.
struct SnapshotStruct {
    shared_ptr<DocumentData> document;
    QString name;
    Detail::SizeT<int> size;
    DS::ChannelSet channels;
    DS::ChannelType channelType = DS::TypeUInt8;
    shared_ptr<MetaData> metaData;
    DS::ProfilePtr profile;
    std::shared_ptr<NemroLayerStruct> root;
    uint32_t activeSelection = 0;
    std::vector<shared_ptr<Selection>> selections;
};

enum eCodecType : int32_t { CodecPlain = 0, CodecZip = 1, CodecZipPrediction = 2, CodecLossy = 3 };

class FileSaveOptionsNemro : public FileSaveOptionsBase {
public:
    FileSaveOptionsNemro(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                         LostFeatures lost, bool withPage);
    ~FileSaveOptionsNemro() override;
    void LoadOptions();
    void SaveOptions();

    DS::ColorSpace colorSpace;
    uint16_t bitsPerSample;
    std::vector<SnapshotStruct> snapshots;
    uint32_t currentSnapshot = 0;
    shared_ptr<MetaData> snapshotsMetaData;
    eCodecType writeCodec = CodecZipPrediction;
    bool writeThumbnail = true;
    QImage thumbnail;
};

class FileSaveOptionsBMP : public FileSaveOptionsBase {
public:
    FileSaveOptionsBMP(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                       LostFeatures lost, bool withPage);
    ~FileSaveOptionsBMP() override;
    void LoadOptions();
    void SaveOptions();

    uint32_t bitsPerPixel = 0;
    bool compress = false;
    bool flipped = false;
    bool compressAllowed = false;
};

class FileSaveOptionsHDR : public FileSaveOptionsBase {
public:
    FileSaveOptionsHDR(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                       LostFeatures lost, bool withPage);
};

class FileSaveOptionsJpeg : public FileSaveOptionsBase {
public:
    FileSaveOptionsJpeg(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                        LostFeatures lost, bool withPage);
    ~FileSaveOptionsJpeg() override;
    void LoadOptions();
    void SaveOptions();

    uint32_t quality = 90;
    // The encoder's input space: 1 grayscale, 2 RGB, 4 CMYK.
    int jpegColorSpace = 2;
};

class FileSaveOptionsPNG : public FileSaveOptionsBase {
public:
    FileSaveOptionsPNG(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                       LostFeatures lost, bool withPage);
    ~FileSaveOptionsPNG() override;
    void LoadOptions();
    void SaveOptions();
    // 3 for Indexed; else 4 when alpha is kept, plus 2 unless Gray.
    uint8_t ColorTypeFor() const;

    uint32_t bitDepth = 8;
    uint32_t compression = 6;
    bool interlaced = false;
    bool resolution = true;
    uint8_t colorType = 0;
    DS::ColorSpace colorSpace;
};

class FileSaveOptionsPSD : public FileSaveOptionsBase {
public:
    FileSaveOptionsPSD(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type, BaseCaps caps,
                       LostFeatures lost, unsigned short version, bool withPage);
    ~FileSaveOptionsPSD() override;
    void LoadOptions();
    void SaveOptions();

    DS::ColorSpace colorSpace;
    // Bits per sample of the file: 8, 16 or 32.
    uint16_t bitsPerSample;
    // The layer records bottom-up and the record ids of the selected layers.
    std::vector<PSDLayerStruct> layerRecords;
    std::set<uint32_t> activeLayerIds;
    // 1 PSD, 2 PSB.
    uint16_t version;
};

class FileSaveOptionsTiff : public FileSaveOptionsBase {
public:
    FileSaveOptionsTiff(const FileFormatBase* format, DS::ColorSpace space, DS::ChannelType type,
                        const Detail::SizeT<int>& size, BaseCaps caps, LostFeatures lost, bool withPage);
    ~FileSaveOptionsTiff() override;
    void LoadOptions();
    void SaveOptions();

    uint32_t quality = 100;
    uint16_t compression = 1;
    uint16_t planar = 1;
    DS::ColorSpace colorSpace;
    uint16_t byteOrder = 18761;
    uint32_t division = 0;
    uint32_t tileWidth = 64;
    uint32_t tileHeight = 64;
    uint32_t rowsPerStrip = 20;
    uint8_t allowedCompressions = 15;
    bool smallImage = false;
    uint16_t bitsPerSample = 8;
    bool stripsAllowed = false;
    uint32_t minRowsPerStrip = 1;
    uint32_t maxRowsPerStrip = 0;
    // Strips are packed and encoded a row at a time instead of in bands of rows (the slower
    // writer the band writer must match byte for byte; for tests).
    bool rowByRowWrite = false;
};

}  // namespace Nemro::Document::FileFormat
