// The draw passes: the only code that sets OpenGL state for images and overlays. Fixed
// function only: two texture units with the texture-environment combiner, alpha test,
// blending, line stipple and the depth buffer.
#include <cmath>

#include "gpu/FastViewport.h"

namespace Nemro::GPU {

namespace {
// Shift in texels. texQuad divides it by the texture size, so on a tile 256 texels wide it moves s
// by about -0.00013.
constexpr float kBias = -0.033f;
using PrivateTEC::tState;

// Translucent drawing over what is there: source-alpha blending with the alpha test on.
void beginAlphaBlend()
{
    // The alpha function is not set here. The passes rely on GL_GREATER with 0, the value
    // Draw_Direct3Map_End puts back, to drop fully transparent fragments.
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endAlphaBlend()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
}

// A plain-colour overlay: nothing for a fully transparent colour; blended when the colour
// is translucent (or always, when asked); the current colour is white again afterwards.
template <typename Draw>
void colourPass(const QColor& colour, bool alwaysBlend, Draw draw)
{
    const float a = float(std::clamp(colour.alphaF(), 0.0, 1.0));
    if (a < 1e-5f) return;
    glColor4f(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), a);
    const bool blend = alwaysBlend || a < 1.0f;
    if (blend) beginAlphaBlend();
    draw();
    if (blend) endAlphaBlend();
    glColor4f(1, 1, 1, 1);
}

// Contrast drawing with blending on: with squared blending the destination is squared
// repeatedly first (dark gets darker, light stays light), then it is inverted.
template <typename Draw>
void contrastBlend(bool blendSquare, Draw draw)
{
    if (blendSquare) {
        // With a white source this adds the destination to itself, clamped at 1: 0.4 becomes 0.8,
        // and 0.5 or more becomes 1. The split between dark and light is therefore at mid-grey.
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        draw();
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        // Each draw squares the destination, so eight of them raise it to the 256th power: 0.8
        // falls to practically 0, while 1 stays 1.
        for (int i = 0; i < 8; ++i) draw();
    }
    // A white source inverts the destination. Without the squaring above, a mid-grey of 0.5
    // inverts to 0.5, and the drawing can hardly be seen there.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    draw();
}
}  // namespace

bool FastViewport::hasBlendSquare() const
{
    GPUCaps* c = getGPUCaps();
    return c && c->extensions.testFlag(OGL::EXT_NV_blend_square);
}

void FastViewport::activeUnit(int unit)
{
    if (OGL::glActiveTextureARB) OGL::glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
}

// Sets one half of the active unit's combiner, colour or alpha, and leaves the other half as it
// was, so a pass calls it twice per unit.
void FastViewport::combine(bool alpha, GLenum op, GLenum s0, GLenum o0, GLenum s1, GLenum o1, GLenum s2, GLenum o2)
{
    tState{op, s0, o0, s1, o1, s2, o2, 1.0f, alpha}.apply();
}

// The given unit stays active afterwards. A pass that used both units therefore resets unit 1
// first and unit 0 last, which leaves unit 0 selected.
void FastViewport::resetUnit(int unit)
{
    activeUnit(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Draws one tile as a two-triangle strip. The corners in q run round the quad: top-left,
// top-right, bottom-right, bottom-left. With pattern set, unit 0 also gets coordinates for a
// repeating pattern, so the tile must then be on unit 1.
void FastViewport::texQuad(const PointT<float>* q, const SizeT<int>& used, const cTexture2D& tile, bool pattern,
                           const PointT<float>& origin, int tileUnit)
{
    const float TW = float(tile.Width()), TH = float(tile.Height());
    const float s0 = kBias / TW, t0 = kBias / TH;
    // Only the used part of the tile is mapped. With 100 of 256 texels used, s1 is 99.967 / 256,
    // about 0.3905.
    const float s1 = used.width / TW + kBias / TW, t1 = used.height / TH + kBias / TH;
    const float PW = 64, PH = 64;
    // The pattern covers 64 pixels and is measured from origin, not from the quad. A corner 96
    // pixels right of origin gets 1.5, less the small bias.
    auto ps = [&](float x) { return std::fmod((x - origin.x) / PW, PW) + kBias / PW; };
    auto pt = [&](float y) { return std::fmod((y - origin.y) / PH, PH) + kBias / PH; };
    const GLenum tu = GL_TEXTURE0_ARB + GLenum(tileUnit);
    // Top-left, top-right, bottom-left, bottom-right.
    const int order[4] = {0, 1, 3, 2};
    const float ts[4] = {s0, s1, s1, s0}, tt[4] = {t0, t0, t1, t1};
    glBegin(GL_TRIANGLE_STRIP);
    for (int k : order) {
        if (pattern) OGL::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, ps(q[k].x), pt(q[k].y));
        OGL::glMultiTexCoord2fARB(tu, ts[k], tt[k]);
        glVertex2f(q[k].x, q[k].y);
    }
    glEnd();
}

// Main plane: tile over the transparency checkerboard by the tile's alpha.
bool FastViewport::Draw_MainPlane_Beg()
{
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_transparent.texture.Bind(Context(), 0);
    combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR);
    combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    activeUnit(1);
    glEnable(GL_TEXTURE_2D);
    // Weights the tile by its own alpha and the checkerboard by the rest. With tile 1.0, alpha
    // 0.25 and checkerboard 0.8 the result is 0.25 + 0.6 = 0.85, so no framebuffer blending is
    // needed.
    combine(false, GL_INTERPOLATE_ARB, GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_ALPHA);
    combine(true, GL_REPLACE, GL_PREVIOUS_ARB, GL_SRC_ALPHA);
    return true;
}
void FastViewport::Draw_MainPlane(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                                  const cTexture2D& tile)
{
    tile.Bind(Context(), 1);
    texQuad(quad, used, tile, true, origin, 1);
}
void FastViewport::Draw_MainPlane_End()
{
    resetUnit(1);
    resetUnit(0);
}

bool FastViewport::Draw_Protected_Beg(float opacity)
{
    if (opacity < 1e-5f) return false;
    opacity = std::min(opacity, 1.0f);
    beginAlphaBlend();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_protect.texture.Bind(Context(), 0);
    combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR);
    combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    activeUnit(1);
    glEnable(GL_TEXTURE_2D);
    // The pattern's colour from unit 0 passes through unchanged. The tile on this unit supplies
    // only the alpha, and so decides where the pattern shows and how strongly.
    combine(false, GL_REPLACE, GL_PREVIOUS_ARB, GL_SRC_COLOR);
    if (opacity == 1.0f) {
        combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    } else {
        const GLfloat c[4] = {1, 1, 1, opacity};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        combine(true, GL_MODULATE, GL_TEXTURE, GL_SRC_ALPHA, GL_CONSTANT_ARB, GL_SRC_ALPHA);
    }
    return true;
}
void FastViewport::Draw_Protected(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                                  const cTexture2D& tile)
{
    if (tile.MonotoneCode() < 0) return;
    tile.Bind(Context(), 1);
    texQuad(quad, used, tile, true, origin, 1);
}
void FastViewport::Draw_Protected_End()
{
    resetUnit(1);
    resetUnit(0);
    endAlphaBlend();
}

bool FastViewport::Draw_Overlay_Beg(float opacity, eTexFormat format)
{
    if (opacity < 1e-5f) return false;
    opacity = std::min(opacity, 1.0f);
    beginAlphaBlend();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR);
    if (opacity > 0.99999f) {
        combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    } else {
        const GLfloat c[4] = {1, 1, 1, opacity};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        // A format without alpha samples as alpha 1, so the constant opacity alone is enough.
        // Otherwise the two are multiplied: texture alpha 0.5 at opacity 0.4 gives 0.2.
        if (HasTextureAlpha(format)) combine(true, GL_MODULATE, GL_TEXTURE, GL_SRC_ALPHA, GL_CONSTANT_ARB, GL_SRC_ALPHA);
        else combine(true, GL_REPLACE, GL_CONSTANT_ARB, GL_SRC_ALPHA);
    }
    return true;
}
void FastViewport::Draw_Overlay(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                                const cTexture2D& tile)
{
    if (tile.MonotoneCode() < 0) return;
    tile.Bind(Context(), 0);
    texQuad(quad, used, tile, false, origin, 0);
}
void FastViewport::Draw_Overlay_End()
{
    resetUnit(0);
    endAlphaBlend();
}

bool FastViewport::Draw_Direct_Beg()
{
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    const GLfloat c[4] = {1, 1, 1, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
    // Spreads the tile's alpha over red, green and blue, so the pass shows alpha as grey.
    combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    combine(true, GL_REPLACE, GL_CONSTANT_ARB, GL_SRC_ALPHA);
    return true;
}
void FastViewport::Draw_Direct(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                               const cTexture2D& tile)
{
    tile.Bind(Context(), 0);
    texQuad(quad, used, tile, false, origin, 0);
}
void FastViewport::Draw_Direct_End()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

bool FastViewport::Draw_Direct3Map_Beg()
{
    glEnable(GL_ALPHA_TEST);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    combine(false, GL_REPLACE, GL_CONSTANT_ARB, GL_SRC_COLOR);
    combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    return true;
}
void FastViewport::Draw_Direct3Map(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                                   const cTexture2D& tile)
{
    tile.Bind(Context(), 0);
    const GLfloat grey[4] = {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}, black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, grey);
    // Grey goes first because it covers the whole tile. The next two draws overwrite it with black
    // where alpha is exactly 0 and white where it is exactly 1, so 0.5 stays grey.
    glAlphaFunc(GL_ALWAYS, 1.0f);
    texQuad(quad, used, tile, false, origin, 0);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, black);
    glAlphaFunc(GL_EQUAL, 0.0f);
    texQuad(quad, used, tile, false, origin, 0);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
    glAlphaFunc(GL_EQUAL, 1.0f);
    texQuad(quad, used, tile, false, origin, 0);
}
void FastViewport::Draw_Direct3Map_End()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // Puts back the alpha function that other passes depend on; with GL_EQUAL they would lose
    // nearly all their fragments.
    glAlphaFunc(GL_GREATER, 0);
    glDisable(GL_ALPHA_TEST);
}

bool FastViewport::Draw_Mask_Beg(bool inverted)
{
    const float a = float(std::clamp(m_maskColor.alphaF(), 0.0, 1.0));
    beginAlphaBlend();
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    // Normally the mask covers where the tile's alpha is low: alpha 0.25 gives a weight of 0.75,
    // and a mask colour with alpha 0.5 brings it to 0.375. Inverted, the weight is the alpha
    // itself.
    const GLenum weight = inverted ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    if (a < 1e-5f) {
        m_transparent.texture.Bind(Context(), 0);
        combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR);
        combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
        activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        combine(false, GL_REPLACE, GL_PREVIOUS_ARB, GL_SRC_COLOR);
        combine(true, GL_REPLACE, GL_TEXTURE, weight);
    } else {
        const GLfloat c[4] = {float(m_maskColor.redF()), float(m_maskColor.greenF()), float(m_maskColor.blueF()), a};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        combine(false, GL_REPLACE, GL_CONSTANT_ARB, GL_SRC_COLOR);
        combine(true, GL_MODULATE, GL_TEXTURE, weight, GL_CONSTANT_ARB, GL_SRC_ALPHA);
    }
    return true;
}
void FastViewport::Draw_Mask(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                             const cTexture2D& tile)
{
    // Same test as in Draw_Mask_Beg, and Draw_Mask_End repeats it. m_maskColor must not change
    // during the pass, or the tile would go to a unit that is not set up for it.
    const bool pattern = m_maskColor.alphaF() < 1e-5;
    tile.Bind(Context(), pattern ? 1 : 0);
    texQuad(quad, used, tile, pattern, origin, pattern ? 1 : 0);
}
void FastViewport::Draw_Mask_End()
{
    if (m_maskColor.alphaF() < 1e-5) resetUnit(1);
    resetUnit(0);
    endAlphaBlend();
}

bool FastViewport::Draw_Contrast_Beg()
{
    // The alpha test is what limits this pass to the mask. The blends would also change pixels
    // whose source is 0; the inverting one would make them black.
    glEnable(GL_ALPHA_TEST);
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    glEnable(GL_BLEND);
    return true;
}
void FastViewport::Draw_Contrast(const PointT<float>* quad, PointT<float>& origin, const SizeT<int>& used,
                                 const cTexture2D& tile)
{
    if (tile.MonotoneCode() < 0) return;
    tile.Bind(Context(), 0);
    contrastBlend(hasBlendSquare(), [&] { texQuad(quad, used, tile, false, origin, 0); });
}
void FastViewport::Draw_Contrast_End()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    resetUnit(0);
    glDisable(GL_ALPHA_TEST);
}

void FastViewport::lineVertices(const PointT<float>* points, unsigned long count, bool strip)
{
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    // Points at whole coordinates lie on pixel edges, where rounding may go either way; the 0.375
    // shift moves them off the edge. With GL_LINES a last unpaired point is ignored.
    for (unsigned long i = 0; i < count; ++i) glVertex2f(points[i].x + 0.375f, points[i].y + 0.375f);
    glEnd();
}

void FastViewport::Draw_LineOverlay(const PointT<float>* points, unsigned long count, bool strip, QColor colour,
                                    DataView::LineStyle style, float width)
{
    colourPass(colour, false, [&] {
        // The low 16 bits of style hold the stipple pattern and the next eight its repeat factor,
        // with 0 taken as 1. 0x00020F0F means pattern 0x0F0F with each bit stretched over two
        // pixels. Pattern 0 draws nothing, and 0xFFFF is a solid line that needs no stipple.
        const unsigned pattern = style & 0xFFFFu;
        if (pattern != 0) {
            if (pattern != 0xFFFFu) {
                const int factor = int((style >> 16) & 0xFFu);
                glEnable(GL_LINE_STIPPLE);
                glLineStipple(factor ? factor : 1, GLushort(pattern));
            }
            glLineWidth(width);
            lineVertices(points, count, strip);
            glLineWidth(1);
            glDisable(GL_LINE_STIPPLE);
        }
    });
}

void FastViewport::Draw_LineContrast(const PointT<float>* points, unsigned long count, bool strip,
                                     DataView::LineStyle style, float width)
{
    const unsigned pattern = style & 0xFFFFu;
    if (pattern == 0) return;
    // contrastBlend counts on a white source; a darker colour would scale the inverted result
    // down.
    glColor4f(1, 1, 1, 1);
    if (pattern != 0xFFFFu) {
        const int factor = int((style >> 16) & 0xFFu);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(factor ? factor : 1, GLushort(pattern));
    }
    glLineWidth(width);
    glEnable(GL_BLEND);
    contrastBlend(hasBlendSquare(), [&] { lineVertices(points, count, strip); });
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1);
    glDisable(GL_LINE_STIPPLE);
}

void FastViewport::Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip, QColor tint)
{
    activeUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_ants.texture.Bind(Context(), 0);
    combine(true, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA);
    // White would leave the texture unchanged and black would turn it into a solid black line, so
    // both use the texture's own colours.
    const bool plain = (tint.red() == 255 && tint.green() == 255 && tint.blue() == 255) ||
                       (tint.red() == 0 && tint.green() == 0 && tint.blue() == 0);
    if (plain) {
        combine(false, GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR);
    } else {
        const GLfloat c[4] = {float(tint.redF()), float(tint.greenF()), float(tint.blueF()), float(tint.alphaF())};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        combine(false, GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_CONSTANT_ARB, GL_SRC_COLOR);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // One full texture length passes every 125 ticks, since 125 * 32 = 4000. At tick 10 the shift
    // is 320 / 4000 = 0.08, or about 5 of the 64 pixels the texture covers.
    glTranslatef(-float((m_ticks * 32) % 4000) / 4000.0f, 0, 0);
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (unsigned long i = 0; i < count; ++i) {
        glTexCoord2f(points[i].x / 64.0f, points[i].y / 64.0f);
        glVertex2f(points[i].x + 0.375f, points[i].y + 0.375f);
    }
    glEnd();
    resetUnit(0);
    // The matrix mode is still GL_TEXTURE, so this clears the shift. After the switch below it
    // would wipe the model-view matrix instead.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void FastViewport::Draw_DotsOverlay(const PointT<float>* points, unsigned long count, QColor colour, float)
{
    colourPass(colour, false, [&] {
        glBegin(GL_POINTS);
        for (unsigned long i = 0; i < count; ++i) glVertex2f(points[i].x + 0.375f, points[i].y + 0.375f);
        glEnd();
    });
}

void FastViewport::Draw_DotsContrast(const PointT<float>* points, unsigned long count, float)
{
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    auto dots = [&] {
        glBegin(GL_POINTS);
        for (unsigned long i = 0; i < count; ++i) glVertex2f(points[i].x + 0.375f, points[i].y + 0.375f);
        glEnd();
    };
    contrastBlend(hasBlendSquare(), dots);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

void FastViewport::Draw_RectOverlay(const PointT<float>* c, QColor colour)
{
    colourPass(colour, false, [&] {
        glBegin(GL_TRIANGLE_STRIP);
        // The z value ties the rectangle to the clip shape. After Draw_Clipper_End it is 0, like
        // the region's quads, so under GL_EQUAL only pixels inside the region pass.
        for (int k : {0, 1, 3, 2}) glVertex3f(c[k].x, c[k].y, m_clipDepth);
        glEnd();
    });
}

void FastViewport::Draw_PieOverlay(const PointT<float>& centre, const PointT<float>* rim, unsigned long count,
                                   QColor colour)
{
    colourPass(colour, true, [&] {
        glBegin(GL_TRIANGLE_FAN);
        glVertex3f(centre.x, centre.y, m_clipDepth);
        for (unsigned long i = 0; i < count; ++i) glVertex3f(rim[i].x, rim[i].y, m_clipDepth);
        glEnd();
    });
}

// Starts the sequence Draw_Clipper_Beg, Draw_Clipper, Draw_Clipper_End, clipped drawing,
// Clipper_Stop, which marks a region in the depth buffer. Without a depth buffer the first three
// do nothing, and drawing is not clipped.
void FastViewport::Draw_Clipper_Beg(bool clear, float depth)
{
    if (!Context() || !Context()->HasDepth()) return;
    // glClear obeys the depth mask, and Draw_Clipper_End leaves the mask off, so writing must be
    // enabled before the clear.
    glDepthMask(GL_TRUE);
    if (clear) {
        glClearDepth(depth);
        glClear(GL_DEPTH_BUFFER_BIT | (Context()->HasStencil() ? GL_STENCIL_BUFFER_BIT : 0));
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NOTEQUAL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (depth == 0.0f) m_clipDepth = -1;
}

void FastViewport::Draw_Clipper(const tRegion<int>& region)
{
    if (!Context() || !Context()->HasDepth()) return;
    glColor4f(0, 0, 0, 0);
    for (const RectT<int>& r : region) {
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(float(r.left), float(r.top), 0);
        glVertex3f(float(r.right), float(r.top), 0);
        glVertex3f(float(r.left), float(r.bottom), 0);
        glVertex3f(float(r.right), float(r.bottom), 0);
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}

void FastViewport::Draw_Clipper_End()
{
    if (!Context() || !Context()->HasDepth()) return;
    // From here on, drawing passes only where the region left its depth. Depth writes go off so
    // that clipped drawing cannot alter the marks.
    glDepthFunc(GL_EQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    m_clipDepth = 0;
}

// Draw_Clipper_End leaves the depth test on, so clipping lasts until this call.
void FastViewport::Clipper_Stop() { glDisable(GL_DEPTH_TEST); }

}  // namespace Nemro::GPU
