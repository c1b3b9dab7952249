// The program's own widget style: the base of the dark, folder and zip styles.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <memory>

class QCommonStyle;
class QProgressBar;
class QStyleOptionTab;

namespace Nemro::Style {

class ExtendedPalette;

// Control and option numbers of the style's own icon control.
inline constexpr int CC_NemroIconControl = QStyle::CC_CustomBase + 2;
inline constexpr int SO_NemroIconControl = QStyleOption::SO_ComplexCustomBase + 1;

// The option of the icon control: an icon drawn in four modes.
class StyleOptionIconControl : public QStyleOptionComplex {
public:
    enum { Type = SO_NemroIconControl, Version = 1 };
    StyleOptionIconControl() : QStyleOptionComplex(Version, Type) {}
    QIcon icon;
    bool on = false;
    bool selected = false;
};

// A slider option that carries the groove brush of a gradient-backed slider (version 2).
class StyleOptionSliderV2 : public QStyleOptionSlider {
public:
    enum { Version = 2 };
    StyleOptionSliderV2() { version = Version; }
    QBrush grooveBrush{Qt::transparent};
};

// The option of the style's custom control element (CE_CustomBase + 1): `side` 1 hides the
// frame's left side, 2 its right side.
class StyleOptionCustomFrame : public QStyleOption {
public:
    StyleOptionCustomFrame() : QStyleOption(1, SO_CustomBase + 1) {}
    int side = 0;
};

// Draws every control from images and skin colours found under its resource path (the
// dynamic property "ResourcePath"). It is a proxy over the toolkit's "Windows" style, which
// answers everything this style leaves to its base.
class NemroStyle : public QProxyStyle {
    Q_OBJECT
public:
    NemroStyle();
    ~NemroStyle() override;

    // Own operations (a subclass changes only the resource path).
    virtual const ExtendedPalette& extendedPalette() const;
    virtual QString prefix() const;
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;

    double interfaceScale() const { return m_scale; }
    void setInterfaceScale(double scale) { m_scale = scale; }
    // Elapsed 40 ms ticks of the busy-bar animation.
    int animationStep() const { return m_animationStep; }
    int animationTimerId() const { return m_animationTimer; }
    int animatedBarCount() const;
    // Whether the primitive drawing skips the pixmap cache (QT_STYLE_NO_PIXMAPCACHE).
    static bool pixmapCacheDisabled();

    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl sub, const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& point,
                                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option,
                           const QSize& contentsSize, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    // The text and icon rectangles of a tab.
    void tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                   QRect* iconRect) const;

protected slots:
    QIcon standardIconImplementation(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                                     const QWidget* widget = nullptr) const;
    int layoutSpacingImplementation(QSizePolicy::ControlType control1,
                                    QSizePolicy::ControlType control2,
                                    Qt::Orientation orientation,
                                    const QStyleOption* option = nullptr,
                                    const QWidget* widget = nullptr) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Scaled pixel size: int(n * s).
    int sc(double n) const { return int(n * m_scale); }
    QCommonStyle* commonStyle() const;

    void drawPrimitiveElement(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const;
    void drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const;
    void drawToolBarHandle(const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    void drawControlElement(ControlElement element, const QStyleOption* option,
                            QPainter* painter, const QWidget* widget) const;
    bool drawScrollAndBarElement(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const;
    bool drawMenuAndFrameElement(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const;
    void drawTabShape(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    void drawTabLabel(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    void drawProgressContents(const QStyleOption* option, QPainter* painter) const;
    void drawProgressLabel(const QStyleOption* option, QPainter* painter) const;
    void drawComplexElement(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const;
    void drawSlider(const QStyleOptionSlider* option, QPainter* painter,
                    const QWidget* widget) const;
    void drawToolButton(const QStyleOptionComplex* option, QPainter* painter,
                        const QWidget* widget) const;
    QSize menuItemSize(const QStyleOption* option, const QSize& contents,
                       const QWidget* widget) const;
    QRect tabButtonRect(SubElement element, const QStyleOptionTab* tab,
                        const QWidget* widget) const;

    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    mutable std::unique_ptr<QCommonStyle> m_commonStyle;
    double m_scale = 1.0;
    // Guarded pointers: a bar destroyed while it is not watched drops out by itself. They are
    // held as QObject, because a bar announces its hiding from inside its destructor.
    QList<QPointer<QObject>> m_animatedBars;
    int m_animationTimer = 0;
    QElapsedTimer m_animationClock;
    int m_animationStep = 0;
};

}  // namespace Nemro::Style
