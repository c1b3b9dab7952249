/*
 * Turns a settings map into XML text and back, and hands both directions to QSettings as a custom
 * format. On reading, nested elements become slash-joined keys, and each attribute text is
 * classified by typeOfString and converted by StringToVariant. On writing, VariantToString and
 * encodeName go the other way, with a base64 stream form for values that the plain tags cannot
 * carry. A failed read records the file's path in a shared set guarded by a mutex, and the writer
 * refuses that path until a later read succeeds or the file is gone. The format and the two custom
 * value types are registered once, before a store opens its file.
 */
#include "settings/SettingsXML.h"

#include "platform/SerialisedValues.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileDevice>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace Nemro {

// The index is the element kind: ReadXmlFile compares names in this order and switches on the
// index, so reordering the entries changes what each element means.
const char* const strXmlElementType[4] = {"group", "item", "array", "aitem"};

// One copy per thread, set at the end of ReadXmlFile, so it must be looked at on the thread that
// did the read.
thread_local QString _XML_LastTextError_;

namespace {

// Qt 4.0 data stream version: the serialised form of "@Variant(...)".
constexpr int VariantStreamVersion = 7;

// Registers the type on the first call and returns the same id afterwards. The id is handed out at
// run time, so VariantToString compares it with an if and cannot use it as a case label.
int enumeratedTypeId()
{
    static const int id = [] {
        // Without stream operators QVariant could neither write nor load this type inside
        // "@Variant(...)".
        qRegisterMetaTypeStreamOperators<AdobeEnumerated>("AdobeEnumerated");
        return qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated");
    }();
    return id;
}

int untFTypeId()
{
    static const int id = [] {
        qRegisterMetaTypeStreamOperators<AdobeUntF>("AdobeUntF");
        return qRegisterMetaType<AdobeUntF>("AdobeUntF");
    }();
    return id;
}

// Whether a code survives the "@Enum(...)"/"@UntF(...)" text: its bytes up to the first zero
// byte are printable, not a blank or ")", and only zero bytes follow.
bool codeHasTextForm(quint32 code)
{
    // Bytes are taken from the highest down. 0x61626300 passes as "abc", while 0x61006200 fails
    // because a byte follows the zero, and codeText would cut it off. Code 0 passes as an empty
    // token, which tagTokens keeps and codeOf turns back into 0.
    bool ended = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uchar b = uchar((code >> shift) & 0xFF);
        if (b == 0) {
            ended = true;
            continue;
        }
        if (ended || b <= 0x20 || b == ')' || (b >= 0x7F && b <= 0x9F))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Names. A value name must be an XML attribute name and a group name an attribute value; what
// cannot be written plainly is written as "_xHHHH_" (one UTF-16 code unit in hex). A "_" that
// would start such an escape is itself escaped, and the empty name is "_x_".

bool isHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool escapeAt(const QString& s, int i)
{
    // An escape is seven characters long, for example "_x0020_", so index i + 6 must exist before
    // it is read.
    return i + 6 < s.size() && s[i] == QLatin1Char('_') && s[i + 1] == QLatin1Char('x') && isHex(s[i + 2]) &&
           isHex(s[i + 3]) && isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == QLatin1Char('_');
}

void appendEscape(QString& out, ushort unit)
{
    // Padding to four digits matters because escapeAt accepts exactly four: a blank becomes
    // "_x0020_".
    out += QLatin1String("_x") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QLatin1Char('_');
}

bool plainNameChar(ushort u, bool first)
{
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
        return true;
    // Digits, "-" and "." may not begin an XML name, so a value named "10" is written as
    // "_x0031_0".
    return !first && ((u >= '0' && u <= '9') || u == '-' || u == '.');
}

bool plainValueChar(QChar c)
{
    const ushort u = c.unicode();
    // Surrogates count as not plain even when paired, so a character beyond the 16-bit range
    // becomes two escapes in a row, which decodeName joins again.
    return u >= 0x20 && u != 0xFFFE && u != 0xFFFF && !c.isSurrogate();
}

QString encodeName(const QString& name, bool attributeName)
{
    if (name.isEmpty())
        return QStringLiteral("_x_");
    // This name would otherwise be taken for the empty one. Decoding "_x005F_x_" gives "_" for the
    // first seven characters and then copies "x_".
    if (name == QLatin1String("_x_"))
        return QStringLiteral("_x005F_x_");
    QString out;
    out.reserve(name.size());
    // XML reserves names that begin with "xml" in any letter case. Escaping the first letter is
    // enough: "xmlns" becomes "_x0078_mlns".
    const bool reservedStart = attributeName && name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        bool plain = attributeName ? plainNameChar(c.unicode(), i == 0) : plainValueChar(c);
        if (i == 0 && reservedStart)
            plain = false;
        if (escapeAt(name, i))
            plain = false;
        if (plain)
            out += c;
        else
            appendEscape(out, c.unicode());
    }
    return out;
}

QString decodeName(const QString& text)
{
    if (text == QLatin1String("_x_"))
        return QString();
    // A shortcut for the usual plain name, since an escape cannot occur without "_x".
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        if (escapeAt(text, i)) {
            out += QChar(ushort(text.mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Looser than plainValueChar: tabs, line breaks and complete surrogate pairs pass here, because a
// value text is written as it is and not escaped character by character.
bool xmlSafeText(const QString& s)
{
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half of the pair, which would otherwise be rejected as a lone
            // surrogate on the next turn.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The serialised form. Before a payload reaches the toolkit's data stream its structure is
// walked (Platform::SerialisedValueReadable), so that no count read from the file makes the
// stream reserve memory the payload cannot fill and no value nests deeper than
// SettingsXML::MaxVariantNesting; kinds whose stream form holds counts that are not checked there
// are refused.

QString serialisedForm(const QVariant& value)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Must match the version set in deserialise; the byte layout of a QVariant depends on it,
        // so a change would make files already written unreadable.
        stream.setVersion(VariantStreamVersion);
        stream << value;
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
}

QVariant deserialise(const QString& text)
{
    // "@Variant(" is nine characters. The closing bracket stays in the text, since fromBase64
    // skips characters outside its alphabet.
    const QByteArray bytes = QByteArray::fromBase64(text.mid(9).toLatin1());
    if (!Platform::SerialisedValueReadable(bytes))
        return QVariant();
    QDataStream stream(bytes);
    stream.setVersion(VariantStreamVersion);
    QVariant value;
    stream >> value;
    // A payload that ends early or names an unknown type leaves the stream in an error state; the
    // half-read value is dropped for the invalid one.
    if (stream.status() != QDataStream::Ok)
        return QVariant();
    return value;
}

QString numberText(double value)
{
    // The "f" format never gives an exponent, whose letter would make typeOfString see a text. The
    // added ".0" keeps 3.0 from coming back as the integer 3. The caller must rule out infinities
    // and NaN first.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString codeText(quint32 code)
{
    const QByteArray bytes = keyToStr(code);
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

quint32 codeOf(const QString& token)
{
    // Inverse of codeText: missing bytes become zero, so "abc" gives 0x61626300, and characters
    // after the fourth are ignored.
    const QByteArray bytes = token.toLatin1();
    quint32 code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? quint32(uchar(bytes[i])) : 0u);
    return code;
}

QString textForm(const QString& text)
{
    if (!xmlSafeText(text))
        return serialisedForm(text);
    // Doubling the sign keeps a text such as "@Size(3 4)" from being read as a tag;
    // StringToVariant removes the extra one.
    if (text.startsWith(QLatin1Char('@')))
        return QLatin1Char('@') + text;
    // A text that the reader would take for something else ("007", " ", "1.2.3", "t") keeps
    // its exact form only serialised.
    const QVariant back = SettingsXML::StringToVariant(text);
    // Only the string form has to survive. The text "12" is written plainly and reads back as the
    // integer 12, whose string is again "12", while "1.50" would come back as "1.5" and is
    // therefore serialised.
    if (!text.isEmpty() && (!back.isValid() || back.toString() != text))
        return serialisedForm(text);
    return text;
}

QVariant integerValue(const QString& text)
{
    // Tries the narrowest type first, so 3000000000 becomes a 64-bit integer. Texts that
    // typeOfString counts as integers but that do not parse, such as "1-2", end as 0.
    bool ok = false;
    const int i = text.toInt(&ok, 10);
    if (ok)
        return i;
    // Wider integers keep their value rather than reading as 0.
    const qlonglong l = text.toLongLong(&ok, 10);
    if (ok)
        return l;
    const qulonglong u = text.toULongLong(&ok, 10);
    if (ok)
        return u;
    return 0;
}

QStringList tagTokens(const QString& text, int from)
{
    // The caller passes the index just after the opening bracket. Each blank or ")" ends a token,
    // even an empty one, so "@Size(3  4)" gives three tokens and fails the caller's count check.
    QStringList tokens;
    QString current;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            tokens << current;
            current.clear();
        } else if (c == QLatin1Char(')')) {
            tokens << current;
            current.clear();
        } else {
            current += c;
        }
    }
    return tokens;
}

bool fitsInt(qint64 v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// A token that is not a number, or lies outside an int's range, counts as 0 and does not make the
// whole tag fail.
int intToken(const QString& token)
{
    bool ok = false;
    const int v = token.toInt(&ok, 10);
    return ok ? v : 0;
}

// ---------------------------------------------------------------------------------------------
// Files whose last read failed. Writing the store back would replace what could not be read
// by the part that could, so such files are not written until they read cleanly again (or are
// gone).

QMutex& damagedMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& damagedFiles()
{
    // Reach this set only with damagedMutex held, as markDamaged and isDamaged do, because
    // QSettings may read and write files from several threads.
    static QSet<QString> files;
    return files;
}

QString deviceFileName(QIODevice& device)
{
    // QFileDevice also covers QSaveFile, which a cast to QFile would miss. The absolute path makes
    // a read and a later write of the same file agree on one key; a device without a file name
    // gives an empty string, and no damage is tracked for it.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && !file->fileName().isEmpty())
        return QFileInfo(file->fileName()).absoluteFilePath();
    return QString();
}

void markDamaged(const QString& fileName, bool damaged)
{
    if (fileName.isEmpty())
        return;
    QMutexLocker lock(&damagedMutex());
    if (damaged)
        damagedFiles().insert(fileName);
    else
        damagedFiles().remove(fileName);
}

bool isDamaged(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    QMutexLocker lock(&damagedMutex());
    if (!damagedFiles().contains(fileName))
        return false;
    // With the file gone there is nothing left to protect, so the mark is removed and writing is
    // allowed again.
    if (!QFileInfo::exists(fileName)) {
        damagedFiles().remove(fileName);
        return false;
    }
    return true;
}

QSettings::Format registeredFormat()
{
    static QSettings::Format format = QSettings::InvalidFormat;
    static std::once_flag once;
    // Each call of registerFormat takes another of QSettings' limited custom format slots, hence
    // the single call. The value types come first, so that a serialised pair can already be
    // resolved when the first file is read.
    std::call_once(once, [] {
        enumeratedTypeId();
        untFTypeId();
        format = QSettings::registerFormat(QStringLiteral("xml"), &SettingsXML::ReadXmlFile,
                                           &SettingsXML::WriteXmlFile, Qt::CaseSensitive);
    });
    return format;
}

} // namespace

QDataStream& operator<<(QDataStream& stream, const AdobeEnumerated& value)
{
    // The order of the fields is part of the file format and must stay the same in the matching
    // reader below.
    return stream << value.type << value.value;
}

QDataStream& operator>>(QDataStream& stream, AdobeEnumerated& value)
{
    return stream >> value.type >> value.value;
}

QDataStream& operator<<(QDataStream& stream, const AdobeUntF& value)
{
    return stream << value.unit << value.value;
}

QDataStream& operator>>(QDataStream& stream, AdobeUntF& value)
{
    return stream >> value.unit >> value.value;
}

QByteArray keyToStr(unsigned int code)
{
    // Shifts make the result independent of the machine's byte order: 0x41424344 gives "ABCD".
    // Zero bytes are kept, so the length is four for every code.
    QByteArray bytes(4, '\0');
    bytes[0] = char((code >> 24) & 0xFF);
    bytes[1] = char((code >> 16) & 0xFF);
    bytes[2] = char((code >> 8) & 0xFF);
    bytes[3] = char(code & 0xFF);
    return bytes;
}

// Classifies in one pass, which counts letters, digits, dots and minus signs while ruling out word
// patterns; the tests after the loop then decide in order. It looks only at the shape: a text of
// the right kind may still fail to parse, and StringToVariant handles that.
int typeOfString(const QString& t)
{
    if (t == QLatin1String("@Invalid()"))
        return 0;
    // Has to come before the scan, or "@@Rect(1 2 3 4)" would have to compete with the tag
    // patterns.
    if (t.startsWith(QLatin1String("@@")))
        return 12;
    if (t.isEmpty())
        return 0;

    // Runs parallel to kinds. Entries 0 to 5 need a closing bracket and entries 6 and 7 do not,
    // and the loops below rely on these positions.
    static const char* const words[] = {"@Rect(", "@Size(", "@Point(", "@Enum(", "@UntF(", "@Variant(", "true", "false"};
    static const int kinds[] = {6, 7, 8, 9, 10, 11, 1, 2};
    // A word is a candidate pattern: its characters, and for "true"/"false" one more position
    // that must not hold a letter.
    bool candidate[8] = {};
    int letters = 0, minus = 0, dots = 0, digits = 0;
    for (int p = 0; p < t.size(); ++p) {
        const ushort u = t[p].unicode();
        // std::isalpha is undefined for values beyond an unsigned char. Skipped characters are not
        // counted as letters, so a text made up only of them ends as kind 0, and textForm
        // serialises it.
        if (u > 0xFF)
            continue;
        if (p == 0) {
            if (u == '@')
                for (int w = 0; w < 6; ++w)
                    candidate[w] = true;
            else if (u == 't')
                candidate[6] = true;
            else if (u == 'f')
                candidate[7] = true;
        }
        if (std::isalpha(int(u))) {
            ++letters;
            // The longest pattern, "@Variant(", ends at index 8, so later letters cannot rule
            // anything out.
            if (p >= 1 && p <= 8) {
                for (int w = 0; w < 8; ++w) {
                    if (!candidate[w])
                        continue;
                    const int length = int(std::strlen(words[w]));
                    if (p < length) {
                        if (words[w][p] != char(u))
                            candidate[w] = false;
                    } else if (w >= 6 && p == length) {
                        // Makes "truest" an ordinary text although its first four letters match.
                        candidate[w] = false;
                    }
                }
            }
        } else if (u == '-') {
            ++minus;
        } else if (u == '.') {
            ++dots;
        } else if (u >= '0' && u <= '9') {
            ++digits;
        }
    }
    if (t.endsWith(QLatin1Char(')')))
        for (int w = 0; w < 6; ++w)
            if (candidate[w])
                return kinds[w];
    if (candidate[6])
        return 1;
    if (candidate[7])
        return 2;
    // "-12" is an integer and "1.5" a double; "1.2.3" has too many dots and "1e5" holds a letter,
    // so neither counts as a number.
    if (letters == 0 && digits >= 1 && minus <= 1) {
        if (dots == 0)
            return 3;
        if (dots == 1)
            return 4;
    }
    if (letters > 0)
        return 5;
    return 0;
}

QString SettingsXML::VariantToString(const QVariant& value)
{
    const int type = value.userType();
    if (!value.isValid())
        return QStringLiteral("@Invalid()");
    // Integer kinds are widened to 64 bits for printing, and their exact type is not recorded: a
    // short reads back as an int.
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // "inf" and "nan" consist of letters and would read back as texts.
        if (!std::isfinite(d))
            return serialisedForm(QVariant(d));
        return numberText(d);
    }
    case QMetaType::QString:
        return textForm(value.toString());
    case QMetaType::QKeySequence:
        // Stored as its text, for example "Ctrl+S", so it reads back as a string and not as a key
        // sequence.
        return textForm(value.value<QKeySequence>().toString());
    case QMetaType::QRect: {
        // A rectangle read from outside may span more than an int's range: its width and height
        // are taken in 64 bits, and one that the text form cannot carry travels serialised.
        const QRect r = value.toRect();
        // QRect keeps inclusive corners: left 10 and right 19 give a width of 10.
        const qint64 width = qint64(r.right()) - r.left() + 1, height = qint64(r.bottom()) - r.top() + 1;
        if (!fitsInt(width) || !fitsInt(height))
            return serialisedForm(value);
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(width).arg(height);
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        break;
    }
    if (type == enumeratedTypeId()) {
        const auto e = value.value<AdobeEnumerated>();
        // Codes with blanks (common in four-character codes) keep their value serialised.
        if (!codeHasTextForm(e.type) || !codeHasTextForm(e.value))
            return serialisedForm(value);
        return QStringLiteral("@Enum(") + codeText(e.type) + QLatin1Char(' ') + codeText(e.value) + QLatin1Char(')');
    }
    if (type == untFTypeId()) {
        const auto u = value.value<AdobeUntF>();
        if (!codeHasTextForm(u.unit) || !std::isfinite(u.value))
            return serialisedForm(value);
        return QStringLiteral("@UntF(") + codeText(u.unit) + QLatin1Char(' ') + numberText(u.value) + QLatin1Char(')');
    }
    // Other registered types have no form here. The empty text reads back as the invalid value.
    if (type >= QMetaType::User)
        return QString();
    return serialisedForm(value);
}

QVariant SettingsXML::StringToVariant(const QString& t)
{
    switch (typeOfString(t)) {
    case 0:
        return QVariant();
    case 1:
        return true;
    case 2:
        return false;
    case 3:
        return integerValue(t);
    case 4: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? d : 0.0;
    }
    case 5:
        return t;
    case 12:
        return t.mid(1);
    case 6: {
        const QStringList tokens = tagTokens(t, 6);
        if (tokens.size() != 4)
            return t;
        // Held in 64 bits so that the sums below cannot overflow. "@Rect(10 20 30 40)" gives the
        // corners (10, 20) and (39, 59).
        const qint64 x = intToken(tokens[0]), y = intToken(tokens[1]), width = intToken(tokens[2]),
                     height = intToken(tokens[3]);
        // A rectangle whose far edge lies beyond an int's range does not fit the tag.
        if (!fitsInt(x + width - 1) || !fitsInt(y + height - 1))
            return t;
        // By its corners: QRect's (x, y, width, height) form adds x and width in int first.
        return QRect(QPoint(int(x), int(y)), QPoint(int(x + width - 1), int(y + height - 1)));
    }
    case 7: {
        const QStringList tokens = tagTokens(t, 6);
        if (tokens.size() != 2)
            return t;
        return QSize(intToken(tokens[0]), intToken(tokens[1]));
    }
    case 8: {
        const QStringList tokens = tagTokens(t, 7);
        if (tokens.size() != 2)
            return t;
        return QPoint(intToken(tokens[0]), intToken(tokens[1]));
    }
    case 9: {
        const QStringList tokens = tagTokens(t, 6);
        if (tokens.size() != 2)
            return t;
        // Makes sure the stream operators exist before such a value is handed out, since it may
        // later have to be serialised.
        enumeratedTypeId();
        return QVariant::fromValue(AdobeEnumerated{codeOf(tokens[0]), codeOf(tokens[1])});
    }
    case 10: {
        const QStringList tokens = tagTokens(t, 6);
        if (tokens.size() != 2)
            return t;
        untFTypeId();
        bool ok = false;
        const double d = tokens[1].toDouble(&ok);
        return QVariant::fromValue(AdobeUntF{codeOf(tokens[0]), ok ? d : 0.0});
    }
    case 11:
        return deserialise(t);
    default:
        return QVariant();
    }
}

// Walks the document once and inserts values as it meets them, so entries stored before an error
// remain in the map although the result is false. A key that occurs twice keeps its last value.
bool SettingsXML::ReadXmlFile(QIODevice& device, QSettings::SettingsMap& map)
{
    QXmlStreamReader reader(&device);
    // Value names are attribute names; "a:b" is a plain name here, not a namespace prefix.
    reader.setNamespaceProcessing(false);

    QVector<sXmlElement> stack;
    // Grows and shrinks together with stack. Only groups and arrays extend the path; other
    // elements repeat their parent's, which is why the root element adds nothing to the keys.
    QVector<QString> paths; // the current path at each level of the stack
    // Items still owed by the last array. Each aitem lowers it, and a new array is refused while
    // it is above zero.
    int expectedItems = 0;
    qint64 keyCharacters = 0;

    auto push = [&](int kind, const QString& name) {
        const QString parent = paths.isEmpty() ? QString() : paths.last();
        stack.append(sXmlElement{kind, name});
        if (kind == 0 || kind == 2)
            paths.append(parent.isEmpty() ? name : parent + QLatin1Char('/') + name);
        else
            paths.append(parent);
    };
    auto store = [&](const QString& key, const QString& text) {
        // Every key repeats the names of its groups, so a small file can expand a great deal:
        // 10,000 items in a group with a 4,000-character name make over 40 million key characters,
        // above the limit of 33,554,432.
        keyCharacters += key.size();
        if (keyCharacters > MaxKeyCharacters) {
            reader.raiseError(QStringLiteral("Settings too large"));
            return;
        }
        map.insert(key, StringToVariant(text));
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!stack.isEmpty()) {
                stack.removeLast();
                paths.removeLast();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (stack.size() >= MaxDepth) {
            reader.raiseError(QStringLiteral("Nesting too deep"));
            break;
        }
        const QStringRef elementName = reader.name();
        int kind = 4;
        for (int k = 0; k < 4; ++k)
            if (elementName == QLatin1String(strXmlElementType[k]))
                kind = k;
        if (kind == 4) {
            // Unknown elements are entered without a check of their attributes, so known ones
            // inside them are still read.
            push(4, elementName.toString());
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.isEmpty()) {
            reader.raiseError(QStringLiteral("Expectied Attributes"));
            break;
        }
        const QString path = paths.isEmpty() ? QString() : paths.last();
        const QString prefix = path.isEmpty() ? QString() : path + QLatin1Char('/');
        QString name;
        switch (kind) {
        case 0:
            name = attributes.value(QLatin1String("name")).toString();
            // Tested before decoding, so a missing name is an error while the written form of the
            // empty name, "_x_", is accepted.
            if (name.isEmpty()) {
                reader.raiseError(QStringLiteral("Expectied Group Name"));
                break;
            }
            name = decodeName(name);
            break;
        case 1:
            name = elementName.toString();
            store(prefix + decodeName(attributes[0].qualifiedName().toString()), attributes[0].value().toString());
            break;
        case 2: {
            name = attributes.value(QLatin1String("name")).toString();
            if (name.isEmpty()) {
                reader.raiseError(QStringLiteral("Expectied Array Name"));
                break;
            }
            name = decodeName(name);
            bool ok = false;
            int size = attributes.value(QLatin1String("size")).toInt(&ok, 10);
            if (!ok)
                size = 0;
            if (expectedItems > 0 || size < 1)
                reader.raiseError(QStringLiteral("Invalid Array Size"));
            else
                expectedItems = size;
            break;
        }
        case 3:
            name = elementName.toString();
            // The attributes are used by position: the value of the first is the index part of the
            // key, and the second gives the name and the value. In an array "List", an index of 1
            // and a second attribute x make the key "List/1/x".
            if (expectedItems <= 0 || attributes.size() != 2) {
                reader.raiseError(QStringLiteral("Invalid Array item"));
                break;
            }
            store(prefix + attributes[0].value().toString() + QLatin1Char('/') + decodeName(attributes[1].qualifiedName().toString()),
                  attributes[1].value().toString());
            --expectedItems;
            break;
        }
        // The breaks above only leave the switch, so this test ends the loop, also after an error
        // raised in store.
        if (reader.hasError())
            break;
        push(kind, name);
    }

    const QString fileName = deviceFileName(device);
    if (reader.hasError()) {
        _XML_LastTextError_ = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                                  .arg(int(reader.error()))
                                  .arg(reader.errorString())
                                  .arg(reader.lineNumber())
                                  .arg(reader.columnNumber());
        markDamaged(fileName, true);
        return false;
    }
    _XML_LastTextError_.clear();
    markDamaged(fileName, false);
    return true;
}

bool SettingsXML::WriteXmlFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    const QString fileName = deviceFileName(device);
    if (isDamaged(fileName)) {
        qCritical("SettingsXML: the settings file could not be read; it is kept as it is\n");
        return false;
    }
    // A store the reader would refuse is not written at all, so the file keeps what it held.
    if (!WritesBack(map)) {
        qCritical("SettingsXML: the store cannot be written so that it reads back (a value name too long once "
                  "escaped, too many groups or too many key characters); the settings file is kept as it is\n");
        return false;
    }

    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Nemro"));

    // Every item is closed at once, so a key that is also a group path ("A" beside "A/B")
    // reads back as written.
    QStringList open;
    // The map is sorted by key, so all keys under one group are neighbours and a group is not
    // opened twice.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QStringList components = it.key().split(QLatin1Char('/'));
        const int groups = int(components.size()) - 1;
        int shared = 0;
        // Finds how many open groups the next key can keep. After "A/B/x", the key "A/C/y" shares
        // only A: B is closed and C is opened.
        while (shared < open.size() && shared < groups && open[shared] == components[shared])
            ++shared;
        while (open.size() > shared) {
            writer.writeEndElement();
            open.removeLast();
        }
        for (int i = shared; i < groups; ++i) {
            writer.writeStartElement(QStringLiteral("group"));
            writer.writeAttribute(QStringLiteral("name"), encodeName(components[i], false));
            open << components[i];
        }
        writer.writeEmptyElement(QStringLiteral("item"));
        writer.writeAttribute(encodeName(components.last(), true), VariantToString(it.value()));
    }
    while (!open.isEmpty()) {
        writer.writeEndElement();
        open.removeLast();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

bool SettingsXML::WritesBack(const QSettings::SettingsMap& map)
{
    qint64 keyCharacters = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& key = it.key();
        keyCharacters += key.size();
        const int groups = int(key.count(QLatin1Char('/')));
        const QString name = key.mid(key.lastIndexOf(QLatin1Char('/')) + 1);
        // Mirrors the reader: the root, 254 groups and the item fill its 256 open elements, so 255
        // groups are refused. An escape takes seven characters, so 585 escaped characters fit into
        // a name (4095) and 586 do not (4102). Group names need no length check, being attribute
        // values.
        if (groups + 1 >= MaxDepth || keyCharacters > MaxKeyCharacters ||
            encodeName(name, true).size() > MaxNameCharacters)
            return false;
    }
    return true;
}

QSettings::Format SettingsXML::format() { return registeredFormat(); }

SettingsXML::SettingsXML(const QString& fileName)
    : TSettings<QSettings>(new QSettings(fileName, registeredFormat()))
{
}

SettingsXML::~SettingsXML()
{
    // Destroying a QSettings writes its pending changes, so WriteXmlFile may run here. The pointer
    // is then cleared, so the base class, destroyed afterwards, does not hold a dangling one.
    delete m_settings;
    m_settings = nullptr;
}

} // namespace Nemro
