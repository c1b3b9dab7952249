// The base of the counted records that a QVariant carries (metadata values of a document, item
// data of the panels): a variant holds the record's copy-on-write handle, whose meta type the
// workspace registers under its full name, so that the handle travels in variants and queued
// calls like the document's other value types.
#pragma once

#include <QMetaType>
#include <QVariant>

#include "datastorage/foundation/RefCounted.h"

namespace Nemro::Document {

class VariantDataHolder : public Nemro::RefCounted<Nemro::MultiThreadedLocks> {
public:
    VariantDataHolder() = default;
    VariantDataHolder(const VariantDataHolder&) = default;
    VariantDataHolder& operator=(const VariantDataHolder&) = default;
    ~VariantDataHolder() override = default;

    // A copy of the whole record, of the record's own class: what a write through a shared
    // handle makes first.
    virtual VariantDataHolder* Clone() const = 0;

    struct CloneRecord {
        static VariantDataHolder* clone(const VariantDataHolder& record) { return record.Clone(); }
    };
    using ptr_t = Nemro::SharedPtr<VariantDataHolder, CloneRecord>;
};

}  // namespace Nemro::Document

Q_DECLARE_METATYPE(Nemro::Document::VariantDataHolder::ptr_t)

namespace Nemro::Document {

// The handle inside a variant of the holder handle type; a shared empty handle for a variant of
// any other type.
inline const VariantDataHolder::ptr_t& Variant2VHolderPtr(const QVariant& value)
{
    static const VariantDataHolder::ptr_t empty;
    if (value.userType() != qMetaTypeId<VariantDataHolder::ptr_t>()) return empty;
    return *static_cast<const VariantDataHolder::ptr_t*>(value.constData());
}

// The record of class T inside such a variant; null for any other variant or a record of
// another class.
template <typename T>
const T* Variant2VHolderPtr(const QVariant& value)
{
    return dynamic_cast<const T*>(Variant2VHolderPtr(value).data());
}

}  // namespace Nemro::Document
