// The fixed-function OpenGL layer of the view: texture format codes, extension flags with
// their entry points, the shared capability record of the video card and the
// texture-environment combiner states.
#pragma once

#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

#include <QFlags>
#include <QString>

#include "datastorage/foundation/RefCounted.h"

namespace Nemro::GPU {

// Texture pixel formats; 8 is "no format".
enum eTexFormat : int {
    TexAlpha8 = 0,
    TexGray8 = 1,
    TexGrayAlpha8 = 2,
    TexRGB565 = 3,
    TexRGB5A1 = 4,
    TexRGBA4 = 5,
    TexXRGB32 = 6,
    TexARGB32 = 7,
    TexNone = 8,
};
enum eTexAddr : int { TexRepeat = 0, TexClamp = 1 };
enum eTexFilter : int { FilterNearest = 0, FilterLinear = 1, FilterTrilinear = 2 };

int TexPixelSize(eTexFormat format);
bool HasTextureAlpha(eTexFormat format);
// GL minification / magnification filter of a filter code.
GLenum GLMinFilter(eTexFilter f, bool mipLevels);
GLenum GLMagFilter(eTexFilter f);

namespace OGL {

// The GL triple and alignment used to upload a format; a value outside 0..7 is fatal.
void glGetColorFormat(eTexFormat format, GLuint& internalFormat, GLuint& glFormat, GLuint& type, GLuint& alignment);

enum eExtensions : unsigned {
    EXT_NV_blend_square = 0x1,
    EXT_EXT_blend_color = 0x2,
    EXT_EXT_blend_minmax = 0x4,
    EXT_EXT_blend_subtract = 0x8,
    EXT_EXT_secondary_color = 0x10,
    EXT_EXT_bgra = 0x20,
    EXT_EXT_abgr = 0x40,
    EXT_ARB_multitexture = 0x80,
    EXT_ARB_texture_compression = 0x100,
    EXT_ARB_texture_border_clamp = 0x200,
    EXT_SGIS_generate_mipmap = 0x400,
    EXT_EXT_texture_filter_anisotropic = 0x800,
    EXT_EXT_texture_env_add = 0x1000,
    EXT_EXT_texture_env_dot3 = 0x2000,
    EXT_ARB_texture_env_dot3 = 0x4000,
    EXT_ARB_texture_env_combine = 0x8000,
    EXT_EXT_texture_env_combine = 0x10000,
    EXT_ATI_texture_env_combine3 = 0x20000,
    EXT_NV_texture_env_combine4 = 0x40000,
    EXT_NV_register_combiners = 0x80000,
    EXT_StorageHint = 0x2000000,
};
using Extensions = QFlags<eExtensions>;

// Entry points looked up by name in the current GL context; null when absent.
using ProcAddress = void (*)();
ProcAddress oglGetProcAddress(const char* name);
// Whole-word, case-sensitive search of an extension string; logs a miss unless quiet.
bool HasExtention(const char* name, const char* extensions, bool quiet);

extern void(APIENTRY* glActiveTextureARB)(GLenum);
extern void(APIENTRY* glClientActiveTextureARB)(GLenum);
extern void(APIENTRY* glMultiTexCoord2fARB)(GLenum, GLfloat, GLfloat);
extern void(APIENTRY* glBlendColorEXT)(GLfloat, GLfloat, GLfloat, GLfloat);
extern void(APIENTRY* glBlendEquationEXT)(GLenum);
// The other entry points of the extensions that have them.
extern PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT;
extern PFNGLSECONDARYCOLOR3FEXTPROC glSecondaryColor3fEXT;
extern PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT;
extern PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB;
extern PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB;
extern PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB;
extern PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB;
extern PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB;
extern PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
extern PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB;
extern PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB;
extern PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV;
extern PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV;
extern PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV;
extern PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV;
extern PFNGLCOMBINERINPUTNVPROC glCombinerInputNV;
extern PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV;
extern PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV;
extern PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV;
extern PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV;

// One loader per extension (name of the extension after "init_").
bool init_GL_NV_blend_square(const char* ext, bool quiet);
bool init_GL_EXT_blend_color(const char* ext, bool quiet);
bool init_GL_EXT_blend_minmax(const char* ext, bool quiet);
bool init_GL_ARB_multitexture(const char* ext, bool quiet);
bool init_GL_EXT_secondary_color(const char* ext, bool quiet);
bool init_GL_ARB_texture_compression(const char* ext, bool quiet);
bool init_GL_NV_register_combiners(const char* ext, bool quiet);
// Runs the loader of one extension bit; false for a bit without loader or a missing extension.
bool LoadExtension(eExtensions bit, const char* ext, bool quiet, bool* hasLoader = nullptr);

}  // namespace OGL

// The capability record of the video card, one per screen key (all screens share the primary
// screen's record).
template <typename Flags, typename Int>
struct tGPUCaps : public RefCounted<MultiThreadedLocks> {
    Int state = 0;  // 0 not tested, 1 usable, -1 failed
    Int screen = 0;
    QString version, vendor, renderer;
    Int maxTextureSize = -1;
    Int textureUnits = 0;
    Int maxAnisotropy = -1;
    bool formatSupported[8] = {};
    float pointSizeMin = 0, pointSizeMax = 0, pointSizeGranularity = 0;
    Flags extensions;
    QString errorText;

    struct sVideoMode {
        int width = -1, height = -1, colorBits = -1;
        int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    };

    static tGPUCaps* Get(int screen);
    static sVideoMode VideoMode(int screen);
    // Runs the capability test in a temporary context.
    bool Init(const Flags& wanted);
    QString InitsErrorText() const { return errorText; }
    void SetInitsErrorText(const QString& text, int newState) { errorText = text; state = newState; }
    // Reads the limits and formats of the current context into the record (the part of Init
    // that runs with a context current).
    bool ReadCurrentContext(const Flags& wanted);
};

using GPUCaps = tGPUCaps<OGL::Extensions, int>;
template <>
GPUCaps* GPUCaps::Get(int screen);
template <>
GPUCaps::sVideoMode GPUCaps::VideoMode(int screen);
template <>
bool GPUCaps::Init(const OGL::Extensions& wanted);
template <>
bool GPUCaps::ReadCurrentContext(const OGL::Extensions& wanted);

// Format support that the probe cannot see: a renderer named "Generic" (in any case) loses
// formats 0 to 2.
void ApplyRendererQuirks(GPUCaps& caps);

// Logs a GL failure; once the record is initialised the message becomes its error text.
void SetAndPrintError(GPUCaps& caps, const QString& text, bool noGlError);

// The verdict of the viewport's capability test over an initialised (or failed) record:
// returns true when usable; otherwise fills the user text and the log text.
bool EvaluateDrawCaps(const GPUCaps& caps, bool initOk, unsigned wanted, QString& userText, QString& logText);
// The support address named in the capability test's user text (a setting).
QString SupportAddress();
void SetSupportAddress(const QString& address);

namespace PrivateTEC {
// One texture-environment-combine setting of the current texture unit.
struct tState {
    GLenum op;
    GLenum src0, operand0, src1, operand1, src2, operand2;
    float scale;
    bool alpha;  // alpha part (operands turned into their alpha forms)
    void apply() const;
};
}  // namespace PrivateTEC

}  // namespace Nemro::GPU
