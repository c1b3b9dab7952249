#pragma once

// The program's own XML settings format, registered with QSettings, and a settings store over
// one file in it.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Nemro>
//       <group name="A">
//           <item x="12"/>
//       </group>
//       <item C="@Size(3 4)"/>
//   </Nemro>
//
// Groups are `group` elements, each value an `item` whose one attribute's name is the value's
// name and whose attribute value is the value's text form. `array`/`aitem` elements are read
// but never written. Names that are not plain XML attribute names (a blank, a leading digit,
// "xml..." or anything beyond ASCII) are written with "_xHHHH_" escapes of their UTF-16 code
// units; plain names are written and read unchanged. Texts that would read back as something
// else (" ", "007", "1.2.3", "t") and texts holding characters XML cannot carry are written in
// the serialised "@Variant(...)" form.

#include "datastorage/foundation/Settings.h"
#include "platform/SerialisedValues.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QSettings>
#include <QString>
#include <QVariant>

class QDataStream;
class QIODevice;

namespace Nemro {

// A pair of four-character codes (enumeration type, value), written as "@Enum(type value)".
struct AdobeEnumerated {
    quint32 type = 0;
    quint32 value = 0;
    bool operator==(const AdobeEnumerated& o) const { return type == o.type && value == o.value; }
};

// A four-character unit code with a number, written as "@UntF(unit number)".
struct AdobeUntF {
    quint32 unit = 0;
    double value = 0.0;
    bool operator==(const AdobeUntF& o) const { return unit == o.unit && value == o.value; }
};

QDataStream& operator<<(QDataStream& stream, const AdobeEnumerated& value);
QDataStream& operator>>(QDataStream& stream, AdobeEnumerated& value);
QDataStream& operator<<(QDataStream& stream, const AdobeUntF& value);
QDataStream& operator>>(QDataStream& stream, AdobeUntF& value);

// Element names of the format, by element kind 0..3.
extern const char* const strXmlElementType[4];

// One open element while reading: kind 0 group, 1 item, 2 array, 3 aitem, 4 any other
// element; name is the `name` attribute of a group or an array, else the element name.
struct sXmlElement {
    int kind = 4;
    QString name;
};

// The outcome of the last read on this thread: empty after success, else
// "Error[code]: text (L: line, C: column)".
extern thread_local QString _XML_LastTextError_;

// Kinds of a value text: 0 empty, 1 true, 2 false, 3 integer, 4 double, 5 text, 6 rectangle,
// 7 size, 8 point, 9 enumerated pair, 10 unit pair, 11 serialised value, 12 escaped text.
int typeOfString(const QString& text);

// The four bytes of a code, bits 31..24 first.
QByteArray keyToStr(unsigned int code);

// A settings store over one file in the XML format. Owns its QSettings object.
class SettingsXML : public TSettings<QSettings> {
public:
    explicit SettingsXML(const QString& fileName);
    ~SettingsXML() override;

    // The format id given by QSettings::registerFormat (registered on first use).
    static QSettings::Format format();

    static bool ReadXmlFile(QIODevice& device, QSettings::SettingsMap& map);
    static bool WriteXmlFile(QIODevice& device, const QSettings::SettingsMap& map);
    // Whether the writer writes the store as a file that the reader reads back: no value name
    // escapes to more than MaxNameCharacters, no key has more groups than the reader opens
    // (MaxDepth), and the keys together hold at most MaxKeyCharacters. The writer refuses any
    // other store.
    static bool WritesBack(const QSettings::SettingsMap& map);

    static QString VariantToString(const QVariant& value);
    static QVariant StringToVariant(const QString& text);

    // Limits of the reader: open elements, and characters of all keys together. The toolkit's
    // stream reader refuses element and attribute names longer than MaxNameCharacters. The
    // writer writes no store that these limits would refuse (WritesBack).
    static constexpr int MaxDepth = 256;
    static constexpr qint64 MaxKeyCharacters = qint64(32) << 20;
    static constexpr int MaxNameCharacters = 4096;
    // A serialised value ("@Variant(...)") holds values at most this many levels below itself
    // (a list in a map in a list...); a deeper one reads as the empty value. The program keeps
    // no value nested nearly as deep.
    static constexpr int MaxVariantNesting = Platform::kMaxVariantNesting;
};

} // namespace Nemro

Q_DECLARE_METATYPE(Nemro::AdobeEnumerated)
Q_DECLARE_METATYPE(Nemro::AdobeUntF)
