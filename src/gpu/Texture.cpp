/*
 * Uploads pixel data into reference-counted OpenGL textures and lets single-colour images share
 * one texture. A caller sets size and format with Init, gets a staging buffer from Lock, writes
 * pixels in the texture's own format, and calls Unlock, which converts them to a supported format,
 * builds mipmaps where the driver does not, and uploads. With non-zero lock flags, Unlock first
 * tests for a single value and, if it finds one, takes the texture from the context's monotone
 * cache instead of uploading its own. The GL object is made on the first real upload, not in Init.
 * The staging buffers come from a process-wide pool of four slots, so locks must be released
 * promptly.
 */
#include "gpu/Texture.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include <QOpenGLContext>

#include "gpu/GPUWidget.h"

namespace Nemro::GPU {

// One set of counters for the whole process. A single-value image raises sharedValues even when
// the cache has to build a new texture for it, and that texture's own upload then raises
// wholeUploads as well.
sTextureStats& TextureStats()
{
    static sTextureStats stats;
    return stats;
}

namespace {

// Null without an active context or a widget on it. Callers then fall back to fixed assumptions: a
// 2048 size limit, no driver mipmaps, and support for the listed formats other than XRGB32.
GPUCaps* activeCaps()
{
    OGL::cContext* c = OGL::GetActiveContext();
    return c && c->Widget() ? c->Widget()->getGPUCaps() : nullptr;
}

// The largest power of two not above v, and 1 for zero or negative input. Comparing with v / 2
// keeps the shift from overflowing: for 100, p stops at 64 because 64 > 50.
int floorPow2(int v)
{
    if (v < 1) return 1;
    int p = 1;
    while (p <= v / 2) p <<= 1;
    return p;
}

// Rounds down, so 256 gives 8 and 300 also gives 8; values below 2 give 0.
int log2i(int v)
{
    int n = 0;
    while ((1 << (n + 1)) <= v) ++n;
    return n;
}

// The process-wide staging pool of four reusable buffers.
struct cGrowHeap {
    struct Slot {
        size_t capacity = 0;
        unsigned char* buffer = nullptr;
        bool locked = false;
    } m_slot[4];
    ~cGrowHeap()
    {
        for (Slot& s : m_slot) delete[] s.buffer;
    }
    // Takes the first free slot that is large enough; failing that, it replaces an empty slot, or
    // else the smallest free one. The old contents are not kept and the new memory is not
    // initialised, so the caller must write every byte it uses. A fifth buffer locked at the same
    // time ends the program.
    unsigned char* Lock(size_t size)
    {
        int grow = -1;
        for (int i = 0; i < 4; ++i) {
            Slot& s = m_slot[i];
            if (s.locked) continue;
            if (s.capacity >= size) {
                s.locked = true;
                return s.buffer;
            }
            // Prefers the smallest free slot, so larger buffers stay available for later large
            // requests. With free capacities 100 and 400 and a request for 500, the 100-byte
            // buffer is the one replaced.
            if (grow < 0 || (m_slot[grow].capacity != 0 && s.capacity < m_slot[grow].capacity)) grow = i;
            if (s.capacity == 0 && m_slot[grow].capacity != 0) grow = i;
        }
        if (grow < 0) qFatal("Heap is full\n");
        Slot* g = &m_slot[grow];
        if (g->buffer) {
            for (Slot& s : m_slot)
                if (!s.buffer) {
                    std::swap(s.capacity, g->capacity);
                    std::swap(s.buffer, g->buffer);
                    std::swap(s.locked, g->locked);
                    break;
                }
        }
        delete[] g->buffer;
        g->buffer = new unsigned char[size ? size : 1];
        g->capacity = size;
        g->locked = true;
        return g->buffer;
    }
    // Slots are found by the pointer Lock returned, so only that exact address is accepted; an
    // unknown pointer or a second unlock is fatal. The memory stays allocated for the next Lock.
    void Unlock(unsigned char* p)
    {
        for (Slot& s : m_slot)
            if (s.buffer == p && s.locked) {
                s.locked = false;
                return;
            }
        qFatal("Invalid heap pointer\n");
    }
};

std::atomic<cGrowHeap*> g_heap{nullptr};
std::atomic<bool> g_heapGone{false};

// Created on first use. When two threads race, compare_exchange lets one heap win; the loser
// deletes its own and returns the winner's, which the failed exchange left in `expected`.
cGrowHeap& heap()
{
    cGrowHeap* h = g_heap.load(std::memory_order_acquire);
    if (h) return *h;
    auto* fresh = new cGrowHeap;
    cGrowHeap* expected = nullptr;
    if (!g_heap.compare_exchange_strong(expected, fresh)) {
        delete fresh;
        return *expected;
    }
    // Reached only by the thread that installed the heap. Its destructor runs at program exit and
    // sets g_heapGone before freeing the pool, so that later unlocks are ignored.
    static struct Cleanup {
        ~Cleanup()
        {
            g_heapGone = true;
            delete g_heap.exchange(nullptr);
        }
    } cleanup;
    return *fresh;
}

}  // namespace

unsigned char* LockTmpBuffer(size_t bytes) { return heap().Lock(bytes); }
void UnlockTmpBuffer(unsigned char* p)
{
    // At program exit the pool may be destroyed before a holder gives its buffer back; the memory
    // is already freed by then, so there is nothing to do.
    if (!g_heapGone) heap().Unlock(p);
}

cTexture2D::cTexture2D() = default;
cTexture2D::~cTexture2D() { dropObject(); }

// Compares byte for byte with the kept copy. Zero bytes never match, and neither does a texture
// without an object, so true implies that an object exists.
bool cTexture2D::Holds(const unsigned char* data, size_t bytes) const
{
    return m_object && m_held.size() == bytes && bytes != 0 && std::memcmp(m_held.data(), data, bytes) == 0;
}

// Gives up this texture's reference and its kept bytes; the last reference also deletes the object
// record. Size, format and filters remain, so the texture can be locked again without another
// Init.
void cTexture2D::dropObject()
{
    std::vector<unsigned char>().swap(m_held);
    if (!m_object) return;
    if (--m_object->count == 0) {
        // Names belong to the context that made them: another current context must not lose
        // a texture of its own. Without their context the names go with that context.
        if (m_object->name && QOpenGLContext::currentContext() == m_object->context)
            glDeleteTextures(1, &m_object->name);
        delete m_object;
    }
    m_object = nullptr;
}

// Makes both textures refer to one GL object and copies the monotone code with it. Width, height
// and format are not copied, so the caller must match them first, as cMonotoneCache::Get does.
void cTexture2D::ShareFrom(const cTexture2D& other)
{
    // Already sharing: dropping and retaking the reference is unnecessary, and with a count of 1
    // the drop would delete the object about to be taken.
    if (other.m_object == m_object) {
        m_monotone = other.m_monotone;
        return;
    }
    dropObject();
    m_object = other.m_object;
    if (m_object) ++m_object->count;
    m_monotone = other.m_monotone;
}

// Sets the layout without touching GL. Sizes are clamped to the limit and rounded down to powers
// of two, so 300 x 200 becomes 256 x 128, with 9 levels when mipmaps are asked for. Callers must
// therefore use the resulting size, not the one they passed.
bool cTexture2D::Init(int width, int height, eTexFormat format, eTexAddr addr, bool mipmaps, eTexFilter minFilter,
                      eTexFilter magFilter)
{
    GPUCaps* caps = activeCaps();
    const int maxSize = caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 2048;
    const int w = floorPow2(std::min(std::max(width, 0), maxSize));
    const int h = floorPow2(std::min(std::max(height, 0), maxSize));
    const int levels = mipmaps ? std::max(log2i(w), log2i(h)) + 1 : 1;
    // With an unchanged layout the existing object and its pixels are kept, and the filter
    // arguments are ignored. Otherwise the object is dropped, and a new one appears at the next
    // Unlock.
    if (m_object && w == m_width && h == m_height && format == m_format && levels == m_levels && addr == m_addr)
        return true;
    dropObject();
    m_monotone = 0;
    m_width = w;
    m_height = h;
    m_levels = levels;
    m_format = format;
    m_addr = addr;
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    return true;
}

// Locks the whole texture for writing. Non-zero flags ask Unlock to test for a single value; zero
// always leads to an upload of its own.
bool cTexture2D::Lock(sTexLockInfo& info, int flags)
{
    info.clear();
    if (m_width < 1 || m_height < 1 || m_levels == 0) {
        qCritical("Texture not initialized\n");
        return false;
    }
    // A monotone object may be shared with the cache and other textures, so writing into it would
    // change them too. It is dropped here and Unlock makes a fresh one.
    if (m_object && (m_monotone != 0 || flags != 0)) {
        dropObject();
        m_monotone = 0;
    }
    info.texture = this;
    info.rows = m_height;
    // The pitch follows the texture's own format even if implLock picks another upload format: the
    // caller writes m_format pixels, and Unlock converts them.
    info.pitch = TexPixelSize(m_format) * m_width;
    info.uploadFormat = m_format;
    info.flags = flags;
    info.rect = nullptr;
    return implLock(info);
}

// Locks a part of a texture that already has a GL object, because the update goes through
// glTexSubImage2D. Edges must lie within the texture, with right and bottom exclusive.
bool cTexture2D::Lock(sTexLockInfo& info, const RectT<int>& rect, int flags)
{
    info.clear();
    if (!m_object) {
        qCritical("Updated texture don't created\n");
        return false;
    }
    if (rect.isEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_height) {
        qCritical("Invalid locked rectange\n");
        return false;
    }
    const bool whole = rect == RectT<int>(0, 0, m_width, m_height);
    info.rows = rect.height();
    info.pitch = TexPixelSize(m_format) * rect.width();
    // Keeps the address, not a copy: the caller's rectangle must live unchanged until Unlock.
    info.rect = &rect;
    info.texture = this;
    info.uploadFormat = m_format;
    // The single-value test reads the full width and height, so it is allowed only when the
    // rectangle covers the whole texture.
    info.flags = whole ? flags : 0;
    return implLock(info);
}

// Chooses the upload format and takes the staging buffer. Single-channel formats fall back to
// gray-alpha if that is supported, otherwise to ARGB32; gray-alpha and XRGB32 fall back to ARGB32.
bool cTexture2D::implLock(sTexLockInfo& info)
{
    GPUCaps* caps = activeCaps();
    const eTexFormat f = info.uploadFormat;
    const bool supported = f >= 0 && f < 8 && (caps ? caps->formatSupported[f] : f != TexXRGB32);
    if (!supported) {
        if (f == TexAlpha8 || f == TexGray8)
            info.uploadFormat = caps && caps->formatSupported[TexGrayAlpha8] ? TexGrayAlpha8 : TexARGB32;
        else if (f == TexGrayAlpha8 || f == TexXRGB32)
            info.uploadFormat = TexARGB32;
        else {
            qCritical("Convertion not found for texture format: %d\n", int(f));
            info.uploadFormat = TexARGB32;
            // Marks a format without a fallback. The caller still gets a buffer to write to, but
            // Unlock discards its contents and substitutes an all-zero texture from the cache.
            info.flags = -666;
        }
    }
    info.data = LockTmpBuffer(size_t(info.pitch) * size_t(info.rows));
    return true;
}

// Expands pixels to ARGB32 or gray-alpha; other pairs are fatal. Separate source rows must be
// tightly packed. Working in place (dst == src) suits XRGB32 to ARGB32, where both pixels take 4
// bytes; a wider destination pixel would overwrite source pixels not yet read.
void ConvertTexture(void* dst, eTexFormat dstFormat, int dstPitch, const void* src, const SizeT<int>& size,
                    eTexFormat srcFormat)
{
    const int w = size.width, h = size.height;
    const auto* s = static_cast<const unsigned char*>(src);
    auto* d = static_cast<unsigned char*>(dst);
    const int srcPitch = (dst == src) ? dstPitch : TexPixelSize(srcFormat) * w;
    for (int y = 0; y < h; ++y) {
        const unsigned char* sr = s + size_t(y) * size_t(srcPitch);
        unsigned char* dr = d + size_t(y) * size_t(dstPitch);
        if (dstFormat == TexARGB32) {
            auto* out = reinterpret_cast<uint32_t*>(dr);
            for (int x = 0; x < w; ++x) {
                uint32_t v;
                switch (srcFormat) {
                // Alpha becomes white with that alpha, so 0x80 gives 0x80FFFFFF. Gray becomes
                // opaque, its value repeated in three bytes by the multiplication, so 0x40 gives
                // 0xFF404040.
                case TexAlpha8: v = 0x00FFFFFFu + (uint32_t(sr[x]) << 24); break;
                case TexGray8: v = 0xFF000000u + uint32_t(sr[x]) * 0x010101u; break;
                case TexGrayAlpha8: v = (uint32_t(sr[2 * x + 1]) << 24) + uint32_t(sr[2 * x]) * 0x010101u; break;
                case TexXRGB32: {
                    uint32_t word;
                    std::memcpy(&word, sr + 4 * x, 4);
                    v = word | 0xFF000000u;
                    break;
                }
                default:
                    qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", int(srcFormat),
                           int(dstFormat));
                }
                std::memcpy(out + x, &v, 4);
            }
        } else if (dstFormat == TexGrayAlpha8 && (srcFormat == TexGray8 || srcFormat == TexAlpha8)) {
            for (int x = 0; x < w; ++x) {
                // Gray is stored first and alpha second. The missing channel is filled with 255:
                // opaque for gray input, white for alpha input.
                dr[2 * x] = srcFormat == TexGray8 ? sr[x] : 255;
                dr[2 * x + 1] = srcFormat == TexGray8 ? 255 : sr[x];
            }
        } else {
            qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", int(srcFormat),
                   int(dstFormat));
        }
    }
}

// Halves an image with a box filter, byte by byte, from tightly packed source rows. A 2 x 2 block
// is averaged rounding down: 10, 11, 11, 11 gives 43 >> 2 = 10. When one side is already 1, pairs
// along the other side are averaged rounding up: 10 and 11 give 11. A 1 x 1 source writes nothing.
void GenMipMap(void* dst, int dstPitch, const void* src, const SizeT<int>& srcSize, eTexFormat format)
{
    if (format < 0 || format > 7) return;
    const int ps = TexPixelSize(format);
    const int w = srcSize.width, h = srcSize.height;
    const auto* s = static_cast<const unsigned char*>(src);
    auto* d = static_cast<unsigned char*>(dst);
    auto at = [&](int x, int y, int b) -> unsigned { return s[(size_t(y) * size_t(w) + size_t(x)) * ps + b]; };
    if (w >= 2 && h >= 2) {
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                for (int b = 0; b < ps; ++b)
                    d[size_t(y) * dstPitch + size_t(x) * ps + b] = static_cast<unsigned char>(
                        (at(2 * x, 2 * y, b) + at(2 * x + 1, 2 * y, b) + at(2 * x, 2 * y + 1, b) +
                         at(2 * x + 1, 2 * y + 1, b)) >> 2);
    } else if (w == 1 && h >= 2) {
        for (int y = 0; y < h / 2; ++y)
            for (int b = 0; b < ps; ++b)
                d[size_t(y) * dstPitch + b] = static_cast<unsigned char>((at(0, 2 * y, b) + at(0, 2 * y + 1, b) + 1) >> 1);
    } else if (h == 1 && w >= 2) {
        for (int x = 0; x < w / 2; ++x)
            for (int b = 0; b < ps; ++b)
                d[size_t(x) * ps + b] = static_cast<unsigned char>((at(2 * x, 0, b) + at(2 * x + 1, 0, b) + 1) >> 1);
    }
}

// Replaces the staging buffer with the caller's memory, to save a copy. That memory must have the
// pitch and rows of the lock, stay valid until Unlock, and be writable, because Unlock may fill in
// the alpha of XRGB32 pixels in place. The caller keeps ownership.
void cTexture2D::AdoptData(sTexLockInfo& info, unsigned char* data)
{
    if (!info.external && info.data) UnlockTmpBuffer(info.data);
    info.data = data;
    info.external = true;
}

// Finishes a lock: substitutes a shared texture where possible, otherwise converts, uploads and
// fills the mipmap levels. Each path returns pool buffers and clears `info`, so a lock is ended
// once.
void cTexture2D::Unlock(sTexLockInfo& info)
{
    OGL::cContext* ctx = OGL::GetActiveContext();
    GPUCaps* caps = activeCaps();
    cTexture2D& T = *this;
    // Buffers of the staging pool go back to it; the caller's own stays the caller's.
    unsigned char* const locked = info.data;
    const bool external = info.external;
    const auto release = [locked, external](unsigned char* p) {
        if (!(external && p == locked)) UnlockTmpBuffer(p);
    };
    if (info.flags == -666) {
        if (ctx) ctx->MonotoneCache().Get(0, info);
        release(info.data);
        info.clear();
        return;
    }
    const RectT<int> region = info.rect ? *info.rect : RectT<int>(0, 0, m_width, m_height);
    // Sets the alpha bytes to 255 in place. This must come before the single-value test, which
    // treats the pixels as ARGB32 and would take a zero unused byte for transparency.
    if (T.m_format == TexXRGB32 && info.uploadFormat == TexARGB32)
        ConvertTexture(info.data, TexARGB32, info.pitch, info.data, region.size(), TexXRGB32);
    if (info.flags != 0) {
        unsigned value = 0;
        // From here the flags hold the result code rather than the caller's request; the cache
        // stores that code with the texture.
        info.flags = CheckMonotone(value, info.data, SizeT<int>(m_width, m_height),
                                   T.m_format == TexXRGB32 ? TexARGB32 : T.m_format);
        // Without an active context there is no cache, and the image is uploaded normally even if
        // it has a single value.
        if (info.flags != 0 && ctx) {
            ctx->MonotoneCache().Get(value, info);
            ++TextureStats().sharedValues;
            release(info.data);
            info.clear();
            return;
        }
    }
    const bool manualMips = m_levels >= 2 && !(caps && caps->extensions.testFlag(OGL::EXT_SGIS_generate_mipmap));
    unsigned char* data = info.data;
    int pitch = info.pitch;
    eTexFormat dataFormat = T.m_format == TexXRGB32 ? TexARGB32 : T.m_format;
    // A wider pixel cannot be converted in place, so a second buffer takes the result, for example
    // for Alpha8 uploaded as gray-alpha. XRGB32 is excluded because it was converted above.
    if (info.uploadFormat != T.m_format && T.m_format != TexXRGB32) {
        const int p2 = TexPixelSize(info.uploadFormat) * region.width();
        unsigned char* second = LockTmpBuffer(size_t(p2) * size_t(region.height()));
        ConvertTexture(second, info.uploadFormat, p2, data, region.size(), T.m_format);
        release(data);
        data = second;
        pitch = p2;
        dataFormat = info.uploadFormat;
    }
    GLuint internal, glFormat, type, align;
    OGL::glGetColorFormat(info.uploadFormat, internal, glFormat, type, align);
    if (!m_object) {
        // The context is remembered because dropObject may delete the texture name only while that
        // context is current.
        m_object = new sObject{1, 0, QOpenGLContext::currentContext()};
        glGenTextures(1, &m_object->name);
    }
    glBindTexture(GL_TEXTURE_2D, m_object->name);
    GLclampf priority = 0.9f;
    glPrioritizeTextures(1, &m_object->name, &priority);
    const GLint wrap = m_addr == TexRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Has to be set before the upload: the driver then rebuilds the smaller levels whenever level
    // 0 changes.
    if (m_levels >= 2 && !manualMips) {
        glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }
    // Pending and applied filters are made equal because they are set on the object right here;
    // Bind then has nothing to apply until a filter changes.
    m_pendingMin = m_appliedMin = GLMinFilter(m_minFilter, m_levels >= 2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_appliedMin));
    m_pendingMag = m_appliedMag = GLMagFilter(m_magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_appliedMag));
    glPixelStorei(GL_UNPACK_ALIGNMENT, GLint(align));
    // Used by the glGetTexImage read-back below. Row length 0 means tightly packed rows, as the
    // staging buffers have.
    glPixelStorei(GL_PACK_ALIGNMENT, GLint(align));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!info.rect) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_appliedMag));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Limits the chain to the levels uploaded, so that a texture without mipmaps is complete
        // with level 0 alone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_levels - 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), m_width, m_height, 0, glFormat, type, data);
        ++TextureStats().wholeUploads;
        if (manualMips) {
            int w = m_width, h = m_height;
            const int ps = TexPixelSize(dataFormat);
            // Each level is reduced from the one before it, so the previous buffer is released
            // only after the next is filled. Sides stop at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x
            // 1.
            for (int level = 1; level < m_levels; ++level) {
                const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
                unsigned char* next = LockTmpBuffer(size_t(nw) * size_t(nh) * size_t(ps));
                GenMipMap(next, nw * ps, data, SizeT<int>(w, h), dataFormat);
                release(data);
                data = next;
                w = nw;
                h = nh;
                glTexImage2D(GL_TEXTURE_2D, level, GLint(internal), w, h, 0, glFormat, type, data);
            }
        }
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, region.left, region.top, region.width(), region.height(), glFormat, type,
                        data);
        ++TextureStats().rectUploads;
        if (manualMips) {
            // Each texel of the next level's rectangle is reduced from the whole 2 x 2 block
            // below it. The block lies in the staged rectangle only when that rectangle starts
            // on even texels and has even sides; otherwise the blocks are taken from the level
            // below as the texture now holds it, read back once for the level.
            RectT<int> r = region;
            const int ps = TexPixelSize(dataFormat);
            std::vector<unsigned char> below;
            for (int level = 1; level < m_levels; ++level) {
                const int belowWidth = std::max(1, m_width >> (level - 1));
                const int belowHeight = std::max(1, m_height >> (level - 1));
                // At least one texel remains on each axis. Columns 4 to 5 become 2 to 3, whose
                // source block is columns 4 to 6, wider than the staged data, so the level below
                // is read back.
                RectT<int> n(r.left / 2, r.top / 2, std::max(r.left / 2 + 1, r.right / 2),
                             std::max(r.top / 2 + 1, r.bottom / 2));
                // A side that is already 1 texel has no pair to average, so the block keeps size 1
                // there, which selects the one-dimensional branch of GenMipMap.
                const RectT<int> block(belowWidth == 1 ? 0 : 2 * n.left, belowHeight == 1 ? 0 : 2 * n.top,
                                       belowWidth == 1 ? 1 : 2 * n.right, belowHeight == 1 ? 1 : 2 * n.bottom);
                const unsigned char* source = data;
                if (block != r) {
                    below.resize(size_t(belowWidth) * size_t(belowHeight) * size_t(ps));
                    // Reads a whole level, since glGetTexImage cannot read a part. The level below
                    // already contains this update, because it was uploaded before this step. The
                    // block is then packed, as GenMipMap expects no gaps between rows.
                    glGetTexImage(GL_TEXTURE_2D, level - 1, glFormat, type, below.data());
                    std::vector<unsigned char> packed(size_t(block.width()) * size_t(block.height()) * size_t(ps));
                    for (int y = 0; y < block.height(); ++y)
                        std::memcpy(packed.data() + size_t(y) * size_t(block.width()) * size_t(ps),
                                    below.data() + (size_t(block.top + y) * size_t(belowWidth) + size_t(block.left)) *
                                                       size_t(ps),
                                    size_t(block.width()) * size_t(ps));
                    below.swap(packed);
                    source = below.data();
                }
                unsigned char* next = LockTmpBuffer(size_t(n.width()) * size_t(n.height()) * size_t(ps));
                GenMipMap(next, n.width() * ps, source, block.size(), dataFormat);
                release(data);
                data = next;
                r = n;
                glTexSubImage2D(GL_TEXTURE_2D, level, r.left, r.top, r.width(), r.height(), glFormat, type, data);
            }
        }
    }
    (void)pitch;
    // Returns whichever buffer is current after conversion and mipmapping; earlier ones were
    // released when replaced.
    release(data);
    info.clear();
}

// Clearing the monotone code matters because the next object will be this texture's own. The
// layout survives, so a whole Lock works without Init.
void cTexture2D::Release()
{
    dropObject();
    m_monotone = 0;
}

// Records the filter without a GL call, so no context is needed; Bind applies it once the texture
// is bound.
void cTexture2D::SetFilterMin(eTexFilter f)
{
    if (f == m_minFilter) return;
    m_minFilter = f;
    m_pendingMin = GLMinFilter(f, m_levels >= 2);
}

void cTexture2D::SetFilterMag(eTexFilter f)
{
    if (f == m_magFilter) return;
    m_magFilter = f;
    m_pendingMag = GLMagFilter(f);
}

// Without an object it returns early and leaves the previous binding in place. Filter changes are
// sent here because glTexParameteri acts on the bound texture.
void cTexture2D::Bind(OGL::cContext*, int) const
{
    if (!m_object) return;
    glBindTexture(GL_TEXTURE_2D, m_object->name);
    if (m_pendingMin != m_appliedMin) {
        m_appliedMin = m_pendingMin;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_appliedMin));
    }
    if (m_pendingMag != m_appliedMag) {
        m_appliedMag = m_pendingMag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_appliedMag));
    }
}

namespace {

// A 64x64 repeating two-colour pattern: `isFirst(x, y)` picks the first colour.
template <typename IsFirst>
void fillPattern64(cTexture2D& texture, const QColor& first, const QColor& second, IsFirst isFirst)
{
    texture.Init(64, 64, TexARGB32, TexRepeat, false, FilterNearest, FilterNearest);
    sTexLockInfo info;
    // Flags of 0 skip the single-value test, so the pattern is uploaded to an object of its own
    // even if both colours are equal.
    if (!texture.Lock(info, 0)) return;
    const uint32_t f = first.rgba(), s = second.rgba();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t v = isFirst(x, y) ? f : s;
            std::memcpy(info.data + size_t(y) * size_t(info.pitch) + size_t(x) * 4, &v, 4);
        }
    texture.Unlock(info);
}

}  // namespace

// The cell size is rounded down to a power of two, at most 32, so one bit of x or y tells odd
// cells from even ones and the pattern repeats without a seam at 64. A size of 20 gives cells of
// 16: (0, 0) has the second colour and (16, 0) the first.
void GenerateChess(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second)
{
    const int c = std::min(floorPow2(std::max(cellSize, 1)), 32);
    fillPattern64(texture, first, second, [c](int x, int y) { return ((x & c) == 0) != ((y & c) == 0); });
}

// 63 - x + y is constant along a diagonal, and one bit of it picks the colour. Stripes are p
// texels wide, so a full cycle is 2p, at most 32, which divides 64 and tiles without a seam. With
// p = 8, row 0 has the second colour at x 0 to 7 and the first at 8 to 15.
void GenerateDiagonal(cTexture2D& texture, int period, const QColor& first, const QColor& second)
{
    const int p = std::min(floorPow2(std::max(period, 1)), 16);
    fillPattern64(texture, first, second, [p](int x, int y) { return ((63 - x + y) & p) == 0; });
}

// Tells whether an image has a single value and writes the cache key to `value`. Returns 0 for
// mixed or empty images, 1 for one visible value, -1 for fully transparent pixels of one colour,
// and -2 for fully transparent pixels of differing colours. Rows must be tightly packed.
int CheckMonotone(unsigned& value, const unsigned char* data, const SizeT<int>& size, eTexFormat format)
{
    value = 0;
    const size_t n = size_t(std::max(size.width, 0)) * size_t(std::max(size.height, 0));
    if (n == 0) return 0;
    switch (format) {
    case TexAlpha8:
    case TexGray8: {
        const unsigned char b = data[0];
        for (size_t i = 1; i < n; ++i)
            if (data[i] != b) return 0;
        if (format == TexAlpha8) {
            value = unsigned(b) << 24;
            return b == 0 ? -1 : 1;
        }
        value = 0xFF000000u + unsigned(b) * 0x010101u;
        return 1;
    }
    case TexGrayAlpha8: {
        const unsigned g0 = data[0], a0 = data[1];
        const unsigned g1 = n > 1 ? data[2] : g0, a1 = n > 1 ? data[3] : a0;
        // Two differing first pixels settle the answer at once, unless both are transparent, when
        // their colours may differ.
        if ((g0 != g1 || a0 != a1) && (a0 != 0 || a1 != 0)) return 0;
        if (a0 == 0) {
            bool allEqual = true;
            for (size_t i = 0; i < n; ++i) {
                if (data[2 * i + 1] != 0) return 0;
                if (data[2 * i] != g0) allEqual = false;
            }
            value = g0 + (g1 << 8) + (g1 << 16);
            return allEqual ? -1 : -2;
        }
        for (size_t i = 1; i < n; ++i)
            if (data[2 * i] != g0 || data[2 * i + 1] != a0) return 0;
        value = (a0 << 24) + g0 * 0x010101u;
        return 1;
    }
    case TexXRGB32:
    case TexARGB32: {
        uint32_t p;
        std::memcpy(&p, data, 4);
        // A transparent first pixel requires all the others to be transparent too; their colours
        // need not agree. Such mixed images get one common key, 0x00FFFFFF, so they can share a
        // texture.
        if ((p >> 24) == 0) {
            bool allEqual = true;
            for (size_t i = 0; i < n; ++i) {
                uint32_t w;
                std::memcpy(&w, data + 4 * i, 4);
                if ((w >> 24) != 0) return 0;
                if (w != p) allEqual = false;
            }
            value = allEqual ? p : 0x00FFFFFFu;
            return allEqual ? -1 : -2;
        }
        for (size_t i = 1; i < n; ++i) {
            uint32_t w;
            std::memcpy(&w, data + 4 * i, 4);
            if (w != p) return 0;
        }
        value = p;
        return 1;
    }
    default: return 0;
    }
}

cMonotoneCache::~cMonotoneCache() { Clear(); }

// Drops the cache's own references. A GL object that other textures still share survives until the
// last of them lets go.
void cMonotoneCache::Clear()
{
    for (auto& kv : m_map) {
        kv.second->Release();
        delete kv.second;
    }
    m_map.clear();
}

// Gives the locked texture a shared object for `value`, building and caching one if none fits. The
// key is only the colour, so several entries may have the same key; size, upload format, level
// count and addressing must match as well.
void cMonotoneCache::Get(unsigned value, const sTexLockInfo& info)
{
    cTexture2D& T = *info.texture;
    const eTexFormat F = info.uploadFormat;
    auto range = m_map.equal_range(value);
    for (auto it = range.first; it != range.second; ++it) {
        cTexture2D* C = it->second;
        if (C->Width() == T.Width() && C->Height() == T.Height() && C->Format() == F && C->Levels() == T.Levels() &&
            C->Addressing() == T.Addressing()) {
            T.ShareFrom(*C);
            return;
        }
    }
    auto* N = new cTexture2D;
    N->Init(T.Width(), T.Height(), F, T.Addressing(), T.Levels() >= 2, T.FilterMin(), FilterNearest);
    sTexLockInfo ni;
    // Flags of 0 keep the Unlock below from testing for a single value and calling back into this
    // cache. The caller's staging buffer is still locked here, so this takes a second pool slot,
    // and a third while mipmaps are built.
    if (!N->Lock(ni, 0)) {
        delete N;
        return;
    }
    int code;
    // The unsupported-format case: the written pixels are ignored and a zero-filled texture is
    // filed under key 0.
    if (info.flags == -666) {
        std::memset(ni.data, 0, size_t(ni.pitch) * size_t(ni.rows));
        value = 0;
        code = -2;
    } else {
        // Unlock has already turned XRGB32 pixels into ARGB32 in place, so the staged data is read
        // as that format.
        const eTexFormat tf = T.Format() == TexXRGB32 ? TexARGB32 : T.Format();
        if (N->Format() == tf) {
            if (ni.pitch == info.pitch)
                std::memcpy(ni.data, info.data, size_t(ni.pitch) * size_t(ni.rows));
            else
                for (int y = 0; y < ni.rows; ++y)
                    std::memcpy(ni.data + size_t(y) * ni.pitch, info.data + size_t(y) * info.pitch,
                                size_t(std::min(ni.pitch, info.pitch)));
        } else {
            ConvertTexture(ni.data, F, ni.pitch, info.data, SizeT<int>(T.Width(), T.Height()), tf);
        }
        code = info.flags;
    }
    N->Unlock(ni);
    // Set before ShareFrom, which copies the code to T. The non-zero code is what makes a later
    // whole Lock drop the shared object instead of overwriting it.
    N->m_monotoneSet(code);
    T.ShareFrom(*N);
    m_map.emplace(value, N);
}

}  // namespace Nemro::GPU
