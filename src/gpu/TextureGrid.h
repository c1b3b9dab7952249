// One pyramid level as a grid of 128 x 128 textures over the part that a view shows: screen
// quads kept in line with the view transform, uploads of dirty tiles under a per-frame time
// budget, the repaint areas of refilled or moved tiles, and the shared cache entries that turn
// pyramid samples into texture pixels (through the display colour transform when needed).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "datastorage/pixels/DataPalette.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/foundation/Matrix.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "datastorage/foundation/Region.h"
#include "gpu/Texture.h"

namespace Nemro::GPU {

using Nemro::Detail::tRegion;

class cTextureGrid {
public:
    static constexpr int TileSize = 128;

    // How the samples of one pyramid become texture pixels; shared by every grid that shows
    // the same pyramid with the same colour channels.
    struct sCacheEntry : public RefCounted<MultiThreadedLocks> {
        sCacheEntry(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels,
                    const SmartPtr<CMM::cProfile>& displayProfile);
        ~sCacheEntry() override;

        void InitData(int changeId, const DataStorage::ChannelSet& channels,
                      const SmartPtr<CMM::cProfile>& displayProfile);
        bool GetData(int level, const RectT<int>& rect, void* dst, unsigned pitch);
        // Whether GetData copies the level's samples straight into the texture layout (no
        // display transform, palette or ink inversion on the way).
        bool ReadsLevelDirectly() const;
        void SourcePartialDirty(int changeId);
        bool DirectCopy() const { return sourceCode == 0 && displayCode == 0; }

        const DataStorage::DataPyramid* pyramid;
        DataStorage::ChannelSet channels;
        eTexFormat format = TexNone;
        DataStorage::PixelFormat textureLayout;
        unsigned sourceCode = 0, displayCode = 0;
        SmartPtr<CMM::cXForm> transform;
        SmartPtr<CMM::cProcessing> processor;
        DataStorage::PixelFormat readLayout;
        // The read layout before hidden colour channels were marked skipped: the level's own
        // channels and types, at the same byte offsets.
        DataStorage::PixelFormat levelLayout;
        DataStorage::PixelFormat outputLayout;
        int mode = 0;  // 0 direct, 1 through the display transform, 2 through the palette
        int changeId = 0;
        // The display-ready copy of every level in the texture layout (mode 1), converted
        // lazily where read and kept until the source changes there.
        std::unique_ptr<DataStorage::PyramidPP> processed;
        DataStorage::DataPalette paletteCopy;
        bool paletteRefresh = false;
        bool hiddenRGB = false;
        DataStorage::ChannelSet hidden;
        SmartPtr<CMM::cProfile> displayProfile;  // the profile the transform was built for
        SmartPtr<CMM::cProfile> sourceProfile;   // the image's profile (or its default)

    private:
        // Converts a 64 x 64 area (of tile (tx, ty)) whose source tiles each hold one value as one
        // pixel into `target`; false (nothing done) when some source tile is not single-valued.
        bool convertSingleValue(const DataStorage::PyramidLevel& level, int tx, int ty, const RectT<int>& area,
                                const std::vector<unsigned char>& hiddenValue, DataStorage::PixelPlane& target);
        bool readInks(const DataStorage::PyramidLevel& level, const RectT<int>& rect, unsigned char* dst,
                      unsigned pitch);
    };

    struct sNodeInfo {
        unsigned flags = 0;  // bit 0 filled, bit 1 drawn
        cTexture2D* texture = nullptr;
        PointT<float> corners[4];
        RectT<int> screen;
        SizeT<int> dataSize;
        sNodeInfo() = default;
        sNodeInfo(const sNodeInfo&) = delete;
        sNodeInfo& operator=(const sNodeInfo&) = delete;
        ~sNodeInfo() { delete texture; }
    };

    struct sTexGenPriority {
        int distance;
        RectT<int> data;
        sNodeInfo* node;
    };

    cTextureGrid();
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    bool InitCache(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channelsFilter,
                   const SmartPtr<CMM::cProfile>& displayProfile);
    bool IsValidCache() const;
    void ResetCacheEntry();
    void InitGrid(const RectT<int>& tileRange, const RectT<int>& imageRect, int level, const PointT<double>& scale,
                  const tAffineTransform<double>& transform, eTexFilter minFilter, eTexFilter magFilter);
    void UpdateScreenCoord(const tAffineTransform<double>& transform);
    void CreateQueue(const PointT<int>& origin);
    int UpdateTextures(const RectT<int>& tileRange, int level, const PointT<double>& scale,
                       const tAffineTransform<double>& transform, eTexFilter minFilter, eTexFilter magFilter,
                       bool checkSingleValue);
    void FillNodeTexture(sNodeInfo& node, const RectT<int>& dataRect, eTexFilter minFilter, eTexFilter magFilter,
                         bool checkSingleValue);
    void MarkFullDirty(int changeId);
    void MarkPartialDirty(int changeId);
    void AddDirtyBackground(tRegion<int>& region, const RectT<int>& clip);
    bool IsResourcesGPU() const;
    void CleanupGPU();
    bool DirectCopy() const;
    eTexFormat TextureFmt() const;

    // Read access for drawing and tests.
    const RectT<int>& TileRange() const { return m_tileRange; }
    int Level() const { return m_level; }
    int NodeCount() const { return int(m_nodes.size()); }
    sNodeInfo& Node(int i) { return m_nodes[size_t(i)]; }
    int DirtyCount() const { return m_dirty; }
    int Budget() const { return m_budget; }
    void SetBudget(int b) { m_budget = b; }
    const sCacheEntry* Entry() const { return m_entry.get(); }
    // Tiles refilled since the grid was made (each uploaded, or kept when its texture held the
    // same pixels already).
    uint64_t UploadCount() const { return m_uploads; }
    // Of those, the tiles whose texture was kept.
    uint64_t KeptCount() const { return m_kept; }
    // The registry's number of entries (for tests).
    static int RegistrySize();
    // The upload budget in tiles per 33333 microseconds: measured from the first fill of
    // `dirty` tiles that took `elapsed` microseconds (-1 while too quick to tell), and adapted
    // after a frame that filled a whole budget of `filled` tiles in `elapsed` microseconds.
    static int FirstBudget(int dirty, int64_t elapsed);
    static int AdaptedBudget(int budget, int filled, int64_t elapsed);

private:
    struct sFill {
        sNodeInfo* node;
        RectT<int> data;
        bool ok = false;
        bool same = false;
        std::vector<unsigned char> pixels;
    };
    void fillNodes(std::vector<sFill>& fills, eTexFilter minFilter, eTexFilter magFilter, bool checkSingleValue);
    void uploadNode(sFill& fill, eTexFilter minFilter, eTexFilter magFilter, bool checkSingleValue);
    RectT<int> dataRectOf(int tx, int ty) const;
    sNodeInfo& nodeAt(int tx, int ty) { return m_nodes[size_t((ty - m_tileRange.top) * m_tileRange.width() + (tx - m_tileRange.left))]; }
    void resizeNodes(const RectT<int>& range);

    RectT<int> m_image;
    RectT<int> m_tileRange;
    int m_level = -1;
    PointT<double> m_scale;
    int m_tx = 0, m_ty = 0;
    eTexFilter m_minFilter = FilterNearest, m_magFilter = FilterNearest;
    std::vector<sNodeInfo> m_nodes;
    int m_dirty = 0;
    std::vector<sTexGenPriority> m_queue;
    int m_budget = -1;
    bool m_reinit = true;
    int m_changeId = 0;
    SmartPtr<sCacheEntry> m_entry;
    uint64_t m_uploads = 0;
    uint64_t m_kept = 0;
    std::vector<sFill> m_fills;
    std::vector<std::vector<unsigned char>> m_spare;  // pixel buffers of earlier refills
};

}  // namespace Nemro::GPU
