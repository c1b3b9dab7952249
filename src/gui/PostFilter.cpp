/*
 * Draws histograms as columns that rise from the bottom edge of an image, one column per pixel of
 * width. DrawHistogram fills the background, resamples the statistics to the image width and turns
 * bins into pixel heights with columnHeight. A single channel gets one colour; channel 17 compares
 * all channel heights at each pixel and looks up the colour of the overlap in one of two tables.
 */
#include "gui/PostFilter.h"

#include <algorithm>

namespace Nemro::GUI::PostFilter {

using Nemro::DataStorage::HistogramData;

namespace {

QRgb channelColour(int channel) {
    switch (channel) {
    case 2: return qRgb(226, 45, 17);
    case 3: return qRgb(24, 255, 19);
    case 4: return qRgb(33, 37, 246);
    case 5: return qRgb(0, 174, 239);
    case 6: return qRgb(236, 0, 140);
    case 7: return qRgb(255, 242, 0);
    case 8: return qRgb(0, 0, 0);
    default: return qRgb(0, 0, 0);
    }
}

// The index is a bit mask: 4 for channel 2, 2 for channel 3, 1 for channel 4. Where channels 2 and
// 3 overlap it is 6, giving (227, 240, 18). Entry 0 is a filler, since a mask of 0 leaves the
// pixel alone.
const QRgb kRgbOverlay[8] = {0,
                             qRgb(33, 37, 246),
                             qRgb(24, 255, 19),
                             qRgb(26, 250, 245),
                             qRgb(226, 45, 17),
                             qRgb(236, 24, 223),
                             qRgb(227, 240, 18),
                             qRgb(94, 113, 94)};
// Same scheme with four bits: 8 for channel 5, 4 for 6, 2 for 7, 1 for 8. Channels 5 and 6
// together give 12, which is (80, 0, 237).
const QRgb kCmykOverlay[16] = {0,
                               qRgb(0, 0, 0),
                               qRgb(255, 242, 0),
                               qRgb(127, 124, 63),
                               qRgb(236, 0, 140),
                               qRgb(118, 59, 93),
                               qRgb(245, 43, 0),
                               qRgb(163, 73, 54),
                               qRgb(0, 174, 239),
                               qRgb(59, 103, 119),
                               qRgb(0, 247, 27),
                               qRgb(54, 164, 67),
                               qRgb(80, 0, 237),
                               qRgb(88, 52, 158),
                               qRgb(243, 0, 86),
                               qRgb(122, 104, 94)};

// Column height in pixels: any non-zero bin gets at least one, a bin at or above m fills it.
long long columnHeight(int32_t bin, long long m, int H) {
    // Needs m of at least 1, which both callers check first. The division rounds up: with m = 1000
    // and H = 100, a bin of 1 gives (100 + 999) / 1000 = 1 and a bin of 1000 gives 100. The 64-bit
    // type keeps v * H from overflowing.
    const long long v = std::clamp<long long>(bin, 0, m);
    return (v * H + m - 1) / m;
}

}  // namespace

void DrawHistogram(QImage& image, const std::vector<HistogramData::Statistic>& statistics, int channel, bool colored,
                   QColor background, QColor foreground) {
    image.fill(background);
    if (statistics.empty() || image.isNull())
        return;
    // The loops below write pixels as 32-bit QRgb values, so other formats are converted; the
    // caller's image then keeps the new format.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int W = image.width(), H = image.height();
    if (channel != 17) {
        const QRgb colour = colored && channel >= 2 && channel <= 8 ? channelColour(channel) : foreground.rgba();
        const auto it = std::find_if(statistics.begin(), statistics.end(),
                                     [channel](const HistogramData::Statistic& s) { return int(s.id) == channel; });
        // An absent channel leaves just the background.
        if (it == statistics.end())
            return;
        HistogramData::Statistic resampled;
        it->GetResampled(resampled, W);
        const long long m = resampled.MaxShow();
        if (m < 1 || W < 1 || int(resampled.bins.size()) < W)
            return;
        for (int x = 0; x < W; ++x) {
            const long long h = columnHeight(resampled.bins[size_t(x)], m, H);
            for (long long y = H - 1; y >= H - h && y >= 0; --y)
                reinterpret_cast<QRgb*>(image.scanLine(int(y)))[x] = colour;
        }
        return;
    }
    // The overlay: one resampled histogram per colour channel 2..8 (the last statistic wins).
    std::vector<HistogramData::Statistic> byChannel(9);
    std::vector<bool> present(9, false);
    // One maximum scales all channels, so their heights can be compared. Ids below 17 but outside
    // 2..8 also count towards it, though they are not drawn.
    long long M = 0;
    for (const HistogramData::Statistic& s : statistics) {
        if (int(s.id) >= 17)
            continue;
        HistogramData::Statistic r;
        s.GetResampled(r, std::max(W, 1));
        M = std::max<long long>(M, r.MaxShow());
        const int c = int(s.id);
        if (c >= 2 && c <= 8 && int(r.bins.size()) >= W) {
            byChannel[size_t(c)] = r;
            present[size_t(c)] = true;
        }
    }
    if (M < 1 || W < 1)
        return;
    for (int x = 0; x < W; ++x) {
        long long heights[9] = {};
        for (int c = 2; c <= 8; ++c)
            if (present[size_t(c)])
                heights[c] = columnHeight(byChannel[size_t(c)].bins[size_t(x)], M, H);
        for (int y = 0; y < H; ++y) {
            // y counts up from the bottom, so a height of 3 covers y = 0, 1 and 2.
            auto covers = [&](int c) { return present[size_t(c)] && heights[c] > y; };
            QRgb* px = reinterpret_cast<QRgb*>(image.scanLine(H - 1 - y)) + x;
            const int rgb = (covers(2) ? 4 : 0) + (covers(3) ? 2 : 0) + (covers(4) ? 1 : 0);
            if (rgb)
                *px = colored ? kRgbOverlay[rgb] : foreground.rgba();
            // Tested after the first mask, so where both groups cover a pixel this colour replaces
            // the other.
            const int cmyk = (covers(5) ? 8 : 0) + (covers(6) ? 4 : 0) + (covers(7) ? 2 : 0) + (covers(8) ? 1 : 0);
            if (cmyk)
                *px = colored ? kCmykOverlay[cmyk] : foreground.rgba();
        }
    }
}

}  // namespace Nemro::GUI::PostFilter
