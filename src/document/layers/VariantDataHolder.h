// The base of the counted records that a QVariant carries (metadata values of a document, item
// data of the panels): a variant holds the record's copy-on-write handle, whose meta type the
// workspace registers under its full name, so that the handle travels in variants and queued
// calls like the document's other value types.
#pragma once

#include <QMetaType>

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
