// The four-colour, X-Trans, SuperCCD and EXR demosaics and the 45-degree turn against plain double-precision
// transcriptions of their formulas over whole arrays (no row rings, no rotation of buffers, no
// streaming), on random mosaics of small and tile-crossing sizes. The steps compute in single
// precision, so the comparison allows rounding; a misplaced row, column or weight shows as
// differences of the order of the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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

namespace DemosaicFormulaTestLocal {

// A grid of double pixels of n channels with a margin of m entries on every side, indexed by the
// image's own coordinates.
struct Grid {
    // A negative top means the same margin above as on the other sides; the X-Trans reference asks
    // for more rows above. Storage starts at zero, so an entry read before it is written counts as
    // 0.
    Grid(int w, int h, int n, int m, int top = -1)
        : W(w), H(h), N(n), M(m), T(top < 0 ? m : top), v(size_t(w + 2 * m) * size_t(h + T + m) * size_t(n), 0.0)
    {
    }
    // T has to stay declared before v, because members are initialised in declaration order and
    // the size of v uses T.
    int W, H, N, M, T;
    std::vector<double> v;
    // Coordinates may reach into the margins but are not checked. With W = 4, M = T = 1 and N = 3
    // a row has 6 pixels, so at(-1, -1) is entry 0 and at(0, 0) is entry (1 * 6 + 1) * 3 = 21.
    double* at(int x, int y) { return &v[(size_t(y + T) * size_t(W + 2 * M) + size_t(x + M)) * size_t(N)]; }
    void copy(int tx, int ty, int fx, int fy)
    {
        for (int k = 0; k < N; ++k) at(tx, ty)[k] = at(fx, fy)[k];
    }
};

std::vector<float> readPlane(const PixelPlane& plane, ChannelSet set)
{
    const PixelFormat f(set, -3);
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()) * size_t(f.count()));
    // The stride is in bytes, four for each float sample. Rows are packed without gaps, so index i
    // means the same sample here and in the reference arrays.
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(),
            unsigned(plane.width()) * 4u * unsigned(f.count()), f);
    return v;
}

// Counts the samples further than tol from the reference.
int countOff(const std::vector<float>& got, const std::vector<double>& want, double tol)
{
    int off = 0;
    // The negated comparison also counts a NaN as off, which a plain "greater than tol" would let
    // pass. The reference must be at least as long as the result.
    for (size_t i = 0; i < got.size(); ++i)
        if (!(std::fabs(double(got[i]) - want[i]) <= tol)) ++off;
    return off;
}

// ---------------------------------------------------------------------------------------------
// Four colours: Green, Cyan, Magenta, Yellow (indices 0-3), two columns by eight pattern rows.

struct FourColour {
    FourColour(int w, int h, const QByteArray& p) : W(w), H(h), pat(p) {}
    int W, H;
    QByteArray pat;
    // The pattern has two entries a row and repeats after two columns and eight rows. The masks
    // also work for column -1, which gets the colour of column 1.
    int k(int x, int y) const { return pat[(y & 7) * 2 + (x & 1)] & 3; }
    int a(int y) const { return k(0, y); }
    int b(int y) const { return k(1, y); }

    // The completed rows: own colour and the other colour of the row, for columns -1 to W.
    void complete(Grid& g, int y) const
    {
        // Columns -1 and W repeat columns 1 and W - 2. Going two columns keeps the parity, so the
        // copy has the same own colour as the place it fills; the plane must be at least two
        // columns wide.
        auto mirror = [&](Grid& t) {
            t.copy(-1, y, 1, y);
            t.copy(W, y, W - 2, y);
        };
        mirror(g);
        const int A = a(y), B = b(y);
        Grid t(W, H + 2, 1, 1);
        for (int x = 0; x < W; ++x) {
            const int own = (x & 1) ? B : A, other = (x & 1) ? A : B;
            // Stores the other colour minus the own colour, with the other colour averaged from
            // left and right.
            t.at(x, y)[0] = (g.at(x - 1, y)[other] + g.at(x + 1, y)[other]) * 0.5 - g.at(x, y)[own];
        }
        mirror(t);
        for (int x = 0; x < W; ++x) {
            const int own = (x & 1) ? B : A, other = (x & 1) ? A : B;
            // The neighbours' own colour is the one wanted here, so their stored differences are
            // own minus other as seen from x. With a flat own colour of 0.5 and other colour of
            // 0.3 both neighbours hold 0.2, and 0.5 - 0.2 gives 0.3.
            g.at(x, y)[other] = g.at(x, y)[own] - (t.at(x - 1, y)[0] + t.at(x + 1, y)[0]) * 0.5;
        }
        // Repeated because the other colour has just been filled in; the luma rows read both
        // colours in columns -1 and W too.
        mirror(g);
    }

    std::vector<double> run(const std::vector<double>& mosaic) const
    {
        // Rows 0 to H + 1 (rows past the plane read as zeros).
        Grid g(W, H + 2, 4, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) g.at(x, y)[k(x, y)] = mosaic[size_t(y) * size_t(W) + size_t(x)];
        for (int y = 0; y < H + 2; ++y) complete(g, y);
        // Luma and differences of rows -1 to H, columns -1 to W.
        Grid L(W, H + 2, 3, 1);
        // Gives luma as the mean of the four colours and two colour differences. Equal values of
        // 0.5 give (0.5, 0, 0), so a grey input comes out as grey 0.5.
        auto values = [](const double* px) {
            const double G = px[0], C = px[1], Mg = px[2], Y = px[3];
            return std::array<double, 3>{(Mg + Y + C + G) * 0.25, (C + Mg) - (Y + G), (Mg + Y) - (G + C)};
        };
        auto store = [&](int row, int x, const std::array<double, 3>& v) {
            for (int c = 0; c < 3; ++c) L.at(x, row)[c] = v[size_t(c)];
        };
        // Start: row 0 from rows 0 and 1 unaveraged, also as row -1.
        for (int x = -1; x <= W; ++x) {
            // The entries are set by colour index, so two successive pattern rows must together
            // hold all four colours; otherwise one entry would be read without a value.
            double px[4];
            px[a(0)] = g.at(x, 0)[a(0)];
            px[b(0)] = g.at(x, 0)[b(0)];
            px[a(1)] = g.at(x, 1)[a(1)];
            px[b(1)] = g.at(x, 1)[b(1)];
            const auto v = values(px);
            store(0, x, v);
            store(-1, x, v);
        }
        for (int y = 0; y < H; ++y) {
            const int m = y + 1;
            // The last row takes its other colours from the row above, mirrored.
            if (y < H - 1) {
                // Rows from H on hold zeros and must not enter the mean. For H = 4 and m = 3, row
                // 4 does not exist, so row 2 is used on both sides.
                const int below = m + 1 < H ? m + 1 : m - 1;
                for (int x = -1; x <= W; ++x) {
                    double px[4];
                    px[a(m)] = g.at(x, m)[a(m)];
                    px[b(m)] = g.at(x, m)[b(m)];
                    const int p = a(m + 1), q = b(m + 1);
                    px[p] = (g.at(x, m - 1)[p] + g.at(x, below)[p]) * 0.5;
                    px[q] = (g.at(x, m - 1)[q] + g.at(x, below)[q]) * 0.5;
                    store(m, x, values(px));
                }
                // The differences are copied first because the smoothing writes back into L;
                // without the copy each pixel would average its left neighbour's already smoothed
                // value.
                std::vector<double> db(size_t(W + 2)), dr(size_t(W + 2));
                for (int x = -1; x <= W; ++x) {
                    db[size_t(x + 1)] = L.at(x, m)[1];
                    dr[size_t(x + 1)] = L.at(x, m)[2];
                }
                for (int x = 0; x < W; ++x) {
                    L.at(x, m)[1] = (db[size_t(x)] + db[size_t(x + 1)] + db[size_t(x + 2)]) / 3.0;
                    L.at(x, m)[2] = (dr[size_t(x)] + dr[size_t(x + 1)] + dr[size_t(x + 2)]) / 3.0;
                }
            } else {
                // Row H repeats row H - 2, mirrored about the last row, so that the vertical mean
                // below has a row to read there.
                for (int x = -1; x <= W; ++x) L.copy(x, m, x, m - 2);
            }
        }
        std::vector<double> out(size_t(W) * size_t(H) * 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Row 0 finds its upper neighbour in row -1, which the start filled with the same
                // values as row 0. This pass runs after all rows of L are finished.
                const double db = (L.at(x, y - 1)[1] + L.at(x, y)[1] + L.at(x, y + 1)[1]) / 3.0;
                const double dr = (L.at(x, y - 1)[2] + L.at(x, y)[2] + L.at(x, y + 1)[2]) / 3.0;
                const double lum = L.at(x, y)[0];
                double* o = &out[(size_t(y) * size_t(W) + size_t(x)) * 3];
                // Results are held at zero from below but not limited above. The blue factor is a
                // float widened to double, so it keeps its single-precision rounding.
                o[0] = std::max(0.0, dr * 1.40234375 + lum);
                o[1] = std::max(0.0, dr * -0.7138671875 + lum + db * -0.34375);
                o[2] = std::max(0.0, db * double(1.772461f) + lum);
            }
        return out;
    }
};

// Lists shorter than 16 are filled by repeating the last four entries, that is two rows, and not
// the whole list. {0, 2, 1, 3, 2, 0, 3, 1} therefore continues with 2, 0, 3, 1, 2, 0, 3, 1. At
// least four entries are needed.
QByteArray fourColourPattern(std::initializer_list<int> rows)
{
    QByteArray b;
    for (int v : rows) b.append(char(v));
    while (b.size() < 16) b.append(b.mid(b.size() - 4, 4));
    return b;
}

TEST(DemosaicFormula, FourColourMatchesTheDoublePrecisionTranscription)
{
    const QByteArray patterns[] = {fourColourPattern({0, 2, 1, 3}), fourColourPattern({0, 2, 1, 3, 2, 0, 3, 1}),
                                   fourColourPattern({3, 1, 2, 0, 1, 3, 0, 2})};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    const ChannelSet gcmy{Green, Cyan, Magenta, Yellow};
    for (auto size : {std::pair{2, 2}, std::pair{2, 3}, std::pair{3, 3}, std::pair{5, 4}, std::pair{8, 9},
                      std::pair{63, 17}, std::pair{65, 66}, std::pair{64, 130}}) {
        const int w = size.first, h = size.second;
        for (const QByteArray& p : patterns) {
            FourColour ref(w, h, p);
            std::vector<float> buf(size_t(w) * size_t(h) * 4, 7.0f);  // other channels must not count
            std::vector<double> m(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float s = float(u(rng));
                    buf[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(ref.k(x, y))] = s;
                    // The reference gets the value after its rounding to float, so both sides
                    // start from identical samples.
                    m[size_t(y) * size_t(w) + size_t(x)] = s;
                }
            PixelPlane plane(gcmy, -3, Detail::SizeT<int>(w, h));
            setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 16u, PixelFormat(gcmy, -3));
            CameraSensor::GCMYDeMosaic(plane, p, nullptr);
            const auto got = readPlane(plane, ChannelSet{Red, Green, Blue});
            // No sample may be off here: this method makes no choice between directions, so
            // rounding cannot switch it to another result.
            EXPECT_EQ(countOff(got, ref.run(m), 2e-5), 0) << w << "x" << h << " pattern " << int(p[0]) << int(p[2]);
        }
    }
}


// ---------------------------------------------------------------------------------------------
// SuperCCD: the turned layout, two difference triples per pixel along the sensor's diagonals,
// executed in the order of the streaming step (its start-up and row loop) so that border copies
// are taken when the step takes them, but over whole arrays.

struct SuperCcd {
    // Three extra rows hold what is read ahead of the output row. The first pattern byte alone
    // decides the phase, that is whether the even or the odd columns are green.
    SuperCcd(int w, int h, const QByteArray& p)
        : W(w), H(h), pat(p), phaseE(p[0] == 1), raw(w, h + 3, 3, 2), dA(w, h + 3, 3, 2), dB(w, h + 3, 3, 2),
          vA(w, h + 3, 1, 2), vB(w, h + 3, 1, 2)
    {
    }
    int W, H;
    QByteArray pat;
    bool phaseE;
    // Both difference grids keep one convention: entry k is the pixel's own sample minus its
    // estimate of channel k. The output is then own - d[k] for any pixel, and the entry of the own
    // colour is 0.
    Grid raw, dA, dB, vA, vB;

    int code(int x, int y) const { return std::min<int>(pat[(y & 3) * 4 + (x & 3)], 2); }
    bool green(int x) const { return phaseE ? (x & 1) == 0 : (x & 1) == 1; }
    double v(int x, int y) { return raw.at(x, y)[green(x) ? 1 : code(x, y)]; }
    double G(int x, int y) { return raw.at(x, y)[1]; }

    struct Pos { int x, y; };
    // The diagonal neighbours A-, A+, B-, B+.
    void nb(int x, int y, Pos& am, Pos& ap, Pos& bm, Pos& bp) const
    {
        // Odd columns lie half a row lower, so the rows of the diagonal neighbours depend on the
        // column's parity. Pixel (2, 5) has (1, 4) and (3, 5) on diagonal A; pixel (3, 5) has (2,
        // 5) and (4, 6). The neighbours sit in columns of the other parity, so a green pixel meets
        // red and blue ones and the reverse.
        if ((x & 1) == 0) {
            am = {x - 1, y - 1}; ap = {x + 1, y}; bm = {x - 1, y}; bp = {x + 1, y - 1};
        } else {
            am = {x - 1, y}; ap = {x + 1, y + 1}; bm = {x - 1, y + 1}; bp = {x + 1, y};
        }
    }
    void borders(Grid& g, int y) const
    {
        // Sources lie an even number of columns away, so a green column is filled from a green
        // one. Columns 3 and W - 4 are read, which needs a width of at least 4.
        if (phaseE) {
            g.copy(-2, y, 0, y); g.copy(-1, y, 3, y); g.copy(W, y, W - 2, y); g.copy(W + 1, y, W - 3, y);
        } else {
            g.copy(-2, y, 2, y); g.copy(-1, y, 1, y); g.copy(W, y, W - 4, y); g.copy(W + 1, y, W - 1, y);
        }
    }
    void step1(int y)
    {
        for (int x = 0; x < W; ++x) {
            for (int k = 0; k < 3; ++k) dA.at(x, y)[k] = dB.at(x, y)[k] = 0;
            if (green(x)) continue;
            // In phase O the red and blue pixels are in even columns and look up to row y - 1. Row
            // 0 has none above, so both directions use the green left and right.
            if (y == 0 && !phaseE) {
                dA.at(x, y)[1] = dB.at(x, y)[1] = v(x, 0) - (G(x - 1, 0) + G(x + 1, 0)) * 0.5;
                continue;
            }
            Pos am, ap, bm, bp;
            nb(x, y, am, ap, bm, bp);
            dA.at(x, y)[1] = v(x, y) - (G(am.x, am.y) + G(ap.x, ap.y)) * 0.5;
            dB.at(x, y)[1] = v(x, y) - (G(bm.x, bm.y) + G(bp.x, bp.y)) * 0.5;
        }
        borders(dA, y);
        borders(dB, y);
    }
    void step2(int y)
    {
        for (int x = 0; x < W; ++x) {
            if (!green(x)) continue;
            // Diagonal A of a green pixel crosses one of red and blue and diagonal B the other; a
            // and b are their codes. The neighbours' own-minus-green differences are averaged and
            // negated to become green minus that colour.
            const int a = (x & 1) == 0 ? code(x + 1, y) : code(x - 1, y);
            const int b = (x & 1) == 0 ? code(x - 1, y) : code(x + 1, y);
            Pos am, ap, bm, bp;
            nb(x, y, am, ap, bm, bp);
            for (Grid* d : {&dA, &dB}) {
                // Two of the four neighbours would be in row -1, so the remaining one on each
                // diagonal counts fully.
                if (y == 0 && phaseE) {
                    d->at(x, y)[a] = -d->at(ap.x, ap.y)[1];
                    d->at(x, y)[b] = -d->at(bm.x, bm.y)[1];
                } else {
                    d->at(x, y)[a] = (d->at(am.x, am.y)[1] + d->at(ap.x, ap.y)[1]) * -0.5;
                    d->at(x, y)[b] = (d->at(bm.x, bm.y)[1] + d->at(bp.x, bp.y)[1]) * -0.5;
                }
            }
        }
        // Step 1 copied the margins while green pixels still held zeros; these columns are taken
        // again now that they are filled.
        for (Grid* d : {&dA, &dB}) {
            if (phaseE) {
                d->copy(-2, y, 0, y);
                d->copy(W, y, W - 2, y);
            } else {
                d->copy(-1, y, 1, y);
                d->copy(W + 1, y, W - 1, y);
            }
        }
    }
    void step3(int y)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x)) continue;
            // Red and blue alternate along a row with green between them, so the colour two
            // columns on is the one this pixel lacks.
            const int c = code(x, y), o = code(x + 2, y);
            Pos am, ap, bm, bp;
            nb(x, y, am, ap, bm, bp);
            if (y == 0 && !phaseE) am = bp = {x - 1, 0}, ap = bm = {x + 1, 0};
            double* a = dA.at(x, y);
            double* b = dB.at(x, y);
            const double* aP = dA.at(ap.x, ap.y);
            const double* aM = dA.at(am.x, am.y);
            const double* bM = dB.at(bm.x, bm.y);
            const double* bP = dB.at(bp.x, bp.y);
            a[c] = 0;
            // At a green neighbour, d[o] - d[c] equals colour c minus colour o, which is the
            // difference wanted here. With c = 0.6, green = 0.5 and o = 0.2 the neighbour holds
            // 0.3 and -0.1, giving 0.4 = 0.6 - 0.2.
            a[o] = (((aP[o] - aP[c]) + aM[o]) - aM[c]) * 0.5;
            b[c] = 0;
            b[o] = (((bM[o] - bM[c]) + bP[o]) - bP[c]) * 0.5;
        }
        borders(dA, y);
        borders(dB, y);
    }
    void variations(int y)
    {
        // Columns -1 and W are included because the sums in run() read them. The change along each
        // diagonal is added up over the three channels.
        for (int x = -1; x <= W; ++x) {
            Pos am, ap, bm, bp;
            nb(x, y, am, ap, bm, bp);
            double sa = 0, sb = 0;
            for (int k = 0; k < 3; ++k) {
                sa += std::fabs(dA.at(ap.x, ap.y)[k] - dA.at(am.x, am.y)[k]);
                sb += std::fabs(dB.at(bm.x, bm.y)[k] - dB.at(bp.x, bp.y)[k]);
            }
            vA.at(x, y)[0] = sa;
            vB.at(x, y)[0] = sb;
        }
    }
    void readRow(int y, const std::vector<double>& mosaic)
    {
        if (y < H) {
            for (int x = 0; x < W; ++x) raw.at(x, y)[green(x) ? 1 : code(x, y)] = mosaic[size_t(y) * size_t(W) + size_t(x)];
            borders(raw, y);
        } else {
            // Two rows back keeps the alternation of red and blue. Row H + 2 copies row H, itself
            // a copy, so rows must be read in ascending order.
            for (int x = -2; x < W + 2; ++x) raw.copy(x, y, x, y - 2);
        }
    }

    std::vector<double> run(const std::vector<double>& mosaic)
    {
        for (int y = 0; y < 3; ++y) readRow(y, mosaic);
        // The start brings every step as far as the loop expects. In phase O, step 2 at a green
        // pixel reads row y + 1, so step 1 has to be a row further ahead than in phase E.
        if (phaseE) {
            step1(0); step1(1); step2(0); step2(1); step3(0);
        } else {
            step1(0); step1(1); step1(2); step2(0); step2(1); step3(0); step3(1);
        }
        std::vector<double> out(size_t(W) * size_t(H) * 3);
        for (int y = 0; y < H; ++y) {
            readRow(y + 3, mosaic);
            // Raw row y + 3 is the newest one. Phase E's red and blue pixels read green from the
            // row below, so step 1 stops at y + 2; phase O's read the row above and can use y + 3.
            step1(phaseE ? y + 2 : y + 3);
            step2(y + 2);
            // The same shift in reverse: phase E reads green differences of the next row, so step
            // 3 stays a row behind step 2, while phase O can keep level with it.
            step3(phaseE ? y + 1 : y + 2);
            variations(y + 1);
            for (int x = 0; x < W; ++x) {
                // Together with (x - 1, y) and (x + 1, y), the two places in row s are the four
                // diagonal neighbours in the turned layout.
                const int s = (x & 1) == 0 ? y - 1 : y + 1;
                auto sum = [&](Grid& g) {
                    // Variations start at row 1, and columns beyond -1 and W are not computed.
                    // Such places count as zero in both sums, so the comparison stays even.
                    auto at = [&](int cx, int cy) { return (cx < -1 || cx > W || cy < 1) ? 0.0 : g.at(cx, cy)[0]; };
                    return at(x, y + 1) + at(x, y - 1) + at(x - 2, y) + at(x - 1, y) + at(x, y) + at(x + 1, y) +
                           at(x + 2, y) + (at(x + 1, s) + at(x - 1, s));
                };
                // The direction with less variation wins, and a tie goes to A.
                const double* d = sum(vA) <= sum(vB) ? dA.at(x, y) : dB.at(x, y);
                const double own = v(x, y);
                for (int k = 0; k < 3; ++k) out[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(k)] = std::max(0.0, own - d[k]);
            }
        }
        return out;
    }
};

// SuperCCD patterns (4 x 4): green on the even columns (phase E) or on the odd ones (phase O); red
// and blue alternate along a row and exchange places from one row to the next.
QByteArray superCcdPattern(bool evenGreen)
{
    const char e[16] = {1, 0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0};
    const char o[16] = {0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0, 1};
    // The length is given because the array contains zero bytes and has no terminator, so it
    // cannot be read as a C string.
    return QByteArray(evenGreen ? e : o, 16);
}

// Fills a plane with a random mosaic (the other channels hold a value that must not count) and
// gives the samples as the step reads them.
PixelPlane randomMosaic(int w, int h, const std::function<int(int, int)>& own, std::mt19937& rng,
                        std::vector<double>& samples)
{
    std::uniform_real_distribution<double> u(0.05, 0.95);
    std::vector<float> buf(size_t(w) * size_t(h) * 3, 5.0f);
    samples.assign(size_t(w) * size_t(h), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float s = float(u(rng));
            buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(own(x, y))] = s;
            samples[size_t(y) * size_t(w) + size_t(x)] = s;
        }
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    return plane;
}

// Shared by the SuperCCD and EXR tests. Widths start at 4 because both references fill margins
// from columns 3 and W - 4.
const std::pair<int, int> kFujiSizes[] = {{4, 6}, {5, 7}, {8, 8}, {9, 13}, {63, 17}, {65, 66}, {64, 130}};

TEST(DemosaicFormula, SuperCcdMatchesTheDoublePrecisionTranscription)
{
    std::mt19937 rng(17);
    for (auto size : kFujiSizes)
        for (bool evenGreen : {true, false}) {
            const int w = size.first, h = size.second;
            const QByteArray p = superCcdPattern(evenGreen);
            SuperCcd ref(w, h, p);
            std::vector<double> m;
            PixelPlane plane = randomMosaic(
                w, h, [&](int x, int y) { return ref.green(x) ? 1 : ref.code(x, y); }, rng, m);
            CameraSensor::FujiDeMosaic(plane, p, nullptr);
            // The allowance below is a thousandth of the samples plus one: 4 x 6 pixels give 72
            // samples and allow 1, 64 x 130 give 24960 and allow 25.
            const auto got = readPlane(plane, ChannelSet{Red, Green, Blue});
            // A choice that ties within float rounding may go either way; nothing else differs.
            EXPECT_LE(countOff(got, ref.run(m), 1e-4), int(got.size() / 1000) + 1)
                << w << "x" << h << (evenGreen ? " phase E" : " phase O");
        }
}

// The 45-degree turn: lines of the turned layout resampled with four-point cubic weights.
std::vector<double> turnReference(int W, int H, const std::vector<double>& in, int& W2, int& H2)
{
    // The width shrinks and the height grows by the square root of two, rounded to the nearest
    // whole number: 64 x 64 becomes 45 x 91.
    W2 = int(float(W) * 0.70710677f + 0.5f);
    H2 = int(float(H) * 1.4142135f + 0.5f);
    auto px = [&](int x, int y, int k) { return in[(size_t(y) * size_t(W) + size_t(x)) * 3 + size_t(k)]; };
    // Half row h: btw(y) for h = 2y - 1, on(y) for h = 2y; row -1 is row 0, row H is row H - 2.
    auto line = [&](int h) {
        std::vector<double> l(size_t(W) * 3);
        // Half row 2y averages two neighbours of row y. Half row 2y - 1 takes the odd column from
        // row y - 1 and the even one from row y. As odd columns lie half a row lower, these means
        // fall at y + 0.25 and y - 0.25, evenly spaced by half a row.
        const int y = (h + 1) / 2;
        const bool on = (h & 1) == 0;
        auto row = [&](int r) { return r < 0 ? 0 : (r >= H ? H - 2 : r); };
        for (int x = 0; x < W - 1; ++x)
            for (int k = 0; k < 3; ++k)
                l[size_t(x) * 3 + size_t(k)] = on ? (px(x, row(y), k) + px(x + 1, row(y), k)) * 0.5
                                                  : (px(x | 1, row(y - 1), k) + px((x + 1) & ~1, row(y), k)) * 0.5;
        // The last column has no right neighbour to average with, so it repeats the one before.
        for (int k = 0; k < 3; ++k) l[size_t(W - 1) * 3 + size_t(k)] = l[size_t(W - 2) * 3 + size_t(k)];
        return l;
    };
    std::vector<int> n(static_cast<size_t>(W2));
    std::vector<std::array<double, 4>> wt(static_cast<size_t>(W2));
    for (int i = 0; i < W2; ++i) {
        // Positions are computed in float on purpose of the comparison: the truncation to ni can
        // fall on either side of a whole number depending on the precision.
        const float f = float(i) / (float(W2 - 1) / float(W - 2));
        const int ni = int(f);
        const double t = double(f - float(ni));
        // Four-point cubic weights that sum to 1. At t = 0 they are 0, 1, 0, 0, so the sample is
        // kept; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
        const double u = (t + 1) * (2 - t) * 0.5, e = (1 - t) * t / -6;
        n[size_t(i)] = ni;
        wt[size_t(i)] = {(2 - t) * e, (1 - t) * u, u * t, e * (t + 1)};
    }
    // The last position falls on column W - 2, whose fourth point would be W, past the end of the
    // line. Starting at W - 3 with full weight on the third point gives the same column from valid
    // entries.
    n[size_t(W2 - 1)] = W - 3;
    wt[size_t(W2 - 1)] = {0, 0, 1, 0};
    auto resampled = [&](int h) {
        const auto l = line(h);
        std::vector<double> r(size_t(W2) * 3);
        for (int i = 0; i < W2; ++i) {
            // At ni = 0 there is no point to the left, so column 0 serves as the first point as
            // well.
            const int ni = n[size_t(i)], mi = ni < 2 ? 0 : ni - 1;
            for (int k = 0; k < 3; ++k)
                r[size_t(i) * 3 + size_t(k)] = l[size_t(mi) * 3 + size_t(k)] * wt[size_t(i)][0] +
                                               l[size_t(ni) * 3 + size_t(k)] * wt[size_t(i)][1] +
                                               l[size_t(ni + 1) * 3 + size_t(k)] * wt[size_t(i)][2] +
                                               l[size_t(ni + 2) * 3 + size_t(k)] * wt[size_t(i)][3];
        }
        return r;
    };
    std::vector<double> out(size_t(W2) * size_t(H2) * 3);
    for (int j = 0; j < H2; ++j) {
        // Output rows are spread over half rows 0 to 2(H - 1). The four lines used can therefore
        // run from -1 to 2H, which line() maps back to existing rows.
        const float f = float(j) / ((float(H2 - 1) / float(H - 1)) * 0.5f);
        const int nj = int(f);
        const double t = double(f - float(nj));
        const double w[4] = {t * (1 - t) * (2 - t) / -6, (t + 1) * (1 - t) * (2 - t) * 0.5, (2 - t) * (t * (t + 1)) * 0.5,
                             t * (t + 1) * (1 - t) / -6};
        std::vector<double> acc(size_t(W2) * 3, 0.0);
        for (int q = 0; q < 4; ++q) {
            const auto r = resampled(nj - 1 + q);
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += r[i] * w[q];
        }
        for (size_t i = 0; i < acc.size(); ++i) out[size_t(j) * size_t(W2) * 3 + i] = std::max(0.0, acc[i]);
    }
    return out;
}

TEST(DemosaicFormula, TurnMatchesTheDoublePrecisionTranscription)
{
    std::mt19937 rng(23);
    // Some inputs are negative, so the clamp at zero is exercised as well.
    std::uniform_real_distribution<double> u(-0.05, 0.95);
    for (auto size : {std::pair{6, 6}, std::pair{7, 9}, std::pair{64, 64}, std::pair{65, 47}, std::pair{130, 91}}) {
        const int w = size.first, h = size.second;
        std::vector<float> buf(size_t(w) * size_t(h) * 3);
        for (float& s : buf) s = float(u(rng));
        const std::vector<double> in(buf.begin(), buf.end());
        PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
        setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u, PixelFormat(ChannelSet{Red, Green, Blue}, -3));
        CameraSensor::Turn45(plane, nullptr);
        int w2 = 0, h2 = 0;
        const auto want = turnReference(w, h, in, w2, h2);
        // The turn changes the plane's size. Both dimensions are asserted first because the sample
        // comparison relies on equal layouts.
        ASSERT_EQ(plane.width(), w2);
        ASSERT_EQ(plane.height(), h2);
        const auto got = readPlane(plane, ChannelSet{Red, Green, Blue});
        EXPECT_EQ(countOff(got, want, 1e-5), 0) << w << "x" << h;
    }
}

// ---------------------------------------------------------------------------------------------
// EXR: paired columns, horizontal and vertical difference rows, one pass in the order of the
// streaming step.

struct Exr {
    // Ten extra rows hold five above and five below the image. R() adds kTop to the row, while
    // direct calls to copy() must add it themselves.
    Exr(int w, int h, const QByteArray& p)
        : W(w), H(h), pat(p), raw(w, h + 10, 3, 2), hd(w, h + 10, 3, 2), vd(w, h + 10, 3, 2), hg(w, h + 10, 1, 2),
          vg(w, h + 10, 1, 2)
    {
    }
    int W, H;
    QByteArray pat;
    Grid raw, hd, vd, hg, vg;
    static constexpr int kTop = 5;  // rows -5 to -1 above the image

    // Rows above the image take the codes of the rows they repeat.
    int source(int y) const { return y >= 0 ? y : ((-y) & 1); }
    // Columns come in pairs of one colour, so x >> 1 picks the pair, and the colours repeat after
    // four columns.
    int code(int x, int y) const { return std::min<int>(pat[(source(y) & 7) * 2 + ((x >> 1) & 1)], 2); }
    double* R(Grid& g, int x, int y) { return g.at(x, y + kTop); }
    double v(int x, int y) { return R(raw, x, y)[code(x, y)]; }
    double G(int x, int y) { return R(raw, x, y)[1]; }
    void margins(Grid& g, int y)
    {
        const int r = y + kTop;
        // Margins are filled from four columns away, a full period of the pattern, so code() also
        // holds for the copied pixels.
        g.copy(-2, r, 2, r); g.copy(-1, r, 3, r); g.copy(W, r, W - 4, r); g.copy(W + 1, r, W - 3, r);
    }
    void stage1(int r)
    {
        for (int x = 0; x < W; ++x) {
            for (int k = 0; k < 3; ++k) R(hd, x, r)[k] = R(vd, x, r)[k] = 0;
            if (code(x, r) == 1) continue;
            // Vertical neighbours are one row away, horizontal ones two columns away because the
            // adjacent column can belong to the same pair. The pattern must have green at all four
            // places.
            R(vd, x, r)[1] = v(x, r) - (G(x, r - 1) + G(x, r + 1)) * 0.5;
            R(hd, x, r)[1] = v(x, r) - (G(x - 2, r) + G(x + 2, r)) * 0.5;
        }
        margins(hd, r);
        margins(vd, r);
    }
    void stage2(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (code(x, r) != 1) continue;
            // Beside a green pixel lies one of red and blue, above and below it the other. As
            // their codes are 0 and 2, 2 - ch gives the second.
            const int ch = code(x + 2, r), cv = 2 - ch;
            for (Grid* d : {&hd, &vd}) {
                R(*d, x, r)[ch] = -(R(*d, x + 2, r)[1] + R(*d, x - 2, r)[1]) * 0.5;
                R(*d, x, r)[cv] = -(R(*d, x, r + 1)[1] + R(*d, x, r - 1)[1]) * 0.5;
            }
        }
        margins(hd, r);
        margins(vd, r);
    }
    void stage3(int r)
    {
        for (int x = 0; x < W; ++x) {
            const int c = code(x, r);
            if (c == 1) continue;
            const int o = 2 - c;
            double* h = R(hd, x, r);
            double* vv = R(vd, x, r);
            h[c] = vv[c] = 0;
            // Green neighbours hold green minus each colour; subtracting the two entries cancels
            // the green and leaves own colour minus missing colour.
            h[o] = ((R(hd, x + 2, r)[o] - R(hd, x + 2, r)[c]) + (R(hd, x - 2, r)[o] - R(hd, x - 2, r)[c])) * 0.5;
            vv[o] = ((R(vd, x, r + 1)[o] - R(vd, x, r + 1)[c]) + (R(vd, x, r - 1)[o] - R(vd, x, r - 1)[c])) * 0.5;
        }
        margins(hd, r);
        margins(vd, r);
    }
    void stage4(int r)
    {
        for (int x = 0; x < W; ++x) {
            double sh = 0, sv = 0;
            for (int k = 0; k < 3; ++k) {
                // The steps match the sampling distance of stage 1: two columns across, one row
                // down. Margins are not copied afterwards, since the sums treat columns outside
                // the image as zero.
                sh += std::fabs(R(hd, x + 2, r)[k] - R(hd, x - 2, r)[k]);
                sv += std::fabs(R(vd, x, r + 1)[k] - R(vd, x, r - 1)[k]);
            }
            R(hg, x, r)[0] = sh;
            R(vg, x, r)[0] = sv;
        }
    }
    void readRow(int y, const std::vector<double>& mosaic)
    {
        if (y < 0) {
            // Takes rows 0 and 1 with their margins already filled, so those must be read before
            // any row above the image.
            for (int x = -2; x < W + 2; ++x) raw.copy(x, y + kTop, x, source(y) + kTop);
        } else if (y < H) {
            for (int x = 0; x < W; ++x) R(raw, x, y)[code(x, y)] = mosaic[size_t(y) * size_t(W) + size_t(x)];
            margins(raw, y);
        } else {
            for (int x = -2; x < W + 2; ++x) raw.copy(x, y + kTop, x, y - 2 + kTop);
        }
    }

    std::vector<double> run(const std::vector<double>& mosaic)
    {
        for (int y = 0; y < 5; ++y) readRow(y, mosaic);
        for (int y = -5; y < 0; ++y) readRow(y, mosaic);
        // Each stage reads one row above and below from the stage before, so the range shrinks by
        // a row at both ends: -4 to 3, -3 to 2, -2 to 1, then -1 and 0. In the loop each stage
        // follows one row behind for the same reason.
        for (int r = -4; r <= 3; ++r) stage1(r);
        for (int r = -3; r <= 2; ++r) stage2(r);
        for (int r = -2; r <= 1; ++r) stage3(r);
        stage4(-1);
        stage4(0);
        std::vector<double> out(size_t(W) * size_t(H) * 3);
        for (int t = 0; t < H; ++t) {
            readRow(t + 5, mosaic);
            stage1(t + 4);
            stage2(t + 3);
            stage3(t + 2);
            stage4(t + 1);
            for (int x = 0; x < W; ++x) {
                // Even columns take their two extra places from the row above, odd ones from the
                // row below. Rows t - 1 and t + 1 are already computed, including -1 and H.
                const int q = (x & 1) == 0 ? t - 1 : t + 1;
                auto sum = [&](Grid& g) {
                    auto at = [&](int cx, int cy) { return (cx < 0 || cx >= W) ? 0.0 : R(g, cx, cy)[0]; };
                    return at(x, t - 1) + at(x, t + 1) + at(x - 2, t) + at(x - 1, t) + at(x, t) + at(x + 1, t) +
                           at(x + 2, t) + at(x - 1, q) + at(x + 1, q);
                };
                // On a tie the horizontal estimate is used.
                const double* d = sum(hg) <= sum(vg) ? R(hd, x, t) : R(vd, x, t);
                const double own = v(x, t);
                for (int k = 0; k < 3; ++k) out[(size_t(t) * size_t(W) + size_t(x)) * 3 + size_t(k)] = std::max(0.0, own - d[k]);
            }
        }
        return out;
    }
};

// EXR patterns (eight rows of two column pairs): green pairs alternate with red pairs on even rows
// and with blue pairs on odd rows, in either order.
QByteArray exrPattern(bool greenFirst)
{
    QByteArray b;
    for (int r = 0; r < 8; ++r) {
        const char other = char(r % 2 == 0 ? 0 : 2);
        // Places the green pairs in a checkerboard, as stage 1 requires: with greenFirst, rows 0
        // and 1 are (1, 0) and (2, 1).
        const bool g = greenFirst == (r % 2 == 0);
        b.append(g ? char(1) : other);
        b.append(g ? other : char(1));
    }
    return b;
}

TEST(DemosaicFormula, ExrMatchesTheDoublePrecisionTranscription)
{
    std::mt19937 rng(29);
    for (auto size : kFujiSizes)
        for (bool greenFirst : {true, false}) {
            const int w = size.first, h = size.second;
            const QByteArray p = exrPattern(greenFirst);
            Exr ref(w, h, p);
            std::vector<double> m;
            PixelPlane plane = randomMosaic(w, h, [&](int x, int y) { return ref.code(x, y); }, rng, m);
            CameraSensor::FujiDeMosaicEXR(plane, p, nullptr);
            const auto got = readPlane(plane, ChannelSet{Red, Green, Blue});
            EXPECT_LE(countOff(got, ref.run(m), 1e-4), int(got.size() / 1000) + 1)
                << w << "x" << h << (greenFirst ? " green first" : " other first");
        }
}


// ---------------------------------------------------------------------------------------------
// X-Trans: the seven stages in the order of the downward pass over whole arrays, with the rows
// above and below the image repeating image rows a multiple of six rows away, so that every pass
// reads the pattern in its phase.

struct XTrans {
    // Grid rows run from -16 to H + 13, enough for the warm-up above the image and the seven rows
    // read ahead below it.
    XTrans(int w, int h, const QByteArray& p)
        : W(w), H(h), pat(p), raw(w, h + 12, 3, 2, 16), hd(w, h + 12, 3, 2, 16), vd(w, h + 12, 3, 2, 16),
          hr(w, h + 12, 3, 2, 16), vr(w, h + 12, 3, 2, 16), hg(w, h + 12, 1, 2, 16), vg(w, h + 12, 1, 2, 16)
    {
    }
    int W, H;
    QByteArray pat;
    Grid raw, hd, vd, hr, vr, hg, vg;

    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: y = -1 gives pattern row 5.
    int code(int x, int y) const { return std::min<int>(pat[(((y % 6) + 6) % 6) * 6 + ((x % 6) + 6) % 6], 2); }
    bool green(int x, int y) const { return code(x, y) == 1; }
    double v(int x, int y) { return raw.at(x, y)[code(x, y)]; }
    double G(int x, int y) { return raw.at(x, y)[1]; }
    void margins(Grid& g, int y, bool greenOnly)
    {
        // Margin columns come from six columns away, one pattern period, so the width must be at
        // least 6. Stages 1 and 2 estimate just the green difference, and then that entry alone is
        // copied.
        const int to[4] = {-2, -1, W, W + 1}, from[4] = {4, 5, W - 6, W - 5};
        for (int i = 0; i < 4; ++i) {
            if (greenOnly)
                g.at(to[i], y)[1] = g.at(from[i], y)[1];
            else
                g.copy(to[i], y, from[i], y);
        }
    }
    void stage1(int r)
    {
        for (int x = 0; x < W; ++x) {
            const int c = code(x, r);
            hd.at(x, r)[c] = vd.at(x, r)[c] = 0;
            if (c == 1) continue;
            // A direction is filled here if green lies on both sides; where just one side is
            // green, stage 2 fills it.
            if (green(x - 1, r) && green(x + 1, r)) hd.at(x, r)[1] = v(x, r) - (G(x - 1, r) + G(x + 1, r)) * 0.5;
            if (green(x, r - 1) && green(x, r + 1)) vd.at(x, r)[1] = v(x, r) - (G(x, r - 1) + G(x, r + 1)) * 0.5;
        }
        margins(hd, r, true);
        margins(vd, r, true);
    }
    void stage2(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (green(x, r)) continue;
            const bool l = green(x - 1, r), rt = green(x + 1, r), u = green(x, r - 1), d = green(x, r + 1);
            // With green next to the pixel on one side and two away on the other, the nearer one
            // gets weight 2 / 3. Values of 0.3 at x - 1 and 0.6 at x + 2 give (0.6 + 0.6) / 3 =
            // 0.4.
            if (l && !rt) hd.at(x, r)[1] = v(x, r) - (2 * G(x - 1, r) + G(x + 2, r)) / 3.0;
            if (!l && rt) hd.at(x, r)[1] = v(x, r) - (G(x - 2, r) + 2 * G(x + 1, r)) / 3.0;
            if (u && !d) vd.at(x, r)[1] = v(x, r) - (2 * G(x, r - 1) + G(x, r + 2)) / 3.0;
            if (!u && d) vd.at(x, r)[1] = v(x, r) - (G(x, r - 2) + 2 * G(x, r + 1)) / 3.0;
        }
        margins(hd, r, true);
        margins(vd, r, true);
    }
    void stage3(int r)
    {
        for (int x = 0; x < W; ++x) {
            // Selects the single greens, which have the same colour left and right; the greens in
            // 2 x 2 blocks are left to stage 4.
            if (!green(x, r) || code(x - 1, r) != code(x + 1, r)) continue;
            const int ch = code(x - 1, r), cv = code(x, r - 1);
            const double g = v(x, r);
            // A colour lying along the estimate's own direction is measured from the raw samples.
            // The colour of the other direction has no samples there, so it comes from the
            // neighbours' green differences, negated.
            hd.at(x, r)[ch] = g - (raw.at(x - 1, r)[ch] + raw.at(x + 1, r)[ch]) * 0.5;
            vd.at(x, r)[ch] = -(vd.at(x + 1, r)[1] + vd.at(x - 1, r)[1]) * 0.5;
            hd.at(x, r)[cv] = -(hd.at(x, r - 1)[1] + hd.at(x, r + 1)[1]) * 0.5;
            vd.at(x, r)[cv] = g - (raw.at(x, r - 1)[cv] + raw.at(x, r + 1)[cv]) * 0.5;
        }
        margins(hd, r, false);
        margins(vd, r, false);
    }
    void stage4(int r)
    {
        for (int x = 0; x < W; ++x) {
            if (!green(x, r) || code(x - 1, r) == code(x + 1, r)) continue;
            const bool L = green(x - 1, r), R = green(x + 1, r), U = green(x, r - 1), D = green(x, r + 1);
            // sx and sy point from the pixel out of its green block, towards the red and blue
            // neighbours. The default (1, 1) is the case of green to the left and above.
            int sx = 1, sy = 1;
            if (!L && !U) sx = -1, sy = -1;
            else if (!R && !U) sx = 1, sy = -1;
            else if (!L && !D) sx = -1, sy = 1;
            const int ch = code(x + sx, r), cv = code(x, r + sy);
            for (Grid* d : {&hd, &vd}) {
                auto g = [&](int px, int py) { return d->at(px, py)[1]; };
                // Weights of 1, 0.5, 0.25 and 0.125 in argument order, divided by their sum 1.875.
                // The minus sign turns colour minus green into green minus colour.
                auto mean = [](double s1, double s2, double s3, double s4) { return -(((s4 * 0.5 + s3) * 0.5 + s2) * 0.5 + s1) / 1.875; };
                // The four places all hold the colour ch. For the green at (1, 1) of the unshifted
                // test pattern, these are (2, 1), (0, 2), (-1, 0) and (1, -1), all blue.
                const double vch = mean(g(x + sx, r), g(x - sx, r + sy), g(x - 2 * sx, r - sy), g(x, r - 2 * sy));
                const double vcv = mean(g(x, r + sy), g(x + sx, r - sy), g(x - sx, r - 2 * sy), g(x - 2 * sx, r));
                d->at(x, r)[ch] = vch;
                d->at(x, r)[cv] = vcv;
            }
        }
        margins(hd, r, false);
        margins(vd, r, false);
    }
    void stage5(int r)
    {
        for (int x = 0; x < W; ++x) {
            const int c = code(x, r);
            if (c == 1) {
                const double g = v(x, r);
                for (int i = 0; i < 2; ++i) {
                    Grid& d = i == 0 ? hd : vd;
                    Grid& out = i == 0 ? hr : vr;
                    // The red and blue estimates at green pixels are held at zero from below here;
                    // the values written for red and blue pixels further down are stored
                    // unclamped.
                    out.at(x, r)[0] = std::max(0.0, g - d.at(x, r)[0]);
                    out.at(x, r)[1] = g;
                    out.at(x, r)[2] = std::max(0.0, g - d.at(x, r)[2]);
                }
                continue;
            }
            const int o = 2 - c;
            auto dh = [&](int px, int py) { return hd.at(px, py)[o] - hd.at(px, py)[c]; };
            auto dv = [&](int px, int py) { return vd.at(px, py)[o] - vd.at(px, py)[c]; };
            hd.at(x, r)[c] = vd.at(x, r)[c] = 0;
            double h;
            // Two green neighbours are averaged directly. If one side is not green, the greens
            // above and below that neighbour stand in for it, and their mean gets the weight of
            // one side.
            if (code(x - 1, r) == code(x + 1, r)) h = (dh(x + 1, r) + dh(x - 1, r)) * 0.5;
            else if (green(x - 1, r)) h = ((dh(x + 1, r - 1) + dh(x + 1, r + 1)) * 0.5 + dh(x - 1, r)) * 0.5;
            else h = (dh(x + 1, r) + (dh(x - 1, r - 1) + dh(x - 1, r + 1)) * 0.5) * 0.5;
            hd.at(x, r)[o] = h;
            double vv;
            if (code(x, r - 1) == code(x, r + 1)) vv = (dv(x, r - 1) + dv(x, r + 1)) * 0.5;
            else if (!green(x, r - 1)) vv = ((dv(x - 1, r - 1) + dv(x + 1, r - 1)) * 0.5 + dv(x, r + 1)) * 0.5;
            else vv = (dv(x, r - 1) + (dv(x - 1, r + 1) + dv(x + 1, r + 1)) * 0.5) * 0.5;
            vd.at(x, r)[o] = vv;
            const double own = v(x, r);
            for (int i = 0; i < 2; ++i) {
                Grid& d = i == 0 ? hd : vd;
                Grid& out = i == 0 ? hr : vr;
                out.at(x, r)[c] = own;
                out.at(x, r)[1] = own - d.at(x, r)[1];
                out.at(x, r)[o] = own - d.at(x, r)[o];
            }
        }
    }
    void stage6(int r)
    {
        for (int x = 0; x < W; ++x) {
            double sh = 0, sv = 0;
            for (int k = 0; k < 3; ++k) {
                // Variations are taken from the finished colours, not from the differences as in
                // the SuperCCD and EXR references. No margins of hr are filled, so a column
                // outside the image counts as zero.
                const double a = x + 1 < W ? hr.at(x + 1, r)[k] : 0.0, b = x > 0 ? hr.at(x - 1, r)[k] : 0.0;
                sh += std::fabs(a - b);
                sv += std::fabs(vr.at(x, r + 1)[k] - vr.at(x, r - 1)[k]);
            }
            hg.at(x, r)[0] = sh;
            vg.at(x, r)[0] = sv;
        }
        margins(hg, r, false);
        margins(vg, r, false);
    }
    // Rows outside the image repeat the image row a multiple of six rows away (the pattern phase
    // kept), above as below.
    void readRow(int y, const std::vector<double>& mosaic)
    {
        // Moves by whole pattern periods until the row is inside the image, which needs at least
        // six rows. For H = 20, row -15 becomes 3 and row 26 becomes 14.
        int from = y;
        while (from < 0) from += 6;
        while (from >= H) from -= 6;
        for (int x = 0; x < W; ++x) raw.at(x, y)[code(x, y)] = mosaic[size_t(from) * size_t(W) + size_t(x)];
        margins(raw, y, false);
    }

    std::vector<double> run(const std::vector<double>& mosaic)
    {
        for (int y = -15; y < -7 + 6; ++y) readRow(y, mosaic);
        std::vector<double> out(size_t(W) * size_t(H) * 3);
        // The first thirteen passes produce no output; they fill the rows above the image so that
        // row 0 reads finished values from every stage.
        for (int t = -13; t < H; ++t) {
            readRow(t + 7, mosaic);
            // The offsets follow each stage's reach. Stage 2 reads raw samples two rows down,
            // hence seven rows of lead; stage 4 reads stage 2 results two rows down, so it works
            // on t + 3 when stage 2 has reached t + 5.
            stage1(t + 6);
            stage2(t + 5);
            stage3(t + 4);
            stage4(t + 3);
            stage5(t + 2);
            stage6(t + 1);
            const int r = t;
            if (r < 0) continue;
            for (int x = 0; x < W; ++x) {
                double sh = 0, sv = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        sh += hg.at(x + dx, r + dy)[0];
                        sv += vg.at(x + dx, r + dy)[0];
                    }
                const double* px = sh <= sv ? hr.at(x, r) : vr.at(x, r);
                for (int k = 0; k < 3; ++k) out[(size_t(r) * size_t(W) + size_t(x)) * 3 + size_t(k)] = px[k];
            }
        }
        return out;
    }
};

TEST(DemosaicFormula, XTransMatchesTheDoublePrecisionTranscription)
{
    const char* rows = "GGRGGBGGBGGRBRGRBGGGBGGRGGRGGBRBGBRG";
    QByteArray base;
    for (int i = 0; i < 36; ++i) base.append(char(rows[i] == 'R' ? 0 : rows[i] == 'G' ? 1 : 2));
    // The layout and the same layout shifted by two columns and three rows.
    QByteArray shifted(36, 0);
    // Entry (x, y) takes the base entry (x + 2, y + 3), wrapped at 6. Position (0, 0) thus gets
    // row 3, column 2, which is blue.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) shifted[y * 6 + x] = base[((y + 3) % 6) * 6 + (x + 2) % 6];
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    for (auto size : {std::pair{6, 20}, std::pair{13, 21}, std::pair{64, 64}, std::pair{65, 90}, std::pair{127, 31}, std::pair{31, 209},
                      std::pair{7, 65}, std::pair{64, 129}, std::pair{65, 300}})
        for (const QByteArray& p : {base, shifted}) {
            const int w = size.first, h = size.second;
            // Built anew for each case, because run() leaves its values in the grids.
            XTrans ref(w, h, p);
            std::vector<float> buf(size_t(w) * size_t(h) * 3, 0.0f);
            std::vector<double> m(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float s = float(u(rng));
                    buf[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(ref.code(x, y))] = s;
                    m[size_t(y) * size_t(w) + size_t(x)] = s;
                }
            PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
            setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w) * 12u,
                    PixelFormat(ChannelSet{Red, Green, Blue}, -3));
            CameraSensor::FujiDeMosaic6x6(plane, p, nullptr);
            const auto got = readPlane(plane, ChannelSet{Red, Green, Blue});
            const auto want = ref.run(m);
            EXPECT_LE(countOff(got, want, 1e-4), int(got.size() / 1000) + 1) << w << "x" << h << (p == base ? "" : " shifted");
        }
}

}  // namespace DemosaicFormulaTestLocal
