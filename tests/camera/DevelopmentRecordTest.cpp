/*
 * The tests fill a CameraSensor, let SetRawMetaData write it into a new container tree and read
 * the record back from under the root. The first test sets the optional fields and pins the key
 * names, their order and the stored values. The second leaves fields unset or too short to see
 * which keys drop out, then writes again into the same tree with the flag off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/base/DataNode.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;

namespace DevelopmentRecordTestLocal {
// Keeps node order and repeated names, so callers can check the sequence and count duplicates.
std::vector<QByteArray> keys(const PContainerNode& record)
{
    std::vector<QByteArray> k;
    for (const PDataNode& n : record.DataNodes()) k.push_back(n.Name());
    return k;
}
PContainerNode recordOf(const PContainerNode& root) { return root.FindContainer("TMP/FILTER_Raw"); }

TEST(DevelopmentRecord, EveryFieldInOrder)
{
    CameraSensor s;
    s.FourColor = true;
    s.WhiteBalance[3] = 1.25f;
    s.ColorTempAsShot = 5200;
    s.TintAsShot = -12;
    s.Make = "Maker";
    s.Model = "Model X";
    s.MosaicType = 5;
    // The explicit length is needed because the pattern starts with a zero byte, where a plain C
    // string would end.
    s.CFAPattern = QByteArray("\x00\x01\x01\x02", 4);
    s.CFARepeatRows = s.CFARepeatCols = 2;
    s.LensInfo = {18.0f, 55.0f, 3.5f, 5.6f};
    s.ShutterCount = 1234;
    s.DefaultCropOrigin = {8, 8};
    s.DefaultCropSize = {4000, 3000, 1};
    s.ColorMatrix1 = MatrixDynamic<double>::AsDiagonal({1, 2, 3});
    s.ColorMatrix2 = MatrixDynamic<double>::AsDiagonal({4, 5, 6});
    s.ColorTempAuto = 4800;
    s.TintAuto = 3;
    s.CameraToPCS = MatrixDynamic<double>(Detail::SizeT<int>(4, 3));
    // Twelve distinct values in storage order make a transposed or truncated matrix show up below.
    for (int i = 0; i < 12; ++i) s.CameraToPCS.data()[i] = i;
    PContainerNode root("root");
    s.SetRawMetaData(root, true);
    const PContainerNode record = recordOf(root);
    const std::vector<QByteArray> expected = {
        "Type", "Orientation", "BitsPerSample", "WhiteBalance0", "WhiteBalance1", "WhiteBalance2", "WhiteBalance3",
        "ExposureTime", "ColorTempAsShot", "TintAsShot", "ISO", "FocalLength", "ApertureValue", "FNumber", "Make",
        "Model", "DefaultScaleH", "DefaultScaleV", "MosaicType", "CFAPattern", "CFARepeatPatternDIM", "LensInfo",
        "ShutterCount", "DefaultCropOrigin", "DefaultCropSize", "ToneCurve", "ColorMatrix1", "ColorMatrix2",
        "Temperature1", "Temperature2", "ColorTempAuto", "TintAuto", "CameraToPCS_Size", "CameraToPCS"};
    EXPECT_EQ(keys(record), expected);
    EXPECT_EQ(record.GetDataNode("Type").Values()[0].toString(), QString("Nemro::Document::Filters::PostProcessing"));
    EXPECT_EQ(record.GetDataNode("TintAsShot").Values()[0], QVariant(-12));
    EXPECT_EQ(record.GetDataNode("ColorTempAsShot").Values()[0], QVariant(5200));
    // 1.25 is exact in both float and double, so only the type check can tell which one was
    // stored.
    EXPECT_EQ(record.GetDataNode("WhiteBalance3").Values()[0].userType(), int(QMetaType::Float));
    EXPECT_EQ(record.GetDataNode("CFAPattern").Values()[0].toByteArray(), s.CFAPattern);
    EXPECT_EQ(record.GetDataNode("LensInfo").Values().size(), 4u);
    // An unset tone curve still gets its key, with no values, whereas an unset LensInfo has no key
    // at all.
    EXPECT_TRUE(record.GetDataNode("ToneCurve").Values().empty());
    const auto size = record.GetDataNode("CameraToPCS_Size").Values();
    ASSERT_EQ(size.size(), 2u);
    // Height comes first: SizeT(4, 3) is recorded as 3, then 4.
    EXPECT_EQ(size[0].toInt(), 3);
    EXPECT_EQ(size[1].toInt(), 4);
    const auto m = record.GetDataNode("CameraToPCS").Values();
    ASSERT_EQ(m.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[size_t(i)].toDouble(), double(i));
    // Entry 4 is the centre of the 3 x 3 matrix (1 * 3 + 1), the second diagonal value.
    EXPECT_EQ(record.GetDataNode("ColorMatrix2").Values()[4].toDouble(), 5.0);
    // Three entries were set, but only two are recorded.
    EXPECT_EQ(record.GetDataNode("DefaultCropSize").Values().size(), 2u);
}

TEST(DevelopmentRecord, ConditionalKeysAndASecondCall)
{
    CameraSensor s;
    // One entry is not a full origin, so the key is expected to be absent.
    s.DefaultCropOrigin = {8};
    s.ToneCurve = {0.0f, 1.0f};
    PContainerNode root("root");
    s.SetRawMetaData(root, true);
    auto k = keys(recordOf(root));
    for (const char* absent : {"WhiteBalance3", "CFAPattern", "CFARepeatPatternDIM", "LensInfo", "ShutterCount",
                               "DefaultCropOrigin", "ColorMatrix1", "CameraToPCS_Size"})
        EXPECT_EQ(std::count(k.begin(), k.end(), QByteArray(absent)), 0) << absent;
    EXPECT_EQ(recordOf(root).GetDataNode("ToneCurve").Values().size(), 2u);
    // Flag off on the same tree: development keys of the first call stay, written keys move to the end.
    s.CameraToPCS = MatrixDynamic<double>::AsDiagonal({1, 1, 1});
    s.Orientation = 6;
    s.SetRawMetaData(root, false);
    k = keys(recordOf(root));
    // A count of one shows the key was neither removed nor repeated.
    EXPECT_EQ(std::count(k.begin(), k.end(), QByteArray("ToneCurve")), 1);
    EXPECT_EQ(std::count(k.begin(), k.end(), QByteArray("Orientation")), 1);
    EXPECT_EQ(k.back(), QByteArray("CameraToPCS"));
    EXPECT_EQ(recordOf(root).GetDataNode("Orientation").Values()[0].toInt(), 6);
    // The second call must reuse the existing branch, not add another child to the root.
    EXPECT_EQ(root.SubContainerCount(), 1);
}

}  // namespace DevelopmentRecordTestLocal
