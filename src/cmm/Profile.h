// An ICC colour profile in memory: the header fields the engine uses, the media white and
// black points and the tags, each held as an object of the type its signature implies.
// Profiles are built once (read from ICC data or made by a creator) and then only read; they
// are shared through cProfile::ptr_t.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <QDateTime>
#include <QString>

#include "cmm/ColorMath.h"
#include "cmm/ICCTypes.h"
#include "cmm/TagIO.h"
#include "datastorage/foundation/ForeignHandles.h"  // the profile handle hooks shared with pixel storage
#include "datastorage/foundation/RefCounted.h"

class QBuffer;
class QDataStream;

namespace Nemro::CMM {

class cGammaTable;
class cLUT;

enum icProfileClassSignature : uint32_t {
    icSigInputClass = 0x73636E72,       // 'scnr'
    icSigDisplayClass = 0x6D6E7472,     // 'mntr'
    icSigOutputClass = 0x70727472,      // 'prtr'
    icSigLinkClass = 0x6C696E6B,        // 'link'
    icSigAbstractClass = 0x61627374,    // 'abst'
    icSigColorSpaceClass = 0x73706163,  // 'spac'
    icSigNamedColorClass = 0x6E6D636C,  // 'nmcl'
};

// Direction in which a profile is used by a transform.
enum eUsedDirection { UsedAsInput = 0, UsedAsOutput = 1, UsedAsProof = 2 };

// The object of a tag the engine does not interpret: the whole tag, tag base included, as read.
struct sUnknownTag {
    uint64_t size = 0;
    std::vector<unsigned char> data;
};

// The kinds of tag object; the signature alone decides the kind.
enum class eTagKind { Text, XYZ, Matrix, Curve, LUT, Chromaticity, Date, Raw };
eTagKind TagKindOf(icTagSignature sig);

class cProfile : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<cProfile>;

    cProfile();
    ~cProfile() override;
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;

    // Stores `object` (owned from now on; its type must be that of the signature's kind) under
    // `sig`, destroying an object stored there before. Unless `keepMemberPoints` is set, 'wtpt',
    // 'bkpt' and 'chad' bring the member points in line.
    void SetTag(icTagSignature sig, void* object, bool keepMemberPoints);
    // Typed setters: assign into the existing object or insert a copy of `value`.
    void SetTag(icTagSignature sig, QString const& value);
    void SetTag(icTagSignature sig, sCIEXYZ const& value);
    void SetTag(icTagSignature sig, cGammaTable const& value);
    void SetTag(icTagSignature sig, sCIExyYTriple const* value);
    void SetTag(icTagSignature sig, cLUT const& value);

    // The object stored under `sig`, or null.
    const void* FindTag(icTagSignature sig) const;
    bool HasTag(icTagSignature sig) const { return FindTag(sig) != nullptr; }
    // The tag's object when the signature's kind holds a T, else null.
    template <typename T>
    const T* Tag(icTagSignature sig) const;

    void InitMemberTags(icTagSignature sig);
    // Intents outside 0..3 are ignored (the profile keeps its intent).
    void SetRenderingIntent(icRenderingIntent intent);

    bool Load(QString const& path);
    bool Load(QDataStream& stream, QString name);
    bool Load(unsigned char const* data, unsigned long length);
    bool Save(QBuffer& buffer) const;
    bool Save(QDataStream& stream) const;

    bool TakeColorants(sCIEXYZTriple& out) const;
    QString TakeProductName() const;
    bool ChromaticAdaptationMatrix(mat33real_t& out) const;
    bool IsMatrixShaper() const;
    bool IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const;

    // The profile ID (MD5 digest of a version 4 profile). Saving a version 4 profile stores the
    // digest it wrote; the store is locked, so saves and readers on several threads are safe.
    std::array<uint8_t, 16> ProfileID() const;
    void SetProfileID(std::array<uint8_t, 16> const& id) const;

    // Built-in profiles.
    static ptr_t CreateRGB(sCIExyY const* whitePoint, sCIExyYTriple const* primaries, cGammaTable const* curves);
    static ptr_t Create_sRGB();
    static ptr_t CreateGray(sCIExyY const* whitePoint, cGammaTable const* curve);
    static ptr_t CreateXYZ();
    static ptr_t CreateLab(sCIExyY const* whitePoint);
    static ptr_t Create_CMYK();

    uint32_t deviceClass = 0xFFFFFFFF;
    icColorSpaceSignature colorSpace = icSigRgbData;
    icColorSpaceSignature pcs = icSigXYZData;
    icRenderingIntent renderingIntent = icPerceptual;
    sCIEXYZ illuminant{kD50_X, kD50_Y, kD50_Z};
    sCIEXYZ mediaWhitePoint{kD50_X, kD50_Y, kD50_Z};
    sCIEXYZ mediaBlackPoint{0.0f, 0.0f, 0.0f};
    uint32_t version = 0x02300000;
    uint32_t profileFlags = 0;
    uint32_t attributes = 0;
    uint32_t cmmId = 0x4E4D524F;         // 'NMRO'
    uint32_t platform = 0x4150504C;      // 'APPL'
    uint32_t manufacturer = 0x4E4D524F;  // 'NMRO'
    uint32_t model = 0;
    uint32_t creator = 0x4E4D524F;       // 'NMRO'
    QDateTime creationTime;
    // Tags in ascending order of the signature as an unsigned number.
    std::map<uint32_t, void*> tags;

private:
    mutable std::mutex m_idLock;
    mutable std::array<uint8_t, 16> m_profileID{};
};

namespace Detail {
template <typename T> struct TagKindOfType;
template <> struct TagKindOfType<QString> { static constexpr eTagKind kind = eTagKind::Text; };
template <> struct TagKindOfType<sCIEXYZ> { static constexpr eTagKind kind = eTagKind::XYZ; };
template <> struct TagKindOfType<mat33real_t> { static constexpr eTagKind kind = eTagKind::Matrix; };
template <> struct TagKindOfType<cGammaTable> { static constexpr eTagKind kind = eTagKind::Curve; };
template <> struct TagKindOfType<cLUT> { static constexpr eTagKind kind = eTagKind::LUT; };
template <> struct TagKindOfType<sCIExyYTriple> { static constexpr eTagKind kind = eTagKind::Chromaticity; };
template <> struct TagKindOfType<QDateTime> { static constexpr eTagKind kind = eTagKind::Date; };
template <> struct TagKindOfType<sUnknownTag> { static constexpr eTagKind kind = eTagKind::Raw; };
}  // namespace Detail

template <typename T>
const T* cProfile::Tag(icTagSignature sig) const
{
    if (TagKindOf(sig) != Detail::TagKindOfType<T>::kind) return nullptr;
    return static_cast<const T*>(FindTag(sig));
}

}  // namespace Nemro::CMM
