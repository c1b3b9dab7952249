// The image view: shows image pyramids and vector overlays through fixed-function OpenGL,
// maps between image and view coordinates, zooms and pans, and schedules its own repaints.
// Frames redraw only what changed (partial frames through a depth-buffer mask) whenever they
// can; the draw passes here are the only code that sets OpenGL state for images and overlays.
#pragma once

#include <QCursor>
#include <QFont>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "cmm/Profile.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/ClipperItem.h"
#include "gpu/DrawItem.h"
#include "gpu/GPUWidget.h"
#include "gpu/Texture.h"

namespace Nemro::GPU {

class Decoration;

// The skin colour lookup the viewport uses (title colour, id 33). Until the program's style
// installs its own lookup, every id answers the fallback.
using SkinColorFn = QColor (*)(int id, const QColor& fallback);
void SetSkinColorProvider(SkinColorFn fn);
QColor SkinColor(int id, const QColor& fallback);

class FastViewport : public GPUWidget {
    Q_OBJECT

public:
    static bool UseOuterBounds;

    struct sDrawItem {
        DrawItemGPU* item;
        GPU::ClipperItem* clip;
        RectT<int> clipRect;
    };

    // The partial-draw mask: the frame's dirty region as a keep-inside clip item.
    class sPartialDrawMask : public GPU::ClipperItem {
    public:
        sPartialDrawMask();
        void Init(const tRegion<int>& region);
        void GetDirtyBackground(RectT<int>&, const RectT<int>&) override {}
        void PaintGPU(FastViewport* vp, const tRegion<int>& region) override;
        tRegion<int> dirty;
    };

    explicit FastViewport(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FastViewport() override;

    bool DoTestDrawCaps() override;
    void OnInitializeGPU(bool) override;
    void OnCleanupGPU(bool keep) override;
    void OnResizeGPU(int width, int height) override;
    void OnPaintGPU() override;

    // Image sources.
    void Connect(const DataStorage::DataPyramid* source, const PointT<double>& baseOffset, DataView::DrawEffect effect,
                 float opacity, eInsertMode mode = InsertAbove, const DataStorage::DataPyramid* reference = nullptr);
    bool IsConnected(const DataStorage::DataPyramid* source) const;
    void Disconnect(const DataStorage::DataPyramid* source);
    void SetVisible(const DataStorage::DataPyramid* source, bool visible, bool repaint);
    bool IsVisible(const DataStorage::DataPyramid* source) const;
    void SetDrawEffect(const DataStorage::DataPyramid* source, DataView::DrawEffect effect, bool repaint);
    void SetChannelsFilter(const DataStorage::DataPyramid* source, const DataStorage::ChannelSet& channels, bool repaint);
    void DisconnectAll();

    // Decorations.
    void Connect(const Decoration* decoration, eInsertMode mode = InsertAbove, const Decoration* reference = nullptr);
    bool IsConnected(const Decoration* decoration) const;
    void Disconnect(const Decoration* decoration);

    // Colour schemes.
    void SetBgrColor(const QColor& c);
    void SetSchemeTransparent(const DataView::SpecialScheme& s);
    void SetSchemeProtect(const DataView::SpecialScheme& s);
    void SetSchemeMaskColor(const QColor& c);
    void SetSchemeAnts(const DataView::SpecialScheme& s);
    void GetSchemeAnts(DataView::SpecialScheme& s) const { s = m_ants.scheme; }
    void GetSchemeProtect(DataView::SpecialScheme& s) const { s = m_protect.scheme; }
    void GetSchemeTransparent(DataView::SpecialScheme& s) const { s = m_transparent.scheme; }
    QColor BgrColor() const { return m_background; }
    QColor MaskColor() const { return m_maskColor; }

    void SetTitle(const QString& title);
    QString Title() const { return m_title; }
    Decoration* TitleDecoration() const { return m_titleDeco; }

    void SetCursor(const QCursor& c) { setCursor(c); }
    void SetBlankCursor() { setCursor(Qt::BlankCursor); }
    void RememberCursor();
    void RestoreCursor();

    // View transform.
    PointT<double> ImageScale() const { return m_scale; }
    double ImageZoom() const { return m_scale.x; }
    PointT<double> ImagePivot() const { return m_pivot; }
    PointT<double> ViewOffset() const { return m_offset; }
    void SetImagePivot(const PointT<double>& pivot, bool onlyIfMoved);
    void SetImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale, bool limitZoom);
    void Fit2Viewport(bool limitZoom);
    void FitRect2Viewport(const RectT<int>& rect, bool limitZoom);
    void SetDefferedImagePivot(const PointT<double>& pivot);
    void SetDefferedImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale);
    bool HasDefferedTransform() const;
    // The transform the next refresh applies (the current one when nothing is pending).
    PointT<double> DefferedImagePivot() const { return m_requestedPivot; }
    PointT<double> DefferedImageScale() const { return m_requestedScale; }
    void RefreshImageTransform();
    SizeT<int> BaseImageSize() const;
    SizeT<double> VirtImageSize() const;

    PointT<double> Image2Viewport(const PointT<double>& p, const DataStorage::DataPyramid* src = nullptr) const;
    PointT<int> Image2Viewport(const PointT<int>& p, const DataStorage::DataPyramid* src = nullptr) const;
    RectT<double> Image2Viewport(const RectT<double>& r, const DataStorage::DataPyramid* src = nullptr) const;
    RectT<int> Image2Viewport(const RectT<int>& r, const DataStorage::DataPyramid* src = nullptr) const;
    SizeT<double> Image2Viewport(const SizeT<double>& s) const;
    PointT<double> Viewport2Image(const PointT<double>& v, const DataStorage::DataPyramid* src = nullptr) const;
    PointT<int> Viewport2Image(const PointT<int>& v, const DataStorage::DataPyramid* src = nullptr) const;
    RectT<double> Viewport2Image(const RectT<double>& r, const DataStorage::DataPyramid* src = nullptr) const;
    SizeT<double> Viewport2Image(const SizeT<double>& s) const;
    tAffineTransform<double> Image2Viewport(const DataStorage::DataPyramid* src) const;
    RectT<double> ImageViewRect(const DataStorage::DataPyramid* src, bool clip) const;
    RectT<double> AntsBounds() const;
    // Whether the outline of a selection shown, or of an outline image of a decoration, is still
    // being traced on a worker thread (a selection's outline traced before is drawn until it is in).
    bool OutlineTracesPending() const;

    // Repaint timing.
    void SyncAnimationTicks() { m_animationRequests = 0; }
    void TestAndRunAnimations();
    uint64_t AnimationTicks() const { return m_ticks; }
    void SetAnimationTicks(uint64_t t) { m_ticks = t; }
    bool TickFired() const { return m_tickFired; }
    int AnimationRequests() const { return m_animationRequests; }
    bool RepaintTimerActive() const { return m_timer != 0; }
    int RepaintInterval() const { return m_interval; }
    // Holds the frames back for an image change an input event has set going: until one of the
    // view's images reports a change, ReleaseFrameHold() is called or `msec` milliseconds have
    // passed, this view draws no frame and the other widgets of its window are not repainted, so
    // that what the event changed at once (a cursor moved, a ruler's mark) reaches the screen in
    // the frame that shows the image change (a brush's dab), not in a frame of its own before
    // it. Each frame puts the whole window on the screen again, which costs a software renderer
    // far more than the frame's own drawing. A hold asked for while one is on keeps that one's
    // time limit, so frames are never held back longer than `msec`.
    void HoldFramesForImageChange(int msec);
    // For the next `msec` milliseconds, draws the changes the sources report at the next frame
    // even in a view that lets them wait otherwise (the navigator, which draws a source's change
    // half a second after it): a cancelled edit is shown there as soon as in the main view.
    void PromptSourceUpdates(int msec);
    void ReleaseFrameHold() { endFrameHold(false); }
    bool FramesHeld() const { return m_holdWindow != nullptr; }
    // Asks the next frame to redraw everything.
    void SetFullRedraw() { m_fullRedraw = true; }
    bool FullRedrawPending() const { return m_fullRedraw; }
    const SmartPtr<CMM::cProfile>& MonitorProfile() const { return m_monitor; }
    // Number of frames painted, and whether the last one was partial (for tests).
    int FrameCount() const { return m_frames; }
    bool LastFramePartial() const { return m_lastPartial; }
    const tRegion<int>& LastDirtyRegion() const { return m_lastDirty; }

    const std::vector<DrawItemWO*>& ImageItems() const { return m_items; }
    const std::vector<Decoration*>& Decorations() const { return m_decorations; }
    DrawItemWO* ItemOf(const DataStorage::DataPyramid* source) const;

    // Draw passes (called inside a frame with the context current).
    bool Draw_MainPlane_Beg();
    void Draw_MainPlane(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_MainPlane_End();
    bool Draw_Protected_Beg(float opacity);
    void Draw_Protected(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Protected_End();
    bool Draw_Overlay_Beg(float opacity, eTexFormat format);
    void Draw_Overlay(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Overlay_End();
    bool Draw_Direct_Beg();
    void Draw_Direct(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Direct_End();
    bool Draw_Direct3Map_Beg();
    void Draw_Direct3Map(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Direct3Map_End();
    bool Draw_Mask_Beg(bool inverted);
    void Draw_Mask(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Mask_End();
    bool Draw_Contrast_Beg();
    void Draw_Contrast(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used, const cTexture2D& tile);
    void Draw_Contrast_End();

    void Draw_LineOverlay(const PointT<float>* points, unsigned long count, bool strip, QColor colour,
                          DataView::LineStyle style, float width);
    void Draw_LineContrast(const PointT<float>* points, unsigned long count, bool strip, DataView::LineStyle style,
                           float width);
    void Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip, QColor tint);
    void Draw_DotsOverlay(const PointT<float>* points, unsigned long count, QColor colour, float size);
    void Draw_DotsContrast(const PointT<float>* points, unsigned long count, float size);
    void Draw_RectOverlay(const PointT<float>* corners, QColor colour);
    void Draw_PieOverlay(const PointT<float>& centre, const PointT<float>* rim, unsigned long count, QColor colour);

    void Draw_Clipper_Beg(bool clear, float depth);
    void Draw_Clipper(const tRegion<int>& region);
    void Draw_Clipper_End();
    void Clipper_Stop();

public slots:
    void Repaint(int msec);
    void Repaint() { Repaint(0); }

signals:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Nemro::DPoint pivot);
    void ViewportSized(Nemro::ISize size);
    void EffectSchemeChanged(int code);

private slots:
    void DecorationDestroyed(QObject* obj);
    void SourceDestroyed(QObject* obj);
    void SourceRecreated(int changeId);
    void SourceUpdated(int changeId);
    void SourceFullRepaint(int changeId);
    void MonitorProfileChanged(Nemro::CMM::cProfile::ptr_t current, Nemro::CMM::cProfile::ptr_t previous);
    void DecorationUpdated(bool full);
    // The view's window moved to another screen: the displays are read again and the view
    // converts to its new screen's profile.
    void WindowScreenChanged();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    // Converts to the profile of the screen the view is on now.
    void FollowScreenProfile();
    // Starts the animation clock anew (no milliseconds counted as ticks yet).
    void restartClock();
    // Ends a frame hold: the frame and the window's repaints held back are asked for now (the
    // frame also when `imageChanged`); `dying` asks only for the window's repaints.
    void endFrameHold(bool imageChanged, bool dying = false);
    struct sPattern {
        DataView::SpecialScheme scheme;
        bool valid = false;
        cTexture2D texture;
    };

    int orderGroup(const DrawItemWO* item) const;
    static int orderGroupOf(DataView::DrawEffect e) { return (e >= 3 && e <= 6) ? 3 : e; }
    DrawItemWO* visibleMainPlane() const;
    DrawItemWO* baseItem() const;
    void EmitBaseImage();
    void connectSource(const DataStorage::DataPyramid* source);
    void disconnectSource(const DataStorage::DataPyramid* source);
    DrawItemWO* makeItem(const DataStorage::DataPyramid* source, const PointT<double>& offset, DataView::DrawEffect e,
                         float opacity);
    void UpdateTitleDecoration();
    void AlignTitleDecoration();
    void fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, tRegion<int>& dirty, const RectT<int>& view);
    void paintDrawItems(std::vector<sDrawItem>& list, const tRegion<int>& region, GPU::ClipperItem*& current);
    void setScheme(sPattern* p, const DataView::SpecialScheme& s, int code);
    void activeUnit(int unit);
    void combine(bool alpha, GLenum op, GLenum s0, GLenum o0, GLenum s1 = GL_PREVIOUS_ARB,
                 GLenum o1 = GL_SRC_COLOR, GLenum s2 = GL_CONSTANT_ARB, GLenum o2 = GL_SRC_ALPHA);
    void texQuad(const PointT<float>* quad, const SizeT<int>& used, const cTexture2D& tile, bool pattern,
                 const PointT<float>& origin, int tileUnit);
    void resetUnit(int unit);
    void lineVertices(const PointT<float>* points, unsigned long count, bool strip);
    bool hasBlendSquare() const;

    int m_baseState = 0;
    int m_animationRequests = 0;
    int m_interval = 32;
    int m_timer = 0;
    QElapsedTimer m_clock;
    qint64 m_clockTicked = 0;  // milliseconds of m_clock already counted as ticks
    QElapsedTimer m_promptClock;  // started by PromptSourceUpdates()
    int m_promptMs = 0;
    uint64_t m_ticks = 0;
    bool m_tickFired = false;
    bool m_fullRedraw = true;
    QColor m_background{136, 136, 136};
    Qt::Alignment m_titleAlign = Qt::AlignHCenter | Qt::AlignTop;
    int m_titleMarginH = 10, m_titleMarginV = 2;
    QColor m_titleColor;
    QFont m_titleFont;
    QString m_title;
    Decoration* m_titleDeco = nullptr;
    sPattern m_ants, m_protect, m_transparent;
    QColor m_maskColor{255, 0, 0, 128};
    PointT<double> m_pivot, m_announcedPivot{-1, -1}, m_requestedPivot, m_requestedScale{1, 1};
    SizeT<int> m_baseAtRequest{-666, -666};
    PointT<double> m_scale{1, 1};
    PointT<double> m_offset;
    std::vector<DrawItemWO*> m_items;
    std::vector<Decoration*> m_decorations;
    std::vector<sDrawItem> m_imageDraw, m_decoDraw;
    float m_clipDepth = 0;
    SmartPtr<CMM::cProfile> m_monitor;
    QPointer<QWindow> m_screenWindow;  // the window whose screen changes the view follows
    QPoint m_lastGlobal{-100000, -100000};
    int m_screensTouched = 0;
    int m_cursorNesting = 0;
    bool m_hadCursor = false;
    QCursor m_rememberedCursor;
    QPointer<QWidget> m_holdWindow;  // the window whose repaints a frame hold keeps back
    int m_holdTimer = 0;
    bool m_heldFrame = false;   // a frame was due during the hold
    bool m_heldUpdate = false;  // the window's repaint was asked for during the hold
    int m_frames = 0;
    bool m_lastPartial = false;
    tRegion<int> m_lastDirty;
};

}  // namespace Nemro::GPU

Q_DECLARE_METATYPE(Nemro::DPoint)
Q_DECLARE_METATYPE(Nemro::ISize)
