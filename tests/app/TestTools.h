// Small tools and an editor for the window's tests: each records what the window asks of it.
#pragma once

#include "datastorage/foundation/Settings.h"
#include "datastorage/pixels/ColorExchange.h"
#include "document/workspace/WorkSpaceTool.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Nemro::AppTest {

class RecordingTool : public Document::WorkSpaceTool {
    Q_OBJECT
public:
    SmartPtr<Document::WorkSpaceTool> Clone() const override { return nullptr; }
    void UpdateCursor(DataView::eCursorUpdateMode) override {}
    QWidget* MakePropertyUI() const override { return panel; }
    void SaveParameters(ISettings&) const override { ++saved; }
    void RestoreParameters(ISettings&) override { ++restored; }

    // A tool owns its panel while no window holds it, as the program's tools do.
    ~RecordingTool() override
    {
        if (panel && !panel->parent()) delete panel.data();
    }

    // The tool's panel (made by the test); null: the tool has none.
    QPointer<QWidget> panel;
    mutable int saved = 0;
    int restored = 0;
};

class ToolA : public RecordingTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Tool A")
    Q_CLASSINFO("ToolDescription", "The first test tool")
};

class ToolB : public RecordingTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Tool B")
    Q_CLASSINFO("ToolDescription", "The second test tool")
};

class ToolC : public RecordingTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Tool C")
    Q_CLASSINFO("ToolDescription", "The third test tool")
};

class ToolD : public RecordingTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Tool D")
    Q_CLASSINFO("ToolDescription", "The fourth test tool")
};

// A tool that paints with the colour panel's colour.
class ColourTool : public RecordingTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Colour Tool")
public slots:
    void setColor(Nemro::DataStorage::ColorExchange colour)
    {
        ++colours;
        colourSeen = colour;
    }

public:
    int colours = 0;
    Nemro::DataStorage::ColorExchange colourSeen;
};

// A modal editor that records the window's hand-over.
class RecordingEditor : public Document::WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Recording Editor")
public:
    QString FilterName() const override { return QStringLiteral("RecordingEditor"); }
    QString IncompatibilityText(const Document::WorkSpace*) const override { return incompatible; }
    void SaveParameters(ISettings& s, bool) const override
    {
        ++saved;
        s.setValue(QStringLiteral("width"), width);
    }
    void RestoreParameters(ISettings& s, bool) override
    {
        ++restored;
        width = s.value(QStringLiteral("width"), width).toInt();
    }
    QWidget* MakePropertyUI() const override { return panel; }
    bool CanDoHostMenuAction(eActionType type, const void*) const override
    {
        return handlesLeave && type == Document::WorkSpaceTool::ActionApply;
    }
    bool DoHostMenuAction(eActionType type, const void*) override
    {
        if (type == Document::WorkSpaceTool::ActionApply)
            ++leaveAsked;
        return allowLeave;
    }

    // An editor owns its panel while no window holds it, as the program's editors do.
    ~RecordingEditor() override
    {
        if (panel && !panel->parent()) delete panel.data();
    }

    QString incompatible;
    QPointer<QWidget> panel;
    bool handlesLeave = false;
    bool allowLeave = true;
    int leaveAsked = 0;
    mutable int saved = 0;
    int restored = 0;
    Detail::RectT<int> rect;
    unsigned layer = 0;
    // A parameter kept in the settings.
    int width = 1;
};

} // namespace Nemro::AppTest
