// Textures of the view: staged power-of-two 2-D textures, the staging-buffer pool, texture
// conversions and mip reduction, the pattern generators, and the per-context cache of shared
// single-value textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <QColor>

#include "datastorage/foundation/Geometry.h"
#include "gpu/GLCommon.h"

namespace Nemro::GPU {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace OGL {
class cContext;
}
class cTexture2D;

struct sTexLockInfo {
    int rows = 0;
    int pitch = 0;
    unsigned char* data = nullptr;
    const RectT<int>* rect = nullptr;
    cTexture2D* texture = nullptr;
    eTexFormat uploadFormat = TexNone;
    int flags = 0;
    // The data belongs to the caller (AdoptData), not to the staging pool.
    bool external = false;
    void clear() { *this = sTexLockInfo(); }
};

// Counters of texture work, read by tests and benchmarks.
struct sTextureStats {
    uint64_t wholeUploads = 0;   // glTexImage2D of level 0
    uint64_t rectUploads = 0;    // glTexSubImage2D of level 0
    uint64_t sharedValues = 0;   // unlocks that ended as a shared single-value texture
};
sTextureStats& TextureStats();

class cTexture2D {
public:
    cTexture2D();
    ~cTexture2D();
    cTexture2D(const cTexture2D&) = delete;
    cTexture2D& operator=(const cTexture2D&) = delete;

    bool Init(int width, int height, eTexFormat format, eTexAddr addr, bool mipmaps, eTexFilter minFilter,
              eTexFilter magFilter);
    bool Lock(sTexLockInfo& info, int flags);
    bool Lock(sTexLockInfo& info, const RectT<int>& rect, int flags);
    void Unlock(sTexLockInfo& info);
    // After a Lock: the upload reads `data` (the caller's, `info.pitch` bytes a row, alive until
    // Unlock returns; Unlock may convert it in place) in place of the staging buffer.
    static void AdoptData(sTexLockInfo& info, unsigned char* data);
    void Release();
    void SetFilterMin(eTexFilter f);
    void SetFilterMag(eTexFilter f);
    void Bind(OGL::cContext* context, int unit) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Levels() const { return m_levels; }
    int MonotoneCode() const { return m_monotone; }
    eTexFormat Format() const { return m_format; }
    eTexAddr Addressing() const { return m_addr; }
    eTexFilter FilterMin() const { return m_minFilter; }
    eTexFilter FilterMag() const { return m_magFilter; }
    bool HasObject() const { return m_object != nullptr; }
    GLuint Name() const { return m_object ? m_object->name : 0; }

    // The level-0 pixels last uploaded whole, kept by the caller (Hold swaps them in) while the
    // GL object lives; Holds says whether `data` equals them.
    bool Holds(const unsigned char* data, size_t bytes) const;
    void Hold(std::vector<unsigned char>& bytes) { m_held.swap(bytes); }
    size_t HeldBytes() const { return m_held.size(); }

    // Makes this texture share `other`'s GL object and single-value code.
    void ShareFrom(const cTexture2D& other);
    void m_monotoneSet(int code) { m_monotone = code; }

private:
    struct sObject {
        int count;
        GLuint name;
        const void* context;  // the GL context that made the name
    };
    bool implLock(sTexLockInfo& info);
    void dropObject();

    int m_width = 0, m_height = 0, m_levels = 0;
    int m_monotone = 0;
    sObject* m_object = nullptr;
    eTexFormat m_format = TexNone;
    eTexAddr m_addr = TexClamp;
    eTexFilter m_minFilter = FilterNearest, m_magFilter = FilterNearest;
    mutable GLenum m_pendingMin = 0, m_appliedMin = 0, m_pendingMag = 0, m_appliedMag = 0;
    std::vector<unsigned char> m_held;
};

unsigned char* LockTmpBuffer(size_t bytes);
void UnlockTmpBuffer(unsigned char* p);

void ConvertTexture(void* dst, eTexFormat dstFormat, int dstPitch, const void* src, const SizeT<int>& size,
                    eTexFormat srcFormat);
void GenMipMap(void* dst, int dstPitch, const void* src, const SizeT<int>& srcSize, eTexFormat format);
void GenerateChess(cTexture2D& texture, int cellSize, const QColor& first, const QColor& second);
void GenerateDiagonal(cTexture2D& texture, int period, const QColor& first, const QColor& second);

// 0 not single-valued; 1 one value; -1 one wholly transparent value; -2 transparent, colours differ.
int CheckMonotone(unsigned& value, const unsigned char* data, const SizeT<int>& size, eTexFormat format);

class cMonotoneCache {
public:
    cMonotoneCache() = default;
    ~cMonotoneCache();
    bool IsEmpty() const { return m_map.empty(); }
    int Count() const { return int(m_map.size()); }
    void Clear();
    void Get(unsigned value, const sTexLockInfo& info);

private:
    std::multimap<unsigned, cTexture2D*> m_map;
};

}  // namespace Nemro::GPU
