// Writable access to a counted record (a VariantDataHolder of class T) kept as a value of a
// document's metadata section. Only inside a transaction: the document, the sections on the
// path and the record are made private to the caller before it writes, so the history's earlier
// states keep theirs.
#pragma once

#include "document/layers/MetaData.h"
#include "document/layers/VariantDataHolder.h"
#include "document/workspace/DocumentData.h"

namespace Nemro::Document {

// The record under `name` of the section `section` of `document`, ready for writing. A missing
// section is created; a missing value (or one that holds no record of class T) is replaced by a
// new default T. Null when there is no document or metadata, or the section path is not valid.
template <typename T>
T* rwMetaParameters(shared_ptr<DocumentData>& document, const char* section, const char* name)
{
    if (!document) return nullptr;
    document.ExclusiveData();
    shared_ptr<MetaDataSection>& s = document->MetaData_rwGetSection(section);
    if (!s) return nullptr;
    s.ExclusiveData();
    if (QVariant* value = s->rwGetValue(name); value && Variant2VHolderPtr<T>(*value)) {
        // data() detaches the variant from the copies that other states share, so the handle
        // below is this section's own and a shared record is copied before the write.
        auto* handle = static_cast<VariantDataHolder::ptr_t*>(value->data());
        return static_cast<T*>(handle->exclusiveData());
    }
    T* record = new T;
    s->SetValue(name, QVariant::fromValue(VariantDataHolder::ptr_t(record)));
    return record;
}

}  // namespace Nemro::Document
