/*
 * Converts between a cLUT and the four ICC lookup-table tag encodings. LoadLUT reads the type
 * signature and hands over to Load_8, Load_16 or Load_V4; SaveLUT picks the matching writer from
 * tagType. The loaders check the grid shape and its byte count against what is left of the tag
 * before they size the grid, then fill the stages and set a flag for those they keep. The lut8 and
 * lut16 forms are a fixed sequence, while the version 4 forms find their elements through five
 * offsets. A false return means the table may be partly filled and must not be used.
 */
#include "cmm/LutTags.h"

#include <algorithm>
#include <cmath>

#include <QDataStream>
#include <QIODevice>
#include <QtGlobal>

#include "cmm/ColorMath.h"
#include "cmm/IccFormat.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

namespace {

bool LutStreamOk(QDataStream& s) { return s.status() == QDataStream::Ok; }

// Reads n big-endian 16-bit samples (or n bytes widened by x 257) in blocks.
bool ReadSamples(QDataStream& s, uint16_t* dst, size_t n, bool bytes)
{
    char block[8192];
    const size_t width = bytes ? 1 : 2;
    while (n > 0) {
        // A block carries 8192 one-byte samples or 4096 two-byte ones, so no sample is split
        // between two blocks.
        const size_t count = std::min(n, sizeof block / width);
        const int want = int(count * width);
        if (s.readRawData(block, want) != want) {
            // The short read is recorded here for callers that look at the stream status alone; an
            // error code set earlier is kept.
            if (s.status() == QDataStream::Ok) s.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        // Multiplying by 257 repeats the byte in both halves: 255 becomes 65535 and 128 becomes
        // 32896, so the full 8-bit range covers the full 16-bit range.
        for (size_t k = 0; k < count; ++k)
            dst[k] = bytes ? uint16_t(uint8_t(block[k]) * 257u)
                           : uint16_t((uint8_t(block[2 * k]) << 8) | uint8_t(block[2 * k + 1]));
        dst += count;
        n -= count;
    }
    return true;
}

// The constant false result lets a loader mark the stream, log and leave in a single return
// statement.
bool Refuse(QDataStream& s)
{
    MarkCorrupt(s);
    qCritical("Invalid CLUT structure\n");
    return false;
}

bool AcceptsLut(uint32_t t)
{
    return t == icSigLut8Type || t == icSigLut16Type || t == icSigLutAtoBType || t == icSigLutBtoAType;
}

// Bytes of the tag left after the stream's position (the size is already cut to the device).
uint64_t Left(const sTagIO& io)
{
    // A position before the tag or beyond its end counts as 0 bytes left. The unsigned subtraction
    // therefore cannot wrap into a huge allowance.
    const int64_t used = io.stream->device()->pos() - int64_t(io.offset);
    return used < 0 || uint64_t(used) > io.size ? 0 : io.size - uint64_t(used);
}

// A grid the table can hold and a kernel can evaluate; its sample count (64-bit) goes to `total`.
bool GridShapeOk(int points, int inputs, int outputs, uint64_t& total)
{
    total = 0;
    // Zero points means a table without a grid, so the channel counts alone are checked and total
    // stays 0.
    if (points == 0) return inputs >= 1 && inputs <= cLUT::kMaxChannels && outputs >= 1 && outputs <= cLUT::kMaxChannels;
    // One point would leave no interval to interpolate in. Grids with two inputs are refused as
    // well, like those above the interpolator's input limit.
    if (points < 2 || inputs < 1 || inputs == 2 || inputs > cIpol3D::kMaxInputs || outputs < 1 || outputs > cLUT::kMaxChannels)
        return false;
    // Counted in 64 bits and compared with the cap before anything is allocated; the callers then
    // fit the same count into the bytes left in the tag.
    total = cIpol3D::GridSamples(points, inputs, outputs);
    return total <= cLUT::kMaxGridSamples;
}

// Keeps the nine 16.16 numbers as raw integers, 65536 being 1.0. The stream status is not tested
// here, so the caller has to check it before relying on the matrix.
mat33fixed_t ReadFixedMatrix(QDataStream& s)
{
    mat33fixed_t m;
    for (int32_t& v : m.m) {
        qint32 x = 0;
        s >> x;
        v = x;
    }
    return m;
}

void WriteFixedMatrix(QDataStream& s, mat33fixed_t const& m)
{
    for (int32_t v : m.m) s << qint32(v);
}

// A curve of k entries is the identity when each entry is within 3 of the ramp.
bool IsIdentityCurve(cGammaTable const& c)
{
    const size_t k = c.table.size();
    // The ramp divides by k - 1, so a single entry has to be turned away first; an empty curve is
    // not an identity either.
    if (k < 2) return false;
    for (size_t j = 0; j < k; ++j) {
        const float ramp = float(j) * 65535.0f / float(k - 1);
        const int want = int(ramp + 0.5f);
        // With 256 entries, entry 128 should be 128 * 65535 / 255 = 32896, and anything from 32893
        // to 32899 passes.
        if (std::abs(int(c.table[j]) - want) >= 4) return false;
    }
    return true;
}

// Installs a lut8/lut16 curve set unless all its curves are the identity.
void KeepCurveSet(cLUT& lut, int set, cGammaTable* curves, int count)
{
    // One curve off the ramp keeps the whole set, because a stage has one flag and one
    // interpolator for all its channels.
    bool identity = true;
    for (int i = 0; i < count && identity; ++i) identity = IsIdentityCurve(curves[i]);
    if (identity) {
        for (int i = 0; i < count; ++i) curves[i] = cGammaTable();
        return;
    }
    // Curve 0 gives the length for the set, which holds because both callers read every curve of a
    // set with the same entry count. The curves themselves are copied by the caller once it sees
    // the flag.
    const int k = int(curves[0].table.size());
    lut.flags |= set == 1 ? LUT_TL1 : LUT_TL2;
    (set == 1 ? lut.ipolTL1 : lut.ipolTL2) = cLinearIpol1D(k, k - 1);
}

void KeepMatrix(cLUT& lut, mat33fixed_t const& m)
{
    // The matrix is dropped for any input count other than 3, and also when it is within 0.0001 of
    // the identity, which saves a stage at evaluation.
    if (lut.inputChannels == 3 && !m.IsEqual(mat33fixed_t::Identity(), 0.0001f)) {
        lut.matrix = m;
        lut.flags |= LUT_Matrix;
    }
}

bool IsLabInputTag(icTagSignature sig)
{
    switch (uint32_t(sig)) {
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
    case icSigGamutTag:
        return true;
    default:
        return false;
    }
}

double Distance(const uint16_t* a, const uint16_t* b, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Lab encoding of 8-bit tables against a Lab connection space, then the gray-axis decision.
void AdjustLut8ForLab(sTagIO& io, cLUT& lut)
{
    const cProfile& profile = *io.profile;
    // Version 2 Lab in 16 bits has L* 100 at 65280 (0xFF00), whereas widened bytes have it at
    // 65535. On the input side 65280 * 257 / 256 = 65535 brings Lab values onto the table's full
    // range.
    const float scale = 257.0f / 256.0f;
    auto scaleMatrix = [&] {
        if (lut.flags & LUT_Matrix) {
            mat33real_t r;
            // Raw 16.16 integers become real numbers, are scaled, and go back to fixed point on
            // assignment. An existing matrix is scaled in place of being replaced, so its own
            // effect is kept.
            for (int i = 0; i < 9; ++i) r.m[i / 3][i % 3] = (float(lut.matrix.m[i]) / 65536.0f) * scale;
            lut.matrix = r;
        } else {
            lut.matrix = mat33real_t::Diagonal(scale, scale, scale);
            lut.flags |= LUT_Matrix;
        }
    };
    auto lowerGrid = [&] {
        // Swaps the factor 257 for 256: 65535 gives byte 255 and then 65280. The division is exact
        // because ReadSamples left multiples of 257, so this must run once, on freshly read bytes.
        for (uint16_t& v : lut.gridData) v = uint16_t((v / 257) * 256);
    };
    // With Lab on the device side too, input and output are both converted. Otherwise the tag
    // decides: a table indexed by Lab gets the scaled matrix, and the rest, which produce Lab, get
    // the lowered grid.
    if (profile.colorSpace == icSigLabData) {
        if (lut.inputChannels >= 3) scaleMatrix();
        lowerGrid();
    } else if (IsLabInputTag(io.sig)) {
        if (lut.inputChannels >= 3) scaleMatrix();
    } else {
        lowerGrid();
    }

    const unsigned short* white = nullptr;
    const unsigned short* labWhite = nullptr;
    const int n = EndPointsBySpace(profile.colorSpace, &white, nullptr);
    // The comparison below needs a matrix stage and a device space with known end points; without
    // them grayAxisFix is left as it was.
    if (!(lut.flags & LUT_Matrix) || n == 0) return;
    EndPointsBySpace(icSigLabData, &labWhite, nullptr);
    // Lab white is run through the table twice, once with the gray-axis fix off and once with it
    // on. CalcEvaluators is repeated after the flag changes so that the evaluator is chosen for
    // the new state.
    uint16_t in[cLUT::kMaxChannels] = {labWhite[0], labWhite[1], labWhite[2]};
    uint16_t withoutFix[cLUT::kMaxChannels] = {}, withFix[cLUT::kMaxChannels] = {};
    lut.grayAxisFix = false;
    lut.CalcEvaluators();
    if (!lut.IsValid()) return;
    lut.Eval(in, withoutFix);
    lut.grayAxisFix = true;
    lut.CalcEvaluators();
    lut.Eval(in, withFix);
    // The fix stays on when it brings white strictly closer to the device space's white point; a
    // tie leaves it off.
    lut.grayAxisFix = Distance(white, withoutFix, n) > Distance(white, withFix, n);
}

bool Load_8(sTagIO& io, cLUT& lut)
{
    QDataStream& s = *io.stream;
    quint8 i = 0, o = 0, g = 0, pad = 0;
    s >> i >> o >> g >> pad;
    if (g >= 101) g = 100;
    if (i >= 17) i = 16;
    if (o >= 17) o = 16;
    const mat33fixed_t m = ReadFixedMatrix(s);
    if (!LutStreamOk(s)) return false;
    uint64_t samples = 0;
    // The byte count covers both curve sets and the grid. With 3 inputs and 3 outputs the curves
    // alone take 256 * 6 = 1536 bytes, to which one byte per grid sample is added.
    if (!GridShapeOk(g, i, o, samples) || 256u * (uint64_t(i) + o) + samples > Left(io)) return Refuse(s);
    // Sizes gridData, which the sample read below uses as its length, and has to follow the shape
    // check that bounds it.
    lut.Set3DGrid(g, i, o, false);

    cGammaTable curves[cLUT::kMaxChannels];
    for (int c = 0; c < i; ++c)
        if (!curves[c].LoadTable8_16(s, 256)) return false;
    KeepCurveSet(lut, 1, curves, i);
    if (lut.flags & LUT_TL1) std::copy(curves, curves + i, lut.curvesTL1);

    if (!ReadSamples(s, lut.gridData.data(), lut.gridData.size(), true)) return false;
    // The local curves are reused for the output side, so what is left of the input set is cleared
    // first.
    for (auto& c : curves) c = cGammaTable();
    for (int c = 0; c < o; ++c)
        if (!curves[c].LoadTable8_16(s, 256)) return false;
    KeepCurveSet(lut, 2, curves, o);
    if (lut.flags & LUT_TL2) std::copy(curves, curves + o, lut.curvesTL2);

    KeepMatrix(lut, m);
    if (!LutStreamOk(s)) return false;
    // Runs last because it alters the matrix and grid and then evaluates the table, which needs
    // every stage in place.
    if (io.profile->pcs == icSigLabData) AdjustLut8ForLab(io, lut);
    return LutStreamOk(s);
}

bool Load_16(sTagIO& io, cLUT& lut)
{
    QDataStream& s = *io.stream;
    quint8 i = 0, o = 0, g = 0, pad = 0;
    s >> i >> o >> g >> pad;
    const mat33fixed_t m = ReadFixedMatrix(s);
    quint16 n = 0, mm = 0;
    s >> n >> mm;
    if (!LutStreamOk(s)) return false;
    uint64_t samples = 0;
    // An entry count of 0 stands for an absent curve set, while 1 is refused because a curve needs
    // two ends. Everything is two bytes wide: 3 inputs, 3 outputs and 256 entries per curve give 2
    // * (768 + samples + 768) bytes.
    if (!GridShapeOk(g, i, o, samples) || n == 1 || mm == 1
        || 2 * (uint64_t(n) * i + samples + uint64_t(mm) * o) > Left(io))
        return Refuse(s);
    lut.Set3DGrid(g, i, o, false);

    cGammaTable curves[cLUT::kMaxChannels];
    if (n != 0) {
        for (int c = 0; c < i; ++c)
            if (!curves[c].LoadTable16_16(s, n)) return false;
        KeepCurveSet(lut, 1, curves, i);
        if (lut.flags & LUT_TL1) std::copy(curves, curves + i, lut.curvesTL1);
    }
    if (!ReadSamples(s, lut.gridData.data(), lut.gridData.size(), false)) return false;
    if (mm != 0) {
        for (auto& c : curves) c = cGammaTable();
        for (int c = 0; c < o; ++c)
            if (!curves[c].LoadTable16_16(s, mm)) return false;
        KeepCurveSet(lut, 2, curves, o);
        if (lut.flags & LUT_TL2) std::copy(curves, curves + o, lut.curvesTL2);
    }
    KeepMatrix(lut, m);
    return LutStreamOk(s);
}

// Seeks to an element at `offset` (absolute) that must lie inside the tag.
bool SeekInside(sTagIO& io, uint32_t offset)
{
    // The lower bound is tested first so that the subtraction cannot wrap. An offset equal to the
    // tag's end is refused, since no byte of the element would lie inside.
    if (offset < io.offset || uint64_t(offset - io.offset) >= io.size) return false;
    return io.stream->device()->seek(offset);
}

bool Load_V4(sTagIO& io, cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    quint8 i = 0, o = 0;
    quint16 pad = 0;
    quint32 offB = 0, offMatrix = 0, offM = 0, offGrid = 0, offA = 0;
    s >> i >> o >> pad >> offB >> offMatrix >> offM >> offGrid >> offA;
    if (!LutStreamOk(s)) return false;
    if (i < 1 || i > cLUT::kMaxChannels || o < 1 || o > cLUT::kMaxChannels) return Refuse(s);
    // The channel counts have to be set before any element is read: the element readers take the
    // number of curves and the grid shape from them.
    lut.inputChannels = i;
    lut.outputChannels = o;
    // Turns a tag-relative offset into a device offset. A sum above 32 bits becomes 0, which
    // SeekInside refuses, because such a sum needs a nonzero io.offset.
    auto at = [&io](quint32 off) { return uint64_t(io.offset) + off > 0xFFFFFFFFu ? 0u : uint32_t(io.offset + off); };
    // An offset of 0 means the element is absent. For A-to-B the data runs A curves (set 1), grid,
    // M curves (set 4), matrix4, B curves (set 2). For B-to-A it runs B curves (set 1), matrix3, M
    // curves (set 3), grid, A curves (set 2). Save_V4 uses the same mapping.
    if (aToB) {
        if (offB && !ReadSetOfCurves_V4(io, lut, at(offB), 2)) return false;
        if (offMatrix && !ReadMatrix_V4(io, lut, at(offMatrix), LUT_Matrix4)) return false;
        if (offM && !ReadSetOfCurves_V4(io, lut, at(offM), 4)) return false;
        if (offGrid && !ReadCLUT_V4(io, lut, at(offGrid))) return false;
        if (offA && !ReadSetOfCurves_V4(io, lut, at(offA), 1)) return false;
    } else {
        if (offB && !ReadSetOfCurves_V4(io, lut, at(offB), 1)) return false;
        if (offMatrix && !ReadMatrix_V4(io, lut, at(offMatrix), LUT_Matrix3)) return false;
        if (offM && !ReadSetOfCurves_V4(io, lut, at(offM), 3)) return false;
        if (offGrid && !ReadCLUT_V4(io, lut, at(offGrid))) return false;
        if (offA && !ReadSetOfCurves_V4(io, lut, at(offA), 2)) return false;
    }
    // Re-encoding stages are added for a Lab connection space in a version 4 profile. Preview and
    // gamut tags are in both lists, so for them the element order given by the tag type decides.
    if (io.profile->pcs == icSigLabData && io.profile->version >= 0x04000000) {
        const uint32_t sig = io.sig;
        const bool aToBSig = sig == icSigAToB0Tag || sig == icSigAToB1Tag || sig == icSigAToB2Tag || sig == icSigPreview0Tag
                             || sig == icSigPreview1Tag || sig == icSigPreview2Tag || sig == icSigGamutTag;
        const bool bToASig = sig == icSigBToA0Tag || sig == icSigBToA1Tag || sig == icSigBToA2Tag || sig == icSigPreview0Tag
                             || sig == icSigPreview1Tag || sig == icSigPreview2Tag || sig == icSigGamutTag;
        if (aToB && aToBSig) lut.flags |= LUT_V4ToV2Out;
        if (!aToB && bToASig) lut.flags |= LUT_V2ToV4In | LUT_V4ToV2Out;
    }
    return LutStreamOk(s);
}

bool WriteCurve(QDataStream& s, cGammaTable const& c, uint32_t version)
{
    // The padding after each curve matches ReadSetOfCurves_V4, which moves to the next multiple of
    // 4 before reading the following curve.
    return c.SaveToStream(s, version) && WriteAlignment(s);
}

// lut8 tables of 256 entries as bytes; a missing set writes the ramp 0..255.
bool WriteTables8(QDataStream& s, bool present, const cLinearIpol1D& ipol, const cGammaTable* curves, int count,
                  const char* message)
{
    if (present && ipol.entries != 256) {
        qCritical("%s", message);
        return false;
    }
    for (int c = 0; c < count; ++c) {
        if (present) {
            if (curves[c].table.size() != 256) {
                qCritical("%s", message);
                return false;
            }
            // Rounds to the nearest byte and reverses the widening by 257: 129 gives 0, 130 gives
            // 1 and 65535 gives 255.
            for (uint16_t v : curves[c].table) s << quint8((v + 127u) / 257u);
        } else {
            for (int v = 0; v < 256; ++v) s << quint8(v);
        }
    }
    return LutStreamOk(s);
}

bool Save_8(sTagIO& io, const cLUT& lut)
{
    QDataStream& s = *io.stream;
    s << quint8(lut.inputChannels) << quint8(lut.outputChannels) << quint8(lut.gridIpol.samples) << quint8(0);
    // The matrix field is part of the fixed layout, so a table without that stage writes the
    // identity, which KeepMatrix drops again on loading.
    WriteFixedMatrix(s, (lut.flags & LUT_Matrix) ? lut.matrix : mat33fixed_t::Identity());
    if (!WriteTables8(s, lut.flags & LUT_TL1, lut.ipolTL1, lut.curvesTL1, lut.inputChannels,
                      "LUT8 needs 256 entries on prelinearization\n"))
        return false;
    for (uint16_t v : lut.gridData) s << quint8((v + 127u) / 257u);
    if (!WriteTables8(s, lut.flags & LUT_TL2, lut.ipolTL2, lut.curvesTL2, lut.outputChannels,
                      "LUT8 needs 256 entries on postlinearization\n"))
        return false;
    return LutStreamOk(s);
}

bool Save_16(sTagIO& io, const cLUT& lut)
{
    QDataStream& s = *io.stream;
    s << quint8(lut.inputChannels) << quint8(lut.outputChannels) << quint8(lut.gridIpol.samples) << quint8(0);
    WriteFixedMatrix(s, (lut.flags & LUT_Matrix) ? lut.matrix : mat33fixed_t::Identity());
    const bool tl1 = lut.flags & LUT_TL1, tl2 = lut.flags & LUT_TL2;
    // An absent set is declared with 2 entries and written below as 0 and 65535, the shortest
    // identity curve. The counts here must agree with the values that tables writes, since Load_16
    // finds the grid by them.
    s << quint16(tl1 ? lut.ipolTL1.entries : 2) << quint16(tl2 ? lut.ipolTL2.entries : 2);
    auto tables = [&s](bool present, const cGammaTable* curves, int count) {
        for (int c = 0; c < count; ++c) {
            if (present)
                for (uint16_t v : curves[c].table) s << quint16(v);
            else
                s << quint16(0) << quint16(65535);
        }
    };
    tables(tl1, lut.curvesTL1, lut.inputChannels);
    for (uint16_t v : lut.gridData) s << quint16(v);
    tables(tl2, lut.curvesTL2, lut.outputChannels);
    return LutStreamOk(s);
}

bool Save_V4(sTagIO& io, const cLUT& lut, bool aToB)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    const uint32_t version = io.profile ? io.profile->version : 0x04000000u;
    s << quint8(lut.inputChannels) << quint8(lut.outputChannels) << quint16(0);
    const qint64 offsetsAt = dev->pos();
    // Placeholders for the five offsets, filled in at the end when the element positions are
    // known; this needs a device that can seek. With io.offset at the tag's first byte, the first
    // element lands at 8 + 4 + 20 = 32.
    for (int k = 0; k < 5; ++k) s << quint32(0);
    if (!LutStreamOk(s)) return false;
    // Slots of missing stages keep 0, which Load_V4 takes as absent.
    uint32_t offsets[5] = {};  // B, matrix, M, grid, A
    auto here = [&] { return uint32_t(dev->pos() - qint64(io.offset)); };
    auto curveSet = [&](int slot, const cGammaTable* curves, int count) {
        offsets[slot] = here();
        for (int c = 0; c < count; ++c)
            if (!WriteCurve(s, curves[c], version)) return false;
        return true;
    };
    auto matrixElement = [&](mat33fixed_t const& m, vec3fixed_t const& off) {
        offsets[1] = here();
        WriteFixedMatrix(s, m);
        for (int32_t v : off.v) s << qint32(v);
        return LutStreamOk(s);
    };
    const int i = lut.inputChannels, o = lut.outputChannels;
    if (aToB) {
        if ((lut.flags & LUT_TL2) && !curveSet(0, lut.curvesTL2, o)) return false;
        if ((lut.flags & LUT_Matrix4) && !matrixElement(lut.matrix4, lut.offset4)) return false;
        if ((lut.flags & LUT_TL4) && !curveSet(2, lut.curvesTL4, o)) return false;
    } else {
        if ((lut.flags & LUT_TL1) && !curveSet(0, lut.curvesTL1, i)) return false;
        if ((lut.flags & LUT_Matrix3) && !matrixElement(lut.matrix3, lut.offset3)) return false;
        if ((lut.flags & LUT_TL3) && !curveSet(2, lut.curvesTL3, i)) return false;
    }
    if (lut.flags & LUT_CLUT) {
        offsets[3] = here();
        if (!WriteCLUT_V4(s, lut.gridIpol.samples, lut.gridPrecision, lut.gridData)) return false;
    }
    if (aToB) {
        if ((lut.flags & LUT_TL1) && !curveSet(4, lut.curvesTL1, i)) return false;
    } else {
        if ((lut.flags & LUT_TL2) && !curveSet(4, lut.curvesTL2, o)) return false;
    }
    // The end position is saved and restored around the patch, so the caller continues after the
    // tag and not after the offset table.
    const qint64 end = dev->pos();
    if (!dev->seek(offsetsAt)) return false;
    for (uint32_t v : offsets) s << quint32(v);
    return dev->seek(end) && LutStreamOk(s);
}

}  // namespace

bool ReadSetOfCurves_V4(sTagIO& io, cLUT& lut, uint32_t offset, int set)
{
    QDataStream& s = *io.stream;
    if (!SeekInside(io, offset)) return false;
    // Sets 1 and 3 lie on the input side of the grid and sets 2 and 4 on the output side.
    const int count = (set == 1 || set == 3) ? lut.inputChannels : lut.outputChannels;
    if (count < 1 || count > cLUT::kMaxChannels) return false;
    cGammaTable curves[cLUT::kMaxChannels];
    size_t largest = 0;
    for (int c = 0; c < count; ++c) {
        if (!curves[c].LoadFromStream(s)) return false;
        const qint64 pos = s.device()->pos();
        // Curves begin on multiples of 4 in the device: a curve ending at 1010 is followed by one
        // at 1012.
        if (pos % 4 && !s.device()->seek(pos + (4 - pos % 4))) return false;
        largest = std::max(largest, curves[c].table.size());
    }
    // A set shares one interpolator, so shorter curves are resampled to the longest: lengths 2,
    // 256 and 1024 all become 1024.
    if (count >= 2)
        for (int c = 0; c < count; ++c)
            if (curves[c].table.size() != largest) curves[c].Resample((unsigned long)largest);
    lut.SetLinearTable(set, curves);
    return LutStreamOk(s);
}

bool ReadMatrix_V4(sTagIO& io, cLUT& lut, uint32_t offset, eLUT_Flags stage)
{
    QDataStream& s = *io.stream;
    if (!SeekInside(io, offset)) return false;
    const mat33fixed_t m = ReadFixedMatrix(s);
    vec3fixed_t off;
    for (int32_t& v : off.v) {
        qint32 x = 0;
        s >> x;
        v = x;
    }
    if (!LutStreamOk(s)) return false;
    // Matrix3 works on the input channels and matrix4 on the output channels, and either one needs
    // at least three of them.
    if ((stage == LUT_Matrix3 ? lut.inputChannels : lut.outputChannels) < 3) return Refuse(s);
    lut.SetMatrix(stage, m, off);
    return true;
}

bool ReadCLUT_V4(sTagIO& io, cLUT& lut, uint32_t offset)
{
    QDataStream& s = *io.stream;
    if (!SeekInside(io, offset)) return false;
    // The header is 16 bytes of grid points, one precision byte and three of padding. The samples
    // follow directly, so Left below already excludes it.
    char head[20];
    if (s.readRawData(head, 20) != 20) {
        MarkCorrupt(s);
        qCritical("Invalid CLUT structure\n");
        return false;
    }
    const int points = uint8_t(head[0]);
    const int precision = uint8_t(head[16]);
    if (precision != 1 && precision != 2) {
        MarkCorrupt(s);
        qCritical("Unknow CLUT precission of '%d'\n", precision);
        return false;
    }
    uint64_t samples = 0;
    // GridShapeOk accepts 0 points as a table without a grid, but an element that is present must
    // hold one, hence the extra test.
    if (points == 0 || !GridShapeOk(points, lut.inputChannels, lut.outputChannels, samples)
        || samples * uint64_t(precision) > Left(io))
        return Refuse(s);
    lut.Set3DGrid(points, lut.inputChannels, lut.outputChannels, false);
    lut.gridPrecision = precision;
    return ReadSamples(s, lut.gridData.data(), lut.gridData.size(), precision == 1) && LutStreamOk(s);
}

bool WriteCLUT_V4(QDataStream& s, int points, int precision, std::vector<uint16_t> const& samples)
{
    for (int k = 0; k < 16; ++k) s << quint8(points);
    s << quint8(precision) << quint8(0) << quint8(0) << quint8(0);
    if (precision == 2)
        for (uint16_t v : samples) s << quint16(v);
    else if (precision == 1)
        for (uint16_t v : samples) s << quint8((v + 127u) / 257u);
    return LutStreamOk(s);
}

bool LoadLUT(sTagIO& io, cLUT& lut)
{
    QDataStream& s = *io.stream;
    const uint32_t type = ReadTagBase(s, &AcceptsLut);
    if (!type) return false;
    // Kept so that SaveLUT writes the table back in the form it was read from.
    lut.tagType = type;
    bool ok = false;
    switch (type) {
    case icSigLutAtoBType: ok = Load_V4(io, lut, true); break;
    case icSigLutBtoAType: ok = Load_V4(io, lut, false); break;
    case icSigLut8Type: ok = Load_8(io, lut); break;
    default: ok = Load_16(io, lut); break;
    }
    return ok;
}

bool SaveLUT(sTagIO& io, cLUT const& lut)
{
    QDataStream& s = *io.stream;
    s << quint32(lut.tagType) << quint32(0);
    if (!LutStreamOk(s)) return false;
    switch (lut.tagType) {
    case icSigLutAtoBType: return Save_V4(io, lut, true);
    case icSigLutBtoAType: return Save_V4(io, lut, false);
    case icSigLut8Type: return Save_8(io, lut);
    case icSigLut16Type: return Save_16(io, lut);
    default:
        qCritical("Bad tag signature %x found\n", unsigned(lut.tagType));
        return false;
    }
}

}  // namespace Nemro::CMM
