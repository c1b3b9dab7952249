// Stored selections, metadata sections and adjustment layers.
#include <string>

#include <gtest/gtest.h>

#include "support/MessageCatcher.h"
#include "TestHelpers.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/MetaData.h"
#include "document/layers/Selection.h"

namespace SelectionMetaDataTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;

TEST(Selection, NewSelectionAndEmptyRaster)
{
    Selection s;
    // The state is read before and after asking for the bounds, because the query on a selection
    // without a raster must not change it.
    EXPECT_EQ(s.State(), 2u);
    EXPECT_TRUE(s.OpacityBounds().isEmpty());
    EXPECT_EQ(s.State(), 2u);
    // A raster with zero width is dropped even though its height is 5, as the empty plane of a
    // raster layer is. Clipping against the selection then leaves nothing: the result is 1 and the
    // rectangle is emptied.
    s.SetRaster(Channel8(ISize(0, 5), IRect(), 0));
    EXPECT_FALSE(s.Raster());
    IRect r(0, 0, 10, 10);
    EXPECT_EQ(s.IntersectClipping(r, false), 1);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(s.objectName(), "Selection");
}

TEST(Selection, IntersectClipping)
{
    Selection s;
    s.SetRaster(Channel8(ISize(64, 64), IRect(10, 10, 20, 20), 255));
    // The clipping works in document coordinates: raster columns 10 to 19 lie at 110 to 119, and
    // the rows stay at 10 to 19.
    s.SetOffset(IPoint(100, 0));
    struct Case {
        IRect in;
        // Expected return value: 0 when the rectangle lies wholly inside and is unchanged, 2 when
        // it is cut down, 1 when nothing is left.
        int result;
        IRect out;
    };
    for (const Case& c : {Case{IRect(112, 12, 115, 15), 0, IRect(112, 12, 115, 15)},
                          Case{IRect(105, 5, 115, 15), 2, IRect(110, 10, 115, 15)},
                          Case{IRect(0, 0, 50, 50), 1, IRect()}}) {
        IRect r = c.in;
        EXPECT_EQ(s.IntersectClipping(r, true), c.result);
        EXPECT_EQ(r, c.out);
    }
}

TEST(Selection, ValidationCoversTheDocument)
{
    const DocumentFrame doc = RgbDocument(ISize(100, 100));
    shared_ptr<Selection> a(new Selection);
    a->SetRaster(Channel8(ISize(10, 10), IRect(0, 0, 10, 10), 255));
    a->SetOffset(IPoint(-5, 20));
    {
        // A second reference to the same selection. It ends with this block, so a is the sole
        // owner again when it is validated below.
        shared_ptr<Selection> shared = a;
        shared->InitValidation(&doc);
        EXPECT_EQ(shared->Raster()->size(), ISize(10, 10)) << "a shared selection is left alone";
    }
    a->InitValidation(&doc);
    // The horizontal offset goes from -5 down to -64 and the vertical one from 20 to 0. The raster
    // then spans 64 + 100 columns and 100 rows.
    EXPECT_EQ(a->Offset(), IPoint(-64, 0));
    EXPECT_EQ(a->Raster()->size(), ISize(164, 100));
    // In raster coordinates the painted box starts at 64 - 5 = 59 and y = 20, so it has not moved
    // in the document.
    EXPECT_EQ(a->OpacityBounds(), IRect(59, 20, 69, 30));
}

TEST(Selection, Thumbnails)
{
    Selection s;
    QImage out;
    EXPECT_FALSE(s.GetThumbnail(out, 10));
    QImage img(300, 150, QImage::Format_Grayscale8);
    img.fill(255);
    s.UpdateThumbnail(img, "x");
    // A size of -1 asks for no further reduction. The 300 by 150 image comes back with its longer
    // side limited to 256 and its proportions kept.
    ASSERT_TRUE(s.GetThumbnail(out, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    ASSERT_TRUE(s.GetThumbnail(out, 32));
    EXPECT_EQ(out.size(), QSize(32, 16));
    EXPECT_EQ(out.text("Thumbnail"), "x");
}

TEST(MetaData, CaseInsensitiveNamesKeepTheirFirstSpelling)
{
    MetaData md;
    shared_ptr<MetaDataSection>& std_ = md.rwGetSection("/STD");
    ASSERT_TRUE(std_);
    // SetValue returns false when it adds a name and true when it replaces an existing value, as
    // the later call with another case does.
    EXPECT_FALSE(std_->SetValue("XResolution", 72));
    EXPECT_TRUE(md.GetSection("/std"));
    EXPECT_TRUE(md.rwGetSection("std")->SetValue("xresolution", 300));
    // Replacing a value through another spelling changes the value to 300 but leaves the stored
    // name as it was first written.
    EXPECT_EQ(md.GetSection("/STD")->Entries()[0].name, QByteArray("XResolution"));
    EXPECT_EQ(md.GetSection("/STD")->GetValue("XRESOLUTION").toInt(), 300);
}

// A chain of directories as the TIFF reader makes them: n sibling sections under one parent,
// each made and given a value by its path, then looked up again by the path in other case. Each
// step of a walk compares a few names, so the comparisons grow with n (a search through the
// siblings made them grow with n * n / 2). A section removed from the middle or added after it
// leaves the others where they are found.
TEST(MetaData, SiblingSectionsAreFoundInFewComparisons)
{
    for (int n : {1024, 16384}) {
        SCOPED_TRACE(n);
        MetaData md;
        // The counter is static, shared by all sections, so only its growth during this pass
        // counts.
        const std::uint64_t before = MetaDataSection::SectionsCompared();
        for (int k = 0; k < n; ++k) {
            const QByteArray path = "/TMP/IFD" + QByteArray::number(k);
            shared_ptr<MetaDataSection>& s = md.rwGetSection(path.constData());
            ASSERT_TRUE(s);
            s->SetValue("Index", k);
        }
        for (int k = 0; k < n; ++k) {
            const QByteArray path = "/tmp/ifd" + QByteArray::number(k);
            const shared_ptr<MetaDataSection>& s = md.GetSection(path.constData());
            ASSERT_TRUE(s);
            ASSERT_EQ(s->GetValue("Index").toInt(), k);
        }
        // The limit covers both loops, 2n walks. For n = 1024 it is 8192, while n * n / 2 would be
        // 524288.
        EXPECT_LT(MetaDataSection::SectionsCompared() - before, 8ull * uint64_t(n));
        ASSERT_EQ(md.GetSection("/TMP")->Subsections().size(), size_t(n));

        // Removing a section from the middle must not disturb the lookup of its neighbours or of
        // the last one, so each is found by its own value.
        ASSERT_TRUE(md.DeleteSection("/TMP/IFD5"));
        EXPECT_FALSE(md.IsExistSection("/TMP/IFD5"));
        EXPECT_EQ(md.GetSection("/TMP/IFD4")->GetValue("Index").toInt(), 4);
        EXPECT_EQ(md.GetSection("/TMP/IFD6")->GetValue("Index").toInt(), 6);
        const QByteArray last = "/TMP/IFD" + QByteArray::number(n - 1);
        EXPECT_EQ(md.GetSection(last.constData())->GetValue("Index").toInt(), n - 1);
        md.rwGetSection("/TMP/ifd5")->SetValue("Index", -5);
        EXPECT_EQ(md.GetSection("/TMP/IFD5")->GetValue("Index").toInt(), -5);
        // A section made again after removal is a new one: it goes to the end of the siblings and
        // takes the spelling of the path that made it.
        EXPECT_EQ(md.GetSection("/TMP")->Subsections().back()->Name(), QByteArray("ifd5"));
        EXPECT_EQ(md.GetSection("/TMP/IFD6")->GetValue("Index").toInt(), 6);
    }
}

TEST(MetaData, RwGetSectionCreatesAndDetachesOnlyThePath)
{
    shared_ptr<MetaData> a(new MetaData);
    a->rwGetSection("/NEMRO")->SetValue("GuidelinesHorz", QString("1"));
    shared_ptr<MetaData> b = a;
    // Separates only the top object: the sections below are still shared between a and b until a
    // path is opened for writing.
    b.ExclusiveData();
    // Spaces around the path and the slash at its end are ignored, and both missing levels are
    // created in this one call.
    shared_ptr<MetaDataSection>& s = b->rwGetSection(" /TMP/TOOL_HealingBrush/ ");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Path(), QByteArray("/TMP/TOOL_HealingBrush"));
    EXPECT_EQ(s->Name(), QByteArray("TOOL_HealingBrush"));
    EXPECT_EQ(b->GetSection("/TMP")->Path(), QByteArray("/TMP"));
    EXPECT_FALSE(a->IsExistSection("/TMP")) << "the earlier snapshot's tree is unchanged";
    EXPECT_EQ(a->GetSection("/NEMRO").get(), b->GetSection("/NEMRO").get()) << "untouched sections stay shared";
}

TEST(MetaData, InvalidPathsReportAndChangeNothing)
{
    MetaData md;
    md.rwGetSection("/STD");
    {
        TestSupport::MessageCatcher catcher;
        EXPECT_TRUE(md.GetSection("STD//EXIF").isNull());
        // The read-only lookup gives exactly one message, which names the rest of the path after
        // its first part. The writing calls below are only checked to include theirs.
        ASSERT_EQ(catcher.criticals().size(), 1);
        EXPECT_EQ(catcher.criticals()[0], "Invalid section path '/EXIF'\n");
    }
    {
        TestSupport::MessageCatcher catcher;
        EXPECT_TRUE(md.rwGetSection("STD//EXIF").isNull());
        EXPECT_TRUE(catcher.criticals().contains("Invalid subsection path: 'STD//EXIF'\n"));
        EXPECT_FALSE(md.IsExistSection("/STD/EXIF"));
    }
    {
        TestSupport::MessageCatcher catcher;
        EXPECT_FALSE(md.DeleteSection("STD//EXIF"));
        EXPECT_TRUE(catcher.criticals().contains("Invalid section path '/EXIF'\n"));
        EXPECT_TRUE(catcher.criticals().contains("Invalid subsection path: 'STD//EXIF'\n"));
        EXPECT_TRUE(md.IsExistSection("/STD"));
    }
    // The root cannot be deleted. An empty path and a lone slash both stand for it.
    EXPECT_FALSE(md.DeleteSection("/"));
    EXPECT_EQ(md.GetSection("").get(), md.Root().get());
    EXPECT_TRUE(md.IsExistSection(" / "));
}

TEST(MetaData, OverlongPathsAreRefusedWithoutOverflow)
{
    char out[kSectionPathBuffer];
    const std::string exact(kMaxSectionPath, 'a');
    // The limit applies to the path without its outer slashes and spaces: this input is longer
    // than kMaxSectionPath but is accepted, because the part that remains is exactly that long.
    EXPECT_TRUE(GetNativeSecName(("//" + exact + "/ ").c_str(), out));
    EXPECT_EQ(std::string(out), exact);
    const std::string tooLong(kMaxSectionPath + 1, 'b');
    // Filled with a nonzero byte so that the check of out[0] proves the refused call wrote an
    // empty string.
    std::memset(out, 'z', sizeof out);
    EXPECT_FALSE(GetNativeSecName(tooLong.c_str(), out));
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(GetNativeSecName(nullptr, out));

    MetaData md;
    const std::string huge = "/TMP/" + std::string(100000, 'x');
    TestSupport::MessageCatcher catcher;
    EXPECT_TRUE(md.rwGetSection(huge.c_str()).isNull());
    EXPECT_FALSE(md.IsExistSection(huge.c_str()));
    EXPECT_TRUE(md.GetSection(huge.c_str()).isNull());
    EXPECT_FALSE(md.DeleteSection(huge.c_str()));
    // The length is checked before any level is made, so even the valid first part of the path
    // does not appear.
    EXPECT_FALSE(md.IsExistSection("/TMP")) << "nothing is created for a refused path";
    EXPECT_TRUE(md.rwGetSection(("/TMP/" + std::string(4000, 'y')).c_str())) << "long but valid paths work";
}

TEST(MetaData, ValuesAndSearch)
{
    MetaData md;
    shared_ptr<MetaDataSection>& s = md.rwGetSection("/STD");
    s->SetValue("A", 1);
    s->SetValue("B", 2);
    s->SetValue("C", 3);
    // Names are matched without regard to case on deletion too, and the remaining entries keep
    // their order.
    EXPECT_TRUE(s->DeleteValue("a"));
    ASSERT_EQ(s->Entries().size(), 2u);
    EXPECT_EQ(s->Entries()[0].name, QByteArray("B"));
    EXPECT_EQ(s->Entries()[1].name, QByteArray("C"));
    EXPECT_FALSE(s->DeleteValue("zz"));
    EXPECT_FALSE(s->GetValue("zz").isValid());
    *s->rwGetValue("b") = 20;
    EXPECT_EQ(s->GetValue("B").toInt(), 20);

    md.rwGetSection("/STD")->SetValue("Author", QString("x"));
    md.rwGetSection("/TMP/IFD0")->SetValue("author", QString("y"));
    std::vector<QString> paths;
    md.FindByValueName("Author", paths, false);
    EXPECT_EQ(paths, std::vector<QString>{"/STD"});
    // The same vector is passed again without clearing: each search replaces its contents, and the
    // one for an empty name leaves it empty.
    md.FindByValueName("Author", paths, true);
    EXPECT_EQ(paths, (std::vector<QString>{"/STD", "/TMP/IFD0"}));
    md.FindByValueName("", paths, true);
    EXPECT_TRUE(paths.empty());

    // Deleting a section leaves its parent in place, even when that was its only subsection.
    EXPECT_TRUE(md.DeleteSection("/TMP/IFD0"));
    EXPECT_TRUE(md.IsExistSection("/TMP"));
    EXPECT_FALSE(md.IsExistSection("/TMP/IFD0"));
}

TEST(MetaData, AdjustmentNames)
{
    EXPECT_EQ(GetTranslateText(5, 1), "Invert");
    EXPECT_EQ(GetTranslateText(0, 1), "Levels...");
    // In Qt menu text a doubled ampersand is shown as a single one, where a lone ampersand would
    // mark a shortcut key.
    EXPECT_EQ(GetTranslateText(8, 0), "Black && White");
}

namespace {
class PanelAdjustment : public Adjustment {
public:
    int Type() const override { return 3; }
    Scriptable* Clone() const override { return new PanelAdjustment(*this); }
    QWidget* MakePropertyUI(const void* context) const override
    {
        lastContext = context;
        return nullptr;
    }
    // Mutable because MakePropertyUI is const and still has to record its argument.
    mutable const void* lastContext = nullptr;
};
}  // namespace

TEST(AdjustLayer, KindMaskMovesAndPanel)
{
    AdjustLayer layer;
    EXPECT_EQ(layer.Type(), LayerTypeAdjustment);
    EXPECT_EQ(layer.Capabilities(), LayerCapabilities());
    // With no adjustment set there is nothing to build a panel, and the layer returns null.
    EXPECT_EQ(layer.MakePropertyUI(nullptr), nullptr);
    // The shared pointer made below owns the object. This raw pointer is kept only to read
    // lastContext, and stays valid while the layer holds the adjustment.
    auto* adj = new PanelAdjustment;
    layer.SetAdjustment(shared_ptr<Adjustment>(adj));
    layer.MakePropertyUI(nullptr);
    EXPECT_EQ(adj->lastContext, &layer) << "the panel gets the layer as its context";

    layer.SetMask(Channel8(ISize(64, 64), IRect(0, 0, 64, 64), 255));
    EXPECT_TRUE(layer.OpacityBounds().isEmpty()) << "always empty, whatever the mask";
    BufferMgr mgr;
    // An adjustment layer has no pixels of its own to move, so Translate leaves its offset at (0,
    // 0). The mask is moved by its own call, and in preview its offset takes the exact shift of
    // (5, 5), not a multiple of 64.
    layer.Translate(IPoint(5, 5), ISize(64, 64), mgr, XFormStrategies());
    EXPECT_EQ(layer.Offset(), IPoint(0, 0));
    layer.TranslateMask(IPoint(5, 5), ISize(64, 64), mgr, XFormPreview);
    EXPECT_EQ(layer.MaskOffset(), IPoint(5, 5));
}

}  // namespace SelectionMetaDataTestLocal
