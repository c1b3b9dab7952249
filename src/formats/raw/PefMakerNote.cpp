// The Pentax maker note: the two header forms, the entry names and the HuffmanTable entry that
// the compressed raw data are decoded with.
#include <algorithm>
#include <iterator>
#include <numeric>

#include <QBuffer>

#include "formats/base/FileFormatError.h"
#include "formats/FormatSlots.h"
#include "formats/raw/PefFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace PefMakerNoteLocal {

// One row of the lookup table that SetMakerNoteDescription searches. Ids are unique but names are
// not: 11 and 51 are both "PictureMode", so code that must tell such entries apart needs the id.
struct Name {
    unsigned id;
    const char* name;
};

// Sorted by id.
const Name kNames[] = {
    {0, "PentaxVersion"}, {1, "PentaxModelType"}, {2, "PreviewImageSize"}, {3, "PreviewImageLength"},
    {4, "PreviewImageStart"}, {5, "ModelID"}, {6, "Date"}, {7, "Time"}, {8, "Quality"}, {9, "PentaxImageSize"},
    {11, "PictureMode"}, {12, "FlashMode"}, {13, "FocusMode"}, {14, "AFPointSelected"}, {15, "AFPointsInFocus"},
    {16, "FocusPosition"}, {18, "ExposureTime"}, {19, "FNumber"}, {20, "ISO"}, {21, "LightReading"},
    {22, "ExposureCompensation"}, {23, "MeteringMode"}, {24, "AutoBracketing"}, {25, "WhiteBalance"},
    {26, "WhiteBalanceMode"}, {27, "BlueBalance"}, {28, "RedBalance"}, {29, "FocalLength"}, {30, "DigitalZoom"},
    {31, "Saturation"}, {32, "Contrast"}, {33, "Sharpness"}, {34, "WorldTimeLocation"}, {35, "HometownCity"},
    {36, "DestinationCity"}, {37, "HometownDST"}, {38, "DestinationDST"}, {39, "DSPFirmwareVersion"},
    {40, "CPUFirmwareVersion"}, {41, "FrameNumber"}, {45, "EffectiveLV"}, {50, "ImageEditing"}, {51, "PictureMode"},
    {52, "DriveMode"}, {53, "SensorSize"}, {55, "ColorSpace"}, {56, "ImageAreaOffset"}, {57, "RawImageSize"},
    {60, "AFPointsInFocus"}, {62, "PreviewImageBorders"}, {63, "LensType"}, {64, "SensitivityAdjust"},
    {65, "ImageEditCount"}, {71, "CameraTemperature"}, {72, "AELock"}, {73, "NoiseReduction"},
    {77, "FlashExposureComp"}, {79, "ImageTone"}, {80, "ColorTemperature"}, {92, "ShakeReductionInfo"},
    {93, "ShutterCount"}, {96, "FaceInfo"}, {103, "Hue"}, {104, "AWBInfo"}, {105, "DynamicRangeExpansion"},
    {107, "TimeInfo"}, {108, "HighLowKeyAdj"}, {109, "ContrastHighlight"}, {110, "ContrastShadow"},
    {111, "ContrastHighlightShadowAdj"}, {112, "FineSharpness"}, {113, "HighISONoiseReduction"},
    {114, "AFAdjustment"}, {115, "MonochromeFilterEffect"}, {116, "MonochromeToning"}, {118, "FaceDetect"},
    {119, "FaceDetectFrameSize"}, {121, "ShadowCompensation"}, {122, "ISOAutoParameters"}, {123, "CrossProcess"},
    {125, "LensCorr"}, {127, "BleachBypassToning"}, {512, "BlackLevel"}, {513, "WhitePoint"}, {515, "ColorMatrixA"},
    {516, "ColorMatrixB"}, {517, "CameraSettings"}, {518, "AEInfo"}, {519, "LensInfo"}, {520, "FlashInfo"},
    {521, "AEMeteringSegments"}, {522, "FlashMeteringSegments"}, {523, "SlaveFlashMeteringSegments"},
    {525, "WB_RGGBLevelsDaylight"}, {526, "WB_RGGBLevelsShade"}, {527, "WB_RGGBLevelsCloudy"},
    {528, "WB_RGGBLevelsTungsten"}, {529, "WB_RGGBLevelsFluorescentD"}, {530, "WB_RGGBLevelsFluorescentN"},
    {531, "WB_RGGBLevelsFluorescentW"}, {532, "WB_RGGBLevelsFlash"}, {533, "CameraInfo"}, {534, "BatteryInfo"},
    {539, "SaturationInfo"}, {543, "AFInfo"}, {544, "HuffmanTable"}, {546, "ColorInfo"}, {548, "EVStepInfo"},
    {550, "ShotInfo"}, {553, "SerialNumber"}, {554, "FilterInfo"}, {555, "LevelInfo"}, {558, "Artist"},
    {559, "Copyright"}, {560, "FirmwareVersion"}, {561, "ContrastDetectAFArea"}, {565, "CrossProcessParams"},
    {1022, "DataDump"}, {1023, "TempInfoK5"}, {1026, "ToneCurve"}, {1027, "ToneCurves"}, {3584, "PrintIM"},
};

// Restores the stream position and byte order when the reading ends, however it ends.
class StreamState {
public:
    explicit StreamState(BaseReadWrite& stream)
        : m_stream(stream), m_position(stream.Position()), m_order(stream.ByteOrder())
    {
    }
    // Runs on early returns as well as after an exception. The stream is held by reference and so
    // must outlive this object.
    ~StreamState()
    {
        m_stream.SetByteOrder(m_order);
        // A negative saved position is no place to return to, so only the byte order is put back
        // then.
        if (m_position >= 0) m_stream.Seek(static_cast<unsigned long long>(m_position));
    }
    // A copy would restore the stream a second time, at the end of its own life.
    StreamState(const StreamState&) = delete;
    StreamState& operator=(const StreamState&) = delete;

private:
    BaseReadWrite& m_stream;
    long long m_position;
    unsigned short m_order;
};

}  // namespace PefMakerNoteLocal

// Names the node by a binary search of kNames for its "Id" attribute, which must therefore be set
// before the call.
void PefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    using PefMakerNoteLocal::kNames;
    const unsigned id = node.GetAttribute("Id").toUInt();
    const auto* end = std::end(kNames);
    const auto* it = std::lower_bound(std::begin(kNames), end, id,
                                      [](const PefMakerNoteLocal::Name& n, unsigned k) { return n.id < k; });
    // lower_bound gives the first id not below the wanted one, so a gap needs the equality test:
    // id 10 lands on the row of 11 and gets the unknown name, and an id above 3584 lands on the
    // end.
    if (it != end && it->id == id)
        node.SetName(it->name);
    else
        node.SetName(UnknownTagName(node));
}

// Turns the table into the form SetCodec checks: huffmanBits[k] counts the codes of length k + 1,
// and huffmanValues lists the code indexes in ascending order of code word. With codes {6, 2, 0,
// 2} and lengths {3, 2, 2, 3} the values become 2, 1, 3, 0, and the counts are 2 at index 1 and 2
// at index 2.
void PefFileStruct::ReadHuffmanTable(const QByteArray& value, bool bigEndian)
{
    QBuffer buffer;
    buffer.setData(value);
    buffer.open(QIODevice::ReadOnly);
    // The value gets a reader of its own, with its own byte order, so the position in the raw file
    // does not move.
    TagsFileStruct table(&buffer, bigEndian ? 0x4D4D : 0x4949);
    const QString readError = FormatText("Read error!");
    // The mask keeps n within 0..15: a first word of 1 gives 13, and 4 gives 0. An n of 0 leaves
    // all counts zero, which SetCodec refuses for compressed data.
    const unsigned n = (unsigned(table.ReadWord()) + 12u) & 15u;
    // The code words start at byte 14 and take 2 bytes each, followed by one length byte each: n =
    // 13 needs 53 bytes. This test comes before either list is changed.
    if (uint64_t(value.size()) < 3u * n + 14u) throw FileFormatError(readError);
    if (!table.Seek(14)) throw FileFormatError(readError);
    std::vector<unsigned short> codes(n);
    for (unsigned i = 0; i < n; ++i) codes[i] = table.ReadWord();
    std::vector<unsigned> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Ascending code words; equal words keep their index order.
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return codes[a] < codes[b]; });
    for (unsigned i : order) huffmanValues.push_back(static_cast<unsigned char>(i));
    huffmanBits.assign(16, 0);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned length = table.GetChar();
        // The length indexes the 16 counters, so 0 or 17 would fall outside them. Throwing here
        // leaves the counts summing to less than the number of values, and SetCodec then rejects
        // the table.
        if (length == 0 || length > 16) throw FileFormatError(readError);
        ++huffmanBits[length - 1];
    }
}

// Tells the two header forms apart, takes the byte order from the mark, then reads the entries in
// sequence. For a note at 1000, "AOC" puts the mark at 1004 and the entry count at 1006 with base
// 0; "PENTAX" puts them at 1008 and 1010 with base 1000.
void PefFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, VisitedOffsets*)
{
    // Declared outside the try block, so that the stream is restored after the handler too.
    PefMakerNoteLocal::StreamState keep(*this);
    try {
        unsigned char head[8] = {};
        unsigned long long at = offset;
        if (ReadBuffer(head, 4, at) != 4) return;
        unsigned base = 0;
        unsigned long long markAt = 0;
        // Only three letters are compared; the fourth byte read is not checked.
        if (std::equal(head, head + 3, "AOC")) {
            markAt = uint64_t(offset) + 4;
        } else {
            if (ReadBuffer(head + 4, 4, at) != 4 || !std::equal(head, head + 6, "PENTAX")) return;
            base = offset;
            markAt = uint64_t(offset) + 8;
        }
        if (!Seek(markAt)) return;
        const unsigned short mark = ReadWord();
        // The mark is read in the file's order; "II" and "MM" read the same either way.
        SetByteOrder(mark == 0x4949 ? 0x4949 : 0x4D4D);
        const unsigned count = ReadWord();
        // An empty note leaves before ChildContainer is called for the tree.
        if (count == 0) return;
        PContainerNode note = ChildContainer(ChildContainer(root, "TMP"), "MakerNote");
        for (unsigned i = 0; i < count; ++i) {
            PDataNode node;
            GetTiffTag(node, int(base));
            SetMakerNoteDescription(node);
            // The Huffman table goes to the two member lists and not into the metadata tree. If
            // decoding it throws, the handler below ends the loop, so the entries after it are not
            // read.
            if (node.GetAttribute("Id").toUInt() == 544) {
                ReadHuffmanTable(node.GetValue(0).toByteArray(), mark == 0x4D4D);
                continue;
            }
            note.AddNode(node);
        }
    } catch (...) {
        // Damage inside the note ends its reading; what was read stays.
    }
}

}  // namespace Nemro::Document::FileFormat
