// The colour panel: the current colour as channel sliders with spin boxes in one of four colour
// models (Gray, RGB, Lab, CMYK), a spectrum bar, a large well with the colour and 25 custom colour
// wells shared with the swatches panel. Bound to a document workspace, the model follows the
// channels being edited.
#pragma once

#include <QWidget>

#include "datastorage/pixels/ColorExchange.h"
#include "document/colorpanels/ColorPanelShared.h"

class QAction;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

class cManagerCustomSet;
class ColorWidget;
class Ui_ColorComponentClass;

class ColorComponent : public QWidget {
    Q_OBJECT

public:
    explicit ColorComponent(QWidget* parent = nullptr);
    ~ColorComponent() override;

    // Switches the colour model; `follow` asks to follow the working channels (one edited channel
    // of a multi-channel document is shown as a single grey row).
    void setMode(Nemro::DataStorage::ColorSpace space, bool follow, bool unused);
    // The colour model a workspace asks for; `fallback` (true: Gray, false: none) when no colour
    // channel is being edited or one channel of several is.
    Nemro::DataStorage::ColorSpace getColorSpace(const Nemro::Document::WorkSpace* workspace, bool fallback) const;

    // The panel colour, which painting tools take with every colorChanged.
    const Nemro::DataStorage::ColorExchange& panelColor() const { return m_color; }
    int mode() const { return m_mode; }
    bool singleChannelMode() const { return m_single; }
    int singleChannel() const { return m_channel; }
    Ui_ColorComponentClass* ui() const { return m_ui; }
    Nemro::Document::WorkSpace* workSpace() const { return m_ws; }

signals:
    void colorChanged(Nemro::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void colorHoverLeave();

public slots:
    void setColor(Nemro::DataStorage::ColorExchange colour);
    void ConnectToWS(Nemro::Document::WorkSpace* workspace);
    void OnWorkSpaceChanges(int flags);
    void showContextMenu(const QPoint& point);

private:
    template <class Panel>
    friend void wireCustomWells(Panel*, ColorWidget* const*, const cManagerCustomSet*);
    template <class Panel>
    friend void connectPanelColour(Panel*, cManagerCustomSet*, ColorWidget*, ColorPalette*);

private slots:
    void Retranslate();
    void changedBySpinbox();
    void changedCustomByInner(int n);
    void changedCustomByOuter(int n);
    void doGray();
    void doRGB();
    void doLab();
    void doCMYK();
    void emitHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void emitHoverLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBoxValues();
    Nemro::DataStorage::ProfilePtr documentProfile() const;
    void retranslateActions();

    Ui_ColorComponentClass* m_ui = nullptr;
    Nemro::Document::WorkSpace* m_ws = nullptr;
    int m_mode = 0;
    bool m_single = false;
    int m_channel = 0;
    Nemro::DataStorage::ColorExchange m_color;
    cManagerCustomSet* m_set = nullptr;
    ColorWidget* m_custom[25] = {};
    PreparedColorDrag m_drag;
    QAction* m_actGray = nullptr;
    QAction* m_actRGB = nullptr;
    QAction* m_actLab = nullptr;
    QAction* m_actCMYK = nullptr;
};

}  // namespace Nemro::GUI
