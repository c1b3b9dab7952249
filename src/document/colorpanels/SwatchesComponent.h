// The swatches panel: a scrollable grid of named swatches, the 25 custom colour wells shared with
// the colour panel, a well with the panel colour and buttons to add, delete (a drop target), load,
// save and reset swatches.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "document/colorpanels/ColorPanelShared.h"
#include "gui/ColorPalette.h"

class QAction;
class QFrame;
class QLineEdit;


namespace Nemro::GUI {

class cManagerCustomSet;
class ColorWidget;
class Ui_SwatchesComponentClass;

class SwatchesComponent : public QWidget {
    Q_OBJECT

public:
    explicit SwatchesComponent(QWidget* parent = nullptr);
    ~SwatchesComponent() override;

    void setDefaultPalette(const std::vector<sColorDef>* list);
    void setFixedPaletteWidth(int columns);
    void makeDefaultPalette();

    const std::vector<sColorDef>& swatches() const { return m_swatches; }
    const Nemro::DataStorage::ColorExchange& panelColor() const { return m_color; }
    Ui_SwatchesComponentClass* ui() const { return m_ui; }
    QFrame* renameEditor() const { return m_renameFrame; }
    QLineEdit* renameLine() const { return m_renameLine; }

    bool renameEnabled = true;

    // Seams of the modal parts (file dialogs and message boxes); tests replace them.
    // (parent, title, start path, filter, save) -> chosen path or empty.
    using FileDialogFunc = std::function<QString(QWidget*, const QString&, const QString&, const QString&, bool)>;
    using MessageFunc = std::function<void(QWidget*, const QString& title, const QString& text)>;
    static FileDialogFunc fileDialog;
    static MessageFunc criticalMessage;

signals:
    void colorChanged(Nemro::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void colorHoverLeave();
    void customChanged(int n);

public slots:
    void setColor(Nemro::DataStorage::ColorExchange colour);
    void showContextMenu(const QPoint& pos);
    void OnWorkSpaceChanges(int flags);
    void my_btnAdd_clicked();
    void my_btnLoad_clicked();
    void my_btnSave_clicked();
    void my_btnReset_clicked();

private:
    template <class Panel>
    friend void wireCustomWells(Panel*, ColorWidget* const*, const cManagerCustomSet*);
    template <class Panel>
    friend void connectPanelColour(Panel*, cManagerCustomSet*, ColorWidget*, ColorPalette*);

private slots:
    void Retranslate();
    void changedCustomByInner(int n);
    void changedCustomByOuter(int n);
    void doAdd();
    void doDel();
    void doRename();
    void doReset();
    void emitHoverEnter(Nemro::DataStorage::ColorExchange colour);
    void emitHoverLeave();
    void paletteScrollBarChanged(int value);
    void colorPaletteResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshGrid();
    int indexAtMenuPoint() const;
    int customIndexOf(QObject* object) const;
    void restoreSwatches();
    void saveSwatches() const;
    void finishRename(bool commit);

    Ui_SwatchesComponentClass* m_ui = nullptr;
    Nemro::DataStorage::ColorExchange m_color;
    std::vector<sColorDef> m_default;
    std::vector<sColorDef> m_swatches;
    cManagerCustomSet* m_set = nullptr;
    ColorWidget* m_custom[25] = {};
    QPoint m_menuPoint;
    PreparedColorDrag m_drag;
    QAction* m_actAdd = nullptr;
    QAction* m_actDel = nullptr;
    QAction* m_actRename = nullptr;
    QAction* m_actReset = nullptr;
    QFrame* m_renameFrame = nullptr;
    QLineEdit* m_renameLine = nullptr;
};

// A square drag image: a 1-pixel black outline around the colour, 13 pixels times the interface
// scale on each side.
QPixmap colorDragImage(const QColor& colour);
// The interface scale the panels size their drag images by.
double panelDragScale();

}  // namespace Nemro::GUI
