/*
 * Runs a list of pixel operations block by block, a block being the part of one tile that lies
 * inside the rectangle. run takes each block through the steps in the order they were added;
 * runStep opens the argument tiles, asks the operation for a shortcut and otherwise processes the
 * samples. Tiles opened for a block are shared by its steps through m_open and closed after it,
 * while those of kept channels sit in m_kept across runs. Steps and kept channels must be set
 * before supports is asked, since run relies on its answer without checking again.
 */
#include "document/brushes/TileMix.h"

#include <algorithm>
#include <cstring>

#include "datastorage/pixels/SampleConversion.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace TileMixLocal {

constexpr int kTile = TileDescriptor::Side;

// A null entry in s stands for an argument that is not flat over the tile. The default case is
// five arguments, the most that add lets in.
int askShortcut(const BaseDataProcessing& op, int n, const void* const* s)
{
    switch (n) {
    case 1: return op.shortcut(s[0]);
    case 2: return op.shortcut(s[0], s[1]);
    case 3: return op.shortcut(s[0], s[1], s[2]);
    case 4: return op.shortcut(s[0], s[1], s[2], s[3]);
    default: return op.shortcut(s[0], s[1], s[2], s[3], s[4]);
    }
}

// Only the one-argument form is told `place`, the index within the tile of the block's first
// sample.
void runProcess(const BaseDataProcessing& op, int n, void* r, const void* const* p, const SizeT<int>& size, int tile,
                int place = 0)
{
    switch (n) {
    case 1: op.processPlaced(r, p[0], size, tile, place); break;
    case 2: op.process(r, p[0], p[1], size, tile); break;
    case 3: op.process(r, p[0], p[1], p[2], size, tile); break;
    case 4: op.process(r, p[0], p[1], p[2], p[3], size, tile); break;
    default: op.process(r, p[0], p[1], p[2], p[3], p[4], size, tile); break;
    }
}

// Takes channel coordinates and finds the sample within its tile, whose rows are kTile samples
// apart. For x = 70, y = 130 the place in the tile is (6, 2), so the offset is 2 * 64 + 6 = 134
// samples. The masks hold for a tile side of 64, as do the divisions in run.
unsigned char* sampleAt(void* tile, int x, int y, int element)
{
    return static_cast<unsigned char*>(tile) + std::ptrdiff_t((y & 63) * kTile + (x & 63)) * element;
}

}  // namespace TileMixLocal

void TileMix::add(DataProcessingPtr op, DataChannel* result, std::initializer_list<DataProcessingArgument> arguments)
{
    if (!op || !result || arguments.size() < 1 || arguments.size() > size_t(kMaxArguments)) return;
    Step s;
    s.op = std::move(op);
    s.result = result;
    for (const DataProcessingArgument& a : arguments) s.args[s.count++] = a;
    m_steps.push_back(std::move(s));
}

bool TileMix::supports(const SizeT<int>& size) const
{
    for (const Step& s : m_steps) {
        // Argument type 0 is the operation's result; its arguments count from 1, hence k + 1
        // below.
        if (s.result->size() != size || s.result->type() != s.op->argumentType(0)) return false;
        // A kept tile stays open over the writes of a step, so a channel that is written must not
        // be kept.
        if (std::find(m_keep.begin(), m_keep.end(), s.result) != m_keep.end()) return false;
        for (int k = 0; k < s.count; ++k) {
            const DataChannel* a = s.args[k].channel;
            if (!a || a == s.result || a->size() != size || a->type() != s.op->argumentType(k + 1) ||
                s.args[k].offset != Nemro::Detail::PointT<int>(0, 0))
                return false;
        }
    }
    return true;
}

void TileMix::keep(const DataChannel* channel)
{
    if (channel && std::find(m_keep.begin(), m_keep.end(), channel) == m_keep.end()) m_keep.push_back(channel);
}

// Kept tiles are recognised by the channel's address and tile number alone, so they must be closed
// before a channel goes: another one at the same address would be taken for it.
void TileMix::releaseKept()
{
    for (auto& set : m_kept)
        for (Open& o : set) {
            o.reader.reset();
            o.channel = nullptr;
            o.tile = -1;
        }
    std::fill(std::begin(m_victim), std::end(m_victim), uint8_t(0));
}

const TileMix::Open& TileMix::opened(const DataChannel* channel, int tile)
{
    if (std::find(m_keep.begin(), m_keep.end(), channel) != m_keep.end()) {
        // Neighbouring tiles of a channel fall into neighbouring sets, and tiles 32 apart share
        // one. Starting from an empty set, tile 5 takes way 0 and tile 37 way 1; tile 69 then
        // replaces tile 5, the one used longest ago.
        const size_t set = ((reinterpret_cast<uintptr_t>(channel) >> 6) * 7u + size_t(tile)) % size_t(kKeptSets);
        Open* ways = m_kept[set];
        for (int w = 0; w < 2; ++w)
            if (ways[w].channel == channel && ways[w].tile == tile) {
                m_victim[set] = uint8_t(1 - w);
                return ways[w];
            }
        // A tile replaced here may still be read by the step in hand through the pointer it
        // took: the kept channel itself keeps its tiles, and nobody writes them.
        Open& o = ways[m_victim[set]];
        m_victim[set] = uint8_t(1 - m_victim[set]);
        o.reader.reset();
        o.channel = channel;
        o.tile = tile;
        o.reader.emplace(channel, tile);
        o.single = o.reader->tile() && o.reader->tile()->monotoneState() != 0;
        return o;
    }
    int free = -1;
    for (int i = 0; i < m_openCount; ++i) {
        // Matched by channel alone, without the tile number: run closes these entries after each
        // block, so an open one belongs to the tile in hand.
        if (m_open[size_t(i)].channel == channel) return m_open[size_t(i)];
        if (!m_open[size_t(i)].channel && free < 0) free = i;
    }
    if (free < 0) {
        // Growing the list can move its entries, so a returned reference holds only until the next
        // call. runStep takes what it needs from one before it opens the next argument.
        if (m_openCount == int(m_open.size())) m_open.emplace_back();
        free = m_openCount++;
    }
    Open& o = m_open[size_t(free)];
    o.channel = channel;
    o.reader.emplace(channel, tile);
    o.single = o.reader->tile() && o.reader->tile()->monotoneState() != 0;
    return o;
}

void TileMix::forget(const DataChannel* channel)
{
    for (int i = 0; i < m_openCount; ++i) {
        Open& o = m_open[size_t(i)];
        if (o.channel != channel) continue;
        o.reader.reset();
        o.channel = nullptr;
        return;
    }
}

// Must run before the walk goes on to another tile, or opened would hand out the tile of the last
// block. The entries stay in the vector for reuse; only the count goes back to 0.
void TileMix::forgetAll()
{
    for (int i = 0; i < m_openCount; ++i) {
        m_open[size_t(i)].reader.reset();
        m_open[size_t(i)].channel = nullptr;
    }
    m_openCount = 0;
}

void TileMix::runStep(const Step& step, const RectT<int>& block, int t, int& note)
{
    using namespace TileMixLocal;
    const BaseDataProcessing& op = *step.op;
    DataChannel& res = *step.result;
    const int x = block.left, y = block.top, w = block.width(), h = block.height();
    const int resElement = res.elementSize(), resType = res.type();
    const void* p[kMaxArguments] = {};
    const void* s[kMaxArguments] = {};
    int argElement[kMaxArguments] = {};
    bool anySingle = false;
    for (int k = 0; k < step.count; ++k) {
        const Open& o = opened(step.args[k].channel, t);
        argElement[k] = step.args[k].channel->elementSize();
        p[k] = sampleAt(const_cast<void*>(o.reader->data()), x, y, argElement[k]);
        // p has a pointer for each argument, s only for the flat ones; the shortcut question gets
        // s, the process gets p.
        s[k] = o.single ? p[k] : nullptr;
        anySingle = anySingle || s[k];
    }
    // The channel written here is read again only after the write.
    forget(&res);
    const bool full = w == kTile && h == kTile;
    auto fillBlock = [&](const void* value) {
        if (full) {
            res.tileFill(t, value);
            return;
        }
        // A flat result tile of that value already holds the block's samples (the alpha of an
        // opaque layer under every spot).
        {
            // Held in its own scope so that this reader is closed before the tile is opened for
            // writing.
            DataChannel::TileReadOnly held(&res, t);
            if (held.tile() && held.tile()->monotoneState() != 0) {
                alignas(8) unsigned char now[16] = {};
                held.getMonotoneValue(now);
                if (std::memcmp(now, value, size_t(resElement)) == 0) return;
            }
        }
        DataChannel::TileReadWrite wr(&res, t, DataChannel::TileReadWrite::LazyCheck);
        if (wr.data()) fillBySample2D(sampleAt(wr.data(), x, y, resElement), value, resElement, w, h, kTile * resElement);
    };

    note = 0;
    // Without a flat argument the question is skipped, unless the operation asked for it on every
    // tile.
    if (anySingle || step.everyTile) {
        const int answer = askShortcut(op, step.count, s);
        if (answer == BaseDataProcessing::ShortcutSkip) return;
        if (answer == BaseDataProcessing::ShortcutOneValue) {
            alignas(8) unsigned char one[16] = {};
            // All samples of the block come out alike, so one is computed from the block's first
            // samples and then spread.
            runProcess(op, step.count, one, p, SizeT<int>(1, 1), t);
            fillBlock(one);
            return;
        }
        // An answer from 1 to count means that the result equals that argument: 2 stands for
        // args[1]. An argument that is not flat is copied, a flat one becomes a fill with its
        // converted value.
        if (answer >= 1 && answer <= step.count) {
            const int k = answer - 1;
            const DataChannel& ch = *step.args[k].channel;
            if (!s[k]) {
                // A whole tile can be copied only when the block covers it and the types agree;
                // otherwise the samples outside the block would change too, or the bytes would be
                // misread.
                if (ch.type() == resType && full) {
                    res.tileCopy(t, ch, t);
                    return;
                }
                DataChannel::TileReadWrite wr(&res, t, DataChannel::TileReadWrite::LazyCheck);
                if (wr.data())
                    convertMemory2D(sampleAt(wr.data(), x, y, resElement), p[k], resType, ch.type(), w, h, resElement,
                                    argElement[k], kTile * resElement, kTile * argElement[k]);
                return;
            }
            alignas(8) unsigned char value[16] = {};
            if (ch.type() != resType) convertMemory(value, s[k], resType, ch.type(), 1);
            else std::memcpy(value, s[k], size_t(resElement));
            fillBlock(value);
            return;
        }
    }
    // Rows of full width lie end to end in the tile, so they are handed over as one long row: a
    // block 64 wide and 10 high becomes 640 by 1.
    const SizeT<int> size = w == kTile ? SizeT<int>(kTile * h, 1) : SizeT<int>(w, h);
    DataChannel::TileReadWrite wr(&res, t, DataChannel::TileReadWrite::LazyCheck);
    if (wr.data())
        runProcess(op, step.count, sampleAt(wr.data(), x, y, resElement), p, size, t, (y & 63) * kTile + (x & 63));
}

void TileMix::run(const RectT<int>& rect)
{
    if (m_steps.empty()) return;
    const DataChannel& first = *m_steps.front().result;
    const RectT<int> r = rect & first.bounds();
    if (r.isEmpty()) return;
    for (Step& s : m_steps) s.everyTile = s.op->testEveryTile();
    int note = 0;
    RecordedCase::Scope scope(note);
    const int across = first.tilesAcross();
    // The - 1 keeps out a tile that the rectangle only touches: bottom 128 ends in row 1, bottom
    // 129 in row 2. Columns 60 to 70 give two blocks, 60 to 64 and 64 to 70.
    for (int row = r.top / 64; row <= (r.bottom - 1) / 64; ++row)
        for (int col = r.left / 64; col <= (r.right - 1) / 64; ++col) {
            const RectT<int> block = RectT<int>(col * 64, row * 64, col * 64 + 64, row * 64 + 64) & r;
            const int t = row * across + col;
            for (const Step& s : m_steps) runStep(s, block, t, note);
            forgetAll();
        }
}

// Each step finishes the whole rectangle before the next starts, so later steps read complete
// results. Nothing here uses the open or kept tiles.
void TileMix::runEach(const RectT<int>& rect)
{
    for (const Step& s : m_steps) {
        DataProcessingResult result;
        result.channel = s.result;
        result.region = Nemro::Detail::tRegion<int>(rect);
        const DataProcessingArgument* a = s.args;
        switch (s.count) {
        case 1: DataProcessing(*s.op, result, a[0], nullptr); break;
        case 2: DataProcessing(*s.op, result, a[0], a[1], nullptr); break;
        case 3: DataProcessing(*s.op, result, a[0], a[1], a[2], nullptr); break;
        case 4: DataProcessing(*s.op, result, a[0], a[1], a[2], a[3], nullptr); break;
        default: DataProcessing(*s.op, result, a[0], a[1], a[2], a[3], a[4], nullptr); break;
        }
    }
}

}  // namespace Nemro::Document::Tool
