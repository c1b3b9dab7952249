#include "publish/JsonItem.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace Nemro::Publish {

namespace JsonItemLocal {

// Whole numbers in the exact range of a double are written without exponent or fraction.
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

}  // namespace JsonItemLocal

void JsonItem::clear()
{
    m_type = None;
    m_value = QString();
    m_children.clear();
}

void JsonItem::assign(const QJsonValue& value)
{
    clear();
    switch (value.type()) {
    case QJsonValue::Object: {
        m_type = Object;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) m_children[it.key()].assign(it.value());
        break;
    }
    case QJsonValue::Array: {
        m_type = Array;
        const QJsonArray a = value.toArray();
        for (int i = 0; i < a.size(); ++i) m_children[QString::number(i)].assign(a.at(i));
        break;
    }
    case QJsonValue::String:
        m_type = String;
        m_value = value.toString();
        break;
    case QJsonValue::Bool:
        m_type = Literal;
        m_value = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QJsonValue::Double:
        m_type = Literal;
        m_value = JsonItemLocal::numberText(value.toDouble());
        break;
    case QJsonValue::Null:
        m_type = Literal;
        m_value = QStringLiteral("null");
        break;
    default:
        break;
    }
}

bool JsonItem::Parse(const QByteArray& bytes)
{
    clear();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) return false;
    if (doc.isObject())
        assign(doc.object());
    else
        assign(doc.array());
    return true;
}

bool JsonItem::Parse(const QString& text) { return Parse(text.toUtf8()); }

const JsonItem* JsonItem::getMember(const QString& name) const
{
    if (m_type != Object) return nullptr;
    const auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : &it->second;
}

QString JsonItem::getMemberValue(const QString& name) const
{
    const JsonItem* m = getMember(name);
    return m ? m->getValue() : QString();
}

const JsonItem* JsonItem::getItem(int index) const
{
    if (m_type != Array || index < 0) return nullptr;
    const auto it = m_children.find(QString::number(index));
    return it == m_children.end() ? nullptr : &it->second;
}

QString UnescapeUtf8(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("(\\\\u[0-9a-fA-F]{4})"));
    QString result = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch m = escape.match(result, from);
        if (!m.hasMatch()) break;
        const int at = m.capturedStart();
        const ushort unit = ushort(result.midRef(at + 2, 4).toUShort(nullptr, 16));
        result.replace(at, 6, QChar(unit));
        from = at + 1;
    }
    return result;
}

}  // namespace Nemro::Publish
