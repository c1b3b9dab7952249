/*
 * Converts the style's colours between palette objects and XML documents. Both the standard
 * QPalette and the extended colours share one reading loop and one writing frame, and differ only
 * in how a single color element is handled. Two name tables link the documents to the enums, and
 * reading and writing both go through them, so what is written can be read back. Reading starts
 * from a base palette and replaces only the colours the document gives. The extended colours are
 * looked up with a fallback for entries that were never set.
 */
#include "style/Palette.h"

#include <QApplication>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace Nemro::Style {

namespace {

// The position in this table is the ColorId, so the order has to follow the enum. The strings are
// also the names used in palette documents: changing the spelling of one makes existing documents
// lose that colour.
const char* const kColorNames[Skin::ColorIdCount] = {
    "None", "ToolButtonHighlight", "MenuItemHighlight", "Button1", "Button2", "Splitter1",
    "ChartPen", "ChartGrid", "Layers1", "Layers2", "Layers3", "ColorComponent1",
    "RangeGradientSlider1", "RangeGradientSlider2", "ColorWidget2Pen", "ColorPalette1",
    "ColorPalette2", "ColorPaletteDelimiter", "ColorPaletteInnerFrame", "ColorPaletteGradient0",
    "ColorPaletteGradient1", "ColorPaletteGradient2", "ColorBasketDark", "ColorBasketLight",
    "ColorBasketSelected", "ColorBasketNormal", "ColorButton1", "ColorButton2", "ColorButton3",
    "ColorButton4", "ColorButton5", "ComponentDark", "ComponentLight", "ViewportTilteScheme",
    "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText", "OverlayEdge", "OverlayTransparent",
    "SwatchesLine", "HintText", "HintBackground", "SepartingLines", "TabLineHighlight",
    "TabLineShadow", "TabShadow", "TabBorder", "WindowTitle", "WindowBorder", "RulersBackground",
    "RulersMarks", "RulersMouseMark", "NavigatorTicks", "RollupHeaderColor", "IndicatorArrowBase",
    "IndicatorArrowShadow", "IndicatorArrowHidhlight", "IndicatorArrowDisabled", "SliderFrame",
    "SliderArrow", "TopBarBackground", "ProgressBarBackground", "ProgressBarItem",
    "ShowCaseCheckedItem"};

struct RoleName {
    const char* name;
    QPalette::ColorRole role;
};

// Used in both directions, and also the list of what writeStdPalette writes. A role missing here
// is neither read nor written.
const RoleName kRoles[] = {
    {"WindowText", QPalette::WindowText}, {"Button", QPalette::Button},
    {"Light", QPalette::Light}, {"Midlight", QPalette::Midlight}, {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid}, {"Text", QPalette::Text}, {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText}, {"Base", QPalette::Base},
    {"Window", QPalette::Window}, {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight}, {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link}, {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText}};

// The numbers of a colour value: split at ";" with empty parts dropped; a part that is no
// number reads as 0.
QList<int> components(const QStringRef& value)
{
    // For example "10;x;30" gives 10, 0 and 30, but "10;;30" gives only two numbers, which both
    // readColor overloads turn down.
    QList<int> result;
    const QVector<QStringRef> parts = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QStringRef& part : parts)
        result.append(part.toInt());
    return result;
}

QString componentsText(const QColor& color, bool alpha)
{
    QString text = QStringLiteral("%1;%2;%3").arg(color.red()).arg(color.green()).arg(color.blue());
    if (alpha)
        text += QStringLiteral(";%1").arg(color.alpha());
    return text;
}

}  // namespace

QString Skin::name(ColorId id)
{
    // The check protects the table access; an id outside the enum gives a null string.
    if (id < 0 || id >= ColorIdCount)
        return QString();
    return QString::fromLatin1(kColorNames[id]);
}

QColor ExtendedPalette::getColor(Skin::ColorId id, const QColor& fallback) const
{
    auto it = m_colors.constFind(id);
    if (it == m_colors.constEnd())
        return fallback;
    // The stored value carries alpha, which fromRgba keeps; building a QColor straight from a QRgb
    // would make it opaque.
    return QColor::fromRgba(*it);
}

QColor Skin::getColor(ColorId id, QColor fallback)
{
    // The extended colours belong to the running style, so under any other application style the
    // caller's fallback is the answer.
    const NemroStyle* style = qobject_cast<const NemroStyle*>(QApplication::style());
    if (!style)
        return fallback;
    return style->extendedPalette().getColor(id, fallback);
}

QString paletteRoleName(QPalette::ColorRole role)
{
    for (const RoleName& r : kRoles)
        if (r.role == role)
            return QString::fromLatin1(r.name);
    return QString();
}

namespace {

// Reads every <color> entry of a palette document into a copy of `base`; a broken
// document gives `base` back unchanged, a document of another type throws.
template <typename PaletteT>
PaletteT readPaletteDocument(XmlPaletteReader& reader, const PaletteT& base)
{
    // Colours are collected in a copy, so an error halfway through the document drops the ones
    // already read and the caller gets the base palette as it was.
    PaletteT result = base;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("color")) {
            // Overload resolution on the palette type picks the readColor that fits. Elements with
            // other names are passed over.
            reader.readColor(result);
        } else if (token == QXmlStreamReader::DTD && reader.dtdName() != QLatin1String("palette")) {
            throw std::runtime_error("Type of document is not a palette");
        } else if (token == QXmlStreamReader::Invalid) {
            return base;
        }
    }
    if (reader.hasError())
        return base;
    return result;
}

// A palette document whose <color> entries `writeColors` writes.
template <typename WriteColors>
QByteArray writePaletteDocument(WriteColors writeColors)
{
    // The document type and root written here carry the name the reader expects. The callback runs
    // while the root element is open, so it must close each element it starts.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE palette>"));
    w.writeStartElement(QStringLiteral("palette"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeColors(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace

XmlPaletteReader::XmlPaletteReader(QIODevice* device) : QXmlStreamReader(device) {}

QPalette XmlPaletteReader::readStdPalette(const QPalette& base)
{
    return readPaletteDocument(*this, base);
}

ExtendedPalette XmlPaletteReader::readExtPalette(ExtendedPalette base)
{
    return readPaletteDocument(*this, std::move(base));
}

void XmlPaletteReader::readColor(QPalette& palette)
{
    const QString entry = attributes().value(QLatin1String("name")).toString().trimmed();
    const RoleName* found = nullptr;
    for (const RoleName& r : kRoles)
        if (entry == QLatin1String(r.name))
            found = &r;
    // An unknown role name is skipped and does not stop the reading, so the other entries still
    // take effect.
    if (!found)
        return;
    // The two arrays run in parallel: the attribute at one index sets the group at the same index.
    // A missing attribute gives no components, so that group is left alone.
    static const char* const groups[] = {"active", "inactive", "disabled"};
    static const QPalette::ColorGroup groupIds[] = {QPalette::Active, QPalette::Inactive,
                                                    QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        const QList<int> c = components(attributes().value(QLatin1String(groups[g])));
        // A group with fewer than three components keeps the colour it had.
        if (c.size() < 3)
            continue;
        QColor color;
        color.setRgb(c[0], c[1], c[2]);
        palette.setBrush(groupIds[g], found->role, QBrush(color));
    }
}

void XmlPaletteReader::readColor(ExtendedPalette& palette)
{
    const QString entry = attributes().value(QLatin1String("name")).toString().trimmed();
    int id = -1;
    for (int i = 0; i < Skin::ColorIdCount; ++i)
        if (entry == QLatin1String(kColorNames[i])) {
            id = i;
            break;
        }
    // Turns down both the -1 of an unknown name and id 0, which is "None" and holds no colour.
    if (id <= 0)
        return;
    const QList<int> c = components(attributes().value(QLatin1String("active")));
    QColor color;
    // Three numbers give an opaque colour, and a fourth is the alpha. Any other count leaves the
    // entry unchanged, unlike the standard palette, where numbers after the third are ignored.
    if (c.size() == 3)
        color.setRgb(c[0], c[1], c[2]);
    else if (c.size() == 4)
        color.setRgb(c[0], c[1], c[2], c[3]);
    else
        return;
    palette.setColor(Skin::ColorId(id), color.rgba());
}

// Every role in the table is written for all three groups. Alpha is left out, as the matching
// reader takes only red, green and blue, so a translucent colour comes back opaque.
QByteArray writeStdPalette(const QPalette& palette)
{
    return writePaletteDocument([&](QXmlStreamWriter& w) {
        for (const RoleName& r : kRoles) {
            w.writeStartElement(QStringLiteral("color"));
            w.writeAttribute(QStringLiteral("name"), QString::fromLatin1(r.name));
            w.writeAttribute(QStringLiteral("active"),
                             componentsText(palette.color(QPalette::Active, r.role), false));
            w.writeAttribute(QStringLiteral("inactive"),
                             componentsText(palette.color(QPalette::Inactive, r.role), false));
            w.writeAttribute(QStringLiteral("disabled"),
                             componentsText(palette.color(QPalette::Disabled, r.role), false));
            w.writeEndElement();
        }
    });
}

QByteArray writeExtPalette(const ExtendedPalette& palette)
{
    return writePaletteDocument([&](QXmlStreamWriter& w) {
        // Only colours that were set are written, so the fallbacks still apply to the rest after
        // reading back. Alpha is always included, which gives the reader its four-number form.
        for (auto it = palette.colors().constBegin(); it != palette.colors().constEnd(); ++it) {
            w.writeStartElement(QStringLiteral("color"));
            w.writeAttribute(QStringLiteral("name"), Skin::name(it.key()));
            w.writeAttribute(QStringLiteral("active"), componentsText(QColor::fromRgba(*it), true));
            w.writeEndElement();
        }
    });
}

DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/DarkStyle/"));
}

}  // namespace Nemro::Style
