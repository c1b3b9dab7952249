#include "platform/SerialisedValues.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

namespace Nemro::Platform {

namespace {

// The walk accepts only what the stream reads without an error, byte for byte as the stream
// takes it. That matters beyond the error itself: the stream goes on after a map key it
// refused (a text of odd byte length, of which it takes only the length) and reads the value
// from the bytes the key was said to hold, so a walk that skipped those bytes as the key would
// vouch for a structure the stream never reads.
class PayloadWalker {
public:
    explicit PayloadWalker(const QByteArray& bytes)
        : m_p(reinterpret_cast<const uchar*>(bytes.constData())), m_left(bytes.size())
    {}

    bool topLevel()
    {
        quint32 type = 0;
        if (!u32(type))
            return false;
        switch (type) {
        case 27: // regular expression
        case 64: // font
        case 76: // key sequence
        case 78: // text length
        case 80: // matrix
        case 81: // transform
        case 82: // 4x4 matrix
        case 83: case 84: case 85: case 86: // vectors, quaternion
            return true; // plain fields and texts only; nothing follows them
        default:
            return body(type, 0);
        }
    }

private:
    bool take(qint64 n)
    {
        if (n < 0 || n > m_left)
            return false;
        m_p += n;
        m_left -= n;
        return true;
    }

    bool u32(quint32& v)
    {
        if (m_left < 4)
            return false;
        v = qFromBigEndian<quint32>(m_p);
        return take(4);
    }

    // A byte array: its length (all ones for a null one), then that many bytes.
    bool bytes()
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        return n == 0xFFFFFFFFu || take(qint64(n));
    }

    // A text: its length in bytes (all ones for a null text), then UTF-16 code units. The stream
    // refuses an odd length after reading only the length itself.
    bool text()
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        return n == 0xFFFFFFFFu || ((n & 1u) == 0 && take(qint64(n)));
    }

    // A bit array: its length in bits, then the bytes holding them; the stream refuses set bits
    // past the length in the last byte.
    bool bitArray()
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        const qint64 byteCount = (qint64(n) + 7) / 8;
        if (byteCount > m_left)
            return false;
        const int usedInLast = int(n & 7u);
        const bool padded = usedInLast != 0 && (m_p[byteCount - 1] & ~((1u << usedInLast) - 1u) & 0xFFu) != 0;
        return !padded && take(byteCount);
    }

    bool count(quint32& n, qint64 smallestElement)
    {
        return u32(n) && qint64(n) <= m_left / smallestElement;
    }

    bool variant(int depth)
    {
        quint32 type = 0;
        return u32(type) && body(type, depth);
    }

    bool body(quint32 type, int depth)
    {
        if (depth > kMaxVariantNesting)
            return false;
        quint32 n = 0;
        switch (type) {
        case 0: case 10: case 18: // invalid (an empty text follows), text, locale (its name)
            return text();
        case 12: case 17: // bytes, URL (its bytes)
            return bytes();
        case 1: return take(1);
        case 2: case 3: case 14: case 15: case 75: return take(4);
        case 4: case 5: case 6: case 21: case 25: return take(8);
        case 7: return take(2);
        case 16: return take(9);
        case 19: case 22: case 23: case 26: return take(16);
        case 20: case 24: return take(32);
        case 67: return take(11);
        case 13: return bitArray();
        case 8: case 28: // map, hash: text key and value per entry
            if (!count(n, 8))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!text() || !variant(depth + 1))
                    return false;
            return true;
        case 9: // list
            if (!count(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!variant(depth + 1))
                    return false;
            return true;
        case 11: // text list
            if (!count(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!text())
                    return false;
            return true;
        default:
            break;
        }
        if (type == 127 || type >= 1024) { // a kind known by name: only the program's own two
            quint32 length = 0;
            if (!u32(length) || length > 64 || qint64(length) > m_left)
                return false;
            const QByteArray name(reinterpret_cast<const char*>(m_p), int(length));
            take(length);
            if (name == QByteArray("Nemro::AdobeEnumerated", 23) || name == QByteArray("AdobeEnumerated", 16))
                return take(8);
            if (name == QByteArray("Nemro::AdobeUntF", 17) || name == QByteArray("AdobeUntF", 10))
                return take(12);
        }
        return false;
    }

    const uchar* m_p;
    qint64 m_left;
};


// One INI value unescaped as the toolkit's reader does, split into its list items; `utf8` chooses
// how bytes outside escapes become characters (the toolkit's reader takes UTF-8 or Latin-1 by its
// codec, so both are walked).
QStringList iniItems(const QByteArray& s, bool utf8)
{
    QStringList items;
    QString current;
    bool inQuotes = false, quoted = false;
    int chopLimit = 0;
    const auto chop = [&] {
        if (quoted) return;
        while (current.size() > chopLimit && (current.back() == ' ' || current.back() == '\t')) current.chop(1);
    };
    int i = 0;
    const int n = s.size();
    const auto skipSpaces = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
        chopLimit = current.size();
    };
    skipSpaces();
    while (i < n) {
        const char c = s[i];
        if (c == '\\') {
            ++i;
            if (i >= n) break;
            const char e = s[i++];
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                            {'v', '\v'}, {'"', '"'},   {'?', '?'},   {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& code : codes)
                if (e == code[0]) {
                    current += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            if (!done) {
                const auto hex = [](char h) {
                    return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
                };
                if (e == 'x' && i < n && hex(s[i])) {
                    uint v = 0;
                    while (i < n && hex(s[i])) {
                        const char h = s[i++];
                        v = (v << 4) + uint(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    }
                    current += QChar(ushort(v));
                } else if (e >= '0' && e <= '7') {
                    uint v = uint(e - '0');
                    while (i < n && s[i] >= '0' && s[i] <= '7') v = (v << 3) + uint(s[i++] - '0');
                    current += QChar(ushort(v));
                } else if (e == '\n' || e == '\r') {
                    if (i < n && (s[i] == '\n' || s[i] == '\r') && s[i] != e) ++i;
                }
                // Any other escaped character is left out.
            }
            chopLimit = current.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipSpaces();
        } else if (c == ',' && !inQuotes) {
            chop();
            items.append(current);
            current.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            int j = i + 1;
            while (j < n && s[j] != '\\' && s[j] != '"' && s[j] != ',') ++j;
            current += utf8 ? QString::fromUtf8(s.constData() + i, j - i) : QString::fromLatin1(s.constData() + i, j - i);
            i = j;
        }
    }
    chop();
    items.append(current);
    return items;
}

bool iniValueReadable(const QByteArray& raw)
{
    if (!raw.contains("@Variant(")) return true;
    for (const bool utf8 : {false, true})
        for (const QString& item : iniItems(raw, utf8))
            if (item.startsWith(QLatin1String("@Variant(")) && item.endsWith(QLatin1Char(')')) &&
                !SerialisedValueReadable(item.mid(9).toLatin1()))
                return false;
    return true;
}

// The logical lines of an INI text (a backslash at a line's end continues it), each with the
// physical lines it spans.
struct IniLine {
    QByteArray text;
    int first = 0, last = 0;
};

std::vector<IniLine> iniLines(const QByteArray& text)
{
    std::vector<IniLine> lines;
    const QList<QByteArray> physical = text.split('\n');
    IniLine current;
    bool open = false;
    for (int k = 0; k < physical.size(); ++k) {
        QByteArray l = physical[k];
        if (l.endsWith('\r')) l.chop(1);
        if (!open) {
            current = IniLine();
            current.first = k;
        }
        current.last = k;
        int backslashes = 0;
        while (backslashes < l.size() && l[l.size() - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 1) {
            current.text += l.left(l.size() - 1);
            open = true;
            continue;
        }
        current.text += l;
        open = false;
        lines.push_back(current);
    }
    if (open) lines.push_back(current);
    return lines;
}

// The entries of `text` the walk refuses, as indices into its logical lines.
std::vector<size_t> refusedLines(const std::vector<IniLine>& lines, QStringList* keys)
{
    std::vector<size_t> refused;
    QByteArray section;
    for (size_t k = 0; k < lines.size(); ++k) {
        const QByteArray t = lines[k].text.trimmed();
        if (t.startsWith('[')) {
            section = t;
            continue;
        }
        const int eq = t.indexOf('=');
        if (eq < 0 || t.startsWith(';') || t.startsWith('#')) continue;
        if (iniValueReadable(t.mid(eq + 1))) continue;
        refused.push_back(k);
        if (keys) keys->append(QString::fromUtf8(section + t.left(eq).trimmed()));
    }
    return refused;
}

}  // namespace

bool SerialisedValueReadable(const QByteArray& payload) { return PayloadWalker(payload).topLevel(); }

QStringList UnreadableIniEntries(const QByteArray& text)
{
    QStringList keys;
    refusedLines(iniLines(text), &keys);
    return keys;
}

bool DropUnreadableIniEntries(const QString& path, QStringList* dropped)
{
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    file.close();
    const std::vector<IniLine> lines = iniLines(text);
    QStringList keys;
    const std::vector<size_t> refused = refusedLines(lines, &keys);
    if (refused.empty()) return true;
    // The file again without the refused entries' physical lines.
    const QList<QByteArray> physical = text.split('\n');
    std::vector<bool> keep(size_t(physical.size()), true);
    for (const size_t k : refused)
        for (int p = lines[k].first; p <= lines[k].last; ++p) keep[size_t(p)] = false;
    QByteArray out;
    for (int p = 0; p < physical.size(); ++p) {
        if (!keep[size_t(p)]) continue;
        out += physical[p];
        if (p + 1 < physical.size()) out += '\n';
    }
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit()) return false;
    if (dropped) *dropped = keys;
    return true;
}

} // namespace Nemro::Platform
