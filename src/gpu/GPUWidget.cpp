/*
 * Runs a QOpenGLWidget through a use-counted stack of GL contexts and shows an error text over the
 * widget when the card test or context creation fails. The first Show event or initializeGL tests
 * the card once; a pass lets createContext wrap Qt's own context in a cContext. resizeGL and
 * paintGL then bracket the OnInitializeGPU, OnResizeGPU and OnPaintGPU hooks with MakeCurrentGPU
 * and DoneCurrentGPU, which add and release uses on the shared stack. A successful MakeCurrentGPU
 * must be matched by a DoneCurrentGPU, or the use count stays raised.
 */
#include "gpu/GPUWidget.h"

#include <atomic>
#include <vector>

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "gpu/Texture.h"

namespace Nemro::GPU {

// Paints the capability record's error text over a widget that cannot draw.
class GPUErrorDisplay : public QWidget {
public:
    GPUErrorDisplay(GPUWidget* owner) : QWidget(owner), m_owner(owner)
    {
        // Qt does not erase the background under this attribute, so paintEvent has to fill the
        // whole rectangle itself, even when there is no text.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("GPUErrorDisplay"));
    }
    QString text() const
    {
        // An owner with this object name gets the plain coloured area without a message.
        if (m_owner->objectName() == QLatin1String("NavigatorViewport")) return QString();
        return m_owner->getGPUCaps()->InitsErrorText();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The blue and white set in the GPUWidget constructor arrive here through palette
        // inheritance from the parent.
        p.fillRect(rect(), palette().color(QPalette::Highlight));
        const QString t = text();
        if (t.isEmpty()) return;
        p.setPen(palette().color(QPalette::HighlightedText));
        p.drawText(QRect(QPoint(1, 1), QPoint(width(), height())), Qt::AlignLeft | Qt::TextWordWrap, t);
    }

private:
    GPUWidget* m_owner;
};

namespace OGL {

// Resolves -1 depth and stencil requests and caps the rest. The colour depth is corrected first
// because the depth choice relies on it: colour 32 with depth -1 gives 24, while colour 16 with
// depth 24 is cut to 16.
void CheckDepthStencil(sDisplayMode& mode)
{
    if (mode.colorBits < 16) mode.colorBits = 16;
    if (mode.depthBits == -1) mode.depthBits = mode.colorBits >= 24 ? 24 : 16;
    if (mode.stencilBits == -1) mode.stencilBits = 0;
    if (mode.depthBits >= 17 && mode.colorBits < 24) {
        qCritical("Change Z-Buffer from %d to %d depth\n", mode.depthBits, 16);
        mode.depthBits = 16;
    }
    if (mode.stencilBits >= 9) {
        qCritical("Change S-Buffer from %d to %d depth\n", mode.stencilBits, 8);
        mode.stencilBits = 8;
    }
}

namespace {
struct sContextInfo {
    // Not owned; ~cContext removes its own entries so that no dangling pointer stays here.
    cContext* context;
    // Nested uses of the same context; the entry is popped when the last one is released.
    int count;
};
using ContextStack = std::vector<sContextInfo>;
std::atomic<ContextStack*> g_stack{nullptr};

// Creates the stack on first use without a lock. The atomic covers creation only: pushes and pops
// are unsynchronised, and MakeCurrentGPU refuses calls from a thread other than the widget's.
ContextStack& stack()
{
    ContextStack* s = g_stack.load(std::memory_order_acquire);
    if (s) return *s;
    auto* fresh = new ContextStack;
    ContextStack* expected = nullptr;
    // If another thread stored its stack first, the failed exchange writes that pointer into
    // expected, so the spare copy is dropped and the winner's is returned.
    if (!g_stack.compare_exchange_strong(expected, fresh)) {
        delete fresh;
        return *expected;
    }
    static struct Cleanup {
        // The exchange leaves null behind, so the freed vector cannot be reached through g_stack.
        ~Cleanup() { delete g_stack.exchange(nullptr); }
    } cleanup;
    return *fresh;
}
}  // namespace

cContext::cContext(const sDisplayMode& mode, GPUWidget* widget)
    : m_mode(mode), m_widget(widget), m_cache(new cMonotoneCache)
{
}

cContext::~cContext()
{
    if (m_widget && m_widget->context()) {
        // Leftover textures are only reported here; OnCleanupGPU(false) has to empty the cache
        // beforehand, while the GL context is current.
        if (!m_cache->IsEmpty()) qCritical("MonotoneCache has texture object\n");
    }
    // Remove every use of this context from the stack.
    ContextStack& s = stack();
    // Walking from the top down keeps the remaining indices valid after each erase.
    for (size_t i = s.size(); i-- > 0;)
        if (s[i].context == this) s.erase(s.begin() + long(i));
}

// Makes no GL context of its own: it adopts the one Qt made for the widget and replaces the
// requested mode with what was really granted. On failure the caller still owns c.
bool cContext::Create(cContext* c)
{
    CheckDepthStencil(c->m_mode);
    QOpenGLContext* ctx = c->m_widget->context();
    if (!ctx || !ctx->isValid()) {
        SetAndPrintError(*c->m_widget->getGPUCaps(), QStringLiteral("Can't OGL::CreateContext->CreateContext"), true);
        return false;
    }
    const QSurfaceFormat f = ctx->format();
    // Qt reports -1 for an unspecified buffer size, which is stored as 0.
    c->m_mode.depthBits = f.depthBufferSize() < 0 ? 0 : f.depthBufferSize();
    c->m_mode.stencilBits = f.stencilBufferSize() < 0 ? 0 : f.stencilBufferSize();
    c->m_mode.alphaBits = f.alphaBufferSize() < 0 ? 0 : f.alphaBufferSize();
    c->m_mode.doubleBuffer = f.swapBehavior() != QSurfaceFormat::SingleBuffer;
    const int colour = f.redBufferSize() + f.greenBufferSize() + f.blueBufferSize() + c->m_mode.alphaBits;
    // With unspecified channel sizes the sum is not positive, and the requested colour depth
    // stands.
    if (colour > 0) c->m_mode.colorBits = colour;
    // An even split of the colour bits: 32 with 8 alpha gives (32 - 8) / 3 = 8 per channel, and 16
    // without alpha gives 5 for each.
    c->m_mode.redBits = c->m_mode.greenBits = c->m_mode.blueBits = (c->m_mode.colorBits - c->m_mode.alphaBits) / 3;
    return true;
}

bool cContext::MakeCurrent()
{
    PushContext(this);
    return true;
}

void cContext::DoneCurrent()
{
    ContextStack& s = stack();
    // Only the top of the stack can be released; a call for another context, or on an empty stack,
    // does nothing.
    if (s.empty() || s.back().context != this) return;
    if (s.back().count < 2) {
        DoDefaultContext();
        s.pop_back();
    } else {
        --s.back().count;
    }
    // Rebinds whatever is on top now: the same context if uses remain, otherwise the one below it.
    if (!s.empty()) s.back().context->DoCurrentContext();
}

void cContext::DoCurrentContext()
{
    if (!m_widget || !m_widget->context()) return;
    // Outside a GL callback makeCurrent runs even if the context is already current, because it
    // also binds the widget's framebuffer object.
    if (QOpenGLContext::currentContext() != m_widget->context() || !m_widget->InGLCallback()) m_widget->makeCurrent();
}

void cContext::DoDefaultContext()
{
    // QOpenGLWidget keeps its context current during its callbacks, so releasing it there would
    // break the GL calls that follow.
    if (m_widget && !m_widget->InGLCallback() && QOpenGLContext::currentContext() == m_widget->context())
        m_widget->doneCurrent();
}

bool cContext::BeginScene()
{
    if (!m_widget || !m_widget->context()) return false;
    m_inScene = true;
    return true;
}

void cContext::EndScene()
{
    if (m_inScene) SwapBuffers();
    m_inScene = false;
}

// A flush is enough, since QOpenGLWidget renders to a framebuffer object that Qt composes into the
// window itself.
void cContext::SwapBuffers() { glFlush(); }

void cContext::OnCleanupGPU(bool keep)
{
    if (!keep) m_cache->Clear();
}

void PushContext(cContext* c)
{
    ContextStack& s = stack();
    // Pushing the current top again only raises its count: three pushes make 3, and three
    // DoneCurrent calls are needed to pop it.
    if (!s.empty() && s.back().context == c) {
        c->DoCurrentContext();
        ++s.back().count;
        return;
    }
    // The old top is released before c is bound, because DoneCurrent may rebind another context
    // and would displace c if it ran later. A null c only does this release.
    if (!s.empty()) s.back().context->DoneCurrent();
    if (c) {
        c->DoCurrentContext();
        s.push_back({c, 1});
    }
}

void PopContext()
{
    ContextStack& s = stack();
    if (!s.empty()) s.back().context->DoneCurrent();
}

cContext* GetActiveContext()
{
    ContextStack& s = stack();
    return s.empty() ? nullptr : s.back().context;
}

int ActiveContextCount()
{
    ContextStack& s = stack();
    return s.empty() ? 0 : s.back().count;
}

}  // namespace OGL

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags) : QOpenGLWidget(parent, flags)
{
    // Keeps the framebuffer contents between paints, so paintGL may redraw just a part.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::blue));
    pal.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Arial"), 10));
    SetDisplayMode(m_mode);
}

GPUWidget::~GPUWidget()
{
    if (m_context && context()) {
        makeCurrent();
        // Called on the context directly, as a virtual OnCleanupGPU would no longer reach a
        // derived class from this destructor.
        m_context->OnCleanupGPU(false);
        doneCurrent();
    }
    m_context.reset();
}

QWidget* GPUWidget::ErrorDisplay() const { return m_error; }

void GPUWidget::SetDisplayMode(const sDisplayMode& mode)
{
    m_mode = mode;
    QSurfaceFormat f = QSurfaceFormat::defaultFormat();
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    // The corrections go into a copy; m_mode keeps its negative values, which createContext uses
    // to detect an unspecified mode.
    sDisplayMode checked = mode;
    // Without this, -1 would be raised to 16 by CheckDepthStencil and an unspecified depth would
    // become 16 instead of 24.
    if (checked.colorBits < 0) checked.colorBits = 24;
    OGL::CheckDepthStencil(checked);
    f.setDepthBufferSize(checked.depthBits);
    f.setStencilBufferSize(checked.stencilBits);
    // Vertical sync is honoured only when not windowed.
    f.setSwapInterval(checked.windowed ? 0 : (checked.verticalSync ? 1 : 0));
    setFormat(f);
}

void GPUWidget::UpdateGPU()
{
    // Unlike Invalidate, which queues an update, this paints before returning, so it needs a
    // usable context.
    if (testAttribute(Qt::WA_UpdatesDisabled) || !IsValidGPU()) return;
    repaint();
}

void GPUWidget::OnInitializeGPU(bool)
{
    glClearDepth(1.0);
    glClearStencil(0);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const int units = m_currentCaps ? m_currentCaps->textureUnits : 1;
    // Texture state belongs to each unit, so every reported unit is reset in turn; without the
    // entry point the loop is skipped.
    for (int u = 0; u < units && OGL::glActiveTextureARB; ++u) {
        OGL::glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(u));
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // Later texture calls act on the active unit, so unit 0 is selected again; the loop also
    // leaves the texture matrix selected, hence the matrix mode below.
    if (OGL::glActiveTextureARB) OGL::glActiveTextureARB(GL_TEXTURE0_ARB);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::OnCleanupGPU(bool keep)
{
    if (m_context) m_context->OnCleanupGPU(keep);
}

void GPUWidget::OnResizeGPU(int, int) {}
void GPUWidget::OnPaintGPU() {}

int GPUWidget::ScreenId() const
{
    const auto screens = QGuiApplication::screens();
    if (screens.size() <= 1) return screens.indexOf(QGuiApplication::primaryScreen());
    return screens.indexOf(screen());
}

GPUCaps* GPUWidget::getGPUCaps() const { return GPUCaps::Get(ScreenId()); }

bool GPUWidget::IsValidGPU() const { return m_context && context() && context()->isValid(); }

bool GPUWidget::MakeCurrentGPU()
{
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call GPU function from other thread\n");
        return false;
    }
    if (!m_context || !context()) {
        m_currentContext = nullptr;
        m_currentCaps = nullptr;
        return false;
    }
    m_context->MakeCurrent();
    m_currentContext = m_context.get();
    m_currentCaps = getGPUCaps();
    return true;
}

void GPUWidget::DoneCurrentGPU()
{
    if (m_context) m_context->DoneCurrent();
    // The stack may still hold an outer use, of this or another widget, which then becomes the
    // current context.
    m_currentContext = OGL::GetActiveContext();
    if (!m_currentContext) m_currentCaps = nullptr;
}

bool GPUWidget::BeginScene() { return m_context && m_context->BeginScene(); }
void GPUWidget::EndScene()
{
    if (m_context) m_context->EndScene();
}

void GPUWidget::Invalidate() { update(); }

void GPUWidget::testCaps()
{
    // The verdict is 0 until tested, then 1 or -1 for good; Show and initializeGL both call this,
    // and the first one decides.
    if (m_capsVerdict != 0) return;
    QOpenGLContext* before = QOpenGLContext::currentContext();
    m_capsVerdict = DoTestDrawCaps() ? 1 : -1;
    // The test's temporary context displaced ours; bind our framebuffer again.
    if (before && before == context()) makeCurrent();
    if (m_capsVerdict < 0) showError();
}

void GPUWidget::showError()
{
    if (!m_error) m_error = new GPUErrorDisplay(this);
    m_error->setGeometry(rect());
    m_error->show();
    m_error->update();
}

void GPUWidget::createContext()
{
    // Needs a passed test and no existing context, so repeated calls from Show are harmless.
    if (m_context || m_capsVerdict <= 0) return;
    sDisplayMode mode = m_mode;
    // One unspecified value is enough to take the whole mode from the screen; a windowed mode then
    // replaces the size with the widget's own.
    if (mode.width < 0 || mode.height < 0 || mode.colorBits < 0) {
        const auto vm = GPUCaps::VideoMode(ScreenId());
        mode.width = vm.width;
        mode.height = vm.height;
        mode.colorBits = vm.colorBits;
        mode.redBits = vm.redBits;
        mode.greenBits = vm.greenBits;
        mode.blueBits = vm.blueBits;
        mode.alphaBits = vm.alphaBits;
    }
    if (mode.windowed) {
        mode.width = width();
        mode.height = height();
    }
    auto c = std::make_unique<OGL::cContext>(mode, this);
    if (OGL::cContext::Create(c.get())) m_context = std::move(c);
    else showError();  // the error text of the capability record says why
}

bool GPUWidget::event(QEvent* e)
{
    if (e->type() == QEvent::Hide && m_context && m_destroyOnHide && context()) {
        if (MakeCurrentGPU()) {
            // The hook needs the context current to free GL objects, so it runs before the reset.
            // Qt's own context survives, and the next Show wraps it again.
            OnCleanupGPU(false);
            DoneCurrentGPU();
        }
        m_context.reset();
    }
    if (e->type() == QEvent::Show) {
        testCaps();
        // Before initializeGL has run, context creation is left to it.
        if (m_glReady && context()) createContext();
    }
    if (e->type() == QEvent::Resize && m_error) m_error->setGeometry(QRect(QPoint(0, 0), size()));
    return QOpenGLWidget::event(e);
}

void GPUWidget::initializeGL()
{
    ++m_inCallback;
    testCaps();
    createContext();
    m_glReady = true;
    --m_inCallback;
}

void GPUWidget::resizeGL(int w, int h)
{
    ++m_inCallback;
    if (m_context && MakeCurrentGPU()) {
        // The pending flag makes initialisation run once per context, in whichever of resizeGL and
        // paintGL comes first, and before the size hook.
        if (m_context->pendingInit) {
            OnInitializeGPU(false);
            ++m_initCount;
            m_context->pendingInit = 0;
        }
        OnResizeGPU(w, h);
        DoneCurrentGPU();
    }
    --m_inCallback;
}

void GPUWidget::paintGL()
{
    ++m_inCallback;
    if (m_context && MakeCurrentGPU()) {
        if (m_context->pendingInit) {
            OnInitializeGPU(false);
            ++m_initCount;
            m_context->pendingInit = 0;
            // A context created after the last resize has not been told its size, so it is passed
            // on before the first paint.
            OnResizeGPU(width(), height());
        }
        OnPaintGPU();
        DoneCurrentGPU();
    }
    --m_inCallback;
}

}  // namespace Nemro::GPU
