// Skin colours, the palette files of a style and the dark style.
#pragma once

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QXmlStreamReader>

#include "style/NemroStyle.h"

class QIODevice;

namespace Nemro::Style {

struct Skin {
    enum ColorId {
        None = 0,
        ToolButtonHighlight,
        MenuItemHighlight,
        Button1,
        Button2,
        Splitter1,
        ChartPen,
        ChartGrid,
        Layers1,
        Layers2,
        Layers3,
        ColorComponent1,
        RangeGradientSlider1,
        RangeGradientSlider2,
        ColorWidget2Pen,
        ColorPalette1,
        ColorPalette2,
        ColorPaletteDelimiter,
        ColorPaletteInnerFrame,
        ColorPaletteGradient0,
        ColorPaletteGradient1,
        ColorPaletteGradient2,
        ColorBasketDark,
        ColorBasketLight,
        ColorBasketSelected,
        ColorBasketNormal,
        ColorButton1,
        ColorButton2,
        ColorButton3,
        ColorButton4,
        ColorButton5,
        ComponentDark,
        ComponentLight,
        ViewportTilteScheme,
        ZipViewUiBase,
        ZipViewUiHighlight,
        ZipViewUiText,
        OverlayEdge,
        OverlayTransparent,
        SwatchesLine,
        HintText,
        HintBackground,
        SepartingLines,
        TabLineHighlight,
        TabLineShadow,
        TabShadow,
        TabBorder,
        WindowTitle,
        WindowBorder,
        RulersBackground,
        RulersMarks,
        RulersMouseMark,
        NavigatorTicks,
        RollupHeaderColor,
        IndicatorArrowBase,
        IndicatorArrowShadow,
        IndicatorArrowHidhlight,
        IndicatorArrowDisabled,
        SliderFrame,
        SliderArrow,
        TopBarBackground,
        ProgressBarBackground,
        ProgressBarItem,
        ShowCaseCheckedItem,
        ColorIdCount
    };

    // The colour of `id` in the current application style, `fallback` when it has none or the
    // application style is not of the NemroStyle family.
    static QColor getColor(ColorId id, QColor fallback);
    // The name of `id` in the palette files ("None" for 0, empty outside the range).
    static QString name(ColorId id);
};

class ExtendedPalette {
public:
    ExtendedPalette() = default;
    QColor getColor(Skin::ColorId id, const QColor& fallback) const;
    void setColor(Skin::ColorId id, QRgb value) { m_colors.insert(id, value); }
    bool contains(Skin::ColorId id) const { return m_colors.contains(id); }
    const QMap<Skin::ColorId, QRgb>& colors() const { return m_colors; }

private:
    QMap<Skin::ColorId, QRgb> m_colors;
};

// Reads "Standard.palette" and "Extended.palette" documents. Both read functions throw
// std::runtime_error("Type of document is not a palette") for another document type and
// return a copy of their base on malformed XML.
class XmlPaletteReader : public QXmlStreamReader {
public:
    explicit XmlPaletteReader(QIODevice* device);
    QPalette readStdPalette(const QPalette& base);
    ExtendedPalette readExtPalette(ExtendedPalette base);
    void readColor(QPalette& palette);
    void readColor(ExtendedPalette& palette);
};

// Writes the palette files in the form the reader takes (used by tools and tests).
QByteArray writeStdPalette(const QPalette& palette);
QByteArray writeExtPalette(const ExtendedPalette& palette);

// The name of a palette role in the standard file, empty for NoRole and unknown roles.
QString paletteRoleName(QPalette::ColorRole role);

class DarkStyle : public NemroStyle {
    Q_OBJECT
public:
    DarkStyle();
};

}  // namespace Nemro::Style
