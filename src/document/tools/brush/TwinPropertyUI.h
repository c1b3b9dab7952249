// A tool's parameters in two places at once: the full property panel the tool builds (it holds
// the values) and a short panel for the main window's top bar, made of generated copies of the
// full panel's listed controls. Values travel between them through TwinPropertyUI: a change in
// the short panel is written into the full panel and announced (PropertyUpdated); the tool copies
// the full panel back after it has read it (CopyParamsToShort). The top-bar entry of a tool is a
// CombinedTopUIWidget: a tool button dropping the full panel down as a menu, then the short panel.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QMenu;
class QToolButton;

namespace Nemro::GUI {
class ContextUiEvent;
}

namespace Nemro::Document::Tool {

class TwinPropertyUI : public QObject {
    Q_OBJECT
public:
    TwinPropertyUI();
    ~TwinPropertyUI() override;

    // Full-panel controls paired with ready-made controls of the caller's, which stand in for
    // the generated copies.
    using ControlMap = QMap<QWidget*, QWidget*>;

    // Builds the short panel once (a null entry of `list` is a separator) and returns it. A
    // `container` given is filled instead of a new widget: it holds a horizontal layout named
    // "paramsLayout". Controls of `map` are used as they are (placed and wired by the caller).
    QWidget* MakeShortUI(const QList<QWidget*>& list, QWidget* container = nullptr, const ControlMap& map = {});
    QWidget* shortPanel() const { return m_shortPanel; }
    // The short control made for a full-panel control (null when none).
    QWidget* shortControlOf(const QWidget* source) const;
    // Builds the context popup (a frameless popup window owned by `parent`) once and returns it;
    // the values of the listed controls are kept so that a cancel can restore them. A
    // `container` given is filled instead (it holds a vertical layout named "paramsLayout");
    // controls of `map` are used as they are, unconnected.
    QWidget* MakeContextUI(const QList<QWidget*>& list, QWidget* parent, QWidget* container = nullptr,
                           const ControlMap& map = {});
    QWidget* contextPanel() const { return m_contextPanel; }
    QWidget* contextControlOf(const QWidget* source) const;

public Q_SLOTS:
    // The popup closes: a cancel writes the values of its opening back, then PropertyUpdated().
    virtual void AcceptContextUI(bool accept);
    // Full panel to short panel: status tips, check box texts, combo item texts and the labels.
    virtual void OnCopyTextsToShort();
    // Full panel to short panel: values, enabled state, visibility (signals of the copies blocked).
    virtual void CopyParamsToShort();
    // After a language change: schedules OnCopyTextsToShort from the event loop, so the copy
    // sees every text the tool sets after this call.
    virtual void Retranslate();
    // A popup control changed (or its "Defaults" button was pressed).
    virtual void ChangeContextUI();
    // A short control changed: its value goes into the full panel, then PropertyUpdated().
    virtual void ChangeShortUI();

Q_SIGNALS:
    void PropertyUpdated();
    void SetDefaults();
    void AcceptContext(bool accept);

private:
    QList<QPointer<QWidget>> m_shortSources;
    QList<QPointer<QWidget>> m_shortControls;
    QList<QPointer<QWidget>> m_shortLabels;
    QPointer<QWidget> m_shortPanel;
    QList<QPointer<QWidget>> m_contextSources;
    QList<QPointer<QWidget>> m_contextControls;
    QList<QVariant> m_savedValues;
    QPointer<QWidget> m_contextPanel;
    QPointer<GUI::ContextUiEvent> m_popupFilter;
    bool m_textCopyScheduled = false;
};

// Shows a popup at the pointer, inside the available screen area; a null popup does nothing.
void ExecContextUIPopup(QWidget* popup);

class CombinedTopUIWidget : public QWidget {
    Q_OBJECT
public:
    CombinedTopUIWidget(QWidget* fullPanel, QWidget* shortPanel, const QString& iconName, QWidget* parent = nullptr);
    ~CombinedTopUIWidget() override;

    QMenu* menu() const { return m_menu; }
    QToolButton* toolButton() const { return m_button; }

public Q_SLOTS:
    void MenuExec();

private:
    QMenu* m_menu = nullptr;
    QToolButton* m_button = nullptr;
};

}  // namespace Nemro::Document::Tool
