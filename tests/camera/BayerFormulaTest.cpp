// The Bayer demosaic against a plain double-precision transcription of its formulas over whole
// padded arrays (no row window, no bands), on random mosaics of small and tile-crossing sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::FileFormat::CameraSensor;

namespace BayerFormulaTestLocal {

// Works on whole arrays padded by two columns on each side, five rows above and seven below, so no
// formula needs a border case. run() goes through the stages in order: pad, trial differences,
// activity, direction, green, opposite colour, then red and blue at green sites. Each stage covers
// fewer padding rows than the one whose neighbours it reads. Width and height must be at least 2,
// as the padding copies from two columns or rows inside.
struct Reference {
    Reference(int w, int h, const int* p) : W(w), H(h), pat(p) {}
    int W, H;
    // Borrowed, not copied, so the caller's array has to outlive this object.
    const int* pat;  // 2 x 2 colours, row-major
    // Trial differences run over rows -4 to H + 5 and read one row further each way, hence rows -5
    // to H + 6.
    static constexpr int kTop = 5, kBottom = 7;
    // px holds the colours, hd and vd the horizontal and vertical trial differences, three slots
    // per pixel. In hd and vd, slot k means the site's own colour minus colour k, so the own slot
    // is 0. ah and av hold activity per pixel and have no padding columns.
    std::vector<double> px, hd, vd, ah, av;
    std::vector<int> dir;

    // The & also gives the right parity for padding coordinates: -1 & 1 is 1.
    int colour(int x, int y) const { return pat[(y & 1) * 2 + (x & 1)]; }
    // Shifts the padding to non-negative indexes. With W = 8 a row has 12 pixels, so pixel (0, 0)
    // starts at (5 * 12 + 2) * 3 = 186.
    size_t ip(int x, int y) const { return (size_t(y + kTop) * size_t(W + 4) + size_t(x + 2)) * 3; }
    double* P(int x, int y) { return &px[ip(x, y)]; }
    double* Hd(int x, int y) { return &hd[ip(x, y)]; }
    double* Vd(int x, int y) { return &vd[ip(x, y)]; }
    int rows() const { return H + kTop + kBottom; }

    // Falls from 1 as the two absolute differences grow: a sum of 0.02 gives 1 / 3.55, about 0.28.
    // It never reaches 0, so the sums of weights used as divisors stay positive.
    static double weight(double d1, double d2) { return 1.0 / (1.0 + 127.5 * (d1 + d2)); }

    void copyRow(std::vector<double>& a, int to, int from)
    {
        for (int x = -2; x < W + 2; ++x)
            for (int k = 0; k < 3; ++k) a[ip(x, to) + size_t(k)] = a[ip(x, from) + size_t(k)];
    }
    void pixelBorders(int y)
    {
        // Each padding column copies the one two steps inward, which keeps the column parity and
        // so the colour of the site.
        const int from[4][2] = {{-2, 0}, {-1, 1}, {W, W - 2}, {W + 1, W - 1}};
        for (auto& f : from)
            for (int k = 0; k < 3; ++k) P(f[0], y)[k] = P(f[1], y)[k];
    }
    // One column per side is enough here, because the difference stages look only one pixel
    // sideways.
    void diffBorders(int y)
    {
        for (int k = 0; k < 3; ++k) {
            Hd(-1, y)[k] = Hd(1, y)[k];
            Hd(W, y)[k] = Hd(W - 2, y)[k];
            Vd(-1, y)[k] = Vd(1, y)[k];
            Vd(W, y)[k] = Vd(W - 2, y)[k];
        }
    }

    std::vector<double> run(const std::vector<double>& mosaic)
    {
        const size_t n = size_t(rows()) * size_t(W + 4) * 3;
        px.assign(n, 0);
        hd.assign(n, 0);
        vd.assign(n, 0);
        ah.assign(size_t(rows()) * size_t(W), 0);
        av.assign(size_t(rows()) * size_t(W), 0);
        dir.assign(size_t(rows()) * size_t(W), 0);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) P(x, y)[colour(x, y)] = mosaic[size_t(y) * size_t(W) + size_t(x)];
            pixelBorders(y);
        }
        // Runs upwards because later rows copy rows just filled: H + 2 takes row H, itself a copy
        // of H - 2. The last two rows thus repeat with their pattern parity intact.
        for (int y = H; y < H + kBottom; ++y) copyRow(px, y, y - 2);
        // Odd padding rows take row 1 and even ones row 0, again to keep the parity.
        for (int y = -1; y >= -kTop; --y) copyRow(px, y, y & 1);
        // Trial differences.
        for (int y = -4; y < H + 6; ++y) {
            for (int x = 0; x < W; ++x) {
                const int c = colour(x, y);
                if (c == 1) continue;
                // Own colour minus the mean of the two green neighbours, once along the row and
                // once along the column.
                Hd(x, y)[1] = P(x, y)[c] - (P(x - 1, y)[1] + P(x + 1, y)[1]) / 2;
                Vd(x, y)[1] = P(x, y)[c] - (P(x, y - 1)[1] + P(x, y + 1)[1]) / 2;
            }
            diffBorders(y);
        }
        for (int y = -3; y < H + 5; ++y) {
            for (int x = 0; x < W; ++x) {
                if (colour(x, y) != 1) continue;
                // At a green site the row neighbours carry one of red and blue and the column
                // neighbours the other.
                const int c1 = colour(x + 1, y), c2 = colour(x, y + 1);
                // The neighbours hold colour minus green, so the sign is flipped to give green
                // minus colour. Both trials average along the same axis for a given colour; they
                // differ only in which first-stage differences they use.
                Hd(x, y)[c1] = -(Hd(x - 1, y)[1] + Hd(x + 1, y)[1]) / 2;
                Hd(x, y)[c2] = -(Hd(x, y - 1)[1] + Hd(x, y + 1)[1]) / 2;
                Vd(x, y)[c1] = -(Vd(x - 1, y)[1] + Vd(x + 1, y)[1]) / 2;
                Vd(x, y)[c2] = -(Vd(x, y - 1)[1] + Vd(x, y + 1)[1]) / 2;
            }
            diffBorders(y);
        }
        for (int y = -2; y < H + 4; ++y) {
            for (int x = 0; x < W; ++x) {
                const int c = colour(x, y);
                if (c == 1) continue;
                const int o = colour(x + 1, y + 1);
                // Each green neighbour holds green minus o and green minus c; subtracting cancels
                // green and leaves c minus o, own colour minus the other as in the remaining
                // slots.
                const double h = ((Hd(x + 1, y)[o] - Hd(x + 1, y)[c]) + (Hd(x - 1, y)[o] - Hd(x - 1, y)[c])) / 2;
                const double v = ((Vd(x, y + 1)[o] - Vd(x, y + 1)[c]) + (Vd(x, y - 1)[o] - Vd(x, y - 1)[c])) / 2;
                Hd(x, y)[c] = Vd(x, y)[c] = 0;
                Hd(x, y)[o] = h;
                Vd(x, y)[o] = v;
            }
            diffBorders(y);
        }
        // Activity and directions.
        for (int y = -1; y < H + 3; ++y) {
            std::vector<double> a(size_t(W + 2)), b(size_t(W + 2));
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k) {
                    // The pixels on either side of x are sites of the same colour, so equal slots
                    // are comparable. Index x + 1 leaves one entry free at each end.
                    a[size_t(x + 1)] += std::fabs(Hd(x + 1, y)[k] - Hd(x - 1, y)[k]);
                    b[size_t(x + 1)] += std::fabs(Vd(x, y + 1)[k] - Vd(x, y - 1)[k]);
                }
            // The end entries are mirrored so that the three-wide sum below also works in the
            // first and last columns.
            a[0] = a[2];
            b[0] = b[2];
            a[size_t(W + 1)] = a[size_t(W - 1)];
            b[size_t(W + 1)] = b[size_t(W - 1)];
            for (int x = 0; x < W; ++x) {
                ah[size_t(y + kTop) * size_t(W) + size_t(x)] = a[size_t(x)] + a[size_t(x + 1)] + a[size_t(x + 2)];
                av[size_t(y + kTop) * size_t(W) + size_t(x)] = b[size_t(x)] + b[size_t(x + 1)] + b[size_t(x + 2)];
            }
        }
        auto A = [&](std::vector<double>& s, int x, int y) { return s[size_t(y + kTop) * size_t(W) + size_t(x)]; };
        // Adding three rows of three-wide sums compares activity over 3 x 3 pixels. 1 means
        // horizontal, chosen only when the vertical activity is strictly larger; a flat area has 0
        // on both sides and goes vertical.
        for (int y = 0; y < H + 2; ++y)
            for (int x = 0; x < W; ++x)
                dir[size_t(y + kTop) * size_t(W) + size_t(x)] =
                    (A(av, x, y - 1) + A(av, x, y) + A(av, x, y + 1)) > (A(ah, x, y - 1) + A(ah, x, y) + A(ah, x, y + 1));
        auto D = [&](int x, int y) { return dir[size_t(y + kTop) * size_t(W) + size_t(x)]; };
        auto clamp = [](double v, bool on) { return on ? (v > 0 ? v : 0) : v; };
        // Green at red and blue sites.
        for (int y = 0; y < H + 2; ++y) {
            for (int x = 0; x < W; ++x) {
                const int c = colour(x, y);
                if (c == 1) continue;
                const double v = P(x, y)[c];
                const bool h = D(x, y);
                // g1 and g2 are the green neighbours along the chosen direction, c1 and c2 the
                // nearest samples of the site's own colour beyond them.
                const double g1 = h ? P(x - 1, y)[1] : P(x, y - 1)[1], g2 = h ? P(x + 1, y)[1] : P(x, y + 1)[1];
                const double c1 = h ? P(x - 2, y)[c] : P(x, y - 2)[c], c2 = h ? P(x + 2, y)[c] : P(x, y + 2)[c];
                const double w1 = weight(std::fabs(c1 - v), std::fabs(g1 - g2));
                const double w2 = weight(std::fabs(c2 - v), std::fabs(g1 - g2));
                // (v + c1) / 2 estimates the own colour at g1, so each term is a green minus
                // colour difference, added to v by weight. With v = c1 = 0.4, c2 = 0.6 and both
                // greens 0.5, the weights are 1 and 0.038 and the result is about 0.496. Rows 0
                // and 1 are not clamped and may go negative.
                P(x, y)[1] = clamp(v + ((g2 - (v + c2) / 2) * w2 + (g1 - (v + c1) / 2) * w1) / (w2 + w1), y >= 2);
            }
            // The next stage reads green at diagonal neighbours, including those in the padding
            // columns.
            pixelBorders(y);
        }
        // Row -1 still has no green at its red and blue sites; copying row 1 again brings in the
        // values just computed.
        copyRow(px, -1, 1);
        // Opposite colour.
        for (int y = 0; y < H + 1; ++y) {
            for (int x = 0; x < W; ++x) {
                const int c = colour(x, y);
                if (c == 1) continue;
                // Swaps red 0 and blue 2. The four diagonal neighbours hold samples of that
                // colour.
                const int o = 2 - c;
                const double v = P(x, y)[c];
                const double a = P(x - 1, y + 1)[o], b = P(x + 1, y - 1)[o], d = P(x - 1, y - 1)[o], f = P(x + 1, y + 1)[o];
                // Each weight combines the step to the own-colour sample two pixels out on that
                // diagonal with the contrast between the diagonal's two near ends.
                const double wa = weight(std::fabs(P(x - 2, y + 2)[c] - v), std::fabs(a - b));
                const double wb = weight(std::fabs(P(x + 2, y - 2)[c] - v), std::fabs(a - b));
                const double wd = weight(std::fabs(P(x - 2, y - 2)[c] - v), std::fabs(d - f));
                const double wf = weight(std::fabs(P(x + 2, y + 2)[c] - v), std::fabs(d - f));
                // Averages the neighbours' colour minus green differences and adds them to this
                // site's green, so the green stage must be finished for the row below as well.
                // Only row 0 is left unclamped.
                P(x, y)[o] = clamp(P(x, y)[1] + ((f - P(x + 1, y + 1)[1]) * wf + (d - P(x - 1, y - 1)[1]) * wd +
                                                 (b - P(x + 1, y - 1)[1]) * wb + (a - P(x - 1, y + 1)[1]) * wa) /
                                                    (wb + wa + wd + wf),
                                   y >= 1);
            }
            pixelBorders(y);
        }
        // Repeated so that row -1 now has both red and blue at its non-green sites, which the
        // vertical case reads for y = 0.
        copyRow(px, -1, 1);
        // Red and blue at green sites.
        std::vector<double> out(size_t(W) * size_t(H) * 3);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (colour(x, y) != 1) continue;
                const int ch = colour(x + 1, y), cv = 2 - ch;
                const double v = P(x, y)[1];
                // Both missing colours come from the same two neighbours along the chosen
                // direction: one is a sensor sample there, the other a result of the previous
                // stage. The weights derive from the sampled one and serve both.
                if (D(x, y)) {
                    const double p = P(x - 1, y)[ch], q = P(x + 1, y)[ch], g = std::fabs(p - q);
                    const double ww = weight(std::fabs(P(x - 2, y)[1] - v), g), we = weight(std::fabs(P(x + 2, y)[1] - v), g);
                    P(x, y)[ch] = clamp(v + ((q - P(x + 1, y)[1]) * we + (p - P(x - 1, y)[1]) * ww) / (ww + we), true);
                    P(x, y)[cv] = clamp(v + ((P(x + 1, y)[cv] - P(x + 1, y)[1]) * we + (P(x - 1, y)[cv] - P(x - 1, y)[1]) * ww) / (ww + we), true);
                } else {
                    const double p = P(x, y - 1)[cv], q = P(x, y + 1)[cv], g = std::fabs(p - q);
                    const double wn = weight(std::fabs(P(x, y - 2)[1] - v), g), ws = weight(std::fabs(P(x, y + 2)[1] - v), g);
                    P(x, y)[cv] = clamp(v + ((q - P(x, y + 1)[1]) * ws + (p - P(x, y - 1)[1]) * wn) / (wn + ws), true);
                    P(x, y)[ch] = clamp(v + ((P(x, y + 1)[ch] - P(x, y + 1)[1]) * ws + (P(x, y - 1)[ch] - P(x, y - 1)[1]) * wn) / (wn + ws), true);
                }
            }
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k) out[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(k)] = P(x, y)[k];
        return out;
    }
};

}  // namespace BayerFormulaTestLocal

namespace BayerFormulaTestLocal {

TEST(BayerFormula, MatchesTheDoublePrecisionTranscription)
{
    const int phases[4][4] = {{0, 1, 1, 2}, {2, 1, 1, 0}, {1, 0, 2, 1}, {1, 2, 0, 1}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    // 2 x 2 is the smallest size the reference's padding allows; the last two sizes exceed 64 in
    // one or both directions.
    for (auto size : {std::pair{2, 2}, std::pair{5, 3}, std::pair{8, 8}, std::pair{9, 13}, std::pair{65, 70},
                      std::pair{64, 130}}) {
        const int w = size.first, h = size.second;
        for (const auto& ph : phases) {
            std::vector<double> m(size_t(w) * size_t(h));
            for (double& v : m) v = u(rng);
            Reference ref(w, h, ph);
            QByteArray pattern;
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 4; ++k) pattern.append(char(ph[k]));
            PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
            std::vector<float> buf(size_t(w) * size_t(h) * 3, 0.0f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(ph[(y & 1) * 2 + (x & 1)])] =
                        float(m[size_t(y) * size_t(w) + size_t(x)]);
            // The reference reads the same float samples.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    m[size_t(y) * size_t(w) + size_t(x)] =
                        buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(ph[(y & 1) * 2 + (x & 1)])];
            // run() takes one sample per pixel and returns interleaved RGB, the same layout as
            // buf, so the two compare index by index.
            const auto expected = ref.run(m);
            const PixelFormat f(ChannelSet{Red, Green, Blue}, -3);
            setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, f);
            CameraSensor::DeMosaic(plane, pattern, nullptr);
            getData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, f);
            int off = 0;
            // buf was overwritten by getData and now holds the developed plane.
            for (size_t i = 0; i < buf.size(); ++i)
                if (std::fabs(double(buf[i]) - expected[i]) > 1e-4) ++off;
            // A direction that ties within float rounding may go either way; nothing else differs.
            EXPECT_LE(off, int(buf.size() / 2000)) << w << "x" << h << " phase " << ph[0] << ph[1];
        }
    }
}

}  // namespace BayerFormulaTestLocal
