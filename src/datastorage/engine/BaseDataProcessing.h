// The pixel-operation contract: an operation computes the samples of a result channel from
// one to five argument channels, block by block, for one fixed combination of sample types.
// The tile-walking drivers (DataProcessing.h) ask it per block whether a shortcut decides the
// block, and otherwise hand it the block's sample pointers.
#pragma once

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro::DataStorage {

class BaseDataProcessing : public RefCounted<MultiThreadedLocks> {
public:
    // Answers of the shortcut test.
    enum ShortcutAnswer : int {
        ShortcutSkip = -2,      // the result block keeps its samples
        ShortcutOneValue = -1,  // one sample computed by a 1 x 1 process fills the block
        ShortcutProcess = 0,    // the block process computes the block
        // 1..n: the block is a copy of argument k, converted to the result's type
    };

    BaseDataProcessing() = default;
    ~BaseDataProcessing() override = default;

    virtual void setOpacity(float k) { opacity = k; }

    // The ChannelType code the operation requires of channel i: 0 the result, 1..n the
    // arguments in driver order; 0 for every other index.
    virtual int argumentType(int i) const = 0;

    // Asked once per run: true makes the driver ask the shortcut test for every block, also
    // where no argument tile holds a single value.
    virtual bool testEveryTile() const { return false; }

    // Shortcut test of one block: pk points at the single value of argument k's tile when that
    // tile holds one value everywhere, else is null. Default: one value when all are given.
    virtual int shortcut(const void* p1) const;
    virtual int shortcut(const void* p1, const void* p2) const;
    virtual int shortcut(const void* p1, const void* p2, const void* p3) const;
    virtual int shortcut(const void* p1, const void* p2, const void* p3, const void* p4) const;
    virtual int shortcut(const void* p1, const void* p2, const void* p3, const void* p4, const void* p5) const;

    // Block process: `result` and every ak point at the block's first sample; rows lie 64
    // samples apart in every buffer; size is {width, height}; resultTileIndex is the index of
    // the result tile holding the block. Default: does nothing.
    virtual void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const;
    // The one-argument block process told where the block starts in its result tile: `place` is
    // the index of the block's first sample in the tile, (y mod 64) * 64 + (x mod 64). The drivers
    // call this one; an operation whose result depends on the sample's place in the channel (not
    // in the block) overrides it. Default: process(result, a1, size, resultTileIndex).
    virtual void processPlaced(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size,
                               int resultTileIndex, int place) const;
    virtual void process(void* result, const void* a1, const void* a2, const Nemro::Detail::SizeT<int>& size,
                         int resultTileIndex) const;
    virtual void process(void* result, const void* a1, const void* a2, const void* a3,
                         const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const;
    virtual void process(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                         const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const;
    virtual void process(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                         const void* a5, const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const;

    // Second spelling of the same members, used by the blend families: forceShortcut is
    // testEveryTile, processBlock is process. They are final so that an operation cannot
    // override the alias instead of the member the drivers call.
    virtual bool forceShortcut() const final { return testEveryTile(); }
    virtual void processBlock(void* dst, const void* a1, const Nemro::Detail::SizeT<int>& size, int tile) const final
    {
        process(dst, a1, size, tile);
    }
    virtual void processBlock(void* dst, const void* a1, const void* a2, const Nemro::Detail::SizeT<int>& size,
                              int tile) const final
    {
        process(dst, a1, a2, size, tile);
    }
    virtual void processBlock(void* dst, const void* a1, const void* a2, const void* a3,
                              const Nemro::Detail::SizeT<int>& size, int tile) const final
    {
        process(dst, a1, a2, a3, size, tile);
    }
    virtual void processBlock(void* dst, const void* a1, const void* a2, const void* a3, const void* a4,
                              const Nemro::Detail::SizeT<int>& size, int tile) const final
    {
        process(dst, a1, a2, a3, a4, size, tile);
    }
    virtual void processBlock(void* dst, const void* a1, const void* a2, const void* a3, const void* a4,
                              const void* a5, const Nemro::Detail::SizeT<int>& size, int tile) const final
    {
        process(dst, a1, a2, a3, a4, a5, size, tile);
    }

    float opacity = 0.0f;
    // Colour samples stored inverted (CMYK colour channels); read by the blend operations.
    bool invertedSamples = false;
};

using DataProcessingPtr = SmartPtr<BaseDataProcessing>;

// The note an operation leaves from its shortcut test for the block process of the same
// block (the recorded case; spelled `mode` by the interpolation). Every block process reads
// it and sets it back to 0.
//
// The note is not part of the operation, so an operation stays read-only while drivers walk
// it, and several walks of one operation may run at once on different threads. It lives in a
// slot of the walk: a driver opens a Scope over a slot of its own for every thread it walks on
// and clears it before each shortcut test. Outside any scope (an operation called by hand) a
// slot of the calling thread serves.
class RecordedCase {
public:
    class Scope {
    public:
        explicit Scope(int& slot);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int* m_previous;
    };

    int recordedCase() const { return *currentSlot(); }
    int mode() const { return *currentSlot(); }

protected:
    void record(int c) const { *currentSlot() = c; }
    int takeRecordedCase() const
    {
        int* slot = currentSlot();
        const int c = *slot;
        *slot = 0;
        return c;
    }

private:
    static int* currentSlot();
};

}  // namespace Nemro::DataStorage
