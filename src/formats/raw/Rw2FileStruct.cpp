// The Panasonic RW2 reader: construction, the private tags and their names, the crop and colour
// tables of the cameras, the codec choice and the full- and half-size mosaic readers.
#include "formats/raw/Rw2FileStruct.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "formats/base/SampleTypes.h"
#include "formats/base/SaturatedInteger.h"
#include "formats/codecs/MakerRawCodecs.h"
#include "formats/codecs/RawPackedCodecs.h"

namespace Nemro::Document::FileFormat {

namespace Rw2Local {

// ReadMetaData and the preview methods test a looked-up node with this before they use it. A node
// that has attributes but no values counts as present too, which matters for the preview tag,
// because that is read through its Offset attribute and not through a value.
bool present(const PDataNode& node) { return node.Count() > 0 || !node.Attributes().isEmpty(); }

// A tag stored as a fraction or a floating value converts as SaturatedInteger says (not-a-number
// 0, truncated, held to the type's range).
uint32_t u32(const PDataNode& node, int i = 0)
{
    // A fractional value takes the saturating path because QVariant's own conversion rounds: 2.7
    // becomes 2 here and not 3, and a floating -1.0 becomes 0. Other types go through toUInt,
    // which gives 0 for a text that is no number.
    const QVariant v = node.GetValue(i);
    if (v.type() == QVariant::Double) return SaturatedInteger<uint32_t>(v.toDouble());
    return v.toUInt();
}

// The signed 64-bit counterpart of u32, used for the borders. A negative tag value stays negative,
// and an unsigned one keeps its full range, so 4294967295 does not turn into -1.
int64_t s64(const PDataNode& node, int i = 0)
{
    const QVariant v = node.GetValue(i);
    if (v.type() == QVariant::Double) return SaturatedInteger<int64_t>(v.toDouble());
    if (v.type() == QVariant::UInt) return int64_t(v.toUInt());
    return v.toLongLong();
}

// An ASCII value (kept as bytes up to its terminator) or a converted text, trimmed.
QString text(const PDataNode& node)
{
    const QVariant v = node.GetValue(0);
    if (v.type() == QVariant::ByteArray) {
        QByteArray bytes = v.toByteArray();
        // The cut comes before the trimming because trimmed() takes off white space but no zero
        // bytes. "DMC-G1" followed by two zero bytes must become plain "DMC-G1": the camera key is
        // computed from this text, and a leftover byte would give another key that matches no
        // table row.
        const int zero = bytes.indexOf('\0');
        if (zero >= 0) bytes.truncate(zero);
        return QString::fromLatin1(bytes).trimmed();
    }
    return v.toString().trimmed();
}

// Pairs a numeric tag id with the name its node gets. The names are lookup keys as well as labels.
struct TagName {
    uint32_t id;
    const char* name;
};

// ReadMetaData asks the first directory for its nodes by these names, so a name changed here has
// to be changed there too, or the lookup misses and the field keeps its default. SetDescription
// takes the first row with a matching id, so an id should stand here once.
const TagName kPanasonicTags[] = {
    {1, "Version"},         {2, "SensorWidth"},     {3, "SensorHeight"},     {4, "SensorTopBorder"},
    {5, "SensorLeftBorder"}, {6, "ImageHeight"},    {7, "ImageWidth"},       {9, "Filters"},
    {10, "BitsPerSample"},  {11, "Compression"},    {17, "RedBalance"},      {18, "BlueBalance"},
    {23, "ISO"},            {28, "BlackLevelRed"},  {29, "BlackLevelGreen"}, {30, "BlackLevelBlue"},
    {36, "WBRedLevel"},     {37, "WBGreenLevel"},   {38, "WBBlueLevel"},     {45, "CompressionParam"},
    {46, "JpgFromRaw"},     {280, "RawDataOffset"},
};

// "Filters" code -> pattern word, two bits per position of the 2 x 8 layout.
uint32_t patternWord(uint32_t code)
{
    // The lowest two bits are position 0, with 0 for red, 1 for green and 2 for blue. Code 1 ends
    // in 0x94, binary 10 01 01 00, which reads from the low end as 0, 1, 1, 2: a red-green row
    // above a green-blue row. Code 3 gives G B over R G, code 4 gives B G over G R. Other codes, 2
    // among them, take G R over B G.
    switch (code) {
    case 1: return 0x94949494u;
    case 3: return 0x49494949u;
    case 4: return 0x16161616u;
    default: return 0x61616161u;
    }
}

// Colour matrices, XYZ to camera, ten-thousandths, row by row; first 2850 K (illuminant A), then
// 6500 K (D65). The 6500 K values are the DNG ColorMatrix2 values of the Adobe DNG Converter as the
// adobe_coeff table of dcraw 9.28 lists them; the 2850 K values are the illuminant A matrices of
// dnglab's camera definitions (rawler/data/cameras/panasonic/*.toml, commit ab646bc9). DC-FZ82 uses
// the DMC-TZ80 pair, as dcraw reads it.
const RawCameraMatrix kMatrices[] = {
    {0x9DA95C9F, true, {9036, -3699, -251, -3490, 11410, 2371, -190, 1207, 5737}, {8550, -2908, -842, -3195, 11529, 1881, -338, 1603, 4631}},  // DC-FZ82
    {0x31A97B11, true, {8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468}, {7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490}},  // DC-GX800
    {0xB530C037, true, {9347, -4045, -74, -3563, 11512, 2331, -395, 1153, 5667}, {8770, -3194, -820, -2871, 11281, 1803, -513, 1552, 4434}},  // DMC-CM1
    {0xB60B2342, true, {18481, -9335, -326, -1155, 8936, 2639, 1226, 924, 6240}, {16197, -6146, -1761, -2393, 10765, 1869, 366, 2238, 5248}},  // DMC-FZ100
    {0x6CBFF4BE, true, {8393, -3595, -84, -3960, 11894, 2333, -445, 1208, 6062}, {7830, -2696, -763, -3325, 11667, 1866, -641, 1712, 4824}},  // DMC-FZ1000
    {0xCB7CD707, true, {13460, -6952, 669, -1081, 8584, 2979, 460, 543, 4924}, {11904, -4541, -1189, -2355, 10899, 1662, -296, 1586, 4289}},  // DMC-FZ150
    {0x6CBF871B, true, {11813, -5165, 259, -4292, 11413, 3304, -317, 1261, 5773}, {9932, -3060, -935, -5809, 13331, 2753, -1267, 2155, 5575}},  // DMC-FZ18
    {0xB44D9D1B, true, {8452, -3500, 533, -2458, 9488, 3493, -160, 993, 5490}, {8112, -2563, -740, -3730, 11784, 2197, -941, 2075, 4933}},  // DMC-FZ200
    {0x7E0A5B50, true, {7720, -3126, -163, -3867, 11799, 2339, -433, 1183, 5996}, {7386, -2443, -743, -3437, 11864, 1757, -608, 1660, 4766}},  // DMC-FZ2000
    {0x4792D4D8, true, {12346, -5884, 233, -3747, 10806, 3402, -239, 1145, 5760}, {10109, -3488, -993, -5412, 12812, 2916, -1305, 2140, 5543}},  // DMC-FZ28
    {0x50526DAB, true, {13336, -6687, 365, -5790, 12816, 3354, -593, 1134, 8093}, {10976, -4029, -1141, -7918, 15491, 2600, -1670, 2071, 8246}},  // DMC-FZ30
    {0x9EA2A4EF, true, {9263, -3981, 28, -3588, 11615, 2237, -364, 1328, 5749}, {8378, -2798, -769, -3068, 11410, 1877, -538, 1792, 4623}},  // DMC-FZ330
    {0x5E89E599, true, {12081, -5143, 429, -3176, 10594, 2993, -30, 1266, 4960}, {9938, -2780, -890, -4604, 12393, 2480, -1117, 2304, 4620}},  // DMC-FZ38
    {0x6F790FE3, true, {15103, -7784, -173, -776, 8139, 3163, 879, 250, 4804}, {13639, -5535, -1371, -1698, 9633, 2430, 316, 1152, 4108}},  // DMC-FZ45
    {0x0608CA2D, true, {9649, -4671, 453, -4460, 11161, 3805, -752, 1529, 6811}, {7906, -2709, -594, -6231, 13351, 3220, -1922, 2631, 6537}},  // DMC-FZ50
    {0xCFA43EEE, true, {10596, -4575, 184, -4765, 11633, 3590, -495, 1220, 6576}, {8986, -2755, -802, -6341, 13575, 3077, -1476, 2144, 6379}},  // DMC-FZ8
    {0xD2BA8EB9, true, {8929, -2933, -601, -6823, 14629, 2363, -1271, 2024, 7792}, {8199, -2065, -1056, -8124, 16156, 2033, -2458, 3022, 7220}},  // DMC-G1
    {0x46B46E87, true, {10433, -4550, -301, -3842, 11107, 3148, -349, 1097, 7668}, {10113, -3400, -1114, -4765, 12683, 2317, -377, 1437, 6710}},  // DMC-G10
    {0x4BB3DF03, true, {10433, -4550, -301, -3842, 11107, 3148, -349, 1097, 7668}, {10113, -3400, -1114, -4765, 12683, 2317, -377, 1437, 6710}},  // DMC-G2
    {0x3CB4EF95, true, {6677, -2053, -634, -3371, 10566, 3253, -725, 1551, 6614}, {6763, -1919, -863, -3868, 11515, 2684, -1216, 2387, 5879}},  // DMC-G3
    {0xD5D74AA0, true, {8087, -3110, -172, -3294, 10463, 3289, -401, 1311, 6290}, {7798, -2562, -740, -3879, 11584, 2613, -1055, 2248, 5434}},  // DMC-G5
    {0x4CDE1B1A, true, {8900, -3755, 270, -3407, 10753, 3068, -599, 1555, 6269}, {8294, -2891, -651, -3869, 11590, 2595, -1183, 2267, 5352}},  // DMC-G6
    {0x3BD92B8C, true, {8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468}, {7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490}},  // DMC-G7
    {0x9776D5CE, true, {8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468}, {7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490}},  // DMC-G80
    {0x51CDB120, true, {8329, -2548, -472, -6882, 14563, 2514, -1226, 1911, 7837}, {7888, -1902, -1011, -8106, 16085, 2099, -2353, 2866, 7330}},  // DMC-GF1
    {0xC8C4E09A, true, {8329, -2548, -472, -6882, 14563, 2514, -1226, 1911, 7837}, {7888, -1902, -1011, -8106, 16085, 2099, -2353, 2866, 7330}},  // DMC-GF2
    {0xBFC3D00C, true, {8881, -2735, -864, -4505, 12138, 2675, -602, 1511, 7893}, {9051, -2468, -1204, -5212, 13276, 2121, -1197, 2510, 6890}},  // DMC-GF3
    {0x56A07539, true, {8404, -3597, 312, -3368, 10478, 3357, -498, 1353, 6882}, {8228, -2945, -660, -3938, 11792, 2430, -1094, 2278, 5793}},  // DMC-GF5
    {0xCFA92483, true, {8514, -3399, -455, -3000, 10247, 3207, -665, 1570, 6769}, {8130, -2801, -946, -3520, 11289, 2552, -1314, 2511, 5791}},  // DMC-GF6
    {0xB8AE1415, true, {8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468}, {7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490}},  // DMC-GF7
    {0xCF4E9CAE, true, {6928, -2146, -114, -5228, 12283, 3343, -1230, 2111, 6223}, {6299, -1466, -532, -6535, 13852, 2969, -2331, 3112, 5984}},  // DMC-GH1
    {0x5647CD14, true, {7970, -2864, -409, -3281, 10620, 3083, -500, 1504, 6050}, {7780, -2410, -806, -3913, 11724, 2484, -1018, 2390, 5298}},  // DMC-GH2
    {0x2140FD82, true, {6721, -2283, 393, -2946, 9993, 3452, -312, 974, 5864}, {6559, -1752, -491, -3672, 11407, 2586, -962, 1875, 5130}},  // DMC-GH3
    {0xBF246821, true, {7726, -2915, 118, -4213, 12198, 2259, -476, 1114, 6346}, {7122, -2108, -512, -3155, 11201, 2231, -541, 1423, 5045}},  // DMC-GH4
    {0xB23968EB, true, {9784, -4995, 30, -3625, 11454, 2475, -961, 2097, 6377}, {6770, -1895, -744, -5232, 13145, 2303, -1664, 2691, 5703}},  // DMC-GM1
    {0xB554ACF2, true, {9475, -4820, 198, -4590, 12217, 2677, -627, 1475, 7536}, {8238, -3244, -679, -3921, 11814, 2384, -836, 2022, 5852}},  // DMC-GM5
    {0x858C8EFF, true, {6677, -2053, -634, -3371, 10566, 3253, -725, 1551, 6614}, {6763, -1919, -863, -3868, 11515, 2684, -1216, 2387, 5879}},  // DMC-GX1
    {0x6CEF2BCA, true, {8239, -3692, 251, -3913, 11077, 3267, -631, 1486, 7468}, {7610, -2780, -576, -4614, 12195, 2733, -1375, 2393, 6490}},  // DMC-GX7
    {0xFC50365B, true, {7419, -2235, -375, -3414, 11700, 1930, -400, 1107, 5954}, {7564, -2263, -606, -3148, 11239, 2177, -540, 1435, 4853}},  // DMC-GX8
    {0x089E076B, true, {8795, -4348, 193, -4128, 11726, 2733, -567, 1447, 7409}, {7771, -3020, -629, -4029, 11950, 2345, -821, 1977, 6119}},  // DMC-GX80
    {0x314E5772, true, {8248, -2304, -642, -7029, 14754, 2453, -1491, 2353, 8150}, {8054, -1885, -1025, -8349, 16367, 2040, -2805, 3542, 7629}},  // DMC-L1
    {0x4AE18166, true, {8480, -2392, -731, -6737, 14436, 2497, -1211, 1885, 7462}, {8025, -1942, -1050, -7920, 15904, 2100, -2456, 3005, 7039}},  // DMC-L10
    {0x5D985EC1, true, {10884, -5276, 776, -2257, 9940, 2711, -100, 980, 6119}, {9379, -3267, -816, -3227, 11560, 1881, -926, 1928, 5340}},  // DMC-LF1
    {0x56B2F368, true, {9867, -4849, 39, -4644, 12563, 2321, -614, 1410, 6834}, {8844, -3538, -768, -3709, 11762, 2200, -698, 1792, 5220}},  // DMC-LX100
    {0x7E37CFAC, true, {8468, -3758, -141, -3463, 11363, 2395, -363, 1118, 6076}, {7790, -2736, -755, -3452, 11870, 1769, -628, 1647, 4898}},  // DMC-LX15
    {0x10D030A4, true, {9781, -4779, 376, -4711, 11427, 3777, -730, 1393, 7137}, {8048, -2810, -623, -6450, 13519, 3272, -1700, 2146, 7049}},  // DMC-LX2
    {0x67D70032, true, {9946, -4716, 430, -4440, 11224, 3705, -676, 1538, 6348}, {8128, -2668, -655, -6134, 13307, 3161, -1782, 2568, 6083}},  // DMC-LX3
    {0x8EB4A507, true, {12034, -6088, 30, -465, 7861, 3136, 640, 751, 5440}, {10909, -4295, -948, -1333, 9306, 2399, 22, 1738, 4582}},  // DMC-LX5
    {0x60BAC42B, true, {11127, -5386, 410, -1849, 9339, 2962, 66, 807, 5378}, {10148, -3743, -991, -2837, 11366, 1659, -701, 1893, 4899}},  // DMC-LX7
    {0xAC2BE7A0, true, {8468, -3758, -141, -3463, 11363, 2395, -363, 1118, 6076}, {7790, -2736, -755, -3452, 11870, 1769, -628, 1647, 4898}},  // DMC-TZ100
    {0xD73506FA, true, {9694, -4422, 423, -2524, 9988, 2964, 26, 1012, 5939}, {8607, -2822, -808, -3755, 11930, 2049, -820, 2060, 5224}},  // DMC-TZ60
    {0xCE2E37BB, true, {9863, -4626, 222, -2892, 10667, 2572, -234, 1167, 5981}, {8802, -3135, -789, -3151, 11468, 1904, -550, 1745, 4810}},  // DMC-TZ70
    {0x49B62B74, true, {9036, -3699, -251, -3490, 11410, 2371, -190, 1207, 5737}, {8550, -2908, -842, -3195, 11529, 1881, -338, 1603, 4631}},  // DMC-TZ80
};

// The model texts in the row order of kMatrices: entry i here belongs to matrix row i. A new
// camera goes into both arrays at the same place.
const char* const kMatrixModels[] = {"DC-FZ82", "DC-GX800", "DMC-CM1", "DMC-FZ100", "DMC-FZ1000", "DMC-FZ150", "DMC-FZ18", "DMC-FZ200", "DMC-FZ2000", "DMC-FZ28", "DMC-FZ30", "DMC-FZ330", "DMC-FZ38", "DMC-FZ45", "DMC-FZ50", "DMC-FZ8", "DMC-G1", "DMC-G10", "DMC-G2", "DMC-G3", "DMC-G5", "DMC-G6", "DMC-G7", "DMC-G80", "DMC-GF1", "DMC-GF2", "DMC-GF3", "DMC-GF5", "DMC-GF6", "DMC-GF7", "DMC-GH1", "DMC-GH2", "DMC-GH3", "DMC-GH4", "DMC-GM1", "DMC-GM5", "DMC-GX1", "DMC-GX7", "DMC-GX8", "DMC-GX80", "DMC-L1", "DMC-L10", "DMC-LF1", "DMC-LX100", "DMC-LX15", "DMC-LX2", "DMC-LX3", "DMC-LX5", "DMC-LX7", "DMC-TZ100", "DMC-TZ60", "DMC-TZ70", "DMC-TZ80"};

// Crop margins that replace those of the tags (kKeep: as the tags gave it). DMC-LX3 also takes
// its right margin from the sensor width (applyCrop).
constexpr uint32_t K = Rw2FileStruct::kKeep;
// The columns are key, top, left, right, bottom, in sensor samples. A 0 is a real margin and
// replaces the one from the tags; K leaves it. The DMC-FZ18 row {0, 9, 31, 0} drops 9 columns on
// the left and 31 on the right, while the DMC-FZ1000 row {0, K, K, K} sets the top margin and
// leaves the other three. DMC-GM1 and DMC-TZ70 have matrices but no row here, so they keep the
// margins of their tags.
const Rw2FileStruct::CropRow kCrops[] = {
    {0x9DA95C9F, 0, 0, 128, 0}, {0x31A97B11, 0, 0, 208, 0}, {0xB530C037, 0, 0, 8, 0},   {0xB60B2342, 0, 0, 196, 0},
    {0x6CBFF4BE, 0, K, K, K},   {0xCB7CD707, 0, 0, 128, 0}, {0x6CBF871B, 0, 9, 31, 0},  {0xB44D9D1B, 0, 0, 126, 3},
    {0x7E0A5B50, 0, K, K, K},   {0x4792D4D8, 0, 0, 57, 0},  {0x50526DAB, 0, 0, 17, 0},  {0x9EA2A4EF, 0, 0, 128, 0},
    {0x5E89E599, 0, 0, 42, 2},  {0x6F790FE3, 0, 0, 56, 6},  {0x0608CA2D, 0, 3, 15, 3},  {0xCFA43EEE, 0, 4, 30, 0},
    {0xD2BA8EB9, 0, 0, 42, 0},  {0x46B46E87, 0, 0, 42, 0},  {0x4BB3DF03, 0, 0, 42, 0},  {0x3CB4EF95, 0, 0, 169, 0},
    {0xD5D74AA0, 0, 0, 192, 0}, {0x4CDE1B1A, 0, 0, 192, 0}, {0x3BD92B8C, 0, 0, 208, 0}, {0x9776D5CE, 0, 0, 208, 0},
    {0x51CDB120, 0, 0, 42, 0},  {0xC8C4E09A, 0, 0, 72, 0},  {0xBFC3D00C, 0, 0, 72, 0},  {0x56A07539, 0, 0, 128, 0},
    {0xCFA92483, 0, 0, 208, 0}, {0xB8AE1415, 0, 0, 208, 0}, {0xCF4E9CAE, 0, 0, 42, 0},  {0x5647CD14, 0, 0, 210, 0},
    {0x2140FD82, 0, 0, 182, 0}, {0xBF246821, 0, 0, 192, 0}, {0xB554ACF2, 0, 0, 208, 0}, {0x858C8EFF, 0, 0, 152, 0},
    {0x6CEF2BCA, 0, 0, 208, 0}, {0xFC50365B, 0, 0, 64, 0},  {0x089E076B, 0, 0, 208, 0}, {0x314E5772, 0, 0, 11, 0},
    {0x4AE18166, 0, 0, 28, 0},  {0x5D985EC1, 0, 0, 128, 0}, {0x56B2F368, 0, 0, 16, 0},  {0x7E37CFAC, 0, 0, 8, 0},
    {0x10D030A4, 0, 3, 39, 2},  {0x67D70032, 0, 0, K, 0},   {0x8EB4A507, 0, 0, K, 0},   {0x60BAC42B, 0, 0, 32, 0},
    {0xAC2BE7A0, 0, 0, 8, 0},   {0xD73506FA, 0, 0, 128, 0}, {0x49B62B74, 0, 0, 128, 0},
};
// The model texts in the row order of kCrops. This list is shorter than kMatrixModels, so one
// index does not name the same camera in both lists.
const char* const kCropModels[] = {
    "DC-FZ82",  "DC-GX800", "DMC-CM1",   "DMC-FZ100", "DMC-FZ1000", "DMC-FZ150", "DMC-FZ18", "DMC-FZ200",
    "DMC-FZ2000", "DMC-FZ28", "DMC-FZ30", "DMC-FZ330", "DMC-FZ38",  "DMC-FZ45",  "DMC-FZ50", "DMC-FZ8",
    "DMC-G1",   "DMC-G10",  "DMC-G2",    "DMC-G3",    "DMC-G5",     "DMC-G6",    "DMC-G7",   "DMC-G80",
    "DMC-GF1",  "DMC-GF2",  "DMC-GF3",   "DMC-GF5",   "DMC-GF6",    "DMC-GF7",   "DMC-GH1",  "DMC-GH2",
    "DMC-GH3",  "DMC-GH4",  "DMC-GM5",   "DMC-GX1",   "DMC-GX7",    "DMC-GX8",   "DMC-GX80", "DMC-L1",
    "DMC-L10",  "DMC-LF1",  "DMC-LX100", "DMC-LX15",  "DMC-LX2",    "DMC-LX3",   "DMC-LX5",  "DMC-LX7",
    "DMC-TZ100", "DMC-TZ60", "DMC-TZ80",
};
// Must equal the key of the DMC-LX3 row in kCrops, since applyCrop compares the matched row with
// it. That row leaves the right margin at K, so the tag's value stands unless the sensor width is
// one that applyCrop names.
constexpr uint32_t kLx3Key = 0x67D70032u;

// These two checks stop the build when a row is added to a table without its model text, or the
// other way round. They compare lengths and not order, so the order of the rows is left to whoever
// edits them.
static_assert(sizeof(kMatrices) / sizeof(kMatrices[0]) == sizeof(kMatrixModels) / sizeof(kMatrixModels[0]));
static_assert(sizeof(kCrops) / sizeof(kCrops[0]) == sizeof(kCropModels) / sizeof(kCropModels[0]));

// The strip cursor of the half-size reader needs two rows per output row.
using Row = std::vector<unsigned short>;

}  // namespace Rw2Local

// ---- tables -------------------------------------------------------------------------------------

const RawCameraMatrix* Rw2FileStruct::Matrices(size_t& count)
{
    // The count is worked out from the array itself, so a new row needs no change here. The
    // returned pointer refers to constant static storage: the caller does not free it and may keep
    // it. The three functions below work the same way.
    count = sizeof(Rw2Local::kMatrices) / sizeof(Rw2Local::kMatrices[0]);
    return Rw2Local::kMatrices;
}

const char* const* Rw2FileStruct::MatrixModels(size_t& count)
{
    count = sizeof(Rw2Local::kMatrixModels) / sizeof(Rw2Local::kMatrixModels[0]);
    return Rw2Local::kMatrixModels;
}

const Rw2FileStruct::CropRow* Rw2FileStruct::Crops(size_t& count)
{
    count = sizeof(Rw2Local::kCrops) / sizeof(Rw2Local::kCrops[0]);
    return Rw2Local::kCrops;
}

const char* const* Rw2FileStruct::CropModels(size_t& count)
{
    count = sizeof(Rw2Local::kCropModels) / sizeof(Rw2Local::kCropModels[0]);
    return Rw2Local::kCropModels;
}

// ---- structure and metadata ---------------------------------------------------------------------

Rw2FileStruct::Rw2FileStruct(QIODevice* device) : RawFileStruct(device, "Rw2FileStruct", true)
{
    // A starting size until the tags are read. Spelling matters in this class: imageWidth and
    // imageHeight are the cropped picture, while ImageWidth and ImageLength are the whole sensor
    // frame with its margins.
    imageWidth = 64;
    imageHeight = 64;
}

Rw2FileStruct::~Rw2FileStruct() = default;

// Panasonic's names are tried before the general TIFF names, so an id known to both gets the
// private name. The choice goes by the id alone; the directory the node came from is not looked
// at.
void Rw2FileStruct::SetDescription(PDataNode node)
{
    // A node without an Id attribute gives 0 here. No row of the table has that id, so such a node
    // goes on to the base class.
    const uint32_t id = node.GetAttribute("Id").toUInt();
    for (const Rw2Local::TagName& t : Rw2Local::kPanasonicTags) {
        if (t.id == id) {
            node.SetName(t.name);
            return;
        }
    }
    TagsFileStruct::SetDescription(node);
}

// Replaces the margins worked out from the tags with those of the camera's row, found by ModelCrc.
// It has to run after ReadMetaData has set ModelCrc, ImageWidth and the tag margins, and before
// SetImageArea uses the margins. A model without a row keeps what the tags gave.
void Rw2FileStruct::applyCrop()
{
    size_t n = 0;
    const CropRow* rows = Crops(n);
    for (size_t i = 0; i < n; ++i) {
        const CropRow& row = rows[i];
        if (row.key != ModelCrc) continue;
        // The test is against kKeep and not against 0, because 0 is a valid margin that must
        // overwrite the tag's value.
        if (row.top != kKeep) MarginTop = row.top;
        if (row.left != kKeep) MarginLeft = row.left;
        if (row.right != kKeep) MarginRight = row.right;
        if (row.bottom != kKeep) MarginBottom = row.bottom;
        // The DMC-LX3 records frames of different widths, and the right margin depends on which
        // one it is: a sensor width of 4060 gives 78, 3836 gives 42 and 3724 gives 57. With
        // another width the margin from the tags stays.
        if (row.key == Rw2Local::kLx3Key) {
            if (ImageWidth == 4060) MarginRight = 78;
            else if (ImageWidth == 3836) MarginRight = 42;
            else if (ImageWidth == 3724) MarginRight = 57;
        }
        return;
    }
}

// Builds the development state from the tag nodes in a fixed order: sensor size, margins from the
// borders, levels, strips, exposure data, colour pattern, then the camera's own crop and the final
// image area. It returns false when the base class can't read the directories or when the first
// one is empty; a missing single tag just leaves its field at the default.
bool Rw2FileStruct::ReadMetaData(PContainerNode root)
{
    using namespace Rw2Local;
    if (!TagsFileStruct::ReadMetaData(root)) return false;
    ColorPlanes = 3;
    Orientation = 1;
    MosaicType = 5;
    CFARepeatRows = CFARepeatCols = 2;

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.HoldsAnything()) return false;
    auto tag = [&](const char* name) { return ifd0.GetDataNode(name); };
    PDataNode t;
    if (present(t = tag("Orientation"))) Orientation = uint16_t(u32(t));
    if (present(t = tag("Make"))) Make = text(t);
    // The key comes from the trimmed model text and has to be in place before applyCrop and
    // SetMatrix look up the camera's rows.
    if (present(t = tag("Model"))) {
        Model = text(t);
        ModelCrc = ModelKey(Model);
    }
    if (present(t = tag("Artist"))) Artist = text(t);
    if (present(t = tag("Copyright"))) Copyright = text(t);

    // The sensor size is read before the borders, because the left and top margins are held to it
    // and the right and bottom margins are subtracted from it.
    if (present(t = tag("SensorWidth"))) ImageWidth = u32(t);
    if (present(t = tag("SensorHeight"))) ImageLength = u32(t);
    if (present(t = tag("SensorLeftBorder"))) MarginLeft = std::min(u32(t), ImageWidth);
    if (present(t = tag("SensorTopBorder"))) MarginTop = std::min(u32(t), ImageLength);
    // The right and bottom borders are held to what an integer tag can hold (a fractional or
    // floating one saturates to 64 bits), so the differences cannot overflow.
    auto border = [](const PDataNode& n) {
        return std::clamp<int64_t>(s64(n), std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max());
    };
    // The tag holds the far border counted from the left margin, so the right margin is what
    // remains of the sensor. With a sensor width of 4000, a left margin of 8 and a value of 3980,
    // it is 4000 - 8 - 3980 = 12. A value that reaches past the sensor would give a negative
    // number and is raised to 0. The bottom margin is worked out in the same way.
    if (present(t = tag("ImageWidth")))
        MarginRight = uint32_t(std::max<int64_t>(0, int64_t(ImageWidth) - MarginLeft - border(t)));
    if (present(t = tag("ImageHeight")))
        MarginBottom = uint32_t(std::max<int64_t>(0, int64_t(ImageLength) - MarginTop - border(t)));

    const PDataNode red = tag("BlackLevelRed"), green = tag("BlackLevelGreen"), blue = tag("BlackLevelBlue");
    // The levels are taken over as a set of three or not at all. Each is raised by 15, so a tag
    // value of 128 becomes 143. If one of the tags is missing, BlackLevel is left as it was, and
    // ReadScaledImage derives the levels from its histograms when it finds the list empty.
    if (present(red) && present(green) && present(blue)) {
        BlackLevel.clear();
        for (const PDataNode& level : {red, green, blue}) BlackLevel.push_back(uint16_t(15u + u32(level)));
    }

    // A white-balance level of 0, or a green level of 0 as divisor, leaves the factor at 1.
    const uint32_t r = present(t = tag("WBRedLevel")) ? u32(t) : 1u;
    // A missing tag counts as 1. The factors are relative to green: red 512 with green 256 gives
    // 2.0 for WhiteBalance[0]. The green factor itself is not touched here.
    const uint32_t g = present(t = tag("WBGreenLevel")) ? u32(t) : 1u;
    const uint32_t b = present(t = tag("WBBlueLevel")) ? u32(t) : 1u;
    if (g != 0) {
        // A zero level is skipped because these factors become divisors further down, where
        // AsShotNeutral takes their reciprocals.
        if (r != 0) WhiteBalance[0] = float(r) / float(g);
        if (b != 0) WhiteBalance[2] = float(b) / float(g);
    }

    if (present(t = tag("BitsPerSample"))) BitsPerSample = u32(t);
    if (present(t = tag("ISO"))) ISO = u32(t);
    // A file without the tag is treated as code 2, which patternWord maps to its default layout.
    const uint32_t filters = present(t = tag("Filters")) ? u32(t) : 2u;

    // Compression 34316 with CompressionParam 4 gives 34316 x 10 + 4 = 343164, the form SetCodec
    // tests for. Without a Compression tag the key stays at its default of 34316, which matches
    // none of the special cases there.
    if (present(t = tag("Compression"))) compressionKey = u32(t) * 10u;
    if (present(t = tag("CompressionParam"))) compressionKey += u32(t);

    // Without the tag the whole sensor frame counts as one strip.
    rowsPerStrip = present(t = tag("RowsPerStrip")) ? u32(t) : ImageLength;
    stripOffsets.clear();
    const PDataNode strips = tag("StripOffsets");
    const PDataNode rawData = tag("RawDataOffset");
    // A first strip offset of 0xFFFFFFFF, which reads as -1 in 32 signed bits, marks the standard
    // tag as unused, and the offset comes from RawDataOffset. The extra test of Count() is needed
    // because present() also accepts a node without values.
    const PDataNode& offsets = present(strips) && strips.Count() > 0 && int32_t(u32(strips)) != -1 ? strips : rawData;
    if (present(offsets))
        for (int i = 0; i < offsets.Count(); ++i) stripOffsets.push_back(u32(offsets, i));

    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (exif.HoldsAnything()) {
        if (present(t = exif.GetDataNode("ExposureTime"))) ExposureTime = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("FNumber"))) FNumber = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("FocalLength"))) FocalLength = float(t.GetValue(0).toDouble());
        // ApertureValue is read after MaxApertureValue and into the same field, so the aperture
        // actually used wins when both tags exist, and the maximum serves when it is the sole one.
        if (present(t = exif.GetDataNode("MaxApertureValue"))) ApertureValue = float(t.GetValue(0).toDouble());
        if (present(t = exif.GetDataNode("ApertureValue"))) ApertureValue = float(t.GetValue(0).toDouble());
    }

    const uint32_t word = patternWord(filters);
    CFAPattern = QByteArray(16, '\0');
    // Spreads the 32-bit word over 16 bytes, two bits for each position from the low end. The
    // default word 0x61616161 becomes 1, 0, 2, 1 four times over.
    for (int i = 0; i < 16; ++i) CFAPattern[i] = char((word >> (2 * i)) & 3u);

    // Depths outside 8..16 would give no usable white level (or shift past 32 bits).
    ClampBitsPerSample(12);
    // This comes after the tag margins, so that the table overrides them, and before the image
    // area is computed from the result.
    applyCrop();
    // The two temperatures belong to the two matrices of a kMatrices row, in the same order: 2850
    // K for the first, 6500 K for the second.
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorPlanes, 1.0);
    // The neutral colour is the reciprocal of the balance: a red factor of 2.0 means that a
    // neutral grey reads 0.5 in red. The bound of 4 keeps the index within the first four factors,
    // whatever ColorPlanes says.
    for (uint32_t i = 0; i < ColorPlanes && i < 4; ++i) AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    MovingMosaic();
    // Margins that leave no image inside the sensor, or a sensor larger than the file can hold
    // at four bits a sample, refuse the file instead of wrapping into a huge plane.
    SetImageArea(4.0);
    // The strip cursor is set to the start last, when the offsets and the rows per strip are
    // final.
    RewindStrips();
    return true;
}

// ---- raw data -----------------------------------------------------------------------------------

void Rw2FileStruct::SetCodec()
{
    // The keys 343164 and 343163 share one codec class and differ in its second argument. Every
    // other key, including the default 34316 of a file without a Compression tag, falls to the
    // unpacked reader and is not refused. That reader is given BitsPerSample, so ReadMetaData must
    // have run first.
    switch (compressionKey) {
    case 343164: SetCodec(std::make_shared<Codecs::PanasonicCodec>(this, 8200u)); break;
    case 343163: SetCodec(std::make_shared<Codecs::PanasonicCodec>(this, 0u)); break;
    case 343162: SetCodec(std::make_shared<Codecs::PackedRaw>(this)); break;
    default: SetCodec(std::make_shared<Codecs::PanasonicUnpacked>(this, BitsPerSample)); break;
    }
}

// The false is the same flag the half-size reader passes with each row: the codec keeps its state
// when a new strip begins.
void Rw2FileStruct::ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    ReadMosaicImage(plane, progress, false);
}

// Turns each pair of sensor rows into one output row, with one full RGB pixel for each 2 x 2 cell,
// so no colour has to be interpolated. It also fills the histograms, the black levels if the tags
// gave none, and AutoNeutral. The caller must have set the codec and rewound the strips.
uint32_t Rw2FileStruct::ReadScaledImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    // Keeps the pixel loop inside its row buffers: the highest column read is MarginLeft + 2 * w -
    // 1, which must lie below ImageWidth. The sum is made in 64 bits so that a huge margin cannot
    // wrap round and pass.
    if (uint64_t(MarginLeft) + imageWidth > ImageWidth) throw FileFormatError(FormatText("Damaged file!"));
    // The division drops an odd last column or row, which has no complete cell: a width of 4061
    // gives 2030 pixels.
    const uint32_t w = imageWidth / 2, h = imageHeight / 2;
    {
        // The new plane is built first and then swapped in, so the old content of the caller's
        // plane goes away together with the local object.
        DataStorage::PixelPlane fresh(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false), -2,
                                      Detail::SizeT<int>(int(w), int(h)), DataStorage::ProfilePtr());
        plane.swap(fresh);
    }
    const SensorColor layout(CFAPattern);
    // The counts below are added to what is there, so a second read without this reset would count
    // the picture twice.
    ResetHistograms();
    BufferedReads ahead(*this);
    ProgressHelper helper(progress);
    helper.setEstimate(int(h));
    // The buffers hold whole sensor rows, margins included, since a row is read at full length;
    // the margin is stepped over later by pointer.
    Rw2Local::Row a(ImageWidth), b(ImageWidth);
    std::vector<RGBstruct<unsigned short>> out(w);
    const DataStorage::PixelFormat format(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, false),
                                          -2);
    // The rows above the picture are read and thrown away instead of being jumped over, because
    // the compressed stream has to be followed from its start to reach the first visible row.
    for (uint32_t i = 0; i < MarginTop; ++i) ReadWholeRawRow(a.data(), false);
    uint32_t* histogram[3] = {RawHistograms[0].data(), RawHistograms[1].data(), RawHistograms[2].data()};
    uint32_t rows = 0;
    for (uint32_t Y = 0; Y < h; ++Y) {
        ReadWholeRawRow(a.data(), false);
        ReadWholeRawRow(b.data(), false);
        // The colour code is held to 2 because it indexes arrays of three channels. The positions
        // given to the layout count from the corner of the picture, not from that of the sensor.
        const unsigned c0 = std::min<unsigned>(layout(0, 2 * Y, 0), 2u);
        const bool greenFirst = c0 == 1;
        // ca is the non-green colour of the upper row and cb that of the lower row. With the
        // layout G R over B G, the cell starts with green, so ca is taken from column 1 of the
        // upper row (0, red) and cb from column 0 of the lower row (2, blue).
        const unsigned ca = std::min<unsigned>(greenFirst ? layout(1, 2 * Y, 0) : layout(0, 2 * Y, 0), 2u);
        const unsigned cb = std::min<unsigned>(greenFirst ? layout(0, 2 * Y + 1, 0) : layout(1, 2 * Y + 1, 0), 2u);
        const unsigned short* A = a.data() + MarginLeft;
        const unsigned short* B = b.data() + MarginLeft;
        for (uint32_t X = 0; X < w; ++X) {
            const uint32_t j = 2 * X;
            unsigned green, sa, sb;
            if (greenFirst) {
                // The greens of a cell lie on a diagonal, so which samples to average depends on
                // whether the cell starts with green. The sum is made in unsigned int, where two
                // 16-bit samples cannot overflow, and the half is dropped: 101 and 104 give 102.
                green = (unsigned(B[j + 1]) + A[j]) / 2;
                sa = A[j + 1];
                sb = B[j];
            } else {
                green = (unsigned(B[j]) + A[j + 1]) / 2;
                sa = A[j];
                sb = B[j + 1];
            }
            // The averaged green is counted once for each cell, as red and blue are, so the three
            // histograms hold equal numbers of entries.
            ++histogram[1][green];
            ++histogram[ca][sa];
            ++histogram[cb][sb];
            unsigned short px[3] = {0, 0, 0};
            px[1] = static_cast<unsigned short>(green);
            px[ca] = static_cast<unsigned short>(sa);
            px[cb] = static_cast<unsigned short>(sb);
            out[X].R = px[0];
            out[X].G = px[1];
            out[X].B = px[2];
        }
        // The rectangle excludes its right and bottom edges, so Y to Y + 1 is a single output row.
        DataStorage::setData(plane, Detail::RectT<int>(0, int(Y), int(w), int(Y) + 1), out.data(),
                             unsigned(out.size() * sizeof(RGBstruct<unsigned short>)), format);
        ++rows;
        helper.NextStep();
    }
    if (BlackLevel.empty()) {
        // The number of 2 x 2 cells, which is how many entries a histogram received: a picture of
        // 4000 x 3000 gives 3,000,000.
        const uint32_t n = imageWidth * imageHeight / 4;
        for (int c = 0; c < 3; ++c) BlackLevel.push_back(uint16_t(GetMinimum(RawHistograms[size_t(c)], n)));
    }
    // This needs both the finished histograms and a filled BlackLevel, so it stays below the block
    // that derives missing levels.
    AutoNeutral = GetAutoWhiteBalance(RawHistograms, BlackLevel);
    // For a picture less than two rows high this is 0, which LoadThumbnail takes as a failure.
    return rows;
}

// The rows are chosen by the camera key, so ReadMetaData must have run before this.
void Rw2FileStruct::SetMatrix()
{
    size_t n = 0;
    const RawCameraMatrix* rows = Matrices(n);
    SetMatrixFromTable(rows, n);
}

// ---- previews -----------------------------------------------------------------------------------

QList<Detail::SizeT<int>> Rw2FileStruct::GetSizesOfImages(PContainerNode root)
{
    // Reports one size: that of the embedded JPEG, or else the size LoadThumbnail produces from
    // the raw data. The fallback halves width and height with the same rounding as
    // ReadScaledImage, so both must change together.
    QList<Detail::SizeT<int>> sizes;
    const PDataNode preview = root.FindContainer("/TMP/IFD0").GetDataNode("JpgFromRaw");
    if (Rw2Local::present(preview) && preview.GetAttribute("Offset").isValid()) {
        auto jpeg = OpenJpeg(preview.GetAttribute("Offset").toULongLong(), false);
        sizes.push_back(Detail::SizeT<int>(int(jpeg->Width()), int(jpeg->Height())));
    }
    if (sizes.isEmpty()) sizes.push_back(Detail::SizeT<int>(int(imageWidth / 2), int(imageHeight / 2)));
    return sizes;
}

bool Rw2FileStruct::LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                                  DataStorage::ProgressData* progress)
{
    // With a preview the raw data are not touched, and the requested size goes to the JPEG reader.
    // Without one, the result has half the size of the picture, whatever size was asked for.
    const PDataNode preview = root.FindContainer("/TMP/IFD0").GetDataNode("JpgFromRaw");
    if (Rw2Local::present(preview) && preview.GetAttribute("Offset").isValid()) {
        auto jpeg = OpenJpeg(preview.GetAttribute("Offset").toULongLong(), true);
        ReadJpegThumbnail(*jpeg, plane, size, progress);
        return true;
    }
    // No preview: a quick development of the raw data at half size.
    RewindStrips();
    // The codec is created anew after the rewind, so that decoding begins at the first row with
    // fresh state even if rows were read before.
    SetCodec();
    // The steps below work on a local plane that is swapped into the caller's at the end. An error
    // on the way leaves the caller's plane as it was.
    DataStorage::PixelPlane work;
    if (ReadScaledImage(work, progress) == 0) return false;
    // The table is built after the read, because ReadScaledImage may just have filled in the black
    // levels.
    BuildLinearizationTable();
    Linearize(work, progress);
    // The order of these steps matters: the balance factors are per camera channel, so they are
    // applied before Transform leaves the camera's colour space, and the tone curve comes after
    // the conversion.
    SetMatrix();
    PreTransform();
    SetWhiteBalance(work, WhiteBalance, progress);
    Rotate(work, Orientation);
    Transform(work, CameraToPCS);
    SetToneCurve(work, ToneCurve, progress);
    plane.swap(work);
    return true;
}

}  // namespace Nemro::Document::FileFormat
