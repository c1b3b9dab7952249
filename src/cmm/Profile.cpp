/*
 * Keeps a colour profile as a map from tag signatures to owned, untyped objects, together with
 * members derived from them. TagKindOf says which type belongs to a signature, and the typed
 * setters check it before they cast. When a white point, black point or adaptation tag is set,
 * InitMemberTags recomputes the media points from the tags, unless the caller asks to keep them.
 * Other methods read the tags to give the colorants, a display name, the adaptation matrix and the
 * supported intents.
 */
#include "cmm/Profile.h"

#include <utility>

#include <QtGlobal>

#include "cmm/GammaTable.h"
#include "cmm/IccFormat.h"
#include "cmm/LUT.h"

namespace Nemro::CMM {

// SetTyped trusts this table when it casts a stored pointer, so a signature must stand under the
// type its object really has.
eTagKind TagKindOf(icTagSignature sig)
{
    switch (uint32_t(sig)) {
    case icSigCopyrightTag:
    case icSigProfileDescriptionTag:
    case icSigDeviceModelDescTag:
    case icSigDeviceMfgDescTag:
    case icSigCharTargetTag:
    case icSigViewingCondDescTag:
        return eTagKind::Text;
    case icSigBlueColorantTag:
    case icSigMediaBlackPointTag:
    case icSigGreenColorantTag:
    case icSigRedColorantTag:
    case icSigMediaWhitePointTag:
        return eTagKind::XYZ;
    case icSigChromaticAdaptationTag:
        return eTagKind::Matrix;
    case icSigBlueTRCTag:
    case icSigGreenTRCTag:
    case icSigGrayTRCTag:
    case icSigRedTRCTag:
        return eTagKind::Curve;
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return eTagKind::LUT;
    case icSigChromaticityTag:
        return eTagKind::Chromaticity;
    case icSigCalibrationDateTimeTag:
        return eTagKind::Date;
    default:
        return eTagKind::Raw;
    }
}

cProfile::cProfile() : creationTime(QDateTime::currentDateTime()) {}

cProfile::~cProfile()
{
    // The map holds void pointers, so the signature has to go along to tell which type is
    // destroyed.
    for (auto& [sig, object] : tags) Tag2ClassAction(icTagSignature(sig), TagDestroy, object, 0);
}

// Takes ownership of `object`, which must have the type that belongs to `sig` and must not be the
// object already stored there.
void cProfile::SetTag(icTagSignature sig, void* object, bool keepMemberPoints)
{
    auto it = tags.find(uint32_t(sig));
    if (it != tags.end()) {
        // The new pointer is in place before the old object is destroyed, so the map does not
        // point to a dead object in between.
        void* old = std::exchange(it->second, object);
        Tag2ClassAction(sig, TagDestroy, old, 0);
    } else {
        tags.emplace(uint32_t(sig), object);
    }
    if (!keepMemberPoints
        && (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag))
        InitMemberTags(sig);
}

namespace {

// An existing object is assigned in place, so pointers obtained earlier from FindTag stay valid
// and show the new value. Only a missing or null entry gets a new copy.
template <typename T, typename Assign>
void SetTyped(cProfile& profile, icTagSignature sig, T const& value, Assign assign)
{
    // qFatal ends the program here; going on would cast the stored object to a type it does not
    // have.
    if (TagKindOf(sig) != Detail::TagKindOfType<T>::kind)
        qFatal("(internal) tag %08x does not hold this type\n", unsigned(sig));
    auto it = profile.tags.find(uint32_t(sig));
    if (it != profile.tags.end() && it->second) assign(*static_cast<T*>(it->second), value);
    else profile.SetTag(sig, new T(value), true);
    // The call above passes true to skip the update, so that it happens once, here, for both
    // branches.
    if (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag)
        profile.InitMemberTags(sig);
}

}  // namespace

void cProfile::SetTag(icTagSignature sig, QString const& value)
{
    SetTyped(*this, sig, value, [](QString& a, QString const& b) { a = b; });
}

void cProfile::SetTag(icTagSignature sig, sCIEXYZ const& value)
{
    SetTyped(*this, sig, value, [](sCIEXYZ& a, sCIEXYZ const& b) { a = b; });
}

void cProfile::SetTag(icTagSignature sig, cGammaTable const& value)
{
    SetTyped(*this, sig, value, [](cGammaTable& a, cGammaTable const& b) { a = b; });
}

// `value` must not be null; it is dereferenced at once.
void cProfile::SetTag(icTagSignature sig, sCIExyYTriple const* value)
{
    SetTyped(*this, sig, *value, [](sCIExyYTriple& a, sCIExyYTriple const& b) { a = b; });
}

void cProfile::SetTag(icTagSignature sig, cLUT const& value)
{
    SetTyped(*this, sig, value, [](cLUT& a, cLUT const& b) {
        // If copying throws, the stored table is still untouched; after the swap the old contents
        // go away with `copy`.
        cLUT copy(b);
        a.swap(copy);
    });
}

// Null means either that the tag is absent or that its entry holds no object.
const void* cProfile::FindTag(icTagSignature sig) const
{
    auto it = tags.find(uint32_t(sig));
    return it == tags.end() ? nullptr : it->second;
}

void cProfile::InitMemberTags(icTagSignature sig)
{
    // The major version sits in the top byte: 0x04200000 counts as version 4, 0x02400000 does not.
    // From version 4 on, the stored points are taken back through the inverse of the adaptation
    // matrix.
    const bool v4 = version >= 0x04000000;
    auto loadWhite = [this] {
        const sCIEXYZ* w = Tag<sCIEXYZ>(icSigMediaWhitePointTag);
        // A profile without the tag gets D50 as its white; a missing black point becomes zero in
        // the same way.
        mediaWhitePoint = w ? *w : sCIEXYZ(kD50_X, kD50_Y, kD50_Z);
    };
    auto loadBlack = [this] {
        const sCIEXYZ* b = Tag<sCIEXYZ>(icSigMediaBlackPointTag);
        mediaBlackPoint = b ? *b : sCIEXYZ(0.0f, 0.0f, 0.0f);
    };
    // The adaptation is computed after the white point is taken from its tag (a display profile
    // without 'chad' adapts from that white) and before either point is changed.
    auto inverseAdaptation = [this] {
        mat33real_t m, n;
        ChromaticAdaptationMatrix(m);
        m.InverseTo(n);
        return n;
    };
    switch (uint32_t(sig)) {
    case icSigMediaWhitePointTag:
        loadWhite();
        if (v4) mediaWhitePoint = inverseAdaptation() * mediaWhitePoint;
        break;
    case icSigMediaBlackPointTag:
        loadBlack();
        if (v4) mediaBlackPoint = inverseAdaptation() * mediaBlackPoint;
        break;
    case icSigChromaticAdaptationTag:
        // Before version 4 the points are plain copies of their tags, so a new adaptation matrix
        // changes nothing.
        if (!v4) break;
        [[fallthrough]];
    default:
        loadWhite();
        loadBlack();
        if (v4) {
            const mat33real_t n = inverseAdaptation();
            mediaWhitePoint = n * mediaWhitePoint;
            mediaBlackPoint = n * mediaBlackPoint;
        }
        break;
    }
}

void cProfile::SetRenderingIntent(icRenderingIntent intent)
{
    // The unsigned cast makes negative values fail as well; a refused intent leaves the previous
    // one in force.
    if (uint32_t(intent) > icAbsoluteColorimetric) {
        qCritical("Invalid rendering intent %u\n", unsigned(intent));
        return;
    }
    renderingIntent = intent;
}

bool cProfile::TakeColorants(sCIEXYZTriple& out) const
{
    const sCIEXYZ* r = Tag<sCIEXYZ>(icSigRedColorantTag);
    const sCIEXYZ* g = Tag<sCIEXYZ>(icSigGreenColorantTag);
    const sCIEXYZ* b = Tag<sCIEXYZ>(icSigBlueColorantTag);
    // Tested before the first write, so `out` is left alone unless all three colorants exist.
    if (!r || !g || !b) return false;
    out.Red = *r;
    out.Green = *g;
    out.Blue = *b;
    return true;
}

QString cProfile::TakeProductName() const
{
    auto text = [this](icTagSignature sig) {
        const QString* t = Tag<QString>(sig);
        return t ? *t : QString();
    };
    QString description = text(icSigProfileDescriptionTag);
    if (description.startsWith(QLatin1String("Copyrig"))) description.clear();
    QString maker = text(icSigDeviceMfgDescTag);
    if (maker.contains(QLatin1String("http"), Qt::CaseInsensitive)) maker.clear();
    if (!description.isEmpty()) {
        // Maker M1 and description Screen give "M1 - Screen"; a description that already contains
        // the maker stands alone.
        if (maker.isEmpty() || description.contains(maker, Qt::CaseInsensitive)) return description;
        return QStringLiteral("%1 - %2").arg(maker, description);
    }
    QString model = text(icSigDeviceModelDescTag);
    if (model.contains(QLatin1String("http"), Qt::CaseInsensitive)) model.clear();
    // The model stands alone when it is longer than 30 characters or already starts with the first
    // eight characters of the maker. Otherwise the maker follows it, the other way round from
    // above.
    if (maker.isEmpty() || model.size() > 30 || model.startsWith(maker.left(8))) return model;
    return QStringLiteral("%1 - %2").arg(model, maker);
}

// A stored matrix wins over a computed one. A failed computation falls back to identity, so `out`
// is set on every path and the result is always true.
bool cProfile::ChromaticAdaptationMatrix(mat33real_t& out) const
{
    if (const mat33real_t* chad = Tag<mat33real_t>(icSigChromaticAdaptationTag)) {
        out = *chad;
    } else if (deviceClass == icSigDisplayClass || (profileFlags & 1u)) {
        if (!AdaptationMatrix(out, mediaWhitePoint, illuminant, nullptr)) out = mat33real_t::Identity();
    } else {
        out = mat33real_t::Identity();
    }
    return true;
}

bool cProfile::IsMatrixShaper() const
{
    switch (uint32_t(colorSpace)) {
    case icSigRgbData:
        return HasTag(icSigRedColorantTag) && HasTag(icSigGreenColorantTag) && HasTag(icSigBlueColorantTag)
               && HasTag(icSigRedTRCTag) && HasTag(icSigGreenTRCTag) && HasTag(icSigBlueTRCTag);
    case icSigGrayData:
        return HasTag(icSigGrayTRCTag);
    default:
        return false;
    }
}

bool cProfile::IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const
{
    // A device link is made for a single intent, so only its own one matches, whatever the
    // direction.
    if (deviceClass == icSigLinkClass) return renderingIntent == intent;
    // Keeps the table index within its three rows; the cast turns a negative direction into a
    // large number.
    if (unsigned(direction) >= 3) {
        qCritical("Unexpected direction (%d)\n", int(direction));
        return false;
    }
    if (uint32_t(intent) > icAbsoluteColorimetric) return false;
    if (tags.empty()) return IsMatrixShaper();
    // Rows are directions, columns intents 0..3. Absolute colorimetric shares the tag of the
    // relative intent: row 1, intent 3 looks for icSigBToA1Tag.
    static const icTagSignature table[3][4] = {
        {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag},
        {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigBToA1Tag},
        {icSigPreview0Tag, icSigPreview1Tag, icSigPreview2Tag, icSigPreview1Tag},
    };
    if (HasTag(table[direction][intent])) return true;
    // Without the table tag, a matrix or gray-curve profile still counts as supporting each valid
    // intent.
    return IsMatrixShaper();
}

// Copies under the lock, so a reader never sees an ID that SetProfileID has half written on
// another thread.
std::array<uint8_t, 16> cProfile::ProfileID() const
{
    std::lock_guard<std::mutex> lock(m_idLock);
    return m_profileID;
}

// Const, so that the ID can be filled in on a profile that is shared as const.
void cProfile::SetProfileID(std::array<uint8_t, 16> const& id) const
{
    std::lock_guard<std::mutex> lock(m_idLock);
    m_profileID = id;
}

}  // namespace Nemro::CMM
