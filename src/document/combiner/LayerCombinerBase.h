// The blend setting of a layer or a layer effect: a blend mode code, an opacity coefficient
// and the compositing routine the mode selects (CombinerFunctions.h), with the combo box of
// modes that panels and tools show.
//
// This is the whole of the combiner but its document-object side: `LayerCombiner` is a
// document object (Scriptable: copy on write through Clone, the blending options panel from
// MakePropertyUI) that takes this class as its second base, so that its fields follow the
// object base and `LayerCombiner::eMode`, `Mode()`, `Apply()` ... are these.
//
// Mode codes are stored in documents and keep their values. Display texts are translated in
// the context "Combiners".
#pragma once

#include <cstdint>

#include <QString>

#include "document/combiner/CombinerFunctions.h"

class QComboBox;

namespace Nemro::Document {

class LayerCombinerBase {
public:
    enum eMode : int32_t {
        PassThrough = 1,
        Normal = 2,
        Dissolve = 3,
        Darken = 10,
        Multiply = 11,
        ColorBurn = 12,
        Lighten = 20,
        Screen = 21,
        ColorDodge = 22,
        LinearDodge = 23,
        Overlay = 30,
        SoftLight = 31,
        HardLight = 32,
        Difference = 40,
        Exclusion = 41,
        Subtract = 42,
        Divide = 43,
    };

    LayerCombinerBase() = default;
    LayerCombinerBase(const LayerCombinerBase&) = default;
    LayerCombinerBase& operator=(const LayerCombinerBase&) = default;
    virtual ~LayerCombinerBase() = default;

    int Mode() const { return mMode; }
    float OpacityCoeff() const { return mOpacity; }
    // The routine of the mode; null for Pass Through.
    CombinerFunction Function() const { return mFunction; }

    // Equal modes and opacities (compared as floats); the routines are not compared.
    bool IsEqualParameters(const LayerCombinerBase* other) const;

    // Clamped to 0..1; a NaN (from a damaged document) gives the default 1.
    void SetOpacityCoeff(float value);
    // Stores any code; 1 (Pass Through) gives no routine, the codes of the table theirs, every
    // other code Normal's.
    void SetMode(eMode code);

    // Composites `source` over `destination` with the mode's routine at the combiner's
    // opacity; nothing for Pass Through. Arguments as CombinerFunctions.h.
    virtual void Apply(DataStorage::PixelPlane& destination, const Nemro::Detail::tRegion<int>& region,
                       const DataStorage::PixelPlane& source, const Nemro::Detail::PointT<int>& sourceOffset,
                       const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* sourceAlpha,
                       bool alphaAtSourceOffset) const;

    // The routine SetMode picks for a code.
    static CombinerFunction FunctionOfMode(int code);

    // Fills or adapts a combo box of modes (item data: the code in Qt::UserRole; separators
    // between the groups; dynamic property "typeTag" = 1 + 2 offerPassThrough + 4
    // leaveOutDissolve) and selects `selected` (item 0 when it is not offered).
    static void ModesToComboBox(QComboBox* combo, bool offerPassThrough, bool leaveOutDissolve, eMode selected);
    static void ModesToComboBox(QComboBox* combo, bool offerPassThrough, eMode selected);
    // Gives every item the text of its code in the current language.
    static void Retranslate(QComboBox* combo);
    // The translated text of a code; empty for a code outside the table.
    static QString ModeDisplayName(int code);

protected:
    float mOpacity = 1.0f;
    int32_t mMode = Normal;
    CombinerFunction mFunction = &CombineNormal;
};

}  // namespace Nemro::Document
