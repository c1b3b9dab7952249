// Tab buttons, a bevel-free tool-button style, a combo box that announces the end of its popup,
// and state icons built from families of resource images.
#pragma once

#include <QComboBox>
#include <QCommonStyle>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

// A checkable, auto-exclusive push button drawn as a tab, 20 pixels high.
class NemroStyledPushBTab : public QPushButton {
    Q_OBJECT

public:
    explicit NemroStyledPushBTab(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Draws tool buttons as a bare icon and text, without bevel.
class NemroToolButtonStyle : public QCommonStyle {
    Q_OBJECT

public:
    NemroToolButtonStyle();
    ~NemroToolButtonStyle() override;
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

class NemroComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    // Switches editability while keeping the program's popup look.
    void setEditable(bool editable);
    void hidePopup() override;

signals:
    void popupHided();
};

namespace Nemro::GUI {

// ":/png/Resources/" + name, else ":/png/" + name (may be null).
QPixmap loadPixmapForButton(const QString& name);
// The icon from the images prefix + "-normal.png", "-pressed.png", "-hot.png", "-disabled.png"
// and "-pressed-disabled.png"; missing images are skipped.
QIcon iconByPrefix(const QString& prefix);

}  // namespace Nemro::GUI
