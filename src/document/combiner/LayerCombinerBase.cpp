/*
 * Maps blend mode codes to compositing routines and display texts, and keeps combo boxes of modes
 * in step with that mapping. The table kModes is the shared source: FunctionOfMode and
 * ModeDisplayName both look codes up in it through findMode. SetMode caches the routine it finds,
 * so Apply only has to call it with the stored opacity. ModesToComboBox keeps each code as item
 * data and records in the box itself which optional entries it holds, so that a later call can
 * change just those.
 */
#include "document/combiner/LayerCombinerBase.h"

#include <cmath>

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QVariant>

namespace Nemro::Document {

namespace {

struct ModeEntry {
    int code;
    // Untranslated source text: QT_TRANSLATE_NOOP only marks it for extraction. ModeDisplayName
    // does the lookup at run time, so a language change needs no new table.
    const char* text;
    // Null only for Pass Through, where Apply then draws nothing.
    CombinerFunction function;
};

// The 17 modes in their order, with their source texts (context "Combiners").
const ModeEntry kModes[] = {
    {1, QT_TRANSLATE_NOOP("Combiners", "Pass Through"), nullptr},
    {2, QT_TRANSLATE_NOOP("Combiners", "Normal"), &CombineNormal},
    {3, QT_TRANSLATE_NOOP("Combiners", "Dissolve"), &CombineDissolve},
    {10, QT_TRANSLATE_NOOP("Combiners", "Darken"), &CombineDarken},
    {11, QT_TRANSLATE_NOOP("Combiners", "Multiply"), &CombineMultiply},
    {12, QT_TRANSLATE_NOOP("Combiners", "Color Burn"), &CombineColorBurn},
    {20, QT_TRANSLATE_NOOP("Combiners", "Lighten"), &CombineLighten},
    {21, QT_TRANSLATE_NOOP("Combiners", "Screen"), &CombineScreen},
    {22, QT_TRANSLATE_NOOP("Combiners", "Color Dodge"), &CombineColorDodge},
    {23, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"), &CombineLinearDodge},
    {30, QT_TRANSLATE_NOOP("Combiners", "Overlay"), &CombineOverlay},
    {31, QT_TRANSLATE_NOOP("Combiners", "Soft Light"), &CombineSoftLight},
    {32, QT_TRANSLATE_NOOP("Combiners", "Hard Light"), &CombineHardLight},
    {40, QT_TRANSLATE_NOOP("Combiners", "Difference"), &CombineDifference},
    {41, QT_TRANSLATE_NOOP("Combiners", "Exclusion"), &CombineExclusion},
    {42, QT_TRANSLATE_NOOP("Combiners", "Subtract"), &CombineSubtract},
    {43, QT_TRANSLATE_NOOP("Combiners", "Divide"), &CombineDivide},
};

// Null for a code outside the table; callers choose their own fallback.
const ModeEntry* findMode(int code)
{
    for (const ModeEntry& e : kModes)
        if (e.code == code) return &e;
    return nullptr;
}

// No mode has code 0, so the marker cannot collide with an entry of kModes.
constexpr int kSeparator = 0;
// The combo box's list after the optional "Pass Through" and its separator (0: a separator;
// Dissolve is left out on request).
constexpr int kComboOrder[] = {2,  3,  kSeparator, 10, 11, 12, kSeparator, 20, 21, 22, 23,
                               kSeparator, 30, 31, 32, kSeparator, 40, 41, 42, 43};

void addMode(QComboBox* combo, int code)
{
    // The code goes into Qt::UserRole as an int, where selectMode, ModesToComboBox and Retranslate
    // look for it.
    combo->addItem(QIcon(), LayerCombinerBase::ModeDisplayName(code), code);
}

void insertMode(QComboBox* combo, int index, int code)
{
    combo->insertItem(index, QIcon(), LayerCombinerBase::ModeDisplayName(code), code);
}

void selectMode(QComboBox* combo, int selected)
{
    // Looks up by code, not by position, because the optional entries shift the indexes. Without
    // Pass Through, asking for code 1 finds nothing and falls back to item 0, Normal.
    const int index = combo->findData(selected, Qt::UserRole, Qt::MatchExactly);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

bool LayerCombinerBase::IsEqualParameters(const LayerCombinerBase* other) const
{
    return other && mMode == other->mMode && mOpacity == other->mOpacity;
}

void LayerCombinerBase::SetOpacityCoeff(float value)
{
    if (std::isnan(value)) value = 0.0f;  // the pixel operations count a NaN opacity as 0
    mOpacity = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void LayerCombinerBase::SetMode(eMode code)
{
    // The early return relies on mMode and mFunction agreeing at all times; the member defaults,
    // Normal and CombineNormal, start that way. Code that sets mMode directly must set mFunction
    // too.
    if (code == mMode) return;
    mMode = code;
    mFunction = FunctionOfMode(code);
}

CombinerFunction LayerCombinerBase::FunctionOfMode(int code)
{
    // A null routine means "draw nothing" and is kept for Pass Through. An unknown code such as 99
    // finds no entry and gets CombineNormal, while SetMode still stores 99 as the mode.
    if (code == PassThrough) return nullptr;
    const ModeEntry* e = findMode(code);
    return e ? e->function : &CombineNormal;
}

void LayerCombinerBase::Apply(DataStorage::PixelPlane& destination, const Nemro::Detail::tRegion<int>& region,
                              const DataStorage::PixelPlane& source, const Nemro::Detail::PointT<int>& sourceOffset,
                              const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* sourceAlpha,
                              bool alphaAtSourceOffset) const
{
    if (!mFunction) return;
    mFunction(destination, region, source, sourceOffset, channels, sourceAlpha, alphaAtSourceOffset, mOpacity);
}

QString LayerCombinerBase::ModeDisplayName(int code)
{
    const ModeEntry* e = findMode(code);
    return e ? QCoreApplication::translate("Combiners", e->text) : QString();
}

void LayerCombinerBase::ModesToComboBox(QComboBox* combo, bool offerPassThrough, eMode selected)
{
    ModesToComboBox(combo, offerPassThrough, false, selected);
}

void LayerCombinerBase::ModesToComboBox(QComboBox* combo, bool offerPassThrough, bool leaveOutDissolve,
                                        eMode selected)
{
    if (!combo) return;
    // The leading 1 keeps the tag non-zero, so a stored 0 (property missing) means a box not
    // filled here yet. Offering Pass Through with Dissolve kept gives 3; offering it with Dissolve
    // left out gives 7.
    const int tag = 1 + (offerPassThrough ? 2 : 0) + (leaveOutDissolve ? 4 : 0);
    const int stored = combo->property("typeTag").toInt();

    if (tag == stored && combo->count() > 0) {
        // An invalid QVariant also converts to 0, so the validity test tells a box without a
        // current mode from a real match.
        if (combo->currentData(Qt::UserRole).toInt() == int(selected) && combo->currentData(Qt::UserRole).isValid())
            return;
        selectMode(combo, selected);
        return;
    }

    // Inserting and removing items can move the current index; listeners must not see those steps.
    // Signals are back on before the final selectMode, so its change of index is reported.
    combo->blockSignals(true);
    if (stored != 0 && combo->count() > 0) {
        if (offerPassThrough && !(stored & 2)) {
            insertMode(combo, 0, PassThrough);
            combo->insertSeparator(1);
        } else if (!offerPassThrough && (stored & 2)) {
            // Removing item 0 twice takes Pass Through and then its separator, which has moved up
            // into its place.
            combo->removeItem(0);
            combo->removeItem(0);
        }
        if (leaveOutDissolve && !(stored & 4)) {
            const int index = combo->findData(int(Dissolve), Qt::UserRole, Qt::MatchExactly);
            if (index >= 0) combo->removeItem(index);
        } else if (!leaveOutDissolve && (stored & 4)) {
            // Dissolve goes back right behind Normal. With Pass Through and its separator in
            // front, Normal is at 2 and Dissolve lands at 3. The search runs after the Pass
            // Through step, so the index is current.
            const int index = combo->findData(int(Normal), Qt::UserRole, Qt::MatchExactly);
            insertMode(combo, index + 1, Dissolve);
        }
    } else {
        combo->clear();
        if (offerPassThrough) {
            addMode(combo, PassThrough);
            combo->insertSeparator(combo->count());
        }
        for (int code : kComboOrder) {
            if (code == kSeparator) combo->insertSeparator(combo->count());
            else if (code != Dissolve || !leaveOutDissolve) addMode(combo, code);
        }
    }
    combo->setProperty("typeTag", tag);
    // The count includes separators: 20 entries without Pass Through and with Dissolve, 22 with
    // both.
    combo->setMaxVisibleItems(combo->count());
    combo->blockSignals(false);
    selectMode(combo, selected);
}

void LayerCombinerBase::Retranslate(QComboBox* combo)
{
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, ModeDisplayName(combo->itemData(i, Qt::UserRole).toInt()));
}

}  // namespace Nemro::Document
