/*
 * Gathers what the OpenGL code needs to know about the driver: texture format tables, extension
 * entry points, a record of capabilities and the messages for hardware that falls short.
 * GPUCaps::Init makes a temporary context, ReadCurrentContext fills the record from it, and
 * EvaluateDrawCaps then judges the record and writes a log text and a user text. GPUCaps::Get
 * hands out the shared record, kept in a map created on first use. The entry points are
 * process-wide pointers, null until an extension loader runs with a context current.
 * PrivateTEC::tState stands apart: it sends one half of a combiner setup to the active texture
 * unit.
 */
#include "gpu/GLCommon.h"

#include <atomic>
#include <cstring>
#include <map>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QStringList>
#include <QSurfaceFormat>

namespace Nemro::GPU {

// Gives the bytes per pixel, or 0 for a number outside the table. The format's value is the index,
// so the table must follow the numbering of eTexFormat.
int TexPixelSize(eTexFormat format)
{
    static const int sizes[8] = {1, 1, 2, 2, 2, 2, 4, 4};
    return format >= 0 && format < 8 ? sizes[format] : 0;
}

bool HasTextureAlpha(eTexFormat format)
{
    // The numbers are written out, so renumbering eTexFormat also means changing this line, the
    // table above and the indices in ApplyRendererQuirks.
    return format == 0 || format == 2 || format == 4 || format == 5 || format == 7;
}

GLenum GLMinFilter(eTexFilter f, bool mipLevels)
{
    // A mipmap filter on a texture without mip levels makes it incomplete, and fixed-function
    // OpenGL then treats it as disabled. Trilinear therefore falls back to GL_LINEAR here.
    if (!mipLevels) return f == FilterNearest ? GL_NEAREST : GL_LINEAR;
    switch (f) {
    case FilterNearest: return GL_NEAREST_MIPMAP_NEAREST;
    case FilterLinear: return GL_LINEAR_MIPMAP_NEAREST;
    default: return GL_LINEAR_MIPMAP_LINEAR;
    }
}

// Magnification has no mipmap variants, so trilinear becomes plain linear. An unknown value gives
// nearest here but a linear filter in GLMinFilter.
GLenum GLMagFilter(eTexFilter f) { return f == FilterLinear || f == FilterTrilinear ? GL_LINEAR : GL_NEAREST; }

namespace OGL {

void glGetColorFormat(eTexFormat format, GLuint& internalFormat, GLuint& glFormat, GLuint& type, GLuint& alignment)
{
    switch (format) {
    case TexAlpha8: internalFormat = GL_ALPHA8; glFormat = GL_ALPHA; type = GL_UNSIGNED_BYTE; alignment = 1; return;
    case TexGray8:
        internalFormat = GL_LUMINANCE8; glFormat = GL_LUMINANCE; type = GL_UNSIGNED_BYTE; alignment = 1; return;
    case TexGrayAlpha8:
        internalFormat = GL_LUMINANCE8_ALPHA8; glFormat = GL_LUMINANCE_ALPHA; type = GL_UNSIGNED_BYTE; alignment = 2;
        return;
    case TexRGB565: internalFormat = GL_RGB; glFormat = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; alignment = 2; return;
    case TexRGB5A1:
        // BGRA with a reversed packed type puts alpha in the highest bit and blue in the lowest
        // five, so 0xFC00 is opaque red.
        internalFormat = GL_RGB5_A1; glFormat = GL_BGRA; type = GL_UNSIGNED_SHORT_1_5_5_5_REV; alignment = 2; return;
    case TexRGBA4:
        internalFormat = GL_RGBA4; glFormat = GL_BGRA; type = GL_UNSIGNED_SHORT_4_4_4_4_REV; alignment = 2; return;
    case TexXRGB32:
    case TexARGB32:
        // Both 32-bit formats read a pixel as one 0xAARRGGBB integer, whatever the byte order of
        // the machine: 0xFF0000FF is opaque blue. For TexXRGB32 the top byte is still uploaded as
        // alpha.
        internalFormat = GL_RGBA8; glFormat = GL_BGRA; type = GL_UNSIGNED_INT_8_8_8_8_REV; alignment = 4; return;
    // qFatal ends the program, so a caller never goes on with unset output values.
    default: qFatal("unknown the texture format: %d\n", int(format));
    }
}

ProcAddress oglGetProcAddress(const char* name)
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (!ctx || !name) return nullptr;
    return reinterpret_cast<ProcAddress>(ctx->getProcAddress(name));
}

// Compares whole blank-separated words, since one extension name can begin another: a plain
// substring search for GL_EXT_texture would also hit GL_EXT_texture_env_add. A missing name is
// logged unless quiet is set.
bool HasExtention(const char* name, const char* extensions, bool quiet)
{
    if (extensions && name && *name) {
        const size_t n = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            while (*p == ' ') ++p;
            const char* e = p;
            while (*e && *e != ' ') ++e;
            // The lengths must agree, 14 against 22 in that example. After trailing blanks the
            // word is empty and cannot match, and the loop ends.
            if (size_t(e - p) == n && std::strncmp(p, name, n) == 0) return true;
            p = e;
        }
    }
    if (!quiet) qCritical("%s", qPrintable(QString("OGL extention '%1' not found\n").arg(QString::fromLatin1(name))));
    return false;
}

// These pointers stay null until the init_GL_ functions below fill them, which needs a current
// context. There is one set for the whole process, so running the loaders again overwrites it.
void(APIENTRY* glActiveTextureARB)(GLenum) = nullptr;
void(APIENTRY* glClientActiveTextureARB)(GLenum) = nullptr;
void(APIENTRY* glMultiTexCoord2fARB)(GLenum, GLfloat, GLfloat) = nullptr;
void(APIENTRY* glBlendColorEXT)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
void(APIENTRY* glBlendEquationEXT)(GLenum) = nullptr;
PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT = nullptr;
PFNGLSECONDARYCOLOR3FEXTPROC glSecondaryColor3fEXT = nullptr;
PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV = nullptr;

namespace {
template <typename F>
bool fetch(F& target, const char* name)
{
    target = reinterpret_cast<F>(oglGetProcAddress(name));
    return target != nullptr;
}
}  // namespace

bool init_GL_NV_blend_square(const char* ext, bool quiet) { return HasExtention("GL_NV_blend_square", ext, quiet); }
bool init_GL_EXT_blend_color(const char* ext, bool quiet)
{
    // The name is checked first because a driver may return an address for a function it does not
    // support. If the name is missing, the pointer is left as it was.
    return HasExtention("GL_EXT_blend_color", ext, quiet) && fetch(glBlendColorEXT, "glBlendColorEXT");
}
bool init_GL_EXT_blend_minmax(const char* ext, bool quiet)
{
    return HasExtention("GL_EXT_blend_minmax", ext, quiet) && fetch(glBlendEquationEXT, "glBlendEquationEXT");
}
bool init_GL_ARB_multitexture(const char* ext, bool quiet)
{
    if (!HasExtention("GL_ARB_multitexture", ext, quiet)) return false;
    bool ok = fetch(glActiveTextureARB, "glActiveTextureARB");
    // fetch stands before ok so that it runs even after an earlier failure. Every pointer gets
    // looked up, though a single miss makes the result false.
    ok = fetch(glClientActiveTextureARB, "glClientActiveTextureARB") && ok;
    ok = fetch(glMultiTexCoord1fARB, "glMultiTexCoord1fARB") && ok;
    ok = fetch(glMultiTexCoord1fvARB, "glMultiTexCoord1fvARB") && ok;
    ok = fetch(glMultiTexCoord2fARB, "glMultiTexCoord2fARB") && ok;
    ok = fetch(glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB") && ok;
    ok = fetch(glMultiTexCoord3fARB, "glMultiTexCoord3fARB") && ok;
    ok = fetch(glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB") && ok;
    ok = fetch(glMultiTexCoord4fARB, "glMultiTexCoord4fARB") && ok;
    ok = fetch(glMultiTexCoord4fvARB, "glMultiTexCoord4fvARB") && ok;
    return ok;
}
bool init_GL_EXT_secondary_color(const char* ext, bool quiet)
{
    if (!HasExtention("GL_EXT_secondary_color", ext, quiet)) return false;
    bool ok = true;
    ok = fetch(glSecondaryColorPointerEXT, "glSecondaryColorPointerEXT") && ok;
    ok = fetch(glSecondaryColor3fEXT, "glSecondaryColor3fEXT") && ok;
    ok = fetch(glSecondaryColor3fvEXT, "glSecondaryColor3fvEXT") && ok;
    return ok;
}
// Succeeds only when the name is listed and all seven entry points resolve. A partial failure
// returns false yet leaves the resolved pointers set.
bool init_GL_ARB_texture_compression(const char* ext, bool quiet)
{
    if (!HasExtention("GL_ARB_texture_compression", ext, quiet)) return false;
    bool ok = true;
    ok = fetch(glCompressedTexImage3DARB, "glCompressedTexImage3DARB") && ok;
    ok = fetch(glCompressedTexImage2DARB, "glCompressedTexImage2DARB") && ok;
    ok = fetch(glCompressedTexImage1DARB, "glCompressedTexImage1DARB") && ok;
    ok = fetch(glCompressedTexSubImage3DARB, "glCompressedTexSubImage3DARB") && ok;
    ok = fetch(glCompressedTexSubImage2DARB, "glCompressedTexSubImage2DARB") && ok;
    ok = fetch(glCompressedTexSubImage1DARB, "glCompressedTexSubImage1DARB") && ok;
    ok = fetch(glGetCompressedTexImageARB, "glGetCompressedTexImageARB") && ok;
    return ok;
}
bool init_GL_NV_register_combiners(const char* ext, bool quiet)
{
    if (!HasExtention("GL_NV_register_combiners", ext, quiet)) return false;
    bool ok = true;
    ok = fetch(glCombinerParameterfvNV, "glCombinerParameterfvNV") && ok;
    ok = fetch(glCombinerParameterivNV, "glCombinerParameterivNV") && ok;
    ok = fetch(glCombinerParameterfNV, "glCombinerParameterfNV") && ok;
    ok = fetch(glCombinerParameteriNV, "glCombinerParameteriNV") && ok;
    ok = fetch(glCombinerInputNV, "glCombinerInputNV") && ok;
    ok = fetch(glCombinerOutputNV, "glCombinerOutputNV") && ok;
    ok = fetch(glFinalCombinerInputNV, "glFinalCombinerInputNV") && ok;
    ok = fetch(glGetCombinerInputParameterfvNV, "glGetCombinerInputParameterfvNV") && ok;
    ok = fetch(glGetCombinerInputParameterivNV, "glGetCombinerInputParameterivNV") && ok;
    ok = fetch(glGetCombinerOutputParameterfvNV, "glGetCombinerOutputParameterfvNV") && ok;
    ok = fetch(glGetCombinerOutputParameterivNV, "glGetCombinerOutputParameterivNV") && ok;
    ok = fetch(glGetFinalCombinerInputParameterfvNV, "glGetFinalCombinerInputParameterfvNV") && ok;
    ok = fetch(glGetFinalCombinerInputParameterivNV, "glGetFinalCombinerInputParameterivNV") && ok;
    return ok;
}

// Looks for one extension and loads its functions where it has any. bit must be a single flag.
// hasLoader, which may be null, tells an unknown flag from a known extension that the driver
// lacks, as both return false.
bool LoadExtension(eExtensions bit, const char* ext, bool quiet, bool* hasLoader)
{
    if (hasLoader) *hasLoader = true;
    switch (bit) {
    case EXT_NV_blend_square: return init_GL_NV_blend_square(ext, quiet);
    case EXT_EXT_blend_color: return init_GL_EXT_blend_color(ext, quiet);
    case EXT_EXT_blend_minmax: return init_GL_EXT_blend_minmax(ext, quiet);
    case EXT_EXT_blend_subtract: return HasExtention("GL_EXT_blend_subtract", ext, quiet);
    case EXT_EXT_secondary_color: return init_GL_EXT_secondary_color(ext, quiet);
    case EXT_EXT_bgra: return HasExtention("GL_EXT_bgra", ext, quiet);
    case EXT_EXT_abgr: return HasExtention("GL_EXT_abgr", ext, quiet);
    case EXT_ARB_multitexture: return init_GL_ARB_multitexture(ext, quiet);
    case EXT_ARB_texture_compression: return init_GL_ARB_texture_compression(ext, quiet);
    case EXT_ARB_texture_border_clamp: return HasExtention("GL_ARB_texture_border_clamp", ext, quiet);
    case EXT_SGIS_generate_mipmap: return HasExtention("GL_SGIS_generate_mipmap", ext, quiet);
    case EXT_EXT_texture_filter_anisotropic: return HasExtention("GL_EXT_texture_filter_anisotropic", ext, quiet);
    case EXT_EXT_texture_env_add: return HasExtention("GL_EXT_texture_env_add", ext, quiet);
    case EXT_EXT_texture_env_dot3: return HasExtention("GL_EXT_texture_env_dot3", ext, quiet);
    case EXT_ARB_texture_env_dot3: return HasExtention("GL_ARB_texture_env_dot3", ext, quiet);
    case EXT_ARB_texture_env_combine: return HasExtention("GL_ARB_texture_env_combine", ext, quiet);
    case EXT_EXT_texture_env_combine: return HasExtention("GL_EXT_texture_env_combine", ext, quiet);
    case EXT_ATI_texture_env_combine3: return HasExtention("GL_ATI_texture_env_combine3", ext, quiet);
    case EXT_NV_texture_env_combine4: return HasExtention("GL_NV_texture_env_combine4", ext, quiet);
    case EXT_NV_register_combiners: return init_GL_NV_register_combiners(ext, quiet);
    default:
        if (hasLoader) *hasLoader = false;
        return false;
    }
}

}  // namespace OGL

namespace {

using CapsMap = std::map<int, SmartPtr<GPUCaps>>;
std::atomic<CapsMap*> g_caps{nullptr};

CapsMap& capsMap()
{
    CapsMap* m = g_caps.load(std::memory_order_acquire);
    if (m) return *m;
    auto* fresh = new CapsMap;
    CapsMap* expected = nullptr;
    // Two threads may both get here with a new map. The exchange lets one win; the other deletes
    // its own map and uses the winner's, which the failed exchange has stored in expected.
    if (!g_caps.compare_exchange_strong(expected, fresh)) {
        delete fresh;
        return *expected;
    }
    // Reached only by the thread whose map was installed. The map is then deleted when static
    // objects are destroyed.
    static struct Cleanup {
        ~Cleanup() { delete g_caps.exchange(nullptr); }
    } cleanup;
    return *fresh;
}

int primaryScreenIndex()
{
    const auto screens = QGuiApplication::screens();
    const int i = screens.indexOf(QGuiApplication::primaryScreen());
    return i < 0 ? 0 : i;
}

void checkScreenIndex(int screen)
{
    const int n = QGuiApplication::screens().size();
    // -1 passes without a message. Any other index outside the list is logged, and nothing more:
    // the caller goes on with the primary screen.
    if (screen != -1 && (screen < 0 || screen >= n))
        qCritical("Invalid screen index: %d, switch to parimary screen\n", screen);
}

QString g_supportAddress = QStringLiteral("support@quorvane.example");

}  // namespace

QString SupportAddress() { return g_supportAddress; }
void SetSupportAddress(const QString& address) { g_supportAddress = address; }

template <>
GPUCaps* GPUCaps::Get(int screen)
{
    checkScreenIndex(screen);
    // The key is the primary screen's index whatever screen was passed, so callers share one
    // record while the primary screen keeps its index.
    const int key = primaryScreenIndex();
    CapsMap& m = capsMap();
    auto it = m.find(key);
    if (it == m.end()) {
        // Get sets only the screen number; Init has to fill in the rest. The map's SmartPtr owns
        // the record, so callers must not delete the pointer they get.
        SmartPtr<GPUCaps> rec(new GPUCaps);
        rec->screen = key;
        it = m.emplace(key, rec).first;
    }
    return it->second.get();
}

template <>
GPUCaps::sVideoMode GPUCaps::VideoMode(int screen)
{
    checkScreenIndex(screen);
    sVideoMode mode;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return mode;
    mode.width = s->geometry().width();
    mode.height = s->geometry().height();
    mode.colorBits = s->depth();
    // Splits the depth into channels, so 16 becomes 5, 6 and 5 bits. Depth 24 sets no alpha bits,
    // and a depth not listed, such as 30, leaves the channel fields as sVideoMode initialises
    // them.
    switch (mode.colorBits) {
    case 32: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 8; break;
    case 24: mode.redBits = mode.greenBits = mode.blueBits = 8; break;
    case 16: mode.redBits = 5; mode.greenBits = 6; mode.blueBits = 5; break;
    default: break;
    }
    return mode;
}

// Only clears flags, so it has to run after the format probe in ReadCurrentContext, which would
// overwrite its result.
void ApplyRendererQuirks(GPUCaps& caps)
{
    // The generic software renderer mishandles the 8-bit alpha and luminance formats.
    if (caps.renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        caps.formatSupported[0] = caps.formatSupported[1] = caps.formatSupported[2] = false;
}

template <>
bool GPUCaps::ReadCurrentContext(const OGL::Extensions& wanted)
{
    // In a core-profile context this call fails and gives null, so the context needs the
    // compatibility profile that Init asks for.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) {
        qCritical("Problems getting GL extension string using glGetString\n");
        return false;
    }
    auto str = [](GLenum e) {
        const char* s = reinterpret_cast<const char*>(glGetString(e));
        return s ? QString::fromLatin1(s) : QString();
    };
    version = str(GL_VERSION);
    vendor = str(GL_VENDOR);
    renderer = str(GL_RENDERER);

    OGL::Extensions got;
    // When both are wanted, either will do. The separate probes then run quietly, and one message
    // is logged further down if neither is found.
    const bool bothCombine = wanted.testFlag(OGL::EXT_ARB_texture_env_combine) &&
                             wanted.testFlag(OGL::EXT_EXT_texture_env_combine);
    auto run = [&](OGL::eExtensions bit) {
        if (!wanted.testFlag(bit)) return;
        if (OGL::LoadExtension(bit, ext, false)) got |= bit;
    };
    for (unsigned b = 0x1; b <= 0x40; b <<= 1) run(OGL::eExtensions(b));
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    maxTextureSize = v;
    // One unit is the answer without multitexture. The limit is queried only once the extension is
    // confirmed, because the enum belongs to it.
    textureUnits = 1;
    run(OGL::EXT_ARB_multitexture);
    if (got.testFlag(OGL::EXT_ARB_multitexture)) {
        v = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &v);
        textureUnits = v;
    }
    run(OGL::EXT_ARB_texture_compression);
    run(OGL::EXT_ARB_texture_border_clamp);
    run(OGL::EXT_SGIS_generate_mipmap);
    maxAnisotropy = 1;
    run(OGL::EXT_EXT_texture_filter_anisotropic);
    if (got.testFlag(OGL::EXT_EXT_texture_filter_anisotropic)) {
        GLfloat a = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        maxAnisotropy = int(a);
    }
    // The two combine extensions are probed together, EXT first.
    if (wanted.testFlag(OGL::EXT_EXT_texture_env_combine) &&
        OGL::LoadExtension(OGL::EXT_EXT_texture_env_combine, ext, bothCombine))
        got |= OGL::EXT_EXT_texture_env_combine;
    if (wanted.testFlag(OGL::EXT_ARB_texture_env_combine) &&
        OGL::LoadExtension(OGL::EXT_ARB_texture_env_combine, ext, bothCombine))
        got |= OGL::EXT_ARB_texture_env_combine;
    if (bothCombine && !got.testFlag(OGL::EXT_EXT_texture_env_combine) &&
        !got.testFlag(OGL::EXT_ARB_texture_env_combine))
        qCritical("OGL extention XXX_texture_env_combine not found\n");
    for (unsigned b : {0x1000u, 0x2000u, 0x4000u, 0x20000u, 0x40000u, 0x80000u}) run(OGL::eExtensions(b));
    // Bits without a loader are kept as asked.
    for (unsigned b = 1; b; b <<= 1) {
        if (!wanted.testFlag(OGL::eExtensions(b))) continue;
        bool hasLoader = true;
        // The return value is ignored. The call only asks whether the flag has a branch in
        // LoadExtension, and quiet keeps it from logging.
        OGL::LoadExtension(OGL::eExtensions(b), "", true, &hasLoader);
        if (!hasLoader) got |= OGL::eExtensions(b);
    }

    GLfloat range[2] = {0, 0};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    pointSizeMin = range[0];
    pointSizeMax = range[1];
    glGetFloatv(GL_POINT_SIZE_GRANULARITY, &pointSizeGranularity);

    for (int f = 0; f < 8; ++f) {
        formatSupported[f] = false;
        if (f == TexXRGB32) continue;
        GLuint internal, fmt, type, align;
        OGL::glGetColorFormat(eTexFormat(f), internal, fmt, type, align);
        // The proxy target asks whether a 16 by 16 texture of this format would be accepted,
        // without creating one or needing pixel data. A width of 0 read back means it was refused.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GLint(internal), 16, 16, 0, fmt, type, nullptr);
        GLint w = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        formatSupported[f] = w != 0;
    }
    // The probes may leave errors behind. They are cleared so that a later glGetError, as in
    // SetAndPrintError, does not report them for something else.
    while (glGetError() != GL_NO_ERROR) {
    }
    ApplyRendererQuirks(*this);
    extensions = got;
    return true;
}

template <>
bool GPUCaps::Init(const OGL::Extensions& wanted)
{
    // Stays -1 on every failing path and turns 1 only after the record is complete.
    // SetAndPrintError uses it to decide whether card details can be shown.
    state = -1;
    version.clear();
    vendor.clear();
    renderer.clear();
    errorText.clear();
    std::fill(std::begin(formatSupported), std::end(formatSupported), false);

    // The temporary context: a compatibility-profile context on an offscreen surface.
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
    fmt.setVersion(2, 1);
    // makeCurrent below replaces the caller's context, so it is remembered here with its surface
    // and made current again after the reading.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    QOpenGLContext ctx;
    ctx.setFormat(fmt);
    if (!ctx.create()) {
        SetAndPrintError(*this, QStringLiteral("Can't OGL::TempContext->aglCreateContext"), true);
        return false;
    }
    QOffscreenSurface surface;
    // The surface must match the context, so it takes the format that create() really gave rather
    // than the one requested.
    surface.setFormat(ctx.format());
    surface.create();
    if (!surface.isValid() || !ctx.makeCurrent(&surface)) {
        SetAndPrintError(*this, QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"), true);
        return false;
    }
    const bool ok = ReadCurrentContext(wanted);
    // The context is released while its surface still exists; both are destroyed when the function
    // returns.
    ctx.doneCurrent();
    if (previous && previousSurface) previous->makeCurrent(previousSurface);
    if (!ok) return false;
    state = 1;
    return true;
}

void SetAndPrintError(GPUCaps& caps, const QString& text, bool noGlError)
{
    QString err;
    // glGetError also clears the error it returns, and it needs a current context. Callers whose
    // failure lies outside OpenGL pass noGlError to skip it. An invalid enum shows as [ 0x500 ].
    if (!noGlError && QOpenGLContext::currentContext()) {
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR) err = QString("[ 0x%1 ]").arg(e, 0, 16);
    }
    // Until Init has succeeded there are no reliable card details to add, so the message goes to
    // the log and errorText is left alone.
    if (caps.state <= 0) {
        qCritical("%s", qPrintable(QString("ERROR: %1%2\n").arg(text, err)));
        return;
    }
    const QString msg =
        QString("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n").arg(text, err, caps.vendor, caps.renderer, caps.version);
    caps.errorText = msg;
    qCritical("%s", qPrintable(msg));
}

namespace {
// User texts are translated in the viewport's translation context.
QString userTr(const char* text) { return QCoreApplication::translate("Nemro::GPU::FastViewport", text); }
}  // namespace

// Returns true with both texts empty when the card will do. Otherwise logText gets plain English
// and userText the translation. wanted should be the set given to Init, because it is compared
// with the extensions found.
bool EvaluateDrawCaps(const GPUCaps& caps, bool initOk, unsigned wanted, QString& userText, QString& logText)
{
    const QString card =
        caps.version.isEmpty() ? QString() : QString(" %1 ( %2 : %3 ) ").arg(caps.vendor, caps.renderer, caps.version);
    const QString supportRequest = userTr("\n") +
                                   userTr("Please send us the log file \"NEMRO.log\" to %1").arg(SupportAddress()) +
                                   userTr("\n");
    userText.clear();
    logText.clear();
    if (initOk) {
        // QT_TRANSLATE_NOOP only marks the text for the translation tools, so the same literal
        // serves untranslated in the log and goes through userTr for the user.
        const char* head =
            QT_TRANSLATE_NOOP("Nemro::GPU::FastViewport", "Videocard <%1> not supported required caps:\n");
        logText = QString(head).arg(card);
        userText = userTr(head).arg(card);
        int failures = 0;
        // `translated` is false for the two extension lines, which are shown as they are.
        auto add = [&](const char* line, const QString& arg, bool translated) {
            const QString plain = arg.isNull() ? QString(line) : QString(line).arg(arg);
            const QString shown = !translated ? plain : (arg.isNull() ? userTr(line) : userTr(line).arg(arg));
            logText += plain;
            userText += shown;
            ++failures;
        };
        if (caps.maxTextureSize < 128)
            add(QT_TRANSLATE_NOOP("Nemro::GPU::FastViewport", " Too small texture size: %1x%1\n"),
                QString::number(caps.maxTextureSize), true);
        // Two units are the minimum because the main plane pass mixes the checkerboard and the
        // tile in one draw.
        if (caps.textureUnits < 2)
            add(QT_TRANSLATE_NOOP("Nemro::GPU::FastViewport", " Not enough blend stages: %1\n"),
                QString::number(caps.textureUnits), true);
        if (!caps.formatSupported[TexARGB32])
            add(QT_TRANSLATE_NOOP("Nemro::GPU::FastViewport", " Not supported texture format: %1\n"),
                QStringLiteral("32BGRA"), true);
        if (!caps.extensions.testFlag(OGL::EXT_ARB_multitexture)) add(" ARB_multitexture\n", QString(), false);
        // The two extensions share the same constant values, so either one serves
        // PrivateTEC::tState.
        if (!caps.extensions.testFlag(OGL::EXT_ARB_texture_env_combine) &&
            !caps.extensions.testFlag(OGL::EXT_EXT_texture_env_combine))
            add(" XXX_texture_env_combine\n", QString(), false);
        if (failures == 0) {
            userText.clear();
            logText.clear();
            return true;
        }
        // Asks for the log only if the extensions found differ from those wanted. A card that has
        // them all but is limited to 64-texel textures gets the list without the request.
        if (unsigned(caps.extensions) != wanted) userText += supportRequest;
        return false;
    }
    if (!caps.version.isEmpty()) {
        logText = QStringLiteral("Can't initialize hardware accelerator:\n") + card;
        userText = userTr("Can't initialize hardware accelerator:\n") + card;
    } else {
        logText = QStringLiteral("No graphic 3d accelerator has been found.\n");
        userText = userTr("No graphic 3d accelerator has been found.\n");
    }
    userText += supportRequest;
    return false;
}

void PrivateTEC::tState::apply() const
{
    // The combiner settings below take effect only in this mode. They all go to the active unit,
    // so the caller selects the unit first.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    // The alpha combiner accepts only alpha operands; GL_SRC_COLOR there would be an invalid enum.
    // Mapping the colour forms lets one set of operands serve either half.
    auto alphaForm = [this](GLenum operand) -> GLenum {
        if (!alpha) return operand;
        if (operand == GL_SRC_COLOR) return GL_SRC_ALPHA;
        if (operand == GL_ONE_MINUS_SRC_COLOR) return GL_ONE_MINUS_SRC_ALPHA;
        return operand;
    };
    if (!alpha) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GLint(op));
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GLint(src0));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GLint(operand0));
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GLint(src1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GLint(operand1));
        // All three arguments are sent even if op uses fewer: GL_REPLACE reads one, GL_MODULATE
        // two and GL_INTERPOLATE_ARB three.
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GLint(src2));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GLint(operand2));
        // OpenGL accepts just 1, 2 and 4 here. Colour and alpha have separate scales, set in their
        // own branches.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, scale);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GLint(op));
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GLint(src0));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GLint(alphaForm(operand0)));
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GLint(src1));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, GLint(alphaForm(operand1)));
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA_ARB, GLint(src2));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_ARB, GLint(alphaForm(operand2)));
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, scale);
    }
}

}  // namespace Nemro::GPU
