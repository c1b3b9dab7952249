// The raw development record: shooting data and development values of one raw file as named
// values of the metadata section "/TMP/FILTER_Raw".
#include "formats/base/DataNode.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

namespace DevelopmentRecordLocal {

bool hasValues(const MatrixDynamic<double>& m) { return m.height() > 0 && m.width() > 0; }

// Values go in row by row as one flat list, so the node itself does not tell its shape: twelve
// values may be 3 x 4 or 4 x 3.
void addMatrix(PContainerNode& record, const QByteArray& name, const MatrixDynamic<double>& m)
{
    PDataNode node(name);
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c) node.AddValue(m(r, c));
    record.AddNode(node);
}

}  // namespace DevelopmentRecordLocal

// Reads members and changes none. The white balance, the colour temperatures and CameraToPCS are
// results of PreTransform, so it has to run first for the record to describe the developed white.
// The development flag adds the tone curve and calibration values; everything else is written
// either way.
void CameraSensor::SetRawMetaData(PContainerNode& root, bool development) const
{
    using namespace DevelopmentRecordLocal;
    PContainerNode tmp = ChildContainer(root, "TMP");
    PContainerNode record = ChildContainer(tmp, "FILTER_Raw");
    // Stores one named value. The int and uint casts at the calls choose the type the QVariant
    // holds, so changing one changes the stored type.
    auto add = [&](const char* name, const QVariant& v) { record.AddNode(PDataNode(name, v)); };
    add("Type", QString("Nemro::Document::Filters::PostProcessing"));
    add("Orientation", int(Orientation));
    add("BitsPerSample", uint(BitsPerSample));
    add("WhiteBalance0", WhiteBalance[0]);
    add("WhiteBalance1", WhiteBalance[1]);
    add("WhiteBalance2", WhiteBalance[2]);
    // The fourth multiplier is recorded for four-colour sensors alone.
    if (FourColor) add("WhiteBalance3", WhiteBalance[3]);
    add("ExposureTime", ExposureTime);
    add("ColorTempAsShot", int(ColorTempAsShot));
    add("TintAsShot", int(TintAsShot));
    add("ISO", uint(ISO));
    add("FocalLength", FocalLength);
    add("ApertureValue", ApertureValue);
    add("FNumber", FNumber);
    add("Make", Make);
    add("Model", Model);
    add("DefaultScaleH", DefaultScaleH);
    add("DefaultScaleV", DefaultScaleV);
    add("MosaicType", int(MosaicType));
    // Type 0 has no filter pattern to describe, so pattern and repeat size are left out together.
    if (MosaicType != 0) {
        add("CFAPattern", CFAPattern);
        PDataNode dim("CFARepeatPatternDIM");
        dim.AddValue(uint(CFARepeatRows));
        dim.AddValue(uint(CFARepeatCols));
        record.AddNode(dim);
    }
    if (!LensInfo.empty()) {
        PDataNode lens("LensInfo");
        for (float v : LensInfo) lens.AddValue(v);
        record.AddNode(lens);
    }
    // A count of zero is treated as unknown and leaves no entry.
    if (ShutterCount != 0) add("ShutterCount", uint(ShutterCount));
    // Lists shorter than two are skipped, and values after the second are ignored.
    auto pair = [&](const char* name, const std::vector<uint32_t>& v) {
        if (v.size() < 2) return;
        PDataNode node(name);
        node.AddValue(uint(v[0]));
        node.AddValue(uint(v[1]));
        record.AddNode(node);
    };
    pair("DefaultCropOrigin", DefaultCropOrigin);
    pair("DefaultCropSize", DefaultCropSize);
    if (development) {
        // Unlike the matrices below, the curve's node is added even when it holds no values.
        PDataNode tone("ToneCurve");
        for (float v : ToneCurve) tone.AddValue(v);
        record.AddNode(tone);
        if (hasValues(ColorMatrix1)) addMatrix(record, "ColorMatrix1", ColorMatrix1);
        if (hasValues(ColorMatrix2)) addMatrix(record, "ColorMatrix2", ColorMatrix2);
        add("Temperature1", Temperature1);
        add("Temperature2", Temperature2);
        add("ColorTempAuto", int(ColorTempAuto));
        add("TintAuto", int(TintAuto));
    }
    if (hasValues(CameraToPCS)) {
        // The size, height before width, lets a reader rebuild the matrix from its flat list; its
        // width varies with the number of camera channels.
        PDataNode size("CameraToPCS_Size");
        size.AddValue(CameraToPCS.height());
        size.AddValue(CameraToPCS.width());
        record.AddNode(size);
        addMatrix(record, "CameraToPCS", CameraToPCS);
    }
}

}  // namespace Nemro::Document::FileFormat
