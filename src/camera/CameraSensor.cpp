#include "camera/CameraSensor.h"

#include <algorithm>

#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat {

SensorColorPatternBase::SensorColorPatternBase(const QByteArray& pattern, int minimum)
    : m_bytes(static_cast<size_t>(std::max<qsizetype>(pattern.size(), minimum)), 0)
{
    // A short pattern reads as plane 0 past its end instead of reading past the copy.
    std::copy(pattern.constData(), pattern.constData() + pattern.size(), m_bytes.begin());
}

const uint32_t SensorColor4::p[4] = {0, 2, 1, 3};

CameraSensor::CameraSensor()
    : Orientation(1), BitsPerSample(0), WhiteBalance{1.0f, 1.0f, 1.0f, 1.0f}, ColorTempAsShot(0), TintAsShot(0),
      ColorTempAuto(0), TintAuto(0), ExposureTime(0), ISO(0), FocalLength(0), ApertureValue(0), FNumber(0),
      ShutterCount(0), ImageWidth(64), ImageLength(64), MarginTop(0), MarginLeft(0), MarginRight(0), MarginBottom(0),
      ModelCrc(0), FourColor(false), ColorPlanes(0), Mosaic6x6(false), MosaicEXR(false), Temperature1(5000.0),
      Temperature2(5000.0), BaselineExposure(0.0), ToneGamma(2.22), Shadows(5.0), ShadowScale(1.0),
      ExposureGain(1.0), DefaultScaleH(1.0f), DefaultScaleV(1.0f), WhiteLevel(0), ColorimetricReference(0),
      CFARepeatRows(0), CFARepeatCols(0), CFALayout(1), MosaicType(0), AsShotWhiteXY(0.3324, 0.3474)
{
}

CameraSensor::~CameraSensor() = default;

int CameraSensor::CfaRgb(int code)
{
    static const int table[4] = {0, 1, 2, 1};
    return table[code & 3];
}

void CameraSensor::CheckRgbPattern(const QByteArray& pattern, int entries)
{
    // The demosaics read a byte past the pattern's end as 0 and one above 2 as blue.
    unsigned seen = 0;
    for (int i = 0; i < entries; ++i) {
        const unsigned v = i < pattern.size() ? static_cast<unsigned char>(pattern[i]) : 0u;
        seen |= 1u << std::min(v, 2u);
    }
    if (seen != 7u) throw FileFormatError(FormatText("The colour filter pattern of the raw data is not supported"));
}

int CameraSensor::CfaGcmy(int code)
{
    static const int table[8] = {0, 0, 0, 1, 2, 3, 0, 0};
    return table[code & 7];
}

void CameraSensor::MovingMosaic()
{
    const QByteArray old = CFAPattern;
    const int needed = Mosaic6x6 ? 36 : 16;
    // A pattern shorter than its layout reads as plane 0 where it has no bytes.
    auto oldAt = [&](uint32_t i) -> char { return i < static_cast<uint32_t>(old.size()) ? old[int(i)] : char(0); };
    QByteArray fresh(std::max<int>(old.size(), needed), '\0');
    if (Mosaic6x6) {
        for (uint32_t r = 0; r < 6; ++r)
            for (uint32_t c = 0; c < 6; ++c)
                fresh[int(r * 6 + c)] = oldAt(((MarginTop + r) % 6u) * 6u + (MarginLeft + c) % 6u);
    } else if (CFALayout == 2) {
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                fresh[int(r * 4 + c)] = oldAt(((MarginTop + r) & 3u) * 4u + ((MarginLeft + c) & 3u));
    } else {
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 2; ++c)
                fresh[int(r * 2 + c)] = oldAt(((MarginTop + r) & 7u) * 2u + ((MarginLeft + c) & 1u));
    }
    CFAPattern = fresh;
}

}  // namespace Nemro::Document::FileFormat
