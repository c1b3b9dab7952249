// The widget base of every OpenGL view: a QOpenGLWidget with a compatibility-profile context
// (fixed-function OpenGL), whose framebuffer object keeps the previous frame between paints.
// A process-wide context stack counts nested make-current calls so that only the outermost
// release gives the context up. When the capability test fails, the widget shows the
// capability record's error text instead of drawing.
#pragma once

#include <memory>

#include <QOpenGLWidget>

#include "gpu/GLCommon.h"

namespace Nemro::GPU {

class cMonotoneCache;
class GPUWidget;

struct sDisplayMode {
    int width = -1, height = -1, colorBits = -1;
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    bool windowed = true, doubleBuffer = true, verticalSync = true;
    int depthBits = 0, stencilBits = 0;
};

namespace OGL {

// Lowers depth and stencil requests that the colour depth cannot carry (with a log line) and
// chooses defaults for -1; colour bits below 16 become 16.
void CheckDepthStencil(sDisplayMode& mode);

class cContext {
public:
    cContext(const sDisplayMode& mode, GPUWidget* widget);
    ~cContext();
    cContext(const cContext&) = delete;
    cContext& operator=(const cContext&) = delete;

    static bool Create(cContext* context);
    bool MakeCurrent();
    void DoneCurrent();
    void DoCurrentContext();
    void DoDefaultContext();
    bool BeginScene();
    void EndScene();
    void SwapBuffers();
    void OnCleanupGPU(bool keep);

    GPUWidget* Widget() const { return m_widget; }
    cMonotoneCache& MonotoneCache() { return *m_cache; }
    const sDisplayMode& Mode() const { return m_mode; }
    bool HasDepth() const { return m_mode.depthBits > 0; }
    bool HasStencil() const { return m_mode.stencilBits > 0; }
    int pendingInit = 2;

private:
    sDisplayMode m_mode;
    GPUWidget* m_widget;
    bool m_inScene = false;
    std::unique_ptr<cMonotoneCache> m_cache;
};

void PushContext(cContext* c);
void PopContext();
cContext* GetActiveContext();
// Number of nested uses of the active context (0 with an empty stack).
int ActiveContextCount();

}  // namespace OGL

class GPUErrorDisplay;

class GPUWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GPUWidget() override;

    virtual void UpdateGPU();
    virtual bool DoTestDrawCaps() = 0;
    virtual void OnInitializeGPU(bool);
    virtual void OnCleanupGPU(bool keep);
    virtual void OnResizeGPU(int width, int height);
    virtual void OnPaintGPU();

    int ScreenId() const;
    GPUCaps* getGPUCaps() const;
    bool IsValidGPU() const;
    bool MakeCurrentGPU();
    void DoneCurrentGPU();
    bool BeginScene();
    void EndScene();
    void Invalidate();
    void RefreshContextCliping(bool) {}

    OGL::cContext* CurrentContext() const { return m_currentContext; }
    GPUCaps* CurrentCaps() const { return m_currentCaps; }
    OGL::cContext* Context() const { return m_context.get(); }
    // The mode asked for; change it before the first show.
    const sDisplayMode& DisplayMode() const { return m_mode; }
    void SetDisplayMode(const sDisplayMode& mode);
    // True while Qt runs one of the GL callbacks (its context and framebuffer are bound).
    bool InGLCallback() const { return m_inCallback > 0; }
    // The error display shown when the capability test failed (null otherwise).
    QWidget* ErrorDisplay() const;
    // With destroy-on-hide (the default) hiding the widget gives every GL object back and drops
    // the context record; the next show makes a new one and initialises the GL state again.
    void SetDestroyOnHide(bool on) { m_destroyOnHide = on; }
    int InitializeCount() const { return m_initCount; }

protected:
    bool event(QEvent* e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void testCaps();
    void createContext();
    void showError();

    sDisplayMode m_mode;
    std::unique_ptr<OGL::cContext> m_context;
    OGL::cContext* m_currentContext = nullptr;
    GPUCaps* m_currentCaps = nullptr;
    int m_capsVerdict = 0;  // 0 untested, 1 usable, -1 failed
    int m_inCallback = 0;
    bool m_glReady = false;
    bool m_destroyOnHide = true;
    int m_initCount = 0;
    GPUErrorDisplay* m_error = nullptr;
};

}  // namespace Nemro::GPU
