// A view tool that samples a colour from a pixel source where the user clicks or drags in the
// image window (the alpha-weighted mean of a small square) and reports it through signals; it
// can also report clicked points with a type chosen with Shift and Alt.
#pragma once

#include <QCursor>
#include <QObject>

#include "datastorage/foundation/GeometryMetaTypes.h"
#include "datastorage/pixels/ColorExchange.h"
#include "dataview/ViewTool.h"

namespace Nemro::DataStorage {
class PixelPlane;
class DataPyramid;
class PyramidLevel;
}  // namespace Nemro::DataStorage

namespace Nemro::DataView {

// The tool base is named qualified: the meta-object answers qt_metacast("DataView::AbstractTool").
class EyeDropperTool : public QObject, public DataView::AbstractTool {
    Q_OBJECT

public:
    EyeDropperTool();
    ~EyeDropperTool() override;

    void SetDataSource(const DataStorage::PixelPlane* plane);
    void SetDataSource(const DataStorage::DataPyramid* pyramid);
    void SetDataSource(const DataStorage::PyramidLevel* level);
    bool HasDataSource() const { return m_plane || m_pyramid || m_level; }
    // Setters the owners in the system do not use yet (they keep 3, off and 0).
    void SetSampleSize(int s) { m_sampleSize = s; }
    void SetPointTypesEnabled(bool on) { m_pointTypes = on; }
    void SetDefaultPointType(int t) { m_defaultPointType = t; }
    int PointType() const { return m_pointType; }
    bool Pressed() const { return m_pressed; }

    virtual void OnConnectImageWindow() { UpdateCursor(CursorRefresh); }
    int GetViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnEnterEvent(const PointT<int>& pos) override;
    void OnMousePress(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
                     unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long time) override;
    void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long time) override;

    // The colour at an image point; false (and `out` untouched) outside the image, without a
    // data source, or where the square is on average less than 10/255 opaque.
    bool MarkColor(const PointT<int>& imagePoint, DataStorage::ColorExchange& out);
    DataStorage::ColorExchange getDataColor(const RectT<int>& r) const;

signals:
    void colorSelected(Nemro::DataStorage::ColorExchange colour, Nemro::IPoint point);
    void pointSelected(Nemro::IPoint point, int type);
    void colorRequested();
    void mousePress(Nemro::DataStorage::ColorExchange colour, Nemro::IPoint point);
    void mouseRelease();
    void pointTypeChanged(int type);

private:
    void initCursors();
    void refreshPointType(Qt::KeyboardModifiers modifiers);
    PointT<int> imagePoint(const PointT<int>& pos) const;
    bool hasImage() const;

    QCursor m_cursors[3];
    const DataStorage::PixelPlane* m_plane = nullptr;
    const DataStorage::DataPyramid* m_pyramid = nullptr;
    const DataStorage::PyramidLevel* m_level = nullptr;
    bool m_pressed = false;
    int m_sampleSize = 3;
    bool m_pointTypes = false;
    int m_pointType = 0;
    int m_defaultPointType = 0;
};

}  // namespace Nemro::DataView
