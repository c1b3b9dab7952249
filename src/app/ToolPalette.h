#pragma once

// The main window's tool bar of tools: several tool sets (palettes) of which one is shown, plain
// tool buttons, pop-up menus that group tools behind one button, separators, and entries shared
// by every palette. A switch button with a menu chooses the shown palette; the "Popup tool
// palette" button opens a frameless pop-up showing every palette side by side. The palette knows
// nothing of what a tool does: it keeps one checkable action per tool, tells the window what an
// action stands for (FindAction) and keeps the check marks consistent.

#include "datastorage/foundation/RefCounted.h"

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

class QActionGroup;
class QMenu;

namespace Nemro::Document {
class WorkSpaceTool;
}

namespace Nemro::GuiTool {

class ToolPalette;

// Closes the pop-up: Escape, Ctrl+period, Return, Enter, leaving it, hiding it, losing the
// activation. Draws the menu frame behind it and forwards status tips to the palette.
class PopupUiEvent : public QObject {
    Q_OBJECT
public:
    explicit PopupUiEvent(ToolPalette* palette);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Set once this filter has asked to close the pop-up.
    bool closing = false;

signals:
    void accept(bool accepted);

private:
    void ask(bool accepted);
    ToolPalette* m_palette;
};

class ToolPalette : public QToolBar {
    Q_OBJECT
public:
    using ToolHandle = SmartPtr<Document::WorkSpaceTool>;

    explicit ToolPalette(QWidget* parent);
    ~ToolPalette() override;

    // Building.
    int AddPalette(const QIcon& icon, const char* name, const char* hint);
    int AddMenu(int palette, bool shared);
    // 0 when the menu does not exist.
    int AddMenuTool(Document::WorkSpaceTool* tool, int menu);
    int AddTool(Document::WorkSpaceTool* tool, int palette, bool shared);
    void AddSeparator(int palette, bool shared);

    // Operating.
    void SetActivePalette(int id);
    void SetActiveTool(int index);
    void SetDefMenuTool(int index);
    void SetPopupMode();
    void UpdateStyle(QWidget* widget = nullptr);
    void Retranslate();

    // Queries.
    QAction* getToolAction(int index) const;
    int FindTool(const QAction* action) const;
    int FindTool(const char* className) const;
    int FindTool(const ToolHandle& tool) const;
    const ToolHandle& getRTool(int index) const;
    // 1 the popup action, 2 a palette's action (out: its id), 3 a menu button (out: the index of
    // the menu's default entry, 0 if none) or a tool action (out: its index); 0 otherwise.
    int FindAction(const QAction* action, int* out) const;
    bool getPopupMode() const;
    int getActivePalette() const;
    int getActiveTool(int menu) const;
    QList<int> getMenuTool(int menu) const;
    // -1: of every palette.
    QList<int> getToolList(int palette) const;
    QList<int> getMenuList(int palette) const;
    QAction* getMenuAction(int menu) const;

    // The switch and popup actions and the pop-up window (null before they exist).
    QAction* switchAction() const { return m_switchAction; }
    QAction* popupAction() const { return m_popupAction; }
    QFrame* popupFrame() const { return m_popup; }
    QToolButton* popupButton() const { return m_popupButton; }
    PopupUiEvent* popupFilter() const { return m_popupFilter; }
    // The tool-bar area the pop-up was built for (1 left, 2 right, 4 top, 8 bottom).
    int popupArea() const { return m_popupArea; }
    QAction* paletteAction(int id) const;

public slots:
    void hidePopup();
    void hidePopupAndTriggered();
    void my_orientationChanged(Qt::Orientation orientation);

protected:
    bool event(QEvent* e) override;

private:
    // The actions of one palette's own entries, shown and hidden together.
    struct ActionList {
        QList<QAction*> actions;
        bool visible = false;
        void setVisible(bool on);
    };
    struct s_paletteDef {
        int id = 0;
        const char* name = nullptr;
        const char* hint = nullptr;
        QAction* action = nullptr;
        ActionList group;
    };
    struct s_menuDef {
        int palette = 0;
        int id = 0;
        bool shared = false;
        QMenu* menu = nullptr;
        QAction* button = nullptr;
        QActionGroup* group = nullptr;
    };
    struct s_toolDef {
        int palette = 0;
        int menu = 0;
        int index = 0;
        bool shared = false;
        ToolHandle tool;
        QByteArray className;
        QAction* toolAction = nullptr;
        QAction* buttonAction = nullptr;
    };

    s_paletteDef* palette(int id);
    const s_paletteDef* palette(int id) const;
    s_menuDef* menu(int id);
    const s_menuDef* menu(int id) const;
    const s_toolDef* entry(int index) const;
    QAction* newToolAction(Document::WorkSpaceTool* tool);
    int appendEntry(s_toolDef def);
    void copyToButton(const s_menuDef& m, QAction* toolAction);
    void menuButtonTooltip(QAction* button, QAction* toolAction);
    // The tool-bar area as its style option gives it (a floating bar: left or top by its
    // orientation).
    int currentArea() const;
    void placePopup(int area);
    void buildPopup(int area);
    // The filter on the palette's menus that lets a drag from a held press pick the entry it is
    // released on.
    QObject* dragReleasePick();

    QAction* m_popupAction = nullptr;
    QAction* m_switchAction = nullptr;
    QMenu* m_switchMenu = nullptr;
    QActionGroup* m_toolsGroup = nullptr;
    ToolHandle m_emptyTool;
    QPointer<QFrame> m_popup;
    QPointer<QToolButton> m_popupButton;
    int m_popupArea = 0;
    PopupUiEvent* m_popupFilter = nullptr;
    QObject* m_dragReleasePick = nullptr;
    int m_shownPalette = 0;
    QList<s_paletteDef> m_palettes;
    QList<s_menuDef> m_menus;
    QList<s_toolDef> m_entries;
};

}  // namespace Nemro::GuiTool
