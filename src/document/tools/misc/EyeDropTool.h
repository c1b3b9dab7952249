// The eyedropper: picks the colour of the displayed document (or of the mask or selection being
// edited) under the pointer, as one pixel, the mean of a square, or the mean of every pixel of a
// Shift-drag's path, and hands it on through colorSelected.
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSignalMapper>
#include <QWidget>
#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "document/workspace/WorkSpaceTool.h"
#include "gpu/Decoration.h"

class QCheckBox;
class QPushButton;
class NemroParam;

namespace Nemro::DataStorage {
class DataPyramid;
}
namespace Nemro::GUI {
class PopupSlider;
}

namespace Nemro::Document::Tool {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

struct ActionDef {
    QString id;
    QString text;
};

// Level 0 of what the tools pick from: the composite while colour channels are worked on, the
// one-channel pyramid of the alpha channel, mask or selection being edited otherwise. The
// render graph is validated first. Null without a document or render graph.
const DataStorage::DataPyramid* ActivePyramid(const WorkSpace* ws);

class EyeDropTool : public WorkSpaceTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/eyedropper")
    Q_CLASSINFO("ToolName", "Eyedropper")
    Q_CLASSINFO("ToolDescription", "HINT_Eyedropper")
public:
    EyeDropTool();
    ~EyeDropTool() override;

    SmartPtr<WorkSpaceTool> Clone() const override;
    void SaveParameters(ISettings& settings) const override;
    void RestoreParameters(ISettings& settings) override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeShortPropertyUI() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnEnterEvent(const DataView::PointT<int>& pos) override;
    void OnLeaveEvent(const DataView::PointT<int>& pos) override;
    void OnMousePress(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const DataView::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    virtual void CopyParamsToShort() const;

    DataStorage::ColorExchange getDataColor(const RectT<int>& rect) const;
    void MarkColor(const PointT<int>& p);
    void ColorAdd(const PointT<int>& p);
    void StrokeEnd();

    // The sampling ring: its decoration, the colours it shows and the pick from a frozen ring.
    virtual void CreateCursor();
    virtual void MakeCursor(const PointT<int>& p);
    virtual void DrawCursor();
    template <typename T>
    void makeColors(const T* data, const DataStorage::PixelFormat& format, const RectT<int>* squares,
                    PointT<int> p);
    void SelectColorByPos(const PointT<int>& pos);

    const DataStorage::ColorExchange& RingColor() const { return m_ringColor; }
    const DataStorage::ColorExchange& PreviousColor() const { return m_prevColor; }
    const DataStorage::ColorExchange& AreaMean(int k) const { return m_areaMeans[k]; }
    const DataStorage::ColorExchange& Neighbour(int k) const { return m_neighbours[k]; }
    bool RingFrozen() const { return m_ringFrozen; }
    const GPU::Decoration& Ring() const { return m_ring; }
    // The last drawn ring image: 125 x 125 pixels of red, green, blue, alpha.
    const std::vector<uint8_t>& RingImage() const { return m_buffer; }

    int SampleSize() const { return m_sampleSize; }
    bool RingShown() const { return m_ringShown; }
    QMenu* SampleMenu() { return &m_menu; }

Q_SIGNALS:
    void colorSelected(Nemro::DataStorage::ColorExchange color);

protected Q_SLOTS:
    virtual void propertyUpdated();
    virtual void setDefaults();
    virtual void Retranslate();
    virtual void ChangeShortUI();

private Q_SLOTS:
    void setAroundSize(const QString& id);
    void paramMenuExec();

private:
    bool imageReady() const;
    PointT<int> toImage(const PointT<int>& view) const;
    bool inImage(const PointT<int>& p) const;
    void walkPath(const PointT<int>& from, const PointT<int>& to);
    void applyToPanels() const;

    mutable QPointer<QWidget> m_fullPanel;
    mutable QPointer<QWidget> m_shortPanel;
    QSignalMapper m_mapper;
    QMenu m_menu;
    PointT<int> m_lastPos;
    bool m_pressed = false;
    bool m_pathMode = false;
    QCursor m_cursor;
    int m_sampleSize = 1;
    bool m_ringShown = true;
    DataStorage::ColorExchange m_pathColor;
    double m_pathSums[5] = {};
    int m_pathCount = 0;
    mutable NemroParam* m_sizeRow = nullptr;
    mutable QCheckBox* m_ringBox = nullptr;
    mutable QPushButton* m_defaults = nullptr;
    mutable GUI::PopupSlider* m_shortSlider = nullptr;
    mutable QCheckBox* m_shortRing = nullptr;

    GPU::Decoration m_ring;
    bool m_ringFrozen = false;
    bool m_ringCleared = false;
    DataStorage::ColorExchange m_ringColor;
    DataStorage::ColorExchange m_frozenColor;
    DataStorage::ColorExchange m_prevColor;
    DataStorage::ColorExchange m_areaMeans[6];
    DataStorage::ColorExchange m_neighbours[6];
    PointT<int> m_lastRingPos{-1, -1};
    std::vector<uint8_t> m_buffer;
};

}  // namespace Nemro::Document::Tool
