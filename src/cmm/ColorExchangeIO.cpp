/*
 * Writes colours into settings groups, reads them back, and lets a drag payload stand for the
 * colour it carries. Saving and loading take component names and order from one key table, so a
 * change there alters both together and makes older stored groups read differently. A colour in a
 * foreign profile is converted to Lab on saving, so a colour read from a group needs no profile
 * reference. Both functions leave the settings in the group they found them in, on early returns
 * too.
 */
#include "cmm/ColorExchangeIO.h"

#include <QVariant>

#include "cmm/ManagerCMM_Profile.h"

namespace Nemro::CMM {

using namespace Nemro::DataStorage;

namespace {

// Keys of the colour components of spaces 1 to 4, in component order (Lab's "L" included).
struct sKeys {
    // Sized for CMYK, the longest list; shorter spaces leave the rest null, so loops must stop at
    // `count`.
    const char* names[4];
    int count;
    int first;  // component of the first key
};

// Anything but gray, RGB and CMYK gets the Lab keys, so callers check the range of the space
// first.
const sKeys& KeysOf(ColorSpace cs)
{
    static const sKeys gray = {{"L"}, 1, 0};
    static const sKeys rgb = {{"R", "G", "B"}, 3, 0};
    static const sKeys cmyk = {{"C", "M", "Y", "K"}, 4, 0};
    static const sKeys lab = {{"L", "a", "b"}, 3, 0};
    switch (cs) {
    case ColorSpaceGray: return gray;
    case ColorSpaceRGB: return rgb;
    case ColorSpaceCMYK: return cmyk;
    default: return lab;
    }
}

// Compares by pointer, not by content: an equal profile loaded a second time counts as foreign. A
// colour without a profile counts as default, and without a registry a colour that has one is
// treated as foreign and goes through Lab.
bool IsDefaultProfile(const ColorExchange& colour)
{
    if (!colour.profile) return true;
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry) return false;
    const QString name = registry->ProfileName(colour.colorSpace);
    return !name.isEmpty() && registry->Get(name).get() == colour.profile.get();
}

// A missing key without a fallback reads as 0, since an invalid QVariant converts to 0.0.
double ReadNumber(const Nemro::ISettings& settings, const char* key, const QVariant& fallback = QVariant())
{
    return settings.value(QString::fromLatin1(key), fallback).toDouble();
}

}  // namespace

void SaveColorExchange(Nemro::ISettings& settings, const char* key, const ColorExchange& colour)
{
    settings.beginGroup(QString::fromLatin1(key));
    // Clearing comes first because an alpha of 1 is not written: a "T" of 0.5 left from an earlier
    // colour would otherwise be read back with the new one.
    settings.remove(QString());

    ColorExchange stored = colour;
    if (colour.colorSpace != ColorSpaceNone && !IsDefaultProfile(colour)) {
        // The target format includes alpha and has no profile, so the conversion keeps
        // transparency and ends in the default Lab.
        stored = ColorExchange(PixelFormat(ChannelSet::standardChannels(ColorSpaceLab, true), TypeFloat), ProfilePtr(),
                               nullptr);
        colour.ConvertTo(stored);
    }

    const ColorSpace cs = stored.colorSpace;
    settings.setValue(QStringLiteral("colorSpace"), int(cs));
    if (cs >= ColorSpaceGray && cs <= ColorSpaceLab) {
        const sKeys& keys = KeysOf(cs);
        for (int i = 0; i < keys.count; ++i)
            settings.setValue(QString::fromLatin1(keys.names[i]), double(stored.components[keys.first + i]));
        // Alpha follows the colour components, so the count is its index: 1 for gray, 3 for RGB
        // and Lab, 4 for CMYK.
        const float alpha = stored.components[keys.count];
        if (!(alpha == 1.0f)) settings.setValue(QStringLiteral("T"), double(alpha));
    } else {
        settings.setValue(QStringLiteral("Extra"), int(stored.extra));
        settings.setValue(QStringLiteral("L"), double(stored.components[0]));
    }
    settings.endGroup();
}

ColorExchange LoadColorExchange(const Nemro::ISettings& settings, const char* key, const ColorExchange& defaultColour)
{
    settings.beginGroup(QString::fromLatin1(key));
    // An absent group reads as space 0, then as "Extra" 0, which is no valid channel, and so ends
    // in `defaultColour`.
    const int cs = settings.value(QStringLiteral("colorSpace"), 0).toInt();
    if (cs < ColorSpaceNone || cs > ColorSpaceLab) {
        settings.endGroup();
        return defaultColour;
    }
    if (cs == ColorSpaceNone) {
        const int extra = settings.value(QStringLiteral("Extra"), 0).toInt();
        if (extra < Alpha || extra > Extra) {
            settings.endGroup();
            return defaultColour;
        }
        const float value = float(ReadNumber(settings, "L"));
        settings.endGroup();
        PixelFormat format;
        format.addChannel(Channel(extra), TypeFloat);
        return ColorExchange(format, ProfilePtr(), &value);
    }
    const sKeys& keys = KeysOf(ColorSpace(cs));
    // Room for the four CMYK components and alpha.
    float components[5] = {};
    for (int i = 0; i < keys.count; ++i) components[keys.first + i] = float(ReadNumber(settings, keys.names[i]));
    // The fallback of 1 matches SaveColorExchange, which leaves out an opaque alpha.
    components[keys.count] = float(ReadNumber(settings, "T", 1.0));
    settings.endGroup();
    return ColorExchange(PixelFormat(ChannelSet::standardChannels(ColorSpace(cs), true), TypeFloat), ProfilePtr(),
                         components);
}

const ColorExchange* cast_to_ColorExchange(const QMimeData* mimeData)
{
    // qobject_cast gives null for null. The static_cast then moves the pointer to the
    // ColorExchange base, which does not lie at the start of the payload; a reinterpret_cast would
    // point at the wrong bytes.
    const auto* payload = qobject_cast<const DragAndDropColorExchange*>(mimeData);
    return payload ? static_cast<const ColorExchange*>(payload) : nullptr;
}

}  // namespace Nemro::CMM

namespace Nemro::DataStorage {

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& colour) : QMimeData(), ColorExchange(colour) {}

DragAndDropColorExchange::~DragAndDropColorExchange() = default;

QStringList DragAndDropColorExchange::formats() const
{
    QStringList list = QMimeData::formats();
    list.append(QString::fromLatin1(CMM::kColorDragMimeType));
    return list;
}

// Kept in step with formats(), so a drop target may ask either way.
bool DragAndDropColorExchange::hasFormat(const QString& mimeType) const
{
    if (mimeType == QLatin1String(CMM::kColorDragMimeType)) return true;
    return QMimeData::hasFormat(mimeType);
}

}  // namespace Nemro::DataStorage
