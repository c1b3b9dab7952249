// Linearisation of raw counts, black and white levels from histograms, and white balance.
#include <algorithm>
#include <cmath>

#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

// Raw counts through the linearisation table less the black level, clamped at 0 (not-a-number
// gives 0). Every entry's result is computed once: a 16-bit count reads its result directly.
template <int T>
class ProcessingLinearize : public DataStorage::BaseDataProcessing {
public:
    // The table must not be empty, as back() below reads its last entry; Linearize checks this
    // before it constructs the object.
    ProcessingLinearize(const std::vector<float>& table, float black) : m_values(table.size())
    {
        for (size_t i = 0; i < table.size(); ++i) {
            const float v = std::max(table[i] - black, 0.0f);
            // std::max returns its first argument when the comparison fails, so a not-a-number
            // passes through the line above and has to be caught here.
            m_values[i] = std::isnan(v) ? 0.0f : v;
        }
        if constexpr (T == -2) {
            // Counts past the table's end read its last entry.
            const float last = m_values.back();
            // With 65536 entries every 16-bit count is a valid index, which is why process needs
            // no bounds check for this type.
            m_values.resize(65536, last);
        }
    }
    // Index 0 is the result, which is float for both variants; index 1 is the input in the sample
    // type T.
    int argumentType(int i) const override { return i == 0 ? -3 : i == 1 ? T : 0; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        auto* out = static_cast<float*>(result);
        const float* values = m_values.data();
        for (int y = 0; y < size.height; ++y) {
            // Rows lie 64 samples apart in both buffers, even where size.width is smaller.
            float* o = out + size_t(y) * 64;
            if constexpr (T == -2) {
                const uint16_t* in = static_cast<const uint16_t*>(a1) + size_t(y) * 64;
                for (int x = 0; x < size.width; ++x) o[x] = values[in[x]];
            } else {
                // Not-a-number and negative counts read entry 0, huge ones the last entry.
                const float* in = static_cast<const float*>(a1) + size_t(y) * 64;
                const size_t last = m_values.size() - 1;
                for (int x = 0; x < size.width; ++x) {
                    const float v = in[x];
                    // The bound is tested before the cast because converting a float beyond the
                    // integer's range is undefined. The fraction is cut off, so 1023.7 reads entry
                    // 1023; the min below handles counts between the table's end and the bound.
                    const size_t index = v > 0 ? (v < 4294967296.0f ? size_t(v) : last) : 0;
                    o[x] = values[std::min(index, last)];
                }
            }
        }
    }

private:
    std::vector<float> m_values;
};

// Multiplies each sample by one factor without clamping, so results may exceed 1. An output sample
// depends on the input sample at the same position alone, which lets SetWhiteBalance use one
// channel as both source and target.
class ProcessingWhiteBalance : public DataStorage::BaseDataProcessing {
public:
    explicit ProcessingWhiteBalance(float factor) : m_factor(factor) {}
    int argumentType(int) const override { return -3; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        auto* out = static_cast<float*>(result);
        const auto* in = static_cast<const float*>(a1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) out[size_t(y) * 64 + size_t(x)] = in[size_t(y) * 64 + size_t(x)] * m_factor;
    }

private:
    float m_factor;
};

// Fills the table that Linearize reads, and the tone curve. Both are built in local vectors and
// swapped in at the end, so an exception on the way leaves the earlier tables in place.
void CameraSensor::BuildLinearizationTable()
{
    if (WhiteLevel < 1 || WhiteLevel > 65535)
        throw FileFormatError(FormatText("The white level of the raw data is out of range"));
    // The last entry is the divisor that scales the curve below, so it must not be 0.
    if (!CameraToneCurve.empty() && CameraToneCurve.back() == 0)
        throw FileFormatError(FormatText("The tone curve of the camera is not valid"));
    // One entry for each count from 0 to the white level: a level of 1023 gives 1024 entries, from
    // 0.0 up to 1.0.
    std::vector<float> table(size_t(WhiteLevel) + 1);
    for (uint32_t i = 0; i <= WhiteLevel; ++i) table[i] = float(i) / float(WhiteLevel);
    std::vector<float> tone;
    if (CameraToneCurve.empty()) {
        BuildToneCurve(tone);
    } else {
        tone.resize(CameraToneCurve.size());
        // Dividing by the last entry makes the curve end at 1: 0, 100, 200 becomes 0, 0.5, 1.
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(double(CameraToneCurve[i]) / double(CameraToneCurve.back()));
    }
    LinearizationTable.swap(table);
    ToneCurve.swap(tone);
}

// Needs a filled LinearizationTable and one black level per colour channel. Planes of other types
// than -2 and -3 are left untouched. The output goes to a separate float plane, swapped in after
// the last channel, so a cancel leaves the input as it was.
void CameraSensor::Linearize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) const
{
    using namespace DataStorage;
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    const int type = plane.channelType(ChannelNone);
    if (type != -2 && type != -3) return;
    if (WhiteLevel < 1 || WhiteLevel > 65535)
        throw FileFormatError(FormatText("The white level of the raw data is out of range"));
    if (BlackLevel.size() < size_t(n)) throw FileFormatError(FormatText("The raw data has too few black levels"));
    if (LinearizationTable.empty()) throw FileFormatError(FormatText("The linearization table is empty"));
    PixelPlane result(plane.channelSet(FilterAll), -3, Detail::SizeT<int>(plane.width(), plane.height()));
    ProgressHelper helper(progress);
    const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
    int k = 0;
    for (Channel id : colours) {
        // The black level is brought to the table's scale: 64 at a white level of 1023 is about
        // 0.0626. With the table of BuildLinearizationTable, count 64 then gives 0 and count 1023
        // about 0.937, as the range above black is not stretched back to 1. Levels are matched to
        // channels by their order in the set.
        const float black = float(BlackLevel[size_t(k)]) / float(WhiteLevel);
        ++k;
        helper.setComplexity(1.0 / n);
        DataProcessingArgument arg;
        arg.channel = plane.channelReadOnly(id);
        DataProcessingResult res;
        res.channel = result.channelWriteOnly(id);
        res.region.Include(whole);
        if (type == -2)
            DataProcessing(ProcessingLinearize<-2>(LinearizationTable, black), res, arg, progress, WalkMode::Parallel);
        else
            DataProcessing(ProcessingLinearize<-3>(LinearizationTable, black), res, arg, progress, WalkMode::Parallel);
        if (progress && progress->isStopped()) throw FileFormatError(FormatText("Canceled by user"));
    }
    plane.swap(result);
}

// Returns the lowest bin at which the running count reaches 1/256 of the total, so a few stray
// dark samples don't set the level. With a total of 1000, the fourth sample from the bottom
// decides (4 * 256 = 1024). An empty histogram gives 0.
unsigned int CameraSensor::GetMinimum(const std::vector<unsigned int>& histogram, unsigned int total)
{
    if (total == 0 || histogram.empty()) return 0;
    uint64_t c = 0;
    for (size_t i = 0; i < histogram.size(); ++i) {
        c += histogram[i];
        if (c * 256u >= total) return unsigned(i);
    }
    return 0;
}

unsigned int CameraSensor::GetMaximum(const std::vector<unsigned int>& histogram, unsigned int total)
{
    if (total == 0 || histogram.size() < 3) return 0;
    uint64_t c = 0;
    // The same 1/256 rule, counted from the top. Bins 0 and 1 are left out, and stopping at 2 also
    // keeps the unsigned index from wrapping below 0; if the share isn't reached by then, the last
    // bin is returned.
    for (size_t i = histogram.size() - 1; i >= 2; --i) {
        c += histogram[i];
        if (c * 256u >= total) return unsigned(i);
    }
    return unsigned(histogram.size() - 1);
}

// The factors are read in the order of the colour channels and must hold one for each. A plane
// with more than four colours is left as it is. The work is done in place, so a cancel leaves the
// channels finished so far already multiplied.
void CameraSensor::SetWhiteBalance(DataStorage::PixelPlane& plane, const float* factors,
                                   DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    if (n > 4) return;
    ProgressHelper helper(progress);
    const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
    int k = 0;
    for (Channel id : colours) {
        const ProcessingWhiteBalance op(factors[k++]);
        DataChannel* channel = plane.channelReadWrite(id);
        helper.setComplexity(1.0 / n);
        DataProcessingArgument arg;
        arg.channel = channel;
        DataProcessingResult res;
        res.channel = channel;
        res.region.Include(whole);
        DataProcessing(op, res, arg, progress, WalkMode::Parallel);
        if (progress && progress->isStopped()) throw FileFormatError(FormatText("Canceled by user"));
    }
}

// Gives each colour's range above its black level relative to the widest one. Tops of 900, 1000
// and 600 with a black level of 100 give ranges of 800, 900 and 500, and so about 0.89, 1 and
// 0.56.
std::vector<double> CameraSensor::GetAutoWhiteBalance(const std::vector<std::vector<unsigned int>>& histograms,
                                                      const std::vector<unsigned short>& blackLevels)
{
    std::vector<double> range(histograms.size());
    for (size_t c = 0; c < histograms.size(); ++c) {
        uint32_t total = 0;
        for (unsigned v : histograms[c]) total += v;
        const unsigned top = GetMaximum(histograms[c], total);
        const int black = c < blackLevels.size() ? blackLevels[c] : 0;
        // Subtracting in signed 64 bits keeps a top below the black level negative instead of
        // wrapping to a huge value.
        range[c] = double(int64_t(top) - black);
    }
    // max_element returns end() for an empty range, which must not be dereferenced.
    if (range.empty()) return range;
    const double m = *std::max_element(range.begin(), range.end());
    // A flat or black frame has no range above black: the neutral is then grey.
    if (!(m > 0)) return std::vector<double>(range.size(), 1.0);
    for (double& r : range) r /= m;
    return range;
}

}  // namespace Nemro::Document::FileFormat
