// The colour well: holds one colour value, shows it through the display profile inside a border,
// can be empty, picks its colour with the pointer, opens the colour dialog and takes dropped
// colours.
#pragma once

#include <QWidget>

class QMimeData;

#include "datastorage/pixels/ColorExchange.h"
#include "gui/ColorButton.h"
#include "gui/ColorPalette.h"

namespace Nemro::GUI {

class IColorExchanger {
public:
    virtual ~IColorExchanger() = default;
    // The colour the widget shows at a position.
    virtual bool GetColor(int x, int y, Nemro::DataStorage::ColorExchange& out) const = 0;
};

}  // namespace Nemro::GUI

#define IColorExchanger_iid "IColorExchanger"
Q_DECLARE_INTERFACE(Nemro::GUI::IColorExchanger, IColorExchanger_iid)

namespace Nemro::GUI {

class ColorWidget : public QWidget, public IColorExchanger {
    Q_OBJECT
    Q_INTERFACES(Nemro::GUI::IColorExchanger)

public:
    using sBorderDef = Nemro::GUI::sBorderDef;

    explicit ColorWidget(QWidget* parent = nullptr);

    void setDefColor(const Nemro::DataStorage::ColorExchange& colour);
    void setEmptyColor();
    bool isEmpty() const { return m_display.alpha() == 0; }
    const Nemro::DataStorage::ColorExchange& color() const { return m_color; }
    QColor displayColor() const { return m_display; }
    void setStyleOption(const sBorderDef& border);
    void getStyleOption(sBorderDef& border) const { border = m_border; }
    bool GetColor(int x, int y, Nemro::DataStorage::ColorExchange& out) const override;

    static void QColorDialogFunc(const Nemro::DataStorage::ColorExchange& colour, QWidget* receiver,
                                 const QString& title);
    static ColorDialogFunc myColorDialogFunc;

    // Set by the owner right after construction.
    bool emptyOnRightClick = true;
    int index = -1;
    // 0 click opens the dialog; 1 press picks, double click opens; 2 press picks; 3 inactive
    // (neither picks nor opens the dialog: the well only shows its colour and takes drops).
    int clickMode = 1;

    // Whether MIME data carries a colour a well accepts.
    static bool acceptsDrag(const QMimeData* data);

public slots:
    void setColor(Nemro::DataStorage::ColorExchange colour);

signals:
    void colorSelected(Nemro::DataStorage::ColorExchange colour);
    void colorChanged(Nemro::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void colorHoverLeave();
    void changed(int index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void callColorDlg();
    void onColorSelected(Nemro::DataStorage::ColorExchange colour);

private:
    void refreshDisplay();
    QColor m_display = QColor(0, 0, 0, 0);
    Nemro::DataStorage::ColorExchange m_color;
    sBorderDef m_border;
};

}  // namespace Nemro::GUI
