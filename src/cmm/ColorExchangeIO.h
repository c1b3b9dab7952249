// Colour values leaving their holder: stored in the application settings under a key of the
// caller's choosing, and carried by a drag between colour widgets of this process.
#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/foundation/Settings.h"

namespace Nemro::CMM {

// Named as written here: the payload's meta-object casts to "ColorExchange" (qt_metacast).
using DataStorage::ColorExchange;

// The MIME type of a colour drag. The payload carries no bytes: the colour travels as the
// payload object itself, so drags only work inside this process.
inline constexpr const char* kColorDragMimeType = "application/nemro-color-drag&drop";

// Writes `colour` as the group `key` below the current group, replacing what the group held:
// "colorSpace", the component keys of the space ("L"; "R", "G", "B"; "C", "M", "Y", "K";
// "L", "a", "b"; "Extra" and "L" for a non-colour value) and "T" for an alpha other than 1.
// A colour in a profile other than its space's default is stored as Lab instead.
void SaveColorExchange(Nemro::ISettings& settings, const char* key, const ColorExchange& colour);
// The colour stored in the group `key`, or `defaultColour` when the group holds no readable
// colour (a colour space outside 0..4, or a non-colour value of a channel outside 13..16).
ColorExchange LoadColorExchange(const Nemro::ISettings& settings, const char* key, const ColorExchange& defaultColour);

}  // namespace Nemro::CMM

namespace Nemro::DataStorage {

// The payload of a colour drag: the drag source creates it on the heap and hands it to the
// toolkit's drag, which owns it. Declared beside the colour value it carries, so that its
// meta-object bears the colour value's namespace.
class DragAndDropColorExchange : public QMimeData, public ColorExchange {
    Q_OBJECT

public:
    explicit DragAndDropColorExchange(const ColorExchange& colour);
    ~DragAndDropColorExchange() override;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
};

}  // namespace Nemro::DataStorage

namespace Nemro::CMM {

using DataStorage::DragAndDropColorExchange;

// The colour of a colour-drag payload; null for any other MIME data and for null.
const ColorExchange* cast_to_ColorExchange(const QMimeData* mimeData);

}  // namespace Nemro::CMM
