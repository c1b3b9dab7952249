// Counted records kept as metadata values: reading them back from variants and taking them for
// writing without touching the document states that share them.
#include <gtest/gtest.h>

#include "document/workspace/MetaParameters.h"

using namespace Nemro::Document;

namespace {

// Clone copies the full Point, so code that holds only the base handle can still duplicate the
// record before a write.
struct Point : VariantDataHolder {
    float x = 0, y = 0;
    VariantDataHolder* Clone() const override { return new Point(*this); }
};

// A second record type, there to be refused when a Point is asked for.
struct Other : VariantDataHolder {
    VariantDataHolder* Clone() const override { return new Other(*this); }
};

shared_ptr<DocumentData> documentWithMetaData()
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetMetaData(shared_ptr<MetaData>(new MetaData));
    return d;
}

const Point* stored(const shared_ptr<DocumentData>& d)
{
    // Goes through the read access, so looking does not separate shared data. The returned pointer
    // is borrowed from the document and is null without a section or a matching record.
    const shared_ptr<MetaDataSection>& s = d->MetaData_GetSection("/TMP/TOOL_Test");
    return s ? Variant2VHolderPtr<Point>(s->GetValue("Last")) : nullptr;
}

}  // namespace

TEST(MetaParameters, VariantsOfOtherTypesGiveTheSharedEmptyHandle)
{
    const VariantDataHolder::ptr_t& a = Variant2VHolderPtr(QVariant(5));
    const VariantDataHolder::ptr_t& b = Variant2VHolderPtr(QVariant());
    EXPECT_TRUE(a.isNull());
    // Both calls return a reference to one lasting empty handle, so keeping the reference does not
    // leave it dangling.
    EXPECT_EQ(&a, &b);
    auto* p = new Point;
    // The handle in the variant now owns p.
    const QVariant v = QVariant::fromValue(VariantDataHolder::ptr_t(p));
    EXPECT_EQ(Variant2VHolderPtr(v).data(), p);
    // The typed form also checks the record's type: asking for another type gives null, not a
    // wrong cast.
    EXPECT_EQ(Variant2VHolderPtr<Point>(v), p);
    EXPECT_EQ(Variant2VHolderPtr<Other>(v), nullptr);
}

TEST(MetaParameters, AMissingSectionAndValueAreCreatedAndThenReused)
{
    shared_ptr<DocumentData> d = documentWithMetaData();
    Point* p = rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last");
    ASSERT_NE(p, nullptr);
    p->x = 3;
    // The variant holds the base handle type whatever the record is, so readers have to ask for
    // the concrete type themselves.
    EXPECT_EQ(d->MetaData_GetSection("/TMP/TOOL_Test")->GetValue("Last").userType(),
              QMetaType::type("Nemro::Document::VariantDataHolder::ptr_t"));
    EXPECT_EQ(stored(d), p);
    // Held by this document alone: the same record again, no copy.
    EXPECT_EQ(rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last"), p);
    EXPECT_EQ(stored(d)->x, 3.0f);
}

TEST(MetaParameters, AWriteLeavesTheStatesThatShareTheRecordUnchanged)
{
    shared_ptr<DocumentData> d = documentWithMetaData();
    rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last")->x = 1;
    // This second handle makes the document shared, so the next write access has to separate d
    // from it, down to the record.
    const shared_ptr<DocumentData> before = d;  // an earlier state, as the history keeps it
    const Point* old = stored(before);
    Point* p = rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, old);
    // The new record starts as a copy of the old values, not as a default Point, whose x would be
    // 0.
    EXPECT_EQ(p->x, 1.0f);
    p->x = 2;
    EXPECT_EQ(stored(before), old);
    EXPECT_EQ(stored(before)->x, 1.0f);
    EXPECT_EQ(stored(d)->x, 2.0f);
}

TEST(MetaParameters, AValueWithoutSuchARecordIsReplacedAndNoMetaDataGivesNone)
{
    shared_ptr<DocumentData> d = documentWithMetaData();
    // Neither a plain number nor a record of another type can serve as a Point; both are replaced
    // by a new one.
    d->MetaData_rwGetSection("/TMP/TOOL_Test")->SetValue("Last", QVariant(7));
    Point* p = rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(stored(d), p);
    d->MetaData_rwGetSection("/TMP/TOOL_Test")->SetValue("Last", QVariant::fromValue(VariantDataHolder::ptr_t(new Other)));
    p = rwMetaParameters<Point>(d, "/TMP/TOOL_Test", "Last");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(stored(d), p);

    shared_ptr<DocumentData> bare(new DocumentData);
    // A document without metadata and an empty handle both give null, so callers must check before
    // writing.
    EXPECT_EQ(rwMetaParameters<Point>(bare, "/TMP/TOOL_Test", "Last"), nullptr);
    shared_ptr<DocumentData> none;
    EXPECT_EQ(rwMetaParameters<Point>(none, "/TMP/TOOL_Test", "Last"), nullptr);
}
